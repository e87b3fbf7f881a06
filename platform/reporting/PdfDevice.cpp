/*
 * Writes a report to a PDF file in two passes. First, QPdfWriter paints every generated page, each
 * at its own exact millimetre size. Once the writer is gone and the file is closed, PdfUpdate
 * appends the outline and other changes to the finished file.
 */
#include "reporting/PdfDevice.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "core/Exception.h"
#include "reporting/PagePainter.h"
#include "reporting/PdfUpdate.h"
#include "reporting/Report.h"

namespace rpt {

void PdfDevice::Print(Report& report) {
    if (file_.empty()) throw core::Exception("Nenhum arquivo foi informado para gravar o relatório em PDF.");
    // Generates every page before PageCount is read.
    report.GenerateAll();
    {
        QPdfWriter writer(QString::fromStdString(file_));
        writer.setTitle(QString::fromStdString(report.DocumentName));
        writer.setCreator(QStringLiteral("Balanço"));
        QPainter painter;
        for (int i = 0; i < report.PageCount(); ++i) {
            const auto page = report.GetPage(i);
            const QPageSize size(page->size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
            // The first page's layout must be set before begin starts painting it. Later pages
            // change the size, then start a new page.
            if (i == 0) {
                writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
                if (!painter.begin(&writer))
                    throw core::Exception("Não foi possível gravar o arquivo \"" + file_ + "\".");
            } else {
                writer.setPageSize(size);
                writer.newPage();
            }
            PagePainter::Paint(*page, painter);
        }
        if (painter.isActive() && !painter.end())
            throw core::Exception("Não foi possível gravar o arquivo \"" + file_ + "\".");
    }
    // Runs after the block, so the writer has already finished the file. With the outline
    // disabled, null is passed and only the other updates apply.
    PdfUpdate::Apply(file_, report.Outline.Enabled ? report.OutlineRoot() : nullptr);
}

}  // namespace rpt
