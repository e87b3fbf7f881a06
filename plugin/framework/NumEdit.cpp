#include "NumEdit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

#include "core/Exception.h"
#include "core/FormatSettings.h"
#include "core/Strings.h"
#include "ui/Application.h"
#include "ui/EventBinding.h"
#include "ui/FormLoader.h"
#include "ui/Screen.h"

namespace {

char16_t DecimalSeparator() { return static_cast<unsigned char>(core::FormatSettings::Current().decimalSeparator); }

// Horizontal gap the edit keeps between its frame and its text.
constexpr int kEditMargin = 2;

}  // namespace

void TNumEdit::Register() {
    ui::FormLoader::RegisterClass("NumEdit", [](QWidget* p) { return new TNumEdit(p); });
    ui::FormLoader::RegisterClass("TNumEdit", [](QWidget* p) { return new TNumEdit(p); });
}

TNumEdit::TNumEdit(QWidget* parent) : ui::Edit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Keys only reach the edit through the key-press filter: no input method composes text.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

// ---- value and text ---------------------------------------------------------------

double TNumEdit::ParseText(const std::string& s) {
    const char sep = core::FormatSettings::Current().decimalSeparator;
    std::string acc = "0";
    bool hasSep = false;
    for (char c : s) {
        if (c == sep && !hasSep) {
            acc += c;
            hasSep = true;
        } else if (c >= '0' && c <= '9') {
            acc += c;
        }
    }
    double v = 0;
    if (!core::TryStrToFloat(acc, v)) v = core::StrToFloat(acc);  // raises the conversion error
    if (acc != "0" && !s.empty() && s[0] == '-') v = -v;
    return v;
}

double TNumEdit::Value() const {
    const std::string t = Text();
    if (!Name().empty() && t == Name()) return 0;  // the component's name stands for an unset value
    return ParseText(t);
}

std::string TNumEdit::TextOf(double v) const { return core::FloatToFixed(v, decimals_); }

void TNumEdit::SetValue(double v) {
    SetText(TextOf(v));
    if (hasFocus()) selectAll();
    update();
}

std::string TNumEdit::DisplayText() const {
    const double v = Value();
    if (!showSeparator_) return TextOf(v);
    std::string mask = "#,##0";
    if (decimals_ > 0) mask += "." + std::string(static_cast<size_t>(decimals_), '0');
    return core::FormatFloat(mask, v);
}

void TNumEdit::SetAlignment(ui::Alignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    const Qt::Alignment h = a == ui::Alignment::LeftJustify ? Qt::AlignLeft
                            : a == ui::Alignment::Center    ? Qt::AlignHCenter
                                                            : Qt::AlignRight;
    setAlignment(h | Qt::AlignVCenter);
    if (hasFocus()) selectAll();
    update();
}

void TNumEdit::SetDecimals(int d) {
    decimals_ = std::clamp(d, 0, 255);
    SetText(TextOf(Value()));
    if (hasFocus()) selectAll();
    update();
}

void TNumEdit::SetShowSeparator(bool on) {
    if (on == showSeparator_) return;
    showSeparator_ = on;
    update();
}

bool TNumEdit::CheckRange() {
    if (MaxValue == 0 && MinValue == 0) return true;
    const double v = Value();
    if (!(v > MaxValue) && !(v < MinValue)) return true;
    if (OnOutOfRange) {
        auto h = OnOutOfRange;
        ui::Dispatch(this, [&] { h(this); });
    } else {
        ui::Beep();
    }
    selectAll();
    // The focus stays here until the value is corrected.
    entered_ = true;
    setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(0, this, [this] {
        if (!hasFocus() && isVisible()) setFocus(Qt::OtherFocusReason);
        selectAll();
    });
    return false;
}

// ---- focus and mouse --------------------------------------------------------------

void TNumEdit::DoEnter() {
    SetText(TextOf(Value()));  // the plain number, without grouping
    ui::Edit::DoEnter();
    selectAll();
    justEntered_ = true;
    QTimer::singleShot(0, this, [this] { justEntered_ = false; });
}

void TNumEdit::DoExit() {
    if (!CheckRange()) return;
    update();
    ui::Edit::DoExit();
}

void TNumEdit::mousePressEvent(QMouseEvent* e) {
    // A click that brings the focus selects the whole number; later clicks place the caret.
    const bool selectAfter = e->button() == Qt::LeftButton && justEntered_;
    ui::Edit::mousePressEvent(e);
    if (selectAfter) selectAll();
}

// ---- key press --------------------------------------------------------------------

bool TNumEdit::allSelected() const { return SelLength() == static_cast<int>(text().size()); }

void TNumEdit::reject(char16_t& key) {
    ui::Beep();
    key = 0;
}

void TNumEdit::KeyPress(char16_t& key) {
    ui::Edit::KeyPress(key);  // OnKeyPress may change or clear the key
    if (key == 0) return;
    filterKey(key);
    if (key == u'-') toggleSign(key);
    if (key != 0 && key == DecimalSeparator()) handleDecimalSeparator(key);
    if (key != 0) limitDecimals(key);
}

void TNumEdit::filterKey(char16_t& key) {
    const char16_t sep = DecimalSeparator();
    if (key == u',' || key == u'.') key = sep;
    const bool allowed = key == 3 || key == 8 || key == 22 || key == 24 || key == u',' || key == u'-' || key == u'.' ||
                         key == sep || (key >= u'0' && key <= u'9');
    if (!allowed) return reject(key);
    // Nothing may be typed in front of the minus sign.
    if (Value() < 0 && SelStart() == 0 && SelLength() == 0 && key != u'-') return reject(key);
    if (key == sep && decimals_ == 0) return reject(key);
}

void TNumEdit::toggleSign(char16_t& key) {
    if (allSelected()) return;  // the minus replaces the selection as typed
    const int pos = SelStart();
    const QString t = text();
    const double v = Value();
    QString n = t;
    if (v > 0)
        n = "-" + t;
    else if (v < 0)
        n = t.mid(1);
    if (n != t) setText(n);
    setCursorPosition(std::max(0, pos + static_cast<int>(n.size() - t.size())));
    key = 0;
}

void TNumEdit::handleDecimalSeparator(char16_t& key) {
    const QString t = text();
    const int p = static_cast<int>(t.indexOf(QChar(DecimalSeparator())));
    if (p >= 0 && !allSelected()) {
        // A second separator only moves the caret behind the first.
        setCursorPosition(p + 1);
        key = 0;
        return;
    }
    const int pos = SelStart();
    if (!allSelected() && pos + decimals_ < t.size()) {
        // At most Decimals digits may follow the separator about to be typed.
        setText(t.left(pos + decimals_));
        setCursorPosition(pos);
    }
}

void TNumEdit::limitDecimals(char16_t& key) {
    // Only a digit adds to the decimals; Backspace and the clipboard keys never drop one.
    if (key < u'0' || key > u'9') return;
    const QString t = text();
    const int p = static_cast<int>(t.indexOf(QChar(DecimalSeparator()))) + 1;  // 1-based, 0: none
    const int caret = SelStart();
    if (p == 0 || caret < p || t.size() - p < decimals_ || SelLength() != 0) return;
    if (caret < t.size()) {
        // The typed digit takes the place of the last one.
        setText(t.left(t.size() - 1));
        setCursorPosition(caret);
    } else {
        reject(key);
    }
}

// ---- painting ---------------------------------------------------------------------

void TNumEdit::paintEvent(QPaintEvent* e) {
    if (hasFocus()) {
        ui::Edit::paintEvent(e);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    // The border belongs to the box, as the system draws it around the client area.
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
    const QRect client = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);

    const QString s = QString::fromStdString(DisplayText());
    QFont f = font();
    p.setFont(f);
    const QFontMetrics fm(f);
    const int textWidth = fm.horizontalAdvance(s);
    // Border offset: none 0, a 3-D border 1; plus the edit's own text margin.
    const int offset = hasFrame() ? 1 : 0;
    const int left = offset + kEditMargin;
    const int right = client.x() + client.width();
    int x = client.x() + left;
    switch (alignment_) {
    case ui::Alignment::LeftJustify: break;
    case ui::Alignment::RightJustify: x = right - textWidth - left - 1; break;
    case ui::Alignment::Center: x = (client.x() + right - textWidth) / 2; break;
    }
    // Vertically the text sits where the edit itself puts it, so it does not jump when
    // the focus comes and goes.
    const int y = client.y() + (client.height() - fm.height() + 1) / 2;

    p.fillRect(client, palette().brush(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base));
    p.setClipRect(client);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.drawText(QPoint(x, y + fm.ascent()), s);
}

// ---- stored definitions -----------------------------------------------------------

bool TNumEdit::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "Alignment") {
        const QString s = v.toString();
        SetAlignment(s == "taLeftJustify" ? ui::Alignment::LeftJustify
                     : s == "taCenter"    ? ui::Alignment::Center
                                          : ui::Alignment::RightJustify);
    } else if (name == "Decimals")
        SetDecimals(v.toInt());
    else if (name == "MaxValue")
        MaxValue = v.toDouble();
    else if (name == "MinValue")
        MinValue = v.toDouble();
    else if (name == "ShowSeparator")
        SetShowSeparator(v.toBool());
    else if (name == "Value")
        SetValue(v.toDouble());
    else
        return ui::Edit::SetProperty(name, v);
    return true;
}

bool TNumEdit::BindEvent(const std::string& event, const std::any& h) {
    return ui::EventBinding(event, h).On("OnOutOfRange", OnOutOfRange).Bound() || ui::Edit::BindEvent(event, h);
}
