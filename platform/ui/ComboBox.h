#pragma once
#include <string>
#include <vector>

#include <QComboBox>

#include "ui/Control.h"

namespace ui {

// Drop-down list (Style "csDropDownList", not editable) or editable combo ("csDropDown").
// OnChange runs when the user picks an entry.
class ComboBox : public Control<QComboBox> {
public:
    explicit ComboBox(QWidget* parent = nullptr);
    std::vector<std::string> Items() const;
    void SetItems(const std::vector<std::string>& items);
    void AddItem(const std::string& item);
    void DeleteItem(int index);
    void ClearItems() { clear(); }
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int i) { setCurrentIndex(i); }
    std::string Text() const;
    bool SetProperty(const std::string& name, const QVariant& value) override;
};

}  // namespace ui
