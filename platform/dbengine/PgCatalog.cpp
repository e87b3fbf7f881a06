/*
 * Copies an engine database folder of SQLite files into a PostgreSQL database, in one transaction
 * on one connection. CopyFolder first makes the database through the server's maintenance database
 * and drops old schemas when asked. It then makes the roles, one schema per .db file with its
 * tables, rows streamed by COPY and indexes, and the ora_catalog rows from sys.db. Each routine
 * becomes a SQL function, and the catalog's grants are applied last. Functions are made in rounds,
 * because describing a function's result type needs the functions it calls to exist.
 */
#include "dbengine/PgCatalog.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

#include "core/Strings.h"
#include "dbengine/Engine.h"
#include "dbengine/Lexer.h"
#include "dbengine/PgError.h"
#include "dbengine/PgResult.h"
#include "dbengine/PgSchema.h"
#include "dbengine/SqliteStatement.h"
#include "dbengine/Translator.h"

namespace dbe::pgcatalog {

namespace {

using pg::PgConn;
using pg::PgResult;

// Opens a connection from a connection string or URL. With expand_dbname set to 1, libpq expands
// only the first dbname into its parts, and a second dbname, when given, names the database and
// overrides any from the string. Any failure, including a null connection, becomes error 12154
// with libpq's message trimmed.
PgConn Connect(const std::string& server, const std::string& database) {
    std::vector<const char*> keys = {"dbname", "client_encoding", "application_name"};
    std::vector<const char*> values = {server.c_str(), "UTF8", "erpdb"};
    if (!database.empty()) {
        keys.push_back("dbname");
        values.push_back(database.c_str());
    }
    // libpq reads both arrays up to the first null key.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PgConn c(PQconnectdbParams(keys.data(), values.data(), 1));
    if (!c || PQstatus(c.get()) != CONNECTION_OK)
        throw Error(12154, "TNS:could not resolve the connect identifier specified (" +
                               core::Trim(c ? PQerrorMessage(c.get()) : "out of memory") + ")");
    return c;
}

// Runs the command plainly when there are no parameters, and with PQexecParams otherwise, the
// values sent as text with their types left to the server. A failure keeps the mapped error's code
// and detail. Its message loses its first 11 characters when the code is not 0 and gets the first
// 200 characters of the SQL appended in brackets.
PgResult Run(PGconn* c, const std::string& sql, const std::vector<std::string>& params = {}) {
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(p.c_str());
    PgResult r(params.empty() ? PQexec(c, sql.c_str())
                              : PQexecParams(c, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                             nullptr, nullptr, 0));
    const ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        Error e = pg::ErrorFromResult(r.get());
        throw Error(e.code(), std::string(e.what()).substr(e.code() ? 11 : 0) + " [" + sql.substr(0, 200) + "]",
                    e.detail());
    }
    return r;
}

// A quoted name in lower case (PostgreSQL's spelling of an unquoted Oracle name).
std::string Ident(const std::string& name) { return core::QuotedIdent(core::LowerAscii(name)); }

// Quotes a text as a SQL literal with the connection's own escaping rules. The result is copied
// before libpq's buffer is freed, and a failed escape yields ''.
std::string Literal(PGconn* c, const std::string& s) {
    char* q = PQescapeLiteral(c, s.data(), s.size());
    std::string out = q ? q : "''";
    PQfreemem(q);
    return out;
}

// Owns one SQLite file opened read-only and closes it on destruction; copying is deleted, so the
// handle has a single owner.
class SqliteFile {
public:
    explicit SqliteFile(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            // sqlite3_open_v2 can leave a handle even when it fails, so it is closed before
            // throwing; closing a null handle does nothing.
            sqlite3_close(db_);
            throw Error(1157, "cannot identify/lock data file " + path + " - " + why, why);
        }
    }
    ~SqliteFile() { sqlite3_close(db_); }
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;
    sqlite3* get() const { return db_; }
    std::vector<std::vector<std::string>> rows(const std::string& sql) { return TextRows(db_, sql); }

private:
    sqlite3* db_ = nullptr;
};

// COPY's text format for one value.
void AppendCopyValue(sqlite3_stmt* st, int i, std::string& out) {
    switch (sqlite3_column_type(st, i)) {
    // \N is NULL in COPY's text format.
    case SQLITE_NULL: out += "\\N"; return;
    case SQLITE_INTEGER: out += std::to_string(sqlite3_column_int64(st, i)); return;
    case SQLITE_FLOAT: {
        char buf[40];
        // %.17g prints enough digits for any double to read back as the same value, e.g. 0.1 as
        // 0.10000000000000001.
        std::snprintf(buf, sizeof buf, "%.17g", sqlite3_column_double(st, i));
        out += buf;
        return;
    }
    case SQLITE_BLOB: {
        static const char* hex = "0123456789abcdef";
        const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(st, i));
        const int n = sqlite3_column_bytes(st, i);
        // COPY's text format reads a doubled backslash as one, so the server gets \x and hex
        // digits, bytea's hex input; bytes 0xAB 0x01 are written as \\xab01 and read as \xab01.
        out += "\\\\x";
        for (int k = 0; k < n; ++k) {
            out.push_back(hex[p[k] >> 4]);
            out.push_back(hex[p[k] & 15]);
        }
        return;
    }
    // Text and any other type are copied as their text bytes.
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        const int n = sqlite3_column_bytes(st, i);
        if (n == 0) {
            out += "\\N";  // Oracle has no empty text
            return;
        }
        // Backslash, tab, newline and carriage return would read as an escape, a column separator
        // or a row end, so each is written as a backslash escape.
        for (int k = 0; k < n; ++k) {
            switch (p[k]) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out.push_back(p[k]);
            }
        }
    }
    }
}

// Streams every row of one SQLite table into the same-named table of schema with COPY FROM STDIN.
// Columns go in the order SELECT * returns them, so the target table needs the same columns in the
// same order.
void CopyRows(PGconn* c, sqlite3* db, const std::string& schema, const std::string& table) {
    SqliteStatement st;
    if (st.prepare(db, ("SELECT * FROM " + core::QuotedIdent(table)).c_str()) != SQLITE_OK)
        throw Error(0, sqlite3_errmsg(db));
    {
        // Data can be sent only once the result is PGRES_COPY_IN; the block frees that result
        // before rows are read.
        PgResult start(PQexec(c, ("COPY " + Ident(schema) + "." + Ident(table) + " FROM STDIN").c_str()));
        if (PQresultStatus(start.get()) != PGRES_COPY_IN) throw pg::ErrorFromResult(start.get());
    }
    const int n = sqlite3_column_count(st.get());
    std::string buf;
    int rc;
    // Each row goes as tab-separated fields ended by a newline.
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            if (i) buf.push_back('\t');
            AppendCopyValue(st.get(), i, buf);
        }
        buf.push_back('\n');
        // Data is sent in pieces of a little over 1 MiB (1 << 20 bytes) to bound the buffer. A
        // failed send stops reading with rc still SQLITE_ROW, so the copy is ended with an error
        // below.
        if (buf.size() > (1 << 20)) {
            if (PQputCopyData(c, buf.data(), static_cast<int>(buf.size())) != 1) break;
            buf.clear();
        }
    }
    if (!buf.empty()) PQputCopyData(c, buf.data(), static_cast<int>(buf.size()));
    // An error message passed here makes the server abort the COPY, so a read that stopped short
    // loads no rows, and the failing result is then thrown.
    PQputCopyEnd(c, rc == SQLITE_DONE ? nullptr : "reading the folder failed");
    // Results are read until libpq returns null, as the connection needs before its next command.
    PgResult r(PQgetResult(c));
    while (PGresult* more = PQgetResult(c)) PQclear(more);
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) throw pg::ErrorFromResult(r.get());
}

// Makes a login role (or updates it: roles belong to the whole server) with the server's
// own verifier of the password; without a password the role cannot log in.
void EnsureRole(PGconn* c, const std::string& name, const std::string* password) {
    // A role's name is the lower-case spelling of the user's name.
    const std::string role = core::LowerAscii(name);
    PgResult exists = Run(c, "SELECT 1 FROM pg_roles WHERE rolname = $1", {role});
    if (PQntuples(exists.get()) == 0) Run(c, "CREATE ROLE " + Ident(role) + " LOGIN");
    if (password && !password->empty()) {
        // libpq computes the SCRAM verifier on the client, so only the verifier, never the plain
        // password, goes to the server in the ALTER ROLE.
        char* verifier = PQencryptPasswordConn(c, password->c_str(), role.c_str(), "scram-sha-256");
        if (!verifier) throw Error(0, std::string("Cannot hash a password: ") + PQerrorMessage(c));
        const std::string v = verifier;
        PQfreemem(verifier);
        Run(c, "ALTER ROLE " + Ident(role) + " LOGIN PASSWORD " + Literal(c, v));
    } else {
        // With no password, or an empty one, any password the role had is removed.
        Run(c, "ALTER ROLE " + Ident(role) + " LOGIN PASSWORD NULL");
    }
}

// One catalog routine: name and kind in capitals, the parameter list and body as stored, the
// parameter names split out, and the schema, PostgreSQL name and type signature derived from them.
struct RoutineRow {
    std::string name, kind, params, body;
    std::vector<std::string> paramNames;
    std::string schema, pgName, signature;  // signature: "(numeric, timestamp)"
};

// Splits a comma-separated list into trimmed, capitalised names and drops empty pieces: "p_a,
// ,p_b" gives P_A and P_B, and "" gives none. The <= lets the text after the last comma be read;
// start then passes the size and the loop ends.
std::vector<std::string> SplitParams(const std::string& params) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= params.size()) {
        size_t end = params.find(',', start);
        if (end == std::string::npos) end = params.size();
        std::string p = core::UpperAscii(core::Trim(params.substr(start, end - start)));
        if (!p.empty()) out.push_back(p);
        start = end + 1;
    }
    return out;
}

// Quotes a value for a libpq keyword string: a quote or backslash gets a backslash before it, so
// it's becomes 'it\'s'.
std::string KeywordValue(const std::string& v) {
    std::string out = "'";
    for (char ch : v) {
        if (ch == '\'' || ch == '\\') out.push_back('\\');
        out.push_back(ch);
    }
    return out + "'";
}

}  // namespace

// Matches the name in capitals. Any name containing DATA is a timestamp (P_DATA_INI), and a listed
// name alone or with a P_ prefix is text (NOME, P_NOME). Everything else, such as NOME_CLIENTE or
// P_VALOR, is numeric.
std::string ParamType(const std::string& name) {
    const std::string n = core::UpperAscii(name);
    if (n.find("DATA") != std::string::npos) return "timestamp";
    for (const char* t : {"MSG", "MENSAGEM", "TEXTO", "ESPECIE", "DOCUMENTO", "DESCRICAO", "NOME", "SIGLA", "HISTORICO",
                          "CHAVE_TEXTO", "SENHA", "USUARIO", "TIPO", "ORIGEM", "OPERACAO"})
        if (n == std::string("P_") + t || n == t) return "text";
    return "numeric";
}

// A server name libpq cannot parse gives a null option list and so ""; the parse error text, when
// any, is freed unused.
std::string DatabaseOf(const std::string& server) {
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(server.c_str(), &err);
    if (err) PQfreemem(err);
    std::string db;
    for (PQconninfoOption* o = opts; o && o->keyword; ++o)
        if (std::string(o->keyword) == "dbname" && o->val) db = o->val;
    PQconninfoFree(opts);
    return db;
}

std::string CopyFolder(const std::string& dir, const std::string& adminServer, const std::string& database,
                       const CopyOptions& options) {
    namespace fs = std::filesystem;
    // sys.db marks a database folder; without it, the folder is reported like an unknown connect
    // identifier.
    if (!fs::exists(fs::path(dir) / "sys.db"))
        throw Error(12154, "TNS:could not resolve the connect identifier specified", "no database folder: " + dir);
    // The folder's schemas (one file each) and its catalog.
    std::vector<std::string> schemas;
    // Every other .db file is a schema named by its file stem in lower case, and sorting fixes the
    // order in which schemas are made.
    for (const auto& e : fs::directory_iterator(dir)) {
        if (!e.is_regular_file() || e.path().extension() != ".db") continue;
        const std::string s = core::LowerAscii(e.path().stem().string());
        if (s != "sys") schemas.push_back(s);
    }
    std::sort(schemas.begin(), schemas.end());
    SqliteFile sys((fs::path(dir) / "sys.db").string());

    {
        // CREATE DATABASE cannot run inside a transaction block, so the database is made first on
        // a separate connection to postgres. That connection belongs to this block only; template0
        // lets the UTF8 encoding be chosen whatever the template's encoding.
        PgConn admin = Connect(adminServer, "postgres");  // the server's maintenance database
        PgResult found = Run(admin.get(), "SELECT 1 FROM pg_database WHERE datname = $1", {database});
        if (PQntuples(found.get()) == 0)
            Run(admin.get(), "CREATE DATABASE " + Ident(database) + " TEMPLATE template0 ENCODING 'UTF8'");
    }
    PgConn conn = Connect(adminServer, database);
    PGconn* c = conn.get();
    // Hides NOTICE messages, such as those DROP ... CASCADE sends for each object it drops.
    Run(c, "SET client_min_messages = warning");
    // An ora schema marks a database that already holds an engine database. Without replace that
    // is an error; with it, the engine's schemas and the folder's schemas are dropped with
    // everything in them, while roles stay, since they belong to the server.
    PgResult has = Run(c, "SELECT 1 FROM pg_namespace WHERE nspname = 'ora'");
    if (PQntuples(has.get()) > 0) {
        if (!options.replace) throw Error(0, "The database " + database + " already holds an ERP database");
        std::string drop = "DROP SCHEMA IF EXISTS ora, ora_catalog";
        for (const auto& s : schemas) drop += ", " + Ident(s);
        Run(c, drop + " CASCADE");
    }

    // Everything from here to COMMIT is one transaction, so a step that throws leaves none of it
    // committed.
    Run(c, "BEGIN");
    Run(c, pg::EngineSchemaSql());
    // Only the roles granted CONNECT below can then connect to the database.
    Run(c, "REVOKE ALL ON DATABASE " + Ident(database) + " FROM PUBLIC");

    // Roles: the schemas' owners and the users.
    auto passwordOf = [&](const std::string& user) -> const std::string* {
        // Passwords are looked up by the user's name in capitals, as the options hold them.
        auto it = options.passwords.find(core::UpperAscii(user));
        return it == options.passwords.end() ? nullptr : &it->second;
    };
    // Schema owners come first, so a user named like a schema is not made twice.
    std::set<std::string> logins;
    for (const auto& s : schemas) {
        EnsureRole(c, s, passwordOf(s));
        logins.insert(s);
    }
    for (auto& row : sys.rows("SELECT NAME FROM engine_user")) {
        const std::string u = core::LowerAscii(row[0]);
        if (logins.count(u)) continue;
        EnsureRole(c, u, passwordOf(row[0]));
        logins.insert(u);
    }
    std::string everyone;
    for (const auto& l : logins) everyone += (everyone.empty() ? "" : ", ") + Ident(l);
    // One GRANT gives every login role the right to connect and to make temporary tables, which
    // the session-private tables need.
    Run(c, "GRANT CONNECT, TEMPORARY ON DATABASE " + Ident(database) + " TO " + everyone);

    // Schemas, tables and rows, made by their owners.
    for (const auto& s : schemas) {
        // Each schema is owned by the role of the same name, and SET ROLE makes its tables and
        // indexes belong to that role too; the search path makes PgDdl's unqualified names land in
        // the schema.
        Run(c, "CREATE SCHEMA " + Ident(s) + " AUTHORIZATION " + Ident(s));
        Run(c, "GRANT USAGE ON SCHEMA " + Ident(s) + " TO " + everyone);
        SqliteFile file((fs::path(dir) / (s + ".db")).string());
        Run(c, "SET ROLE " + Ident(s));
        Run(c, "SET search_path = " + Ident(s) + ", pg_catalog");
        for (auto& t :
             file.rows("SELECT name, sql FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")) {
            // Each table is created from its SQLite DDL and filled at once; indexes follow after
            // all tables are filled, so rows load without index upkeep.
            Run(c, pg::PgDdl(t[1]));
            CopyRows(c, file.get(), s, t[0]);
        }
        for (auto& ix : file.rows("SELECT sql FROM sqlite_schema WHERE type = 'index' AND sql IS NOT NULL"))
            Run(c, pg::PgDdl(ix[0]));
        // Returns to the connecting role and the engine's search path, so the next CREATE SCHEMA
        // runs with the admin's rights.
        Run(c, "RESET ROLE");
        Run(c, "SET search_path = pg_catalog, ora, pg_temp");
    }

    // The catalog.
    for (auto& r : sys.rows("SELECT NAME, VALUE FROM engine_setting"))
        Run(c, "INSERT INTO ora_catalog.engine_setting VALUES ($1, $2)", {core::UpperAscii(r[0]), r[1]});
    // Role password hashes are copied as the folder holds them; they are the engine's own hashes,
    // not server logins.
    for (auto& r : sys.rows("SELECT NAME, PASSWORD_HASH FROM engine_role"))
        Run(c, "INSERT INTO ora_catalog.engine_role VALUES ($1, $2)", {core::UpperAscii(r[0]), r[1]});
    std::set<std::string> sessionTables;
    // Each session-private table's DDL is stored so that sessions can make their own temporary
    // copy at logon.
    for (auto& r : sys.rows("SELECT NAME, DDL FROM engine_session_table")) {
        const std::string ddl = pg::PgDdl(r[1]);
        Run(c, "INSERT INTO ora_catalog.engine_session_table VALUES ($1, $2)", {core::UpperAscii(r[0]), ddl});
        sessionTables.insert(core::UpperAscii(r[0]));
        // Here too, so that the routines that use them can be described.
        std::string temp = ddl;
        const size_t at = core::UpperAscii(temp).find("CREATE TABLE");
        // 12 is the length of "CREATE TABLE"; only its first occurrence, matched regardless of
        // case, becomes CREATE TEMP TABLE.
        if (at != std::string::npos) temp.replace(at, 12, "CREATE TEMP TABLE");
        Run(c, temp);
    }

    // Routines: SQL functions of their schema's owner, run with its privileges.
    std::vector<RoutineRow> routines;
    for (auto& r : sys.rows("SELECT NAME, KIND, PARAMS, BODY FROM engine_routine")) {
        // The three empty fields are filled just below.
        RoutineRow row{core::UpperAscii(r[0]), core::UpperAscii(r[1]), r[2], r[3], SplitParams(r[2]), "", "", ""};
        row.pgName = PgFunctionName(row.name);
        // The schema is the part of the PostgreSQL name before the first dot.
        row.schema = row.pgName.substr(0, row.pgName.find('.'));
        // Parameters P_DATA and P_VALOR give "(timestamp, numeric)", the signature used by CREATE,
        // ALTER, REVOKE and GRANT below.
        row.signature = "(";
        for (size_t i = 0; i < row.paramNames.size(); ++i)
            row.signature += (i ? ", " : "") + ParamType(row.paramNames[i]);
        row.signature += ")";
        // routines is not grown after this loop, so the pointers taken into it below stay valid.
        routines.push_back(std::move(row));
        Run(c, "INSERT INTO ora_catalog.engine_routine VALUES ($1, $2, $3, $4, $5)",
            {routines.back().name, routines.back().kind, r[2], r[3], routines.back().pgName});
    }
    std::map<std::string, RoutineInfo> infos;
    // The translator asks this map whether a name is a routine and whether it is a procedure.
    for (const auto& r : routines) infos[r.name] = RoutineInfo{r.kind == "PROCEDURE"};
    // Functions are made in rounds: one that calls another is described once the other exists.
    std::vector<const RoutineRow*> pending;
    for (const auto& r : routines) pending.push_back(&r);
    // Each round tries every pending routine. One whose first statement the server cannot yet
    // prepare waits for the next round, until round 3, after which it is made with a numeric
    // result.
    for (int round = 0; !pending.empty(); ++round) {
        std::vector<const RoutineRow*> later;
        for (const RoutineRow* r : pending) {
            TranslateContext ctx;
            ctx.dialect = Dialect::Postgres;
            ctx.routine = [&infos](const std::string& n) -> const RoutineInfo* {
                auto it = infos.find(n);
                return it == infos.end() ? nullptr : &it->second;
            };
            ctx.isSessionTable = [&sessionTables](const std::string& n) { return sessionTables.count(n) > 0; };
            // Parameters bind by position: the second name in the list becomes $2.
            ctx.bindText = [r](const std::string& n) {
                auto it = std::find(r->paramNames.begin(), r->paramNames.end(), n);
                if (it == r->paramNames.end()) return std::string("NULL");  // an unbound name is NULL
                return "$" + std::to_string(it - r->paramNames.begin() + 1);
            };
            // Column types come from the server for tables already made; no schema, or TEMP, gives
            // "" (unknown).
            ctx.columnType = [c](const std::string& schema, const std::string& table, const std::string& column) {
                if (schema.empty() || schema == "TEMP") return std::string();
                PgResult t = Run(c,
                                 "SELECT upper(data_type) FROM information_schema.columns WHERE table_schema = "
                                 "lower($1) AND table_name = lower($2) AND column_name = lower($3)",
                                 {schema, table, column});
                return PQntuples(t.get()) ? std::string(PQgetvalue(t.get(), 0, 0)) : std::string();
            };
            std::string text = r->body;
            const bool procedure = r->kind == "PROCEDURE";
            // A procedure body whose first word, spaces and comments aside, is not BEGIN or
            // DECLARE is wrapped as a block, so the translator reads it as one.
            if (procedure) {
                bool isBlock = false;
                for (const Token& t : Lex(text))
                    if (t.kind != Token::Kind::Space && t.kind != Token::Kind::Comment) {
                        isBlock = t.isWord("BEGIN") || t.isWord("DECLARE");
                        break;
                    }
                if (!isBlock) text = "BEGIN " + text + "\n;END;";
            }
            Translation tr = Translate(text, ctx);
            std::string body;
            for (const auto& s : tr.statements) body += s + ";\n";
            // A SQL function needs a statement, so an empty translation gets SELECT NULL.
            if (body.empty()) body = "SELECT NULL;";
            std::string returns = "void";
            if (!procedure) {
                // The result's type, as the server describes the body.
                Run(c, "SAVEPOINT describe");
                std::vector<Oid> types;
                for (const auto& p : r->paramNames)
                    types.push_back(ParamType(p) == "timestamp" ? 1114 : ParamType(p) == "text" ? 25 : 1700);
                // Only the first translated statement is described: the type of its first column
                // becomes the function's result type.
                PgResult prep(PQprepare(c, "", tr.statements.empty() ? "SELECT NULL" : tr.statements[0].c_str(),
                                        static_cast<int>(types.size()), types.data()));
                if (PQresultStatus(prep.get()) == PGRES_COMMAND_OK) {
                    PgResult d(PQdescribePrepared(c, ""));
                    PgResult f = Run(c, "SELECT format_type($1::oid, NULL)", {std::to_string(PQftype(d.get(), 0))});
                    returns = PQgetvalue(f.get(), 0, 0);
                    // A literal of unknown type becomes text, and integer results widen to
                    // numeric, the one number type the signatures use.
                    if (returns == "unknown") returns = "text";
                    if (returns == "bigint" || returns == "integer" || returns == "smallint") returns = "numeric";
                    Run(c, "RELEASE SAVEPOINT describe");
                } else {
                    Run(c, "ROLLBACK TO SAVEPOINT describe");
                    if (round < 3) {
                        later.push_back(r);
                        continue;
                    }
                    returns = "numeric";  // calls itself: described by nothing but its use
                }
            }
            const std::string fn = r->pgName + r->signature;
            // A function reads with the calling statement's snapshot (STABLE): a report sees
            // one moment however many times it calls it.
            Run(c, "SET check_function_bodies = off");
            // SECURITY DEFINER and the owner change below make the function run with the schema
            // owner's privileges. The fixed search path keeps a caller's path from changing what
            // its names resolve to, and $routine$ quoting lets the body hold single quotes.
            Run(c, "CREATE FUNCTION " + r->pgName + r->signature + " RETURNS " + returns + " LANGUAGE sql " +
                       (procedure ? "VOLATILE" : "STABLE") +
                       " SECURITY DEFINER SET search_path = pg_catalog, ora, pg_temp AS $routine$\n" + body +
                       "$routine$");
            Run(c, "RESET check_function_bodies");
            Run(c, "ALTER FUNCTION " + fn + " OWNER TO " + Ident(r->schema));
            // No role can call the function until a catalog grant gives EXECUTE.
            Run(c, "REVOKE ALL ON FUNCTION " + fn + " FROM PUBLIC");
        }
        pending = std::move(later);
    }

    // Grants, as the folder's catalog holds them.
    for (auto& g : sys.rows("SELECT GRANTEE, PRIVILEGE, OBJECT FROM engine_grant")) {
        const std::string grantee = core::LowerAscii(g[0]);
        const std::string privilege = core::UpperAscii(g[1]);
        const std::string object = core::UpperAscii(g[2]);
        // Grants to names with no login role on the server are dropped.
        if (!logins.count(grantee)) continue;
        if (privilege == "EXECUTE") {
            // A grant covers the routine of that name and every routine whose name starts with it
            // and a dot, so a grant on PKG reaches PKG.RUN.
            for (const auto& r : routines)
                if (r.name == object || r.name.rfind(object + ".", 0) == 0)
                    Run(c, "GRANT EXECUTE ON FUNCTION " + r.pgName + r.signature + " TO " + Ident(grantee));
            continue;
        }
        if (sessionTables.count(object)) {  // applied to the session's own copy at logon
            Run(c, "INSERT INTO ora_catalog.engine_session_grant VALUES ($1, $2, $3) ON CONFLICT DO NOTHING",
                {core::UpperAscii(g[0]), privilege, object});
            continue;
        }
        const size_t dot = object.find('.');
        // Only schema-qualified names are granted here; any other is skipped.
        if (dot == std::string::npos) continue;
        PgResult t = Run(c, "SELECT 1 FROM pg_tables WHERE schemaname = lower($1) AND tablename = lower($2)",
                         {object.substr(0, dot), object.substr(dot + 1)});
        if (PQntuples(t.get()) == 0) continue;  // granted before the table was made
        Run(c, "GRANT " + privilege + " ON " + Ident(object.substr(0, dot)) + "." + Ident(object.substr(dot + 1)) +
                   " TO " + Ident(grantee));
    }
    Run(c, "COMMIT");
    // ANALYZE runs after COMMIT, on the loaded tables, so the planner has statistics.
    Run(c, "ANALYZE");

    // The server name users log in with.
    std::string server;
    // Only host, hostaddr, port, dbname and sslmode of the live connection are kept, so the name
    // holds no user or password; e.g. host db and dbname erp give host='db' dbname='erp'.
    PQconninfoOption* opts = PQconninfo(c);
    for (PQconninfoOption* o = opts; o && o->keyword; ++o) {
        const std::string k = o->keyword;
        if (!o->val || !*o->val) continue;
        if (k == "host" || k == "hostaddr" || k == "port" || k == "dbname" || k == "sslmode")
            server += (server.empty() ? "" : " ") + k + "=" + KeywordValue(o->val);
    }
    PQconninfoFree(opts);
    return server;
}

}  // namespace dbe::pgcatalog
