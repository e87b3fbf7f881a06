#pragma once
// An empty ERP database in a temporary folder (erpdb::CreateDatabase), with two users,
// and helpers to add rows and to run statements through the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Database.h"
#include "TempDir.h"
#include "dbengine/Catalog.h"
#include "dbengine/Engine.h"

// The erpdb tool's fixture (the session tests have ErpSessionFixture).
class ErpToolFixture : public ::testing::Test {
protected:
    using Binds = std::vector<std::pair<std::string, dbe::Value>>;

    void SetUp() override { CreateTestDatabase(); }

    // The test database in dir_: the ERP's schemas and routines, two users, the role's password.
    void CreateTestDatabase() {
        erpdb::CreateDatabase(dir_);
        erpdb::AddUser(dir_, "CONTADOR", "senha-contador", "Contador", {1, 2}, 10);
        erpdb::AddUser(dir_, "OUTRO", "senha-outro", "Outro", {2}, 10);
        erpdb::SetRolePassword(dir_, "ROLEPASSWORD", 10);
    }

    void TearDown() override {
        for (dbe::DbHandle h : handles_)
            if (dbe::IsValidHandle(h)) dbe::Logout(h);
    }

    // Raw SQLite text on one schema file (rows of a test case).
    void Exec(const std::string& schema, const std::string& sql) { dbe::catalog::Exec(dir_, schema, sql); }

    // A new connection (each in a session of its own unless told otherwise).
    dbe::Connection& Open(const std::string& user = "CONTADOR", const std::string& password = "senha-contador",
                          dbe::SessionId session = 0) {
        dbe::ParamList p;
        p.set("SERVER NAME", dir_);
        p.set("USER NAME", user);
        p.set("PASSWORD", password);
        const dbe::SessionId s = session ? session : dbe::CreateSession();
        dbe::DbHandle h = dbe::Login(p, s);
        handles_.push_back(h);
        return dbe::Resolve(h, s);
    }

    // First column of the first row; Null when there is no row.
    static dbe::Value Scalar(dbe::Connection& c, const std::string& sql, const Binds& binds = {}) {
        auto st = c.prepare(sql);
        for (const auto& [n, v] : binds) st->bind(n, v);
        st->execute();
        return st->step() ? st->column(0) : dbe::Value::Null();
    }
    static double Number(const dbe::Value& v) {
        if (v.kind == dbe::Value::Kind::Integer) return static_cast<double>(v.i);
        if (v.kind == dbe::Value::Kind::Float) return v.f;
        ADD_FAILURE() << "not a number (kind " << static_cast<int>(v.kind) << ", text '" << v.s << "')";
        return 0;
    }

    support::TempDir tmp_{"erpdb_test"};
    std::string dir_ = tmp_.str();
    std::vector<dbe::DbHandle> handles_;
};
