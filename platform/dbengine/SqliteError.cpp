/*
 * Turns SQLite's error text into an Oracle-style dbe::Error by testing the message against a fixed
 * series of prefixes, where the first match wins. Each result keeps the original SQLite text as
 * its third argument. A message already starting "ORA-" is checked first, so it passes through
 * unchanged. Anything unmatched becomes error 604 with the SQLite text appended. LastSqliteError
 * feeds the connection's latest message through the same mapping.
 */
#include "dbengine/SqliteError.h"

#include <sqlite3.h>

#include <cstring>

#include "core/Strings.h"
#include "dbengine/Translator.h"

namespace dbe {

namespace {

// Returns the rest of the message after `prefix`, or an empty string when the message does not
// begin with it; for example, "no such column: x" with "no such column: " gives "x".
std::string After(const std::string& msg, const char* prefix) {
    size_t n = std::strlen(prefix);
    return msg.compare(0, n, prefix) == 0 ? msg.substr(n) : std::string();
}

// rfind starting at position 0 can only match at the very start, so this is a prefix test.
bool Starts(const std::string& msg, const char* prefix) { return msg.rfind(prefix, 0) == 0; }

}  // namespace

Error ErrorFromSqlite(const std::string& msg) {
    if (Starts(msg, "ORA-")) return Error::FromMessage(msg);
    if (Starts(msg, "no such table")) return Error(942, "table or view does not exist", msg);
    if (Starts(msg, "no such column: "))
        return Error(904, OraQuotedName(After(msg, "no such column: ")) + ": invalid identifier", msg);
    if (Starts(msg, "no such function: "))
        return Error(904, OraQuotedName(After(msg, "no such function: ")) + ": invalid identifier", msg);
    if (Starts(msg, "wrong number of arguments to function ")) {
        std::string fn = After(msg, "wrong number of arguments to function ");
        // Strips a trailing "()" before the name is looked up, so "f()" becomes "f"; a bare "()"
        // of two characters is left alone.
        if (fn.size() > 2 && fn.compare(fn.size() - 2, 2, "()") == 0) fn.resize(fn.size() - 2);
        return Error(6553, "PLS-306: wrong number or types of arguments in call to '" + RoutineNameOf(fn) + "'", msg);
    }
    // A message starting "PRIMARY KEY" has no "UNIQUE constraint failed: " prefix, so After
    // returns "" and the text reads "unique constraint () violated".
    if (Starts(msg, "UNIQUE constraint failed: ") || Starts(msg, "PRIMARY KEY"))
        return Error(
            1, "unique constraint (" + core::UpperAscii(After(msg, "UNIQUE constraint failed: ")) + ") violated", msg);
    if (Starts(msg, "NOT NULL constraint failed: "))
        return Error(1400,
                     "cannot insert NULL into (" + core::UpperAscii(After(msg, "NOT NULL constraint failed: ")) + ")",
                     msg);
    if (Starts(msg, "CHECK constraint failed: "))
        return Error(
            2290, "check constraint (" + core::UpperAscii(After(msg, "CHECK constraint failed: ")) + ") violated", msg);
    if (Starts(msg, "FOREIGN KEY constraint failed"))
        return Error(2291, "integrity constraint violated - parent key not found", msg);
    // "syntax error" is searched for anywhere in the message, unlike most tests here, which only
    // match at the start.
    if (msg.find("syntax error") != std::string::npos || Starts(msg, "incomplete input"))
        return Error(933, "SQL command not properly ended", msg);
    if (Starts(msg, "database is locked") || Starts(msg, "database table is locked"))
        return Error(54, "resource busy and acquire with NOWAIT specified or timeout expired", msg);
    if (Starts(msg, "ambiguous column name")) return Error(918, "column ambiguously defined", msg);
    if (Starts(msg, "attempt to write a readonly database"))
        return Error(16000, "database open for read-only access", msg);
    // Also matched anywhere in the message, not only at its start.
    if (msg.find("no such savepoint") != std::string::npos) return Error(1086, "savepoint never established", msg);
    // A call cancelled from another thread or stopped by the session's time limit.
    if (Starts(msg, "interrupted")) return Error(1013, "user requested cancel of current operation", msg);
    if (Starts(msg, "string or blob too big"))
        return Error(6502, "PL/SQL: numeric or value error: character string buffer too small", msg);
    if (Starts(msg, "not authorized")) return Error(1031, "insufficient privileges", msg);
    // Fallback: the raw SQLite text goes inside the Oracle message as well as into the third
    // argument.
    return Error(604, "error occurred at recursive SQL level 1: " + msg, msg);
}

// With a null connection, "out of memory" matches no prefix above and ends as error 604.
Error LastSqliteError(sqlite3* db) { return ErrorFromSqlite(db ? sqlite3_errmsg(db) : "out of memory"); }

}  // namespace dbe
