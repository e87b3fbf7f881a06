/*
 * Hands out Column and Cell values bound to the wrapped xlsx sheet after rejecting indices below
 * 1; no upper bound is checked here.
 */
#include "Worksheet.h"

#include <string>

#include "Error.h"

namespace automation {
namespace {

void CheckIndex(int index) {
    if (index < 1) throw Error("Índice fora do intervalo: " + std::to_string(index) + ".");
}

}  // namespace

Column Worksheet::Columns(int index) {
    CheckIndex(index);
    return Column(sheet_, index);
}

Cell Worksheet::Cells(int row, int column) {
    CheckIndex(row);
    CheckIndex(column);
    return Cell(sheet_, row, column);
}

}  // namespace automation
