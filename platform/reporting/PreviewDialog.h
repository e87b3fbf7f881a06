#pragma once
// The screen device of a report that has no viewer of its own: a plain window with a
// viewer, into which the report is generated. Windows of the product show reports in
// their own preview window instead.
namespace rpt {

class Report;

// Shows the report modally (or not, following report.ModalPreview) and generates it.
void ShowPreviewDialog(Report& report);

}  // namespace rpt
