#pragma once
// Screen cursor, clipboard, system beep, headless rendering.
#include <string>

class QWidget;

namespace ui {

// Shows the busy (hourglass) cursor for its lifetime; the previous cursor comes back when
// it goes out of scope, also when an exception leaves the scope. Nests.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
// True while a busy cursor is shown.
bool IsBusy();

// The clipboard, as Unicode text (UTF-8 here).
namespace Clipboard {
void SetText(const std::string& text);
std::string GetText();
}  // namespace Clipboard

// The default system beep. Every beep is counted, so a test can see it.
void Beep();
int BeepCount();
void ResetBeepCount();

// Renders a window (or any widget) to a PNG file, as it would look on screen.
// Works headless (offscreen platform). Returns false when the file cannot be written.
bool RenderToPng(QWidget* widget, const std::string& path);

}  // namespace ui
