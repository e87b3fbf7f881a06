#pragma once
// Marker lines of a statement that a window rewrites: the search condition follows the
// WHERE marker, the ordering follows the ORDER BY marker up to the end of the text. Each
// marker stands alone on its line.
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kClausulaWhere = "/* Clausula WHERE */";
inline constexpr std::string_view kClausulaOrderBy = "/* Clausula ORDER BY */";

// Index of the last line that contains `marker` anywhere, or -1 when none does.
inline int LastLineContaining(const std::vector<std::string>& lines, std::string_view marker) {
    for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i)
        if (lines[static_cast<size_t>(i)].find(marker) != std::string::npos) return i;
    return -1;
}
