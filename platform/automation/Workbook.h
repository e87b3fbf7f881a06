#pragma once
// A workbook of the spreadsheet program: its worksheets (counted from 1) and SaveAs.
#include <memory>
#include <string>
#include <vector>

#include "Worksheet.h"
#include "xlsx/Workbook.h"

namespace automation {

class Workbook {
public:
    Workbook();  // one worksheet
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    int SheetCount() const { return book_.Count(); }
    Worksheet& WorkSheets(int index);  // automation::Error when there is no such worksheet
    // Writes the workbook as an .xlsx file (replacing an existing one whole). Throws
    // core::EFileError naming the file when it cannot be written.
    void SaveAs(const std::string& path);

private:
    xlsx::Workbook book_;
    std::vector<std::unique_ptr<Worksheet>> sheets_;
};

}  // namespace automation
