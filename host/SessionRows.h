#pragma once
// The host's connection parameters as the plug-in takes them over: rows of the session
// table tarbo.tarbo_session named "*BDE*" + parameter name, the value in c_value and the
// position in n_value. The rows live in the host's own database session; DBSync reads
// and deletes them, so the host writes them again before every DBSync.
#include <string>
#include <utility>
#include <vector>

#include "dbengine/Engine.h"

using SessionParams = std::vector<std::pair<std::string, std::string>>;

// Replaces the "*BDE*" rows of the session with `params`, positions 1, 2, ... in order.
// Never pass a password here: the rows are plain table data.
void WriteSessionRows(dbe::Connection& conn, const SessionParams& params);
