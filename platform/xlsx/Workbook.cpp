/*
 * Keeps the worksheets of a workbook, creates and names them, and saves the workbook as one .xlsx
 * file. Save writes through a core::AtomicFile: OoxmlWriter fills the temporary path sheet by
 * sheet, and the target is replaced only after the writer closes without error. Progress is summed
 * over all sheets, so OnProgress sees a single running total.
 */
#include "Workbook.h"

#include <algorithm>

#include "Error.h"
#include "OoxmlWriter.h"
#include "core/AtomicFile.h"
#include "core/Strings.h"

namespace xlsx {

Workbook::Workbook() { Add(); }

Workbook::~Workbook() = default;

Worksheet& Workbook::Sheet(int index) {
    if (index < 0 || index >= Count())
        throw Error("A pasta de trabalho não tem a planilha de índice " + std::to_string(index) + ".");
    return *sheets_[static_cast<size_t>(index)];
}

Worksheet& Workbook::Add() {
    // Starts at the count plus one and skips taken names. For example, with one sheet renamed
    // "sheet2", Add tries Sheet2, finds it taken (case is ignored), and makes "Sheet3".
    int number = Count() + 1;
    while (NameTaken("Sheet" + std::to_string(number), nullptr)) ++number;
    sheets_.push_back(std::unique_ptr<Worksheet>(new Worksheet(*this, "Sheet" + std::to_string(number))));
    return *sheets_.back();
}

bool Workbook::NameTaken(const std::string& name, const Worksheet* self) const {
    return std::any_of(sheets_.begin(), sheets_.end(),
                       [&](const auto& s) { return s.get() != self && core::SameText(s->Name(), name); });
}

void Workbook::CheckSheetName(const std::string& name, const Worksheet* self) const {
    const auto fail = [&](const char* why) {
        throw Error("Nome de planilha inválido: \"" + name + "\" (" + why + ").");
    };
    if (name.empty()) fail("vazio");
    if (core::Utf8Length(name) > 31) fail("mais de 31 caracteres");
    if (name.find_first_of("[]:*?/\\") != std::string::npos) fail("contém um dos caracteres [ ] : * ? / \\");
    // front() and back() are only reached on a non-empty name, because the empty check above
    // throws.
    if (name.front() == '\'' || name.back() == '\'') fail("começa ou termina com apóstrofo");
    if (NameTaken(name, self)) fail("já usado por outra planilha");
}

void Workbook::SaveAs(const std::string& path) {
    SetFilename(path);
    Save();
}

void Workbook::Save() {
    if (filename_.empty()) throw Error("Não foi informado o nome do arquivo da planilha.");
    core::AtomicFile file(filename_);
    int64_t total = 0, done = 0;
    // Counted before writing, so every progress call carries the same total.
    for (const auto& sheet : sheets_) total += sheet->RowCount();
    {
        // The writer lives in its own scope, so its file is closed before Commit renames it into
        // place.
        OoxmlWriter writer(file.TempPath(), filename_);
        for (auto& sheet : sheets_)
            writer.AddSheet(*sheet, [&](int64_t rows) {
                done += rows;
                // A call that would reach the total is held back, so done equals total only once,
                // after the file is committed.
                if (OnProgress && done < total) OnProgress(done, total);
            });
        writer.Close();
    }
    file.Commit();
    if (OnProgress) OnProgress(total, total);
}

}  // namespace xlsx
