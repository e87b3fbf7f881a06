// Sessions, handles, connections and statements of the engine.
#include "dbengine/Engine.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <unordered_map>

#include "dbengine/Lexer.h"
#include "dbengine/OraFormat.h"
#include "dbengine/Runtime.h"
#include "dbengine/Translator.h"

namespace dbe {

// ---- ParamList ----

namespace {
bool SameName(const std::string& a, const std::string& b) { return AsciiUpper(a) == AsciiUpper(b); }
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}
}  // namespace

std::string ParamList::value(const std::string& name, const std::string& fallback) const {
    for (const auto& [n, v] : items)
        if (SameName(n, name)) return v;
    return fallback;
}

bool ParamList::has(const std::string& name) const {
    return std::any_of(items.begin(), items.end(), [&](const auto& p) { return SameName(p.first, name); });
}

void ParamList::set(const std::string& name, const std::string& value) {
    for (auto& [n, v] : items)
        if (SameName(n, name)) {
            v = value;
            return;
        }
    items.emplace_back(name, value);
}

ParamList ParamList::FromLines(const std::string& text) {
    ParamList list;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t eq = line.find('=');
        if (eq != std::string::npos) list.items.emplace_back(line.substr(0, eq), line.substr(eq + 1));
        else if (!Trim(line).empty()) list.items.emplace_back(line, "");
        start = end + 1;
    }
    return list;
}

namespace {

// ---- SQLite errors in Oracle's words ----

std::string After(const std::string& msg, const char* prefix) {
    size_t n = std::strlen(prefix);
    return msg.compare(0, n, prefix) == 0 ? msg.substr(n) : std::string();
}

// "no such function: TARBO__X" -> "TARBO"."X"
std::string OraIdent(const std::string& name) {
    std::string dotted = RoutineNameOf(name);
    std::string out = "\"";
    for (char c : dotted) {
        if (c == '.') out += "\".\"";
        else out.push_back(c);
    }
    return out + "\"";
}

Error MapMessage(const std::string& msg) {
    if (msg.compare(0, 4, "ORA-") == 0) return Error::FromMessage(msg);
    if (msg.rfind("no such table", 0) == 0) return Error(942, "table or view does not exist", msg);
    if (msg.rfind("no such column: ", 0) == 0) return Error(904, OraIdent(After(msg, "no such column: ")) + ": invalid identifier", msg);
    if (msg.rfind("no such function: ", 0) == 0)
        return Error(904, OraIdent(After(msg, "no such function: ")) + ": invalid identifier", msg);
    if (msg.rfind("wrong number of arguments to function ", 0) == 0) {
        std::string fn = After(msg, "wrong number of arguments to function ");
        if (fn.size() > 2 && fn.compare(fn.size() - 2, 2, "()") == 0) fn.resize(fn.size() - 2);
        return Error(6553, "PLS-306: wrong number or types of arguments in call to '" + RoutineNameOf(fn) + "'", msg);
    }
    if (msg.rfind("UNIQUE constraint failed: ", 0) == 0 || msg.rfind("PRIMARY KEY", 0) == 0)
        return Error(1, "unique constraint (" + AsciiUpper(After(msg, "UNIQUE constraint failed: ")) + ") violated", msg);
    if (msg.rfind("NOT NULL constraint failed: ", 0) == 0)
        return Error(1400, "cannot insert NULL into (" + AsciiUpper(After(msg, "NOT NULL constraint failed: ")) + ")", msg);
    if (msg.rfind("CHECK constraint failed: ", 0) == 0)
        return Error(2290, "check constraint (" + AsciiUpper(After(msg, "CHECK constraint failed: ")) + ") violated", msg);
    if (msg.rfind("FOREIGN KEY constraint failed", 0) == 0)
        return Error(2291, "integrity constraint violated - parent key not found", msg);
    if (msg.find("syntax error") != std::string::npos || msg.rfind("incomplete input", 0) == 0)
        return Error(933, "SQL command not properly ended", msg);
    if (msg.rfind("database is locked", 0) == 0 || msg.rfind("database table is locked", 0) == 0)
        return Error(54, "resource busy and acquire with NOWAIT specified or timeout expired", msg);
    if (msg.rfind("ambiguous column name", 0) == 0) return Error(918, "column ambiguously defined", msg);
    if (msg.rfind("attempt to write a readonly database", 0) == 0) return Error(16000, "database open for read-only access", msg);
    if (msg.find("no such savepoint") != std::string::npos) return Error(1086, "savepoint never established", msg);
    return Error(604, "error occurred at recursive SQL level 1: " + msg, msg);
}

Error SqliteError(sqlite3* db) { return MapMessage(sqlite3_errmsg(db)); }

ColumnType TypeFromDecl(const char* decl) {
    if (!decl) return ColumnType::Unknown;
    std::string d = AsciiUpper(decl);
    if (d.find("DATE") != std::string::npos || d.find("TIME") != std::string::npos) return ColumnType::DateTime;
    if (d.find("INT") != std::string::npos) return ColumnType::Integer;
    if (d.find("NUM") != std::string::npos || d.find("REAL") != std::string::npos || d.find("FLOA") != std::string::npos ||
        d.find("DOUB") != std::string::npos || d.find("DEC") != std::string::npos)
        return ColumnType::Float;
    if (d.find("CHAR") != std::string::npos || d.find("TEXT") != std::string::npos || d.find("CLOB") != std::string::npos)
        return ColumnType::String;
    if (d.find("BLOB") != std::string::npos || d.find("RAW") != std::string::npos) return ColumnType::Blob;
    return ColumnType::Unknown;
}

bool LooksIso(const unsigned char* p, int n) {
    ora::DateValue d;
    if (!p || (n != 19 && n != 10) || p[4] != '-' || p[7] != '-') return false;
    return ora::ParseIso(std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)), d);
}

// One translated and prepared text of a connection.
struct Prepared {
    std::string oracle;
    Translation tr;
    std::vector<sqlite3_stmt*> stmts;
    std::vector<std::string> names;  // result column names of the query
    std::vector<ColumnType> declTypes;
    std::vector<std::vector<int>> bindIndex;  // [statement][parameter] -> SQLite index (0: absent)
    ~Prepared() {
        for (sqlite3_stmt* s : stmts) sqlite3_finalize(s);
    }
};

class ConnectionImpl;

class StatementImpl final : public Statement {
public:
    StatementImpl(std::shared_ptr<ConnectionImpl> conn, std::unique_ptr<Prepared> p)
        : conn_(std::move(conn)), p_(std::move(p)) {}
    ~StatementImpl() override;

    const std::string& oracleText() const override { return p_->oracle; }
    std::vector<std::string> paramNames() const override { return p_->tr.paramsAsWritten; }
    void bind(const std::string& name, const Value& v) override {
        std::string n = AsciiUpper(name);
        if (!n.empty() && n[0] == ':') n.erase(0, 1);
        auto it = std::find(p_->tr.params.begin(), p_->tr.params.end(), n);
        if (it == p_->tr.params.end()) throw Error(1036, "illegal variable name/number", "no parameter named " + name);
        size_t k = static_cast<size_t>(it - p_->tr.params.begin());
        if (binds_.size() < p_->tr.params.size()) {
            binds_.resize(p_->tr.params.size());
            bound_.resize(p_->tr.params.size());
        }
        binds_[k] = v;
        bound_[k] = true;
    }
    void clearBindings() override {
        binds_.clear();
        bound_.clear();
    }
    void execute() override;
    bool step() override;
    void reset() override {
        for (sqlite3_stmt* s : p_->stmts) sqlite3_reset(s);
        hasRow_ = pending_ = false;
    }
    int64_t rowsAffected() const override { return rows_; }
    int columnCount() const override { return static_cast<int>(p_->names.size()); }
    const std::string& columnName(int i) const override {
        check(i);
        return p_->names[static_cast<size_t>(i)];
    }
    ColumnType columnType(int i) const override;
    Value column(int i) const override;

private:
    sqlite3* db() const;
    void check(int i) const {
        if (i < 0 || i >= columnCount()) throw Error(0, "Column index out of range: " + std::to_string(i));
    }
    void applyBinds(size_t stmtIndex);
    void runToEnd(sqlite3_stmt* st, bool countRows);

    std::shared_ptr<ConnectionImpl> conn_;
    std::unique_ptr<Prepared> p_;
    std::vector<Value> binds_;  // by position in p_->tr.params
    std::vector<bool> bound_;
    bool hasRow_ = false;   // a current row is available
    bool pending_ = false;  // execute() fetched the first row; the first step() returns it
    int64_t rows_ = 0;
};

class ConnectionImpl final : public Connection, public std::enable_shared_from_this<ConnectionImpl> {
public:
    ConnectionImpl(DbHandle h, SessionId s, std::string folder) : handle_(h), session_(s), folder_(std::move(folder)) {}
    ~ConnectionImpl() override { close(); }

    void open(const std::string& user, const std::string& password);
    void close() {
        if (!db_) return;
        cache_.clear();
        state_.releaseStatements();
        sqlite3_close_v2(db_);  // statements still held by callers finalize later
        db_ = nullptr;
    }
    bool isOpen() const { return db_ != nullptr; }
    sqlite3* db() const {
        if (!db_) throw Error(0, "Invalid database handle (the connection is closed)");
        return db_;
    }

    DbHandle handle() const override { return handle_; }
    SessionId session() const override { return session_; }
    const std::string& userName() const override { return state_.user; }
    const std::string& folder() const override { return folder_; }
    std::unique_ptr<Statement> prepare(const std::string& oracleSql) override;
    int64_t execute(const std::string& oracleSql, const std::vector<std::pair<std::string, Value>>& binds) override {
        auto st = prepare(oracleSql);
        for (const auto& [n, v] : binds) st->bind(n, v);
        st->execute();
        if (st->columnCount() > 0)
            while (st->step()) {
            }
        return st->rowsAffected();
    }
    int64_t prepareCount() const override { return prepareCount_; }

    // Gives an idle prepared statement back to the cache.
    void giveBack(std::unique_ptr<Prepared> p) {
        if (!db_) return;
        for (sqlite3_stmt* s : p->stmts) {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
        if (idle_ >= kMaxIdle) return;  // drop it: finalized by its destructor
        ++idle_;
        cache_[p->oracle].push_back(std::move(p));
    }

private:
    static constexpr size_t kMaxIdle = 256;
    DbHandle handle_;
    SessionId session_;
    std::string folder_;
    sqlite3* db_ = nullptr;
    rt::State state_;
    std::unordered_map<std::string, std::vector<std::unique_ptr<Prepared>>> cache_;
    size_t idle_ = 0;
    int64_t prepareCount_ = 0;
};

// ---- statement ----

StatementImpl::~StatementImpl() {
    if (conn_ && conn_->isOpen()) conn_->giveBack(std::move(p_));
}

sqlite3* StatementImpl::db() const { return conn_->db(); }

void StatementImpl::applyBinds(size_t stmtIndex) {
    sqlite3_stmt* st = p_->stmts[stmtIndex];
    sqlite3_clear_bindings(st);
    const std::vector<int>& index = p_->bindIndex[stmtIndex];
    for (size_t k = 0; k < binds_.size(); ++k) {
        if (!bound_[k]) continue;
        const Value& v = binds_[k];
        int idx = index[k];
        if (idx <= 0) continue;
        switch (v.kind) {
            case Value::Kind::Null: sqlite3_bind_null(st, idx); break;
            case Value::Kind::Integer: sqlite3_bind_int64(st, idx, v.i); break;
            case Value::Kind::Float: sqlite3_bind_double(st, idx, v.f); break;
            case Value::Kind::Text:
            case Value::Kind::Date:
                // Oracle has no empty text: an empty value is NULL.
                if (v.s.empty()) sqlite3_bind_null(st, idx);
                else sqlite3_bind_text(st, idx, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
                break;
            case Value::Kind::Blob:
                sqlite3_bind_blob(st, idx, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
                break;
        }
    }
}

void StatementImpl::runToEnd(sqlite3_stmt* st, bool countRows) {
    sqlite3* d = db();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        Error e = SqliteError(d);
        sqlite3_reset(st);
        throw e;
    }
    if (countRows && !sqlite3_stmt_readonly(st)) rows_ += sqlite3_changes64(d);
    sqlite3_reset(st);
}

void StatementImpl::execute() {
    sqlite3* d = db();
    reset();
    rows_ = 0;
    const auto kind = p_->tr.kind;
    if (kind == Translation::Kind::Query) {
        sqlite3_stmt* st = p_->stmts.front();
        applyBinds(0);
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            hasRow_ = pending_ = true;
        } else if (rc != SQLITE_DONE) {
            Error e = SqliteError(d);
            sqlite3_reset(st);
            throw e;
        }
        return;
    }
    if (kind == Translation::Kind::Other) {
        if (p_->tr.isCommitOrRollback && sqlite3_get_autocommit(d)) return;  // nothing pending
        for (size_t k = 0; k < p_->stmts.size(); ++k) {
            applyBinds(k);
            runToEnd(p_->stmts[k], false);
        }
        return;
    }
    // DML and blocks run as one unit: all or nothing.
    char* err = nullptr;
    if (sqlite3_exec(d, "SAVEPOINT dbe_unit", nullptr, nullptr, &err) != SQLITE_OK) {
        std::string m = err ? err : "";
        sqlite3_free(err);
        throw MapMessage(m);
    }
    try {
        for (size_t k = 0; k < p_->stmts.size(); ++k) {
            applyBinds(k);
            runToEnd(p_->stmts[k], true);
        }
    } catch (...) {
        sqlite3_exec(d, "ROLLBACK TO dbe_unit; RELEASE dbe_unit", nullptr, nullptr, nullptr);
        throw;
    }
    if (sqlite3_exec(d, "RELEASE dbe_unit", nullptr, nullptr, &err) != SQLITE_OK) {
        std::string m = err ? err : "";
        sqlite3_free(err);
        sqlite3_exec(d, "ROLLBACK TO dbe_unit; RELEASE dbe_unit", nullptr, nullptr, nullptr);
        throw MapMessage(m);
    }
}

bool StatementImpl::step() {
    if (p_->tr.kind != Translation::Kind::Query) return false;
    if (pending_) {
        pending_ = false;
        return hasRow_;
    }
    if (!hasRow_) return false;
    sqlite3* d = db();
    sqlite3_stmt* st = p_->stmts.front();
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) return true;
    hasRow_ = false;
    if (rc != SQLITE_DONE) {
        Error e = SqliteError(d);
        sqlite3_reset(st);
        throw e;
    }
    return false;
}

ColumnType StatementImpl::columnType(int i) const {
    check(i);
    ColumnType t = p_->declTypes[static_cast<size_t>(i)];
    if (t != ColumnType::Unknown || !hasRow_) return t;
    // An expression: typed by its value in the current row.
    sqlite3_stmt* st = p_->stmts.front();
    switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: return ColumnType::Float;
        case SQLITE_TEXT: {
            const unsigned char* txt = sqlite3_column_text(st, i);
            return LooksIso(txt, sqlite3_column_bytes(st, i)) ? ColumnType::DateTime : ColumnType::String;
        }
        case SQLITE_BLOB: return ColumnType::Blob;
        default: return ColumnType::Unknown;
    }
}

Value StatementImpl::column(int i) const {
    check(i);
    if (!hasRow_) throw Error(1002, "fetch out of sequence");
    sqlite3_stmt* st = p_->stmts.front();
    ColumnType t = p_->declTypes[static_cast<size_t>(i)];
    switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER: {
            sqlite3_int64 v = sqlite3_column_int64(st, i);
            if (t == ColumnType::Float) return Value::Float(static_cast<double>(v));
            return Value::Int(v);
        }
        case SQLITE_FLOAT: return Value::Float(sqlite3_column_double(st, i));
        case SQLITE_TEXT: {
            const unsigned char* p = sqlite3_column_text(st, i);
            int n = sqlite3_column_bytes(st, i);
            if (n == 0) return Value::Null();  // Oracle has no empty text
            std::string s(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
            if ((t == ColumnType::DateTime || t == ColumnType::Date || t == ColumnType::Unknown) && LooksIso(p, n)) {
                if (s.size() == 10) s += " 00:00:00";
                return Value::DateIso(std::move(s));
            }
            return Value::Text(std::move(s));
        }
        case SQLITE_BLOB: {
            const void* p = sqlite3_column_blob(st, i);
            int n = sqlite3_column_bytes(st, i);
            return Value::Blob(std::string(static_cast<const char*>(p), static_cast<size_t>(n)));
        }
        default: return Value::Null();
    }
}

// ---- connection ----

void ConnectionImpl::open(const std::string& user, const std::string& password) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (folder_.empty() || !fs::is_directory(folder_, ec) || !fs::exists(fs::path(folder_) / "sys.db", ec))
        throw Error(12154, "TNS:could not resolve the connect identifier specified", "no database folder: " + folder_);
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        std::string m = db_ ? sqlite3_errmsg(db_) : "out of memory";
        close();
        throw Error(0, "Cannot open a connection: " + m);
    }
    sqlite3_busy_timeout(db_, 10000);
    sqlite3_extended_result_codes(db_, 1);

    std::vector<std::pair<std::string, std::string>> files;  // schema, path
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".db") continue;
        std::string schema = entry.path().stem().string();
        bool ok = !schema.empty() && std::all_of(schema.begin(), schema.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        });
        if (ok) files.emplace_back(schema, entry.path().string());
    }
    std::sort(files.begin(), files.end());
    for (const auto& [schema, path] : files) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, "ATTACH DATABASE ?1 AS ?2", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, path.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, schema.c_str(), -1, SQLITE_TRANSIENT);
        int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            std::string m = sqlite3_errmsg(db_);
            close();
            throw Error(12154, "TNS:could not resolve the connect identifier specified", "attach " + path + ": " + m);
        }
    }

    // Credentials.
    std::string name = AsciiUpper(Trim(user));
    std::string hash;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT PASSWORD_HASH FROM sys.engine_user WHERE NAME = ?1", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            hash = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    if (name.empty() || hash.empty() || !VerifyPassword(password, hash)) {
        close();
        throw Error(1017, "invalid username/password; logon denied");
    }
    state_.user = name;
    try {
        rt::Install(db_, state_);
    } catch (...) {
        close();
        throw;
    }
}

std::unique_ptr<Statement> ConnectionImpl::prepare(const std::string& oracleSql) {
    sqlite3* d = db();
    auto it = cache_.find(oracleSql);
    if (it != cache_.end() && !it->second.empty()) {
        std::unique_ptr<Prepared> p = std::move(it->second.back());
        it->second.pop_back();  // the empty list stays: the text comes back soon
        --idle_;
        return std::make_unique<StatementImpl>(shared_from_this(), std::move(p));
    }
    auto p = std::make_unique<Prepared>();
    p->oracle = oracleSql;
    p->tr = Translate(oracleSql, state_.context());
    for (const std::string& sql : p->tr.statements) {
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(d, sql.c_str(), -1, &st, &tail) != SQLITE_OK) {
            Error e = SqliteError(d);
            // A syntax error at the very first word: not a statement at all.
            std::string msg = sqlite3_errmsg(d);
            size_t q = msg.find("near \"");
            if (e.code() == 933 && q != std::string::npos) {
                std::string nearTok = msg.substr(q + 6, msg.find('"', q + 6) - q - 6);
                size_t a = sql.find_first_not_of(" \t\r\n(");
                if (a != std::string::npos && AsciiUpper(sql.substr(a, nearTok.size())) == AsciiUpper(nearTok))
                    e = Error(900, "invalid SQL statement", msg);
            }
            sqlite3_finalize(st);
            throw e;
        }
        if (!st) throw Error(900, "invalid SQL statement");
        p->stmts.push_back(st);
        std::vector<int> index;
        for (const std::string& name : p->tr.params) index.push_back(sqlite3_bind_parameter_index(st, (":" + name).c_str()));
        p->bindIndex.push_back(std::move(index));
        if (tail && std::string(tail).find_first_not_of(" \t\r\n;") != std::string::npos)
            throw Error(911, "invalid character", "more than one statement: " + sql);
    }
    ++prepareCount_;
    if (p->tr.kind == Translation::Kind::Query) {
        sqlite3_stmt* st = p->stmts.front();
        int n = sqlite3_column_count(st);
        for (int i = 0; i < n; ++i) {
            std::string name = sqlite3_column_name(st, i) ? sqlite3_column_name(st, i) : "";
            if (!p->tr.quotedNames.count(name)) name = AsciiUpper(name);
            p->names.push_back(name);
            p->declTypes.push_back(TypeFromDecl(sqlite3_column_decltype(st, i)));
        }
    }
    return std::make_unique<StatementImpl>(shared_from_this(), std::move(p));
}

// ---- the engine's registry ----

struct Registry {
    std::mutex mutex;
    std::map<DbHandle, std::shared_ptr<ConnectionImpl>> connections;
    SessionId nextSession = kDefaultSession + 1;
    std::map<SessionId, bool> sessions{{kDefaultSession, true}};
    DbHandle nextHandle = 0x10000;
};

Registry& Reg() {
    static Registry r;
    return r;
}

}  // namespace

DbHandle Login(const ParamList& params, SessionId session) {
    Registry& r = Reg();
    DbHandle h;
    {
        std::lock_guard lock(r.mutex);
        if (!r.sessions.count(session)) throw Error(0, "Invalid session " + std::to_string(session));
        h = r.nextHandle;
        r.nextHandle += 0x10;
    }
    auto conn = std::make_shared<ConnectionImpl>(h, session, Trim(params.value("SERVER NAME")));
    conn->open(params.value("USER NAME"), params.value("PASSWORD"));
    std::lock_guard lock(r.mutex);
    r.connections[h] = conn;
    return h;
}

void Logout(DbHandle h) {
    Registry& r = Reg();
    std::shared_ptr<ConnectionImpl> conn;
    {
        std::lock_guard lock(r.mutex);
        auto it = r.connections.find(h);
        if (it == r.connections.end()) throw Error(0, "Invalid database handle");
        conn = it->second;
        r.connections.erase(it);
    }
    conn->close();
}

Connection& Resolve(DbHandle h, SessionId session) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.connections.find(h);
    if (it == r.connections.end()) throw Error(0, "Invalid database handle");
    if (it->second->session() != session) throw Error(0, "Database handle owned by a different session");
    return *it->second;
}

bool IsValidHandle(DbHandle h) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    return r.connections.count(h) > 0;
}

SessionId CreateSession() {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    SessionId id = r.nextSession++;
    r.sessions[id] = true;
    return id;
}

}  // namespace dbe
