/*
 * Reads a translation file into a list of languages and, while active, pushes the selected
 * language's texts into ui::ResourceStrings. LoadFromFile reads the raw bytes and hands them to
 * LoadFromBytes. LoadFromBytes converts them to UTF-8 with ToUtf8, parses the INI lines into a
 * fresh list, and swaps that list in only after the whole file has parsed, so a throw keeps the
 * previous languages. Activate records each identifier it sets in applied_, so Deactivate unsets
 * exactly those. A reload or index change made while active runs Deactivate and then Activate, so
 * no text of the old language is left behind.
 */
#include "i18n/Localizer.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <QString>

#include "core/Strings.h"
#include "ui/ResourceStrings.h"

namespace i18n {

namespace {

using core::Trim;

// The file's bytes as UTF-8: UTF-16 (with its byte order mark) and UTF-8 are recognised,
// anything else is read as ANSI (Latin-1), as the localizer's files are often saved.
std::string ToUtf8(const std::string& bytes) {
    // The bytes FF FE mark little-endian UTF-16. The bytes after the mark are read as (size-2)/2
    // 16-bit units, so an odd last byte is dropped.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE)
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2),
                                  static_cast<qsizetype>((bytes.size() - 2) / 2))
            .toStdString();
    // The bytes FE FF mark big-endian UTF-16. Each unit is assembled high byte first, and the loop
    // condition stops before a lone last byte.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
        static_cast<unsigned char>(bytes[1]) == 0xFF) {
        std::u16string w;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            w.push_back(static_cast<char16_t>((static_cast<unsigned char>(bytes[i]) << 8) |
                                              static_cast<unsigned char>(bytes[i + 1])));
        return QString::fromStdU16String(w).toStdString();
    }
    // A UTF-8 byte order mark is stripped, and the rest is returned without checking.
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return bytes.substr(3);
    // Text without a mark counts as UTF-8 only if decoding it produces no replacement character.
    // For example, a Latin-1 'ç' (byte E7) followed by ASCII is not valid UTF-8, so the whole file
    // is read as Latin-1.
    const QString u = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (!u.contains(QChar::ReplacementCharacter)) return bytes;
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
}

// Only names of 1 to 6 decimal digits, such as "1046", are languages.
bool IsLocaleId(const std::string& s) {
    return !s.empty() && s.size() <= 6 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void Localizer::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::in | std::ios::binary);  // read-only: others may keep writing it
    if (!in) throw ELocalizerError("Cannot open translation file '" + path + "'");
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) throw ELocalizerError("Cannot read translation file '" + path + "'");
    LoadFromBytes(buf.str(), path);
}

void Localizer::LoadFromBytes(const std::string& bytes, const std::string& source) {
    std::vector<Language> langs;
    Language* current = nullptr;
    bool inSection = false;
    std::istringstream in(ToUtf8(bytes));
    std::string raw;
    int line = 0;
    // line is incremented before a line is examined, so the message gives the 1-based number of
    // the offending line.
    auto fail = [&](const std::string& what) {
        throw ELocalizerError("Invalid translation file '" + source + "', line " + std::to_string(line) + ": " + what);
    };
    while (std::getline(in, raw)) {
        ++line;
        const std::string s = Trim(raw);
        if (s.empty() || s[0] == ';' || s[0] == '#') continue;
        if (s[0] == '[') {
            // A lone "[" also fails here, because its last character is the '['. "[]" passes and
            // yields an empty name, which is not a language.
            if (s.back() != ']') fail("section name without ']'");
            const std::string name = Trim(s.substr(1, s.size() - 2));
            inSection = true;
            // Every header resets current, so lines under a non-language section are still checked
            // for form but their texts are dropped.
            current = nullptr;
            if (IsLocaleId(name)) {
                langs.push_back({name, {}});
                current = &langs.back();
            }
            // Other sections ("Custom Resource Strings") are read past, not languages.
            continue;
        }
        std::string name, text;
        // The name/value check comes before the section check, so a malformed line before any
        // section reports "'identifier=text' expected". The key is trimmed, and a repeated
        // identifier in one section keeps its last text.
        if (!core::SplitNameValue(s, name, text) || name.empty()) fail("'identifier=text' expected");
        if (!inSection) fail("text outside a section");
        if (current) current->texts[Trim(name)] = text;
    }
    // The old texts are taken back before the list is replaced, so applied_ never names
    // identifiers from a discarded language.
    const bool wasActive = active_;
    if (wasActive) Deactivate();
    languages_ = std::move(langs);
    // The previous index survives, clamped into the new range. For example, index 2 with a
    // two-language file becomes 1, and -1 becomes 0.
    index_ = languages_.empty() ? -1 : std::min(std::max(index_, 0), LanguageCount() - 1);
    if (wasActive) Activate();
}

void Localizer::SetLanguageIndex(int index) {
    if (languages_.empty()) {
        index_ = -1;
        return;
    }
    // Out-of-range requests are clamped, not refused: 5 with three languages selects 2, and -3
    // selects 0.
    index_ = std::clamp(index, 0, LanguageCount() - 1);
    if (active_) {
        Deactivate();
        Activate();
    }
}

void Localizer::Activate() {
    // Activating twice first undoes the earlier activation. active_ is set even when no language
    // is selected, so a later load or index change applies the texts.
    if (active_) Deactivate();
    active_ = true;
    if (index_ < 0 || index_ >= LanguageCount()) return;
    for (const auto& [id, text] : languages_[static_cast<size_t>(index_)].texts) {
        ui::ResourceStrings::Set(id, text);
        applied_.push_back(id);
    }
}

void Localizer::Deactivate() {
    // Only identifiers this localizer set are unset.
    for (const auto& id : applied_) ui::ResourceStrings::Unset(id);
    applied_.clear();
    active_ = false;
}

}  // namespace i18n
