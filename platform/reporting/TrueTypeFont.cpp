/*
 * Wraps a QRawFont's TrueType tables. The constructor reads metrics, names and licence bits and
 * decides whether the font may be embedded. Glyph slices one outline through loca. Subset builds a
 * font holding only the listed glyphs and their composite components, renumbered in list order.
 * Fields are read with bounds-checked big-endian helpers that yield 0 past the end.
 */
#include "reporting/TrueTypeFont.h"

#include <algorithm>
#include <array>
#include <map>

namespace rpt {

namespace {

// Big-endian fields; reads past the end give 0.
quint32 U16(const QByteArray& d, qsizetype at) {
    if (at < 0 || at + 2 > d.size()) return 0;
    return (quint32(quint8(d[at])) << 8) | quint8(d[at + 1]);
}
int I16(const QByteArray& d, qsizetype at) { return static_cast<qint16>(U16(d, at)); }
quint32 U32(const QByteArray& d, qsizetype at) { return (U16(d, at) << 16) | U16(d, at + 2); }

// Put16 and Put32 write in place without bounds checks, so the caller must keep the field inside
// the array.
void Put16(QByteArray& d, qsizetype at, quint32 v) {
    d[at] = static_cast<char>((v >> 8) & 0xFF);
    d[at + 1] = static_cast<char>(v & 0xFF);
}
void Put32(QByteArray& d, qsizetype at, quint32 v) {
    Put16(d, at, v >> 16);
    Put16(d, at + 2, v & 0xFFFF);
}
void Append16(QByteArray& d, quint32 v) {
    d.append(static_cast<char>((v >> 8) & 0xFF));
    d.append(static_cast<char>(v & 0xFF));
}
void Append32(QByteArray& d, quint32 v) {
    Append16(d, v >> 16);
    Append16(d, v & 0xFFFF);
}

// Sums wrap modulo 2^32: bytes 01 02 03 04 05 give 0x01020304 + 0x05000000 = 0x06020304.
quint32 CheckSum(const QByteArray& d) {
    // Big-endian 32-bit words, the last one padded with zeros.
    quint32 sum = 0;
    for (qsizetype i = 0; i < d.size(); ++i) sum += quint32(quint8(d[i])) << (24 - 8 * (i % 4));
    return sum;
}

// Flags of a composite glyph's components.
constexpr quint32 kArgsAreWords = 0x0001, kHaveScale = 0x0008, kMoreComponents = 0x0020, kHaveXYScale = 0x0040,
                  kHaveTwoByTwo = 0x0080;

// Walks the components of a composite glyph: calls f(offset of the component's glyph index).
template <typename F>
bool ForEachComponent(const QByteArray& glyph, F f) {
    qsizetype at = 10;
    for (;;) {
        if (at + 4 > glyph.size()) return false;
        const quint32 flags = U16(glyph, at);
        f(at + 2);
        // Each component has its flags and glyph index, then 2 or 4 bytes of arguments and the
        // transform. Flags 0x0009 at offset 10 move to 20.
        at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
        if (flags & kHaveScale)
            at += 2;
        else if (flags & kHaveXYScale)
            at += 4;
        else if (flags & kHaveTwoByTwo)
            at += 8;
        // Returns true only when the last component's data ends inside the glyph.
        if (!(flags & kMoreComponents)) return at <= glyph.size();
    }
}

std::string NameOf(const QByteArray& name, int id) {
    // Records of 12 bytes follow a 6-byte header. The first Windows (platform 3) UTF-16BE string
    // that leaves printable ASCII wins. Every matching Mac (platform 1) record is appended and
    // used only when no Windows record gives text.
    const quint32 count = U16(name, 2), strings = U16(name, 4);
    std::string mac;
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype rec = 6 + 12 * static_cast<qsizetype>(i);
        if (static_cast<int>(U16(name, rec + 6)) != id) continue;
        const quint32 platform = U16(name, rec), length = U16(name, rec + 8), offset = U16(name, rec + 10);
        const QByteArray s = name.mid(strings + offset, length);
        if (platform == 3) {
            std::string out;
            for (qsizetype k = 0; k + 1 < s.size(); k += 2) {
                const quint32 c = U16(s, k);
                if (c > 0x20 && c < 0x7F) out += static_cast<char>(c);
            }
            if (!out.empty()) return out;
        } else if (platform == 1) {
            for (char c : s)
                if (c > 0x20 && c < 0x7F) mac += c;
        }
    }
    return mac;
}

}  // namespace

TrueTypeFont::TrueTypeFont(const QRawFont& font) : font_(font) {
    head_ = font.fontTable("head");
    hhea_ = font.fontTable("hhea");
    maxp_ = font.fontTable("maxp");
    hmtx_ = font.fontTable("hmtx");
    loca_ = font.fontTable("loca");
    glyf_ = font.fontTable("glyf");
    const QByteArray os2 = font.fontTable("OS/2"), post = font.fontTable("post");

    // Tables that are too short leave the members at their defaults; unitsPerEm is held to at
    // least 16.
    if (head_.size() >= 54) {
        unitsPerEm_ = std::max<int>(16, static_cast<int>(U16(head_, 18)));
        xMin_ = I16(head_, 36);
        yMin_ = I16(head_, 38);
        xMax_ = I16(head_, 40);
        yMax_ = I16(head_, 42);
        longLoca_ = I16(head_, 50) == 1;
    }
    if (hhea_.size() >= 36) {
        ascender_ = I16(hhea_, 4);
        descender_ = I16(hhea_, 6);
        hMetrics_ = static_cast<int>(U16(hhea_, 34));
    }
    glyphCount_ = static_cast<int>(U16(maxp_, 4));
    // Cap height is read only from OS/2 version 2 or later; otherwise the ascender is used.
    capHeight_ = os2.size() >= 90 && U16(os2, 0) >= 2 ? I16(os2, 88) : ascender_;
    if (os2.size() >= 6) weight_ = std::clamp(static_cast<int>(U16(os2, 4)), 100, 900);
    // italicAngle is 16.16 fixed point: 0xFFF48000 gives -11.5.
    italicAngle_ = static_cast<qint32>(U32(post, 4)) / 65536.0;
    fixedPitch_ = U32(post, 12) != 0;
    // Tries name ID 6, then the printable ASCII of family and style, then "Font".
    psName_ = NameOf(font.fontTable("name"), 6);
    if (psName_.empty())
        for (QChar c : font.familyName() + font.styleName())
            if (c.unicode() > 0x20 && c.unicode() < 0x7F) psName_ += static_cast<char>(c.unicode());
    if (psName_.empty()) psName_ = "Font";

    // Licence: bit 1 alone (restricted) forbids embedding.
    const bool restricted = os2.size() >= 10 && (U16(os2, 8) & 0x000F) == 0x0002;
    // Needs one offset per glyph plus an end offset: 100 glyphs with short offsets take 202 bytes.
    const qsizetype locaSize = static_cast<qsizetype>(glyphCount_ + 1) * (longLoca_ ? 4 : 2);
    embeddable_ = !restricted && glyphCount_ > 0 && hMetrics_ > 0 && hMetrics_ <= glyphCount_ && head_.size() >= 54 &&
                  loca_.size() >= locaSize && !glyf_.isEmpty() && hmtx_.size() >= hMetrics_ * 4;
}

QByteArray TrueTypeFont::Glyph(quint32 glyph) const {
    if (glyph >= static_cast<quint32>(glyphCount_)) return {};
    const qsizetype at = static_cast<qsizetype>(glyph);
    // Short offsets are stored halved, so entries 0x10 and 0x18 give bytes 32 to 48. An empty
    // glyph (end equals start) or one reaching past glyf yields an empty array.
    const qsizetype start = longLoca_ ? U32(loca_, at * 4) : U16(loca_, at * 2) * 2;
    const qsizetype end = longLoca_ ? U32(loca_, at * 4 + 4) : U16(loca_, at * 2 + 2) * 2;
    if (end <= start || end > glyf_.size()) return {};
    return glyf_.mid(start, end - start);
}

// The caller's list is extended with components, and each glyph's new number is its index in the
// list. A duplicate keeps its first index for references.
QByteArray TrueTypeFont::Subset(std::vector<quint32>& glyphs) const {
    if (!embeddable_) return {};
    // New numbers, composites' components appended as they are met.
    std::map<quint32, quint32> renumber;
    for (size_t i = 0; i < glyphs.size(); ++i) renumber.emplace(glyphs[i], static_cast<quint32>(i));
    QByteArray glyf, loca, hmtx;
    // The bound is reread on every pass, so appended components, nested composites included, are
    // copied too.
    for (size_t i = 0; i < glyphs.size(); ++i) {
        QByteArray g = Glyph(glyphs[i]);
        if (g.size() >= 10 && I16(g, 0) < 0) {
            const bool ok = ForEachComponent(g, [&](qsizetype at) {
                const quint32 component = U16(g, at);
                // For glyphs 5 and 9, where 9 uses 3: glyph 3 gets number 2, is appended, and the
                // reference in 9's copy becomes 2.
                auto [it, added] = renumber.emplace(component, static_cast<quint32>(glyphs.size()));
                if (added) glyphs.push_back(component);
                Put16(g, at, it->second);
            });
            // A truncated composite makes the whole subset empty.
            if (!ok) return {};
        }
        // Offsets are written as 32 bits, matching the format flag set in head below.
        Append32(loca, static_cast<quint32>(glyf.size()));
        glyf += g;
        while (glyf.size() % 4) glyf.append('\0');
        // Advance and left side bearing.
        const quint32 old = glyphs[i];
        const qsizetype last = hMetrics_ - 1;
        // Glyphs past the last full pair share its advance and keep only a bearing after the
        // pairs. With 3 pairs, glyph 7 takes the advance of pair 2 and the bearing at byte 12 + 4
        // * 2 = 20.
        const qsizetype metric = std::min<qsizetype>(old, last);
        Append16(hmtx, U16(hmtx_, metric * 4));
        Append16(hmtx, old < static_cast<quint32>(hMetrics_) ? U16(hmtx_, metric * 4 + 2)
                                                             : U16(hmtx_, hMetrics_ * 4 + (old - hMetrics_) * 2));
        // Numbers above 0xFFFF do not fit the 16-bit glyph references and counts.
        if (glyphs.size() > 0xFFFF) return {};
    }
    Append32(loca, static_cast<quint32>(glyf.size()));

    QByteArray head = head_, hhea = hhea_, maxp = maxp_;
    // The adjustment must be 0 before any checksum is taken over head.
    Put32(head, 8, 0);   // checkSumAdjustment, set below
    Put16(head, 50, 1);  // long offsets in loca
    // Every subset glyph now has a full metric pair, so the number of pairs equals the glyph
    // count.
    Put16(hhea, 34, static_cast<quint32>(glyphs.size()));
    Put16(maxp, 4, static_cast<quint32>(glyphs.size()));

    // Tables in the order of their tags; the hinting tables as they are.
    std::vector<std::pair<const char*, QByteArray>> tables;
    // The directory lists tags in ascending order; tables the font lacks come back empty and are
    // left out.
    for (const char* tag : {"cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep"}) {
        QByteArray t;
        const std::string_view name(tag);
        if (name == "glyf")
            t = glyf;
        else if (name == "head")
            t = head;
        else if (name == "hhea")
            t = hhea;
        else if (name == "hmtx")
            t = hmtx;
        else if (name == "loca")
            t = loca;
        else if (name == "maxp")
            t = maxp;
        else
            t = font_.fontTable(tag);
        if (!t.isEmpty()) tables.emplace_back(tag, t);
    }
    const quint32 n = static_cast<quint32>(tables.size());
    quint32 power = 1, log = 0;
    while (power * 2 <= n) power *= 2, ++log;
    QByteArray out;
    Append32(out, 0x00010000);
    Append16(out, n);
    Append16(out, power * 16);
    Append16(out, log);
    Append16(out, n * 16 - power * 16);
    // Data starts after the 12-byte header and 16 bytes per record. Each offset then grows by the
    // table size padded to 4, so 54 becomes 56.
    quint32 offset = 12 + 16 * n;
    qsizetype headAt = 0;
    for (const auto& [tag, t] : tables) {
        out.append(tag, 4);
        Append32(out, CheckSum(t));
        Append32(out, offset);
        Append32(out, static_cast<quint32>(t.size()));
        if (std::string_view(tag) == "head") headAt = offset;
        offset += static_cast<quint32>((t.size() + 3) & ~qsizetype(3));
    }
    for (const auto& entry : tables) {
        out += entry.second;
        while (out.size() % 4) out.append('\0');
    }
    // The file's checksum, taken while the adjustment is still 0, is subtracted from the format's
    // fixed constant and stored in head.
    Put32(out, headAt + 8, 0xB1B0AFBA - CheckSum(out));
    return out;
}

}  // namespace rpt
