#pragma once
// The engine's types under the data layer's own names. Code above the data layer (the
// plug-in, the windows, the reports) spells these and never the engine's namespace or
// headers: the data layer is its only door to the database.
#include "dbengine/Engine.h"

namespace db {

using Value = dbe::Value;            // one column value or bound parameter
using ColumnType = dbe::ColumnType;  // a column's declared type
using Statement = dbe::Statement;    // a prepared statement (what a dataset reads from)
using Connection = dbe::Connection;  // an open connection of the engine
using SessionId = dbe::SessionId;    // the session a connection handle belongs to
using DbHandle = dbe::DbHandle;      // a connection handle, as the host passes it on

inline constexpr SessionId kDefaultSession = dbe::kDefaultSession;

}  // namespace db
