#pragma once
// A prepared statement of a PostgreSQL connection. A query runs in libpq's single-row
// mode: rows come from the server one at a time as step() asks for them, so a large result
// is never held whole. When another statement of the connection needs the wire while this
// one still streams, its remaining rows are kept here until it steps through them.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dbengine/Engine.h"
#include "dbengine/PgConnection.h"
#include "dbengine/PgResult.h"

namespace dbe::pg {

class PgStatement final : public Statement {
public:
    PgStatement(std::shared_ptr<PgConnection> conn, std::shared_ptr<PgPrepared> p);
    ~PgStatement() override;

    const std::string& oracleText() const override { return p_->oracle; }
    std::vector<std::string> paramNames() const override { return p_->tr.paramsAsWritten; }
    void bind(const std::string& name, const Value& v) override;
    void clearBindings() override { binds_.assign(p_->tr.params.size(), std::nullopt); }
    void execute() override;
    bool step() override;
    void reset() override;
    int64_t rowsAffected() const override { return rows_; }
    int columnCount() const override { return static_cast<int>(names_.size()); }
    const std::string& columnName(int i) const override;
    ColumnType columnType(int i) const override;
    Value column(int i) const override;

    // Reads the rest of the streaming result into this statement (the connection needs the wire).
    void buffer();
    // Result column names (Oracle style), kinds and type numbers of a described result.
    static void Describe(const PGresult* r, const Translation& tr, std::vector<std::string>& names,
                         std::vector<ColumnType>& types, std::vector<Oid>& oids);

private:
    void check(int i) const;
    PGconn* conn() const;
    std::string signature(size_t k) const;
    // Runs statement k of the translation to its end; returns the rows it changed.
    int64_t run(size_t k);
    void send(size_t k);
    void describe(const PGresult* r) { Describe(r, p_->tr, names_, types_, oids_); }
    // The next result of the stream: a row (true), the end (false); throws a failure.
    bool next();
    void endStream();

    std::shared_ptr<PgConnection> conn_;
    std::shared_ptr<PgPrepared> p_;
    std::vector<std::optional<Value>> binds_;
    std::vector<std::string> names_;
    std::vector<ColumnType> types_;
    std::vector<Oid> oids_;
    PgResult row_;                 // the current row (a single-row result)
    std::deque<PgResult> queued_;  // rows read ahead while another statement used the wire
    std::optional<Error> queuedError_;
    bool streaming_ = false;  // rows are still coming from the server
    bool hasRow_ = false;
    bool pending_ = false;  // execute() fetched the first row; the first step() returns it
    int64_t rows_ = 0;
};

}  // namespace dbe::pg
