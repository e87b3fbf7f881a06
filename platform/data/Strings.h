#pragma once
// Ordered text lines (a statement's SQL, a parameter list).
#include <string>
#include <vector>

namespace db {

class Strings {
public:
    std::vector<std::string> lines;
    std::string text() const;            // lines joined, each ended by "\r\n"
    void setText(const std::string& t);  // split on "\n" (a "\r" before it is dropped)
    void add(const std::string& s) { lines.push_back(s); }
    void clear() { lines.clear(); }
    int count() const { return static_cast<int>(lines.size()); }
    // NAME=VALUE access (name compared without regard to case); "" when absent.
    std::string values(const std::string& name) const;
};

}  // namespace db
