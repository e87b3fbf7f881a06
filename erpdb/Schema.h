#pragma once
// The ERP database's objects: one SQLite file per Oracle schema. Tables are declared with
// Oracle's types (NUMBER, VARCHAR2(n), DATE, BLOB) and capital column names, because the
// engine types result columns from these declarations.
#include <string>
#include <vector>

namespace erpdb {

// One schema file of a database folder and the statements that build it.
struct SchemaDdl {
    std::string name;                  // "tarbo_fin": file tarbo_fin.db, attached as tarbo_fin
    std::vector<std::string> tables;   // CREATE TABLE, run on the schema's own file
    std::vector<std::string> indexes;  // CREATE INDEX, run after a bulk fill
};

// A session-private table (kept per connection in the engine's temp schema).
struct SessionTableDdl {
    std::string name;  // "TARBO.CLAUSULA_IN"
    std::string ddl;   // CREATE TABLE for the temp schema
};

// The six schemas, in creation order: tarbo, tarbo_fis, tarbo_fin, tarbo_ger, tarbo_mat, tarbo_ven.
const std::vector<SchemaDdl>& Schemas();
std::vector<std::string> SchemaNames();

// tarbo.tarbo_session, tarbo.clausula_in and the pending accounting inconsistencies.
const std::vector<SessionTableDdl>& SessionTables();

// What an application user of the ERP may do beyond its own schema (it owns none): read
// the tables the system reads, execute the routines, and the DML the system itself runs on
// the session-private tables and on the recorded inconsistencies. Everything else is the
// schema owners' (the users named like the schemas).
struct GrantDdl {
    const char* privilege;  // SELECT, INSERT, UPDATE, DELETE, EXECUTE
    const char* object;     // "TARBO_FIN.TITULO_RECEBER", "TARBO.PKG_TARBO" (a package)
};
const std::vector<GrantDdl>& ApplicationGrants();

// Rows every database has, even an empty one: tarbo.dual and the error-message texts.
struct ErrorMessage {
    const char* code;  // "ORA-00001"
    const char* text;  // Portuguese sentence shown to the user (may hold line breaks)
};
const std::vector<ErrorMessage>& ErrorMessages();

}  // namespace erpdb
