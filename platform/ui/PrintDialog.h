#pragma once
// The printer setup dialog.
#include <functional>
#include <memory>
#include <string>

class QPrinter;

namespace ui {

// Printer setup dialog over a printer the dialog owns (created on first use). It cannot
// be copied: the printer belongs to one dialog.
class PrintDialog {
public:
    PrintDialog();
    ~PrintDialog();
    PrintDialog(const PrintDialog&) = delete;
    PrintDialog& operator=(const PrintDialog&) = delete;
    std::string Name;
    bool PageNumbers = false;  // offer the page range
    bool PrintToFile = false;  // offer printing to a file
    // The pages chosen (0 and 0: all of them) and the range offered.
    int FromPage = 0, ToPage = 0, MinPage = 1, MaxPage = 9999;
    QPrinter& Printer();
    bool HasPrinter() const { return printer_ != nullptr; }
    // Shows Qt's print dialog (printing to a PDF file offered when PrintToFile is on);
    // true when the user confirmed.
    bool Execute();
    // Test seam: the answerer stands in for the user (it may set FromPage, ToPage and the
    // printer's output file) and returns whether the dialog was confirmed.
    using Answerer = std::function<bool(PrintDialog&)>;
    static Answerer SetAnswerer(Answerer a);

private:
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace ui
