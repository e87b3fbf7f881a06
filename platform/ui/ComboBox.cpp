/*
 * Wraps a Qt combo box. Item lists convert between UTF-8 strings and Qt text, a user pick runs
 * OnChange through the dispatcher, and stored properties set the items, the index and whether the
 * box is editable.
 */
#include "ui/ComboBox.h"

#include <algorithm>

#include "core/Exception.h"
#include "ui/Application.h"
#include "ui/FontProperty.h"

namespace ui {

ComboBox::ComboBox(QWidget* parent) : Control<QComboBox>(parent) {
    QObject::connect(this, &QComboBox::activated, this, [this] {
        if (OnChange) {
            // The handler is copied first so that it stays alive even if it replaces OnChange
            // while running.
            auto h = OnChange;
            Dispatch(this, [&] { h(this); });
        }
    });
}

std::vector<std::string> ComboBox::Items() const {
    std::vector<std::string> out;
    for (int i = 0; i < count(); ++i) out.push_back(S(itemText(i)));
    return out;
}

void ComboBox::SetItems(const std::vector<std::string>& items) {
    clear();
    for (const auto& s : items) addItem(Q(s));
    // The box starts with no selection, so currentIndex is -1 until an item is picked or ItemIndex
    // is set.
    setCurrentIndex(-1);
}

void ComboBox::AddItem(const std::string& item) { addItem(Q(item)); }

void ComboBox::DeleteItem(int index) { removeItem(index); }

std::string ComboBox::Text() const { return S(currentText()); }

bool ComboBox::SetProperty(const std::string& name, const QVariant& v) {
    // Items replaces the whole list and clears the selection. Style csDropDown or csSimple makes
    // the box editable, and any other style leaves it read-only. ItemHeight, DropDownCount and
    // Sorted are accepted and have no effect.
    if (name == "Items") {
        std::vector<std::string> items;
        for (const QString& s : v.toStringList()) items.push_back(S(s));
        SetItems(items);
    } else if (name == "ItemIndex")
        setCurrentIndex(v.toInt());
    else if (name == "Style")
        setEditable(v.toString() == "csDropDown" || v.toString() == "csSimple");
    else if (name == "ItemHeight" || name == "DropDownCount" || name == "Sorted") {
    } else if (FontProperty(this, name, v)) {
    } else
        return ControlBase::SetProperty(name, v);
    return true;
}

}  // namespace ui
