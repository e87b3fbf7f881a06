#pragma once
// One unit of work of a connection: everything a DML statement or a block changes happens
// between the constructor and release(); a unit that is not released is rolled back when
// its Savepoint goes (also when an exception passes). Internal to the engine.
struct sqlite3;

namespace dbe {

namespace rt {
struct State;
}

class Savepoint {
public:
    // Opens the savepoint; throws dbe::Error when SQLite refuses.
    Savepoint(sqlite3* db, rt::State& state);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    // Keeps the changes. On failure they are rolled back and dbe::Error is thrown.
    void release();

private:
    void rollback() noexcept;

    sqlite3* db_;
    rt::State& state_;
    bool open_ = false;
};

}  // namespace dbe
