#include "dbengine/Catalog.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#include "dbengine/Engine.h"

namespace dbe::catalog {
namespace {

const char* const kCatalogDdl =
    "CREATE TABLE IF NOT EXISTS engine_user (NAME TEXT PRIMARY KEY, PASSWORD_HASH TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS engine_role (NAME TEXT PRIMARY KEY, PASSWORD_HASH TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS engine_routine (NAME TEXT PRIMARY KEY, KIND TEXT NOT NULL"
    " CHECK (KIND IN ('FUNCTION','PROCEDURE')), PARAMS TEXT NOT NULL DEFAULT '', BODY TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS engine_session_table (NAME TEXT PRIMARY KEY, DDL TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS engine_setting (NAME TEXT PRIMARY KEY, VALUE TEXT);";

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// One open file, closed on scope exit.
class File {
public:
    explicit File(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw Error(0, "Cannot open " + path + ": " + msg);
        }
        sqlite3_busy_timeout(db_, 5000);
    }
    ~File() { sqlite3_close(db_); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    void exec(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : sqlite3_errmsg(db_);
            sqlite3_free(err);
            throw Error(0, msg);
        }
    }
    // Runs one statement with text parameters ?1..?n.
    void run(const char* sql, const std::vector<std::string>& args) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) throw Error(0, sqlite3_errmsg(db_));
        for (size_t i = 0; i < args.size(); ++i)
            sqlite3_bind_text(st, static_cast<int>(i + 1), args[i].c_str(), static_cast<int>(args[i].size()),
                              SQLITE_TRANSIENT);
        int rc = sqlite3_step(st);
        std::string msg = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) throw Error(0, msg);
    }

private:
    sqlite3* db_ = nullptr;
};

std::string SysPath(const std::string& dir) { return (std::filesystem::path(dir) / "sys.db").string(); }

File OpenSys(const std::string& dir) {
    if (!std::filesystem::exists(SysPath(dir)))
        throw Error(0, "Not a database folder (no sys.db): " + dir);
    return File(SysPath(dir));
}

void PutSecret(const std::string& dir, const char* table, const std::string& name, const std::string& password,
               int iterations) {
    File f = OpenSys(dir);
    std::string sql = std::string("INSERT OR REPLACE INTO ") + table + " (NAME, PASSWORD_HASH) VALUES (?1, ?2)";
    f.run(sql.c_str(), {Upper(name), HashPassword(password, iterations)});
}

}  // namespace

std::string SchemaPath(const std::string& dir, const std::string& schema) {
    return (std::filesystem::path(dir) / (Lower(schema) + ".db")).string();
}

void CreateFolder(const std::string& dir, const std::vector<std::string>& schemas) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw Error(0, "Cannot create the folder " + dir + ": " + ec.message());
    {
        File sys(SysPath(dir));
        sys.exec(kCatalogDdl);
    }
    for (const auto& s : schemas) CreateSchema(dir, s);
}

void CreateSchema(const std::string& dir, const std::string& schema) {
    if (schema.empty() || Lower(schema) == "sys" || Lower(schema) == "main" || Lower(schema) == "temp" ||
        !std::all_of(schema.begin(), schema.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        }))
        throw Error(0, "Invalid schema name: " + schema);
    File f(SchemaPath(dir, schema));
    // Writing the header makes the file exist on disk.
    f.exec("PRAGMA application_id = 1145193777;");
}

void Exec(const std::string& dir, const std::string& schema, const std::string& sql) {
    std::string path = Lower(schema) == "sys" ? SysPath(dir) : SchemaPath(dir, schema);
    if (!std::filesystem::exists(path)) throw Error(0, "No such schema file: " + path);
    File f(path);
    f.exec(sql);
}

void SetUser(const std::string& dir, const std::string& name, const std::string& password, int iterations) {
    PutSecret(dir, "engine_user", name, password, iterations);
}

void SetRole(const std::string& dir, const std::string& name, const std::string& password, int iterations) {
    PutSecret(dir, "engine_role", name, password, iterations);
}

void PutRoutine(const std::string& dir, const std::string& name, const std::string& kind, const std::string& params,
                const std::string& body) {
    std::string k = Upper(kind);
    if (k != "FUNCTION" && k != "PROCEDURE") throw Error(0, "Routine kind must be FUNCTION or PROCEDURE: " + kind);
    File f = OpenSys(dir);
    f.run("INSERT OR REPLACE INTO engine_routine (NAME, KIND, PARAMS, BODY) VALUES (?1, ?2, ?3, ?4)",
          {Upper(name), k, Upper(params), body});
}

void DropRoutine(const std::string& dir, const std::string& name) {
    File f = OpenSys(dir);
    f.run("DELETE FROM engine_routine WHERE NAME = ?1", {Upper(name)});
}

void PutSessionTable(const std::string& dir, const std::string& name, const std::string& ddl) {
    File f = OpenSys(dir);
    f.run("INSERT OR REPLACE INTO engine_session_table (NAME, DDL) VALUES (?1, ?2)", {Upper(name), ddl});
}

void PutSetting(const std::string& dir, const std::string& name, const std::string& value) {
    File f = OpenSys(dir);
    f.run("INSERT OR REPLACE INTO engine_setting (NAME, VALUE) VALUES (?1, ?2)", {Upper(name), value});
}

}  // namespace dbe::catalog
