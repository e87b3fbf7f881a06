#pragma once
// The per-connection runtime: built-in functions, stored routines, session state and the
// privilege checks of one SQLite connection. One source serves the engine (libdbengine.so)
// and the sqlite3 shell extension (libdbengine_ext.so, built with DBE_SQLITE_EXTENSION),
// which trusts its user and checks no privileges.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dbengine/Privileges.h"
#include "dbengine/SqliteStatement.h"
#include "dbengine/Translator.h"

struct sqlite3;

namespace dbe::rt {

struct State;

// Longest text a built-in function returns, in bytes: a longer result is
// "ORA-06502: PL/SQL: numeric or value error: character string buffer too small".
constexpr size_t kMaxText = 32767;

// The rows of the engine's catalog a connection needs (see README.md, "A database folder").
struct CatalogData {
    struct RoutineRow {
        std::string name, kind, params, body;
    };
    std::map<std::string, std::string> settings;                     // NAME -> VALUE
    std::vector<std::pair<std::string, std::string>> sessionTables;  // NAME, DDL
    std::vector<RoutineRow> routines;
    std::map<std::string, std::string> roles;  // NAME -> PASSWORD_HASH
    Privileges privileges;
    bool hasGrants = false;  // the catalog has its table of grants (older ones do not)
};

// Reads the catalog tables of the attached database `schema` ("main" when `db` is a
// connection to sys.db itself, "sys" in the shell). Throws dbe::Error.
CatalogData ReadCatalog(sqlite3* db, const std::string& schema);

// A stored routine registered as an SQL function of the connection.
struct Routine {
    std::string name;   // dotted, capitals
    std::string owner;  // its schema: the body runs with the owner's privileges
    bool procedure = false;
    std::vector<std::string> params;
    std::vector<std::string> bindNames;  // ":P_NAME" for each parameter
    std::string body;
    State* state = nullptr;
    bool translated = false;
    Translation translation;
    std::vector<SqliteStatement> cached;  // prepared body statements, reused between calls
    bool busy = false;                    // cached statements in use (a recursive call prepares its own)
};

struct State {
    sqlite3* db = nullptr;
    std::string user;           // login user in capitals (USER)
    std::string effectiveUser;  // whose privileges apply: the login user, or the owner of the running routine
    std::map<std::string, std::string> session;                // SESSION_SET / SESSION_GET, NLS_* settings
    std::map<std::string, std::unique_ptr<Routine>> routines;  // by dotted name
    std::map<std::string, Routine*> routineFunctions;          // by SQL function name
    std::set<std::string> sessionTables;                       // "TARBO.CLAUSULA_IN"
    std::map<std::string, std::string> sessionTableOf;         // temp table "CLAUSULA_IN" -> "TARBO.CLAUSULA_IN"
    std::vector<std::string> schemas;                          // attached schema files, in order (capitals)
    std::map<std::string, std::set<std::string>> triggers;     // schema -> its triggers (capitals)
    std::map<std::string, std::string> roles;                  // NAME -> PASSWORD_HASH
    Privileges privileges;
    std::map<std::string, std::string> columnTypes;
    bool cacheStatements = true;  // false in the shell, whose close refuses open statements
    bool enforce = false;         // privileges checked (the engine; never the shell)
    int trusted = 0;              // the engine's own statements are running (see TrustedScope)
    int depth = 0;                // nesting of routine calls
    // The refusal the privilege check gave while a statement was prepared: code and text.
    int denialCode = 0;
    std::string denialText;

    TranslateContext context();
    std::string setting(const std::string& name) const;
    void releaseStatements();  // finalizes every cached routine statement
    void deny(int code, const std::string& text);
    // The refusal recorded since the last call, as an ORA message ("" for none); clears it.
    std::string takeDenial();
};

// While it lives, the statements the engine runs for itself (savepoints, PRAGMA
// table_info) pass the privilege check.
class TrustedScope {
public:
    explicit TrustedScope(State& s) : s_(s) { ++s_.trusted; }
    ~TrustedScope() { --s_.trusted; }
    TrustedScope(const TrustedScope&) = delete;
    TrustedScope& operator=(const TrustedScope&) = delete;

private:
    State& s_;
};

// While it lives, the privileges of `user` apply (a routine runs with its owner's).
class UserScope {
public:
    UserScope(State& s, const std::string& user) : s_(s), saved_(s.effectiveUser) { s_.effectiveUser = user; }
    ~UserScope() { s_.effectiveUser = saved_; }
    UserScope(const UserScope&) = delete;
    UserScope& operator=(const UserScope&) = delete;

private:
    State& s_;
    std::string saved_;
};

// Sets up a connection whose schema files are already attached: speed pragmas,
// case-sensitive LIKE, the one-row table DUAL, the session-private tables in temp, the
// built-in functions and the stored routines of `catalog`. NLS defaults: NLS_DATE_FORMAT
// 'DD-MON-RR', NLS_NUMERIC_CHARACTERS '.,', unless the catalog's settings hold those names.
// Throws dbe::Error.
void Install(sqlite3* db, State& state, CatalogData catalog);

// Makes SQLite ask `state` before every table, column, function and statement kind a
// statement uses (see README.md, "Privileges"). Engine only.
void InstallAuthorizer(sqlite3* db, State& state);

// Declared type of a column as the translator asks for it (cached in the state).
std::string ColumnType(State& state, const std::string& schema, const std::string& table, const std::string& column);

}  // namespace dbe::rt
