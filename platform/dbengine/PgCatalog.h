#pragma once
// Puts an engine database folder (README.md, "A database folder") on a PostgreSQL server:
// the same schemas, rows, routines, session-private tables, settings, users, role and
// grants (README.md, "PostgreSQL"). Used by the database's tool (erpdb --server) and by
// the test fixtures that run a suite against the server. Errors are dbe::Error.
#include <map>
#include <string>

namespace dbe::pgcatalog {

struct CopyOptions {
    // Login passwords by user (capitals): the folder keeps only hashes, and the server needs
    // the password to make its own verifier. A user without one gets no login on the server.
    std::map<std::string, std::string> passwords;
    // Drops the engine's and the folder's schemas first when the database already has them.
    bool replace = false;
};

// Copies the folder `dir` into `database` on the server named by `adminServer` (a URL or a
// libpq keyword string of a role that may create databases and roles; its password from
// PGPASSFILE or PGPASSWORD, never from an argument). The database is created when
// missing. Returns the server name users log in with (a libpq keyword string without user
// or password) for dbe::Login's SERVER NAME.
std::string CopyFolder(const std::string& dir, const std::string& adminServer, const std::string& database,
                       const CopyOptions& options);

// The PostgreSQL type of a routine parameter, from its name (routines declare no types):
// a name holding DATA is a DATE (timestamp), one of the text names (MSG, MENSAGEM, TEXTO,
// ESPECIE, DOCUMENTO, DESCRICAO, NOME, SIGLA, ...) VARCHAR2 (text), anything else NUMBER.
std::string ParamType(const std::string& name);

// The database named in a server name ("" when it names none).
std::string DatabaseOf(const std::string& server);

}  // namespace dbe::pgcatalog
