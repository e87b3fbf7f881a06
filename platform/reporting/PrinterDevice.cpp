#include "reporting/PrinterDevice.h"

#include <algorithm>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include "core/Exception.h"
#include "reporting/PagePainter.h"
#include "reporting/PdfUpdate.h"
#include "reporting/Report.h"
#include "ui/Dialogs.h"

namespace rpt {

bool PrinterDevice::Print(Report& report, bool generate) {
    ui::PrintDialog dialog;
    dialog.Name = "PrintDialog";
    dialog.PageNumbers = true;
    dialog.PrintToFile = report.AllowPrintToFile;
    dialog.MinPage = 1;
    dialog.MaxPage = !generate && report.Complete() ? std::max(1, report.PageCount()) : 9999;
    QPrinter& printer = dialog.Printer();
    printer.setDocName(QString::fromStdString(report.DocumentName));
    printer.setFullPage(true);  // the layout's margins are measured from the paper's edge
    const QPageSize size(report.Page.PrintedSize(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    printer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    if (report.PrinterName != "Default" && !report.PrinterName.empty())
        printer.setPrinterName(QString::fromStdString(report.PrinterName));
    if (report.ShowPrintDialog && !dialog.Execute()) return false;

    if (generate || !report.Generated()) report.Generate();
    report.GenerateAll();
    const int count = report.PageCount();
    int first = 1, last = count;
    if (dialog.FromPage > 0) first = std::clamp(dialog.FromPage, 1, count);
    if (dialog.ToPage > 0) last = std::clamp(dialog.ToPage, first, count);

    QPainter painter;
    if (!painter.begin(&printer)) throw core::Exception("Não foi possível iniciar a impressão: nenhuma impressora disponível.");
    for (int n = first; n <= last; ++n) {
        if (n > first) printer.newPage();
        PagePainter::Paint(*report.GetPage(n - 1), painter);
    }
    painter.end();
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        PdfUpdate::Apply(printer.outputFileName().toStdString(), report.Outline.Enabled ? report.OutlineRoot() : nullptr,
                         first - 1);
    return true;
}

}  // namespace rpt
