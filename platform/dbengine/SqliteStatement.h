#pragma once
// Owner of one prepared SQLite statement: finalized when the owner goes. Internal to the
// engine (the runtime, the connection and the catalog helpers); sqlite3.h stays out.
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace dbe {

class SqliteStatement {
public:
    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept : st_(other.st_) { other.st_ = nullptr; }
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Prepares the first statement of `sql` (`bytes` long, -1: up to the NUL) on `db`.
    // Returns SQLite's result code; on failure the owner stays empty. `tail` (optional)
    // receives the text after the statement.
    int prepare(sqlite3* db, const char* sql, int bytes = -1, const char** tail = nullptr);

    sqlite3_stmt* get() const { return st_; }
    explicit operator bool() const { return st_ != nullptr; }

private:
    sqlite3_stmt* st_ = nullptr;
};

// Every row of a query as text columns (NULL as ""). Throws dbe::Error with SQLite's message.
std::vector<std::vector<std::string>> TextRows(sqlite3* db, const std::string& sql);

}  // namespace dbe
