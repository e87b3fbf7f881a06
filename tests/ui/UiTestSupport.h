#pragma once
// Shared set-up of the GUI tests: one application object for the whole program and a
// helper that shows a window and waits until it is active (so focus events flow).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "ui/Application.h"
#include "ui/Form.h"

namespace uitest {

class AppEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ui::Application::Instance(); }
    void TearDown() override { ui::Application::Shutdown(); }
};

inline void ShowActive(ui::Form& f) {
    f.Show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
}

// Runs pending events, deferred deletions included.
inline void Flush() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace uitest
