#pragma once
// What a message dialog or box asks, as the dialogs and their test seam see it: its
// type, buttons and flags, and the default answer.
#include <string>

namespace ui {

enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };

// Buttons of a message dialog (bit set).
enum MsgDlgButton : unsigned {
    mbYes = 1,
    mbNo = 2,
    mbOK = 4,
    mbCancel = 8,
    mbAbort = 16,
    mbRetry = 32,
    mbIgnore = 64,
    mbAll = 128,
    mbNoToAll = 256,
    mbYesToAll = 512,
    mbHelp = 1024
};

constexpr unsigned mbYesNo = mbYes | mbNo;

constexpr unsigned mbOKCancel = mbOK | mbCancel;

// Flags of a message box (icon and buttons, as the Windows call takes them).
enum MessageBoxFlag : unsigned {
    MB_OK = 0,
    MB_OKCANCEL = 1,
    MB_YESNOCANCEL = 3,
    MB_YESNO = 4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40
};

// Results of a message box.
enum MessageBoxResult : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// What a dialog said, as the seam records it.
struct DialogRequest {
    enum class Kind { MessageDlg, MessageBox, Exception } kind = Kind::MessageDlg;
    std::string text;
    std::string caption;  // window caption as shown ("Warning", ".:: Advertência ::.")
    MsgDlgType type = MsgDlgType::Information;
    unsigned buttons = mbOK;  // MsgDlgButton set (message boxes are mapped to it)
    unsigned flags = 0;       // MessageBox flags, as given
};

// The default answer for a request: the result of its first button (OK, Yes...).
int DefaultAnswer(const DialogRequest& r);

}  // namespace ui
