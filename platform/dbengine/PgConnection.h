#pragma once
// One connection of the engine to a PostgreSQL database through libpq (README.md,
// "PostgreSQL"). The login is the server's: USER NAME and PASSWORD go to libpq in the
// connection parameters. At logon the connection fixes its search path, creates the
// session-private tables as temporary tables, reads the routines it may call and the
// NLS defaults. Statements are translated for PostgreSQL and prepared on the server once
// per text and kind of bound values; queries stream their rows in single-row mode.
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dbengine/BackendConnection.h"
#include "dbengine/PgResult.h"
#include "dbengine/Translator.h"

namespace dbe::pg {

class PgStatement;

// One translated text and its server-side prepared statements.
struct PgPrepared {
    std::string oracle;
    Translation tr;
    // For each statement of the translation: the parameters ($n) it refers to, and the
    // server's statement name for each signature of bound value kinds.
    std::vector<std::vector<bool>> uses;
    std::vector<std::map<std::string, std::string>> serverNames;
    // Result columns as the server described them when the text was prepared (a query
    // whose parameters' types only the bound values tell is described at execution).
    bool described = false;
    std::vector<std::string> names;
    std::vector<ColumnType> types;
};

class PgConnection final : public BackendConnection, public std::enable_shared_from_this<PgConnection> {
public:
    PgConnection(DbHandle h, SessionId s, std::string server);
    ~PgConnection() override;

    void open(const std::string& user, const std::string& password);
    void close() override;
    bool isOpen() const { return conn_ != nullptr; }

    DbHandle handle() const override { return handle_; }
    SessionId session() const override { return session_; }
    const std::string& userName() const override { return user_; }
    const std::string& folder() const override { return server_; }
    std::unique_ptr<Statement> prepare(const std::string& oracleSql) override;
    int64_t prepareCount() const override { return prepareCount_; }
    void cancel() override;
    void setTimeLimit(std::chrono::milliseconds limit) override {
        timeLimit_ = limit.count() > 0 ? limit : std::chrono::milliseconds(0);
    }
    std::chrono::milliseconds timeLimit() const override { return timeLimit_; }

    // ---- for PgStatement ----
    PGconn* conn() const;
    // Frees the wire for `who`: a query still streaming elsewhere keeps its remaining rows.
    void ready(PgStatement* who);
    void streaming(PgStatement* s) { streaming_ = s; }
    void forget(PgStatement* s) {
        if (streaming_ == s) streaming_ = nullptr;
    }
    // The server statement of statement `k` of `p` for the value kinds `signature`
    // (one letter per parameter: n numeric, d timestamp, b bytea, u as the text says).
    const std::string& serverStatement(PgPrepared& p, size_t k, const std::string& signature);
    // Runs a command of the engine's own (no parameters); throws dbe::Error.
    void command(const std::string& sql);
    // The error of a failed result, refined where the server's answer needs the session's
    // privileges to tell ORA-00942 from ORA-01031.
    Error errorOf(const PGresult* r);
    // Around one call of the API: time limit applied, cancel armed.
    void beginCall();
    void endCall() { running_.store(false); }
    // SET ROLE r IDENTIFIED BY pw.
    void setRole(const std::string& role, const Value& password);

private:
    TranslateContext context();
    std::string columnTypeOf(const std::string& schema, const std::string& table, const std::string& column);
    PgResult exec(const std::string& sql, const std::vector<std::string>& params = {});

    DbHandle handle_;
    SessionId session_;
    std::string server_;
    std::string user_;
    PgConn conn_;
    PgCancel cancel_;
    std::map<std::string, RoutineInfo> routines_;
    std::set<std::string> sessionTables_;
    std::map<std::string, std::string> columnTypes_;
    std::map<std::string, std::shared_ptr<PgPrepared>> cache_;
    PgStatement* streaming_ = nullptr;
    int64_t prepareCount_ = 0;
    int64_t nextName_ = 0;
    std::atomic<bool> running_{false};
    std::chrono::milliseconds timeLimit_{0};
    std::chrono::milliseconds appliedLimit_{0};
};

}  // namespace dbe::pg
