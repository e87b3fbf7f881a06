#pragma once
// The database engine: runs the system's Oracle-dialect statements on SQLite.
//
// One process-wide engine (shared by the host and the plug-in through libdbengine.so)
// keeps sessions; the default session always exists. A login opens one connection to a
// database folder (one SQLite file per schema, attached under the schema's name) and
// returns an opaque handle. Every handle given to the engine is validated against the
// handles it issued: an unknown or closed handle is a clear error, never a crash.
//
// Statements are translated at token level (see Translator.h) and prepared once per
// connection while their text is unchanged. Errors are dbe::Error (a core::EDatabaseError)
// whose message reads "ORA-nnnnn: text".
//
// Every statement runs with the privileges of the logged-in user (README.md,
// "Privileges"): a user reads, writes and executes what its grants allow, the owner of a
// schema everything in it; a routine runs with its owner's privileges. Definitions,
// ATTACH, PRAGMA, VACUUM and transactions of one's own are refused to every user.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Exception.h"

namespace dbe {

// An engine error. code() is the ORA number (e.g. 942, 20001); message() is the whole
// "ORA-00942: table or view does not exist" text. Built from the number and the text after
// the prefix; code 0 means an engine error without an ORA number (message() = text).
// detail() keeps SQLite's own message when the error was mapped from one (for logs and
// debugging; never shown in place of the Oracle text).
class Error : public core::EDatabaseError {
public:
    Error(int oraCode, const std::string& text, std::string detail = {});
    int code() const { return code_; }
    const std::string& detail() const { return detail_; }
    // Builds an Error from a complete "ORA-nnnnn: text" message (any other text: code 0).
    static Error FromMessage(const std::string& message, std::string detail = {});

private:
    int code_;
    std::string detail_;
};

// The opaque connection handle (the host's hDBIDb). Value 0 is never issued.
using DbHandle = std::uintptr_t;
using SessionId = std::uint32_t;
constexpr SessionId kDefaultSession = 1;

// Ordered list of NAME=VALUE parameters; names compare without regard to case.
struct ParamList {
    std::vector<std::pair<std::string, std::string>> items;
    // Value of the first entry named `name` (case-insensitive), or `fallback`.
    std::string value(const std::string& name, const std::string& fallback = "") const;
    bool has(const std::string& name) const;
    void set(const std::string& name, const std::string& value);
    // One "NAME=VALUE" per line, as a parameter list is written and read as text.
    static ParamList FromLines(const std::string& text);
};

// Values as they cross the engine boundary. NUMBER is a double, DATE a TDateTime-free
// sortable text "YYYY-MM-DD HH:MM:SS" carried as Kind::Date, BLOB as bytes.
struct Value {
    enum class Kind { Null, Integer, Float, Text, Date, Blob };
    Kind kind = Kind::Null;
    int64_t i = 0;
    double f = 0;
    std::string s;  // Text, Date (ISO text) and Blob bytes

    static Value Null() { return {}; }
    static Value Int(int64_t v) {
        Value x;
        x.kind = Kind::Integer;
        x.i = v;
        return x;
    }
    static Value Float(double v) {
        Value x;
        x.kind = Kind::Float;
        x.f = v;
        return x;
    }
    static Value Text(std::string v) { return {.kind = Kind::Text, .s = std::move(v)}; }
    static Value DateIso(std::string v) { return {.kind = Kind::Date, .s = std::move(v)}; }
    static Value Blob(std::string v) { return {.kind = Kind::Blob, .s = std::move(v)}; }
    bool isNull() const { return kind == Kind::Null; }
};

// Declared kind of a result column, as the data components type their fields.
enum class ColumnType { Float, Integer, Date, DateTime, String, Blob, Unknown };

class Connection;

// A prepared statement of one connection. Parameters are bound by name (without the
// colon, case-insensitive); a name that occurs several times takes one value. An empty
// text bound to a parameter is NULL. Rows are stepped one at a time.
class Statement {
public:
    virtual ~Statement() = default;
    virtual const std::string& oracleText() const = 0;
    virtual std::vector<std::string> paramNames() const = 0;         // in order of first occurrence
    virtual void bind(const std::string& name, const Value& v) = 0;  // throws ORA-01036 for an unknown name
    virtual void clearBindings() = 0;

    // Starts (or restarts) execution. For a query it fetches the first row (so errors show
    // here) and the first step() gives it. A block or DML runs to the end, all or nothing;
    // rowsAffected() tells the changed rows. After Logout every call throws dbe::Error.
    virtual void execute() = 0;
    virtual bool step() = 0;   // next row; false at the end
    virtual void reset() = 0;  // ends the current execution, keeps the bindings
    virtual int64_t rowsAffected() const = 0;

    virtual int columnCount() const = 0;
    // Oracle-style names: unquoted identifiers and aliases in capitals, quoted as written.
    virtual const std::string& columnName(int i) const = 0;
    virtual ColumnType columnType(int i) const = 0;  // from declarations; Unknown for expressions
    virtual Value column(int i) const = 0;           // current row
};

// One connection (one database session in Oracle's sense).
class Connection {
public:
    virtual ~Connection() = default;
    virtual DbHandle handle() const = 0;
    virtual SessionId session() const = 0;
    virtual const std::string& userName() const = 0;  // in capitals, as USER returns it
    virtual const std::string& folder() const = 0;

    // Prepared once per text and reused while the text is unchanged; the caller gets a
    // statement it owns for one use at a time (a second concurrent use prepares another).
    virtual std::unique_ptr<Statement> prepare(const std::string& oracleSql) = 0;
    // Convenience: prepare, bind, execute to the end; returns rows affected.
    virtual int64_t execute(const std::string& oracleSql,
                            const std::vector<std::pair<std::string, Value>>& binds = {}) = 0;
    // How many times this connection translated and prepared a statement text (a reused
    // statement does not count). For tests and benchmarks.
    virtual int64_t prepareCount() const = 0;

    // Stops the call (execute() or step() of a statement) running on this connection: it
    // fails with "ORA-01013: user requested cancel of current operation", its changes
    // undone, and the connection stays usable. Safe from any thread while the connection
    // is open; with no call running it does nothing.
    virtual void cancel() = 0;
    // Longest time one call may run before it fails with ORA-01013 as if cancelled; zero
    // (the default) sets no limit.
    virtual void setTimeLimit(std::chrono::milliseconds limit) = 0;
    virtual std::chrono::milliseconds timeLimit() const = 0;
};

// Opens a connection with a parameter list: SERVER NAME is the database folder,
// USER NAME and PASSWORD are checked against the database's users (salted PBKDF2 hashes;
// an unknown user takes as long to refuse as a wrong password).
// Errors: missing folder "ORA-12154: TNS:could not resolve the connect identifier specified",
// bad credentials "ORA-01017: invalid username/password; logon denied", a file of the folder
// that cannot be used "ORA-01157: cannot identify/lock data file <path> - <why>".
//
// A SERVER NAME "postgresql://..." (or "postgres://...") or a libpq keyword string
// ("host=/run/pg dbname=erp") is a PostgreSQL database instead (README.md, "PostgreSQL"):
// the server checks the login, and the same statements run there.
DbHandle Login(const ParamList& params, SessionId session = kDefaultSession);
// True when a SERVER NAME names a PostgreSQL database rather than a folder.
bool IsPostgresServer(const std::string& serverName);
// Closes the connection behind a handle the engine issued. Unknown handle: Error.
void Logout(DbHandle h);
// Cancels the call running on the connection of handle `h` (see Connection::cancel);
// safe from any thread, whatever the session. An unknown or closed handle: nothing happens.
void Cancel(DbHandle h);
// Validates a handle: it must be open and belong to `session`, else
// "Database handle owned by a different session" (or "Invalid database handle").
// The reference stays valid until Logout of the handle; resolve again rather than keep it.
Connection& Resolve(DbHandle h, SessionId session = kDefaultSession);
bool IsValidHandle(DbHandle h);
// A further session (tests; a second BDE session).
SessionId CreateSession();

// Password hashing used for users and roles (PBKDF2-HMAC-SHA256, random salt).
// The iteration count is stored in the hash; tests may pass a small one to keep logins fast.
std::string HashPassword(const std::string& password);  // "pbkdf2-sha256$iter$salthex$hashhex"
std::string HashPassword(const std::string& password, int iterations);
bool VerifyPassword(const std::string& password, const std::string& stored);

}  // namespace dbe
