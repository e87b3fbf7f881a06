// The engine on a real database folder: Oracle statements, routines, sessions and handles.
#include <ctime>
#include <fstream>

#include "EngineFixture.h"
#include "dbengine/OraFormat.h"

using dbe::Value;

namespace {
using Binds = std::vector<std::pair<std::string, Value>>;
}

class Engine : public EngineFixture {};

// Each case runs through One and Show. An exception is turned into "error: …" text, so one broken
// expression fails only its own case and the loop goes on. For example, 1 + 7 / 2 * 2 becomes 1 +
// 3.5 * 2 = 8 only when division is exact and evaluates left to right before the addition.
TEST_F(Engine, ExpressionsGiveOracleResults) {
    auto& c = Open();
    struct Case {
        const char* sql;
        Binds binds;
        const char* expected;
    };
    const Case cases[] = {
        // to_char with number masks and dates
        {"select to_char(1, '00') from dual", {}, " 01"},
        {"select to_char(100, '00') from dual", {}, "###"},
        {"select '(' || to_char(codigo_empresa, '00') || ') ' || razao_social from tarbo_fis.empresa where "
         "codigo_empresa = 2",
         {},
         "( 02) Indústria SA"},
        {"select to_char(data_cadastro, 'DD/MM/YYYY HH24:MI') from tarbo_fis.empresa where codigo_empresa = 1",
         {},
         "05/03/2024 10:20"},
        {"select to_char(2.5) from dual", {}, "2.5"},
        // to_date: text with a mask, a DATE passed through
        {"select to_date('05/03/2024', 'DD/MM/YYYY') from dual", {}, "D:2024-03-05 00:00:00"},
        {"select to_date(data_cadastro) from tarbo_fis.empresa where codigo_empresa = 1", {}, "D:2024-03-05 10:20:30"},
        // division is exact, also between whole numbers, and keeps its precedence
        {"select 2 / 100 from dual", {}, "0.02"},
        {"select 1 + 7 / 2 * 2 from dual", {}, "8"},
        {"select codigo_empresa / 4 from tarbo_fis.empresa where codigo_empresa = 2", {}, "0.5"},
        // nvl, decode (NULL matches NULL)
        {"select nvl(null, 'a') from dual", {}, "a"},
        {"select nvl(:t, 'vazio') from dual", {{"t", Value::Text("")}}, "vazio"},
        {"select decode(null, null, 'nulo', 'outro') from dual", {}, "nulo"},
        {"select decode(2, 1, 'um', 2, 'dois', 'outro') from dual", {}, "dois"},
        {"select decode(3, 1, 'um', 'outro') from dual", {}, "outro"},
        {"select decode(3, 1, 'um') from dual", {}, "<null>"},
        // NULL in a concatenation is empty text; an empty result is NULL
        {"select 'a' || null || 'b' from dual", {}, "ab"},
        {"select null || :t from dual", {{"t", Value::Text("")}}, "<null>"},
        {"select count(*) from dual where '' is null", {}, "1"},
        {"select nvl(null, '') from dual", {}, "<null>"},
        // trunc of numbers and dates, substr with Oracle positions, abs, round
        {"select trunc(15.79, 1) from dual", {}, "15.7"},
        {"select trunc(-1.5) from dual", {}, "-1"},
        {"select trunc(data_cadastro) from tarbo_fis.empresa where codigo_empresa = 1", {}, "D:2024-03-05 00:00:00"},
        {"select trunc(data_cadastro, 'MM') from tarbo_fis.empresa where codigo_empresa = 1",
         {},
         "D:2024-03-01 00:00:00"},
        {"select substr('ABCDEF', 0, 2) from dual", {}, "AB"},
        {"select substr('ABCDEF', -2) from dual", {}, "EF"},
        {"select substr('ABC', 5) from dual", {}, "<null>"},
        {"select substr('Comércio', 4, 3) from dual", {}, "érc"},
        {"select abs(-3) from dual", {}, "3"},
        {"select round(2.5) from dual", {}, "3"},
        {"select round(-2.5) from dual", {}, "-3"},
        {"select round(1234.567, 2) from dual", {}, "1234.57"},
        {"select round(1250, -2) from dual", {}, "1300"},
        {"select add_months(to_date('31/01/2024', 'DD/MM/YYYY'), 1) from dual", {}, "D:2024-02-29 00:00:00"},
        {"select add_months(data_cadastro, -3) from tarbo_fis.empresa where codigo_empresa = 1",
         {},
         "D:2023-12-05 10:20:30"},
        {"select last_day(data_cadastro) from tarbo_fis.empresa where codigo_empresa = 1", {}, "D:2024-03-31 10:20:30"},
        {"select greatest(1, 5, 3) - least(4, 2) from dual", {}, "3"},
        // upper/lower change only a..z
        {"select upper(razao_social) from tarbo_fis.empresa where codigo_empresa = 1", {}, "COMéRCIO LTDA"},
        {"select lower('ÁBC') from dual", {}, "Ábc"},
        // LIKE is case-sensitive; asterisks are ordinary characters
        {"select count(*) from dual where 'abc' like 'A%'", {}, "0"},
        {"select count(*) from dual where '*BDE*USER NAME' like '*BDE*%'", {}, "1"},
        {"select count(*) from dual where 'BDE USER' like '*BDE*%'", {}, "0"},
        // USER; the unqualified and the qualified dual
        {"select user \"USER\" from dual", {}, "APP"},
        {"select count(*) from tarbo.dual", {}, "1"},
        // one bind name, one value; parameters typed
        {"select :a + :A * 10 from dual", {{"a", Value::Int(2)}}, "22"},
        {"select :d from dual", {{"d", Value::DateIso("2024-03-05 10:20:00")}}, "D:2024-03-05 10:20:00"},
        {"select to_char(:d, 'DD/MM/YYYY') from dual", {{"d", Value::DateIso("2024-03-05 10:20:00")}}, "05/03/2024"},
        // dates compare correctly
        {"select count(*) from tarbo_fis.empresa where data_cadastro between :d1 and :d2",
         {{"d1", Value::DateIso("2024-01-01 00:00:00")}, {"d2", Value::DateIso("2024-12-31 00:00:00")}},
         "1"},
        {"select count(*) from tarbo_fis.empresa where data_cadastro < :d1",
         {{"d1", Value::DateIso("2024-03-05 10:20:31")}},
         "2"},
        // literals and comments are not rewritten
        {"select 'sysdate, user, :x' /* user :y */ || ' -- dual' from dual -- sysdate",
         {},
         "sysdate, user, :x -- dual"},
        // window sums, ANSI joins, UNION ALL, GROUP BY, subqueries pass through
        {"select max(t) from (select sum(codigo_empresa) over () t from tarbo_fis.empresa)", {}, "103"},
        {"select count(*) from tarbo_fis.empresa e inner join tarbo_fis.empresa f on f.codigo_empresa = "
         "e.codigo_empresa"
         " left outer join tarbo.dual d on 1 = 0 where d.dummy is null",
         {},
         "3"},
        {"select sum(v) from (select 'A' k, 0 v from tarbo.dual union all select 'A', codigo_empresa from "
         "tarbo_fis.empresa where ativo = 1) group by k",
         {},
         "3"},
        {"select count(*) from tarbo_fis.empresa where codigo_empresa in (select codigo_empresa from tarbo_fis.empresa"
         " where tarbo.permissao_empresa(codigo_empresa) = 1)",
         {},
         "2"},
        // stored functions, nested, with and without parentheses
        {"select tarbo.pkg_erro.mensagem_erro(:1) mensagem from dual", {{"1", Value::Text("ORA-1")}}, "Erro: ORA-1"},
        {"select TARBO.QUADRUPLO(3) from dual", {}, "12"},
        {"select tarbo.pkg_tarbo.get_empresa from dual", {}, "<null>"},
    };
    // Expected values that need the fixture data: max(t) is 1 + 2 + 100 = 103. The UNION ALL group
    // sums 0 + 1 + 2 = 3, because company 100 is inactive. :a + :A * 10 with a = 2 gives 2 + 20 =
    // 22, which shows that bind names ignore case. The "< :d1" count is 2, because the row with a
    // NULL date fails every comparison.
    for (const auto& cs : cases) {
        std::string got;
        try {
            got = Show(One(c, cs.sql, cs.binds));
        } catch (const std::exception& e) {
            got = std::string("error: ") + e.what();
        }
        EXPECT_EQ(got, cs.expected) << cs.sql;
    }
}

TEST_F(Engine, ErrorsReadLikeOracle) {
    auto& c = Open();
    struct Case {
        const char* sql;
        const char* message;
    };
    const Case cases[] = {
        {"select * from tarbo.nao_existe", "ORA-00942: table or view does not exist"},
        {"select nao_existe from dual", "ORA-00904: \"NAO_EXISTE\": invalid identifier"},
        {"select \"Nao_Existe\" from dual", "ORA-00904: \"NAO_EXISTE\": invalid identifier"},
        {"select tarbo.nao_existe(1) from dual", "ORA-00904: \"TARBO\".\"NAO_EXISTE\": invalid identifier"},
        {"selec 1 from dual", "ORA-00900: invalid SQL statement"},
        {"select 1 from dual where", "ORA-00933: SQL command not properly ended"},
        {"insert into tarbo_fis.empresa (codigo_empresa, razao_social) values (1, 'x')",
         "ORA-00001: unique constraint (EMPRESA.CODIGO_EMPRESA) violated"},
        {"insert into tarbo_fis.empresa (codigo_empresa) values (5)",
         "ORA-01400: cannot insert NULL into (EMPRESA.RAZAO_SOCIAL)"},
        {"select tarbo.falha('x') from dual", "ORA-20001: Falhou CTB_ONLINE x"},
        {"select tarbo.dobro(1, 2) from dual",
         "ORA-06553: PLS-306: wrong number or types of arguments in call to 'TARBO.DOBRO'"},
        {"select tarbo.sem_fim(1) from dual", "ORA-00036: maximum number of recursive SQL levels (40) exceeded"},
        {"select 1 from dual; delete tarbo_fis.empresa", "ORA-00911: invalid character"},
        {"begin raise_application_error(-20005, 'Regra: CTB_ONLINE'); end;", "ORA-20005: Regra: CTB_ONLINE"},
        {"insert into tarbo_fis.empresa (codigo_empresa, razao_social) values (-1, 'x')",
         "ORA-20002: CTB_ONLINE codigo negativo"},
        {"SET ROLE TARBO_USER IDENTIFIED BY errada", "ORA-01979: missing or invalid password for role 'TARBO_USER'"},
        {"SET ROLE OUTRO IDENTIFIED BY x", "ORA-01919: role 'OUTRO' does not exist"},
        {"SET ROLE TARBO_USER", "ORA-01979: missing or invalid password for role 'TARBO_USER'"},
        {"select to_date('31/02/2024', 'DD/MM/YYYY') from dual",
         "ORA-01847: day of month must be between 1 and last day of month"},
        {"select 'abc", "ORA-01756: quoted string not properly terminated"},
    };
    // Each statement goes through execute, and only the dbe::Error text is compared. The
    // unique-key case fails because code 1 already exists, and the NOT NULL case fails because no
    // RAZAO_SOCIAL is given.
    for (const auto& cs : cases) EXPECT_EQ(ErrorOf([&] { c.execute(cs.sql); }), cs.message) << cs.sql;

    auto st = c.prepare("select :a from dual");
    // Binding a name that the statement text does not contain is rejected when bind is called, not
    // later at execute.
    EXPECT_EQ(ErrorOf([&] { st->bind("b", Value::Int(1)); }), "ORA-01036: illegal variable name/number");
    EXPECT_EQ(ErrorOf([&] { c.execute("SET ROLE TARBO_USER IDENTIFIED BY ROLEPW29"); }), "");
    // the password may come as a bound parameter, out of the statement text
    EXPECT_EQ(ErrorOf([&] {
                  c.execute("SET ROLE TARBO_USER IDENTIFIED BY :pw", {{"pw", Value::Text("ROLEPW29")}});
              }),
              "");
    // Still 3 rows: none of the failing INSERT cases above left a row behind.
    EXPECT_EQ(Show(One(c, "select count(*) from tarbo_fis.empresa")), "3");
}

TEST_F(Engine, FailedStatementsChangeNothing) {
    auto& c = Open();
    // The template holds 3 companies, so any statement that leaves a row behind makes this count
    // differ from "3".
    auto count = [&] { return Show(One(c, "select count(*) from tarbo_fis.empresa")); };
    const char* failing[] = {
        // a block whose second statement fails undoes the first
        "BEGIN INSERT INTO tarbo_fis.empresa (codigo_empresa, razao_social) VALUES (3, 'c');"
        " INSERT INTO tarbo_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'dup'); END;",
        // unknown routine in a block: nothing runs
        "BEGIN INSERT INTO tarbo_fis.empresa (codigo_empresa, razao_social) VALUES (3, 'c'); TARBO.NAO_EXISTE; END;",
        // malformed statement and unknown function
        "INSERT INTO tarbo_fis.empresa (codigo_empresa, razao_social) VALUES (3, 'c'",
        "INSERT INTO tarbo_fis.empresa (codigo_empresa, razao_social) VALUES (3, tarbo.nao_existe(1))",
        // a routine raising inside DML
        "INSERT INTO tarbo_fis.empresa (codigo_empresa, razao_social) SELECT 3, tarbo.falha('y') FROM dual",
    };
    for (const char* sql : failing) {
        EXPECT_NE(ErrorOf([&] { c.execute(sql); }), "") << sql;
        // Each case is checked right after its own failure, so a partial write would be charged to
        // the statement that made it.
        EXPECT_EQ(count(), "3") << sql;
    }
}

TEST_F(Engine, BlocksRunProceduresAndDmlInOrder) {
    auto& c = Open();
    // The bound Float 7 is read back through GET_EMPRESA's CAST and shown by Show as "7".
    c.execute("BEGIN TARBO.PKG_TARBO.SET_EMPRESA(:empresa); END;", {{"empresa", Value::Float(7)}});
    EXPECT_EQ(Show(One(c, "select TARBO.PKG_TARBO.Get_Empresa EMPRESA from dual")), "7");

    c.execute("BEGIN TARBO.SET_NLS_PARAMETERS; END;");
    EXPECT_EQ(Show(One(c, "select session_get('NLS_DATE_FORMAT') from dual")), "DD/MM/YYYY");

    // the error window's blocks: lines joined without separators
    const char* grava = "BEGIN  TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;";
    const char* zera =
        "BEGIN  TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
        "TARBO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;";
    c.execute(grava);
    c.execute(grava);
    EXPECT_EQ(Show(One(c, "select count(*) from tarbo_fis.inconsistencia_contabilizacao")), "2");
    // ZERA_INCONSISTENCIA's body is NULL, so the 2 reported here are the two rows written by the
    // grava calls and removed by the block's DELETE.
    EXPECT_EQ(c.execute(zera), 2);
    EXPECT_EQ(Show(One(c, "select count(*) from tarbo_fis.inconsistencia_contabilizacao")), "0");
}

TEST_F(Engine, TextBoundIntoNumberAndDateColumnsUsesTheSessionNls) {
    auto& c = Open();
    const std::string insNumero = "INSERT INTO TARBO.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )";
    const std::string insData = "INSERT INTO TARBO.CLAUSULA_IN ( CHAVE , \nDATA )\nVALUES ( :CHAVE , :DADOS )";
    const std::string insTexto = "INSERT INTO TARBO.CLAUSULA_IN ( CHAVE , \nCARACTER ) \nVALUES ( :CHAVE , :DADOS )";
    auto add = [&](const std::string& sql, int key, const std::string& text) {
        return ErrorOf([&] { c.execute(sql, {{"CHAVE", Value::Int(key)}, {"DADOS", Value::Text(text)}}); });
    };
    // Oracle's American defaults until the session's NLS procedure runs
    EXPECT_EQ(add(insNumero, 9, "2.5"), "");
    EXPECT_EQ(add(insData, 9, "05-MAR-24"), "");
    c.execute("BEGIN TARBO.SET_NLS_PARAMETERS; END;");
    EXPECT_EQ(add(insNumero, 1, "3"), "");
    // After the NLS procedure the comma is the decimal mark, so "1,5" is stored as 1.5 while "1.5"
    // below is rejected.
    EXPECT_EQ(add(insNumero, 1, "1,5"), "");
    EXPECT_EQ(add(insData, 2, "05/03/2024"), "");
    EXPECT_EQ(add(insData, 2, "05/03/2024 10:20:30"), "");
    EXPECT_EQ(add(insTexto, 3, "abc"), "");
    EXPECT_EQ(add(insNumero, 4, "abc"), "ORA-01722: invalid number");
    EXPECT_EQ(add(insNumero, 4, "1.5"), "ORA-01722: invalid number");
    EXPECT_EQ(add(insData, 4, "xx/03/2024"),
              "ORA-01858: a non-numeric character was found where a numeric was expected");
    EXPECT_EQ(add(insData, 4, "32/03/2024"), "ORA-01847: day of month must be between 1 and last day of month");

    // None of the key-4 inserts succeeded, so that key never appears in the rows read below.
    std::vector<std::string> got;
    auto st = c.prepare("select chave, numero, data, caracter from tarbo.clausula_in order by chave, numero, data");
    st->execute();
    while (st->step()) {
        std::string row;
        for (int i = 0; i < 4; ++i) row += (i ? "|" : "") + Show(st->column(i));
        got.push_back(row);
    }
    // Rows are ordered by chave, numero and data. For key 9 the row with a NULL numero comes
    // before 2.5, so NULLs sort first in ascending order here. For key 1, 1.5 comes before 3.
    EXPECT_EQ(got, (std::vector<std::string>{"1|1.5|<null>|<null>", "1|3|<null>|<null>",
                                             "2|<null>|D:2024-03-05 00:00:00|<null>",
                                             "2|<null>|D:2024-03-05 10:20:30|<null>", "3|<null>|<null>|abc",
                                             "9|<null>|D:2024-03-05 00:00:00|<null>", "9|2.5|<null>|<null>"}));

    c.execute("UPDATE TARBO.CLAUSULA_IN SET NUMERO = :v WHERE CHAVE = 3", {{"v", Value::Text("7,25")}});
    // The text "7,25" is bound into a NUMBER column under the comma decimal mark set earlier, so
    // it is read back as 7.25.
    EXPECT_EQ(Show(One(c, "select numero from tarbo.clausula_in where chave = 3")), "7.25");
    // ClearClausulaIn of a key without rows is fine; of a key with rows counts them
    EXPECT_EQ(c.execute("DELETE TARBO.CLAUSULA_IN WHERE CHAVE = :Chave", {{"Chave", Value::Int(42)}}), 0);
    // Key 2 has the two date rows inserted above, so the DELETE reports 2 rows, while the empty
    // key 42 reports 0 without an error.
    EXPECT_EQ(c.execute("DELETE TARBO.CLAUSULA_IN WHERE CHAVE = :Chave", {{"Chave", Value::Int(2)}}), 2);
}

TEST_F(Engine, ResultColumnsAreNamedAndTypedLikeOracle) {
    auto& c = Open();
    auto st = c.prepare(
        "select RAZAO_SOCIAL nome, codigo_empresa, sysdate \"Data\", 'x' \"Código\", user \"USER\", data_cadastro,"
        " logotipo, ativo, count(*) over () total from tarbo_fis.empresa where codigo_empresa = 1");
    st->execute();
    ASSERT_TRUE(st->step());
    std::vector<std::string> names;
    for (int i = 0; i < st->columnCount(); ++i) names.push_back(st->columnName(i));
    // Unquoted aliases and column names come back in upper case; quoted ones such as "Data" and
    // "Código" keep their spelling.
    EXPECT_EQ(names, (std::vector<std::string>{"NOME", "CODIGO_EMPRESA", "Data", "Código", "USER", "DATA_CADASTRO",
                                               "LOGOTIPO", "ATIVO", "TOTAL"}));
    using T = dbe::ColumnType;
    std::vector<T> types;
    for (int i = 0; i < st->columnCount(); ++i) types.push_back(st->columnType(i));
    // NUMBER columns and count(*) come back as Float, while the INTEGER column ATIVO comes back as
    // Integer.
    EXPECT_EQ(types, (std::vector<T>{T::String, T::Float, T::DateTime, T::String, T::String, T::DateTime, T::Blob,
                                     T::Integer, T::Float}));
    EXPECT_EQ(st->column(1).kind, Value::Kind::Float);  // NUMBER read as a double
    Value now = st->column(2);
    ASSERT_EQ(now.kind, Value::Kind::Date);
    // SYSDATE is the local time to the second
    std::string expected = dbe::ora::ToIso(dbe::ora::Now());
    // Only the first 16 characters are compared (date, hours and minutes), so the seconds that
    // pass between the query and the Now call don't matter.
    EXPECT_EQ(now.s.substr(0, 16), expected.substr(0, 16));
    EXPECT_FALSE(st->step());
}

TEST_F(Engine, SessionParametersAreReadInOrderAndDeleted) {
    auto& c = Open();
    const char* ins = "insert into tarbo.tarbo_session (name, c_value, n_value) values (:n, :c, :v)";
    c.execute(ins, {{"n", Value::Text("*BDE*SERVER NAME")}, {"c", Value::Text("/db")}, {"v", Value::Int(2)}});
    c.execute(ins, {{"n", Value::Text("*BDE*USER NAME")}, {"c", Value::Text("tarbo")}, {"v", Value::Int(1)}});
    c.execute(ins, {{"n", Value::Text("*bde*LANGUAGE")}, {"c", Value::Text("1")}, {"v", Value::Int(0)}});
    // '*bde*LANGUAGE' does not match the case-sensitive LIKE, so 2 rows remain. Sorting by n_value
    // puts USER NAME (1) ahead of SERVER NAME (2).
    auto names = Column0(c, "select * from tarbo.tarbo_session where name like '*BDE*%' order by n_value");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].s, "*BDE*USER NAME");
    EXPECT_EQ(names[1].s, "*BDE*SERVER NAME");
    EXPECT_EQ(c.execute("delete tarbo.tarbo_session where name like '*BDE*%'"), 2);
    // The lower-case LANGUAGE row survives the DELETE, which leaves 1 row.
    EXPECT_EQ(Show(One(c, "select count(*) from tarbo.tarbo_session")), "1");
}

TEST_F(Engine, SessionPrivateTablesAreIsolatedBetweenConnections) {
    auto& a = Open();
    auto& b = Open();
    a.execute("INSERT INTO TARBO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 10)");
    b.execute("INSERT INTO TARBO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 20)");
    b.execute("INSERT INTO TARBO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 30)");
    // Each connection sees only its own session-table rows: a sees 10, and b sees 20 + 30 = 50.
    EXPECT_EQ(Show(One(a, "select sum(numero) from tarbo.clausula_in where chave = 1")), "10");
    EXPECT_EQ(Show(One(b, "select sum(numero) from tarbo.clausula_in where chave = 1")), "50");
    // session state of routines too
    a.execute("BEGIN TARBO.PKG_TARBO.SET_EMPRESA(:empresa); END;", {{"empresa", Value::Float(1)}});
    EXPECT_EQ(Show(One(b, "select TARBO.PKG_TARBO.GET_EMPRESA from dual")), "<null>");
    // shared tables are shared
    a.execute("insert into tarbo_fis.empresa (codigo_empresa, razao_social) values (3, 'Nova')");
    EXPECT_EQ(Show(One(b, "select razao_social from tarbo_fis.empresa where codigo_empresa = 3")), "Nova");
}

TEST_F(Engine, StatementsArePreparedOncePerText) {
    auto& c = Open();
    const std::string sql = "select razao_social from tarbo_fis.empresa where codigo_empresa = :e";
    int64_t before = c.prepareCount();
    // Three runs of the same text through One count as a single prepare, so the prepared statement
    // is reused each time.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(One(c, sql, {{"e", Value::Float(1)}}).s, "Comércio Ltda");
    EXPECT_EQ(c.prepareCount() - before, 1);
    {
        // two uses at once: a second statement; both come back to the cache
        auto s1 = c.prepare(sql);
        // While s1 is still held, a second prepare of the same text cannot reuse it, so the
        // counter rises to 2.
        auto s2 = c.prepare(sql);
        s1->bind("e", Value::Float(1));
        s2->bind("e", Value::Float(2));
        s1->execute();
        s2->execute();
        ASSERT_TRUE(s1->step());
        ASSERT_TRUE(s2->step());
        EXPECT_EQ(s1->column(0).s, "Comércio Ltda");
        EXPECT_EQ(s2->column(0).s, "Indústria SA");
    }
    EXPECT_EQ(c.prepareCount() - before, 2);
    for (int i = 0; i < 3; ++i) One(c, sql, {{"e", Value::Float(2)}});
    // Both statements went back to the cache when the block ended, so three more runs add no
    // prepare.
    EXPECT_EQ(c.prepareCount() - before, 2);
    // a re-executed statement keeps its bindings and starts over
    auto st = c.prepare("select codigo_empresa from tarbo_fis.empresa where codigo_empresa <= :e order by 1");
    st->bind("e", Value::Int(2));
    for (int round = 0; round < 2; ++round) {
        st->execute();
        int n = 0;
        while (st->step()) ++n;
        // Codes 1 and 2 satisfy <= 2, so each round yields 2 rows. The bind from before the loop
        // still applies on the second execute.
        EXPECT_EQ(n, 2);
    }
}

TEST_F(Engine, WritesWhileAQueryIsBeingFetched) {
    // a lazily fetched query stays open while other statements of the connection write
    auto& c = Open();
    auto q = c.prepare("select codigo_empresa from tarbo_fis.empresa order by codigo_empresa");
    q->execute();
    ASSERT_TRUE(q->step());
    c.execute("BEGIN TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;");
    c.execute("INSERT INTO TARBO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :n)", {{"n", Value::Text("4")}});
    int rest = 0;
    while (q->step()) ++rest;
    // One of the 3 companies was already fetched before the writes, so 2 rows remain to be read.
    EXPECT_EQ(rest, 2);
    auto& other = Open();
    // A new connection sees the error row written while the query was open, so that write was not
    // held back until the fetch finished.
    EXPECT_EQ(Show(One(other, "select count(*) from tarbo_fis.inconsistencia_contabilizacao")), "1");
}

TEST_F(Engine, LoginErrorsAreClearAndChangeNothing) {
    struct Case {
        dbe::ParamList params;
        const char* message;
    };
    dbe::ParamList missing = Params();
    missing.set("SERVER NAME", dir_ + "/nao_existe");
    const Case cases[] = {
        {missing, "ORA-12154: TNS:could not resolve the connect identifier specified"},
        {Params("fulano", "secret"), "ORA-01017: invalid username/password; logon denied"},
        {Params("app", "errada"), "ORA-01017: invalid username/password; logon denied"},
        {Params("app", ""), "ORA-01017: invalid username/password; logon denied"},
    };
    // Each case is expected to throw during Login itself, and no handle is recorded for these
    // attempts.
    for (const auto& cs : cases) EXPECT_EQ(ErrorOf([&] { dbe::Login(cs.params); }), cs.message);
    // A SERVER NAME that names a missing folder must fail without creating that folder.
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/nao_existe"));
    // user names are not case-sensitive; passwords are
    dbe::DbHandle h = dbe::Login(Params("ApP", "secret"));
    handles_.push_back(h);
    EXPECT_EQ(dbe::Resolve(h).userName(), "APP");
}

TEST_F(Engine, HandlesAreValidatedAndOwnedBySessions) {
    dbe::DbHandle h = dbe::Login(Params());
    handles_.push_back(h);
    EXPECT_TRUE(dbe::IsValidHandle(h));
    EXPECT_EQ(dbe::Resolve(h).handle(), h);
    // Both 0 and a number never handed out give the same message, so a bad handle reveals nothing
    // about which handles exist.
    EXPECT_EQ(ErrorOf([] { dbe::Resolve(0); }), "Invalid database handle");
    EXPECT_EQ(ErrorOf([] { dbe::Resolve(12345); }), "Invalid database handle");

    dbe::SessionId other = dbe::CreateSession();
    dbe::DbHandle foreign = dbe::Login(Params(), other);
    handles_.push_back(foreign);
    // A handle is bound to the session it was opened in: resolving it from the default session, or
    // resolving h from the other session, is refused.
    EXPECT_EQ(ErrorOf([&] { dbe::Resolve(foreign); }), "Database handle owned by a different session");
    EXPECT_EQ(ErrorOf([&] { dbe::Resolve(h, other); }), "Database handle owned by a different session");
    EXPECT_EQ(dbe::Resolve(foreign, other).session(), other);
    // Login with an unknown session id fails, and the message names that id.
    EXPECT_EQ(ErrorOf([&] { dbe::Login(Params(), 9999); }), "Invalid session 9999");

    // a statement that outlives its connection fails cleanly
    auto st = dbe::Resolve(h).prepare("select 1 from dual");
    dbe::Logout(h);
    EXPECT_FALSE(dbe::IsValidHandle(h));
    EXPECT_EQ(ErrorOf([&] { dbe::Resolve(h); }), "Invalid database handle");
    EXPECT_EQ(ErrorOf([&] { dbe::Logout(h); }), "Invalid database handle");
    // The statement was prepared before Logout. Executing it afterwards must raise an error rather
    // than reach the freed connection.
    EXPECT_NE(ErrorOf([&] { st->execute(); }), "");
    // st is released while the test runs, before TearDown, which skips h because that handle is no
    // longer valid.
    st.reset();
}

TEST_F(Engine, NewConnectionsSeeReplacedRoutineBodies) {
    auto& a = Open();
    EXPECT_EQ(Show(One(a, "select tarbo.dobro(5) from dual")), "10");
    // The body is replaced on disk in the test's own folder; only the connection opened afterwards
    // is expected to see 5 * 3 = 15.
    dbe::catalog::PutRoutine(dir_, "TARBO.DOBRO", "FUNCTION", "P_N", "SELECT :P_N * 3 FROM dual");
    auto& b = Open();
    EXPECT_EQ(Show(One(b, "select tarbo.dobro(5) from dual")), "15");
}

TEST(EngineParamList, NamesAreCaseInsensitive) {
    // Lines are split on CRLF, and each value is everything after the first '=', so "PASSWORD=a=b"
    // keeps "a=b".
    dbe::ParamList p = dbe::ParamList::FromLines("SERVER NAME=/db\r\nUSER NAME=tarbo\r\nPASSWORD=a=b\r\n");
    EXPECT_EQ(p.value("server name"), "/db");
    EXPECT_EQ(p.value("Password"), "a=b");
    EXPECT_FALSE(p.has("LANGUAGE"));
    EXPECT_EQ(p.value("LANGUAGE", "1"), "1");
    p.set("user name", "outro");
    // set with a name in a different case replaces the existing entry rather than adding one, so
    // there are still 3 items.
    EXPECT_EQ(p.items.size(), 3u);
    EXPECT_EQ(p.value("USER NAME"), "outro");
}

TEST(EnginePasswords, HashesAreSaltedAndVerified) {
    std::string a = dbe::HashPassword("segredo", 50);
    std::string b = dbe::HashPassword("segredo", 50);
    // Two hashes of the same password with the same iteration count differ, so each call mixes in
    // a salt of its own.
    EXPECT_NE(a, b);
    // The stored form starts with the scheme name and the iteration count, here 50, between '$'
    // separators.
    EXPECT_EQ(a.rfind("pbkdf2-sha256$50$", 0), 0u);
    EXPECT_TRUE(dbe::VerifyPassword("segredo", a));
    EXPECT_FALSE(dbe::VerifyPassword("Segredo", a));
    EXPECT_FALSE(dbe::VerifyPassword("segredo", "segredo"));
    // A stored value that is not in the hash format, or has a non-numeric iteration count, fails
    // verification instead of matching.
    EXPECT_FALSE(dbe::VerifyPassword("segredo", "pbkdf2-sha256$x$00$00"));
}

TEST_F(Engine, FilesAreOwnerOnlyAndAFileThatCannotBeUsedIsNamed) {
    // what the catalog helpers create is readable by its owner only
    {
        const support::TempDir tmp("dbengine_mode");
        const std::string fresh = tmp.str();
        Build(fresh);
        // Each entry that Build creates in a fresh folder must have exactly the owner read and
        // write bits and no others.
        for (const auto& e : std::filesystem::directory_iterator(fresh))
            EXPECT_EQ(std::filesystem::status(e.path()).permissions() & std::filesystem::perms::all,
                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
                << e.path();
    }

    // a file that is no database, written over a schema file, then over the catalog
    const std::string junk = dir_ + "/tarbo_fis.db";
    // 5000 bytes of 'x' overwrite the schema file, so Login must name that file and say it is not
    // a database.
    std::ofstream(junk, std::ios::trunc) << std::string(5000, 'x');
    EXPECT_EQ(ErrorOf([&] { dbe::Login(Params()); }),
              "ORA-01157: cannot identify/lock data file " + junk + " - file is not a database");
    std::ofstream(dir_ + "/sys.db", std::ios::trunc) << "SQLite format 3";
    // The catalog file is now bad as well, and it is the one named, so it is checked before the
    // schema file. Only the prefix through "/sys.db " is compared: 42 + dir_.size() + 8
    // characters, which is the 50 + dir_.size() used here.
    EXPECT_EQ(ErrorOf([&] { dbe::Login(Params()); }).substr(0, 50 + dir_.size()),
              ("ORA-01157: cannot identify/lock data file " + dir_ + "/sys.db - ").substr(0, 50 + dir_.size()));
}

TEST_F(Engine, AFolderWithMoreSchemaFilesThanAConnectionTakesNamesTheFirstOneLeftOver) {
    // Nine extra schemas plus the two from Build make 11 schema files, one more than the limit of
    // 10 given in the expected message.
    for (char c = 'a'; c <= 'i'; ++c) dbe::catalog::CreateSchema(dir_, std::string("extra_") + c);
    EXPECT_EQ(ErrorOf([&] { dbe::Login(Params()); }),
              "ORA-01157: cannot identify/lock data file " + dir_ +
                  "/tarbo_fis.db - a database folder holds at most 10 schema files");
}
