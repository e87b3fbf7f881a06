#pragma once
// The tables of a TrueType font that Qt resolved (read through QRawFont, so whatever file
// fontconfig picked), and subsets of it: a font program holding only the glyphs a
// document uses, renumbered in the order given, for embedding in a PDF file.
#include <string>
#include <vector>

#include <QByteArray>
#include <QRawFont>

namespace rpt {

class TrueTypeFont {
public:
    explicit TrueTypeFont(const QRawFont& font);

    // The font has TrueType outlines that can be read and its licence allows embedding.
    bool Embeddable() const { return embeddable_; }
    int UnitsPerEm() const { return unitsPerEm_; }
    int GlyphCount() const { return glyphCount_; }
    // Font design units.
    int XMin() const { return xMin_; }
    int YMin() const { return yMin_; }
    int XMax() const { return xMax_; }
    int YMax() const { return yMax_; }
    int Ascender() const { return ascender_; }
    int Descender() const { return descender_; }
    int CapHeight() const { return capHeight_; }
    int Weight() const { return weight_; }  // 100 to 900
    double ItalicAngle() const { return italicAngle_; }
    bool FixedPitch() const { return fixedPitch_; }
    // The PostScript name (name 6), else the family name without blanks.
    const std::string& PostScriptName() const { return psName_; }

    // A font program of the glyphs in `glyphs` (glyphs[i] becomes glyph i; glyph 0 should
    // be .notdef), followed by the glyphs their composite glyphs are made of, which are
    // appended to `glyphs`. Empty when the font is not embeddable or its tables are broken.
    QByteArray Subset(std::vector<quint32>& glyphs) const;

private:
    QByteArray Glyph(quint32 glyph) const;

    QRawFont font_;
    QByteArray head_, hhea_, maxp_, hmtx_, loca_, glyf_;
    bool embeddable_ = false;
    bool longLoca_ = false;
    int unitsPerEm_ = 1000, glyphCount_ = 0, hMetrics_ = 0;
    int xMin_ = 0, yMin_ = 0, xMax_ = 0, yMax_ = 0, ascender_ = 0, descender_ = 0, capHeight_ = 0, weight_ = 400;
    double italicAngle_ = 0;
    bool fixedPitch_ = false;
    std::string psName_;
};

}  // namespace rpt
