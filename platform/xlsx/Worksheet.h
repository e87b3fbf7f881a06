#pragma once
// One worksheet of an xlsx::Workbook: a name, cells written by type at (column, row) —
// both 0-based — and column widths. Cells are kept until the workbook is saved; a
// worksheet keeps them also after a save, until Clear().
//
// Rows written in order (a row number never below one already passed, give or take a
// window of recent rows) go to a temporary file and cost no memory. A write further back
// moves the worksheet's cells into memory, where any order is allowed.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/DateTime.h"

namespace xlsx {

class CellSpool;
class Workbook;

class Worksheet {
public:
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    static constexpr size_t kMaxTextLength = 32767;  // characters in one cell
    static constexpr double kDefaultColumnWidth = 8.43;

    ~Worksheet();
    Worksheet(const Worksheet&) = delete;
    Worksheet& operator=(const Worksheet&) = delete;

    const std::string& Name() const { return name_; }
    // Up to 31 characters, none of []:*?/\, not starting or ending with an apostrophe,
    // not the name of another worksheet of the workbook (letter case aside).
    // Throws xlsx::Error otherwise.
    void SetName(const std::string& name);

    // Removes every cell and column width.
    void Clear();

    // Cells outside the sheet (row 0..1048575, column 0..16383) throw xlsx::Error.
    void WriteNumber(int col, int row, double value);
    void WriteInteger(int col, int row, int64_t value);
    // A real spreadsheet date: shown "dd/mm/yyyy", or "dd/mm/yyyy hh:mm:ss" when it has a
    // time of day.
    void WriteDateTime(int col, int row, core::TDateTime value);
    // Invalid UTF-8 bytes are read as Latin-1 characters; a text longer than the 32,767
    // characters a cell holds is cut there.
    void WriteText(int col, int row, std::string_view text);

    double ColumnWidth(int col) const;           // in characters; kDefaultColumnWidth if never set
    void SetColumnWidth(int col, double width);  // 0..255
    const std::map<int, double>& ColumnWidths() const { return widths_; }

    bool IsEmpty() const;
    int64_t RowCount() const;  // rows with at least one cell written
    // True while every row written so far went to the temporary file (memory stays flat).
    bool Streaming() const { return !inMemory_; }

    // Every row with cells, in row order: its number and its cells (CellCodec).
    void ForEachRow(const std::function<void(uint32_t row, std::string_view cells)>& fn);

private:
    friend class Workbook;
    Worksheet(Workbook& owner, std::string name);
    std::string& Cells(int col, int row);
    void FlushLowestRow();
    void MoveIntoMemory();

    Workbook& owner_;
    std::string name_;
    std::map<int, double> widths_;
    std::unique_ptr<CellSpool> spool_;  // rows below spooledEnd_, while not inMemory_
    uint32_t spooledEnd_ = 0;
    std::map<uint32_t, std::string> rows_;  // rows not in the spool, by number
    bool inMemory_ = false;
    uint32_t lastRow_ = 0;
    std::string* lastCells_ = nullptr;  // rows_[lastRow_], the row most likely written next
    std::string spare_;                 // the buffer of the row last sent to the file, for the next row
};

}  // namespace xlsx
