#pragma once
// The compact form in which a worksheet keeps its cells until the workbook is saved: the
// cells of one row as a byte string, each a kind byte, the column as a varint and the value
// (numbers and date-times as 8 raw bytes, integers as a zigzag varint, texts as a length
// and their UTF-8 bytes followed by a NUL, so that a decoded text can be handed to a C
// function without a copy). Cells are kept in the order written; when the row is replayed a
// later cell of the same column replaces an earlier one.
#include <cstdint>
#include <string>
#include <string_view>

namespace xlsx {

enum class CellKind : uint8_t { Number = 1, Integer = 2, DateTime = 3, Text = 4 };

struct DecodedCell {
    CellKind kind = CellKind::Number;
    uint32_t col = 0;
    double number = 0;      // Number, DateTime
    int64_t integer = 0;    // Integer
    std::string_view text;  // Text; points into the row's bytes, text.data() ends in a NUL
};

class CellCodec {
public:
    static void AppendNumber(std::string& row, uint32_t col, double value);
    static void AppendInteger(std::string& row, uint32_t col, int64_t value);
    static void AppendDateTime(std::string& row, uint32_t col, double value);
    static void AppendText(std::string& row, uint32_t col, std::string_view text);

    static void AppendVarint(std::string& out, uint64_t value);
    // Reads a varint at p (advancing it); false when the bytes end before it does.
    static bool ReadVarint(const char*& p, const char* end, uint64_t& value);

    // Decodes the cell at p (advancing it). Returns false at the end of the row; throws
    // xlsx::Error on bytes that are no cell.
    static bool Next(const char*& p, const char* end, DecodedCell& cell);
};

}  // namespace xlsx
