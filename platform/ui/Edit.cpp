/*
 * Wraps QLineEdit with string access, SelStart/SelLength selection handling, and the properties
 * that stored definitions set. OnChange follows textChanged, so text set by code through SetText
 * fires it as well as typing does.
 */
#include "ui/Edit.h"

#include <algorithm>

#include "core/Exception.h"
#include "ui/Application.h"
#include "ui/FontProperty.h"

namespace ui {

Edit::Edit(QWidget* parent) : Control<QLineEdit>(parent) {
    QObject::connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange) {
            auto h = OnChange;
            Dispatch(this, [&] { h(this); });
        }
    });
}

std::string Edit::Text() const { return S(text()); }

void Edit::SetText(const std::string& t) { setText(Q(t)); }

// Without a selection this is the caret position, and SelLength is then 0.
int Edit::SelStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

void Edit::SetSelStart(int pos) {
    deselect();
    setCursorPosition(pos);
}

int Edit::SelLength() const { return hasSelectedText() ? static_cast<int>(selectedText().size()) : 0; }

// The start is read first, so with the caret at 3 and len 4, characters 3 to 6 are selected. A len
// of 0 or less collapses the selection at that start.
void Edit::SetSelLength(int len) {
    const int start = SelStart();
    if (len <= 0)
        SetSelStart(start);
    else
        setSelection(start, len);
}

bool Edit::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "Text")
        SetText(S(v.toString()));
    else if (name == "MaxLength")
        setMaxLength(v.toInt() > 0 ? v.toInt() : 32767);
    else if (name == "ReadOnly")
        setReadOnly(v.toBool());
    else if (name == "BorderStyle")
        setFrame(v.toString() != "bsNone");
    else if (name == "AutoSelect" || name == "AutoSize" || name == "HideSelection" || name == "CharCase") {
    } else if (FontProperty(this, name, v)) {
    } else
        return ControlBase::SetProperty(name, v);
    return true;
}

}  // namespace ui
