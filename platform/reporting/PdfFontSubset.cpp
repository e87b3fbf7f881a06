/*
 * Collects the glyphs one font shows and writes them as an embedded font. Page contents call Code
 * for each glyph, and Add gives a new glyph the next two-byte code. At the end, Write emits five
 * objects: the Type0 font, its CIDFontType2 descendant, the descriptor, the TrueType subset
 * program and the ToUnicode map. Code 0 belongs to glyph 0, so codes_ uses 0 to mean unassigned.
 * Widths come from the layout's GlyphFont, and the outline metrics from the TrueType data.
 */
#include "reporting/PdfFontSubset.h"

#include <cstdio>

#include "reporting/GlyphFont.h"
#include "reporting/PdfFile.h"
#include "reporting/Units.h"

namespace rpt {

namespace {

// Prints only the low 16 bits, always as four upper-case digits.
std::string Hex4(quint32 v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
    return buf;
}

// A character as UTF-16 in hexadecimal.
std::string Utf16Hex(char32_t c) {
    // Example: U+1F600 leaves 0xF600 after the subtraction, giving high D83D and low DE00, written
    // as D83DDE00.
    if (c < 0x10000) return Hex4(c);
    c -= 0x10000;
    return Hex4(0xD800 + (c >> 10)) + Hex4(0xDC00 + (c & 0x3FF));
}

}  // namespace

PdfFontSubset::PdfFontSubset(const GlyphFont& font) : glyphs_(font), font_(font.Raw()) {
    // Sized to the glyph count, at least one slot, so Code can index it directly; Add grows it for
    // higher glyph numbers.
    codes_.assign(static_cast<size_t>(std::max(font_.GlyphCount(), 1)), 0);
    used_.push_back(0);  // code 0: .notdef
    chars_.push_back(0);
}

quint16 PdfFontSubset::Add(quint32 glyph, char32_t c) {
    // Glyph 0, and any glyph after all 65536 codes are taken, map to code 0, the .notdef.
    if (glyph == 0 || used_.size() > 0xFFFF) return 0;
    if (glyph >= codes_.size()) codes_.resize(glyph + 1, 0);
    // Codes follow first use: the first glyph added gets 1 and the next gets 2.
    const auto code = static_cast<quint16>(used_.size());
    codes_[glyph] = code;
    used_.push_back(glyph);
    chars_.push_back(c);
    return code;
}

std::string PdfFontSubset::ToUnicode() const {
    std::string map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<size_t> mapped;
    // Codes whose character is 0 get no entry, and code 0 is skipped.
    for (size_t code = 1; code < chars_.size(); ++code)
        if (chars_[code] != 0) mapped.push_back(code);
    // Example: 250 mapped codes give blocks of 100, 100 and 50.
    for (size_t i = 0; i < mapped.size(); i += 100) {  // at most 100 entries a block
        const size_t n = std::min<size_t>(100, mapped.size() - i);
        map += std::to_string(n) + " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k)
            map += "<" + Hex4(static_cast<quint32>(mapped[k])) + "> <" + Utf16Hex(chars_[mapped[k]]) + ">\n";
        map += "endbfchar\n";
    }
    return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

void PdfFontSubset::Write(PdfFile& file, int num) const {
    // The subset's tag: six capitals drawn from the glyphs it holds.
    quint32 hash = 2166136261u;
    // A hash with the FNV-1a constants over the used glyphs and the PostScript name, so the same
    // subset of the same font always gets the same tag.
    for (quint32 g : used_) hash = (hash ^ g) * 16777619u;
    for (char ch : font_.PostScriptName()) hash = (hash ^ static_cast<unsigned char>(ch)) * 16777619u;
    std::string tag;
    // Six base-26 digits of the hash, each written as a letter from A to Z.
    for (int i = 0; i < 6; ++i, hash /= 26) tag += static_cast<char>('A' + hash % 26);
    const std::string name = PdfFile::Name(tag + "+" + font_.PostScriptName());

    // Reserved before the Type0 font is written at num, because it refers to cid and toUnicode by
    // number.
    const int cid = file.Reserve(), descriptor = file.Reserve(), program = file.Reserve(), toUnicode = file.Reserve();
    file.Object(num, "<</Type/Font/Subtype/Type0/BaseFont" + name + "/Encoding/Identity-H/DescendantFonts[" +
                         PdfFile::Ref(cid) + "]/ToUnicode " + PdfFile::Ref(toUnicode) + ">>");

    // Widths in thousandths of the font size, as the layout measured them.
    const double em = PtToMm(glyphs_.Spec().Size);
    std::string widths = "[0[";
    // W lists every width in one run starting at code 0. Example: an advance of 2.5 mm in a font
    // whose size is 5 mm gives 500.
    for (size_t code = 0; code < used_.size(); ++code) {
        if (code > 0) widths += ' ';
        PdfFile::AppendNumber(widths, glyphs_.Advance(used_[code]) / em * 1000);
    }
    widths += "]]";
    file.Object(cid, "<</Type/Font/Subtype/CIDFontType2/BaseFont" + name +
                         "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor " +
                         PdfFile::Ref(descriptor) + "/DW 1000/W" + widths + "/CIDToGIDMap/Identity>>");

    // Converts design units into the thousandths the descriptor uses; with 1024 units per em, 512
    // units become 500.
    auto units = [&](int v) { return PdfFile::Number(v * 1000.0 / font_.UnitsPerEm()); };
    int flags = 4;  // symbolic: the codes are glyph numbers, not a standard encoding
    if (font_.FixedPitch()) flags |= 1;
    if (font_.ItalicAngle() != 0 || glyphs_.Spec().Italic) flags |= 64;
    // Estimates StemV from the weight. Example: weight 400 gives 50 + 300 * 150 / 800 = 106 in
    // integer arithmetic.
    const int stemV = 50 + (font_.Weight() - 100) * 150 / 800;
    file.Object(descriptor, "<</Type/FontDescriptor/FontName" + name + "/Flags " + std::to_string(flags) +
                                "/FontBBox[" + units(font_.XMin()) + " " + units(font_.YMin()) + " " +
                                units(font_.XMax()) + " " + units(font_.YMax()) + "]/ItalicAngle " +
                                PdfFile::Number(font_.ItalicAngle()) + "/Ascent " + units(font_.Ascender()) +
                                "/Descent " + units(font_.Descender()) + "/CapHeight " + units(font_.CapHeight()) +
                                "/StemV " + std::to_string(stemV) + "/FontFile2 " + PdfFile::Ref(program) + ">>");

    std::vector<quint32> glyphs = used_;
    const QByteArray subset = font_.Subset(glyphs);
    // /Length1 records the size of the uncompressed TrueType program, since Stream compresses it.
    file.Stream(program, "/Length1 " + std::to_string(subset.size()),
                std::string_view(subset.constData(), static_cast<size_t>(subset.size())));
    file.Stream(toUnicode, "", ToUnicode());
}

}  // namespace rpt
