#pragma once
// A cell of a spreadsheet program's worksheet, as Worksheet::Cells(row, column) gives it
// (both counted from 1).
#include "core/Variant.h"

namespace xlsx {
class Worksheet;
}

namespace automation {

class Cell {
public:
    Cell(xlsx::Worksheet& sheet, int row, int column) : sheet_(sheet), row_(row), column_(column) {}

    // Numbers (integer or floating-point) as numbers, dates as dates, texts as texts, a
    // Boolean as the text "True" or "False"; Null and Empty write nothing.
    void SetValue(const core::Variant& value);

private:
    xlsx::Worksheet& sheet_;
    int row_, column_;
};

}  // namespace automation
