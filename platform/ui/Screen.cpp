/*
 * Process-wide helpers: a nesting busy cursor, clipboard text, a counted beep and rendering a
 * widget to a PNG file.
 */
#include "ui/Screen.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPixmap>
#include <QWidget>

#include "ui/Application.h"
#include "ui/Control.h"

namespace ui {

namespace {
int g_busy = 0;
int g_beeps = 0;
}  // namespace

BusyCursor::BusyCursor() {
    Application::Instance();
    // Qt stacks override cursors, so each nested BusyCursor pushes and pops one and g_busy counts
    // them.
    ++g_busy;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor() {
    --g_busy;
    QGuiApplication::restoreOverrideCursor();
}

bool IsBusy() { return g_busy > 0; }

void Clipboard::SetText(const std::string& text) {
    Application::Instance();
    QGuiApplication::clipboard()->setText(Q(text));
}

std::string Clipboard::GetText() {
    Application::Instance();
    return S(QGuiApplication::clipboard()->text());
}

void Beep() {
    // The count is kept even where the beep makes no sound.
    ++g_beeps;
    QApplication::beep();
}

int BeepCount() { return g_beeps; }
void ResetBeepCount() { g_beeps = 0; }

bool RenderToPng(QWidget* widget, const std::string& path) {
    if (!widget) return false;
    // Polishing first applies the style, so the grab shows the widget as it would look on screen.
    widget->ensurePolished();
    const QPixmap pm = widget->grab();
    return pm.save(Q(path), "PNG");
}

}  // namespace ui
