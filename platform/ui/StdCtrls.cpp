/*
 * Implements the standard controls as Qt widgets wrapped in Control<>, each driven by a loader
 * through SetProperty(name, value). Every SetProperty here handles the names it knows, accepts
 * some names it ignores (returning true with no effect), lets the shared FontProperty take
 * FontStyle, FontSize and FontName where a control supports fonts, and passes any other name to
 * ControlBase::SetProperty. User actions reach program code in two ways: clicks go to Click(), and
 * text or selection changes go to OnChange through Dispatch. Text crosses between std::string and
 * QString through Q() and S().
 */
#include "ui/StdCtrls.h"

#include <algorithm>

#include <QChildEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTextBlock>

#include "core/Exception.h"
#include "ui/Application.h"

namespace ui {

QColor ColorFromProperty(const QVariant& v);

namespace {
// Each style flag is set when its name appears anywhere in the string and cleared when it does
// not, so a value without "fsBold" also turns off any bold set before; the check is a substring
// match, not a split on commas.
void ApplyFontStyle(QWidget* w, const QVariant& v) {
    // "fsBold", "fsBold,fsItalic"
    QFont f = w->font();
    const QString s = v.toString();
    f.setBold(s.contains("fsBold"));
    f.setItalic(s.contains("fsItalic"));
    f.setUnderline(s.contains("fsUnderline"));
    w->setFont(f);
}

// Returns true when the name is one of the three font properties, so callers can put it in their
// else-if chain with an empty body and fall through to ControlBase only when it returns false;
// each change edits a copy of the widget's current font, so the other font attributes are kept.
bool FontProperty(QWidget* w, const std::string& name, const QVariant& v) {
    if (name == "FontStyle") ApplyFontStyle(w, v);
    else if (name == "FontSize") {
        QFont f = w->font();
        f.setPointSize(v.toInt());
        w->setFont(f);
    } else if (name == "FontName") {
        QFont f = w->font();
        f.setFamily(v.toString());
        w->setFont(f);
    } else return false;
    return true;
}
}  // namespace

// ---- SpeedButton ------------------------------------------------------------------

SpeedButton::SpeedButton(QWidget* parent) : Control<QToolButton>(parent) {
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setFocusPolicy(Qt::NoFocus);  // speed buttons never take the focus
    // Routes every click, whether by mouse or by keyboard accelerator, into Click(), which is
    // where OnClick is run.
    QObject::connect(this, &QToolButton::clicked, this, [this] { Click(); });
}

std::string SpeedButton::Caption() const { return S(text()); }
void SpeedButton::SetCaption(const std::string& c) { setText(Q(c)); }

// A file that cannot be read as an image is ignored silently: the previous icon and the previous
// text-only or glyph layout stay as they were.
void SpeedButton::SetGlyph(const std::string& file) {
    QPixmap pm(Q(file));
    if (pm.isNull()) return;
    setIcon(QIcon(pm));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

// Example: a 26-pixel-high button with a 16-pixel font line gives 26 - 16 - 1 = 9, so the glyph is
// 9 pixels; a 40-pixel button gives 23, which is clamped to 16.
int SpeedButton::glyphSide() const {
    // The glyph above the caption shrinks so that both fit the button's height.
    return std::clamp(height() - fontMetrics().height() - 1, 8, 16);
}

void SpeedButton::paintEvent(QPaintEvent* e) {
    // Without a glyph, or before SetGlyph has switched the style to text under icon, the stock
    // tool button painting is enough.
    if (icon().isNull() || toolButtonStyle() != Qt::ToolButtonTextUnderIcon) {
        Control<QToolButton>::paintEvent(e);
        return;
    }
    // The style draws the button's frame (raised under the mouse, sunken when down); glyph
    // and caption are laid out here as one block centred in the button, so that a caption
    // under a glyph is not cut off in a low tool bar button.
    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    // Text and icon are removed from the style option so that drawComplexControl paints only the
    // frame and its hover or pressed state, and the block drawn below is not painted twice.
    opt.text.clear();
    opt.icon = QIcon();
    p.drawComplexControl(QStyle::CC_ToolButton, opt);
    const int side = glyphSide();
    const int line = fontMetrics().height();
    const int top = std::max(0, (height() - side - line) / 2);
    // The icon mode follows the button's state, so a disabled button gets the greyed pixmap and a
    // hovered one gets the active pixmap.
    const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : underMouse() ? QIcon::Active : QIcon::Normal;
    p.drawPixmap((width() - side) / 2, top, icon().pixmap(QSize(side, side), devicePixelRatio(), mode));
    // The caption gets a single line directly under the glyph, across the full width;
    // TextShowMnemonic underlines the letter after & instead of printing the ampersand.
    const QRect textRect(0, top + side, width(), line);
    style()->drawItemText(&p, textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, palette(),
                          isEnabled(), text(), QPalette::ButtonText);
}

bool SpeedButton::Flat() const { return autoRaise(); }
void SpeedButton::SetFlat(bool f) { setAutoRaise(f); }

// Width and Height fix the size instead of only resizing, so the tool bar's layout cannot stretch
// or shrink the button.
bool SpeedButton::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "Flat") SetFlat(v.toBool());
    else if (name == "Glyph") SetGlyph(S(v.toString()));
    // A speed button keeps the size it is given, also in a tool bar's row.
    else if (name == "Width") setFixedWidth(v.toInt());
    else if (name == "Height") setFixedHeight(v.toInt());
    else if (name == "Layout" || name == "NumGlyphs") {
        // Glyph above the caption is the only layout.
    } else if (FontProperty(this, name, v)) {
    } else return ControlBase::SetProperty(name, v);
    return true;
}

// ---- ToolBar ----------------------------------------------------------------------

ToolBar::ToolBar(QWidget* parent) : Control<QFrame>(parent) {
    // The layout starts with a single stretch item; items are always inserted before it, so the
    // stretch stays last and pushes all items to the left edge.
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addStretch(1);
    setAutoFillBackground(true);
}

void ToolBar::AddItem(QWidget* w) {
    auto* lay = static_cast<QHBoxLayout*>(layout());
    // AddItem may be called both by the loader and by childEvent for the same widget; a widget
    // already in the layout is not inserted a second time.
    if (lay->indexOf(w) >= 0) return;
    // count() - 1 is the index of the trailing stretch, so the new widget goes just before it, at
    // the end of the row of items.
    lay->insertWidget(lay->count() - 1, w, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // Items without a height of their own (a new widget is 100 x 30 until given one) take the
    // bar's button height: buttons, dividers, separator panels.
    if (w->height() <= 0 || w->height() == 30) w->setFixedHeight(ButtonHeight);
}

// Items are added on ChildPolished rather than ChildAdded, because at ChildAdded the child may not
// yet be a fully constructed widget; top-level windows parented to the bar are not put in the row.
void ToolBar::childEvent(QChildEvent* e) {
    Control<QFrame>::childEvent(e);
    if (e->type() == QEvent::ChildPolished) {
        if (auto* w = qobject_cast<QWidget*>(e->child()); w && !w->isWindow()) AddItem(w);
    }
}

bool ToolBar::SetProperty(const std::string& name, const QVariant& v) {
    // ButtonHeight is read by AddItem when an item joins, so a new value applies to items added
    // afterwards, not to those already in the row.
    if (name == "ButtonHeight") ButtonHeight = v.toInt();
    else if (name == "ButtonWidth") ButtonWidth = v.toInt();
    else if (name == "Flat" || name == "Transparent" || name == "Wrapable" || name == "EdgeBorders") {
    } else return ControlBase::SetProperty(name, v);
    return true;
}

ToolButton::ToolButton(QWidget* parent) : Control<QFrame>(parent) {
    setFrameShape(QFrame::VLine);
    setFrameShadow(QFrame::Sunken);
    setFixedWidth(8);
}

bool ToolButton::SetProperty(const std::string& name, const QVariant& v) {
    // The style value is accepted and ignored, so every divider looks the same.
    if (name == "Style") {
        // tbsDivider and tbsSeparator both draw as a divider line.
    } else if (name == "Width") setFixedWidth(v.toInt());
    else return ControlBase::SetProperty(name, v);
    return true;
}

// ---- Panel, Bevel, Label, Image ---------------------------------------------------

Panel::Panel(QWidget* parent) : Control<QFrame>(parent) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    MakeAlignContainer(this);
}

// The caption is kept in caption_ and drawn by paintEvent; update() schedules the repaint that
// shows it.
void Panel::SetCaption(const std::string& c) {
    caption_ = c;
    update();
}

bool Panel::SetProperty(const std::string& name, const QVariant& v) {
    // bvNone removes the frame only when it comes as BevelOuter; bvNone on BevelInner and unknown
    // values leave the frame alone, and a later bevel property overrides the shape and shadow set
    // by an earlier one.
    if (name == "BevelOuter" || name == "BevelInner") {
        const QString s = v.toString();
        if (s == "bvNone" && name == "BevelOuter") setFrameShape(QFrame::NoFrame);
        else if (s == "bvLowered") setFrameShape(QFrame::Panel), setFrameShadow(QFrame::Sunken);
        else if (s == "bvRaised") setFrameShape(QFrame::Panel), setFrameShadow(QFrame::Raised);
    } else if (FontProperty(this, name, v)) {
    } else return ControlBase::SetProperty(name, v);
    return true;
}

void Panel::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);
    // An empty caption leaves only the frame; otherwise the text is drawn centred in the area
    // inside the frame, on top of it.
    if (caption_.empty()) return;
    QPainter p(this);
    p.drawText(contentsRect(), Qt::AlignCenter, Q(caption_));
}

Bevel::Bevel(QWidget* parent) : Control<QFrame>(parent) {
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
}

void Bevel::paintEvent(QPaintEvent* e) {
    // edge_ is AlignCenter for the box, frame and unknown shapes, which QFrame draws itself; the
    // other four values select a line along one edge, painted here.
    if (edge_ == Qt::AlignCenter) {
        QFrame::paintEvent(e);
        return;
    }
    // A line along one edge: shadow, then highlight (sunken) or the other way (raised).
    QPainter p(this);
    // Any shadow other than Raised counts as sunken, so a sunken line is dark then light and a
    // raised one is light then dark.
    const bool sunken = frameShadow() != QFrame::Raised;
    const QColor first = sunken ? palette().color(QPalette::Dark) : palette().color(QPalette::Light);
    const QColor second = sunken ? palette().color(QPalette::Light) : palette().color(QPalette::Dark);
    const int w = width(), h = height();
    // offset 0 and 1 give a line two pixels thick; for the bottom and right edges the lines are
    // drawn at h - 2 and h - 1 (or w - 2 and w - 1), the last two pixel rows or columns.
    auto line = [&](int offset, const QColor& c) {
        p.setPen(c);
        if (edge_ == Qt::AlignTop) p.drawLine(0, offset, w - 1, offset);
        else if (edge_ == Qt::AlignBottom) p.drawLine(0, h - 2 + offset, w - 1, h - 2 + offset);
        else if (edge_ == Qt::AlignLeft) p.drawLine(offset, 0, offset, h - 1);
        else p.drawLine(w - 2 + offset, 0, w - 2 + offset, h - 1);
    };
    line(0, first);
    line(1, second);
}

bool Bevel::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "Shape") {
        const QString s = v.toString();
        // Unknown shape names fall back to AlignCenter and, through the chain below, to a
        // horizontal QFrame line.
        edge_ = s == "bsTopLine"      ? Qt::AlignTop
                : s == "bsBottomLine" ? Qt::AlignBottom
                : s == "bsLeftLine"   ? Qt::AlignLeft
                : s == "bsRightLine"  ? Qt::AlignRight
                                      : Qt::AlignCenter;
        if (s == "bsBox" || s == "bsFrame") setFrameShape(QFrame::Box);
        else if (s == "bsLeftLine" || s == "bsRightLine") setFrameShape(QFrame::VLine);
        else setFrameShape(QFrame::HLine);
        update();
    } else if (name == "Style") {
        // Every style other than bsRaised gives a sunken bevel.
        setFrameShadow(v.toString() == "bsRaised" ? QFrame::Raised : QFrame::Sunken);
    } else return ControlBase::SetProperty(name, v);
    return true;
}

Label::Label(QWidget* parent) : Control<QLabel>(parent) {}
std::string Label::Caption() const { return S(text()); }
void Label::SetCaption(const std::string& c) { setText(Q(c)); }

bool Label::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "Alignment") {
        const QString s = v.toString();
        // Vertical alignment is always centred; an unknown horizontal value gives left alignment.
        setAlignment((s == "taRightJustify" ? Qt::AlignRight : s == "taCenter" ? Qt::AlignHCenter : Qt::AlignLeft) |
                     Qt::AlignVCenter);
    } else if (name == "Transparent" || name == "AutoSize") {
    } else if (FontProperty(this, name, v)) {
    } else return ControlBase::SetProperty(name, v);
    return true;
}

Image::Image(QWidget* parent) : Control<QLabel>(parent) { setAlignment(Qt::AlignLeft | Qt::AlignTop); }

// An unreadable file returns false and keeps whatever picture was shown before.
bool Image::LoadPicture(const std::string& file) {
    QPixmap pm(Q(file));
    if (pm.isNull()) return false;
    setPixmap(pm);
    return true;
}

bool Image::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "Picture") {
        // Unlike a speed button's glyph, a picture that cannot be loaded is an error: the
        // exception names the file, so loading a form with a wrong picture path stops there.
        if (!LoadPicture(S(v.toString()))) throw core::Exception("Cannot read picture '" + S(v.toString()) + "'");
    } else if (name == "Stretch") setScaledContents(v.toBool());
    else if (name == "Transparent" || name == "Center") {
    } else return ControlBase::SetProperty(name, v);
    return true;
}

// ---- Edit, Memo -------------------------------------------------------------------

Edit::Edit(QWidget* parent) : Control<QLineEdit>(parent) {
    // textChanged is emitted for program changes through SetText as well as for typing, so
    // OnChange runs in both cases; the handler is copied into h so the running callable stays
    // alive even if it reassigns OnChange.
    QObject::connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange) {
            auto h = OnChange;
            Dispatch(this, [&] { h(this); });
        }
    });
}

std::string Edit::Text() const { return S(text()); }
void Edit::SetText(const std::string& t) { setText(Q(t)); }

// Without a selection the cursor position is the start, matching a selection of length zero.
int Edit::SelStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

// Clearing the selection first makes the new position a plain cursor with SelLength() of 0.
void Edit::SetSelStart(int pos) {
    deselect();
    setCursorPosition(pos);
}

int Edit::SelLength() const { return hasSelectedText() ? static_cast<int>(selectedText().size()) : 0; }

// The selection is measured from the current SelStart; example: with the cursor at 3,
// SetSelLength(4) selects characters 3 to 6, and a length of 0 or less just leaves the cursor at
// 3.
void Edit::SetSelLength(int len) {
    const int start = SelStart();
    if (len <= 0) SetSelStart(start);
    else setSelection(start, len);
}

bool Edit::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "Text") SetText(S(v.toString()));
    else if (name == "MaxLength") setMaxLength(v.toInt() > 0 ? v.toInt() : 32767);
    else if (name == "ReadOnly") setReadOnly(v.toBool());
    else if (name == "BorderStyle") setFrame(v.toString() != "bsNone");
    else if (name == "AutoSelect" || name == "AutoSize" || name == "HideSelection" || name == "CharCase") {
    } else if (FontProperty(this, name, v)) {
    } else return ControlBase::SetProperty(name, v);
    return true;
}

Memo::Memo(QWidget* parent) : Control<QPlainTextEdit>(parent) {
    // Tab moves the focus to the next control instead of inserting a tab character into the text.
    setTabChangesFocus(true);
    QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (OnChange) {
            auto h = OnChange;
            Dispatch(this, [&] { h(this); });
        }
    });
}

std::vector<std::string> Memo::Lines() const {
    std::vector<std::string> out;
    const QString t = toPlainText();
    // Empty text yields no lines, not a single empty line.
    if (t.isEmpty()) return out;
    QStringList parts = t.split('\n');
    // A final line break ends the last line; it does not start an empty one.
    if (parts.size() > 1 && parts.back().isEmpty()) parts.removeLast();
    for (const QString& p : parts) out.push_back(S(p));
    return out;
}

void Memo::SetLines(const std::vector<std::string>& lines) {
    QStringList l;
    for (const auto& s : lines) l << Q(s);
    // Lines are joined without a trailing line break, so Lines() returns the same list again; an
    // empty list clears the memo.
    setPlainText(l.join('\n'));
}

// appendPlainText starts a new paragraph; on an empty memo the line is set directly so that it
// does not follow an empty first line.
void Memo::AddLine(const std::string& line) {
    if (toPlainText().isEmpty()) setPlainText(Q(line));
    else appendPlainText(Q(line));
}

std::string Memo::Text() const {
    std::string out;
    // Every line, the last included, ends in CR LF; example: lines "a" and "b" give "a\r\nb\r\n",
    // and an empty memo gives "".
    for (const auto& l : Lines()) out += l + "\r\n";
    return out;
}

// CR LF pairs become LF and a single trailing line break is dropped, so the output of Text() reads
// back to the same lines; a lone CR is kept as it is.
void Memo::SetText(const std::string& t) {
    QString s = Q(t);
    s.replace("\r\n", "\n");
    if (s.endsWith('\n')) s.chop(1);
    setPlainText(s);
}

bool Memo::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "Lines") {
        // The loader may give the lines as a string list or as a single text; the single text goes
        // through SetText and its line break handling.
        if (v.typeId() == QMetaType::QStringList) {
            std::vector<std::string> lines;
            for (const QString& s : v.toStringList()) lines.push_back(S(s));
            SetLines(lines);
        } else SetText(S(v.toString()));
    } else if (name == "ReadOnly") setReadOnly(v.toBool());
    else if (name == "BorderStyle") setFrameShape(v.toString() == "bsNone" ? QFrame::NoFrame : QFrame::StyledPanel);
    else if (name == "ScrollBars") {
        const QString s = v.toString();
        // Each scroll bar is always shown only for its own value or ssBoth; every other value,
        // ssNone included, shows it as needed.
        setVerticalScrollBarPolicy(s == "ssVertical" || s == "ssBoth" ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
        setHorizontalScrollBarPolicy(s == "ssHorizontal" || s == "ssBoth" ? Qt::ScrollBarAlwaysOn
                                                                          : Qt::ScrollBarAsNeeded);
    } else if (name == "WordWrap") setLineWrapMode(v.toBool() ? WidgetWidth : NoWrap);
    else if (FontProperty(this, name, v)) {
    } else return ControlBase::SetProperty(name, v);
    return true;
}

// ---- CheckBox, RadioButton, ComboBox ----------------------------------------------

CheckBox::CheckBox(QWidget* parent) : Control<QCheckBox>(parent) {
    // toggled is emitted only when the checked state really changes, for program changes as well
    // as clicks; silent_ keeps program changes from running Click().
    QObject::connect(this, &QCheckBox::toggled, this, [this] {
        if (!silent_) Click();
    });
}

std::string CheckBox::Caption() const { return S(text()); }
void CheckBox::SetCaption(const std::string& c) { setText(Q(c)); }

// silent_ holds only for the duration of setChecked, so the toggled handler, which runs inside
// that call, sees it, and later user clicks fire normally.
void CheckBox::SetChecked(bool v, bool fireClick) {
    silent_ = !fireClick;
    setChecked(v);
    silent_ = false;
}

bool CheckBox::SetProperty(const std::string& name, const QVariant& v) {
    // Loading the Checked property never runs the click handler.
    if (name == "Checked") SetChecked(v.toBool(), false);
    else if (FontProperty(this, name, v)) {
    } else return ControlBase::SetProperty(name, v);
    return true;
}

RadioButton::RadioButton(QWidget* parent) : Control<QRadioButton>(parent) {
    // clicked is emitted for user clicks only, not by setChecked, so SetChecked never runs
    // Click().
    QObject::connect(this, &QRadioButton::clicked, this, [this] { Click(); });
}

std::string RadioButton::Caption() const { return S(text()); }
void RadioButton::SetCaption(const std::string& c) { setText(Q(c)); }
void RadioButton::SetChecked(bool v) { setChecked(v); }

bool RadioButton::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "Checked") SetChecked(v.toBool());
    else if (FontProperty(this, name, v)) {
    } else return ControlBase::SetProperty(name, v);
    return true;
}

ComboBox::ComboBox(QWidget* parent) : Control<QComboBox>(parent) {
    // activated is emitted only when the user picks an item, not by setCurrentIndex, so SetItems
    // and the ItemIndex property do not run OnChange.
    QObject::connect(this, &QComboBox::activated, this, [this] {
        if (OnChange) {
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
    // After the list is refilled no item is selected, so Text() is empty until an item is chosen
    // or ItemIndex is set.
    setCurrentIndex(-1);
}

void ComboBox::AddItem(const std::string& item) { addItem(Q(item)); }
void ComboBox::DeleteItem(int index) { removeItem(index); }
std::string ComboBox::Text() const { return S(currentText()); }

bool ComboBox::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "Items") {
        std::vector<std::string> items;
        for (const QString& s : v.toStringList()) items.push_back(S(s));
        SetItems(items);
    } else if (name == "ItemIndex") setCurrentIndex(v.toInt());
    else if (name == "Style") setEditable(v.toString() == "csDropDown" || v.toString() == "csSimple");
    else if (name == "ItemHeight" || name == "DropDownCount" || name == "Sorted") {
    } else if (FontProperty(this, name, v)) {
    } else return ControlBase::SetProperty(name, v);
    return true;
}

}  // namespace ui
