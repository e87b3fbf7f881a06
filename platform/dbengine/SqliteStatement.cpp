// Compiled into the engine and the shell extension (where every sqlite3_* call goes
// through the shell's API table).
#ifdef DBE_SQLITE_EXTENSION
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif

#include "dbengine/SqliteStatement.h"

#include "dbengine/Engine.h"

namespace dbe {

// sqlite3_finalize on a null handle is a harmless no-op, so empty and moved-from owners destruct
// cleanly.
SqliteStatement::~SqliteStatement() { sqlite3_finalize(st_); }

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    // Without this check, a self-move would finalize the statement and then keep the dangling
    // handle.
    if (this != &other) {
        sqlite3_finalize(st_);
        st_ = other.st_;
        other.st_ = nullptr;
    }
    return *this;
}

int SqliteStatement::prepare(sqlite3* db, const char* sql, int bytes, const char** tail) {
    // The old statement is dropped first, so the owner is empty whenever the new prepare fails.
    sqlite3_finalize(st_);
    st_ = nullptr;
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, bytes, &st, tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        return rc;
    }
    st_ = st;
    return rc;
}

std::vector<std::vector<std::string>> TextRows(sqlite3* db, const std::string& sql) {
    SqliteStatement st;
    // The error carries code 0 and SQLite's raw text, not the Oracle mapping from ErrorFromSqlite.
    if (st.prepare(db, sql.c_str()) != SQLITE_OK) throw Error(0, sqlite3_errmsg(db));
    std::vector<std::vector<std::string>> rows;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(st.get()); ++i) {
            const unsigned char* p = sqlite3_column_text(st.get(), i);
            row.emplace_back(p ? reinterpret_cast<const char*>(p) : "");
        }
        rows.push_back(std::move(row));
    }
    // Any step result other than SQLITE_DONE is an error, and the rows gathered so far are
    // discarded.
    if (rc != SQLITE_DONE) throw Error(0, sqlite3_errmsg(db));
    return rows;
}

}  // namespace dbe
