/*
 * Joins lines into one text, each ended by CRLF, and splits text back on line feeds, so text()
 * followed by setText() returns the same lines.
 */
#include "data/Strings.h"

#include "core/Strings.h"

namespace db {

std::string Strings::text() const {
    std::string t;
    for (const auto& l : lines) t += l + "\r\n";
    return t;
}

void Strings::setText(const std::string& t) {
    lines.clear();
    size_t start = 0;
    // "a\r\nb" gives ["a","b"]; a final line feed adds no empty line, but "a\n\n" gives ["a",""].
    while (start < t.size()) {
        size_t e = t.find('\n', start);
        if (e == std::string::npos) e = t.size();
        std::string line = t.substr(start, e - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = e + 1;
    }
}

std::string Strings::values(const std::string& name) const {
    std::string n, v;
    for (const auto& l : lines)
        if (core::SplitNameValue(l, n, v) && core::SameText(n, name)) return v;
    return {};
}

}  // namespace db
