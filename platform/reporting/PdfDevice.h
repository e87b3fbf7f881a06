#pragma once
// The PDF file device: every page of the report's current generation written to a PDF
// file through QPdfWriter (fonts embedded as subsets), then the outline appended as
// bookmarks.
#include <string>

namespace rpt {

class Report;

class PdfDevice {
public:
    explicit PdfDevice(std::string fileName) : file_(std::move(fileName)) {}
    // Generates what is missing of the current generation and writes the file. Throws
    // core::Exception when there is no file name or the file cannot be written.
    void Print(Report& report);

private:
    std::string file_;
};

}  // namespace rpt
