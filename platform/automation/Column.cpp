/*
 * Reads and sets a column's width on the xlsx worksheet, turning the 1-based index into a 0-based
 * one.
 */
#include "Column.h"

#include "xlsx/Worksheet.h"

namespace automation {

double Column::ColumnWidth() const { return sheet_.ColumnWidth(index_ - 1); }

void Column::SetColumnWidth(double width) { sheet_.SetColumnWidth(index_ - 1, width); }

}  // namespace automation
