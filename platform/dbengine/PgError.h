#pragma once
// PostgreSQL's errors as the engine's ORA errors (README.md, "PostgreSQL"): by SQLSTATE,
// with the server's message kept as detail(). A message raised as "ORA-nnnnn: text" (the
// engine's functions, raise_application_error) is kept as it is.
#include <libpq-fe.h>

#include <string>

#include "dbengine/Engine.h"

namespace dbe::pg {

Error ErrorFromResult(const PGresult* r);
// A failed connection attempt (no SQLSTATE): bad credentials ORA-01017, else ORA-12154.
Error ErrorFromConnect(const std::string& message);

}  // namespace dbe::pg
