#pragma once
// The engine's own objects on a PostgreSQL database (README.md, "PostgreSQL"):
//  - schema `ora` (USAGE and EXECUTE for everyone): the one-row table DUAL and Oracle's
//    built-ins with Oracle's semantics (to_char/to_date masks with the session's NLS
//    settings, trunc/round of dates and numbers, add_months, last_day, substr, instr,
//    session_set/session_get, raise_application_error, the conversions of bound text),
//    and the few functions of the catalog a session needs, SECURITY DEFINER;
//  - schema `ora_catalog` (no USAGE for anyone but its owner): engine_routine,
//    engine_session_table, engine_setting, engine_role, as in a folder's sys.db.
// Built by the database's tool (erpdb) with an administrator's connection.
#include <string>

namespace dbe::pg {

// The statements that create both schemas (run once, as one script, by a superuser).
const std::string& EngineSchemaSql();

// Oracle's column types in a CREATE TABLE made PostgreSQL's: NUMBER -> numeric,
// VARCHAR2 -> varchar, DATE -> timestamp(0), BLOB -> bytea, CLOB -> text.
std::string PgDdl(const std::string& oracleDdl);

}  // namespace dbe::pg
