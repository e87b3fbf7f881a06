#pragma once
// The plug-in's application object: owner of the plug-in's windows, its exception handler
// and the one dispatcher through which every event handler runs.
//
// The plug-in lives in a host process that may already run a Qt application; the object
// uses that one and creates its own only when there is none (and deletes only its own).
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

class QApplication;
class QWidget;

namespace ui {

// Handler of an exception that escaped an event handler (Sender: the object whose event
// raised it, may be null).
using ExceptionHandler = std::function<void(QObject* Sender, const std::exception& E)>;

class Application {
public:
    // The process's one application object, created on first use.
    static Application& Instance();
    // Destroys the object and every window it owns (and the Qt application it created).
    static void Shutdown();
    static bool Exists();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    std::string Title = "balanco";

    // Runs one event handler: EAbort ends it silently; any other exception goes to
    // HandleException. Nothing escapes.
    void Dispatch(QObject* sender, const std::function<void()>& handler) noexcept;
    // Sends an exception to the installed handler, or to the default message box when
    // none is installed. An exception raised by the handler itself is shown in the
    // default message box and goes no further.
    void HandleException(QObject* sender, const std::exception& e) noexcept;
    // The default message box: the exception's text with an error icon.
    void ShowException(const std::exception& e) noexcept;

    void SetOnException(ExceptionHandler h) { onException_ = std::move(h); }
    const ExceptionHandler& OnException() const { return onException_; }

    // Hidden top-level window, created on demand.
    QWidget* MainWindow();
    bool HasMainWindow() const { return !mainWindow_.isNull(); }

    // Processes the pending events (posted events, paints, timers) and returns.
    void ProcessMessages();

    // Windows and other objects owned by the application: deleted with it.
    void Own(QObject* obj);
    void Disown(QObject* obj);
    int OwnedCount() const;

    // True when this object created the Qt application (no host application existed).
    bool OwnsQtApplication() const { return ownsQtApp_; }

private:
    Application();
    ~Application();
    ExceptionHandler onException_;
    QPointer<QWidget> mainWindow_;
    std::vector<QPointer<QObject>> owned_;
    QApplication* qtApp_ = nullptr;
    bool ownsQtApp_ = false;
};

// Short form: Application::Instance().Dispatch(sender, fn).
inline void Dispatch(QObject* sender, const std::function<void()>& fn) { Application::Instance().Dispatch(sender, fn); }

}  // namespace ui
