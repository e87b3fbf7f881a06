/*
 * Turns PostgreSQL failures into the engine's Error values with ORA numbers and Oracle-style
 * texts, each carrying the server's own message. ErrorFromResult reads the diagnostic fields of a
 * failed PGresult and passes on text already raised as ORA-. Otherwise it maps by SQLSTATE, and
 * for some states the message's wording refines the choice. ErrorFromConnect has only the
 * connection-failure text to go on, and the helpers fetch fields, test prefixes and cut a quoted
 * name out of a message.
 */
#include "dbengine/PgError.h"

#include <cstring>

#include "core/Strings.h"
#include "dbengine/Translator.h"

namespace dbe::pg {

namespace {

// A null result or an absent field gives the empty string, so callers compare fields without null
// checks.
std::string Field(const PGresult* r, int code) {
    const char* v = r ? PQresultErrorField(r, code) : nullptr;
    return v ? v : "";
}

// rfind starting at position 0 can only match at the start, so this is a prefix test.
bool Starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// "tarbo.pkg_x__fn", "t.col", "col" (quotes dropped) -> "TARBO"."PKG_X"."FN" (as an Oracle name).
std::string OraIdent(const std::string& name) {
    std::string bare;
    for (char c : name)
        if (c != '"') bare.push_back(c);
    return OraQuotedName(bare);
}

// The name a message quotes: `column "x" does not exist`, `function a.b(integer) does not exist`.
std::string NameIn(const std::string& msg, const char* prefix) {
    // Example: "function a.b(integer) does not exist" with prefix "function " gives a.b; a column
    // message keeps its double quotes, which OraIdent then drops.
    std::string rest = msg.substr(std::strlen(prefix));
    size_t end = rest.find(" does not exist");
    if (end != std::string::npos) rest = rest.substr(0, end);
    size_t paren = rest.find('(');
    if (paren != std::string::npos) rest = rest.substr(0, paren);
    return rest;
}

}  // namespace

Error ErrorFromResult(const PGresult* r) {
    const std::string state = Field(r, PG_DIAG_SQLSTATE);
    std::string msg = Field(r, PG_DIAG_MESSAGE_PRIMARY);
    if (msg.empty() && r) msg = PQresultErrorMessage(r);
    // Text raised by ora.raise_error and ora.raise_application_error begins with ORA-; testing it
    // before the SQLSTATE table keeps it from ending up wrapped in ORA-00604.
    if (Starts(msg, "ORA-")) return Error::FromMessage(msg, msg);
    const std::string table = core::UpperAscii(Field(r, PG_DIAG_TABLE_NAME));
    const std::string column = core::UpperAscii(Field(r, PG_DIAG_COLUMN_NAME));
    if (state == "23505") {
        // "Key (a, b)=(1, 2) already exists." -> TABLE.A, TABLE.B
        const std::string detail = Field(r, PG_DIAG_MESSAGE_DETAIL);
        std::string columns;
        const size_t a = detail.find("Key ("), b = detail.find(")=");
        // Example: detail "Key (id, code)=(1, x) already exists." on table T gives the list "id,
        // code" and columns T.ID, T.CODE; b > a + 5 requires a non-empty list.
        if (a != std::string::npos && b != std::string::npos && b > a + 5) {
            std::string list = detail.substr(a + 5, b - a - 5);
            size_t start = 0;
            // Each pass takes the text up to the next ", " or the end; stepping two past that
            // point ends the loop after the last name.
            while (start <= list.size()) {
                size_t end = list.find(", ", start);
                if (end == std::string::npos) end = list.size();
                columns +=
                    (columns.empty() ? "" : ", ") + table + "." + core::UpperAscii(list.substr(start, end - start));
                start = end + 2;
            }
        } else {
            columns = core::UpperAscii(Field(r, PG_DIAG_CONSTRAINT_NAME));
        }
        return Error(1, "unique constraint (" + columns + ") violated", msg);
    }
    if (state == "23502") return Error(1400, "cannot insert NULL into (" + table + "." + column + ")", msg);
    if (state == "23514")
        return Error(2290, "check constraint (" + core::UpperAscii(Field(r, PG_DIAG_CONSTRAINT_NAME)) + ") violated",
                     msg);
    if (state == "23503") return Error(2291, "integrity constraint violated - parent key not found", msg);
    if (state == "42P01") return Error(942, "table or view does not exist", msg);
    if (state == "42703" && Starts(msg, "column "))
        return Error(904, OraIdent(NameIn(msg, "column ")) + ": invalid identifier", msg);
    if (state == "42883" && Starts(msg, "function "))
        return Error(904, OraIdent(NameIn(msg, "function ")) + ": invalid identifier", msg);
    // Only function messages reach ORA-00904 above; any other 42883, such as a missing operator,
    // becomes ORA-00932, so this test must stay after that one.
    if (state == "42883" || state == "42804" || state == "42846" || state == "42725")
        return Error(932, "inconsistent datatypes: " + msg, msg);
    if (state == "54001") return Error(36, "maximum number of recursive SQL levels (40) exceeded", msg);
    if (state == "22012") return Error(1476, "divisor is equal to zero", msg);
    if (state == "57014") return Error(1013, "user requested cancel of current operation", msg);
    // A schema the user may not use reads as a missing table, a routine as an invalid identifier
    // named by the message's last word, and anything else as ORA-01031.
    if (state == "42501") {
        if (Starts(msg, "permission denied for schema")) return Error(942, "table or view does not exist", msg);
        if (Starts(msg, "permission denied for function") || Starts(msg, "permission denied for procedure"))
            return Error(904, OraIdent(msg.substr(msg.rfind(' ') + 1)) + ": invalid identifier", msg);
        return Error(1031, "insufficient privileges", msg);
    }
    // Whether the message mentions a date or timestamp decides between ORA-01858 and ORA-01722.
    if (state == "22P02") {
        if (msg.find("timestamp") != std::string::npos || msg.find("date") != std::string::npos)
            return Error(1858, "a non-numeric character was found where a numeric was expected", msg);
        return Error(1722, "invalid number", msg);
    }
    if (state == "22007") return Error(1858, "a non-numeric character was found where a numeric was expected", msg);
    if (state == "22008") return Error(1847, "day of month must be between 1 and last day of month", msg);
    if (state == "22001") return Error(12899, "value too large for column", msg);
    if (state == "22003") return Error(1426, "numeric overflow", msg);
    if (state == "42601") return Error(933, "SQL command not properly ended", msg);
    if (state == "42702") return Error(918, "column ambiguously defined", msg);
    if (state == "40P01") return Error(60, "deadlock detected while waiting for resource", msg);
    if (state == "55P03") return Error(54, "resource busy and acquire with NOWAIT specified or timeout expired", msg);
    if (state == "25006") return Error(16000, "database open for read-only access", msg);
    if (state == "28P01" || state == "28000") return Error(1017, "invalid username/password; logon denied", msg);
    // Connection-class states starting with 08, or no result at all, read as a lost connection.
    if (Starts(state, "08") || (state.empty() && r == nullptr))
        return Error(3113, "end-of-file on communication channel", msg);
    return Error(604, "error occurred at recursive SQL level 1: " + msg, msg);
}

// Only the libpq message text is available, so these phrases decide: a failed password check, a
// missing password, or a role that does not exist.
Error ErrorFromConnect(const std::string& message) {
    if (message.find("password authentication failed") != std::string::npos ||
        message.find("no password supplied") != std::string::npos ||
        (message.find("role \"") != std::string::npos && message.find("does not exist") != std::string::npos))
        return Error(1017, "invalid username/password; logon denied", message);
    return Error(12154, "TNS:could not resolve the connect identifier specified", message);
}

}  // namespace dbe::pg
