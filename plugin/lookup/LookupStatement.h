#pragma once
// The statement of a lookup that wraps its caller's statement: an opening line, the
// caller's statement, a closing line, then the WHERE and the ORDER BY marker lines. The
// search condition stands between the two markers; the ordering follows the ORDER BY
// marker to the end. Every rewrite finds a marker by its text, the last line holding it
// counting, so a marker inside the caller's own statement is never taken for ours.
#include <string>

#include "data/Data.h"

namespace lookup {

// Replaces the lines by: `opening`, `statement` (one line, which may hold line breaks of
// its own), `closing`, the WHERE marker, the ORDER BY marker.
void WrapStatement(db::Strings& sql, const std::string& opening, const std::string& statement,
                   const std::string& closing);

// Makes `condition` the only line between the markers: the lines from the WHERE marker up
// to the ORDER BY marker (an earlier condition) go, the marker comes back at its place and
// the condition right after it. Lines after the ORDER BY marker stay. Without a WHERE
// marker the pair goes before the ORDER BY marker (at the end without either).
void ReplaceCondition(db::Strings& sql, const std::string& condition);

// Replaces the ORDER BY marker line and every line after it by the marker and `ordering`
// (both appended when there is no marker).
void ReplaceOrdering(db::Strings& sql, const std::string& ordering);

// "ORDER BY " and the field name as a quoted identifier.
std::string OrderByLine(const std::string& fieldName);

}  // namespace lookup
