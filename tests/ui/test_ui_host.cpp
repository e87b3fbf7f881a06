// Inside a host that already runs a Qt application, the plug-in's application object uses
// that one and leaves it alive when it goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include "ui/Application.h"
#include "ui/Form.h"

TEST(HostApplication, TheHostsQtApplicationIsUsedAndSurvivesShutdown) {
    int argc = 1;
    char arg0[] = "erphost";
    char* argv[] = {arg0, nullptr};
    auto* host = new QApplication(argc, argv);
    QPointer<QApplication> guard(host);

    ui::Application& app = ui::Application::Instance();
    EXPECT_FALSE(app.OwnsQtApplication());
    EXPECT_EQ(QCoreApplication::instance(), host);
    auto* form = new ui::Form();
    QPointer<ui::Form> formGuard(form);
    bool destroyed = false;
    form->OnDestroy = [&](QObject*) { destroyed = true; };
    EXPECT_FALSE(app.HasMainWindow());
    EXPECT_NE(app.MainWindow(), nullptr);

    ui::Application::Shutdown();
    EXPECT_FALSE(ui::Application::Exists());
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(formGuard.isNull());
    EXPECT_FALSE(guard.isNull());
    EXPECT_EQ(QCoreApplication::instance(), host);

    // A later load of the plug-in finds the same host application again.
    EXPECT_FALSE(ui::Application::Instance().OwnsQtApplication());
    ui::Application::Shutdown();
    delete host;
}
