#pragma once
// What the engine's registry of connections needs of a backend (SQLite or PostgreSQL)
// beyond the public Connection: closing it at Logout.
#include "dbengine/Engine.h"

namespace dbe {

class BackendConnection : public Connection {
public:
    // Closes the connection; statements still held by callers throw on use afterwards.
    virtual void close() = 0;
};

}  // namespace dbe
