#pragma once
// SQLite's messages in Oracle's words (see README.md, "Errors"). Internal to the engine.
#include <string>

#include "dbengine/Engine.h"

struct sqlite3;

namespace dbe {

// The dbe::Error for one of SQLite's messages; a message that already reads "ORA-nnnnn: "
// is kept as it stands.
Error ErrorFromSqlite(const std::string& message);
// The error of the last failed call on `db`.
Error LastSqliteError(sqlite3* db);

}  // namespace dbe
