#pragma once
// Forms: top-level windows, modal or not, loaded from stored definitions (.ui files) with
// their event handlers bound by name.
#include <any>
#include <functional>
#include <map>
#include <string>

#include <QWidget>

#include "ui/Events.h"

class QEventLoop;

namespace ui {

class ControlBase;
class PopupMenu;

class Form : public QWidget {
public:
    // owner: a window that destroys this one with itself; null: the application owns it.
    explicit Form(QWidget* owner = nullptr);
    ~Form() override;

    std::string Name() const;
    void SetName(const std::string& name);
    std::string Caption() const;
    void SetCaption(const std::string& caption);

    NotifyEvent OnCreate;
    NotifyEvent OnShow;
    NotifyEvent OnDestroy;
    NotifyEvent OnClose;
    KeyPressEvent OnKeyPress;
    KeyEvent OnKeyDown;
    // With KeyPreview on, the form's OnKeyDown and OnKeyPress see keys before the
    // focused control.
    bool KeyPreview = false;

    // Runs OnCreate once (Application::CreateForm and the first Show do it).
    void DoCreate();

    // Modal: shows the form and returns its modal result once it is set (or the form is
    // closed: mrCancel). The form is hidden afterwards, not destroyed. A form already
    // visible cannot be made modal (core::Exception).
    int ShowModal();
    bool IsModal() const { return modalLoop_ != nullptr; }
    int ModalResult() const { return modalResult_; }
    // Setting a result other than mrNone ends a running ShowModal.
    void SetModalResult(int r);
    // Non-modal show and close. Close on a modal form ends ShowModal with mrCancel.
    void Show();
    void Close();
    // Destroys the form once control is back in the message loop (OnDestroy runs then).
    void Release();
    // Runs OnDestroy (once) and deletes the form now.
    void Free();

    // The focused control inside the form (null when none). Setting null takes the focus
    // from the focused control, so its exit handling runs.
    QWidget* ActiveControl() const;
    void SetActiveControl(QWidget* w);
    // Moves the focus to the next (or previous) control in tab order, as Tab does.
    void SelectNext(bool forward = true);

    PopupMenu* GetPopupMenu() const { return popup_; }
    void SetPopupMenu(PopupMenu* menu);

    // Handlers by name: a form registers its handler functions; stored definitions name them.
    void RegisterHandler(const std::string& name, std::any handler);
    // Convenience for the usual kinds.
    void Handler(const std::string& name, NotifyEvent h) { RegisterHandler(name, std::move(h)); }
    void Handler(const std::string& name, KeyPressEvent h) { RegisterHandler(name, std::move(h)); }
    void Handler(const std::string& name, KeyEvent h) { RegisterHandler(name, std::move(h)); }
    // The handler registered under name; throws core::Exception when there is none.
    const std::any& FindHandler(const std::string& name) const;
    bool HasHandler(const std::string& name) const { return handlers_.count(name) != 0; }
    // A handler of type F that looks its name up each time it runs, so a handler
    // registered later under the same name (by a derived window) is the one that runs.
    // Stored definitions bind events this way.
    template <class F>
    F NamedHandler(const std::string& name);

    // Loads a stored definition (.ui file path or ":/resource" path) onto this form;
    // later definitions change the components of earlier ones by name and add new ones
    // (a derived window loads its base's definition first). Throws core::Exception
    // naming the file and line on a fault.
    void LoadDefinition(const std::string& path);

    // A component of the form by name, of the given type (null when none fits).
    template <class T>
    T* Find(const std::string& name) const {
        if (name == Name()) return dynamic_cast<T*>(const_cast<Form*>(this));
        for (QObject* o : findChildren<QObject*>(QString::fromStdString(name)))
            if (auto* t = dynamic_cast<T*>(o)) return t;
        return nullptr;
    }
    // Same, throwing core::Exception "Component 'X' not found" when missing.
    template <class T>
    T& Get(const std::string& name) const;

    // Stored definitions: form-level properties (Caption, KeyPreview, ClientWidth,
    // ClientHeight, Color, FontColor, Position, BorderStyle, BorderIcons, WindowState,
    // PopupMenu) and events.
    virtual bool SetProperty(const std::string& name, const QVariant& value);
    virtual bool BindEvent(const std::string& event, const std::any& handler);

    // Runs the key preview handlers for a key aimed at one of the form's controls.
    // Returns false when the key was swallowed.
    bool PreviewKeyDown(QObject* sender, int& key, unsigned shift);
    bool PreviewKeyPress(QObject* sender, char16_t& key);

    // Test seam: actions run when the next forms open modally (first in, first out),
    // inside their modal loop.
    static void OnNextModal(std::function<void(Form&)> action);
    static int PendingModalActions();
    static void ClearModalActions();

    // Position poScreenCenter: centred on the screen when shown.
    bool CenterOnScreen = false;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void beforeDestruction();
    std::map<std::string, std::any> handlers_;
    QEventLoop* modalLoop_ = nullptr;
    int modalResult_ = mrNone;
    bool created_ = false;
    bool destroying_ = false;
    bool centered_ = false;
    PopupMenu* popup_ = nullptr;
};

}  // namespace ui

#include "core/Exception.h"

namespace ui::detail {
template <class F>
struct NamedThunk;
template <class R, class... A>
struct NamedThunk<std::function<R(A...)>> {
    static std::function<R(A...)> Make(const Form* form, std::string name) {
        return [form, name](A... args) -> R {
            const auto& h = std::any_cast<const std::function<R(A...)>&>(form->FindHandler(name));
            return h(std::forward<A>(args)...);
        };
    }
};
}  // namespace ui::detail

template <class F>
F ui::Form::NamedHandler(const std::string& name) {
    return detail::NamedThunk<F>::Make(this, name);
}

template <class T>
T& ui::Form::Get(const std::string& name) const {
    if (T* t = Find<T>(name)) return *t;
    throw core::Exception("Component '" + name + "' not found");
}
