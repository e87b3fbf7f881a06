#pragma once
// A small ERP database in a temporary folder: the full schema and routines, one login user
// (CONTADOR) allowed on companies 1 and 2, the role's password, and two companies — one
// with an accented name and a logo, one without a logo. Removed at the end of the test.
#include <string>
#include <vector>

#include "TestBackend.h"
#include "Bitmap.h"
#include "Database.h"
#include "Schema.h"
#include "TempDir.h"
#include "core/Strings.h"
#include "dbengine/Catalog.h"
#include "dbengine/Engine.h"

struct ErpSessionFixture {
    support::TempDir tmp{"erp_fixture"};
    const std::string dir = tmp.str();
    const std::string user = "CONTADOR";
    const std::string password = "senha-de-teste";
    const std::string rolePassword = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012";

    ErpSessionFixture() { CreateTestDatabase(); }
    ErpSessionFixture(const ErpSessionFixture&) = delete;
    ErpSessionFixture& operator=(const ErpSessionFixture&) = delete;

    // The test database in `dir`: schema and routines, the user, the role's password, the
    // two companies and the grants of the tests' log table.
    void CreateTestDatabase() const {
        erpdb::CreateDatabase(dir, false);
        erpdb::AddUser(dir, user, password, "Contador de Teste", {1, 2}, 1000);
        erpdb::SetRolePassword(dir, rolePassword, 1000);
        const std::string logo = erpdb::MakeLogoBmp("CL", {0, 80, 160}, 40, 16);
        dbe::catalog::Exec(dir, "tarbo_fis",
                           "INSERT INTO EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES "
                           "(1, 'Comércio Ltda', x'" +
                               Hex(logo) +
                               "'),"
                               "(2, 'Indústria Sem Logo S/A', NULL);");
        // The tests' log table TARBO.T_LOG (LogSessionPreparation's, or one of their own):
        // read by the user, written by routines of any schema (which run with their owner's
        // privileges). Granted up front: grants are read when a session logs in.
        std::vector<dbe::catalog::GrantRow> grants = {{user, "SELECT", "TARBO.T_LOG"}};
        for (const auto& schema : erpdb::SchemaNames()) grants.push_back({schema, "INSERT", "TARBO.T_LOG"});
        dbe::catalog::Grant(dir, grants);
    }

    // "NAME=VALUE" lines of an own login to this database.
    std::string LoginText() const {
        return "SERVER NAME=" + Server() + "\nUSER NAME=" + user + "\nPASSWORD=" + password + "\n";
    }

    // The server name of this database on the suite's backend (the folder, or its copy on PostgreSQL).
    std::string Server() const { return testsupport::ServerFor(dir, {{user, password}}); }

    dbe::DbHandle Login(dbe::SessionId session = dbe::kDefaultSession) const {
        dbe::ParamList p;
        p.set("SERVER NAME", Server());
        p.set("USER NAME", user);
        p.set("PASSWORD", password);
        return dbe::Login(p, session);
    }

    // A log table T_LOG and routine bodies that write to it, so that a test can see which
    // session-preparing statements an own login ran (and with what company). The routines
    // write it as its owner (TARBO).
    void LogSessionPreparation() const {
        dbe::catalog::Exec(dir, "tarbo", "CREATE TABLE T_LOG (EVENTO VARCHAR2(20), VALOR NUMBER);");
        dbe::catalog::PutRoutine(dir, "TARBO.SET_NLS_PARAMETERS", "PROCEDURE", "",
                                 "INSERT INTO tarbo.t_log (EVENTO) VALUES ('NLS');"
                                 "SELECT SESSION_SET('NLS_DATE_FORMAT', 'DD/MM/YYYY') FROM tarbo.dual;"
                                 "SELECT SESSION_SET('NLS_NUMERIC_CHARACTERS', ',.') FROM tarbo.dual");
        dbe::catalog::PutRoutine(dir, "TARBO.PKG_TARBO.SET_EMPRESA", "PROCEDURE", "P_EMPRESA",
                                 "INSERT INTO tarbo.t_log (EVENTO, VALOR) VALUES ('EMPRESA', :P_EMPRESA);"
                                 "SELECT SESSION_SET('EMPRESA', :P_EMPRESA) FROM tarbo.dual");
    }

    static std::string Hex(const std::string& bytes) {
        static const char* d = "0123456789abcdef";
        std::string h;
        for (unsigned char c : bytes) {
            h += d[c >> 4];
            h += d[c & 15];
        }
        return h;
    }
};
