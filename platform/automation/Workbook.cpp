/*
 * Pairs an xlsx workbook with automation wrappers for its sheets, handed out by 1-based index.
 */
#include "Workbook.h"

#include "Error.h"

namespace automation {

// Only xlsx sheet 0 is wrapped; each wrapper is held by a unique_ptr, so references from
// WorkSheets keep a fixed address.
Workbook::Workbook() { sheets_.push_back(std::make_unique<Worksheet>(book_.Sheet(0))); }

Worksheet& Workbook::WorkSheets(int index) {
    if (index < 1 || index > static_cast<int>(sheets_.size()))
        throw Error("Índice fora do intervalo: " + std::to_string(index) + ".");
    return *sheets_[static_cast<size_t>(index - 1)];
}

void Workbook::SaveAs(const std::string& path) { book_.SaveAs(path); }

}  // namespace automation
