/*
 * Writes and reads the row format of CellCodec.h: each Append function writes the kind byte and
 * column through AppendHeader, then the value, and Next reads the same fields back in that order,
 * advancing the caller's pointer. Any truncated field or unknown kind ends in Corrupt, which
 * throws xlsx::Error.
 */
#include "CellCodec.h"

#include <cstring>

#include "Error.h"

namespace xlsx {
namespace {

void AppendHeader(std::string& row, CellKind kind, uint32_t col) {
    row.push_back(static_cast<char>(kind));
    CellCodec::AppendVarint(row, col);
}

// The double's bytes are copied as they sit in memory and read back by Next with memcpy the same
// way.
void AppendDouble(std::string& row, double value) {
    char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    row.append(raw, sizeof raw);
}

[[noreturn]] void Corrupt() { throw Error("Dados temporários da planilha corrompidos."); }

}  // namespace

// Seven bits per byte, low bits first, the high bit marking that more bytes follow; example: 300
// becomes 0xAC 0x02.
void CellCodec::AppendVarint(std::string& out, uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

bool CellCodec::ReadVarint(const char*& p, const char* end, uint64_t& value) {
    value = 0;
    // The shift limit stops after ten bytes, so an endless run of continuation bytes returns false
    // instead of shifting past 64 bits.
    for (int shift = 0; p < end && shift < 64; shift += 7) {
        const auto byte = static_cast<unsigned char>(*p++);
        value |= static_cast<uint64_t>(byte & 0x7f) << shift;
        if ((byte & 0x80) == 0) return true;
    }
    return false;
}

void CellCodec::AppendNumber(std::string& row, uint32_t col, double value) {
    AppendHeader(row, CellKind::Number, col);
    AppendDouble(row, value);
}

void CellCodec::AppendDateTime(std::string& row, uint32_t col, double value) {
    AppendHeader(row, CellKind::DateTime, col);
    AppendDouble(row, value);
}

void CellCodec::AppendInteger(std::string& row, uint32_t col, int64_t value) {
    AppendHeader(row, CellKind::Integer, col);
    // Zigzag maps small negatives to small unsigned values: 0 to 0, -1 to 1, 1 to 2, -2 to 3, so
    // they take a single byte.
    AppendVarint(row, (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63));
}

void CellCodec::AppendText(std::string& row, uint32_t col, std::string_view text) {
    AppendHeader(row, CellKind::Text, col);
    AppendVarint(row, text.size());
    row.append(text);
    row.push_back('\0');
}

bool CellCodec::Next(const char*& p, const char* end, DecodedCell& cell) {
    if (p == end) return false;
    cell.kind = static_cast<CellKind>(*p++);
    uint64_t v = 0;
    if (!ReadVarint(p, end, v)) Corrupt();
    cell.col = static_cast<uint32_t>(v);
    switch (cell.kind) {
    case CellKind::Number:
    case CellKind::DateTime:
        if (end - p < static_cast<std::ptrdiff_t>(sizeof(double))) Corrupt();
        std::memcpy(&cell.number, p, sizeof(double));
        p += sizeof(double);
        return true;
    case CellKind::Integer:
        if (!ReadVarint(p, end, v)) Corrupt();
        // Reverses the zigzag; example: 3 gives (3 >> 1) ^ -1 = 1 ^ -1 = -2.
        cell.integer = static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
        return true;
    case CellKind::Text:
        // v must be less than the bytes left so that the NUL at p[v] lies inside the row; example:
        // "ab" needs at least 3 bytes left.
        if (!ReadVarint(p, end, v) || v >= static_cast<uint64_t>(end - p) || p[v] != '\0') Corrupt();
        cell.text = std::string_view(p, static_cast<size_t>(v));
        p += v + 1;
        return true;
    }
    // Kind bytes outside the four known values end here.
    Corrupt();
}

}  // namespace xlsx
