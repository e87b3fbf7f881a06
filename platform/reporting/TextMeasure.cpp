/*
 * Measures text for one font in millimetres from Qt font metrics taken on a 1200-dpi image,
 * caching each character's advance on first use. Of hands out one measure per font key; Width,
 * Wrap, FitLeft and FitRight all sum cached advances, and the three fitting routines accept a
 * quarter-millimetre overshoot.
 */
#include "reporting/TextMeasure.h"

#include <map>
#include <tuple>

#include <QImage>

#include "reporting/Units.h"

namespace rpt {

namespace {

constexpr double kReferenceDpi = 1200;

// The device metrics are taken on: an image at the reference resolution.
const QPaintDevice* ReferenceDevice() {
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        // Qt stores resolution per metre: 1200 / 0.0254 + 0.5 rounds to 47244 dots per metre.
        const int dpm = static_cast<int>(kReferenceDpi / 0.0254 + 0.5);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &device;
}

// Allowance for rounding between the cached advances and a device's own layout.
constexpr double kFitToleranceMm = 0.25;

}  // namespace

const TextMeasure& TextMeasure::Of(const FontDescription& f) {
    // Looked up for every field printed: the key compares in place, without building text.
    using Key = std::tuple<double, bool, bool, std::string>;
    // The transparent std::less<> lets find compare a tuple of references to the font's fields.
    // Entries are never removed, so returned references stay valid.
    static std::map<Key, std::unique_ptr<TextMeasure>, std::less<>> cache;
    const auto probe = std::forward_as_tuple(f.Size, f.Bold, f.Italic, f.Name);
    auto it = cache.find(probe);
    if (it == cache.end())
        it = cache.emplace(Key(f.Size, f.Bold, f.Italic, f.Name), std::make_unique<TextMeasure>(f)).first;
    return *it->second;
}

TextMeasure::TextMeasure(const FontDescription& f)
    : metrics_(std::make_unique<QFontMetricsF>(f.ToQFont(), ReferenceDevice())), mmPerDot_(kMmPerInch / kReferenceDpi) {
    lineHeight_ = metrics_->lineSpacing() * mmPerDot_;
    // -1 marks a character not measured yet.
    table_.fill(-1);
}

double TextMeasure::advance(QChar c) const {
    const char16_t u = c.unicode();
    // Code units below 0x250 use the flat table, others the hash map; text is measured one UTF-16
    // unit at a time.
    if (u < table_.size()) {
        double& w = table_[u];
        if (w < 0) w = metrics_->horizontalAdvance(c) * mmPerDot_;
        return w;
    }
    auto it = other_.find(u);
    if (it == other_.end()) it = other_.emplace(u, metrics_->horizontalAdvance(c) * mmPerDot_).first;
    return it->second;
}

double TextMeasure::Width(const QString& s) const {
    double w = 0;
    for (QChar c : s) w += advance(c);
    return w;
}

std::vector<std::string> TextMeasure::Wrap(std::string_view utf8, double width) const {
    std::vector<std::string> lines;
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const double limit = width + kFitToleranceMm;
    for (const QString& para : text.split(QLatin1Char('\n'))) {
        QString p = para;
        // After the split on '\n', a "\r\n" break leaves '\r' at the paragraph's end.
        if (p.endsWith(QLatin1Char('\r'))) p.chop(1);
        qsizetype start = 0;
        const qsizetype n = p.size();
        // An empty paragraph, including empty input, still yields one empty line.
        if (n == 0) {
            lines.emplace_back();
            continue;
        }
        while (start < n) {
            double w = 0;
            qsizetype i = start;
            qsizetype lastBreak = -1;  // index after which the line may end
            while (i < n) {
                const QChar c = p[i];
                const double a = advance(c);
                // A blank never forces a break, and i > start keeps at least one character per
                // line, so an overlong word is cut. With limit 20.25 and advances of 5, "d" in "ab
                // cd" would reach 25, so the break after the blank gives "ab" and "cd".
                if (w + a > limit && i > start && !c.isSpace()) break;
                w += a;
                // A hyphen stays on the first line because the line ends just after lastBreak.
                if (c.isSpace() || c == QLatin1Char('-')) lastBreak = i;
                ++i;
            }
            qsizetype end = i;  // exclusive
            qsizetype next = i;
            // With no blank or hyphen since start, or at the paragraph's end, the line ends where
            // the width ran out.
            if (i < n && lastBreak >= start) {
                end = lastBreak + 1;
                next = end;
            }
            QString line = p.mid(start, end - start);
            while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
            lines.push_back(line.toStdString());
            while (next < n && p[next].isSpace()) ++next;  // blanks at a break vanish
            start = next;
        }
    }
    return lines;
}

std::string TextMeasure::FitLeft(const std::string& utf8, double width) const {
    const QString s = QString::fromStdString(utf8);
    const double limit = width + kFitToleranceMm;
    double w = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        w += advance(s[i]);
        // With limit 10.25 and advances of 4, the third character reaches 12, so the first two are
        // kept.
        if (w > limit) return s.left(i).toStdString();
    }
    return utf8;
}

std::string TextMeasure::FitRight(const std::string& utf8, double width) const {
    const QString s = QString::fromStdString(utf8);
    const double limit = width + kFitToleranceMm;
    double w = 0;
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        w += advance(s[i]);
        // Sums from the end; the kept tail starts after the character that overflowed.
        if (w > limit) return s.mid(i + 1).toStdString();
    }
    return utf8;
}

}  // namespace rpt
