#pragma once
// Controls: Qt widgets with VCL-style event properties.
//
// Every control is `Control<QtWidget>`: the Qt widget plus `ControlBase`, which holds the
// event properties (plain std::function members that code reads, replaces and fires).
// Key, focus and double-click events of the widget are routed to them, each handler
// running through the application's dispatcher. Key order: the form's OnKeyDown (when
// its KeyPreview is on), the control's OnKeyDown, then, for a key that types a
// character, the form's OnKeyPress (KeyPreview), the control's OnKeyPress; a handler
// that sets the key to 0 swallows it, one that changes it makes the control receive the
// new character.
#include <any>
#include <memory>
#include <string>

#include <QColor>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

#include "ui/Events.h"

namespace ui {

class Form;
class PopupMenu;

class ControlBase {
public:
    virtual ~ControlBase() = default;

    NotifyEvent OnClick;
    NotifyEvent OnDblClick;
    NotifyEvent OnEnter;
    NotifyEvent OnExit;
    NotifyEvent OnChange;
    KeyEvent OnKeyDown;
    KeyPressEvent OnKeyPress;

    virtual QWidget* Widget() = 0;
    const QWidget* Widget() const { return const_cast<ControlBase*>(this)->Widget(); }

    std::string Name() const;
    void SetName(const std::string& name);
    virtual std::string Caption() const;
    virtual void SetCaption(const std::string& caption);
    std::string Hint() const;
    void SetHint(const std::string& hint);
    ui::Align GetAlign() const;
    void SetAlign(ui::Align a);
    bool Visible() const;
    void SetVisible(bool v);
    bool Enabled() const;
    void SetEnabled(bool v);
    bool Focused() const;
    void SetFocus();
    PopupMenu* GetPopupMenu() const { return popup_; }
    virtual void SetPopupMenu(PopupMenu* menu);
    // The form the control sits on (null when none).
    Form* ParentForm() const;

    // Performs a click / double click: runs whatever handler is set, through the dispatcher.
    virtual void Click();
    void DblClick();

    // Stored definitions: sets a property by name. Handles the common VCL names
    // (Caption, Hint, Align, Visible, Enabled, Left, Top, Width, Height, Color, TabStop,
    // Cursor) and any Qt property of the widget; false when the name is unknown.
    virtual bool SetProperty(const std::string& name, const QVariant& value);
    // Binds an event property ("OnClick") to a handler found by name; false when the
    // control has no such event. Throws core::Exception when the handler does not fit.
    virtual bool BindEvent(const std::string& event, const std::any& handler);

    // Event routing used by Control<>; a derived control overrides these to add its own
    // behaviour around the handlers.
    virtual void DoEnter();
    virtual void DoExit();
    virtual void KeyDown(int& key, unsigned shift);
    virtual void KeyPress(char16_t& key);

    // Whether the control's enter handling ran without the exit handling following yet.
    bool Entered() const { return entered_; }

protected:
    friend struct ControlRouting;
    bool entered_ = false;
    PopupMenu* popup_ = nullptr;
};

// Shared routing behind Control<>.
struct ControlRouting {
    // Runs the key handlers; returns true when the key is swallowed. When a handler
    // changed the character, `replacement` holds the event to give the widget instead.
    static bool Key(ControlBase& c, QKeyEvent* e, std::unique_ptr<QKeyEvent>& replacement);
    static void FocusIn(ControlBase& c, QFocusEvent* e);
    static void FocusOut(ControlBase& c, QFocusEvent* e);
    static void Shown(ControlBase& c);
};

template <class Base>
class Control : public Base, public ControlBase {
public:
    explicit Control(QWidget* parent = nullptr) : Base(parent) {}
    QWidget* Widget() override { return this; }

protected:
    bool event(QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress: {
            std::unique_ptr<QKeyEvent> repl;
            if (ControlRouting::Key(*this, static_cast<QKeyEvent*>(e), repl)) {
                e->accept();
                return true;
            }
            if (repl) return Base::event(repl.get());
            break;
        }
        case QEvent::FocusIn: {
            bool r = Base::event(e);
            ControlRouting::FocusIn(*this, static_cast<QFocusEvent*>(e));
            return r;
        }
        case QEvent::FocusOut: {
            bool r = Base::event(e);
            ControlRouting::FocusOut(*this, static_cast<QFocusEvent*>(e));
            return r;
        }
        case QEvent::MouseButtonDblClick: {
            bool r = Base::event(e);
            DblClick();
            return r;
        }
        case QEvent::Show:
        case QEvent::Hide: {
            bool r = Base::event(e);
            ControlRouting::Shown(*this);
            return r;
        }
        default: break;
        }
        return Base::event(e);
    }
};

// A colour as stored definitions write it: "clWhite", "clBtnShadow"... or "#rrggbb"
// (anything QColor reads). Throws core::Exception for an unknown colour.
QColor ColorFromProperty(const QVariant& v);

// Lays out the children of a container by their Align setting (top, bottom, left,
// right, then client fills the rest); children without alignment keep their geometry.
void Realign(QWidget* container);
// Makes a widget a container whose aligned children follow its size.
void MakeAlignContainer(QWidget* container);

// Text conversions between the layer's UTF-8 strings and Qt.
QString Q(const std::string& s);
std::string S(const QString& s);

}  // namespace ui
