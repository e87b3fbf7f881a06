#pragma once
// The per-connection runtime: built-in functions, stored routines and session state of one
// SQLite connection. One source serves the engine (libdbengine.so) and the sqlite3 shell
// extension (libdbengine_ext.so, built with DBE_SQLITE_EXTENSION).
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dbengine/Translator.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dbe::rt {

struct State;

// A stored routine registered as an SQL function of the connection.
struct Routine {
    std::string name;  // dotted, capitals
    bool procedure = false;
    std::vector<std::string> params;
    std::vector<std::string> bindNames;  // ":P_NAME" for each parameter
    std::string body;
    State* owner = nullptr;
    bool translated = false;
    Translation translation;
    std::vector<sqlite3_stmt*> cached;  // prepared body statements, reused between calls
    bool busy = false;                  // cached statements in use (a recursive call prepares its own)
};

struct State {
    sqlite3* db = nullptr;
    std::string user;                           // login user in capitals (USER)
    std::map<std::string, std::string> session;  // SESSION_SET / SESSION_GET, NLS_* settings
    std::map<std::string, std::unique_ptr<Routine>> routines;
    std::set<std::string> sessionTables;         // "TARBO.CLAUSULA_IN"
    std::map<std::string, std::string> columnTypes;
    bool cacheStatements = true;  // false in the shell, whose close refuses open statements
    int depth = 0;                // nesting of routine calls

    TranslateContext context();
    std::string setting(const std::string& name) const;
    void releaseStatements();  // finalizes every cached routine statement
    ~State();
};

// Sets up a connection whose schema files are already attached (`sys` among them when the
// database has a catalog): speed pragmas, case-sensitive LIKE, the one-row table DUAL, the
// session-private tables in temp, the built-in functions and the stored routines.
// NLS defaults: NLS_DATE_FORMAT 'DD-MON-RR', NLS_NUMERIC_CHARACTERS '.,', unless
// sys.engine_setting holds rows of those names. Throws dbe::Error.
void Install(sqlite3* db, State& state);

// Declared type of a column as the translator asks for it (cached in the state).
std::string ColumnType(State& state, const std::string& schema, const std::string& table, const std::string& column);

}  // namespace dbe::rt
