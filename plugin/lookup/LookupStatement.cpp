/*
 * Rewrites the lines of a wrapped lookup statement: WrapStatement lays out the five lines,
 * ReplaceCondition swaps what stands between the markers and ReplaceOrdering swaps everything from
 * the ORDER BY marker on.
 */
#include "lookup/LookupStatement.h"

#include "core/Strings.h"
#include "framework/SqlMarkers.h"

namespace lookup {

void WrapStatement(db::Strings& sql, const std::string& opening, const std::string& statement,
                   const std::string& closing) {
    sql.clear();
    sql.add(opening);
    sql.add(statement);
    sql.add(closing);
    sql.add(std::string(kClausulaWhere));
    sql.add(std::string(kClausulaOrderBy));
}

void ReplaceCondition(db::Strings& sql, const std::string& condition) {
    auto& lines = sql.lines;
    int where = LastLineContaining(lines, kClausulaWhere);
    const int orderBy = LastLineContaining(lines, kClausulaOrderBy);
    if (where < 0) {
        where = orderBy >= 0 ? orderBy : sql.count();
    } else if (orderBy > where) {
        // Example: open, statement, close, WHERE marker, ORDER BY marker give where 3 and orderBy
        // 4; erasing index 3 and inserting the pair there yields WHERE marker, condition, ORDER BY
        // marker, and a later call erases both lines again.
        lines.erase(lines.begin() + where, lines.begin() + orderBy);
    }
    // When the ORDER BY marker is missing or above the WHERE marker nothing was erased, and the
    // pair lands in front of the old WHERE marker.
    lines.insert(lines.begin() + where, {std::string(kClausulaWhere), condition});
}

void ReplaceOrdering(db::Strings& sql, const std::string& ordering) {
    auto& lines = sql.lines;
    const int orderBy = LastLineContaining(lines, kClausulaOrderBy);
    // Erasing to the end drops the old ordering along with any lines added after it.
    if (orderBy >= 0) lines.erase(lines.begin() + orderBy, lines.end());
    sql.add(std::string(kClausulaOrderBy));
    sql.add(ordering);
}

std::string OrderByLine(const std::string& fieldName) { return "ORDER BY " + core::QuotedIdent(fieldName); }

}  // namespace lookup
