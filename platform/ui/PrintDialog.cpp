/*
 * Shows Qt's print dialog over a high-resolution printer created on first use and copies the
 * chosen page range back; an answerer set through SetAnswerer replaces the dialog for the whole
 * process.
 */
#include "ui/PrintDialog.h"

#include <QPrintDialog>
#include <QPrinter>

#include "ui/Application.h"
#include "ui/Control.h"
#include "ui/ResourceStrings.h"
#include "ui/Screen.h"

namespace ui {

namespace {
PrintDialog::Answerer& PrintAnswerer() {
    static PrintDialog::Answerer a;
    return a;
}
}  // namespace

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
    // Returns the previous answerer so a test can restore it.
    Answerer prev = std::move(PrintAnswerer());
    PrintAnswerer() = std::move(a);
    return prev;
}

bool PrintDialog::Execute() {
    // With an answerer set no dialog appears, and the page fields are left for it to fill.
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
