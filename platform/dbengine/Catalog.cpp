/*
 * Builds and edits engine database folders directly through the SQLite C API: sys.db with the
 * catalog tables, one file per schema, and rows for users, roles, routines, session tables,
 * settings and grants. Each public function opens its file through the File wrapper, runs its
 * statements and closes the file when the wrapper leaves scope, so nothing stays open between
 * calls. CreatePrivate makes a missing file with mode 0600 before SQLite opens it read-write
 * without SQLITE_OPEN_CREATE. Every function that writes catalog rows needs CreateFolder to have
 * made sys.db first, because OpenSys refuses a folder without it. Names are stored in capitals,
 * while schema file names are lower case.
 */
#include "dbengine/Catalog.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/Strings.h"
#include "dbengine/Engine.h"
#include "dbengine/Privileges.h"
#include "dbengine/SqliteStatement.h"

namespace dbe::catalog {
namespace {

// Every statement is IF NOT EXISTS, so running it again on an existing sys.db neither fails nor
// drops rows. The CHECK constraints limit KIND and PRIVILEGE to fixed sets, and the grant key
// makes each (grantee, privilege, object) triple unique.
const char* const kCatalogDdl =
    "CREATE TABLE IF NOT EXISTS engine_user (NAME TEXT PRIMARY KEY, PASSWORD_HASH TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS engine_role (NAME TEXT PRIMARY KEY, PASSWORD_HASH TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS engine_routine (NAME TEXT PRIMARY KEY, KIND TEXT NOT NULL"
    " CHECK (KIND IN ('FUNCTION','PROCEDURE')), PARAMS TEXT NOT NULL DEFAULT '', BODY TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS engine_session_table (NAME TEXT PRIMARY KEY, DDL TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS engine_setting (NAME TEXT PRIMARY KEY, VALUE TEXT);"
    "CREATE TABLE IF NOT EXISTS engine_grant (GRANTEE TEXT NOT NULL, PRIVILEGE TEXT NOT NULL"
    " CHECK (PRIVILEGE IN ('SELECT','INSERT','UPDATE','DELETE','EXECUTE')), OBJECT TEXT NOT NULL,"
    " PRIMARY KEY (GRANTEE, PRIVILEGE, OBJECT));";

// A database file that does not exist yet is made readable and writable by its owner only
// (SQLite would follow the umask); its journals take the same mode from it.
void CreatePrivate(const std::string& path) {
    // O_EXCL makes the call fail with EEXIST when the file already exists. Such a file is left
    // exactly as it is, mode included; only a newly made file gets 0600.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return;
        throw Error(0, "Cannot create " + path + ": " + std::strerror(errno));
    }
    ::fchmod(fd, 0600);
    ::close(fd);
}

// One open file, closed on scope exit.
class File {
public:
    // The file is made before the open, so SQLITE_OPEN_READWRITE without SQLITE_OPEN_CREATE is
    // enough and the file never gets umask-based permissions.
    explicit File(const std::string& path) {
        CreatePrivate(path);
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            // sqlite3_open_v2 can set db_ even when it fails, so its message is read before the
            // handle is closed; a null db_ means SQLite could not allocate a handle.
            std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw Error(0, "Cannot open " + path + ": " + msg);
        }
        // A statement waits up to 5 seconds for a lock held by another process before it fails as
        // busy.
        sqlite3_busy_timeout(db_, 5000);
    }
    ~File() { sqlite3_close(db_); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Runs every statement in sql. SQLite's own error text is copied into msg before sqlite3_free
    // releases it.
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
        SqliteStatement st;
        if (st.prepare(db_, sql) != SQLITE_OK) throw Error(0, sqlite3_errmsg(db_));
        // Parameters are 1-based, so args[0] goes to ?1. SQLITE_TRANSIENT makes SQLite take its
        // own copy of each text.
        for (size_t i = 0; i < args.size(); ++i)
            sqlite3_bind_text64(st.get(), static_cast<int>(i + 1), args[i].data(), args[i].size(), SQLITE_TRANSIENT,
                                SQLITE_UTF8);
        // Only statements that return no rows are expected here; a row (SQLITE_ROW) is reported as
        // an error, just like a failure.
        if (sqlite3_step(st.get()) != SQLITE_DONE) throw Error(0, sqlite3_errmsg(db_));
    }
    std::vector<std::vector<std::string>> rows(const char* sql) { return TextRows(db_, sql); }

private:
    sqlite3* db_ = nullptr;
};

// The catalog always has the fixed name sys.db. CreateSchema refuses the schema name "sys", so a
// schema file can never replace it.
std::string SysPath(const std::string& dir) { return (std::filesystem::path(dir) / "sys.db").string(); }

// The existence check is needed because File would otherwise create an empty sys.db without
// catalog tables. File can be neither copied nor moved, so returning it by value depends on C++17
// guaranteed copy elision.
File OpenSys(const std::string& dir) {
    if (!std::filesystem::exists(SysPath(dir))) throw Error(0, "Not a database folder (no sys.db): " + dir);
    return File(SysPath(dir));
}

// table is spliced into the SQL text; only the two fixed table names from SetUser and SetRole
// reach it. INSERT OR REPLACE overwrites the hash of an existing name.
void PutSecret(const std::string& dir, const char* table, const std::string& name, const std::string& password,
               int iterations) {
    File f = OpenSys(dir);
    std::string sql = std::string("INSERT OR REPLACE INTO ") + table + " (NAME, PASSWORD_HASH) VALUES (?1, ?2)";
    f.run(sql.c_str(), {core::UpperAscii(name), HashPassword(password, iterations)});
}

}  // namespace

// For example, dir "/data/db" and schema "Tarbo_Fin" give "/data/db/tarbo_fin.db".
std::string SchemaPath(const std::string& dir, const std::string& schema) {
    return (std::filesystem::path(dir) / (core::LowerAscii(schema) + ".db")).string();
}

void CreateFolder(const std::string& dir, const std::vector<std::string>& schemas) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw Error(0, "Cannot create the folder " + dir + ": " + ec.message());
    {
        // The block closes sys.db before any schema file is created.
        File sys(SysPath(dir));
        sys.exec(kCatalogDdl);
    }
    for (const auto& s : schemas) CreateSchema(dir, s);
}

void CreateSchema(const std::string& dir, const std::string& schema) {
    // Only ASCII letters, digits and '_' are allowed, which keeps the name usable as a file stem
    // and an attach name. "sys" would clash with the catalog file, and "main" and "temp" are
    // SQLite's own database names. The check ignores case.
    if (schema.empty() || core::LowerAscii(schema) == "sys" || core::LowerAscii(schema) == "main" ||
        core::LowerAscii(schema) == "temp" || !std::all_of(schema.begin(), schema.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        }))
        throw Error(0, "Invalid schema name: " + schema);
    // An existing file is opened and left as it is; a new one is created with mode 0600 by the
    // File constructor.
    File f(SchemaPath(dir, schema));
    // Writing the header makes the file exist on disk.
    f.exec("PRAGMA application_id = 1145193777;");
}

void Exec(const std::string& dir, const std::string& schema, const std::string& sql) {
    // The schema "sys", in any case, targets the catalog file itself.
    std::string path = core::LowerAscii(schema) == "sys" ? SysPath(dir) : SchemaPath(dir, schema);
    // This check keeps File from creating a missing schema file as a side effect.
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
    // kind is upper-cased before the check, so "procedure" is accepted and stored as PROCEDURE,
    // which matches the table's CHECK.
    std::string k = core::UpperAscii(kind);
    if (k != "FUNCTION" && k != "PROCEDURE") throw Error(0, "Routine kind must be FUNCTION or PROCEDURE: " + kind);
    File f = OpenSys(dir);
    f.run("INSERT OR REPLACE INTO engine_routine (NAME, KIND, PARAMS, BODY) VALUES (?1, ?2, ?3, ?4)",
          {core::UpperAscii(name), k, core::UpperAscii(params), body});
}

void DropRoutine(const std::string& dir, const std::string& name) {
    File f = OpenSys(dir);
    // Removing a name that was never registered deletes nothing and raises no error.
    f.run("DELETE FROM engine_routine WHERE NAME = ?1", {core::UpperAscii(name)});
}

void PutSessionTable(const std::string& dir, const std::string& name, const std::string& ddl) {
    File f = OpenSys(dir);
    f.run("INSERT OR REPLACE INTO engine_session_table (NAME, DDL) VALUES (?1, ?2)", {core::UpperAscii(name), ddl});
}

void PutSetting(const std::string& dir, const std::string& name, const std::string& value) {
    File f = OpenSys(dir);
    f.run("INSERT OR REPLACE INTO engine_setting (NAME, VALUE) VALUES (?1, ?2)", {core::UpperAscii(name), value});
}

void Grant(const std::string& dir, const std::string& privilege, const std::string& object,
           const std::string& grantee) {
    Grant(dir, std::vector<GrantRow>{{grantee, privilege, object}});
}

void Grant(const std::string& dir, const std::vector<GrantRow>& grants) {
    File f = OpenSys(dir);
    // All rows go into one transaction. If a row fails validation, the throw skips COMMIT, and
    // closing the file when f leaves scope rolls the open transaction back, so none of the batch
    // is stored.
    f.exec("BEGIN");
    for (const GrantRow& g : grants) {
        Privilege p;
        // The privilege is stored as PrivilegeName of the parsed value, so the row always uses the
        // spelling the table's CHECK accepts.
        if (!ParsePrivilege(g.privilege, p)) throw Error(0, "Unknown privilege: " + g.privilege);
        if (Privileges::SchemaOf(g.object).empty()) throw Error(0, "Grant on an object without a schema: " + g.object);
        if (g.grantee.empty()) throw Error(0, "Grant without a grantee");
        // INSERT OR IGNORE makes granting an existing triple again a no-op.
        f.run("INSERT OR IGNORE INTO engine_grant (GRANTEE, PRIVILEGE, OBJECT) VALUES (?1, ?2, ?3)",
              {core::UpperAscii(g.grantee), PrivilegeName(p), core::UpperAscii(g.object)});
    }
    f.exec("COMMIT");
}

void Revoke(const std::string& dir, const std::string& privilege, const std::string& object,
            const std::string& grantee) {
    File f = OpenSys(dir);
    // Matching is on upper-cased text. A revoke that matches no row is not an error.
    f.run("DELETE FROM engine_grant WHERE GRANTEE = ?1 AND PRIVILEGE = ?2 AND OBJECT = ?3",
          {core::UpperAscii(grantee), core::UpperAscii(privilege), core::UpperAscii(object)});
}

std::vector<GrantRow> Grants(const std::string& dir) {
    File f = OpenSys(dir);
    std::vector<GrantRow> out;
    // The ordering gives callers a stable listing: by grantee, then object, then privilege.
    for (auto& row : f.rows("SELECT GRANTEE, PRIVILEGE, OBJECT FROM engine_grant ORDER BY GRANTEE, OBJECT, PRIVILEGE"))
        out.push_back({row[0], row[1], row[2]});
    return out;
}

}  // namespace dbe::catalog
