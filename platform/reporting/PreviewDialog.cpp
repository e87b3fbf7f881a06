/*
 * Opens a top-level window containing a new Viewer, attaches the report to it and starts a
 * generation. In modal mode it waits for the window to close, then gives the report back to any
 * viewer it had before.
 */
#include "reporting/PreviewDialog.h"

#include <QDialog>
#include <QVBoxLayout>

#include "reporting/Report.h"
#include "reporting/Viewer.h"
#include "ui/Application.h"

namespace rpt {

void ShowPreviewDialog(Report& report) {
    ui::Application::Instance();
    auto* dialog = new QDialog(nullptr, Qt::Window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QString::fromStdString(report.DocumentName));
    auto* viewer = new Viewer(dialog);
    auto* lay = new QVBoxLayout(dialog);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(viewer);
    dialog->resize(900, 700);
    Viewer* previous = report.AttachedViewer();
    viewer->SetReport(&report);
    report.Generate();
    viewer->GenerationStarted();
    if (report.ModalPreview) {
        dialog->exec();
        // SetReport attached the dialog's viewer, so the earlier viewer must be reattached once
        // the modal window closes.
        if (previous) previous->SetReport(&report);
    } else {
        dialog->show();
    }
}

}  // namespace rpt
