#pragma once
// Device-independent text metrics in millimetres, taken at a fine resolution (1200 dpi)
// so that the layout does not depend on the device a page is later drawn on. Advances are
// cached per character: measuring is a table look-up and a sum (no kerning), fast enough
// to measure every field of a long listing. GUI thread only.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include "reporting/FontDescription.h"

namespace rpt {

class TextMeasure {
public:
    // The measure of a font, created on first use and kept for the process.
    static const TextMeasure& Of(const FontDescription& f);

    double Width(const QString& s) const;
    double Width(std::string_view utf8) const {
        return Width(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    }
    // Distance between the tops of two lines of text.
    double LineHeight() const { return lineHeight_; }

    // Lines of at most `width`: words wrap at blanks (and after hyphens); a word longer
    // than a line is cut; line breaks in the text ("\n", "\r\n") start new lines.
    std::vector<std::string> Wrap(std::string_view utf8, double width) const;
    // The longest start (FitLeft) or end (FitRight) of the text that fits `width`;
    // the text itself when it fits.
    std::string FitLeft(const std::string& utf8, double width) const;
    std::string FitRight(const std::string& utf8, double width) const;

    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;
    explicit TextMeasure(const FontDescription& f);

private:
    double advance(QChar c) const;

    std::unique_ptr<QFontMetricsF> metrics_;
    double mmPerDot_ = 0;
    double lineHeight_ = 0;
    mutable std::array<double, 0x250> table_{};
    mutable std::unordered_map<char16_t, double> other_;
};

}  // namespace rpt
