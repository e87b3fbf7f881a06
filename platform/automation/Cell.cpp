/*
 * Turns a Variant into one typed write on the wrapped xlsx worksheet, choosing the write by the
 * variant's type.
 */
#include "Cell.h"

#include "xlsx/Worksheet.h"

namespace automation {

void Cell::SetValue(const core::Variant& value) {
    using core::VarType;
    // Automation indices count from 1 and xlsx ones from 0, so Cells(2, 1) writes xlsx column 0,
    // row 1.
    const int col = column_ - 1, row = row_ - 1;
    switch (value.type()) {
    case VarType::Empty:
    case VarType::Null: return;
    case VarType::Date: sheet_.WriteDateTime(col, row, value.toDateTime()); return;
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency: sheet_.WriteNumber(col, row, value.toDouble()); return;
    case VarType::Boolean:
    case VarType::String:
    case VarType::UString:
    case VarType::OleStr: sheet_.WriteText(col, row, value.toString()); return;
    default:  // the integer types
        sheet_.WriteInteger(col, row, value.toInt64());
        return;
    }
}

}  // namespace automation
