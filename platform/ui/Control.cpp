/*
 * Implements the shared plumbing of the control layer. Qt key events are turned into virtual-key
 * codes, shift flags and characters, then routed through the form's preview and the control's
 * handlers. Focus changes become enter and exit handlers, kept in pairs by the entered_ flag.
 * Stored properties are set by name. Children marked with an alignment are laid out edge by edge
 * whenever their container resizes, shows, or gains or loses children, and every handler runs
 * through Dispatch from a copied callback.
 */
#include "ui/Control.h"

#include <algorithm>

#include <QApplication>
#include <QPointer>

#include "core/Exception.h"
#include "ui/Application.h"
#include "ui/EventBinding.h"
#include "ui/Form.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"

namespace ui {

// Both conversions go through UTF-8, which is the encoding of the layer's std::string text.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// ---- key codes --------------------------------------------------------------------

int VirtualKeyOf(const QKeyEvent& e) {
    // Maps the Qt key to a VK_ code. Any key outside this table gives 0, which Key treats as
    // having no key-down stage.
    const int k = e.key();
    switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: break;
    }
    // F1 to F12 run in order, so Qt::Key_F5 gives VK_F1 + 4.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return VK_F1 + (k - Qt::Key_F1);
    // Qt's key codes for digits and letters equal their ASCII uppercase codes, so they are used as
    // the virtual key as they stand.
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z)) return k;
    if (k > 0 && k < 0x80) return k;  // punctuation: its character code
    return 0;
}

// Only Shift, Ctrl and Alt are reported; other modifiers such as Meta are dropped.
unsigned ShiftOf(const QKeyEvent& e) {
    unsigned s = ssNone;
    const auto m = e.modifiers();
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    if (m & Qt::AltModifier) s |= ssAlt;
    return s;
}

char16_t CharOf(const QKeyEvent& e) {
    const int k = e.key();
    const auto m = e.modifiers();
    // Enter, Escape and Backspace yield the control characters 13, 27 and 8, whatever text the
    // event carries.
    if (k == Qt::Key_Return || k == Qt::Key_Enter) return 13;
    if (k == Qt::Key_Escape) return 27;
    if (k == Qt::Key_Backspace) return 8;
    if (k == Qt::Key_Tab || k == Qt::Key_Backtab) return 0;  // Tab moves the focus, types nothing
    // Ctrl without Alt turns a letter into its control code: Ctrl+C gives Key_C - Key_A + 1 = 3.
    // Any other Ctrl chord types nothing, while Ctrl together with Alt falls through to the event
    // text.
    if ((m & Qt::ControlModifier) && !(m & Qt::AltModifier)) {
        if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<char16_t>(k - Qt::Key_A + 1);
        return 0;
    }
    const QString t = e.text();
    if (t.isEmpty()) return 0;
    const QChar c = t.at(0);
    // Any other control character, and DEL, taken from the text counts as no character.
    if (c.unicode() < 32 || c.unicode() == 127) return 0;
    return c.unicode();
}

namespace {

// A key event that types character c (the replacement after a handler changed the key).
std::unique_ptr<QKeyEvent> EventFor(char16_t c, const QKeyEvent& orig) {
    // Reverses CharOf. 13, 27 and 8 become their keys, 1 to 26 become Ctrl plus a letter (3 gives
    // Ctrl+C), and any other character becomes a press carrying that text.
    int key = Qt::Key_unknown;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    QString text;
    if (c == 13)
        key = Qt::Key_Return, text = "\r";
    else if (c == 27)
        key = Qt::Key_Escape, text = QString(QChar(27));
    else if (c == 8)
        key = Qt::Key_Backspace, text = QString(QChar(8));
    else if (c >= 1 && c <= 26)
        key = Qt::Key_A + (c - 1), mods = Qt::ControlModifier, text = QString(QChar(c));
    else {
        text = QString(QChar(c));
        const QChar up = QChar(c).toUpper();
        // A key code is set only for ASCII, using the uppercase form as Qt letter keys do; other
        // characters keep Key_unknown and depend on the text alone.
        if (up.unicode() < 0x80) key = up.unicode();
    }
    // The original auto-repeat flag is kept, so the widget treats a held key the same way.
    return std::make_unique<QKeyEvent>(QEvent::KeyPress, key, mods, text, orig.isAutoRepeat());
}

}  // namespace

bool ControlRouting::Key(ControlBase& c, QKeyEvent* e, std::unique_ptr<QKeyEvent>& replacement) {
    QWidget* w = c.Widget();
    // The QPointer turns null if a handler deletes the widget, so each step after a handler checks
    // it before touching c again.
    QPointer<QWidget> guard(w);
    Form* form = c.ParentForm();
    int vk = VirtualKeyOf(*e);
    const unsigned shift = ShiftOf(*e);
    if (vk != 0) {
        // A false return from the form's preview swallows the key before the control's own
        // OnKeyDown runs.
        if (form && form->KeyPreview && !form->PreviewKeyDown(w, vk, shift)) return true;
        if (guard.isNull()) return true;
        // KeyDown can set vk to 0, either because a handler did so or because the handler failed;
        // either way the key is swallowed.
        c.KeyDown(vk, shift);
        if (guard.isNull() || vk == 0) return true;
    }
    const char16_t orig = CharOf(*e);
    // A key with no character, such as an arrow, stops here unswallowed, so the widget handles it
    // as usual.
    if (orig == 0) return false;
    char16_t ch = orig;
    if (form && form->KeyPreview && !form->PreviewKeyPress(w, ch)) return true;
    if (guard.isNull()) return true;
    c.KeyPress(ch);
    if (guard.isNull() || ch == 0) return true;
    // A changed character, such as a handler turning 'a' into 'A', goes out as a new event, and
    // Control<>::event hands that event to the widget instead.
    if (ch != orig) replacement = EventFor(ch, *e);
    return false;
}

void ControlRouting::FocusIn(ControlBase& c, QFocusEvent* e) {
    if (c.entered_) return;  // the window came back, or the focus was put back after a failed exit
    // entered_ is set before DoEnter, so a focus event raised while the handler runs does not
    // enter a second time.
    c.entered_ = true;
    c.DoEnter();
}

void ControlRouting::FocusOut(ControlBase& c, QFocusEvent* e) {
    // Switching windows or opening a pop-up is no exit from the control.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    // Only an entered control runs OnExit. The flag is cleared before the handler, so each DoEnter
    // is matched by one DoExit.
    if (!c.entered_) return;
    c.entered_ = false;
    c.DoExit();
}

void ControlRouting::Shown(ControlBase& c) {
    // Showing or hiding an aligned control changes which siblings Realign places, so the parent is
    // laid out again.
    if (c.GetAlign() != Align::None && c.Widget()->parentWidget()) Realign(c.Widget()->parentWidget());
}

// ---- ControlBase ------------------------------------------------------------------

std::string ControlBase::Name() const { return S(Widget()->objectName()); }
void ControlBase::SetName(const std::string& n) { Widget()->setObjectName(Q(n)); }
std::string ControlBase::Caption() const { return S(Widget()->windowTitle()); }
void ControlBase::SetCaption(const std::string& c) { Widget()->setWindowTitle(Q(c)); }
std::string ControlBase::Hint() const { return S(Widget()->toolTip()); }
void ControlBase::SetHint(const std::string& h) { Widget()->setToolTip(Q(h)); }

// The alignment lives in a dynamic Qt property on the widget, which Realign also reads through
// AlignOf; an unset property means Align::None.
Align ControlBase::GetAlign() const {
    const QVariant v = Widget()->property("balanco_align");
    return v.isValid() ? static_cast<Align>(v.toInt()) : Align::None;
}

void ControlBase::SetAlign(Align a) {
    Widget()->setProperty("balanco_align", static_cast<int>(a));
    // Marking the parent as an alignment container installs its filter once, so later resizes of
    // the parent run the layout again.
    if (QWidget* p = Widget()->parentWidget()) {
        MakeAlignContainer(p);
        Realign(p);
    }
}

bool ControlBase::Visible() const {
    const QWidget* w = Widget();
    // A widget counts as visible unless it was hidden explicitly, so a control whose parent is not
    // yet shown still reports true.
    return !(w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide));
}
void ControlBase::SetVisible(bool v) {
    Widget()->setVisible(v);
    Widget()->setProperty("balanco_hidden", !v);
}
bool ControlBase::Enabled() const { return Widget()->isEnabled(); }
void ControlBase::SetEnabled(bool v) { Widget()->setEnabled(v); }
bool ControlBase::Focused() const { return Widget()->hasFocus(); }
void ControlBase::SetFocus() { Widget()->setFocus(Qt::OtherFocusReason); }

void ControlBase::SetPopupMenu(PopupMenu* menu) {
    // The old menu is detached before the new one is attached; passing null just removes the
    // current menu.
    if (popup_) popup_->DetachFrom(Widget());
    popup_ = menu;
    if (menu) menu->AttachTo(Widget());
}

Form* ControlBase::ParentForm() const {
    // The walk starts at the immediate parent, so the nearest enclosing Form wins; a widget that
    // is itself a Form is not counted.
    for (QWidget* p = Widget()->parentWidget(); p; p = p->parentWidget())
        if (auto* f = dynamic_cast<Form*>(p)) return f;
    return nullptr;
}

void ControlBase::Click() {
    if (OnClick) {
        auto h = OnClick;  // the handler may replace itself
        Dispatch(Widget(), [&] { h(Widget()); });
    }
}

void ControlBase::DblClick() {
    if (OnDblClick) {
        auto h = OnDblClick;
        Dispatch(Widget(), [&] { h(Widget()); });
    }
}

void ControlBase::DoEnter() {
    if (OnEnter) {
        auto h = OnEnter;
        Dispatch(Widget(), [&] { h(Widget()); });
    }
}

void ControlBase::DoExit() {
    if (OnExit) {
        auto h = OnExit;
        Dispatch(Widget(), [&] { h(Widget()); });
    }
}

void ControlBase::KeyDown(int& key, unsigned shift) {
    if (OnKeyDown) {
        auto h = OnKeyDown;
        // done is set only after the handler returns. If the handler does not finish normally
        // inside Dispatch, the flag stays false.
        bool done = false;
        Dispatch(Widget(), [&] {
            h(Widget(), key, shift);
            done = true;
        });
        if (!done) key = 0;  // a failed handler ends the key's handling
    }
}

void ControlBase::KeyPress(char16_t& key) {
    if (OnKeyPress) {
        auto h = OnKeyPress;
        // This follows the same rule as KeyDown: a handler that does not return normally leaves
        // done false, and the character becomes 0.
        bool done = false;
        Dispatch(Widget(), [&] {
            h(Widget(), key);
            done = true;
        });
        if (!done) key = 0;
    }
}

namespace {

// Names must match exactly, case included; an unknown name throws rather than leaving the
// alignment as it was.
Align AlignFromName(const std::string& n) {
    if (n == "alTop") return Align::Top;
    if (n == "alBottom") return Align::Bottom;
    if (n == "alLeft") return Align::Left;
    if (n == "alRight") return Align::Right;
    if (n == "alClient") return Align::Client;
    if (n == "alNone") return Align::None;
    throw core::Exception("Unknown alignment '" + n + "'");
}

QColor ColorFrom(const QVariant& v) {
    // A value that is already a QColor passes straight through; any other value is read as text.
    if (v.canConvert<QColor>() && v.typeId() == QMetaType::QColor) return v.value<QColor>();
    const QString s = v.toString();
    static const std::pair<const char*, QColor> named[] = {
        {"clWhite", QColor(255, 255, 255)},     {"clBlack", QColor(0, 0, 0)},
        {"clNavy", QColor(0, 0, 128)},          {"clRed", QColor(255, 0, 0)},
        {"clBtnFace", QColor(240, 240, 240)},   {"clWindow", QColor(255, 255, 255)},
        {"clBtnShadow", QColor(160, 160, 160)}, {"clGrayText", QColor(109, 109, 109)},
        {"clBlue", QColor(0, 0, 255)},          {"clGray", QColor(128, 128, 128)},
        {"clSilver", QColor(192, 192, 192)},    {"clMaroon", QColor(128, 0, 0)},
        {"clGreen", QColor(0, 128, 0)}};
    // The VCL-style names are tried first; for example clBtnShadow gives RGB 160, 160, 160.
    for (auto& [name, c] : named)
        if (s == name) return c;
    // Any other text goes to QColor's parser, which accepts forms such as "#rrggbb" and SVG colour
    // names.
    QColor c(s);
    if (!c.isValid()) throw core::Exception("Unknown colour '" + S(s) + "'");
    return c;
}

}  // namespace

namespace {
// True only when the direct parent is a ToolBar; deeper nesting does not count.
bool inToolBar(const QWidget* w) { return w->parentWidget() && dynamic_cast<const ToolBar*>(w->parentWidget()); }
}  // namespace

QColor ColorFromProperty(const QVariant& v) { return ColorFrom(v); }
Align AlignFromProperty(const std::string& n) { return AlignFromName(n); }

// Each branch handles one stored name. Names in the ignored list succeed without effect. A name
// that matches a Qt property of the widget is set through Qt, and the result Qt returns is passed
// on.
bool ControlBase::SetProperty(const std::string& name, const QVariant& v) {
    QWidget* w = Widget();
    if (name == "Caption")
        SetCaption(S(v.toString()));
    else if (name == "Hint")
        SetHint(S(v.toString()));
    else if (name == "ShowHint" || name == "ParentShowHint" || name == "ParentFont" || name == "ParentColor" ||
             name == "Ctl3D" || name == "ParentCtl3D" || name == "TabOrder") {
        // Hints are always shown as tooltips; tab order comes from <tabstops>.
    } else if (name == "Align")
        SetAlign(AlignFromName(S(v.toString())));
    else if (name == "Visible")
        SetVisible(v.toBool());
    else if (name == "Enabled")
        SetEnabled(v.toBool());
    else if (name == "Left")
        w->move(v.toInt(), w->y());
    else if (name == "Top")
        w->move(w->x(), v.toInt());
    // In a tool bar's row a control keeps the width and height it is given.
    else if (name == "Width")
        inToolBar(w) ? w->setFixedWidth(v.toInt()) : w->resize(v.toInt(), w->height());
    else if (name == "Height")
        inToolBar(w) ? w->setFixedHeight(v.toInt()) : w->resize(w->width(), v.toInt());
    else if (name == "Color") {
        // One colour fills the window, base and button roles, so the background matches across
        // widget kinds; autoFillBackground makes a plain widget paint it.
        QPalette p = w->palette();
        const QColor c = ColorFrom(v);
        p.setColor(QPalette::Window, c);
        p.setColor(QPalette::Base, c);
        p.setColor(QPalette::Button, c);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    } else if (name == "FontColor") {
        // The text colour goes into all three text roles, so it applies to labels, inputs and
        // buttons alike.
        QPalette p = w->palette();
        const QColor c = ColorFrom(v);
        p.setColor(QPalette::WindowText, c);
        p.setColor(QPalette::Text, c);
        p.setColor(QPalette::ButtonText, c);
        w->setPalette(p);
    } else if (name == "TabStop") {
        // TabStop true leaves the widget's focus policy as it was; only false changes it.
        if (!v.toBool()) w->setFocusPolicy(Qt::NoFocus);
    } else if (name == "Cursor") {
        const QString s = v.toString();
        // Only crHandPoint and crHourGlass map to Qt cursors. Any other name falls back to the
        // cursor the widget inherits.
        if (s == "crHandPoint")
            w->setCursor(Qt::PointingHandCursor);
        else if (s == "crHourGlass")
            w->setCursor(Qt::WaitCursor);
        else
            w->unsetCursor();
    } else if (w->metaObject()->indexOfProperty(name.c_str()) >= 0) {
        return w->setProperty(name.c_str(), v);
    } else {
        return false;
    }
    return true;
}

bool ControlBase::BindEvent(const std::string& event, const std::any& h) {
    // The chain offers the handler to each event property in turn; Bound reports whether any of
    // them took it.
    return EventBinding(event, h)
        .On("OnClick", OnClick)
        .On("OnDblClick", OnDblClick)
        .On("OnEnter", OnEnter)
        .On("OnExit", OnExit)
        .On("OnChange", OnChange)
        .On("OnKeyDown", OnKeyDown)
        .On("OnKeyPress", OnKeyPress)
        .Bound();
}

// ---- alignment --------------------------------------------------------------------

namespace {

class AlignFilter : public QObject {
public:
    using QObject::QObject;
    // Returns false so the container still handles every event itself; the filter only lays the
    // children out again after a resize, a show, or a change of children or layout.
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::ChildAdded:
        case QEvent::ChildRemoved:
        case QEvent::LayoutRequest:
            if (auto* w = qobject_cast<QWidget*>(o)) Realign(w);
            break;
        default: break;
        }
        return false;
    }
};

Align AlignOf(const QWidget* w) {
    const QVariant v = w->property("balanco_align");
    return v.isValid() ? static_cast<Align>(v.toInt()) : Align::None;
}

}  // namespace

void MakeAlignContainer(QWidget* container) {
    // The balanco_aligns flag makes repeated calls install just one filter; the filter is a child
    // of the container and is deleted with it.
    if (container->property("balanco_aligns").toBool()) return;
    container->setProperty("balanco_aligns", true);
    container->installEventFilter(new AlignFilter(container));
}

void Realign(QWidget* container) {
    // r starts as the whole contents rectangle and shrinks as each edge-aligned child takes its
    // strip; Client children get whatever remains.
    QRect r = container->contentsRect();
    std::vector<QWidget*> kids;
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Windows, unaligned children and explicitly hidden children are skipped, so they neither
        // move nor take space.
        if (!w || w->isWindow() || AlignOf(w) == Align::None) continue;
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)) continue;
        kids.push_back(w);
    }
    // All Top children are placed first, then Bottom, Left, Right and Client, each group in child
    // order. In a container 200 high whose contents start at 0, a Top bar 30 high takes y 0 to 29
    // and a Client child gets y 30 to 199.
    for (Align a : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
        for (QWidget* w : kids) {
            if (AlignOf(w) != a) continue;
            switch (a) {
            case Align::Top:
                w->setGeometry(r.left(), r.top(), r.width(), w->height());
                r.setTop(r.top() + w->height());
                break;
            case Align::Bottom:
                // QRect::bottom is top + height - 1, hence the +1. With bottom 199 and height 20
                // the child starts at 180, and r then ends at 179.
                w->setGeometry(r.left(), r.bottom() + 1 - w->height(), r.width(), w->height());
                r.setBottom(r.bottom() - w->height());
                break;
            case Align::Left:
                w->setGeometry(r.left(), r.top(), w->width(), r.height());
                r.setLeft(r.left() + w->width());
                break;
            case Align::Right:
                w->setGeometry(r.right() + 1 - w->width(), r.top(), w->width(), r.height());
                r.setRight(r.right() - w->width());
                break;
            // Every Client child gets the same remaining rectangle, so several such children
            // overlap.
            case Align::Client: w->setGeometry(r); break;
            case Align::None: break;
            }
        }
    }
}

}  // namespace ui
