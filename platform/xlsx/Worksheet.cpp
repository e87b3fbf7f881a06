#include "Worksheet.h"

#include <algorithm>
#include <string>

#include "CellCodec.h"
#include "CellSpool.h"
#include "Error.h"
#include "Workbook.h"

namespace xlsx {
namespace {

// Rows kept in memory before the lowest goes to the temporary file: writes may step back
// this far (a header row written beside the first data row, say) without leaving the
// streaming path.
constexpr size_t kWindowRows = 64;

// Length of the valid UTF-8 sequence starting at s[i], 0 when there is none.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
    const auto b = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    const auto cont = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) { return b(k) >= lo && b(k) <= hi; };
    const unsigned c = b(0);
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
    if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

// The text a cell can hold: valid UTF-8 (a byte that starts no valid sequence is taken as
// the Latin-1 character of that code, as older data often is), at most kMaxTextLength
// characters. Returns `text` itself when it already is; else builds it in `scratch`.
std::string_view CellText(std::string_view text, std::string& scratch) {
    size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    if (i == text.size() && text.size() <= Worksheet::kMaxTextLength) return text;

    scratch.assign(text.substr(0, std::min(i, Worksheet::kMaxTextLength)));
    size_t chars = scratch.size();
    for (i = scratch.size(); i < text.size() && chars < Worksheet::kMaxTextLength; ++chars) {
        if (const size_t n = Utf8SequenceLength(text, i)) {
            scratch.append(text.substr(i, n));
            i += n;
        } else {
            const auto c = static_cast<unsigned char>(text[i++]);
            scratch.push_back(static_cast<char>(0xC0 | (c >> 6)));
            scratch.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return scratch;
}

void CheckCell(int col, int row) {
    if (row < 0 || row >= Worksheet::kMaxRows || col < 0 || col >= Worksheet::kMaxColumns)
        throw Error("A célula (coluna " + std::to_string(col) + ", linha " + std::to_string(row) +
                    ") fica fora da planilha, que comporta 1.048.576 linhas e 16.384 colunas.");
}

}  // namespace

Worksheet::Worksheet(Workbook& owner, std::string name) : owner_(owner), name_(std::move(name)) {}

Worksheet::~Worksheet() = default;

void Worksheet::SetName(const std::string& name) {
    owner_.CheckSheetName(name, this);
    name_ = name;
}

void Worksheet::Clear() {
    widths_.clear();
    rows_.clear();
    spool_.reset();
    spooledEnd_ = 0;
    inMemory_ = false;
    lastCells_ = nullptr;
}

bool Worksheet::IsEmpty() const { return RowCount() == 0; }

int64_t Worksheet::RowCount() const { return static_cast<int64_t>(rows_.size() + (spool_ ? spool_->Rows() : 0)); }

std::string& Worksheet::Cells(int col, int row) {
    CheckCell(col, row);
    const auto r = static_cast<uint32_t>(row);
    if (lastCells_ && r == lastRow_) return *lastCells_;
    if (!inMemory_ && r < spooledEnd_) MoveIntoMemory();
    const auto [it, added] = rows_.try_emplace(r, std::move(spare_));
    spare_.clear();
    lastRow_ = r;
    lastCells_ = &it->second;
    if (added && !inMemory_ && rows_.size() > kWindowRows) {
        if (it == rows_.begin())
            MoveIntoMemory();  // behind every row in the window: no order left to keep
        else
            FlushLowestRow();
    }
    return it->second;
}

void Worksheet::FlushLowestRow() {
    const auto lowest = rows_.begin();
    if (!spool_) spool_ = std::make_unique<CellSpool>();
    spool_->AppendRow(lowest->first, lowest->second);
    spooledEnd_ = lowest->first + 1;
    spare_ = std::move(lowest->second);
    spare_.clear();
    rows_.erase(lowest);
}

void Worksheet::MoveIntoMemory() {
    inMemory_ = true;
    if (!spool_) return;
    spool_->Rewind();
    uint32_t row = 0;
    std::string cells;
    while (spool_->NextRow(row, cells)) rows_.emplace(row, std::move(cells));
    spool_.reset();
    spooledEnd_ = 0;
}

void Worksheet::WriteNumber(int col, int row, double value) {
    CellCodec::AppendNumber(Cells(col, row), static_cast<uint32_t>(col), value);
}

void Worksheet::WriteInteger(int col, int row, int64_t value) {
    CellCodec::AppendInteger(Cells(col, row), static_cast<uint32_t>(col), value);
}

void Worksheet::WriteDateTime(int col, int row, core::TDateTime value) {
    CellCodec::AppendDateTime(Cells(col, row), static_cast<uint32_t>(col), value);
}

void Worksheet::WriteText(int col, int row, std::string_view text) {
    std::string scratch;
    const std::string_view cellText = CellText(text, scratch);
    CellCodec::AppendText(Cells(col, row), static_cast<uint32_t>(col), cellText);
}

double Worksheet::ColumnWidth(int col) const {
    const auto it = widths_.find(col);
    return it == widths_.end() ? kDefaultColumnWidth : it->second;
}

void Worksheet::SetColumnWidth(int col, double width) {
    CheckCell(col, 0);
    widths_[col] = std::clamp(width, 0.0, 255.0);
}

void Worksheet::ForEachRow(const std::function<void(uint32_t, std::string_view)>& fn) {
    if (spool_) {
        spool_->Rewind();
        uint32_t row = 0;
        std::string cells;
        while (spool_->NextRow(row, cells)) fn(row, cells);
    }
    for (const auto& [row, cells] : rows_) fn(row, cells);
}

}  // namespace xlsx
