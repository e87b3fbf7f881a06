#include "reporting/PdfDevice.h"

#include <algorithm>

#include "core/AtomicFile.h"
#include "core/Exception.h"
#include "reporting/PagePainter.h"
#include "reporting/PdfCanvas.h"
#include "reporting/PdfWriter.h"
#include "reporting/Report.h"

namespace rpt {

void PdfDevice::Print(Report& report, int firstPage, int lastPage) {
    if (file_.empty()) throw core::Exception("Nenhum arquivo foi informado para gravar o relatório em PDF.");
    // Pages already released cannot be drawn again: a new generation gives them back.
    if (!report.Generated() || (!report.KeepsPages() && report.PageCount() > 0)) report.Generate(false);
    firstPage = std::max(1, firstPage);
    core::AtomicFile target(file_);
    {
        PdfWriter pdf(target.TempPath());
        pdf.Title = report.DocumentName;
        pdf.Creator = "Balanço";
        // Each page is written as soon as it is laid out.
        for (int n = 1; n <= lastPage && report.EnsurePages(n); ++n) {
            if (n < firstPage) continue;
            const auto page = report.GetPage(n - 1);
            PdfCanvas canvas(pdf, page->size.height());
            PagePainter::Paint(*page, canvas);
            pdf.AddPage(page->size, canvas.Content());
        }
        pdf.Finish(report.Outline.Enabled ? report.OutlineRoot() : nullptr, firstPage - 1);
    }
    target.Commit();
}

}  // namespace rpt
