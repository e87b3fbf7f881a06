/*
 * Each public entry point builds a DialogRequest and ends in Run, which either hands the request
 * to the installed answerer or shows a QMessageBox. Buttons come from kButtons in table order, and
 * that same order decides DefaultAnswer: the first set bit wins. MessageBox turns Windows-style
 * flags into buttons and a type on the way in, and maps the modal result back to IDOK, IDYES, IDNO
 * or IDCANCEL on the way out. The answerer lives in one function-local static shared by every
 * caller.
 */
#include "ui/Dialogs.h"

#include <QMessageBox>
#include <QPushButton>

#include "ui/Application.h"
#include "ui/Control.h"
#include "ui/ResourceStrings.h"
#include "ui/Screen.h"

namespace ui {

namespace {
// The answerer is empty until SetAnswerer is first called, and while it is empty Run shows real
// dialogs.
Dialogs::Answerer& CurrentAnswerer() {
    static Dialogs::Answerer a;
    return a;
}

std::string CaptionOf(MsgDlgType t) {
    switch (t) {
    case MsgDlgType::Warning: return ResourceStrings::Get(rs::Warning);
    case MsgDlgType::Error: return ResourceStrings::Get(rs::Error);
    case MsgDlgType::Information: return ResourceStrings::Get(rs::Information);
    case MsgDlgType::Confirmation: return ResourceStrings::Get(rs::Confirm);
    // Custom falls through to the application's title.
    case MsgDlgType::Custom: break;
    }
    return Application::Instance().Title;
}

struct ButtonInfo {
    unsigned bit;
    const char* rsId;
    int result;
    QMessageBox::ButtonRole role;
};
// The order matters: it is both the order buttons are added to the box and the order DefaultAnswer
// searches. For example, mbYes|mbNo|mbCancel defaults to mrYes. Help answers mrNone.
const ButtonInfo kButtons[] = {
    {mbYes, rs::Yes, mrYes, QMessageBox::YesRole},
    {mbNo, rs::No, mrNo, QMessageBox::NoRole},
    {mbOK, rs::OK, mrOk, QMessageBox::AcceptRole},
    {mbCancel, rs::Cancel, mrCancel, QMessageBox::RejectRole},
    {mbAbort, rs::Abort, mrAbort, QMessageBox::RejectRole},
    {mbRetry, rs::Retry, mrRetry, QMessageBox::AcceptRole},
    {mbIgnore, rs::Ignore, mrIgnore, QMessageBox::AcceptRole},
    {mbAll, rs::All, mrAll, QMessageBox::AcceptRole},
    {mbNoToAll, rs::NoToAll, mrNoToAll, QMessageBox::NoRole},
    {mbYesToAll, rs::YesToAll, mrYesToAll, QMessageBox::YesRole},
    {mbHelp, rs::Help, mrNone, QMessageBox::HelpRole},
};

unsigned ButtonsOfFlags(unsigned flags) {
    // The low nibble holds the button style. For example, MB_YESNO|MB_ICONQUESTION = 0x24 gives 4,
    // which means Yes and No. MB_OK (0) and any unknown value give OK alone.
    switch (flags & 0x0F) {
    case MB_OKCANCEL: return mbOK | mbCancel;
    case MB_YESNOCANCEL: return mbYes | mbNo | mbCancel;
    case MB_YESNO: return mbYes | mbNo;
    default: return mbOK;
    }
}

MsgDlgType TypeOfFlags(unsigned flags) {
    // The high nibble holds the icon, so 0x24 & 0xF0 = 0x20 gives Confirmation. No icon gives
    // Custom.
    switch (flags & 0xF0) {
    case MB_ICONERROR: return MsgDlgType::Error;
    case MB_ICONQUESTION: return MsgDlgType::Confirmation;
    case MB_ICONWARNING: return MsgDlgType::Warning;
    case MB_ICONINFORMATION: return MsgDlgType::Information;
    default: return MsgDlgType::Custom;
    }
}

// Every other result, including mrCancel, mrAbort and mrRetry, maps to IDCANCEL.
int ToBoxResult(int modal) {
    switch (modal) {
    case mrOk: return IDOK;
    case mrYes: return IDYES;
    case mrNo: return IDNO;
    default: return IDCANCEL;
    }
}
}  // namespace

int DefaultAnswer(const DialogRequest& r) {
    for (const auto& b : kButtons)
        if (r.buttons & b.bit) return b.result;
    // Reached only when no known button bit is set, for example when buttons is 0.
    return mrOk;
}

Dialogs::Answerer Dialogs::SetAnswerer(Answerer a) {
    // The old answerer is moved out before the new one is assigned, so the caller can hand it back
    // later to restore it.
    Answerer prev = std::move(CurrentAnswerer());
    CurrentAnswerer() = std::move(a);
    return prev;
}

int Dialogs::Run(const DialogRequest& r) {
    // With an answerer installed, no box is built at all.
    if (CurrentAnswerer()) return CurrentAnswerer()(r);
    Application::Instance();
    QMessageBox box;
    box.setWindowTitle(Q(r.caption));
    box.setText(Q(r.text));
    switch (r.type) {
    case MsgDlgType::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgDlgType::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgDlgType::Information: box.setIcon(QMessageBox::Information); break;
    case MsgDlgType::Confirmation: box.setIcon(QMessageBox::Question); break;
    case MsgDlgType::Custom: box.setIcon(QMessageBox::NoIcon); break;
    }
    std::vector<std::pair<QAbstractButton*, int>> results;
    for (const auto& b : kButtons) {
        if (!(r.buttons & b.bit)) continue;
        QPushButton* pb = box.addButton(Q(ResourceStrings::Get(b.rsId)), b.role);
        results.emplace_back(pb, b.result);
    }
    box.exec();
    // Matches the clicked button against the pairs recorded while adding buttons.
    for (auto& [btn, res] : results)
        if (box.clickedButton() == btn) return res;
    // When clickedButton matches none of the added buttons, the result is Cancel if offered,
    // otherwise No if offered, otherwise OK.
    return (r.buttons & mbCancel) ? mrCancel : (r.buttons & mbNo) ? mrNo : mrOk;
}

int Dialogs::MessageDlg(const std::string& text, MsgDlgType type, unsigned buttons) {
    DialogRequest r;
    r.kind = DialogRequest::Kind::MessageDlg;
    r.text = text;
    r.type = type;
    r.buttons = buttons;
    r.caption = CaptionOf(type);
    return Run(r);
}

int Dialogs::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    DialogRequest r;
    r.kind = DialogRequest::Kind::MessageBox;
    r.text = text;
    r.caption = caption;
    r.flags = flags;
    r.buttons = ButtonsOfFlags(flags);
    r.type = TypeOfFlags(flags);
    // The answerer's result is converted too, so a scripted mrYes comes back as IDYES.
    return ToBoxResult(Run(r));
}

void Dialogs::ShowMessage(const std::string& text) {
    DialogRequest r;
    r.kind = DialogRequest::Kind::MessageDlg;
    r.text = text;
    r.type = MsgDlgType::Custom;
    r.buttons = mbOK;
    // The caption is the application title, not the type caption that CaptionOf would give.
    r.caption = Application::Instance().Title;
    Run(r);
}

}  // namespace ui
