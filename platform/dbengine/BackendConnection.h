#pragma once
// What the engine's registry of connections needs of a backend (SQLite or PostgreSQL)
// beyond the public Connection: closing it at Logout.
#include "dbengine/Engine.h"

namespace dbe {

class BackendConnection : public Connection {
public:
    // Closes the connection; statements still held by callers throw on use afterwards.
    virtual void close() = 0;

    // Connection::execute on either backend: prepare, bind, execute, read every row.
    int64_t execute(const std::string& oracleSql, const std::vector<std::pair<std::string, Value>>& binds) override {
        auto st = prepare(oracleSql);
        for (const auto& [n, v] : binds) st->bind(n, v);
        st->execute();
        if (st->columnCount() > 0)
            while (st->step()) {
            }
        return st->rowsAffected();
    }
};

}  // namespace dbe
