#pragma once
// A report font's glyphs, the same for every device: characters map to glyphs through the
// font's own character map, and glyphs advance by their design widths (no hinting, no
// kerning, no shaping engine: report text is single lines of plain text). Metrics are in
// millimetres at the font's point size. Every canvas places the glyphs where this says,
// so the screen, a printer and a PDF file show a line of text alike. GUI thread only.
#include <array>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QRawFont>

#include "reporting/FontDescription.h"

namespace rpt {

// One line of text in one font: its glyphs, the character each glyph stands for and each
// glyph's pen position from the start of the line, in millimetres.
struct GlyphLine {
    std::vector<quint32> glyphs;
    std::vector<char32_t> chars;
    std::vector<double> x;
    double width = 0;
};

class GlyphFont {
public:
    // The glyphs of a font, created on first use and kept for the process.
    static const GlyphFont& Of(const FontDescription& f);

    explicit GlyphFont(const FontDescription& f);
    GlyphFont(const GlyphFont&) = delete;
    GlyphFont& operator=(const GlyphFont&) = delete;

    const FontDescription& Spec() const { return spec_; }
    // The font as Qt resolved it ("Arial" is Liberation Sans), at a reference size: for
    // devices that draw glyphs, and for the font's tables.
    const QRawFont& Raw() const { return raw_; }

    // Glyphs of one line of UTF-8 text (a malformed sequence shows U+FFFD).
    void Shape(std::string_view utf8, GlyphLine& out) const;
    quint32 Glyph(char32_t c) const { return c < latin_.size() && latin_[c] != 0 ? latin_[c] - 1 : LookUp(c); }
    double Advance(quint32 glyph) const {
        return glyph < advances_.size() && advances_[glyph] >= 0 ? advances_[glyph] : Measure(glyph);
    }

    double Ascent() const { return ascent_; }
    double Descent() const { return descent_; }
    // Decoration lines, centred this far below (underline) or above (strike-out) the
    // baseline, and their thickness.
    double UnderlinePosition() const { return underline_; }
    double StrikeOutPosition() const { return ascent_ / 3; }
    double LineThickness() const { return thickness_; }

private:
    quint32 LookUp(char32_t c) const;
    double Measure(quint32 glyph) const;

    FontDescription spec_;
    QRawFont raw_;
    double mmPerUnit_ = 0;  // millimetres per unit of raw_'s advances
    double ascent_ = 0, descent_ = 0, underline_ = 0, thickness_ = 0;
    mutable std::array<quint32, 0x250> latin_{};  // glyph + 1 of the first characters; 0: not looked up
    mutable std::unordered_map<char32_t, quint32> other_;
    mutable std::vector<double> advances_;  // by glyph; negative: not looked up
};

}  // namespace rpt
