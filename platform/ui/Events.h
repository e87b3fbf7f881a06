#pragma once
// Event property types, key codes, shift states and modal results shared by every control.
#include <functional>
#include <string>

class QObject;
class QKeyEvent;

namespace ui {

// Sender is the control (or form, or menu item) whose event runs the handler.
using NotifyEvent = std::function<void(QObject* Sender)>;
// Key: the typed character, in/out; setting it to 0 swallows it.
using KeyPressEvent = std::function<void(QObject* Sender, char16_t& Key)>;

// Shift state of a key event (bit set).
enum ShiftState : unsigned { ssNone = 0, ssShift = 1, ssAlt = 2, ssCtrl = 4 };
// Key: a virtual key code (VK_*), in/out; setting it to 0 stops further handling.
using KeyEvent = std::function<void(QObject* Sender, int& Key, unsigned Shift)>;

// Virtual key codes, as key-down handlers see them.
enum VirtualKey : int {
    VK_BACK = 8,
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_SHIFT = 16,
    VK_CONTROL = 17,
    VK_MENU = 18,
    VK_ESCAPE = 27,
    VK_SPACE = 32,
    VK_PRIOR = 33,
    VK_NEXT = 34,
    VK_END = 35,
    VK_HOME = 36,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_INSERT = 45,
    VK_DELETE = 46,
    VK_F1 = 112,
    VK_F2,
    VK_F3,
    VK_F4,
    VK_F5,
    VK_F6,
    VK_F7,
    VK_F8,
    VK_F9,
    VK_F10,
    VK_F11,
    VK_F12
};

// Modal results of forms and message dialogs.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10
};

// Child alignment inside a form or panel.
enum class Align { None, Top, Bottom, Left, Right, Client };
// Text alignment.
enum class Alignment { LeftJustify, RightJustify, Center };

// The virtual key code of a Qt key event (0 when it has none); Shift state of its modifiers.
int VirtualKeyOf(const QKeyEvent& e);
unsigned ShiftOf(const QKeyEvent& e);
// The character a key event types, as a key-press handler sees it: printable text,
// Enter 13, Esc 27, Backspace 8, Ctrl+letter 1..26; 0 when the key types nothing.
char16_t CharOf(const QKeyEvent& e);

}  // namespace ui
