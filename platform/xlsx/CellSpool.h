#pragma once
// A worksheet's rows kept in a temporary file until the workbook is saved, so that memory
// stays flat however many rows are written. Each row is appended as its number, the length
// of its cells and the cells (CellCodec); rows are read back in the order appended.
//
// The file is created in the system's temporary folder (TMPDIR) and unlinked at once: it
// leaves nothing behind, even when the process ends abruptly.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace xlsx {

class CellSpool {
public:
    CellSpool();  // throws core::EFileError
    ~CellSpool();
    CellSpool(const CellSpool&) = delete;
    CellSpool& operator=(const CellSpool&) = delete;

    // Throws core::EFileError when the file cannot be written (disk full).
    void AppendRow(uint32_t row, std::string_view cells);
    bool Empty() const { return rows_ == 0; }
    uint64_t Rows() const { return rows_; }

    // Reading: Rewind(), then NextRow() until it returns false. Appending again afterwards
    // continues at the end.
    void Rewind();
    bool NextRow(uint32_t& row, std::string& cells);

private:
    [[noreturn]] void Fail(int error) const;
    std::FILE* file_ = nullptr;
    std::string path_;  // for messages; the file itself is already unlinked
    uint64_t rows_ = 0;
    bool reading_ = false;
};

}  // namespace xlsx
