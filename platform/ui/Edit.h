#pragma once
#include <string>

#include <QLineEdit>

#include "ui/Control.h"

namespace ui {

// Single-line edit. OnChange runs whenever the text changes.
class Edit : public Control<QLineEdit> {
public:
    explicit Edit(QWidget* parent = nullptr);
    std::string Text() const;
    void SetText(const std::string& t);
    // Caret and selection in characters: SelStart is the caret (or the selection's start).
    int SelStart() const;
    void SetSelStart(int pos);  // collapses the selection
    int SelLength() const;
    void SetSelLength(int len);  // selects from SelStart
    void SelectAll() { selectAll(); }
    bool SetProperty(const std::string& name, const QVariant& value) override;
};

}  // namespace ui
