/*
 * Gives each engine test its own copy of a small database folder, plus helpers that log in and
 * read query results. SetUpTestSuite writes the folder once into a suite-wide template directory
 * through the catalog helpers. SetUp then copies that template into the test's own temporary
 * directory. Open logs in as APP through Params and keeps each handle, so TearDown can log out
 * whatever a test left open. Column0, One, Show and ErrorOf turn results and errors into plain
 * values and strings that the tests compare.
 */
#pragma once
// A tiny database folder built with the catalog helpers: two schemas, a few tables, an
// application user (APP) with its grants, the owner of the schema tarbo, a role, the
// session-private tables and routines shaped like the ERP's.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "TestBackend.h"
#include "dbengine/Catalog.h"
#include "dbengine/Engine.h"

class EngineFixture : public ::testing::Test {
protected:
    // The folder is built once (writing it is bound by fsync) and copied for every test.
    static void SetUpTestSuite() {
        // The template lives in a static, so every test of the suite copies from this one
        // directory until TearDownTestSuite releases it.
        template_ = std::make_unique<support::TempDir>("dbengine_template");
        templateDir_ = template_->str();
        Build(templateDir_);
    }
    static void TearDownTestSuite() { template_.reset(); }

    void SetUp() override {
        // dir_ already exists as an empty temporary directory, so the copy is recursive and
        // overwrites existing entries. Each test therefore starts from the untouched template,
        // whatever earlier tests wrote.
        std::filesystem::copy(
            templateDir_, dir_,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }

    static void Build(const std::string& dir) {
        namespace cat = dbe::catalog;
        // Two schemas are created here, and every later Exec, Grant and PutRoutine names one of
        // them or the catalog.
        cat::CreateFolder(dir, {"tarbo", "tarbo_fis"});
        cat::Exec(dir, "tarbo", "CREATE TABLE dual (DUMMY VARCHAR2(1)); INSERT INTO dual VALUES ('X');");
        cat::Exec(dir, "tarbo_fis",
                  "CREATE TABLE empresa (CODIGO_EMPRESA NUMBER PRIMARY KEY, RAZAO_SOCIAL VARCHAR2(60) NOT NULL,"
                  " LOGOTIPO BLOB, DATA_CADASTRO DATE, ATIVO INTEGER);"
                  "INSERT INTO empresa VALUES (1, 'Comércio Ltda', NULL, '2024-03-05 10:20:30', 1);"
                  "INSERT INTO empresa VALUES (2, 'Indústria SA', x'424D', '2023-12-31 00:00:00', 1);"
                  "INSERT INTO empresa VALUES (100, 'Filial', NULL, NULL, 0);"
                  "CREATE TABLE inconsistencia_contabilizacao (DESCRICAO VARCHAR2(200));"
                  "CREATE TRIGGER empresa_codigo BEFORE INSERT ON empresa WHEN NEW.CODIGO_EMPRESA < 0"
                  " BEGIN SELECT RAISE(ABORT, 'ORA-20002: CTB_ONLINE codigo negativo'); END;");
        // The tests log in as an application user holding the grants it needs; TARBO owns
        // the schema tarbo (and its routines) and logs in too.
        cat::SetUser(dir, "app", "secret", 10);
        cat::SetUser(dir, "tarbo", "owner-secret", 10);
        // The session tables get full DML rights, but EMPRESA gets only SELECT and INSERT and the
        // error table only SELECT and DELETE. The grants are kept as narrow as the tests need.
        for (const char* object : {"TARBO.CLAUSULA_IN", "TARBO.TARBO_SESSION"})
            for (const char* p : {"SELECT", "INSERT", "UPDATE", "DELETE"}) cat::Grant(dir, p, object, "APP");
        for (const char* p : {"SELECT", "INSERT"}) cat::Grant(dir, p, "TARBO_FIS.EMPRESA", "APP");
        for (const char* p : {"SELECT", "DELETE"}) cat::Grant(dir, p, "TARBO_FIS.INCONSISTENCIA_CONTABILIZACAO", "APP");
        cat::Grant(dir, "SELECT", "TARBO.DUAL", "APP");
        for (const char* r : {"TARBO.PKG_TARBO", "TARBO.SET_NLS_PARAMETERS", "TARBO.PERMISSAO_EMPRESA",
                              "TARBO.PKG_ERRO", "TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL", "TARBO.FALHA", "TARBO.SEM_FIM",
                              "TARBO.DOBRO", "TARBO.QUADRUPLO"})
            cat::Grant(dir, "EXECUTE", r, "APP");
        // The role password set here is the one the SET ROLE cases must match, both as literal
        // text and as a bound parameter.
        cat::SetRole(dir, "TARBO_USER", "ROLEPW29", 10);
        cat::PutSessionTable(
            dir, "TARBO.CLAUSULA_IN",
            "CREATE TABLE clausula_in (CHAVE INTEGER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(100))");
        cat::PutSessionTable(dir, "TARBO.TARBO_SESSION",
                             "CREATE TABLE tarbo_session (NAME VARCHAR2(100), C_VALUE VARCHAR2(1000), N_VALUE NUMBER)");
        // SET_EMPRESA and GET_EMPRESA share state only through SESSION_SET and SESSION_GET, so a
        // value set on one connection is not visible from another.
        cat::PutRoutine(dir, "TARBO.PKG_TARBO.SET_EMPRESA", "PROCEDURE", "P_EMPRESA",
                        "SELECT SESSION_SET('EMPRESA', :P_EMPRESA) FROM dual");
        cat::PutRoutine(dir, "TARBO.PKG_TARBO.GET_EMPRESA", "FUNCTION", "",
                        "SELECT CAST(SESSION_GET('EMPRESA') AS NUMBER) FROM dual");
        cat::PutRoutine(dir, "TARBO.SET_NLS_PARAMETERS", "PROCEDURE", "",
                        "SELECT SESSION_SET('NLS_DATE_FORMAT', 'DD/MM/YYYY') FROM dual;"
                        "SELECT SESSION_SET('NLS_NUMERIC_CHARACTERS', ',.') FROM dual");
        cat::PutRoutine(dir, "TARBO.PERMISSAO_EMPRESA", "FUNCTION", "P_EMPRESA",
                        "SELECT CASE WHEN :P_EMPRESA IN (1, 2) THEN 1 ELSE 0 END FROM dual");
        cat::PutRoutine(dir, "TARBO.PKG_ERRO.MENSAGEM_ERRO", "FUNCTION", "P_MENSAGEM",
                        "SELECT 'Erro: ' || :P_MENSAGEM FROM dual");
        cat::PutRoutine(dir, "TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", "PROCEDURE", "",
                        "INSERT INTO tarbo_fis.inconsistencia_contabilizacao (DESCRICAO) VALUES ('conta sem saldo')");
        cat::PutRoutine(dir, "TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", "PROCEDURE", "", "NULL");
        cat::PutRoutine(dir, "TARBO.FALHA", "FUNCTION", "P_TEXTO",
                        "SELECT RAISE_APPLICATION_ERROR(-20001, 'Falhou CTB_ONLINE ' || :P_TEXTO) FROM dual");
        // SEM_FIM calls itself with no stop condition, so only the engine's recursion limit ends
        // it; that limit is what ErrorsReadLikeOracle checks.
        cat::PutRoutine(dir, "TARBO.SEM_FIM", "FUNCTION", "P_N", "SELECT tarbo.sem_fim(:P_N + 1) FROM dual");
        cat::PutRoutine(dir, "TARBO.DOBRO", "FUNCTION", "P_N", "SELECT :P_N * 2 FROM dual");
        // QUADRUPLO nests two DOBRO calls, so an argument of 3 gives 3 → 6 → 12.
        cat::PutRoutine(dir, "TARBO.QUADRUPLO", "FUNCTION", "P_N", "SELECT tarbo.dobro(tarbo.dobro(:P_N)) FROM dual");
    }

    void TearDown() override {
        // Some tests log out on their own, so only handles that are still valid get logged out
        // here; the rest are skipped.
        for (dbe::DbHandle h : handles_)
            if (dbe::IsValidHandle(h)) dbe::Logout(h);
    }

    dbe::ParamList Params(const std::string& user = "app", const std::string& pw = "secret") const {
        dbe::ParamList p;
        // ServerFor receives both login pairs, so either APP or TARBO can log in against this
        // test's folder.
        p.set("SERVER NAME", testsupport::ServerFor(dir_, {{"APP", "secret"}, {"TARBO", "owner-secret"}}));
        p.set("USER NAME", user);
        p.set("PASSWORD", pw);
        return p;
    }

    dbe::Connection& Open(dbe::SessionId s = dbe::kDefaultSession) {
        dbe::DbHandle h = dbe::Login(Params(), s);
        handles_.push_back(h);
        // The handle goes into handles_ before it is resolved, so TearDown logs it out even if the
        // test fails later. The returned reference is only used while that login is open.
        return dbe::Resolve(h, s);
    }

    // First column of every row.
    static std::vector<dbe::Value> Column0(dbe::Connection& c, const std::string& sql,
                                           const std::vector<std::pair<std::string, dbe::Value>>& binds = {}) {
        auto st = c.prepare(sql);
        for (const auto& [n, v] : binds) st->bind(n, v);
        st->execute();
        std::vector<dbe::Value> out;
        while (st->step()) out.push_back(st->column(0));
        return out;
    }

    static dbe::Value One(dbe::Connection& c, const std::string& sql,
                          const std::vector<std::pair<std::string, dbe::Value>>& binds = {}) {
        auto rows = Column0(c, sql, binds);
        // A statement that returns zero rows, or more than one, fails loudly here rather than
        // silently using the first row.
        if (rows.size() != 1) throw std::runtime_error("expected one row from " + sql);
        return rows[0];
    }

    // A value as text for comparisons: <null>, numbers, texts, D:<iso> for dates.
    static std::string Show(const dbe::Value& v) {
        char buf[64];
        switch (v.kind) {
        case dbe::Value::Kind::Null: return "<null>";
        case dbe::Value::Kind::Integer: return std::to_string(v.i);
        // %.10g drops trailing zeros, so 0.02 shows as "0.02" and a whole 7.0 shows as "7". That
        // is why NUMBER results compare like integers.
        case dbe::Value::Kind::Float: std::snprintf(buf, sizeof buf, "%.10g", v.f); return buf;
        case dbe::Value::Kind::Text: return v.s;
        case dbe::Value::Kind::Date: return "D:" + v.s;
        case dbe::Value::Kind::Blob: return "B:" + std::to_string(v.s.size());
        }
        return "?";
    }

    // The message of the dbe::Error a call throws, or "" when it throws none.
    template <class F>
    static std::string ErrorOf(F&& f) {
        try {
            f();
        } catch (const dbe::Error& e) {
            return e.what();
        }
        return "";
    }

    static inline std::unique_ptr<support::TempDir> template_;
    static inline std::string templateDir_;
    support::TempDir tmp_{"dbengine_test"};
    // Members are initialised in declaration order, and tmp_ is declared above, so the directory
    // already exists when dir_ reads its path.
    std::string dir_ = tmp_.str();
    std::vector<dbe::DbHandle> handles_;
};
