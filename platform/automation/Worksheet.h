#pragma once
// A worksheet of the spreadsheet program, indices counted from 1 as the program counts
// them. Writes go to the xlsx::Worksheet it stands for.
#include "Cell.h"
#include "Column.h"

namespace automation {

class Worksheet {
public:
    explicit Worksheet(xlsx::Worksheet& sheet) : sheet_(sheet) {}
    Column Columns(int index);        // automation::Error when index < 1
    Cell Cells(int row, int column);  // automation::Error when either is < 1

private:
    xlsx::Worksheet& sheet_;
};

}  // namespace automation
