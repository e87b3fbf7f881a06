/*
 * Builds a database folder and its logins. CreateDatabase refuses a folder that already has
 * sys.db, has dbe::catalog create the folder, then runs every schema's table DDL and the catalog's
 * rows through one Batch. A Batch is a single SQLite connection that attaches sys.db and each
 * schema file and keeps one transaction open until commit(). CreateIndexes uses a second Batch,
 * either straight after the tables or after a bulk fill. Logins go through dbe::catalog calls
 * instead of a Batch, and each random password is paired with a credentials file.
 */
#include "Database.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#include "Demo.h"
#include "Routines.h"
#include "Schema.h"
#include "core/Exception.h"
#include "core/Strings.h"
#include "dbengine/Catalog.h"

namespace erpdb {

namespace fs = std::filesystem;

namespace {

// The schema files and the catalog attached to one connection, written in one transaction
// without syncing every step: a database being created is thrown away, not repaired, when
// the machine stops half-way.
class Batch {
public:
    // The connection's own database is an empty in-memory one, so every statement must name the
    // schema of its table. BEGIN comes only after all the ATTACH statements, because SQLite
    // refuses ATTACH inside a transaction.
    explicit Batch(const std::string& dir) {
        if (sqlite3_open(":memory:", &db_) != SQLITE_OK) throw core::Exception("Cannot open SQLite");
        attach("sys", (fs::path(dir) / "sys.db").string());
        for (const auto& s : SchemaNames()) attach(s, dbe::catalog::SchemaPath(dir, s));
        exec("BEGIN");
    }
    // Anything not yet committed is rolled back, so an exception between the constructor and
    // commit() leaves no partial rows in the attached files.
    ~Batch() {
        if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    void exec(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : sqlite3_errmsg(db_);
            sqlite3_free(err);
            throw core::Exception("Creating the database: " + msg);
        }
    }
    // open_ is cleared only after COMMIT succeeds, so a failed COMMIT is still rolled back by the
    // destructor. Statements run after commit() are in autocommit mode, as ANALYZE is in
    // CreateIndexes.
    void commit() {
        exec("COMMIT");
        open_ = false;
    }

private:
    // Each attached file gets no syncing, an in-memory journal and a 65536 KiB cache (a negative
    // cache_size counts KiB, not pages).
    void attach(const std::string& name, const std::string& path) {
        exec("ATTACH DATABASE " + core::QuotedStr(path) + " AS " + name);
        exec("PRAGMA " + name + ".synchronous = OFF");
        exec("PRAGMA " + name + ".journal_mode = MEMORY");
        exec("PRAGMA " + name + ".cache_size = -65536");
    }

    sqlite3* db_ = nullptr;
    bool open_ = true;
};

// "CREATE TABLE X" / "CREATE INDEX I ON X" -> the same in `schema`.
std::string InSchema(const std::string& ddl, const std::string& schema) {
    // Example: with schema tarbo_fis, 'CREATE TABLE CONTA (' becomes 'CREATE TABLE tarbo_fis.CONTA
    // (' and 'CREATE INDEX IX ON CONTA' becomes 'CREATE INDEX tarbo_fis.IX ON CONTA'. SQLite then
    // builds the index on the table of that same schema.
    std::string out = core::ReplaceAll(ddl, "CREATE TABLE ", "CREATE TABLE " + schema + ".");
    return core::ReplaceAll(out, "CREATE INDEX ", "CREATE INDEX " + schema + ".");
}

// Zero or a negative count means the catalog default: Iterations(0) gives kDefaultIterations,
// while Iterations(5000) stays 5000.
int Iterations(int requested) { return requested > 0 ? requested : dbe::catalog::kDefaultIterations; }

// Returns the name in capitals, so 'contador' becomes 'CONTADOR'. It throws on an empty name, on
// more than 30 characters, or on any character other than A-Z, 0-9 and '_' after upper-casing.
std::string CheckedName(const std::string& name) {
    std::string upper = core::UpperAscii(name);
    if (upper.empty() || upper.size() > 30) throw core::Exception("Invalid user name: " + name);
    for (char c : upper)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            throw core::Exception("Invalid user name: " + name);
    // A user named like a schema would own it, SYS and PUBLIC are no one's to take.
    for (const auto& s : SchemaNames())
        if (core::SameText(s, upper)) throw core::Exception("The user name is a schema's: " + name);
    if (upper == "SYS" || upper == "PUBLIC") throw core::Exception("Reserved user name: " + name);
    return upper;
}

}  // namespace

bool IsDatabaseFolder(const std::string& dir) {
    std::error_code ec;
    // The error_code overload turns a missing or unreadable folder into false instead of an
    // exception.
    return fs::is_regular_file(fs::path(dir) / "sys.db", ec);
}

// The candidates are every schema and sys, each with its .db file and the three SQLite side files.
// Only those that exist are returned, as full paths. A credentials file counts only if its first
// line carries erpdb's marker, so a hand-written one is never listed.
std::vector<std::string> DatabaseFiles(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& base : SchemaNames())
        for (const char* suffix : {".db", ".db-journal", ".db-wal", ".db-shm"}) names.push_back(base + suffix);
    for (const char* suffix : {".db", ".db-journal", ".db-wal", ".db-shm"})
        names.push_back(std::string("sys") + suffix);
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& n : names)
        if (fs::exists(fs::path(dir) / n, ec)) files.push_back((fs::path(dir) / n).string());
    for (const auto& path : CredentialsFiles(dir))
        if (fs::exists(path, ec) && WrittenByErpdb(path)) files.push_back(path);
    return files;
}

std::vector<std::string> CredentialsFiles(const std::string& dir) {
    // Index 0 of DemoUsers() is skipped because that user's credentials go to the plain
    // credentials file, already listed first.
    std::vector<std::string> files = {CredentialsPath(dir)};
    for (size_t i = 1; i < DemoUsers().size(); ++i) files.push_back(CredentialsPath(dir, DemoUsers()[i].name));
    for (const auto& s : SchemaNames()) files.push_back(CredentialsPath(dir, s));
    return files;
}

void CreateDatabase(const std::string& dir, bool withIndexes) {
    if (IsDatabaseFolder(dir)) throw core::Exception("The folder already holds a database: " + dir);
    dbe::catalog::CreateFolder(dir, SchemaNames());
    // Every table and catalog row below shares this Batch's single transaction and stays out of
    // the files until commit().
    Batch b(dir);
    for (const auto& schema : Schemas())
        for (const auto& t : schema.tables) b.exec(InSchema(t, schema.name));

    // The catalog's rows, as dbe::catalog writes them (names and parameters in capitals).
    for (const auto& t : SessionTables())
        b.exec("INSERT OR REPLACE INTO sys.engine_session_table (NAME, DDL) VALUES (" +
               core::QuotedStr(core::UpperAscii(t.name)) + ", " + core::QuotedStr(t.ddl) + ")");
    for (const auto& r : Routines())
        b.exec("INSERT OR REPLACE INTO sys.engine_routine (NAME, KIND, PARAMS, BODY) VALUES (" +
               core::QuotedStr(core::UpperAscii(r.name)) + ", " + core::QuotedStr(r.kind) + ", " +
               core::QuotedStr(core::UpperAscii(r.params)) + ", " + core::QuotedStr(r.body) + ")");

    b.exec("INSERT INTO tarbo.DUAL (DUMMY) VALUES ('X')");
    for (const auto& m : ErrorMessages())
        b.exec("INSERT INTO tarbo.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM) VALUES (" + core::QuotedStr(m.code) + ", " +
               core::QuotedStr(m.text) + ")");
    b.commit();

    // The indexes get their own Batch after the tables are committed, so a failure there leaves
    // the tables in place.
    if (withIndexes) CreateIndexes(dir);
}

void CreateIndexes(const std::string& dir) {
    // All indexes of all schemas are built in one transaction, so one failing statement rolls
    // every index back.
    Batch b(dir);
    for (const auto& schema : Schemas())
        for (const auto& i : schema.indexes) b.exec(InSchema(i, schema.name));
    b.commit();
    // Statistics for the planner: the balance sheet's joins need them on large data.
    b.exec("ANALYZE");
}

void PutRoutines(const std::string& dir) {
    for (const auto& r : Routines()) dbe::catalog::PutRoutine(dir, r.name, r.kind, r.params, r.body);
}

void AddUser(const std::string& dir, const std::string& name, const std::string& password, const std::string& fullName,
             const std::vector<int>& companies, int iterations) {
    const std::string user = CheckedName(name);
    // The engine user is set before the ERP rows, so it remains if the tarbo script or the grants
    // then fail.
    dbe::catalog::SetUser(dir, user, password, Iterations(iterations));
    // INSERT OR REPLACE followed by the DELETE makes the call repeatable. A second call for the
    // same user updates the full name and replaces the company links with `companies`, and an
    // empty list leaves no link.
    std::string sql = "BEGIN;\nINSERT OR REPLACE INTO USUARIO (NOME_USUARIO, NOME_COMPLETO, ATIVO) VALUES (" +
                      core::QuotedStr(user) + ", " + core::QuotedStr(fullName) + ", 1);\n" +
                      "DELETE FROM USUARIO_EMPRESA WHERE NOME_USUARIO = " + core::QuotedStr(user) + ";\n";
    for (int c : companies)
        sql += "INSERT INTO USUARIO_EMPRESA (NOME_USUARIO, CODIGO_EMPRESA) VALUES (" + core::QuotedStr(user) + ", " +
               std::to_string(c) + ");\n";
    sql += "COMMIT;\n";
    // The script carries its own BEGIN and COMMIT, so the user row and its company links are
    // stored together.
    dbe::catalog::Exec(dir, "tarbo", sql);
    std::vector<dbe::catalog::GrantRow> grants;
    for (const auto& g : ApplicationGrants()) grants.push_back({user, g.privilege, g.object});
    dbe::catalog::Grant(dir, grants);
}

void SetRolePassword(const std::string& dir, const std::string& password, int iterations) {
    dbe::catalog::SetRole(dir, kRoleName, password, Iterations(iterations));
}

Credentials CreateLogin(const std::string& dir, const std::string& user, const std::string& fullName, int iterations) {
    Credentials c;
    c.userName = CheckedName(user);
    c.password = RandomSecret(20);
    c.roleName = kRoleName;
    c.rolePassword = RandomSecret(29);
    // The user of `erpdb create` starts with an empty company list.
    AddUser(dir, c.userName, c.password, fullName, {}, iterations);
    SetRolePassword(dir, c.rolePassword, iterations);
    erpdb::WriteCredentials(CredentialsPath(dir), c);
    // The owners' passwords go only to their own files and are not part of the returned
    // Credentials.
    CreateOwnerLogins(dir, iterations);
    return c;
}

std::vector<Credentials> CreateOwnerLogins(const std::string& dir, int iterations) {
    std::vector<Credentials> out;
    for (const auto& schema : SchemaNames()) {
        Credentials c;
        // Schema names go to the catalog upper-cased without CheckedName, which refuses exactly
        // these names.
        c.userName = core::UpperAscii(schema);
        c.password = RandomSecret(20);
        dbe::catalog::SetUser(dir, c.userName, c.password, Iterations(iterations));
        erpdb::WriteCredentials(CredentialsPath(dir, c.userName), c);
        out.push_back(c);
    }
    return out;
}

}  // namespace erpdb
