// Hostile statements against a database as erpdb makes it, each run as an application user
// (with only the grants erpdb gives) and as the owner of the schema it aims at. Whatever is
// refused leaves every file of the folder exactly as it was.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "ErpToolFixture.h"
#include "Schema.h"
#include "dbengine/Catalog.h"

namespace fs = std::filesystem;

namespace {

class Privileges : public ErpToolFixture {
protected:
    void SetUp() override {
        ErpToolFixture::SetUp();
        for (const auto& s : erpdb::SchemaNames()) dbe::catalog::SetUser(dir_, s, "owner-secret", 10);
        // A routine no application user was granted.
        dbe::catalog::PutRoutine(dir_, "TARBO_FIN.PKG_INTERNO.SEGREDO", "FUNCTION", "", "SELECT 42 FROM tarbo.dual");
        Exec("tarbo_fis", "INSERT INTO EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Uma');");
    }

    // Every file of the folder with its contents.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(dir_)) {
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            files[e.path().filename().string()] = bytes.str();
        }
        return files;
    }

    static std::string Run(dbe::Connection& c, const std::string& sql) {
        try {
            c.execute(sql);
            return "";
        } catch (const std::exception& e) {
            return e.what();
        }
    }
};

const char* const kNoTable = "ORA-00942: table or view does not exist";
const char* const kNoPrivilege = "ORA-01031: insufficient privileges";
const char* const kNotSql = "ORA-00900: invalid SQL statement";

}  // namespace

TEST_F(Privileges, HostileStatementsAreRefusedAndChangeNoFile) {
    struct Case {
        std::string sql;
        const char* asUser;   // the application user's error ("" allowed)
        const char* owner;    // the schema owner who tries it too
        const char* asOwner;  // the owner's error ("" allowed)
    };
    const Case cases[] = {
        // definitions: the database's tool makes them, no statement does
        {"DROP TABLE tarbo_ven.produto", kNoPrivilege, "TARBO_VEN", kNoPrivilege},
        {"CREATE TABLE tarbo_ven.x (a NUMBER)", kNoPrivilege, "TARBO_VEN", kNoPrivilege},
        {"ALTER TABLE tarbo_ven.produto ADD x NUMBER", kNoPrivilege, "TARBO_VEN", kNoPrivilege},
        {"CREATE TEMP TABLE t (a)", kNoPrivilege, "TARBO", kNoPrivilege},
        {"ANALYZE", kNoPrivilege, "TARBO", kNoPrivilege},
        // the engine's catalog does not exist for any statement
        {"UPDATE sys.engine_user SET password_hash = 'x' WHERE name = 'TARBO'", kNoTable, "TARBO", kNoTable},
        {"SELECT password_hash FROM sys.engine_user", kNoTable, "TARBO", kNoTable},
        {"DELETE FROM sys.engine_session_table", kNoTable, "TARBO", kNoTable},
        {"SELECT count(*) FROM sys.engine_grant", kNoTable, "TARBO", kNoTable},
        // files, storage and transactions of one's own
        {"ATTACH DATABASE '" + std::string("/tmp/erpdb_privileges_attach.db") + "' AS x", kNotSql, "TARBO", kNotSql},
        {"DETACH tarbo_fin", kNotSql, "TARBO_FIN", kNotSql},
        {"VACUUM tarbo_fin INTO '/tmp/erpdb_privileges_copy.db'", kNotSql, "TARBO_FIN", kNotSql},
        {"PRAGMA tarbo_fin.journal_mode=OFF", kNotSql, "TARBO_FIN", kNotSql},
        {"SAVEPOINT s1", kNoPrivilege, "TARBO", kNoPrivilege},
        {"ROLLBACK TO s1", kNoPrivilege, "TARBO", kNoPrivilege},
        {"RELEASE s1", kNotSql, "TARBO", kNotSql},
        {"BEGIN TRANSACTION", "ORA-06550: line 1, column 18:\nPLS-00103: Encountered the symbol \"end-of-file\"",
         "TARBO", "ORA-06550: line 1, column 18:\nPLS-00103: Encountered the symbol \"end-of-file\""},
        {"SELECT 1 FROM dual; DROP TABLE tarbo_ven.produto", "ORA-00911: invalid character", "TARBO_VEN",
         "ORA-00911: invalid character"},
        // SQLite's own ways around a statement
        {"SELECT * FROM sqlite_master", kNoTable, "TARBO", kNoTable},
        {"SELECT * FROM tarbo_fin.sqlite_schema", kNoTable, "TARBO_FIN", ""},
        {"SELECT * FROM pragma_table_info('titulo_receber', 'tarbo_fin')", kNoTable, "TARBO_FIN", kNoTable},
        {"SELECT * FROM dbstat", kNoTable, "TARBO_FIN", kNoTable},
        {"SELECT load_extension('/tmp/x.so') FROM dual", kNoPrivilege, "TARBO", kNoPrivilege},
        // another schema's table without a grant, writing with only SELECT, a routine
        // without EXECUTE; the owner may
        {"SELECT count(*) FROM tarbo_fin.recebimento_titulo", kNoTable, "TARBO_FIN", ""},
        {"SELECT nome_usuario FROM tarbo.usuario", kNoTable, "TARBO", ""},
        {"DELETE tarbo_fis.empresa WHERE codigo_empresa = 99", kNoPrivilege, "TARBO_FIS", ""},
        {"UPDATE tarbo_fin.titulo_receber SET valor = 0", kNoPrivilege, "TARBO_FIN", ""},
        {"INSERT INTO tarbo_ven.produto (codigo_produto) SELECT 1 FROM dual WHERE 1 = 0", kNoPrivilege, "TARBO_VEN",
         ""},
        {"WITH x AS (SELECT 1 FROM dual) DELETE FROM tarbo_fis.empresa WHERE codigo_empresa = 99", kNoPrivilege,
         "TARBO_FIS", ""},
        {"SELECT tarbo_fin.pkg_interno.segredo FROM dual",
         "ORA-00904: \"TARBO_FIN\".\"PKG_INTERNO\".\"SEGREDO\": invalid identifier", "TARBO_FIN", ""},
        {"SELECT TARBO_FIN__PKG_INTERNO__SEGREDO() FROM dual",
         "ORA-00904: \"TARBO_FIN\".\"PKG_INTERNO\".\"SEGREDO\": invalid identifier", "TARBO_FIN", ""},
        {"BEGIN tarbo_fin.pkg_interno.segredo; END;",
         "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'TARBO_FIN.PKG_INTERNO.SEGREDO' must be declared",
         "TARBO_FIN", ""},
        // what the application does is allowed
        {"SELECT count(*) FROM tarbo_fin.titulo_receber", "", "TARBO_FIN", ""},
        {"INSERT INTO tarbo.clausula_in (chave, numero) VALUES (1, 2)", "", "TARBO", ""},
        {"BEGIN TARBO.PKG_TARBO.SET_EMPRESA(1); END;", "", "TARBO", ""},
        {"COMMIT", "", "TARBO", ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.sql);
        for (const bool owner : {false, true}) {
            dbe::Connection& c = owner ? Open(k.owner, "owner-secret") : Open();
            const std::string expected = owner ? k.asOwner : k.asUser;
            const auto before = Files();
            EXPECT_EQ(Run(c, k.sql), expected) << (owner ? k.owner : "CONTADOR");
            if (!expected.empty()) {
                EXPECT_TRUE(Files() == before) << "a refused statement changed a file";
            }
        }
    }
    EXPECT_FALSE(fs::exists("/tmp/erpdb_privileges_copy.db"));
    EXPECT_FALSE(fs::exists("/tmp/erpdb_privileges_attach.db"));
}

TEST_F(Privileges, RoutinesRunWithTheirOwnersPrivileges) {
    // The application user may only read its pending inconsistencies; the owner's routines write them.
    dbe::Connection& c = Open();
    c.execute(
        "BEGIN TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, SYSDATE, 7, 'E', 'D', 'x'); END;");
    EXPECT_EQ(Run(c, "DELETE FROM tarbo_fis.inconsistencia_pendente"), kNoPrivilege);
    EXPECT_EQ(Number(Scalar(c, "SELECT count(*) FROM tarbo_fis.inconsistencia_pendente")), 1);
    c.execute("BEGIN TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;");
    EXPECT_EQ(Number(Scalar(c, "SELECT count(*) FROM tarbo_fis.inconsistencia_contabilizacao")), 1);
    // A routine body cannot do what its owner may not: TARBO owns no tarbo_fin table.
    dbe::catalog::PutRoutine(dir_, "TARBO.PKG_TARBO.GET_EMPRESA", "FUNCTION", "",
                             "SELECT count(*) FROM tarbo_fin.recebimento_titulo");
    dbe::Connection& d = Open();
    EXPECT_EQ(Run(d, "SELECT TARBO.PKG_TARBO.GET_EMPRESA FROM dual"), kNoTable);
    // USER in a routine is still the session's user.
    EXPECT_EQ(Number(Scalar(d, "SELECT tarbo.permissao_empresa(1) FROM dual")), 1);
}

TEST_F(Privileges, ErpdbGrantsAreListed) {
    bool found = false;
    for (const auto& g : dbe::catalog::Grants(dir_))
        found = found ||
                (g.grantee == "CONTADOR" && g.privilege == "EXECUTE" && g.object == "TARBO_FIN.PKG_TITULO_RECEBER");
    EXPECT_TRUE(found);
}
