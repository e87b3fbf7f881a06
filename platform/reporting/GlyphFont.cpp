/*
 * Builds and keeps the glyph data of each report font. Of hands out one GlyphFont per size, style
 * and family for the life of the process. The constructor sizes a raw font at a fixed reference
 * resolution and turns its metrics into millimetres. LookUp and Measure fill the lazy character
 * and advance caches that the header's inline Glyph and Advance read first. Shape decodes UTF-8
 * and sets each glyph at the sum of the advances before it.
 */
#include "reporting/GlyphFont.h"

#include <map>
#include <memory>
#include <tuple>

#include <QString>

#include "reporting/Units.h"

namespace rpt {

namespace {

// Glyphs are measured at the resolution the layout measures text at.
constexpr double kReferenceDpi = 1200;

}  // namespace

// Colour is not part of the key: fonts that differ only in colour share one GlyphFont, whose
// Spec() keeps the colour of the first one asked for.
const GlyphFont& GlyphFont::Of(const FontDescription& f) {
    // Looked up for every text drawn: the key compares in place, without building text.
    using Key = std::tuple<double, bool, bool, bool, bool, std::string>;
    static std::map<Key, std::unique_ptr<GlyphFont>, std::less<>> cache;
    // forward_as_tuple makes a tuple of references, and std::less<> lets find compare it with the
    // stored keys without copying the name.
    auto it = cache.find(std::forward_as_tuple(f.Size, f.Bold, f.Italic, f.Underline, f.StrikeOut, f.Name));
    if (it == cache.end())
        it = cache
                 .emplace(Key(f.Size, f.Bold, f.Italic, f.Underline, f.StrikeOut, f.Name),
                          std::make_unique<GlyphFont>(f))
                 .first;
    return *it->second;
}

GlyphFont::GlyphFont(const FontDescription& f) : spec_(f), raw_(QRawFont::fromFont(f.ToQFont())) {
    // One raw pixel is one dot at 1200 dpi: the point size becomes pixels at that resolution, and
    // mmPerUnit_ is a 1200th of an inch in millimetres.
    raw_.setPixelSize(f.Size * kReferenceDpi / kPointsPerInch);
    mmPerUnit_ = kMmPerInch / kReferenceDpi;
    ascent_ = raw_.ascent() * mmPerUnit_;
    descent_ = raw_.descent() * mmPerUnit_;
    underline_ = raw_.underlinePosition() * mmPerUnit_;
    thickness_ = raw_.lineThickness() * mmPerUnit_;
}

// Reached only on a cache miss: low characters come here when their latin_ slot is 0, and others
// look in other_ first.
quint32 GlyphFont::LookUp(char32_t c) const {
    if (c >= latin_.size()) {
        auto it = other_.find(c);
        if (it != other_.end()) return it->second;
    }
    const char32_t ucs4[1] = {c};
    const QString s = QString::fromUcs4(ucs4, 1);
    quint32 glyph[2] = {0, 0};
    int n = 2;
    // n starts at 2 so that a character needing two UTF-16 units fits. A failed lookup gives glyph
    // 0, which is cached like any other glyph.
    if (!raw_.glyphIndexesForChars(s.constData(), static_cast<int>(s.size()), glyph, &n)) glyph[0] = 0;
    // Stored plus one so that 0 can keep meaning "not looked up" even when the glyph found is 0.
    if (c < latin_.size())
        latin_[c] = glyph[0] + 1;
    else
        other_.emplace(c, glyph[0]);
    return glyph[0];
}

double GlyphFont::Measure(quint32 glyph) const {
    // Grows the cache with -1 entries, meaning unmeasured, up to this glyph. A failed query stores
    // 0, so it is not asked again.
    if (glyph >= advances_.size()) advances_.resize(glyph + 1, -1);
    QPointF advance;
    return advances_[glyph] = raw_.advancesForGlyphIndexes(&glyph, &advance, 1, QRawFont::UseDesignMetrics)
                                  ? advance.x() * mmPerUnit_
                                  : 0;
}

void GlyphFont::Shape(std::string_view utf8, GlyphLine& out) const {
    // At most one character a byte: filled in place, then cut to the characters found.
    out.glyphs.resize(utf8.size());
    out.chars.resize(utf8.size());
    out.x.resize(utf8.size());
    size_t n = 0;
    double x = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        // One character: its lead byte tells how many continuation bytes follow.
        char32_t c = *p++;
        // A lead byte of 0xxxxxxx has no continuation bytes, 110xxxxx has one, 1110xxxx two and
        // 11110xxx three. A stray continuation byte or a lead of 0xF8 or above gives -1.
        int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        // Keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
        // For example, 0xC3 0xA9 gives 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
        if (more > 0) c &= 0x3F >> more;
        for (; more > 0; --more, ++p) {
            // A truncated or broken sequence stops with more still above 0, and p stays on the
            // offending byte so that it starts the next character.
            if (p == end || (*p & 0xC0) != 0x80) break;
            c = (c << 6) | (*p & 0x3F);
        }
        // Broken sequences (including more == -1), surrogates and values past U+10FFFF all show as
        // U+FFFD.
        if (more != 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        const quint32 g = Glyph(c);
        out.glyphs[n] = g;
        out.chars[n] = c;
        out.x[n++] = x;
        x += Advance(g);
    }
    out.glyphs.resize(n);
    out.chars.resize(n);
    out.x.resize(n);
    out.width = x;
}

}  // namespace rpt
