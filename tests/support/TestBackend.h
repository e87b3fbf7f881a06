#pragma once
// The backend a suite's databases live on. By default a test logs in to its database
// folder (SQLite). Run with ERPDB_TEST_BACKEND=postgres (scripts/with-postgres sets the
// server; ./test does both runs), the same folder is copied to a database of the server
// ERPDB_TEST_SERVER and the test logs in there: one switch, the same tests.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "dbengine/PgCatalog.h"

namespace testsupport {

// The server the throwaway cluster of scripts/with-postgres offers (ERPDB_TEST_SERVER); a
// test that needs it and has none fails with the reason.
inline std::string AdminServer() {
    const char* s = std::getenv("ERPDB_TEST_SERVER");
    if (!s || !*s)
        throw std::runtime_error(
            "no PostgreSQL server: ERPDB_TEST_SERVER is not set (run the test through "
            "scripts/with-postgres, which starts a throwaway cluster; ./test does)");
    return s;
}

inline bool OnPostgres() {
    const char* b = std::getenv("ERPDB_TEST_BACKEND");
    return b && std::string(b) == "postgres";
}

// The SERVER NAME a test logs in with for the database folder `dir`: the folder itself, or
// on PostgreSQL a database holding a copy of the folder as it is now (copied again when a
// file of the folder changed since). `passwords` are the logins' passwords by user (the
// folder keeps only hashes). A server that is wanted but cannot be had fails the test
// with the reason; it never falls back to the folder.
inline std::string ServerFor(const std::string& dir, const std::map<std::string, std::string>& passwords) {
    if (!OnPostgres()) return dir;
    const std::string admin = AdminServer();
    namespace fs = std::filesystem;
    std::string state = dir;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        state += "|" + e.path().filename().string() + ":" + std::to_string(e.file_size()) + ":" +
                 std::to_string(e.last_write_time().time_since_epoch().count());
    }
    static std::string copiedState, server;
    if (state == copiedState) return server;
    dbe::pgcatalog::CopyOptions o;
    o.passwords = passwords;
    o.replace = true;
    try {
        server = dbe::pgcatalog::CopyFolder(dir, admin, "erp_test_" + std::to_string(getpid()), o);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("cannot put the test database on the PostgreSQL server ") + admin + ": " +
                                 e.what());
    }
    copiedState = state;
    return server;
}

}  // namespace testsupport
