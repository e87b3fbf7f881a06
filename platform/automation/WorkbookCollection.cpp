/*
 * Creates and hands out workbooks counted from 1, each owned by a unique_ptr so earlier references
 * survive later Adds until Clear().
 */
#include "WorkbookCollection.h"

#include <string>

#include "Error.h"

namespace automation {

Workbook& WorkbookCollection::Add(int templateType) {
    if (templateType != kTemplateWorksheet)
        throw Error("Modelo de pasta de trabalho não suportado: " + std::to_string(templateType) + ".");
    books_.push_back(std::make_unique<Workbook>());
    return *books_.back();
}

Workbook& WorkbookCollection::Item(int index) {
    // Item(1) is books_[0]; 0, negatives and anything above Count() throw.
    if (index < 1 || index > Count()) throw Error("Índice fora do intervalo: " + std::to_string(index) + ".");
    return *books_[static_cast<size_t>(index - 1)];
}

}  // namespace automation
