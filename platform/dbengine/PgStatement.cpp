/*
 * Runs one translated statement over a libpq connection and serves its results through the
 * engine's Statement interface. execute() chooses the path from the translation's kind. A query is
 * sent with send(0) and switched to single-row mode, so next() takes one PGresult per row. A DML
 * statement runs to its end in run(), and a block runs each of its statements between BEGIN and
 * COMMIT. Binds are kept per translated parameter and sent as text, or in binary for blobs;
 * signature() turns their kinds into a key for the connection's server statement. When the
 * connection needs the wire, buffer() moves the remaining rows into queued_, and next() serves
 * those before it reads the wire again.
 */
#include "dbengine/PgStatement.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Strings.h"

namespace dbe::pg {

namespace {

// PostgreSQL's type numbers (pg_type.oid) the engine reads.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701, kDate = 1082,
              kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700;

// Emptied text is NULL to Oracle.
bool IsNullValue(const Value& v) {
    // A Date value with empty text is also NULL, so it is sent as SQL NULL and gets the letter 'u'
    // in the signature.
    return v.kind == Value::Kind::Null || ((v.kind == Value::Kind::Text || v.kind == Value::Kind::Date) && v.s.empty());
}

}  // namespace

PgStatement::PgStatement(std::shared_ptr<PgConnection> conn, std::shared_ptr<PgPrepared> p)
    : conn_(std::move(conn)), p_(std::move(p)), binds_(p_->tr.params.size()) {
    if (p_->described) {
        names_ = p_->names;
        types_ = p_->types;
    }
}

PgStatement::~PgStatement() {
    // reset() drains the wire, so it runs only while the connection is open. A destructor must not
    // throw, so any failure is swallowed and forget() still runs.
    try {
        if (conn_->isOpen()) reset();
    } catch (...) {
    }
    conn_->forget(this);
}

PGconn* PgStatement::conn() const { return conn_->conn(); }

void PgStatement::bind(const std::string& name, const Value& v) {
    // The name is upper-cased and a leading colon is dropped, so ":id", "ID" and "id" all reach
    // the same parameter. It is matched against tr.params, not against the names as written.
    std::string n = core::UpperAscii(name);
    if (!n.empty() && n[0] == ':') n.erase(0, 1);
    auto it = std::find(p_->tr.params.begin(), p_->tr.params.end(), n);
    if (it == p_->tr.params.end()) throw Error(1036, "illegal variable name/number", "no parameter named " + name);
    binds_[static_cast<size_t>(it - p_->tr.params.begin())] = v;
}

// Gives one letter per parameter of the whole translation: 't' when statement k does not use it,
// 'n' for integer or float, 'd' for a date, 'b' for a blob, and 'u' for text, NULL or unbound. For
// example, used binds of Int 5, NULL and a Blob give "nub".
std::string PgStatement::signature(size_t k) const {
    std::string sig;
    for (size_t i = 0; i < binds_.size(); ++i) {
        if (!p_->uses[k][i]) {
            sig += 't';
            continue;
        }
        const std::optional<Value>& v = binds_[i];
        char c = 'u';
        if (v && !IsNullValue(*v)) {
            switch (v->kind) {
            case Value::Kind::Integer:
            case Value::Kind::Float: c = 'n'; break;
            case Value::Kind::Date: c = 'd'; break;
            case Value::Kind::Blob: c = 'b'; break;
            default: c = 'u'; break;
            }
        }
        sig += c;
    }
    return sig;
}

void PgStatement::send(size_t k) {
    const std::string sig = signature(k);
    const std::string& name = conn_->serverStatement(*p_, k, sig);
    // texts owns the strings that values points into, so they stay alive until PQsendQueryPrepared
    // returns. Entries left as nullptr go to the server as NULL.
    std::vector<std::string> texts(binds_.size());
    std::vector<const char*> values(binds_.size(), nullptr);
    std::vector<int> lengths(binds_.size(), 0), formats(binds_.size(), 0);
    for (size_t i = 0; i < binds_.size(); ++i) {
        if (!p_->uses[k][i] || !binds_[i] || IsNullValue(*binds_[i])) continue;
        const Value& v = *binds_[i];
        switch (v.kind) {
        case Value::Kind::Integer: texts[i] = std::to_string(v.i); break;
        case Value::Kind::Float: {
            char buf[40];
            // %.17g keeps every bit of the double, so 0.1 is sent as "0.10000000000000001".
            std::snprintf(buf, sizeof buf, "%.17g", v.f);
            texts[i] = buf;
            break;
        }
        case Value::Kind::Blob:
            // A blob is passed in binary format (1), with its explicit length, straight from the
            // Value's bytes. No copy is made.
            formats[i] = 1;
            lengths[i] = static_cast<int>(v.s.size());
            values[i] = v.s.data();
            continue;
        default: texts[i] = v.s; break;
        }
        values[i] = texts[i].c_str();
    }
    // Every parameter slot is sent, even ones statement k does not use; those stay NULL. The final
    // 0 asks for text results, which column() parses.
    if (!PQsendQueryPrepared(conn(), name.c_str(), static_cast<int>(binds_.size()), values.data(), lengths.data(),
                             formats.data(), 0))
        throw Error(3113, "end-of-file on communication channel", PQerrorMessage(conn()));
}

int64_t PgStatement::run(size_t k) {
    send(k);
    PgResult last;
    while (PGresult* r = PQgetResult(conn())) last.reset(r);
    const ExecStatusType st = last ? PQresultStatus(last.get()) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) throw conn_->errorOf(last.get());
    const std::string status = PQcmdStatus(last.get());
    // The count is read from the command tag only for DML, so "UPDATE 3" gives 3 while "SELECT 5"
    // or "CREATE TABLE" give 0.
    for (const char* dml : {"INSERT", "UPDATE", "DELETE", "MERGE"})
        if (status.rfind(dml, 0) == 0) return std::atoll(PQcmdTuples(last.get()));
    return 0;
}

void PgStatement::Describe(const PGresult* r, const Translation& tr, std::vector<std::string>& names_,
                           std::vector<ColumnType>& types_, std::vector<Oid>& oids_) {
    names_.clear();
    types_.clear();
    oids_.clear();
    const int n = PQnfields(r);
    for (int i = 0; i < n; ++i) {
        std::string name = PQfname(r, i);
        // The server's ctid column is shown as ROWID. Names listed in tr.quotedNames keep the
        // server's spelling, and all others are upper-cased in Oracle's manner.
        if (name == "ctid")
            name = "ROWID";
        else if (!tr.quotedNames.count(name))
            name = core::UpperAscii(name);
        names_.push_back(name);
        const Oid t = PQftype(r, i);
        oids_.push_back(t);
        ColumnType ct = ColumnType::String;
        switch (t) {
        case kNumeric:
        case kFloat4:
        case kFloat8: ct = ColumnType::Float; break;
        case kInt2:
        case kInt4:
        // An integer counts as Integer only when it comes straight from a table column (PQftable
        // is known). A computed one such as count(*) is reported as Float.
        case kInt8: ct = PQftable(r, i) != InvalidOid ? ColumnType::Integer : ColumnType::Float; break;
        case kBool: ct = ColumnType::Integer; break;
        case kDate:
        case kTimestamp:
        case kTimestampTz: ct = ColumnType::DateTime; break;
        case kBytea: ct = ColumnType::Blob; break;
        default: ct = ColumnType::String; break;
        }
        types_.push_back(ct);
    }
}

void PgStatement::endStream() {
    // Results still on the wire are thrown away so that the connection is free. When nothing is
    // streaming, only the flag is cleared and the connection forgets this statement.
    if (streaming_)
        while (PGresult* r = PQgetResult(conn())) PQclear(r);
    streaming_ = false;
    conn_->forget(this);
}

bool PgStatement::next() {
    // Rows read ahead come first. A queued error followed those rows on the wire, so it is thrown
    // only after they are used up.
    if (!queued_.empty()) {
        row_ = std::move(queued_.front());
        queued_.pop_front();
        return true;
    }
    if (queuedError_) {
        Error e = *queuedError_;
        queuedError_.reset();
        throw e;
    }
    if (!streaming_) return false;
    PgResult r(PQgetResult(conn()));
    // A null result means the stream has ended and is treated like the final TUPLES_OK.
    const ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_TUPLES_OK;
    if (st == PGRES_SINGLE_TUPLE) {
        if (oids_.empty()) describe(r.get());
        row_ = std::move(r);
        return true;
    }
    if (st == PGRES_TUPLES_OK) {
        // The final result still describes the columns, so a query with no rows gets its names and
        // kinds.
        if (r && oids_.empty()) describe(r.get());
        endStream();
        return false;
    }
    endStream();
    // Any other status is a failure. The stream is ended first so that the connection stays usable
    // after the throw.
    throw conn_->errorOf(r.get());
}

void PgStatement::buffer() {
    while (streaming_) {
        PgResult r(PQgetResult(conn()));
        const ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_TUPLES_OK;
        if (st == PGRES_SINGLE_TUPLE) {
            queued_.push_back(std::move(r));
            continue;
        }
        endStream();
        // The error is kept rather than thrown, so next() still delivers the rows that arrived
        // before it.
        if (st != PGRES_TUPLES_OK) queuedError_ = conn_->errorOf(r.get());
    }
}

void PgStatement::reset() {
    // The stream is drained before the state is cleared, so the next command starts on an empty
    // wire.
    endStream();
    queued_.clear();
    queuedError_.reset();
    row_.reset();
    hasRow_ = pending_ = false;
}

void PgStatement::execute() {
    conn();
    reset();
    conn_->ready(this);
    rows_ = 0;
    struct Call {
        PgConnection& c;
        explicit Call(PgConnection& conn) : c(conn) { c.beginCall(); }
        ~Call() { c.endCall(); }
    } call(*conn_);
    switch (p_->tr.kind) {
    case Translation::Kind::Query: {
        // oids_ is cleared so the first row is described from the result's own types rather than
        // the cached ones.
        oids_.clear();
        send(0);
        // Single-row mode must be chosen right after the query is sent, before any result is read.
        if (!PQsetSingleRowMode(conn()))
            throw Error(3113, "end-of-file on communication channel", PQerrorMessage(conn()));
        streaming_ = true;
        conn_->streaming(this);
        // The first row, or an error, is fetched now, so a failing query fails in execute().
        // pending_ makes the first step() return this row.
        hasRow_ = pending_ = next();
        return;
    }
    case Translation::Kind::Dml: rows_ = run(0); return;
    case Translation::Kind::Block: {
        // A block runs as one transaction: all or nothing.
        conn_->command("BEGIN");
        try {
            for (size_t k = 0; k < p_->tr.statements.size(); ++k) rows_ += run(k);
            conn_->command("COMMIT");
        } catch (...) {
            // The ROLLBACK result is freed by PgResult and its status is ignored, so the original
            // exception is the one that propagates.
            PgResult r(PQexec(conn(), "ROLLBACK"));
            throw;
        }
        return;
    }
    case Translation::Kind::SetRole: {
        if (p_->tr.roleName.empty()) return;  // SET ROLE NONE / ALL
        Value pw = Value::Text(p_->tr.rolePassword);
        if (!p_->tr.rolePasswordBind.empty()) {
            // The bind name is expected among tr.params. An unbound password becomes NULL rather
            // than the literal.
            auto it = std::find(p_->tr.params.begin(), p_->tr.params.end(), p_->tr.rolePasswordBind);
            const auto& b = binds_[static_cast<size_t>(it - p_->tr.params.begin())];
            pw = b ? *b : Value::Null();
        }
        conn_->setRole(p_->tr.roleName, pw);
        return;
    }
    case Translation::Kind::Transaction:  // every statement commits on its own
    case Translation::Kind::Other: return;
    }
}

bool PgStatement::step() {
    if (p_->tr.kind != Translation::Kind::Query) return false;
    // The first step() after execute() returns the row execute() already fetched, without touching
    // the wire.
    if (pending_) {
        pending_ = false;
        return hasRow_;
    }
    // Once the stream has ended, further steps return false without asking the connection.
    if (!hasRow_) return false;
    conn();
    conn_->beginCall();
    try {
        hasRow_ = next();
    } catch (...) {
        conn_->endCall();
        // A failed fetch leaves no current row, so column() reports "fetch out of sequence".
        hasRow_ = false;
        throw;
    }
    conn_->endCall();
    return hasRow_;
}

void PgStatement::check(int i) const {
    // The bounds come from names_, which is filled from the prepared description or from the first
    // row.
    if (i < 0 || i >= columnCount()) throw Error(0, "Column index out of range: " + std::to_string(i));
}

const std::string& PgStatement::columnName(int i) const {
    check(i);
    return names_[static_cast<size_t>(i)];
}

ColumnType PgStatement::columnType(int i) const {
    check(i);
    return types_[static_cast<size_t>(i)];
}

Value PgStatement::column(int i) const {
    check(i);
    if (!hasRow_ || !row_) throw Error(1002, "fetch out of sequence");
    const PGresult* r = row_.get();
    // Each value is read from row 0 of the current single-row result, in text form.
    if (PQgetisnull(r, 0, i)) return Value::Null();
    const char* v = PQgetvalue(r, 0, i);
    const int len = PQgetlength(r, 0, i);
    switch (oids_[static_cast<size_t>(i)]) {
    case kNumeric:
    case kFloat4:
    // numeric is parsed with strtod, so any digits beyond a double's precision are lost.
    case kFloat8: return Value::Float(std::strtod(v, nullptr));
    case kInt2:
    case kInt4:
    case kInt8: return Value::Int(std::strtoll(v, nullptr, 10));
    case kBool: return Value::Int(v[0] == 't' ? 1 : 0);
    // A date gets a midnight time, so every date value has the same "YYYY-MM-DD HH:MM:SS" form.
    case kDate: return Value::DateIso(std::string(v, static_cast<size_t>(len)) + " 00:00:00");
    case kTimestamp:
    // Timestamps are cut to 19 characters, which drops fractional seconds and any zone suffix from
    // "YYYY-MM-DD HH:MM:SS.ffffff+zz".
    case kTimestampTz: return Value::DateIso(std::string(v, static_cast<size_t>(std::min(len, 19))));
    case kBytea: {
        size_t n = 0;
        // A bytea value comes in escaped text form and must be unescaped into raw bytes. The
        // buffer belongs to libpq and is released with PQfreemem.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &n);
        if (!bytes) throw Error(4030, "out of process memory");
        std::string out(reinterpret_cast<const char*>(bytes), n);
        PQfreemem(bytes);
        return Value::Blob(std::move(out));
    }
    default:
        if (len == 0) return Value::Null();  // Oracle has no empty text
        return Value::Text(std::string(v, static_cast<size_t>(len)));
    }
}

}  // namespace dbe::pg
