#include "reporting/GlyphFont.h"

#include <map>
#include <memory>
#include <tuple>

#include "reporting/Units.h"

namespace rpt {

namespace {

// Glyphs are measured at the resolution the layout measures text at.
constexpr double kReferenceDpi = 1200;

}  // namespace

const GlyphFont& GlyphFont::Of(const FontSpec& f) {
    // Looked up for every text drawn: the key compares in place, without building text.
    using Key = std::tuple<double, bool, bool, bool, bool, std::string>;
    static std::map<Key, std::unique_ptr<GlyphFont>, std::less<>> cache;
    auto it = cache.find(std::forward_as_tuple(f.Size, f.Bold, f.Italic, f.Underline, f.StrikeOut, f.Name));
    if (it == cache.end())
        it = cache.emplace(Key(f.Size, f.Bold, f.Italic, f.Underline, f.StrikeOut, f.Name), std::make_unique<GlyphFont>(f))
                 .first;
    return *it->second;
}

GlyphFont::GlyphFont(const FontSpec& f) : spec_(f), raw_(QRawFont::fromFont(f.ToQFont())) {
    raw_.setPixelSize(f.Size * kReferenceDpi / kPointsPerInch);
    mmPerUnit_ = kMmPerInch / kReferenceDpi;
    ascent_ = raw_.ascent() * mmPerUnit_;
    descent_ = raw_.descent() * mmPerUnit_;
    underline_ = raw_.underlinePosition() * mmPerUnit_;
    thickness_ = raw_.lineThickness() * mmPerUnit_;
}

quint32 GlyphFont::Glyph(char32_t c) const {
    if (c < latin_.size() && latin_[c] != 0) return latin_[c] - 1;
    if (c >= latin_.size()) {
        auto it = other_.find(c);
        if (it != other_.end()) return it->second;
    }
    const char32_t ucs4[1] = {c};
    const QString s = QString::fromUcs4(ucs4, 1);
    quint32 glyph[2] = {0, 0};
    int n = 2;
    if (!raw_.glyphIndexesForChars(s.constData(), static_cast<int>(s.size()), glyph, &n)) glyph[0] = 0;
    if (c < latin_.size()) latin_[c] = glyph[0] + 1;
    else other_.emplace(c, glyph[0]);
    return glyph[0];
}

double GlyphFont::Advance(quint32 glyph) const {
    if (glyph >= advances_.size()) advances_.resize(glyph + 1, -1);
    double& a = advances_[glyph];
    if (a < 0) {
        QPointF advance;
        a = raw_.advancesForGlyphIndexes(&glyph, &advance, 1, QRawFont::UseDesignMetrics) ? advance.x() * mmPerUnit_ : 0;
    }
    return a;
}

void GlyphFont::Shape(const QString& text, GlyphLine& out) const {
    out.glyphs.clear();
    out.chars.clear();
    out.x.clear();
    double x = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const quint32 g = Glyph(c);
        out.glyphs.push_back(g);
        out.chars.push_back(c);
        out.x.push_back(x);
        x += Advance(g);
    }
    out.width = x;
}

}  // namespace rpt
