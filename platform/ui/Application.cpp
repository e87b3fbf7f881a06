/*
 * Keeps one application object per process in g_app, created lazily by Instance and destroyed by
 * Shutdown. The constructor reuses a running QApplication or creates one from static argc/argv,
 * and the destructor deletes only the one it created. Dispatch runs each handler and catches
 * everything: EAbort is dropped, and other exceptions go through HandleException to the installed
 * handler or to ShowException, which swallows its own failures. Owned objects are held through
 * QPointer, so objects deleted elsewhere turn null and are skipped on destruction.
 */
#include "ui/Application.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "core/Exception.h"
#include "ui/Dialogs.h"
#include "ui/Form.h"

namespace ui {

namespace {
Application* g_app = nullptr;
// The Qt application needs argc/argv that outlive it.
int g_argc = 1;
char g_arg0[] = "balanco";
char* g_argv[] = {g_arg0, nullptr};
}  // namespace

Application& Application::Instance() {
    if (!g_app) g_app = new Application();
    return *g_app;
}

bool Application::Exists() { return g_app != nullptr; }

void Application::Shutdown() {
    delete g_app;
    g_app = nullptr;
}

Application::Application() {
    if (QCoreApplication::instance()) {
        // qobject_cast yields null when the host's instance is only a QCoreApplication.
        qtApp_ = qobject_cast<QApplication*>(QCoreApplication::instance());
    } else {
        qtApp_ = new QApplication(g_argc, g_argv);
        ownsQtApp_ = true;
    }
}

Application::~Application() {
    // Windows first (their OnDestroy handlers may still use the application), newest last.
    std::vector<QPointer<QObject>> owned;
    // Swapping the list first means Own or Disown calls made while windows are freed see an empty
    // list.
    owned.swap(owned_);
    for (auto& p : owned) {
        if (p.isNull()) continue;
        // Forms are released through Free; other objects are deleted directly.
        if (auto* f = dynamic_cast<Form*>(p.data()))
            f->Free();
        else
            delete p.data();
    }
    // The hidden main window goes after all owned objects.
    delete mainWindow_.data();
    if (ownsQtApp_) {
        // Let pending deferred deletions run before the Qt application goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete qtApp_;
    }
}

void Application::Dispatch(QObject* sender, const std::function<void()>& handler) noexcept {
    // An empty handler does nothing.
    if (!handler) return;
    try {
        handler();
    } catch (const core::EAbort&) {
        // The silent abort: the action ends without a message.
    } catch (const std::exception& e) {
        HandleException(sender, e);
    } catch (...) {
        HandleException(sender, core::Exception("Unknown exception"));
    }
}

void Application::HandleException(QObject* sender, const std::exception& e) noexcept {
    // An EAbort passed in directly is also dropped silently.
    if (dynamic_cast<const core::EAbort*>(&e)) return;
    if (!onException_) {
        ShowException(e);
        return;
    }
    try {
        onException_(sender, e);
    } catch (const core::EAbort&) {
    } catch (const std::exception& inner) {
        ShowException(inner);
    } catch (...) {
        ShowException(core::Exception("Unknown exception"));
    }
}

void Application::ShowException(const std::exception& e) noexcept {
    try {
        DialogRequest r;
        r.kind = DialogRequest::Kind::Exception;
        r.text = e.what();
        r.caption = Title;
        r.type = MsgDlgType::Error;
        r.buttons = mbOK;
        r.flags = MB_OK | MB_ICONERROR;
        Dialogs::Run(r);
    } catch (...) {
        // Nothing may leave the default box: the host's event loop must survive.
    }
}

QWidget* Application::MainWindow() {
    // The window is created again if it was deleted, since the QPointer then reads null.
    // WA_DontShowOnScreen keeps it off screen.
    if (mainWindow_.isNull()) {
        auto* w = new QWidget(nullptr, Qt::Window);
        w->setObjectName("Application");
        w->setWindowTitle(QString::fromStdString(Title));
        w->setAttribute(Qt::WA_DontShowOnScreen, true);
        mainWindow_ = w;
    }
    return mainWindow_.data();
}

void Application::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// Null and duplicate objects are ignored.
void Application::Own(QObject* obj) {
    if (!obj) return;
    for (auto& p : owned_)
        if (p.data() == obj) return;
    owned_.emplace_back(obj);
}

void Application::Disown(QObject* obj) {
    // Disown clears the entry instead of erasing it, and OwnedCount skips cleared or deleted
    // entries.
    for (auto& p : owned_)
        if (p.data() == obj) p.clear();
}

int Application::OwnedCount() const {
    int n = 0;
    for (auto& p : owned_)
        if (!p.isNull()) ++n;
    return n;
}

}  // namespace ui
