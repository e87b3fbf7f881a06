// Sessions, handles, connections and statements of the engine.
#include "dbengine/Engine.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <unordered_map>

#include "core/Strings.h"
#include "dbengine/BackendConnection.h"
#include "dbengine/Lexer.h"
#include "dbengine/OraFormat.h"
#include "dbengine/Password.h"
#include "dbengine/PgConnection.h"
#include "dbengine/Runtime.h"
#include "dbengine/Savepoint.h"
#include "dbengine/SqliteError.h"
#include "dbengine/SqliteStatement.h"
#include "dbengine/Translator.h"

namespace dbe {

// ---- ParamList ----

std::string ParamList::value(const std::string& name, const std::string& fallback) const {
    // Names are compared with core::SameText; the first matching item wins, and fallback is
    // returned when none matches.
    for (const auto& [n, v] : items)
        if (core::SameText(n, name)) return v;
    return fallback;
}

bool ParamList::has(const std::string& name) const {
    return std::any_of(items.begin(), items.end(), [&](const auto& p) { return core::SameText(p.first, name); });
}

// An existing name keeps its position and gets the new value; a new name is appended at the end.
void ParamList::set(const std::string& name, const std::string& value) {
    for (auto& [n, v] : items)
        if (core::SameText(n, name)) {
            v = value;
            return;
        }
    items.emplace_back(name, value);
}

ParamList ParamList::FromLines(const std::string& text) {
    ParamList list;
    size_t start = 0;
    // Using <= also handles the last line when it has no '\n'. Text ending in '\n' yields one
    // final empty line, which is skipped.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // A trailing '\r' is removed, so CRLF text splits the same way as LF text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string name, value;
        // A line that does not split into name and value but is not blank is kept as a name with
        // an empty value. Blank lines add nothing. For example, "A=1\r\nB" gives (A, 1) and (B,
        // "").
        if (core::SplitNameValue(line, name, value))
            list.items.emplace_back(name, value);
        else if (!core::Trim(line).empty())
            list.items.emplace_back(line, "");
        start = end + 1;
    }
    return list;
}

namespace {

// Limits of every connection (see README.md, "Limits").
constexpr int kMaxValueBytes = 64 * 1024 * 1024;  // one text or BLOB value
// The Progress handler is called once per this many VM steps; a larger value makes cancels and
// time limits react later.
constexpr int kProgressSteps = 1000;              // VM steps between two looks at cancel and time limit

// The order of the tests matters. "DATETIME" and "TIMESTAMP" hit DATE/TIME first, "BIGINT" gives
// Integer, "NUMBER" gives Float and "VARCHAR2" gives String. A null decl (an expression column)
// gives Unknown.
ColumnType TypeFromDecl(const char* decl) {
    if (!decl) return ColumnType::Unknown;
    std::string d = core::UpperAscii(decl);
    if (d.find("DATE") != std::string::npos || d.find("TIME") != std::string::npos) return ColumnType::DateTime;
    if (d.find("INT") != std::string::npos) return ColumnType::Integer;
    if (d.find("NUM") != std::string::npos || d.find("REAL") != std::string::npos ||
        d.find("FLOA") != std::string::npos || d.find("DOUB") != std::string::npos ||
        d.find("DEC") != std::string::npos)
        return ColumnType::Float;
    if (d.find("CHAR") != std::string::npos || d.find("TEXT") != std::string::npos ||
        d.find("CLOB") != std::string::npos)
        return ColumnType::String;
    if (d.find("BLOB") != std::string::npos || d.find("RAW") != std::string::npos) return ColumnType::Blob;
    return ColumnType::Unknown;
}

bool LooksIso(const unsigned char* p, int n) {
    ora::DateValue d;
    // The length is checked before p[4] and p[7] are read. Only 10-byte and 19-byte texts with '-'
    // at positions 4 and 7 go on to the full ora::ParseIso check.
    if (!p || (n != 19 && n != 10) || p[4] != '-' || p[7] != '-') return false;
    return ora::ParseIso(std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)), d);
}

// One translated and prepared text of a connection.
struct Prepared {
    std::string oracle;
    Translation tr;
    // One SQLite statement per translated statement. For a query, the result is read from the
    // first one.
    std::vector<SqliteStatement> stmts;
    std::vector<std::string> names;  // result column names of the query
    std::vector<ColumnType> declTypes;
    std::vector<std::vector<int>> bindIndex;  // [statement][parameter] -> SQLite index (0: absent)
};

// The catalog sys.db, opened read-only for a login and closed again: it is never attached
// to a user's connection, so no statement can read or change it.
class CatalogFile {
public:
    // The file is opened read-only, and a failure is reported under code 1157 with SQLite's text
    // as the detail.
    explicit CatalogFile(const std::string& path) : path_(path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw Error(1157, "cannot identify/lock data file " + path_ + " - " + why, why);
        }
        // Waits up to 10 seconds for a lock held by a writer before reporting busy.
        sqlite3_busy_timeout(db_, 10000);
    }
    ~CatalogFile() { sqlite3_close(db_); }
    CatalogFile(const CatalogFile&) = delete;
    CatalogFile& operator=(const CatalogFile&) = delete;

    // The stored hash of `user` ("" when there is none) and the highest iteration count
    // among the users' hashes.
    void userHash(const std::string& user, std::string& hash, int& iterations) {
        // Every user row is read, not just the one named, so iterations is the maximum over all
        // stored hashes even when user is unknown; in that case hash stays as the caller passed
        // it.
        SqliteStatement st;
        if (st.prepare(db_, "SELECT NAME, PASSWORD_HASH FROM engine_user") != SQLITE_OK) fail();
        int rc;
        iterations = 0;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            const char* n = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
            const char* h = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
            const std::string stored = h ? h : "";
            iterations = std::max(iterations, HashIterations(stored));
            if (n && user == n) hash = stored;
        }
        if (rc != SQLITE_DONE) fail();
    }

    // Any Error from rt::ReadCatalog becomes a 1157 error that carries SQLite's current message.
    // fail never returns, so the function has no path that ends without a value.
    rt::CatalogData read() {
        try {
            return rt::ReadCatalog(db_, "main");
        } catch (const Error&) {
            fail();
        }
    }
    const std::string& path() const { return path_; }

    [[noreturn]] void fail() const {
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        throw Error(1157, "cannot identify/lock data file " + path_ + " - " + why, why);
    }

private:
    std::string path_;
    sqlite3* db_ = nullptr;
};

class ConnectionImpl;

class StatementImpl final : public Statement {
public:
    // The shared_ptr keeps the ConnectionImpl alive for as long as a statement exists, even after
    // Logout drops the registry's reference.
    StatementImpl(std::shared_ptr<ConnectionImpl> conn, std::unique_ptr<Prepared> p)
        : conn_(std::move(conn)), p_(std::move(p)) {}
    ~StatementImpl() override;

    const std::string& oracleText() const override { return p_->oracle; }
    std::vector<std::string> paramNames() const override { return p_->tr.paramsAsWritten; }
    void bind(const std::string& name, const Value& v) override {
        // Names are upper-cased and a leading ':' is dropped, so ":cod", "COD" and "cod" all bind
        // the same parameter.
        std::string n = core::UpperAscii(name);
        if (!n.empty() && n[0] == ':') n.erase(0, 1);
        auto it = std::find(p_->tr.params.begin(), p_->tr.params.end(), n);
        if (it == p_->tr.params.end()) throw Error(1036, "illegal variable name/number", "no parameter named " + name);
        size_t k = static_cast<size_t>(it - p_->tr.params.begin());
        // The vectors grow to the parameter count on the first bind after construction or
        // clearBindings.
        if (binds_.size() < p_->tr.params.size()) {
            binds_.resize(p_->tr.params.size());
            bound_.resize(p_->tr.params.size());
        }
        binds_[k] = v;
        bound_[k] = true;
    }
    // Once the vectors are cleared, applyBinds binds nothing, so every parameter runs as NULL
    // after its sqlite3_clear_bindings.
    void clearBindings() override {
        binds_.clear();
        bound_.clear();
    }
    void execute() override;
    bool step() override;
    // Rewinds every statement but keeps the caller's bound values for the next execute().
    void reset() override {
        for (const SqliteStatement& s : p_->stmts) sqlite3_reset(s.get());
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
    sqlite3_stmt* query() const { return p_->stmts.front().get(); }
    void check(int i) const {
        if (i < 0 || i >= columnCount()) throw Error(0, "Column index out of range: " + std::to_string(i));
    }
    void applyBinds(size_t stmtIndex);
    void runToEnd(sqlite3_stmt* st, bool countRows);
    [[noreturn]] void fail(sqlite3_stmt* st);

    std::shared_ptr<ConnectionImpl> conn_;
    std::unique_ptr<Prepared> p_;
    std::vector<Value> binds_;  // by position in p_->tr.params
    std::vector<bool> bound_;
    bool hasRow_ = false;   // a current row is available
    bool pending_ = false;  // execute() fetched the first row; the first step() returns it
    int64_t rows_ = 0;
};

// The connection's main database is in memory, with every schema file attached.
// enable_shared_from_this lets prepare() give each statement shared ownership of the connection.
class ConnectionImpl final : public BackendConnection, public std::enable_shared_from_this<ConnectionImpl> {
public:
    ConnectionImpl(DbHandle h, SessionId s, std::string folder) : handle_(h), session_(s), folder_(std::move(folder)) {}
    ~ConnectionImpl() override { close(); }

    void open(const std::string& user, const std::string& password);
    // The cache is cleared first, so cached statements are finalized while db_ is still valid.
    // sqlite3_close_v2 postpones the real close until statements held by callers are finalized. A
    // null db_ then makes db() throw.
    void close() override {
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
    rt::State& state() { return state_; }

    DbHandle handle() const override { return handle_; }
    SessionId session() const override { return session_; }
    const std::string& userName() const override { return state_.user; }
    const std::string& folder() const override { return folder_; }
    std::unique_ptr<Statement> prepare(const std::string& oracleSql) override;
    int64_t prepareCount() const override { return prepareCount_; }
    void cancel() override { cancelled_.store(true); }
    void setTimeLimit(std::chrono::milliseconds limit) override {
        // A zero or negative limit means no time limit.
        timeLimit_ = limit.count() > 0 ? limit : std::chrono::milliseconds(0);
    }
    std::chrono::milliseconds timeLimit() const override { return timeLimit_; }

    // Gives an idle prepared statement back to the cache.
    void giveBack(std::unique_ptr<Prepared> p) {
        // After close() the Prepared is dropped here and its statements are finalized by their
        // destructors.
        if (!db_) return;
        for (const SqliteStatement& s : p->stmts) {
            // Reset and cleared bindings mean a statement taken from the cache carries no state
            // from its last use.
            sqlite3_reset(s.get());
            sqlite3_clear_bindings(s.get());
        }
        // idle_ counts cached entries across all texts, so at most 256 wait in total.
        if (idle_ >= kMaxIdle) return;  // drop it: finalized by its destructor
        ++idle_;
        // The key is the Oracle text, so several copies of one text can be cached and handed out
        // to concurrent statements.
        cache_[p->oracle].push_back(std::move(p));
    }

    // The failure of the last call on the connection: a refused privilege, else SQLite's.
    Error lastError() {
        // A privilege denial recorded in state_ wins over SQLite's error, which for a refused
        // operation is only the generic authorization failure.
        const std::string denial = state_.takeDenial();
        if (!denial.empty()) return Error::FromMessage(denial);
        return LastSqliteError(db_);
    }

    // One call of the API (execute() or step()): from its start the time limit runs, and a
    // cancel that came before it is forgotten.
    class Call {
    public:
        explicit Call(ConnectionImpl& c) : c_(c) {
            // calls_ counts nested calls. Only the outermost one clears an earlier cancel and
            // starts the deadline. For example, with a 2000 ms limit started at t, a nested Call
            // leaves the deadline at t+2000 ms.
            if (c_.calls_++ > 0) return;
            c_.cancelled_.store(false);
            c_.hasDeadline_ = c_.timeLimit_.count() > 0;
            if (c_.hasDeadline_) c_.deadline_ = std::chrono::steady_clock::now() + c_.timeLimit_;
        }
        ~Call() {
            // The deadline is dropped when the outermost call ends, so Progress cannot interrupt
            // work that runs between calls.
            if (--c_.calls_ == 0) c_.hasDeadline_ = false;
        }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        ConnectionImpl& c_;
    };

private:
    // Every kProgressSteps VM steps: a non-zero answer interrupts the running statement.
    // The engine's own statements (undoing a failed unit) are never interrupted.
    static int Progress(void* p) {
        auto* c = static_cast<ConnectionImpl*>(p);
        // While trusted is positive, the engine's own statements run and are never interrupted.
        if (c->state_.trusted > 0) return 0;
        // cancelled_ is atomic because Cancel() sets it from another thread through the registry
        // while a statement runs.
        if (c->cancelled_.load(std::memory_order_relaxed)) return 1;
        return c->hasDeadline_ && std::chrono::steady_clock::now() >= c->deadline_ ? 1 : 0;
    }

    static constexpr size_t kMaxIdle = 256;
    DbHandle handle_;
    SessionId session_;
    std::string folder_;
    sqlite3* db_ = nullptr;
    rt::State state_;
    // Idle prepared statements, keyed by Oracle text; prepare() takes from the back of each list.
    std::unordered_map<std::string, std::vector<std::unique_ptr<Prepared>>> cache_;
    size_t idle_ = 0;
    int64_t prepareCount_ = 0;
    std::atomic<bool> cancelled_{false};
    std::chrono::milliseconds timeLimit_{0};
    bool hasDeadline_ = false;
    std::chrono::steady_clock::time_point deadline_;
    int calls_ = 0;
};

// ---- statement ----

StatementImpl::~StatementImpl() {
    // Only an open connection takes the Prepared back; otherwise p_ is destroyed here and its
    // statements are finalized.
    if (conn_ && conn_->isOpen()) conn_->giveBack(std::move(p_));
}

sqlite3* StatementImpl::db() const { return conn_->db(); }

void StatementImpl::fail(sqlite3_stmt* st) {
    // The error is read before sqlite3_reset, because reset can set the connection's error state
    // again.
    Error e = conn_->lastError();
    sqlite3_reset(st);
    throw e;
}

void StatementImpl::applyBinds(size_t stmtIndex) {
    sqlite3_stmt* st = p_->stmts[stmtIndex].get();
    // Clearing first makes every parameter the caller did not bind run as NULL.
    sqlite3_clear_bindings(st);
    const std::vector<int>& index = p_->bindIndex[stmtIndex];
    for (size_t k = 0; k < binds_.size(); ++k) {
        if (!bound_[k]) continue;
        const Value& v = binds_[k];
        int idx = index[k];
        // Index 0 means this parameter does not occur in this statement of a multi-statement
        // translation, so it is skipped here.
        if (idx <= 0) continue;
        int rc = SQLITE_OK;
        switch (v.kind) {
        case Value::Kind::Null: rc = sqlite3_bind_null(st, idx); break;
        case Value::Kind::Integer: rc = sqlite3_bind_int64(st, idx, v.i); break;
        case Value::Kind::Float: rc = sqlite3_bind_double(st, idx, v.f); break;
        case Value::Kind::Text:
        // A date value is bound as its text, like any other text.
        case Value::Kind::Date:
            // Oracle has no empty text: an empty value is NULL.
            if (v.s.empty())
                rc = sqlite3_bind_null(st, idx);
            else
                rc = sqlite3_bind_text64(st, idx, v.s.data(), v.s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        case Value::Kind::Blob: rc = sqlite3_bind_blob64(st, idx, v.s.data(), v.s.size(), SQLITE_TRANSIENT); break;
        }
        if (rc != SQLITE_OK) throw conn_->lastError();
    }
}

void StatementImpl::runToEnd(sqlite3_stmt* st, bool countRows) {
    // Result rows are stepped through and discarded.
    sqlite3* d = db();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) fail(st);
    // Only writing statements add to rows_. sqlite3_changes64 still returns the last write's count
    // after a SELECT, which would otherwise be counted twice.
    if (countRows && !sqlite3_stmt_readonly(st)) rows_ += sqlite3_changes64(d);
    sqlite3_reset(st);
}

void StatementImpl::execute() {
    sqlite3* d = db();
    // The statement is rewound and the counters reset, so execute() can be called again on the
    // same statement.
    reset();
    rows_ = 0;
    ConnectionImpl::Call call(*conn_);
    switch (p_->tr.kind) {
    case Translation::Kind::Query: {
        applyBinds(0);
        // The first row is fetched here, so a query's errors surface from execute(); pending_
        // makes the first step() return that row without stepping again.
        int rc = sqlite3_step(query());
        if (rc == SQLITE_ROW)
            hasRow_ = pending_ = true;
        else if (rc != SQLITE_DONE)
            fail(query());
        return;
    }
    case Translation::Kind::Transaction:
        // SQLite rejects COMMIT or ROLLBACK when no transaction is open, so with autocommit on the
        // statement is not run at all.
        if (sqlite3_get_autocommit(d)) return;  // nothing pending: every statement commits on its own
        [[fallthrough]];
    case Translation::Kind::SetRole:
    case Translation::Kind::Other:
        for (size_t k = 0; k < p_->stmts.size(); ++k) {
            applyBinds(k);
            runToEnd(p_->stmts[k].get(), false);
        }
        return;
    case Translation::Kind::Dml:
    case Translation::Kind::Block: {
        // DML and blocks run as one unit: all or nothing.
        Savepoint unit(d, conn_->state());
        for (size_t k = 0; k < p_->stmts.size(); ++k) {
            applyBinds(k);
            runToEnd(p_->stmts[k].get(), true);
        }
        unit.release();
        return;
    }
    }
}

bool StatementImpl::step() {
    // Statements that are not queries have no rows to step through.
    if (p_->tr.kind != Translation::Kind::Query) return false;
    if (pending_) {
        pending_ = false;
        return hasRow_;
    }
    // After SQLITE_DONE the statement is not stepped again, because sqlite3_step would reset it
    // and run the query from the start.
    if (!hasRow_) return false;
    // Called only so that a closed connection throws.
    db();
    ConnectionImpl::Call call(*conn_);
    int rc = sqlite3_step(query());
    if (rc == SQLITE_ROW) return true;
    hasRow_ = false;
    if (rc != SQLITE_DONE) fail(query());
    return false;
}

ColumnType StatementImpl::columnType(int i) const {
    check(i);
    ColumnType t = p_->declTypes[static_cast<size_t>(i)];
    // A declared type wins. With no current row, an expression column stays Unknown.
    if (t != ColumnType::Unknown || !hasRow_) return t;
    // An expression: typed by its value in the current row.
    sqlite3_stmt* st = query();
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
    // An expression's number is reported as Float even when the current value is an integer.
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
    // Reading a column outside a current row is refused with code 1002.
    if (!hasRow_) throw Error(1002, "fetch out of sequence");
    sqlite3_stmt* st = query();
    ColumnType t = p_->declTypes[static_cast<size_t>(i)];
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: {
        sqlite3_int64 v = sqlite3_column_int64(st, i);
        // An integer in a column declared as a floating type comes back as a Float, so 3 in a
        // NUMBER column gives 3.0.
        if (t == ColumnType::Float) return Value::Float(static_cast<double>(v));
        return Value::Int(v);
    }
    case SQLITE_FLOAT: return Value::Float(sqlite3_column_double(st, i));
    case SQLITE_TEXT: {
        const unsigned char* p = sqlite3_column_text(st, i);
        int n = sqlite3_column_bytes(st, i);
        // An empty text comes back as NULL, matching the binding rule that stores empty text as
        // NULL.
        if (n == 0) return Value::Null();  // Oracle has no empty text
        std::string s(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
        if ((t == ColumnType::DateTime || t == ColumnType::Date || t == ColumnType::Unknown) && LooksIso(p, n)) {
            // A 10-byte date gets a midnight time appended, so every date value has the 19-byte
            // form.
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

// Schema files of a folder: "<schema>.db" for names of letters, digits and '_', sys.db
// (the catalog) aside; sorted by schema.
std::vector<std::pair<std::string, std::string>> SchemaFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::pair<std::string, std::string>> files;  // schema, path
    std::error_code ec;
    // With ec, an unreadable folder gives an empty loop instead of an exception.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".db") continue;
        std::string schema = entry.path().stem().string();
        bool ok = !schema.empty() && std::all_of(schema.begin(), schema.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        });
        // The catalog is left out whatever its case. Names keep their case on disk, and sorting
        // orders the pairs by schema and then path.
        if (ok && !core::SameText(schema, "sys")) files.emplace_back(schema, entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void ConnectionImpl::open(const std::string& user, const std::string& password) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder(folder_);
    // A missing folder or sys.db is reported as code 12154 with the folder in the detail.
    if (folder_.empty() || !fs::is_directory(folder, ec) || !fs::exists(folder / "sys.db", ec))
        throw Error(12154, "TNS:could not resolve the connect identifier specified", "no database folder: " + folder_);

    // The login, checked against the catalog.
    const std::string name = core::UpperAscii(core::Trim(user));
    const std::string catalogPath = (folder / "sys.db").string();
    rt::CatalogData catalog;
    {
        // The catalog is opened in its own block, so it is closed before the in-memory database
        // exists and is never reachable from it.
        CatalogFile cat(catalogPath);
        std::string hash;
        int iterations = 0;
        cat.userHash(name, hash, iterations);
        // An unknown user has an empty hash, which is passed to CheckPassword. An empty name is
        // refused even if the password check passes.
        if (!CheckPassword(password, hash, iterations) || name.empty())
            throw Error(1017, "invalid username/password; logon denied");
        catalog = cat.read();
        // A catalog without grant data refuses every login with code 1045.
        if (!catalog.hasGrants)
            throw Error(1045,
                        "user " + name + " lacks CREATE SESSION privilege; logon denied (" + cat.path() +
                            " holds no privileges: the database was made by an older erpdb and must be made again)");
    }

    // The main database is an empty in-memory one; the schema files are attached under their own
    // names.
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        std::string m = db_ ? sqlite3_errmsg(db_) : "out of memory";
        close();
        throw Error(0, "Cannot open a connection: " + m);
    }
    try {
        sqlite3_busy_timeout(db_, 10000);
        sqlite3_extended_result_codes(db_, 1);
        // No writing of the files' schema tables, no raw page access, whatever a statement tries.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        // A double-quoted name is always a name: an unknown one is an invalid identifier,
        // never silently taken as a text literal.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        // No single text or BLOB value may exceed 64 MiB.
        sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, kMaxValueBytes);

        const auto files = SchemaFiles(folder_);
        // A new value of -1 only reads the current limit, which caps the number of schema files a
        // folder may hold.
        const int maxFiles = sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, -1);
        for (const auto& [schema, path] : files) {
            if (static_cast<int>(state_.schemas.size()) >= maxFiles)
                throw Error(1157, "cannot identify/lock data file " + path + " - a database folder holds at most " +
                                      std::to_string(maxFiles) + " schema files");
            SqliteStatement attach;
            // The path and the schema name are bound as parameters rather than spliced into the
            // SQL text.
            if (attach.prepare(db_, "ATTACH DATABASE ?1 AS ?2") != SQLITE_OK) throw LastSqliteError(db_);
            sqlite3_bind_text(attach.get(), 1, path.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(attach.get(), 2, schema.c_str(), -1, SQLITE_TRANSIENT);
            // Reading the file's schema shows a file that is no database, or a damaged one.
            SqliteStatement triggers;
            const std::string sql =
                "SELECT name FROM " + core::QuotedIdent(schema) + ".sqlite_schema WHERE type = 'trigger'";
            int rc = sqlite3_step(attach.get());
            // A prepare failure becomes SQLITE_ERROR so that the check below reports it with the
            // file's path.
            if (rc == SQLITE_DONE && triggers.prepare(db_, sql.c_str()) != SQLITE_OK) rc = SQLITE_ERROR;
            state_.schemas.push_back(core::UpperAscii(schema));
            std::set<std::string>& names = state_.triggers[state_.schemas.back()];
            while (rc == SQLITE_DONE && (rc = sqlite3_step(triggers.get())) == SQLITE_ROW) {
                names.insert(core::UpperAscii(reinterpret_cast<const char*>(sqlite3_column_text(triggers.get(), 0))));
                // After each row, rc is set back to SQLITE_DONE so the loop condition keeps
                // stepping; the last step gives SQLITE_DONE or an error code.
                rc = SQLITE_DONE;
            }
            if (rc != SQLITE_DONE) {
                const std::string why = sqlite3_errmsg(db_);
                throw Error(1157, "cannot identify/lock data file " + path + " - " + why, why);
            }
        }
        // No statement attaches a further file, whatever it tries.
        sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, static_cast<int>(files.size()));

        // user is set before rt::Install receives state_.
        state_.user = name;
        rt::Install(db_, state_, std::move(catalog));
        rt::InstallAuthorizer(db_, state_);
        // this is passed as the handler's pointer; that is valid because close(), called from the
        // destructor, closes db_ first.
        sqlite3_progress_handler(db_, kProgressSteps, Progress, this);
    } catch (...) {
        // Any failure after the open closes the half-built connection, so isOpen() is false when
        // the error reaches Login.
        close();
        throw;
    }
}

std::unique_ptr<Statement> ConnectionImpl::prepare(const std::string& oracleSql) {
    sqlite3* d = db();
    // A cache hit skips translation and SQLite preparation, and prepareCount_ stays unchanged.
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
    RefuseKind(p->tr);
    for (const std::string& sql : p->tr.statements) {
        SqliteStatement st;
        const char* tail = nullptr;
        // tail receives the text after the first statement SQLite parsed, which is checked below.
        if (st.prepare(d, sql.c_str(), -1, &tail) != SQLITE_OK) {
            Error e = lastError();
            // A syntax error at the very first word: not a statement at all.
            std::string msg = e.detail();
            // For example, the detail near "FOO": syntax error on a sql whose first word, after
            // spaces and '(' is skipped, is FOO becomes code 900 instead of 933.
            size_t q = msg.find("near \"");
            if (e.code() == 933 && q != std::string::npos) {
                std::string nearTok = msg.substr(q + 6, msg.find('"', q + 6) - q - 6);
                size_t a = sql.find_first_not_of(" \t\r\n(");
                if (a != std::string::npos && core::SameText(sql.substr(a, nearTok.size()), nearTok))
                    e = Error(900, "invalid SQL statement", msg);
            }
            throw e;
        }
        // Text holding only spaces or comments prepares without error to a null statement.
        if (!st) throw Error(900, "invalid SQL statement");
        std::vector<int> index;
        for (const std::string& name : p->tr.params)
            index.push_back(sqlite3_bind_parameter_index(st.get(), (":" + name).c_str()));
        p->bindIndex.push_back(std::move(index));
        // Anything other than spaces and ';' after the first statement is refused with code 911.
        if (tail && std::string(tail).find_first_not_of(" \t\r\n;") != std::string::npos)
            throw Error(911, "invalid character", "more than one statement: " + sql);
        p->stmts.push_back(std::move(st));
    }
    ++prepareCount_;
    if (p->tr.kind == Translation::Kind::Query) {
        sqlite3_stmt* st = p->stmts.front().get();
        int n = sqlite3_column_count(st);
        for (int i = 0; i < n; ++i) {
            std::string name = sqlite3_column_name(st, i) ? sqlite3_column_name(st, i) : "";
            // Unquoted column names are upper-cased as Oracle reports them; names that the
            // translation marks as quoted keep their case.
            if (!p->tr.quotedNames.count(name)) name = core::UpperAscii(name);
            p->names.push_back(name);
            p->declTypes.push_back(TypeFromDecl(sqlite3_column_decltype(st, i)));
        }
    }
    return std::make_unique<StatementImpl>(shared_from_this(), std::move(p));
}

// ---- the engine's registry ----

struct Registry {
    std::mutex mutex;
    std::map<DbHandle, std::shared_ptr<BackendConnection>> connections;
    // Session ids start just above kDefaultSession, which is registered from the start.
    SessionId nextSession = kDefaultSession + 1;
    std::map<SessionId, bool> sessions{{kDefaultSession, true}};
    // Handles start at 0x10000 and grow by 0x10 per login.
    DbHandle nextHandle = 0x10000;
};

Registry& Reg() {
    // A function-local static is initialized once, even when threads call Reg() at the same time.
    static Registry r;
    return r;
}

}  // namespace

bool IsPostgresServer(const std::string& serverName) {
    const std::string s = core::Trim(serverName);
    // Either a URI prefix or a keyword string selects PostgreSQL. For example, "host=db dbname=x"
    // gives true, while a folder path such as "/srv/db" has no '=' and gives false.
    if (s.rfind("postgresql://", 0) == 0 || s.rfind("postgres://", 0) == 0) return true;
    // A libpq keyword string: "host=... dbname=...".
    size_t eq = s.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    for (size_t i = 0; i < eq; ++i) {
        const char c = s[i];
        // Only lower-case letters, '_' and spaces may come before the first '=', so a path
        // containing '=' still counts as a folder.
        if (!((c >= 'a' && c <= 'z') || c == '_' || c == ' ')) return false;
    }
    return true;
}

DbHandle Login(const ParamList& params, SessionId session) {
    Registry& r = Reg();
    DbHandle h;
    {
        // The handle is reserved under the lock, but the slow open runs without it. A failed open
        // uses up the handle number.
        std::lock_guard lock(r.mutex);
        if (!r.sessions.count(session)) throw Error(0, "Invalid session " + std::to_string(session));
        h = r.nextHandle;
        r.nextHandle += 0x10;
    }
    const std::string server = core::Trim(params.value("SERVER NAME"));
    std::shared_ptr<BackendConnection> conn;
    if (IsPostgresServer(server)) {
        auto pg = std::make_shared<pg::PgConnection>(h, session, server);
        pg->open(params.value("USER NAME"), params.value("PASSWORD"));
        conn = pg;
    } else {
        auto lite = std::make_shared<ConnectionImpl>(h, session, server);
        lite->open(params.value("USER NAME"), params.value("PASSWORD"));
        conn = lite;
    }
    // The connection is registered only after open() succeeded, so a failed login leaves no entry.
    std::lock_guard lock(r.mutex);
    r.connections[h] = conn;
    return h;
}

void Logout(DbHandle h) {
    Registry& r = Reg();
    std::shared_ptr<BackendConnection> conn;
    {
        // The entry is removed under the lock, but close() runs after the lock is released. The
        // local shared_ptr keeps the object alive until then.
        std::lock_guard lock(r.mutex);
        auto it = r.connections.find(h);
        if (it == r.connections.end()) throw Error(0, "Invalid database handle");
        conn = it->second;
        r.connections.erase(it);
    }
    conn->close();
}

void Cancel(DbHandle h) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.connections.find(h);
    // Cancel only sets a flag on the connection; an unknown handle is ignored.
    if (it != r.connections.end()) it->second->cancel();
}

Connection& Resolve(DbHandle h, SessionId session) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.connections.find(h);
    if (it == r.connections.end()) throw Error(0, "Invalid database handle");
    // A handle works only in the session that logged it in.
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
    // Ids only ever increase, so a new session never reuses an id.
    SessionId id = r.nextSession++;
    r.sessions[id] = true;
    return id;
}

}  // namespace dbe
