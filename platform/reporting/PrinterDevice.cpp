#include "reporting/PrinterDevice.h"

#include <algorithm>
#include <limits>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include "core/Exception.h"
#include "reporting/PagePainter.h"
#include "reporting/PdfDevice.h"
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

    // A new generation prints its pages as they are laid out; the pages of the report
    // shown are printed as they stand (what is missing is laid out first).
    if (generate || !report.Generated() || (!report.KeepsPages() && report.PageCount() > 0)) report.Generate(false);
    const int first = std::max(1, dialog.FromPage);
    const int last = dialog.ToPage > 0 ? std::max(first, dialog.ToPage) : std::numeric_limits<int>::max();

    // Printing to a PDF file writes the file the PDF file device writes, bookmarks included.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        PdfDevice(printer.outputFileName().toStdString()).Print(report, first, last);
        return true;
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw core::Exception("Não foi possível iniciar a impressão: nenhuma impressora disponível.");
    int printed = 0;
    for (int n = 1; n <= last && report.EnsurePages(n); ++n) {
        if (n < first) continue;
        if (printed++ > 0) printer.newPage();
        PagePainter::Paint(*report.GetPage(n - 1), painter);
    }
    painter.end();
    return true;
}

}  // namespace rpt
