#include "dbengine/Savepoint.h"

#include <sqlite3.h>

#include <string>

#include "dbengine/Runtime.h"
#include "dbengine/SqliteError.h"

namespace dbe {

namespace {

// Runs one of the engine's own statements; "" when it succeeded, else SQLite's message.
std::string Run(sqlite3* db, rt::State& state, const char* sql) {
    rt::TrustedScope trusted(state);
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return {};
    std::string m = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    return m;
}

}  // namespace

Savepoint::Savepoint(sqlite3* db, rt::State& state) : db_(db), state_(state) {
    const std::string m = Run(db_, state_, "SAVEPOINT dbe_unit");
    if (!m.empty()) throw ErrorFromSqlite(m);
    open_ = true;
}

Savepoint::~Savepoint() {
    if (open_) rollback();
}

void Savepoint::release() {
    const std::string m = Run(db_, state_, "RELEASE dbe_unit");
    if (m.empty()) {
        open_ = false;
        return;
    }
    rollback();
    throw ErrorFromSqlite(m);
}

void Savepoint::rollback() noexcept {
    // After an interrupted statement SQLite may already have rolled the transaction back;
    // then there is nothing left to undo and the failure of these statements is expected.
    Run(db_, state_, "ROLLBACK TO dbe_unit");
    Run(db_, state_, "RELEASE dbe_unit");
    open_ = false;
}

}  // namespace dbe
