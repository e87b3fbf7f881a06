// Lexer and translator: token-level rewriting of Oracle text, literals and comments untouched.
#include <gtest/gtest.h>

#include "dbengine/Engine.h"
#include "dbengine/Lexer.h"
#include "dbengine/Translator.h"

using namespace dbe;

namespace {

// Builds a context whose callbacks answer from fixed lists of upper-case dotted names; the two
// RoutineInfo objects are static so the pointers returned by the routine callback stay valid after
// this function returns.
TranslateContext FakeCatalog() {
    static const RoutineInfo fn{false}, proc{true};
    TranslateContext c;
    c.routine = [](const std::string& n) -> const RoutineInfo* {
        if (n == "TARBO.PKG_TARBO.GET_EMPRESA" || n == "TARBO.PERMISSAO_EMPRESA") return &fn;
        if (n == "TARBO.PKG_TARBO.SET_EMPRESA" || n == "TARBO.SET_NLS_PARAMETERS" ||
            n == "TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA" ||
            n == "TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA")
            return &proc;
        // Unknown names get nullptr: in a query the call is still rewritten (TARBO__NAO_EXISTE),
        // but in a BEGIN block it raises PLS-00201.
        return nullptr;
    };
    // Tables named here are redirected to the temp schema on SQLite and to pg_temp on PostgreSQL,
    // as the expected texts below show.
    c.isSessionTable = [](const std::string& n) { return n == "TARBO.CLAUSULA_IN" || n == "TARBO.TARBO_SESSION"; };
    // Asked with schema TEMP, after the redirect; an INTEGER or NUMBER column gets ORA_TXT2NUM
    // around its value, a DATE column ORA_TXT2DATE, and the VARCHAR2 column no wrapper.
    c.columnType = [](const std::string& schema, const std::string& table, const std::string& col) -> std::string {
        if (schema == "TEMP" && table == "CLAUSULA_IN") {
            if (col == "CHAVE") return "INTEGER";
            if (col == "NUMERO") return "NUMBER";
            if (col == "DATA") return "DATE";
            if (col == "CARACTER") return "VARCHAR2(100)";
        }
        return "";
    };
    return c;
}

std::string Tr(const std::string& sql) { return TranslateToText(sql, FakeCatalog()); }

}  // namespace

// Tokens cover whitespace and comments too, so joining their text gives back the input unchanged;
// bindName upper-cases an unquoted name, stringValue undoes doubled quotes, and a quoted
// identifier keeps its case.
TEST(Lexer, KeepsEveryCharacterAndKnowsLiterals) {
    const std::string sql =
        "select 'it''s :no' \"Código\", /* :c -- */ :Chave, :1 -- user\n from x where a<>b||c and d >= 1.5e3";
    auto toks = Lex(sql);
    std::string joined;
    for (const auto& t : toks) joined += t.text;
    EXPECT_EQ(joined, sql);
    std::vector<std::string> binds;
    for (const auto& t : toks) {
        if (t.kind == Token::Kind::Bind) binds.push_back(t.bindName());
        if (t.kind == Token::Kind::String) {
            EXPECT_EQ(t.stringValue(), "it's :no");
        }
        if (t.kind == Token::Kind::Quoted) {
            EXPECT_EQ(t.name(), "Código");
        }
    }
    // Only :Chave and :1 count as binds; ":no" inside the string and ":c" inside the comment do
    // not.
    EXPECT_EQ(binds, (std::vector<std::string>{"CHAVE", "1"}));
}

TEST(Lexer, UnterminatedTextIsAnOracleError) {
    struct Case {
        const char* sql;
        int code;
    };
    for (auto c :
         {Case{"select 'abc from dual", 1756}, Case{"select \"abc from dual", 1740}, Case{"select 1 /* open", 1742}}) {
        try {
            Lex(c.sql);
            // Reached only when Lex returns instead of throwing.
            ADD_FAILURE() << c.sql;
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), c.code) << c.sql;
        }
    }
}

TEST(Translator, RewritesOracleConstructs) {
    struct Case {
        const char* oracle;
        const char* sqlite;
    };
    // Among the rewrites: a DELETE without FROM gains one, a trailing semicolon is dropped,
    // division gets * 1.0 and ORA_DIVISOR, each || operand (a parenthesised one included) is
    // wrapped in ifnull, a BEGIN block becomes SELECT calls joined by a semicolon and newline, and
    // SET ROLE doubles quotes in its password.
    const Case cases[] = {
        {"select TARBO.PKG_TARBO.Get_Empresa EMPRESA from dual",
         "select TARBO__PKG_TARBO__GET_EMPRESA() EMPRESA from DUAL"},
        {"select 1 from tarbo.dual where tarbo.permissao_empresa(e.codigo_empresa) = 1",
         "select 1 from DUAL where TARBO__PERMISSAO_EMPRESA(e.codigo_empresa) = 1"},
        {"DELETE TARBO.CLAUSULA_IN WHERE CHAVE = :Chave", "DELETE FROM temp.CLAUSULA_IN WHERE CHAVE = :CHAVE"},
        {"delete from tarbo.tarbo_session where name like '*BDE*%'",
         "delete from temp.tarbo_session where name like '*BDE*%'"},
        {"select user \"USER\" from dual", "select ORA_USER() \"USER\" from DUAL"},
        {"SELECT SYSDATE \"Data\" FROM DUAL", "SELECT ORA_SYSDATE() \"Data\" FROM DUAL"},
        {"select 'sysdate, user, tarbo.dual, :x' /* user :y */ from dual -- sysdate",
         "select 'sysdate, user, tarbo.dual, :x' /* user :y */ from DUAL -- sysdate"},
        {"select a / b, 'x/y' from t /* / */", "select a * 1.0 / ORA_DIVISOR(b), 'x/y' from t /* / */"},
        {"select a from t minus select a from u", "select a from t EXCEPT select a from u"},
        {"select 1 from t where a ^= 2;", "select 1 from t where a <> 2"},
        {"select tarbo.nao_existe(1) from dual", "select TARBO__NAO_EXISTE(1) from DUAL"},
        {"insert into tarbo_fis.empresa (codigo_empresa) values (1)",
         "insert into tarbo_fis.empresa (codigo_empresa) values (1)"},
        {"INSERT INTO TARBO.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )",
         "INSERT INTO temp.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( ORA_TXT2NUM(:CHAVE) , ORA_TXT2NUM(:DADOS) )"},
        {"INSERT INTO TARBO.CLAUSULA_IN ( CHAVE , DATA )VALUES ( :CHAVE , :DADOS )",
         "INSERT INTO temp.CLAUSULA_IN ( CHAVE , DATA )VALUES ( ORA_TXT2NUM(:CHAVE) , ORA_TXT2DATE(:DADOS) )"},
        {"INSERT INTO TARBO.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( :CHAVE , :DADOS )",
         "INSERT INTO temp.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( ORA_TXT2NUM(:CHAVE) , :DADOS )"},
        {"update tarbo.clausula_in c set c.numero = :n, data = '05/03/2024' where chave = :k",
         "update temp.clausula_in c set c.numero = ORA_TXT2NUM(:N), data = ORA_TXT2DATE('05/03/2024') where chave = "
         ":K"},
        {"SET ROLE TARBO_USER IDENTIFIED BY Abc123", "SELECT ORA_SET_ROLE('TARBO_USER', 'Abc123')"},
        {"set role \"x\" identified by \"it's\"", "SELECT ORA_SET_ROLE('x', 'it''s')"},
        {"BEGIN TARBO.PKG_TARBO.SET_EMPRESA(:empresa); END;", "SELECT TARBO__PKG_TARBO__SET_EMPRESA(:EMPRESA)"},
        {"BEGIN TARBO.SET_NLS_PARAMETERS; END;", "SELECT TARBO__SET_NLS_PARAMETERS()"},
        {"BEGIN  TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;",
         "SELECT TARBO_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA()"},
        {"BEGIN  TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
         "TARBO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;",
         "SELECT TARBO_FIS__PKG_INCONSISTENCIA_CONTABIL__ZERA_INCONSISTENCIA();\nDELETE FROM "
         "TARBO_FIS.INCONSISTENCIA_CONTABILIZACAO"},
        // || treats NULL as empty text, as Oracle does
        {"select 'a' || null || b from t", "select ifnull('a', '') || ifnull(null, '') || ifnull(b, '') from t"},
        {"select '(' || to_char(e.codigo, '00') || ') ' || e.nome x from t e where a || b = 'c'",
         "select ifnull('(', '') || ifnull(to_char(e.codigo, '00'), '') || ifnull(') ', '') || ifnull(e.nome, '') x "
         "from t e where ifnull(a, '') || ifnull(b, '') = 'c'"},
        {"select (a || b) || case when c is null then 'n' end || TARBO.PKG_TARBO.GET_EMPRESA from t",
         "select ifnull((ifnull(a, '') || ifnull(b, '')), '') || ifnull(case when c is null then 'n' end, '') || "
         "ifnull(TARBO__PKG_TARBO__GET_EMPRESA(), '') from t"},
        {"begin null; raise_application_error(-20001, 'x'); end", "SELECT RAISE_APPLICATION_ERROR(-20001, 'x')"},
    };
    // Tr leaves the dialect unset, and these expected texts are the SQLite forms.
    for (const auto& c : cases) EXPECT_EQ(Tr(c.oracle), c.sqlite) << c.oracle;
}

TEST(Translator, KindsAndParameters) {
    auto ctx = FakeCatalog();
    // Parameters are listed once per upper-cased name in order of first appearance, so :b and :B
    // give one "B"; paramsAsWritten keeps the first spelling, and ':c' inside a string is not a
    // parameter.
    Translation q = Translate("select :b, :a, :B, ':c' from dual where x = :Chave", ctx);
    EXPECT_EQ(q.kind, Translation::Kind::Query);
    EXPECT_EQ(q.params, (std::vector<std::string>{"B", "A", "CHAVE"}));
    EXPECT_EQ(q.paramsAsWritten, (std::vector<std::string>{"b", "a", "Chave"}));
    EXPECT_EQ(Translate("BEGIN TARBO.SET_NLS_PARAMETERS; END;", ctx).kind, Translation::Kind::Block);
    EXPECT_EQ(Translate("delete tarbo.tarbo_session", ctx).kind, Translation::Kind::Dml);
    EXPECT_TRUE(Translate("commit", ctx).isCommitOrRollback);
    // Only the double-quoted alias is recorded, with its case kept; the unquoted alias x is not.
    EXPECT_EQ(Translate("select 1 \"Código\", 2 x from dual", ctx).quotedNames, (std::set<std::string>{"Código"}));
}

TEST(Translator, BlockErrors) {
    auto ctx = FakeCatalog();
    struct Case {
        const char* sql;
        const char* needle;
    };
    // Every case throws Error 6550 with the PLS detail in its message: an undeclared routine, a
    // missing END, and an assignment.
    const Case cases[] = {
        {"BEGIN TARBO.NAO_EXISTE; END;", "PLS-00201: identifier 'TARBO.NAO_EXISTE' must be declared"},
        {"BEGIN TARBO.SET_NLS_PARAMETERS;", "PLS-00103"},
        {"BEGIN x := 1; END;", "PLS-00103"},
    };
    for (const auto& c : cases) {
        try {
            Translate(c.sql, ctx);
            ADD_FAILURE() << c.sql;
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 6550) << c.sql;
            EXPECT_NE(std::string(e.what()).find(c.needle), std::string::npos) << e.what();
        }
    }
}

// The PostgreSQL target: the same Oracle text, the server's forms (README.md, "PostgreSQL").
TEST(TranslatorPostgres, OracleFormsBecomeTheServersOwn) {
    TranslateContext c = FakeCatalog();
    // Same catalog callbacks, other dialect: routine, dual and session-table names take the forms
    // under the ora, tarbo and pg_temp schemas seen below.
    c.dialect = Dialect::Postgres;
    // Binds become positional: each distinct upper-cased name gets the next $n and a repeat reuses
    // it, so :p and :P are both $1; division keeps * 1.0 but has no divisor wrapper, and an
    // unaliased subquery gets ora_sub1.
    struct Case {
        const char* oracle;
        const char* postgres;
    } const cases[] = {
        {"select tarbo.pkg_tarbo.get_empresa from dual", "select tarbo.pkg_tarbo__get_empresa() from ora.dual"},
        {"select x from tarbo.t where a = :p and b = :q and c = :P",
         "select x from tarbo.t where a = $1 and b = $2 and c = $1"},
        {"select nvl(a, '') || '-' || b from t",
         "select coalesce(ora.str(coalesce(a, NULL)), '') || coalesce(ora.str('-'), '') || coalesce(ora.str(b), '') "
         "from t"},
        {"select a / b from t", "select a * 1.0 / b from t"},
        {"select decode(:e, 0, t.c, :e) from t",
         "select (CASE WHEN ($1) IS NOT DISTINCT FROM ( 0) THEN ( t.c) ELSE ( $1) END) from t"},
        {"select nvl2(a, 1, 2) from t", "select (CASE WHEN (a) IS NOT NULL THEN ( 1) ELSE ( 2) END) from t"},
        {"select to_char(sysdate, 'DD/MM/YYYY'), user from dual",
         "select ora.to_char(ora.sysdate(), 'DD/MM/YYYY'), ora.user() from ora.dual"},
        {"select numero from tarbo.clausula_in where chave = 1",
         "select numero from pg_temp.clausula_in where chave = 1"},
        {"select max(t) from (select 1 t from dual)", "select max(t) from (select 1 t from ora.dual) ora_sub1"},
        {"select a from x minus select a from y", "select a from x EXCEPT select a from y"},
        {"select cast(v as number), t.rowid from t", "select cast(v as numeric), t.ctid::text from t"},
        {"insert into tarbo.clausula_in (numero, data) values (:n, :d)",
         "insert into pg_temp.clausula_in (numero, data) values (ora.txt2num($1), ora.txt2date($2))"},
    };
    // decode compares with IS NOT DISTINCT FROM, so NULL matches NULL, and its repeated :e reuses
    // $1.
    for (const auto& cs : cases) EXPECT_EQ(TranslateToText(cs.oracle, c), cs.postgres) << cs.oracle;

    // On this dialect a block yields one statement per call in block.statements, not one joined
    // text.
    Translation block = Translate("BEGIN TARBO.PKG_TARBO.SET_EMPRESA(:e); TARBO.SET_NLS_PARAMETERS; END;", c);
    EXPECT_EQ(block.statements, (std::vector<std::string>{"SELECT tarbo.pkg_tarbo__set_empresa($1)",
                                                          "SELECT tarbo.set_nls_parameters()"}));
    // With a bound password, the role name and the bind name are recorded, both upper-cased.
    Translation role = Translate("SET ROLE tarbo_user IDENTIFIED BY :pw", c);
    EXPECT_EQ(role.roleName, "TARBO_USER");
    EXPECT_EQ(role.rolePasswordBind, "PW");
    // Refused kinds are refused before any server sees them, as on SQLite.
    EXPECT_THROW(RefuseKind(Translate("drop table tarbo.t", c)), Error);
}
