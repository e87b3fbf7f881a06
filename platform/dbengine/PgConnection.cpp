/*
 * Runs an engine session on a PostgreSQL server through libpq. open connects as the user's
 * lower-case role and sets the session up: search path, date style, the catalog's settings as
 * ora_session.* variables, the routines' kinds, and the session's temporary copies of the
 * session-private tables. prepare translates Oracle text into PostgreSQL statements and caches the
 * result per text, describing a query on the server when it can. serverStatement prepares one
 * server statement per statement and parameter signature. Each command first calls ready so a
 * streaming statement buffers its rows, and errorOf maps server errors to the Oracle errors users
 * expect.
 */
#include "dbengine/PgConnection.h"

#include <cstdlib>

#include "core/Strings.h"
#include "dbengine/Lexer.h"
#include "dbengine/Password.h"
#include "dbengine/PgError.h"
#include "dbengine/PgStatement.h"

namespace dbe::pg {

namespace {

// Does the translated text refer to parameter $n?
bool Uses(const std::string& sql, size_t n) {
    // For n = 1 in "x = $10", the match at $1 is followed by 0 and is skipped, so only a $1 with
    // no digit after it counts.
    const std::string ref = "$" + std::to_string(n);
    for (size_t at = sql.find(ref); at != std::string::npos; at = sql.find(ref, at + 1)) {
        const size_t after = at + ref.size();
        if (after >= sql.size() || sql[after] < '0' || sql[after] > '9') return true;
    }
    return false;
}

// Errors that only tell that the parameters' types are not known before values are bound.
bool TypesUnknown(const PGresult* r) {
    // 42P18 is the server's indeterminate-datatype state; the other four are function, mismatch,
    // ambiguity and coercion errors that untyped parameters can also raise.
    const char* s = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    const std::string state = s ? s : "";
    return state == "42P18" || state == "42883" || state == "42804" || state == "42725" || state == "42846";
}

}  // namespace

PgConnection::PgConnection(DbHandle h, SessionId s, std::string server)
    : handle_(h), session_(s), server_(std::move(server)) {}

PgConnection::~PgConnection() { close(); }

// Releases the streaming link, the cached translations, the cancel handle and then the connection;
// a second call finds everything already empty.
void PgConnection::close() {
    streaming_ = nullptr;
    cache_.clear();
    cancel_.reset();
    conn_.reset();
}

PGconn* PgConnection::conn() const {
    if (!conn_) throw Error(0, "Invalid database handle (the connection is closed)");
    return conn_.get();
}

void PgConnection::open(const std::string& user, const std::string& password) {
    // The name is kept in capitals for the session and sent in lower case, PostgreSQL's spelling
    // of an unquoted name; a blank name is refused as ORA-01017 before any connection.
    const std::string name = core::UpperAscii(core::Trim(user));
    if (name.empty()) throw Error(1017, "invalid username/password; logon denied");
    const std::string role = core::LowerAscii(name);
    // The password goes to libpq as a connection parameter, never into a text or a command line.
    const char* keys[] = {"dbname",          "user", "password", "application_name", "client_encoding",
                          "connect_timeout", nullptr};
    // With expand_dbname set, the server name may be a full connection string; connect_timeout
    // limits the connect to 10 seconds.
    const char* values[] = {server_.c_str(), role.c_str(), password.c_str(), "erp", "UTF8", "10", nullptr};
    conn_.reset(PQconnectdbParams(keys, values, 1));
    if (!conn_ || PQstatus(conn_.get()) != CONNECTION_OK) {
        const std::string why = conn_ ? PQerrorMessage(conn_.get()) : "out of memory";
        close();
        throw ErrorFromConnect(why);
    }
    // The cancel handle is made now, from the good connection, for cancel to use.
    cancel_.reset(PQgetCancel(conn_.get()));
    user_ = name;
    // Any failure while setting up closes the connection before the error goes on, so no
    // half-prepared session stays open.
    try {
        command("SET search_path = pg_catalog, ora, pg_temp");
        command("SET datestyle = ISO, YMD");
        PgResult settings;
        {
            // A database without the engine's ora.settings() fails here, and that failure is
            // reported as a missing engine catalog.
            PgResult r(PQexec(conn(), "SELECT name, value FROM ora.settings()"));
            if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
                throw Error(1157,
                            "cannot identify/lock data file " + server_ +
                                " - the database holds no engine catalog (make it with erpdb create --server)",
                            PQresultErrorMessage(r.get()));
            settings = std::move(r);
        }
        // Each setting becomes the session-wide variable ora_session.<name>; false makes it
        // outlast the current transaction.
        for (int i = 0; i < PQntuples(settings.get()); ++i)
            exec("SELECT set_config('ora_session.' || lower($1), $2, false)",
                 {PQgetvalue(settings.get(), i, 0), PQgetvalue(settings.get(), i, 1)});
        PgResult routines = exec("SELECT name, kind FROM ora.routines()");
        // Routine names in capitals map to whether the routine is a procedure.
        for (int i = 0; i < PQntuples(routines.get()); ++i)
            routines_[core::UpperAscii(PQgetvalue(routines.get(), i, 0))] =
                RoutineInfo{core::SameText(PQgetvalue(routines.get(), i, 1), "PROCEDURE")};
        // The session-private tables: temporary tables of this session, which the routines'
        // owners may write for it (a routine runs with its owner's privileges).
        PgResult tables = exec("SELECT name, ddl, writers, privileges FROM ora.session_tables()");
        for (int i = 0; i < PQntuples(tables.get()); ++i) {
            const std::string full = core::UpperAscii(PQgetvalue(tables.get(), i, 0));
            std::string ddl = PQgetvalue(tables.get(), i, 1);
            const size_t at = core::UpperAscii(ddl).find("CREATE TABLE");
            // As when the folder was copied, the stored CREATE TABLE becomes CREATE TEMP TABLE,
            // giving the session its own copy.
            if (at != std::string::npos) ddl.replace(at, 12, "CREATE TEMP TABLE");
            command(ddl);
            const std::string table = core::LowerAscii(full.substr(full.find('.') + 1));
            const std::string writers = PQgetvalue(tables.get(), i, 2);
            // Roles listed in writers get all rights on the copy.
            if (!writers.empty()) command("GRANT ALL ON TABLE pg_temp." + table + " TO " + writers);
            // The user's own copy allows what its grants allow (as on SQLite), no more.
            const std::string privileges = PQgetvalue(tables.get(), i, 3);
            // "ALL" keeps the owner's full rights; otherwise the session's own rights are removed
            // and only the listed ones given back, none when the list is empty.
            if (privileges != "ALL") {
                command("REVOKE ALL ON TABLE pg_temp." + table + " FROM CURRENT_USER");
                if (!privileges.empty())
                    command("GRANT " + privileges + " ON TABLE pg_temp." + table + " TO CURRENT_USER");
            }
            sessionTables_.insert(full);
        }
    } catch (...) {
        close();
        throw;
    }
}

// An empty parameter is sent as NULL, so '' binds like Oracle's empty text.
PgResult PgConnection::exec(const std::string& sql, const std::vector<std::string>& params) {
    ready(nullptr);
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(p.empty() ? nullptr : p.c_str());
    PgResult r(PQexecParams(conn(), sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                            nullptr, 0));
    const ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) throw errorOf(r.get());
    return r;
}

// Same checks as exec, for text without parameters.
void PgConnection::command(const std::string& sql) {
    ready(nullptr);
    PgResult r(PQexec(conn(), sql.c_str()));
    const ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) throw errorOf(r.get());
}

Error PgConnection::errorOf(const PGresult* r) {
    Error e = ErrorFromResult(r);
    // A routine the session may call, called with other arguments than it takes.
    if (e.code() == 904 && e.detail().rfind("function ", 0) == 0) {
        // The detail's text after "function " up to "(" is the server's function name;
        // RoutineNameOf maps it back, and only a routine this session knows gets PLS-306.
        std::string name = e.detail().substr(9);
        name = RoutineNameOf(name.substr(0, name.find('(')));
        if (routines_.count(name))
            return Error(6553, "PLS-306: wrong number or types of arguments in call to '" + name + "'", e.detail());
    }
    // No privilege at all on a table: it does not exist for the user (ORA-00942); some
    // privilege, but not this one: ORA-01031. Only outside a failed transaction can ask.
    const std::string prefix = "permission denied for table ";
    // The server refuses queries in a failed transaction, so the check runs only when idle.
    // Holding any of SELECT, INSERT, UPDATE or DELETE on a relation of that name keeps ORA-01031;
    // holding none makes it ORA-00942.
    if (e.code() == 1031 && e.detail().rfind(prefix, 0) == 0 && conn_ &&
        PQtransactionStatus(conn_.get()) == PQTRANS_IDLE) {
        const std::string table = e.detail().substr(prefix.size());
        const char* v[] = {table.c_str()};
        PgResult q(PQexecParams(conn_.get(),
                                "SELECT count(*) FROM pg_class c WHERE c.relname = $1 AND (has_table_privilege(c.oid, "
                                "'SELECT') OR has_table_privilege(c.oid, 'INSERT') OR has_table_privilege(c.oid, "
                                "'UPDATE') OR has_table_privilege(c.oid, 'DELETE'))",
                                1, nullptr, v, nullptr, nullptr, 0));
        if (PQresultStatus(q.get()) == PGRES_TUPLES_OK && std::atoi(PQgetvalue(q.get(), 0, 0)) == 0)
            return Error(942, "table or view does not exist", e.detail());
    }
    return e;
}

void PgConnection::ready(PgStatement* who) {
    // A statement streaming results holds the connection, so before any other command it buffers
    // its remaining rows, unless the caller is that statement.
    if (streaming_ && streaming_ != who) streaming_->buffer();
}

void PgConnection::beginCall() {
    // statement_timeout is sent only when the limit changed since last applied; the server reads
    // the bare number as milliseconds.
    if (timeLimit_ != appliedLimit_) {
        command("SET statement_timeout = " + std::to_string(timeLimit_.count()));
        appliedLimit_ = timeLimit_;
    }
    running_.store(true);
}

void PgConnection::cancel() {
    // Nothing is sent when no call runs or no cancel handle exists; the error text in buf is not
    // read.
    if (!running_.load() || !cancel_) return;
    char buf[256];
    PQcancel(cancel_.get(), buf, sizeof buf);
}

const std::string& PgConnection::serverStatement(PgPrepared& p, size_t k, const std::string& signature) {
    // Statement k gets one server statement per parameter signature, reused whenever that
    // signature comes again.
    auto& names = p.serverNames[k];
    auto it = names.find(signature);
    if (it != names.end()) return it->second;
    ready(nullptr);
    std::vector<Oid> types;
    // Letters map to type OIDs: n numeric (1700), d timestamp (1114), b bytea (17), t text (25),
    // and any other letter 0, leaving that type to the server; "nt" prepares $1 numeric and $2
    // text.
    for (char c : signature) {
        switch (c) {
        case 'n': types.push_back(1700); break;
        case 'd': types.push_back(1114); break;
        case 'b': types.push_back(17); break;
        case 't': types.push_back(25); break;
        default: types.push_back(0); break;
        }
    }
    // The names dbe1, dbe2, ... do not repeat within the connection, as server prepared statements
    // need.
    const std::string name = "dbe" + std::to_string(++nextName_);
    PgResult r(
        PQprepare(conn(), name.c_str(), p.tr.statements[k].c_str(), static_cast<int>(types.size()), types.data()));
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) throw errorOf(r.get());
    return names.emplace(signature, name).first->second;
}

TranslateContext PgConnection::context() {
    TranslateContext c;
    c.dialect = Dialect::Postgres;
    // The lambdas hold this, so the context works only while the connection lives.
    c.routine = [this](const std::string& name) -> const RoutineInfo* {
        auto it = routines_.find(name);
        return it == routines_.end() ? nullptr : &it->second;
    };
    c.isSessionTable = [this](const std::string& name) { return sessionTables_.count(name) > 0; };
    c.columnType = [this](const std::string& schema, const std::string& table, const std::string& column) {
        return columnTypeOf(schema, table, column);
    };
    return c;
}

std::string PgConnection::columnTypeOf(const std::string& schema, const std::string& table, const std::string& column) {
    // No schema gives an unknown type. A column not found is cached as "" too, so each key is
    // asked once per session.
    if (schema.empty()) return {};
    const std::string key = schema + "." + table + "." + column;
    auto it = columnTypes_.find(key);
    if (it != columnTypes_.end()) return it->second;
    // pg_my_temp_schema() names this session's temporary schema; $1 = $1 keeps the first parameter
    // in the text, so the same three values bind.
    PgResult r = exec(schema == "TEMP"
                          ? "SELECT upper(data_type) FROM information_schema.columns WHERE table_schema = "
                            "pg_my_temp_schema()::regnamespace::text AND $1 = $1 AND table_name = lower($2) AND "
                            "column_name = lower($3)"
                          : "SELECT upper(data_type) FROM information_schema.columns WHERE table_schema = lower($1) "
                            "AND table_name = lower($2) AND column_name = lower($3)",
                      {schema, table, column});
    std::string type = PQntuples(r.get()) > 0 ? PQgetvalue(r.get(), 0, 0) : "";
    columnTypes_[key] = type;
    return type;
}

std::unique_ptr<Statement> PgConnection::prepare(const std::string& oracleSql) {
    // Fails at once when the connection is closed.
    conn();
    auto it = cache_.find(oracleSql);
    // A text prepared before reuses its translation and server statements; only a new PgStatement
    // is made.
    if (it != cache_.end()) return std::make_unique<PgStatement>(shared_from_this(), it->second);
    auto p = std::make_shared<PgPrepared>();
    p->oracle = oracleSql;
    p->tr = Translate(oracleSql, context());
    RefuseKind(p->tr);
    for (const std::string& sql : p->tr.statements) {
        std::vector<bool> uses;
        // uses[s][i] records whether statement s refers to parameter i + 1.
        for (size_t i = 0; i < p->tr.params.size(); ++i) uses.push_back(Uses(sql, i + 1));
        p->uses.push_back(std::move(uses));
    }
    p->serverNames.resize(p->tr.statements.size());
    // One text, one statement.
    for (const std::string& sql : p->tr.statements)
        for (const Token& t : Lex(sql))
            if (t.isOp(";")) throw Error(911, "invalid character", "more than one statement: " + sql);
    if (p->tr.kind == Translation::Kind::Query) {
        // Described now when the text alone types its parameters; otherwise at execution.
        std::string sig;
        // The signature marks each used parameter u and each unused one t, and the prepare sends
        // no types, so the server infers all of them.
        for (bool used : p->uses[0]) sig += used ? 'u' : 't';
        ready(nullptr);
        const std::string name = "dbe" + std::to_string(++nextName_);
        PgResult r(PQprepare(conn(), name.c_str(), p->tr.statements[0].c_str(), 0, nullptr));
        if (PQresultStatus(r.get()) == PGRES_COMMAND_OK) {
            p->serverNames[0].emplace(sig, name);
            PgResult d(PQdescribePrepared(conn(), name.c_str()));
            if (PQresultStatus(d.get()) == PGRES_COMMAND_OK) {
                std::vector<Oid> oids;
                PgStatement::Describe(d.get(), p->tr, p->names, p->types, oids);
                p->described = true;
            }
        } else if (!TypesUnknown(r.get())) {
            throw errorOf(r.get());
        }
    }
    // Counts translations only, not cache hits.
    ++prepareCount_;
    cache_[oracleSql] = p;
    return std::make_unique<PgStatement>(shared_from_this(), p);
}

void PgConnection::setRole(const std::string& role, const Value& password) {
    // A null salt or a null password leaves the proof empty, which exec binds as NULL.
    PgResult salt = exec("SELECT ora.role_salt($1)", {role});
    std::string proof;
    if (!PQgetisnull(salt.get(), 0, 0) && !password.isNull()) {
        std::string pw = password.s;
        if (password.kind == Value::Kind::Integer) pw = std::to_string(password.i);
        // The proof is the password hashed by RehashLike from the role's salt; an integer password
        // is hashed as its decimal digits.
        proof = RehashLike(pw, std::string(PQgetvalue(salt.get(), 0, 0)) + std::string(64, '0'));
    }
    exec("SELECT ora.set_role($1, $2)", {role, proof});
}

}  // namespace dbe::pg
