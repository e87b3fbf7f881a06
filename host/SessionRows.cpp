/*
 * Replaces the session's *BDE* rows with one row per parameter, each numbered by its position.
 */
#include "SessionRows.h"

namespace {
const char* const SQL_DELETE = "delete tarbo.tarbo_session where name like '*BDE*%'";
const char* const SQL_INSERT =
    "insert into tarbo.tarbo_session (name, c_value, n_value) values (:name, :c_value, :n_value)";
}  // namespace

void WriteSessionRows(dbe::Connection& conn, const SessionParams& params) {
    conn.execute(SQL_DELETE);
    // Positions count from 1 in the order given, so three parameters get 1, 2 and 3.
    int pos = 1;
    for (const auto& [name, value] : params) {
        conn.execute(SQL_INSERT, {{"name", dbe::Value::Text("*BDE*" + name)},
                                  {"c_value", dbe::Value::Text(value)},
                                  {"n_value", dbe::Value::Int(pos++)}});
    }
}
