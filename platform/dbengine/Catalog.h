#pragma once
// Builds database folders for the engine with the raw SQLite API: the catalog file
// sys.db (users, roles, routines, session-private tables, settings) and one file per
// schema. Used by the erpdb tool and by test fixtures. Every function opens the file,
// does its work and closes it again; errors are dbe::Error.
#include <string>
#include <vector>

namespace dbe::catalog {

// Iterations of PBKDF2 used for stored passwords unless a caller asks for fewer.
constexpr int kDefaultIterations = 100000;

// "<dir>/<schema>.db" (schema in lower case).
std::string SchemaPath(const std::string& dir, const std::string& schema);

// Creates `dir` (and parents) when missing, sys.db with the catalog tables, and an empty
// file for each schema. Safe to call again on an existing folder: nothing is dropped.
// Files this module creates are readable and writable by their owner only (mode 0600).
void CreateFolder(const std::string& dir, const std::vector<std::string>& schemas = {});
// Creates the (empty) file of one more schema; connections opened later attach it.
void CreateSchema(const std::string& dir, const std::string& schema);
// Runs raw SQLite text (several statements allowed) on one schema file, e.g. its DDL.
void Exec(const std::string& dir, const std::string& schema, const std::string& sql);

// Creates or replaces a login user / database role; the password is stored only as
// dbe::HashPassword(password, iterations). Names are kept in capitals.
void SetUser(const std::string& dir, const std::string& name, const std::string& password,
             int iterations = kDefaultIterations);
void SetRole(const std::string& dir, const std::string& name, const std::string& password,
             int iterations = kDefaultIterations);

// Registers or replaces a stored routine. `name` as called, e.g.
// "TARBO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO" (kept in capitals); `kind` is
// "FUNCTION" or "PROCEDURE"; `params` the comma-separated parameter names (bind names of
// the body, without colon); `body` the Oracle-dialect text (see README.md).
void PutRoutine(const std::string& dir, const std::string& name, const std::string& kind, const std::string& params,
                const std::string& body);
void DropRoutine(const std::string& dir, const std::string& name);

// Registers or replaces a session-private table: `name` as statements write it
// ("TARBO.CLAUSULA_IN"), `ddl` a CREATE TABLE whose column list is used for the
// connection's temp schema.
void PutSessionTable(const std::string& dir, const std::string& name, const std::string& ddl);

// Sets an engine setting of the database.
void PutSetting(const std::string& dir, const std::string& name, const std::string& value);

// Privileges (README.md, "Privileges"). The owner of a schema (the user of the same name)
// holds every privilege on its objects; anyone else needs a grant. `privilege` is SELECT,
// INSERT, UPDATE, DELETE or EXECUTE; `object` "SCHEMA.TABLE", "SCHEMA.ROUTINE" or
// "SCHEMA.PACKAGE" (covering the package's routines); a session-private table is granted
// under its own name ("TARBO.CLAUSULA_IN"). Connections opened later see the change.
struct GrantRow {
    std::string grantee, privilege, object;
};
void Grant(const std::string& dir, const std::string& privilege, const std::string& object, const std::string& grantee);
// Several grants in one transaction.
void Grant(const std::string& dir, const std::vector<GrantRow>& grants);
void Revoke(const std::string& dir, const std::string& privilege, const std::string& object,
            const std::string& grantee);
// Every grant of the database, by grantee and object.
std::vector<GrantRow> Grants(const std::string& dir);

}  // namespace dbe::catalog
