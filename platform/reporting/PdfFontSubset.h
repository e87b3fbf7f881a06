#pragma once
// One font face of a PDF file: the glyphs its pages use, numbered from 0 in the order they
// are first used (the codes the page contents show), written at the end of the document
// as a composite font (Type0, Identity-H) over a CIDFontType2 font: the TrueType subset of
// those glyphs embedded, their widths, and a ToUnicode map so that the text can be
// extracted and searched.
#include <string>
#include <vector>

#include <QtGlobal>

#include "reporting/TrueTypeFont.h"

namespace rpt {

class GlyphFont;
class PdfFile;

class PdfFontSubset {
public:
    explicit PdfFontSubset(const GlyphFont& font);
    PdfFontSubset(const PdfFontSubset&) = delete;
    PdfFontSubset& operator=(const PdfFontSubset&) = delete;

    // False: the font has no TrueType outlines or may not be embedded (text is then drawn
    // as outlines by the canvas).
    bool Embeddable() const { return font_.Embeddable(); }

    // The code of a glyph in this subset; `c` is the character it shows.
    quint16 Code(quint32 glyph, char32_t c) {
        if (glyph < codes_.size() && codes_[glyph] != 0) return codes_[glyph];
        return Add(glyph, c);
    }

    // The Type0 font as object `num`, and the objects it needs.
    void Write(PdfFile& file, int num) const;

private:
    quint16 Add(quint32 glyph, char32_t c);
    std::string ToUnicode() const;

    const GlyphFont& glyphs_;
    TrueTypeFont font_;
    std::vector<quint16> codes_;   // by glyph: its code (0: not used yet, or glyph 0)
    std::vector<quint32> used_;    // by code: the glyph
    std::vector<char32_t> chars_;  // by code: the character
};

}  // namespace rpt
