#include "ui/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "ui/Application.h"
#include "ui/Control.h"
#include "ui/ResourceStrings.h"
#include "ui/Screen.h"

namespace ui {

namespace {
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
    switch (flags & 0x0F) {
    case MB_OKCANCEL: return mbOK | mbCancel;
    case MB_YESNOCANCEL: return mbYes | mbNo | mbCancel;
    case MB_YESNO: return mbYes | mbNo;
    default: return mbOK;
    }
}

MsgDlgType TypeOfFlags(unsigned flags) {
    switch (flags & 0xF0) {
    case MB_ICONERROR: return MsgDlgType::Error;
    case MB_ICONQUESTION: return MsgDlgType::Confirmation;
    case MB_ICONWARNING: return MsgDlgType::Warning;
    case MB_ICONINFORMATION: return MsgDlgType::Information;
    default: return MsgDlgType::Custom;
    }
}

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
    return mrOk;
}

Dialogs::Answerer Dialogs::SetAnswerer(Answerer a) {
    Answerer prev = std::move(CurrentAnswerer());
    CurrentAnswerer() = std::move(a);
    return prev;
}

int Dialogs::Run(const DialogRequest& r) {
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
    for (auto& [btn, res] : results)
        if (box.clickedButton() == btn) return res;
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
    return ToBoxResult(Run(r));
}

void Dialogs::ShowMessage(const std::string& text) {
    DialogRequest r;
    r.kind = DialogRequest::Kind::MessageDlg;
    r.text = text;
    r.type = MsgDlgType::Custom;
    r.buttons = mbOK;
    r.caption = Application::Instance().Title;
    Run(r);
}

DialogRecorder::DialogRecorder() {
    previous_ = Dialogs::SetAnswerer([this](const DialogRequest& r) {
        requests_.push_back(r);
        if (!script_.empty()) {
            const int a = script_.front();
            script_.erase(script_.begin());
            return a;
        }
        return DefaultAnswer(r);
    });
}

DialogRecorder::~DialogRecorder() { Dialogs::SetAnswerer(std::move(previous_)); }

// ---- save and print dialogs -------------------------------------------------------

namespace {
SaveDialog::Answerer& SaveAnswerer() {
    static SaveDialog::Answerer a;
    return a;
}
PrintDialog::Answerer& PrintAnswerer() {
    static PrintDialog::Answerer a;
    return a;
}

// "Excel (*.xlsx)|*.xlsx|PDF (*.pdf)|*.pdf" -> "Excel (*.xlsx);;PDF (*.pdf)"
QStringList QtFilters(const std::string& filter) {
    QStringList parts = Q(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString pattern = QString(parts[i + 1]).replace(';', ' ');
        out << (parts[i].contains('(') ? parts[i] : parts[i] + " (" + pattern + ")");
    }
    return out;
}
}  // namespace

SaveDialog::Answerer SaveDialog::SetAnswerer(Answerer a) {
    Answerer prev = std::move(SaveAnswerer());
    SaveAnswerer() = std::move(a);
    return prev;
}

bool SaveDialog::Execute() {
    std::optional<std::string> chosen;
    if (SaveAnswerer()) {
        chosen = SaveAnswerer()(*this);
    } else {
        Application::Instance();
        QFileDialog dlg(nullptr, Q(Title), Q(InitialDir));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        const QStringList filters = QtFilters(Filter);
        if (!filters.isEmpty()) {
            dlg.setNameFilters(filters);
            if (FilterIndex >= 1 && FilterIndex <= filters.size()) dlg.selectNameFilter(filters[FilterIndex - 1]);
        }
        if (!DefaultExt.empty()) dlg.setDefaultSuffix(Q(DefaultExt));
        if (!FileName.empty()) dlg.selectFile(Q(FileName));
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) {
            chosen = S(dlg.selectedFiles().first());
            FilterIndex = static_cast<int>(filters.indexOf(dlg.selectedNameFilter())) + 1;
        }
    }
    if (!chosen) return false;
    FileName = *chosen;
    return true;
}

PrintDialog::PrintDialog() = default;
PrintDialog::~PrintDialog() = default;

QPrinter& PrintDialog::Printer() {
    if (!printer_) {
        Application::Instance();
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    return *printer_;
}

PrintDialog::Answerer PrintDialog::SetAnswerer(Answerer a) {
    Answerer prev = std::move(PrintAnswerer());
    PrintAnswerer() = std::move(a);
    return prev;
}

bool PrintDialog::Execute() {
    if (PrintAnswerer()) return PrintAnswerer()(*this);
    QPrintDialog dlg(&Printer());
    QAbstractPrintDialog::PrintDialogOptions opts;
    if (PageNumbers) opts |= QAbstractPrintDialog::PrintPageRange;
    if (PrintToFile) opts |= QAbstractPrintDialog::PrintToFile;
    dlg.setOptions(opts);
    dlg.setMinMax(MinPage, MaxPage);
    if (dlg.exec() != QDialog::Accepted) return false;
    FromPage = dlg.fromPage();
    ToPage = dlg.toPage();
    return true;
}

}  // namespace ui
