// The privilege check of a connection: SQLite asks before it uses a table, a column, a
// function or a kind of statement, when a statement is prepared (also the statements of a
// block and of routine bodies, and again when SQLite prepares a statement anew). The
// answer follows README.md, "Privileges"; a refusal is recorded in the state so that the
// caller reports it in Oracle's words.
#include <sqlite3.h>

#include "core/Strings.h"
#include "dbengine/Runtime.h"

namespace dbe::rt {

namespace {

constexpr int kNoTable = 942;
const char* const kNoTableText = "table or view does not exist";
constexpr int kNoPrivilege = 1031;
const char* const kNoPrivilegeText = "insufficient privileges";

int Deny(State& s, int code, const std::string& text) {
    s.deny(code, text);
    return SQLITE_DENY;
}

// The object a table of the connection stands for: "SCHEMA.TABLE", the session-private
// table's own name for a table of temp, "" for the connection's DUAL.
bool ObjectOf(const State& s, const std::string& db, const std::string& table, std::string& object) {
    if (db == "TEMP") {
        if (table == "DUAL") {
            object.clear();
            return true;
        }
        auto it = s.sessionTableOf.find(table);
        if (it == s.sessionTableOf.end()) return false;
        object = it->second;
        return true;
    }
    if (db == "MAIN") return false;  // the connection's empty main database holds nothing of the user's
    object = db + "." + table;
    return true;
}

// The database holding `table` for an unqualified name, in SQLite's search order (temp,
// main, then the schemas in the order they were attached); "" when none holds it (the name
// of a WITH clause or a subquery).
std::string DatabaseOf(const State& s, const char* table) {
    if (sqlite3_table_column_metadata(s.db, "temp", table, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) ==
        SQLITE_OK)
        return "TEMP";
    for (const std::string& schema : s.schemas)
        if (sqlite3_table_column_metadata(s.db, schema.c_str(), table, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr) == SQLITE_OK)
            return schema;
    return {};
}

int Table(State& s, Privilege p, const char* tableName, const char* dbName, const char* inner) {
    if (!tableName) return Deny(s, kNoTable, kNoTableText);
    const std::string table = core::UpperAscii(tableName);
    // A table read without any of its columns (count(*)) comes with the database name as
    // the statement wrote it, none when unqualified.
    const std::string db = dbName ? core::UpperAscii(dbName) : DatabaseOf(s, tableName);
    if (db.empty()) return SQLITE_OK;
    std::string object;
    if (core::StartsWith(table, "SQLITE_")) {
        // The files' own schema tables: their owner's business only.
        if (db == s.effectiveUser) return SQLITE_OK;
        return Deny(s, kNoTable, kNoTableText);
    }
    if (!ObjectOf(s, db, table, object)) return Deny(s, kNoTable, kNoTableText);
    if (object.empty()) return p == Privilege::Select ? SQLITE_OK : Deny(s, kNoPrivilege, kNoPrivilegeText);
    if (inner) {
        // Inside a trigger of the schema: it acts for the schema's owner, and fires only
        // after the statement that set it off passed this check. Inside a view: the view
        // is what needs the grant.
        auto t = s.triggers.find(db);
        if (t != s.triggers.end() && t->second.count(core::UpperAscii(inner))) return SQLITE_OK;
        object = db + "." + core::UpperAscii(inner);
    }
    if (s.privileges.allows(s.effectiveUser, p, object)) return SQLITE_OK;
    if (s.privileges.sees(s.effectiveUser, object)) return Deny(s, kNoPrivilege, kNoPrivilegeText);
    return Deny(s, kNoTable, kNoTableText);
}

int Function(State& s, const char* name) {
    if (!name) return SQLITE_OK;
    const std::string fn = core::UpperAscii(name);
    // SQLite's functions that reach past the statement: loading code, tokenizer pointers.
    if (fn == "LOAD_EXTENSION" || fn == "FTS3_TOKENIZER") return Deny(s, kNoPrivilege, kNoPrivilegeText);
    auto it = s.routineFunctions.find(fn);
    if (it == s.routineFunctions.end()) return SQLITE_OK;  // a built-in function
    const std::string& routine = it->second->name;
    if (s.privileges.mayExecute(s.effectiveUser, routine)) return SQLITE_OK;
    std::string ident = "\"";
    for (char c : routine) ident += c == '.' ? std::string("\".\"") : std::string(1, c);
    return Deny(s, 904, ident + "\": invalid identifier");
}

int Authorize(void* data, int action, const char* a3, const char* a4, const char* dbName, const char* inner) {
    State& s = *static_cast<State*>(data);
    if (s.trusted > 0) return SQLITE_OK;
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE: return SQLITE_OK;
    case SQLITE_READ: return Table(s, Privilege::Select, a3, dbName, inner);
    case SQLITE_INSERT: return Table(s, Privilege::Insert, a3, dbName, inner);
    case SQLITE_UPDATE: return Table(s, Privilege::Update, a3, dbName, inner);
    case SQLITE_DELETE: return Table(s, Privilege::Delete, a3, dbName, inner);
    case SQLITE_FUNCTION: return Function(s, a4);
    case SQLITE_TRANSACTION:
        // COMMIT and ROLLBACK of the engine's transaction; a transaction of one's own
        // (BEGIN) would keep changes from being committed statement by statement.
        if (a3 && (core::SameText(a3, "COMMIT") || core::SameText(a3, "ROLLBACK"))) return SQLITE_OK;
        return Deny(s, kNoPrivilege, kNoPrivilegeText);
    default:
        // Definitions (CREATE, DROP, ALTER, indexes, triggers, views, virtual tables),
        // ATTACH, DETACH, PRAGMA, SAVEPOINT, ANALYZE, REINDEX: never for a user.
        return Deny(s, kNoPrivilege, kNoPrivilegeText);
    }
}

}  // namespace

void InstallAuthorizer(sqlite3* db, State& state) {
    state.enforce = true;
    sqlite3_set_authorizer(db, Authorize, &state);
}

}  // namespace dbe::rt
