#pragma once
// The spreadsheet program's open workbooks (Application::Workbooks()), counted from 1.
#include <memory>
#include <vector>

#include "Workbook.h"

namespace automation {

class WorkbookCollection {
public:
    // The template of a workbook with a single worksheet.
    static constexpr int kTemplateWorksheet = -4167;

    int Count() const { return static_cast<int>(books_.size()); }
    // Adds an empty workbook of the template (only kTemplateWorksheet is known; any other
    // throws automation::Error) and returns it.
    Workbook& Add(int templateType = kTemplateWorksheet);
    Workbook& Item(int index);  // automation::Error when there is no such workbook
    void Clear() { books_.clear(); }

private:
    std::vector<std::unique_ptr<Workbook>> books_;
};

}  // namespace automation
