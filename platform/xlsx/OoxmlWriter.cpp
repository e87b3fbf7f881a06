/*
 * Writes xlsx::Workbook worksheets to a file through libxlsxwriter in constant-memory mode. The
 * constructor opens the library's workbook and makes two date formats. AddSheet then decodes each
 * spooled row with CellCodec and hands every cell to the library as a number, a formatted date or
 * a string. Close writes the file and turns a failure into core::EFileError or xlsx::Error. The
 * destructor only closes a workbook that Close never took.
 */
#include "OoxmlWriter.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <filesystem>

#include "CellCodec.h"
#include "Error.h"
#include "Worksheet.h"
#include "core/AtomicFile.h"

namespace xlsx {
namespace {

// Our date-times count days from 30 December 1899, as spreadsheet serial numbers do from
// 1 March 1900 on. Before that the spreadsheet counts a 29 February 1900 that never was, so
// its serials there are one less.
double SpreadsheetSerial(double dateTime) { return dateTime >= 1 && dateTime < 61 ? dateTime - 1 : dateTime; }

// errno values that say why a file could not be written; any other value left by the
// library is no reliable reason.
bool IsFileReason(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT: return true;
    default: return false;
    }
}

}  // namespace

OoxmlWriter::OoxmlWriter(const std::string& path, std::string fileName) : fileName_(std::move(fileName)) {
    const std::filesystem::path p(path);
    // A bare file name such as "out.xlsx" has no parent path, so the library's temporary files go
    // to the working folder, where that file is written too.
    tmpdir_ = p.has_parent_path() ? p.parent_path().string() : std::string(".");
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // Points into the member tmpdir_, which lives as long as book_ does.
    options.tmpdir = tmpdir_.data();
    book_ = workbook_new_opt(path.c_str(), &options);
    if (!book_) throw Error("Não foi possível iniciar a gravação do arquivo \"" + fileName_ + "\".");
    dateFormat_ = workbook_add_format(book_);
    format_set_num_format(dateFormat_, "dd/mm/yyyy");
    dateTimeFormat_ = workbook_add_format(book_);
    format_set_num_format(dateTimeFormat_, "dd/mm/yyyy hh:mm:ss");
}

OoxmlWriter::~OoxmlWriter() {
    // Any error from this close is ignored. Close() has already nulled book_, so the workbook is
    // never closed twice.
    if (book_) workbook_close(book_);
}

void OoxmlWriter::AddSheet(Worksheet& sheet, const std::function<void(int64_t)>& progress) {
    lxw_worksheet* ws = workbook_add_worksheet(book_, sheet.Name().c_str());
    if (!ws) throw Error("Nome de planilha inválido: \"" + sheet.Name() + "\".");
    for (const auto& [col, width] : sheet.ColumnWidths())
        worksheet_set_column(ws, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col), width, nullptr);

    constexpr int64_t kProgressStep = 4096;
    int64_t pending = 0;
    sheet.ForEachRow([&](uint32_t row, std::string_view cells) {
        // Reports in steps of 4096. With 10,000 rows, progress gets 4096, 4096 and then 1808 after
        // the loop.
        if (++pending == kProgressStep) {
            progress(pending);
            pending = 0;
        }
        const char* p = cells.data();
        const char* const end = p + cells.size();
        DecodedCell cell;
        while (CellCodec::Next(p, end, cell)) {
            const auto col = static_cast<lxw_col_t>(cell.col);
            switch (cell.kind) {
            case CellKind::Number: worksheet_write_number(ws, row, col, cell.number, nullptr); break;
            case CellKind::Integer:
                worksheet_write_number(ws, row, col, static_cast<double>(cell.integer), nullptr);
                break;
            case CellKind::DateTime:
                worksheet_write_number(ws, row, col, SpreadsheetSerial(cell.number),
                                       cell.number == std::floor(cell.number) ? dateFormat_ : dateTimeFormat_);
                break;
            case CellKind::Text: worksheet_write_string(ws, row, col, cell.text.data(), nullptr); break;
            }
        }
    });
    if (pending) progress(pending);
}

void OoxmlWriter::Close() {
    lxw_workbook* book = book_;
    // Cleared before closing, so the destructor does nothing even when the close fails and this
    // throws.
    book_ = nullptr;
    // Reset so that an errno left over from earlier calls is not taken as the reason for this
    // failure.
    errno = 0;
    const lxw_error err = workbook_close(book);
    if (err == LXW_NO_ERROR) return;
    const int reason = errno;
    // Only a reason in IsFileReason's list goes to core::AtomicFile::Fail. Any other failure
    // becomes xlsx::Error with the library's own description.
    if (IsFileReason(reason)) core::AtomicFile::Fail(fileName_, reason);
    throw Error("Não foi possível gravar o arquivo \"" + fileName_ + "\": " + lxw_strerror(err));
}

}  // namespace xlsx
