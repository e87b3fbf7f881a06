#pragma once
// The spreadsheet program a report window drives to write a query's rows, cell by cell:
// an in-process object with the program's calls, writing through platform/xlsx. It is
// never shown; Quit() closes its workbooks without saving them.
//
//     automation::Application excel;
//     if (excel.Workbooks().Count() == 0)
//         sheet = &excel.Workbooks().Add(automation::WorkbookCollection::kTemplateWorksheet).WorkSheets(1);
//     if (sheet->Columns(1).ColumnWidth() < 10) sheet->Columns(1).SetColumnWidth(13);
//     sheet->Cells(1, 1).SetValue("Código");
//     sheet->Cells(2, 1).SetValue(42.5);
//     excel.Workbooks().Item(1).SaveAs(path);
//     excel.Quit();
#include "WorkbookCollection.h"

namespace automation {

class Application {
public:
    WorkbookCollection& Workbooks() { return workbooks_; }
    void Quit() { workbooks_.Clear(); }

private:
    WorkbookCollection workbooks_;
};

}  // namespace automation
