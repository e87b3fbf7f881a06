#pragma once
// The printer device: the print dialog (printer, page range, and printing to a PDF file
// when the report allows it), then the pages drawn on the chosen printer. Printing to a
// file gets the outline as bookmarks, as the PDF device does.
namespace rpt {

class Report;

class PrinterDevice {
public:
    // generate: the dialog comes first, then a new generation; otherwise the pages of the
    // current generation are printed (what is missing is generated). Returns false when
    // the user cancelled the dialog. Throws core::Exception when printing cannot start.
    bool Print(Report& report, bool generate);
};

}  // namespace rpt
