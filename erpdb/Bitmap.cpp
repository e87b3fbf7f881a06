/*
 * Builds an uncompressed 24-bit BMP file in memory and returns it as a string. The image is a
 * white canvas with a coloured band across the top and bottom, and up to four block letters drawn
 * in the band colour, centred in the white area between the bands. Pixels are first composed
 * top-down in a vector, then written bottom-up after a 54-byte header, with each row padded to a
 * multiple of four bytes. The glyph table and the little-endian writers are its only helpers.
 */
#include "Bitmap.h"

#include <array>
#include <vector>

namespace erpdb {

namespace {

// 5x7 block letters, one row per byte, the leftmost pixel in bit 4.
constexpr std::array<std::array<uint8_t, 7>, 26> kGlyphs = {{
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},  // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},  // C
    {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E},  // D
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},  // F
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F},  // G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // H
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // I
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},  // J
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},  // K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},  // L
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},  // M
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11},  // N
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // P
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},  // Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},  // R
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},  // S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // T
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},  // V
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A},  // W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},  // X
    {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04},  // Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F},  // Z
}};

// Writes the low 16 bits little-endian, low byte first, which is the byte order every BMP header
// field uses.
void Put16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Writes a 32-bit value as two little-endian halves, low half first; for example, 54 becomes the
// bytes 36 00 00 00 in hex.
void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

std::string MakeLogoBmp(const std::string& initials, Rgb band, int width, int height) {
    // Pixels top-down, written bottom-up at the end as the format wants.
    std::vector<Rgb> px(static_cast<size_t>(width) * static_cast<size_t>(height), Rgb{255, 255, 255});
    // Writes that fall outside the canvas are dropped, so letters wider than the image are clipped
    // rather than written past the end of px.
    auto set = [&](int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < width && y < height) px[static_cast<size_t>(y) * width + x] = c;
    };

    // For a height of 120, the top band is 20 rows and the bottom band is 10 rows, which leaves 90
    // white rows for the letters.
    const int bandTop = height / 6;
    const int bandBottom = height / 12;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (y < bandTop || y >= height - bandBottom) set(x, y, band);

    std::string letters;
    // Lowercase letters are upper-cased, and any other characters are skipped. Only the first four
    // letters are kept.
    for (char ch : initials) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        if (ch >= 'A' && ch <= 'Z' && letters.size() < 4) letters.push_back(ch);
    }
    if (!letters.empty()) {
        const int free = height - bandTop - bandBottom;
        // With 90 free rows, 90*7/10 = 63 and 63/7 = 9. Each glyph pixel then becomes a 9x9 block,
        // and the letters are 63 rows tall.
        int cell = free * 7 / 10 / 7;  // block size: the letters fill about 70% of the white area
        if (cell < 1) cell = 1;
        const int gap = cell * 2;
        // Two letters at a cell of 9 give 2*45 + 18 = 108 pixels. When this exceeds the width, x0
        // goes negative and set clips the overflow.
        const int textWidth =
            static_cast<int>(letters.size()) * 5 * cell + (static_cast<int>(letters.size()) - 1) * gap;
        int x0 = (width - textWidth) / 2;
        const int y0 = bandTop + (free - 7 * cell) / 2;
        for (char ch : letters) {
            const auto& g = kGlyphs[static_cast<size_t>(ch - 'A')];
            // Bit 4 of each row byte is the leftmost column, so column 0 tests 0x10 and column 4
            // tests 0x01.
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g[static_cast<size_t>(row)] & (0x10 >> col))
                        for (int dy = 0; dy < cell; ++dy)
                            for (int dx = 0; dx < cell; ++dx) set(x0 + col * cell + dx, y0 + row * cell + dy, band);
            x0 += 5 * cell + gap;
        }
    }

    // Each row is rounded up to a multiple of 4 bytes; a width of 25 gives 75 bytes, padded to 76.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);
    std::string out;
    out.reserve(54 + imageBytes);
    out += "BM";
    Put32(out, 54 + imageBytes);  // file size
    Put32(out, 0);                // reserved
    Put32(out, 54);               // offset of the pixels
    Put32(out, 40);               // BITMAPINFOHEADER
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));  // positive: bottom-up
    Put16(out, 1);                              // planes
    Put16(out, 24);                             // bits per pixel
    Put32(out, 0);                              // no compression
    Put32(out, imageBytes);
    Put32(out, 2835);  // 72 dpi
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    // Rows are written from the last to the first, in B, G, R byte order, to match the positive
    // height that declares the image bottom-up.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Rgb& c = px[static_cast<size_t>(y) * width + x];
            out.push_back(static_cast<char>(c.b));
            out.push_back(static_cast<char>(c.g));
            out.push_back(static_cast<char>(c.r));
        }
        for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < rowBytes; ++pad) out.push_back('\0');
    }
    return out;
}

}  // namespace erpdb
