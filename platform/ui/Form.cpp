/*
 * A top-level window driven by stored definitions, with its own modal loop, event handlers run
 * through Dispatch, and a table of named handlers that definitions bind to. ShowModal runs a local
 * QEventLoop that SetModalResult quits. Closing or hiding a modal form sets mrCancel, so the loop
 * ends either way. Actions queued by OnNextModal are shared by all forms, and each ShowModal takes
 * one and runs it right after the window appears. Free and deleteLater both pass through
 * beforeDestruction, which runs OnDestroy once, for owned forms first.
 */
#include "ui/Form.h"

#include <deque>

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include "ui/Application.h"
#include "ui/Control.h"
#include "ui/EventBinding.h"
#include "ui/FormLoader.h"
#include "ui/Menus.h"

namespace ui {

QColor ColorFromProperty(const QVariant& v);

namespace {
// A single queue for every Form. Each ShowModal call takes at most one action from the front.
std::deque<std::function<void(Form&)>>& ModalActions() {
    static std::deque<std::function<void(Form&)>> q;
    return q;
}
// The offscreen platform (headless runs) has no stacking order to change, and it keeps a
// hidden window as the focus window: shown again, that window would never become the
// application's active window (no focus, no shortcuts), so it is made active directly.
void RaiseAndActivate(QWidget* w) {
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        w->raise();
    else if (QGuiApplication::focusWindow() == w->windowHandle() && QApplication::activeWindow() != w)
        QApplication::setActiveWindow(w);
    w->activateWindow();
}
}  // namespace

Form::Form(QWidget* owner) : QWidget(owner, Qt::Window) {
    Application& app = Application::Instance();
    // A form with no owner is handed to the Application, and the destructor disowns it while the
    // application still exists.
    if (!owner) app.Own(this);
    // Closing therefore only hides the form; Release or Free delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    MakeAlignContainer(this);
    setFocusPolicy(Qt::NoFocus);
}

Form::~Form() {
    if (Application::Exists()) Application::Instance().Disown(this);
}

std::string Form::Name() const { return S(objectName()); }
void Form::SetName(const std::string& n) { setObjectName(Q(n)); }
std::string Form::Caption() const { return S(windowTitle()); }
void Form::SetCaption(const std::string& c) { setWindowTitle(Q(c)); }

void Form::DoCreate() {
    // created_ makes OnCreate run only once, on the first Show or ShowModal.
    if (created_) return;
    created_ = true;
    if (OnCreate) {
        auto h = OnCreate;
        Dispatch(this, [&] { h(this); });
    }
}

int Form::ShowModal() {
    // Re-entry would overwrite modalLoop_, so it throws instead.
    if (isVisible() || modalLoop_) throw core::Exception("Cannot make a visible window modal");
    DoCreate();
    // Watches for a handler deleting the form during show() or the loop. In that case mrCancel is
    // returned without touching any member.
    QPointer<Form> self(this);
    modalResult_ = mrNone;
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    modalLoop_ = &loop;
    show();
    if (self.isNull()) return mrCancel;
    RaiseAndActivate(this);
    if (!ModalActions().empty()) {
        auto action = std::move(ModalActions().front());
        ModalActions().pop_front();
        // A zero-delay timer makes the action run inside loop.exec, after the window is up.
        QTimer::singleShot(0, this, [this, action] { Dispatch(this, [&] { action(*this); }); });
    }
    // The loop is skipped if showing already set a result (for example OnShow called
    // SetModalResult) or hid the form.
    if (modalResult_ == mrNone && isVisible()) loop.exec(QEventLoop::DialogExec);
    if (self.isNull()) return mrCancel;
    modalLoop_ = nullptr;
    // mrNone is never returned: a form that ended without a result reports mrCancel.
    const int result = modalResult_ == mrNone ? mrCancel : modalResult_;
    modalResult_ = result;
    // modalLoop_ is already cleared at this point, so hideEvent does not set a result again.
    hide();
    setWindowModality(Qt::NonModal);
    return result;
}

void Form::SetModalResult(int r) {
    modalResult_ = r;
    // Outside ShowModal the result is only stored, and mrNone never quits the loop.
    if (modalLoop_ && r != mrNone) modalLoop_->quit();
}

void Form::Show() {
    DoCreate();
    show();
    RaiseAndActivate(this);
}

void Form::Close() { close(); }

// The DeferredDelete event later reaches beforeDestruction in event().
void Form::Release() { deleteLater(); }

void Form::Free() {
    beforeDestruction();
    delete this;
}

void Form::beforeDestruction() {
    // The guard makes OnDestroy run once per form, even when it is reached both from the owner's
    // walk and from the form's own deletion.
    if (destroying_) return;
    destroying_ = true;
    // Owned windows go first, as they would be destroyed with this one.
    // (Forms carry no meta-object of their own, so they are told apart with dynamic_cast.)
    for (QObject* o : children())
        if (auto* child = dynamic_cast<Form*>(o)) child->beforeDestruction();
    if (OnDestroy) {
        auto h = OnDestroy;
        Dispatch(this, [&] { h(this); });
    }
}

QWidget* Form::ActiveControl() const {
    // First choice is the application-wide focus widget, if it lies inside this form.
    QWidget* f = QApplication::focusWidget();
    if (f && f != this && isAncestorOf(f)) return f;
    QWidget* fc = focusWidget();  // the control that has (or last had) the focus while inactive
    // While the form is inactive, the widget it last focused counts instead.
    if (fc && fc != this && isAncestorOf(fc) && !isActiveWindow()) return fc;
    return nullptr;
}

void Form::SetActiveControl(QWidget* w) {
    if (w) {
        w->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A null argument clears the focus of whichever control currently has it.
    if (QWidget* f = ActiveControl()) f->clearFocus();
}

void Form::SelectNext(bool forward) { focusNextPrevChild(forward); }

void Form::SetPopupMenu(PopupMenu* menu) {
    // The old menu is detached before the new one is attached, so only one menu serves the form.
    if (popup_) popup_->DetachFrom(this);
    popup_ = menu;
    if (menu) menu->AttachTo(this);
}

void Form::RegisterHandler(const std::string& name, std::any handler) { handlers_[name] = std::move(handler); }

const std::any& Form::FindHandler(const std::string& name) const {
    auto it = handlers_.find(name);
    // An unknown name throws, naming both the handler and the form.
    if (it == handlers_.end()) throw core::Exception("Handler '" + name + "' not found in " + Name());
    return it->second;
}

void Form::LoadDefinition(const std::string& path) { FormLoader::Load(*this, path); }

bool Form::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "Caption")
        SetCaption(S(v.toString()));
    else if (name == "KeyPreview")
        KeyPreview = v.toBool();
    else if (name == "ClientWidth")
        resize(v.toInt(), height());
    else if (name == "ClientHeight")
        resize(width(), v.toInt());
    else if (name == "Color") {
        QPalette p = palette();
        p.setColor(QPalette::Window, ColorFromProperty(v));
        setPalette(p);
        setAutoFillBackground(true);
    } else if (name == "Position") {
        const QString s = v.toString();
        CenterOnScreen =
            s == "poScreenCenter" || s == "poDesktopCenter" || s == "poMainFormCenter" || s == "poOwnerFormCenter";
    } else if (name == "BorderStyle") {
        // A derived window's definition may change its base's border, so each style sets
        // both the frame and whether the size is fixed.
        const QString s = v.toString();
        setWindowFlag(Qt::FramelessWindowHint, s == "bsNone");
        setProperty("balanco_fixed", s == "bsSingle" || s == "bsDialog" || s == "bsToolWindow");
    } else if (name == "BorderIcons") {
        // "biSystemMenu,biMinimize,biMaximize": the title bar's buttons.
        const QString s = v.toString();
        setWindowFlag(Qt::CustomizeWindowHint, true);
        setWindowFlag(Qt::WindowTitleHint, true);
        setWindowFlag(Qt::WindowSystemMenuHint, s.contains("biSystemMenu"));
        setWindowFlag(Qt::WindowCloseButtonHint, s.contains("biSystemMenu"));
        setWindowFlag(Qt::WindowMinimizeButtonHint, s.contains("biMinimize"));
        setWindowFlag(Qt::WindowMaximizeButtonHint, s.contains("biMaximize"));
    } else if (name == "FontColor") {
        // The form's text colour, which its controls inherit.
        QPalette p = palette();
        const QColor c = ColorFromProperty(v);
        p.setColor(QPalette::WindowText, c);
        p.setColor(QPalette::Text, c);
        p.setColor(QPalette::ButtonText, c);
        setPalette(p);
    } else if (name == "WindowState") {
        if (v.toString() == "wsMaximized") setWindowState(Qt::WindowMaximized);
    } else if (name == "PopupMenu") {
        auto* m = Find<PopupMenu>(S(v.toString()));
        // The menu is looked up by name among the form's components, and an unknown name throws.
        if (!m) throw core::Exception("Component '" + S(v.toString()) + "' not found");
        SetPopupMenu(m);
    } else if (name == "Name")
        SetName(S(v.toString()));
    else if (metaObject()->indexOfProperty(name.c_str()) >= 0)
        return setProperty(name.c_str(), v);
    else
        return false;
    return true;
}

bool Form::BindEvent(const std::string& event, const std::any& h) {
    return EventBinding(event, h)
        .On("OnCreate", OnCreate)
        .On("OnShow", OnShow)
        .On("OnDestroy", OnDestroy)
        .On("OnClose", OnClose)
        .On("OnKeyPress", OnKeyPress)
        .On("OnKeyDown", OnKeyDown)
        .Bound();
}

bool Form::PreviewKeyDown(QObject* sender, int& key, unsigned shift) {
    // With no handler the key passes on unchanged.
    if (!OnKeyDown) return true;
    auto h = OnKeyDown;
    bool done = false;
    Dispatch(this, [&] {
        h(sender ? sender : this, key, shift);
        done = true;
    });
    // If Dispatch returns without the handler finishing, the key is set to 0 and so swallowed.
    // True means later handling should go on with the possibly changed key.
    if (!done) key = 0;
    return key != 0;
}

bool Form::PreviewKeyPress(QObject* sender, char16_t& key) {
    if (!OnKeyPress) return true;
    auto h = OnKeyPress;
    bool done = false;
    Dispatch(this, [&] {
        h(sender ? sender : this, key);
        done = true;
    });
    if (!done) key = 0;
    return key != 0;
}

void Form::OnNextModal(std::function<void(Form&)> action) { ModalActions().push_back(std::move(action)); }
int Form::PendingModalActions() { return static_cast<int>(ModalActions().size()); }
void Form::ClearModalActions() { ModalActions().clear(); }

bool Form::event(QEvent* e) {
    // deleteLater reaches beforeDestruction here, before the form is destroyed.
    if (e->type() == QEvent::DeferredDelete) beforeDestruction();
    if (e->type() == QEvent::KeyPress) {
        // A key aimed at the form itself (no control has the focus): its own handlers run.
        QWidget* f = QApplication::focusWidget();
        if (!f || f == this) {
            auto* ke = static_cast<QKeyEvent*>(e);
            int vk = VirtualKeyOf(*ke);
            // Key-down runs first; a handler that zeroes the key stops the event, so the key-press
            // handler never sees it.
            if (vk && !PreviewKeyDown(this, vk, ShiftOf(*ke))) return true;
            char16_t ch = CharOf(*ke);
            if (ch && !PreviewKeyPress(this, ch)) return true;
        }
    }
    return QWidget::event(e);
}

void Form::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Spontaneous shows, such as the window system restoring the window, skip the fixed-size step,
    // the centring and OnShow.
    if (e->spontaneous()) return;
    // BorderStyle sets this flag; the size is frozen at whatever it is when the form is shown.
    if (property("balanco_fixed").toBool()) setFixedSize(size());
    // The form is centred only once. For an 800x600 form on an available area of (0,0,1920,1040),
    // the area's centre is (959,519), so the form moves to (559,219).
    if (CenterOnScreen && !centered_) {
        centered_ = true;
        if (QScreen* s = screen()) {
            const QRect g = s->availableGeometry();
            move(g.center() - QPoint(width() / 2, height() / 2));
        }
    }
    if (OnShow) {
        auto h = OnShow;
        Dispatch(this, [&] { h(this); });
    }
}

void Form::closeEvent(QCloseEvent* e) {
    if (OnClose) {
        auto h = OnClose;
        Dispatch(this, [&] { h(this); });
    }
    // Closing a modal form that has no result yet ends its loop with mrCancel.
    if (modalLoop_ && modalResult_ == mrNone) SetModalResult(mrCancel);
    e->accept();
}

void Form::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Hiding the form by code also cancels it, while spontaneous hides such as minimising do not.
    if (modalLoop_ && !e->spontaneous() && modalResult_ == mrNone) SetModalResult(mrCancel);
}

}  // namespace ui
