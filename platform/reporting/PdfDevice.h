#pragma once
// The PDF file device: the pages of the report's current generation written to a PDF
// file as they are laid out (PdfWriter: fonts embedded as subsets, the outline as
// bookmarks). The file is written beside the target and replaces it only once complete,
// so a failed printing leaves an existing file as it was.
#include <limits>
#include <string>

namespace rpt {

class Report;

class PdfDevice {
public:
    explicit PdfDevice(std::string fileName) : file_(std::move(fileName)) {}
    // Generates what is missing of the current generation and writes the file. Throws
    // core::Exception when there is no file name or the file cannot be written.
    void Print(Report& report) { Print(report, 1, std::numeric_limits<int>::max()); }
    // Only the pages firstPage to lastPage (1-based); the outline keeps the nodes of those pages.
    void Print(Report& report, int firstPage, int lastPage);

private:
    std::string file_;
};

}  // namespace rpt
