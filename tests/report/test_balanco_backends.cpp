// The balance sheet on both backends: the same demo database as a folder (SQLite) and on a
// PostgreSQL server gives the same three result sets, and the server holds up under
// concurrent reports and writes. Needs the server of scripts/with-postgres
// (ERPDB_TEST_SERVER); without it every test here fails and says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BalancoQueries.h"
#include "Credentials.h"
#include "Database.h"
#include "Demo.h"
#include "core/DateTime.h"
#include "data/Data.h"
#include "dbengine/Engine.h"
#include "dbengine/PgCatalog.h"
#include "session/U_TARBO.h"
#include "TempDir.h"
#include "TestBackend.h"

namespace {

namespace fs = std::filesystem;

// A demo database at `scale`, as a folder and on the server; removed at the end.
struct DemoOnBothBackends {
    // The demo folder is created inside tmp; dir is that folder's path, server is the name
    // CopyFolder returns for the server copy, and user and password are the main login that every
    // report session below uses.
    support::TempDir tmp{"balanco_backends"};
    std::string dir, server, user, password;

    // The steps run in a fixed order: create the folder database, fill it, create the logins,
    // gather every login's password into the copy options, read the main login, and only then copy
    // the folder to the server. This way the server copy carries the same data and the same logins
    // as the folder.
    explicit DemoOnBothBackends(int scale) {
        dir = tmp.File("db");
        erpdb::CreateDatabase(dir, false);
        erpdb::DemoOptions o;
        o.scale = scale;
        // A fixed seed and a fixed today keep the demo data the same on every run. The date
        // matches the end dates used in Casos and in the concurrency test.
        o.seed = 11;
        o.today = "2026-06-30";
        erpdb::FillDemo(dir, o);
        dbe::pgcatalog::CopyOptions copy;
        // The server database name is built from the scale alone, so every run at the same scale
        // targets the same name, for example erp_backends_10.
        copy.replace = true;
        erpdb::CreateDemoLogins(dir, 1000);
        // The credentials files are read only after CreateDemoLogins, so the logins it leaves in
        // the folder get their passwords carried into the copy.
        for (const auto& f : erpdb::CredentialsFiles(dir)) {
            // A listed credentials file that is not on disk is skipped, and that login gets no
            // entry in copy.passwords.
            if (!fs::exists(f)) continue;
            const erpdb::Credentials c = erpdb::ReadCredentials(f);
            copy.passwords[c.userName] = c.password;
        }
        const erpdb::Credentials main = erpdb::ReadCredentials(erpdb::CredentialsPath(dir));
        user = main.userName;
        password = main.password;
        // The returned name is what Relatorio and the other tests pass as SERVER NAME to reach the
        // PostgreSQL copy.
        server =
            dbe::pgcatalog::CopyFolder(dir, testsupport::AdminServer(), "erp_backends_" + std::to_string(scale), copy);
    }
};

// One report run. nome labels the case in SCOPED_TRACE. empresa and local use 0 for every company,
// as in the second case. Each date is {day, month, year}, and almoxarifados become the IN-clause
// rows under key 1.
struct Parametros {
    const char* nome;
    double empresa, local;
    int inicio[3], fim[3], base[3];
    bool ocultar;
    std::vector<int> almoxarifados;
};

// The array holds {day, month, year} and EncodeDate takes year, month, day, so {30, 6, 2026}
// becomes EncodeDate(2026, 6, 30).
core::TDateTime Dia(const int d[3]) { return core::EncodeDate(d[2], d[1], d[0]); }

// A value as text; numbers to 6 decimals (the backends add binary and decimal fractions).
std::string Texto(const dbe::Value& v) {
    char buf[64];
    switch (v.kind) {
    case dbe::Value::Kind::Null: return "<null>";
    // Integers are printed with the same six decimals as floats. A count of 5 reads "5.000000"
    // whether a backend returns it as an integer or as a float.
    case dbe::Value::Kind::Integer: std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(v.i)); return buf;
    // Adding 0.0 turns a negative zero into +0.0, so one backend's -0.0 cannot print "-0.000000"
    // where the other prints "0.000000".
    case dbe::Value::Kind::Float: std::snprintf(buf, sizeof buf, "%.6f", v.f + 0.0); return buf;
    case dbe::Value::Kind::Blob: return "<blob>";
    // Strings and any other kind not listed above are compared by their text.
    default: return v.s;
    }
}

// The three result sets, as the report window opens them: per block its rows sorted (rows
// whose sort keys tie may come in any order, on either backend) and, in the order the
// statement gave them, the sort keys.
std::vector<std::string> Relatorio(const std::string& server, const std::string& user, const std::string& password,
                                   const Parametros& p) {
    // The connection is registered under the name "Data_Base". The NLS query and the report
    // queries reach it through that name.
    db::Database database("Data_Base");
    db::Strings params;
    // The same code serves both backends: Relatorio is called with the folder path for SQLite and
    // with the server name for PostgreSQL.
    params.add("SERVER NAME=" + server);
    params.add("USER NAME=" + user);
    params.add("PASSWORD=" + password);
    database.SetParams(params);
    database.Open();
    {
        db::Query nls;
        nls.DatabaseName = "Data_Base";
        // The ERP's NLS settings are applied to this session before the report runs, so date and
        // number conversions follow the same settings on both backends.
        nls.SQL.add("BEGIN TARBO.SET_NLS_PARAMETERS; END;");
        nls.ExecSQL();
    }
    // Key 1 is cleared first. Otherwise the warehouses of an earlier case would stay behind, and
    // the case with no warehouses would not be empty.
    ClearClausulaIn(1);
    for (int a : p.almoxarifados) AddClausulaIn(1, core::Variant(static_cast<int32_t>(a)));
    BalancoParametros bp;
    bp.codigoEmpresa = p.empresa;
    bp.codigoEmpresaLocal = p.local;
    bp.dataInicial = Dia(p.inicio);
    bp.dataFinal = Dia(p.fim);
    bp.dataBase = Dia(p.base);
    bp.ocultarSaldoZero = p.ocultar;
    std::vector<std::string> rows;
    {
        // BalancoQueries lives in its own scope, so its queries are destroyed before
        // database.Close below.
        BalancoQueries q;
        q.AbrirRelatorio(bp);
        // Each block starts with a "# name" line, followed by the key lines in the statement's
        // order and then the block's rows sorted. Two results match only if the row sets and the
        // order of the sort keys both match.
        for (db::Query* query : {&q.Qr_Relatorio, &q.Qr_Estoque, &q.Qr_Passivo}) {
            rows.push_back("# " + query->Name);
            const int n = query->FieldCount();
            std::vector<int> keys;
            // Only the columns named ORDEM, DESCRICAO and DESCRICAO_CONTA form the key. A
            // statement with none of them yields key lines of just "key ", one per row, so only
            // its row count is checked for order.
            for (int c = 0; c < n; ++c) {
                const std::string name = query->Fields(c).FieldName();
                if (name == "ORDEM" || name == "DESCRICAO" || name == "DESCRICAO_CONTA") keys.push_back(c);
            }
            std::vector<std::string> block;
            for (int r = 0; r < query->RecordCount(); ++r) {
                std::string line, key = "key ";
                // The cells are joined with '|', for example "1.000000|ATIVO|<null>", so a whole
                // row compares as one string.
                for (int c = 0; c < n; ++c) line += (c ? "|" : "") + Texto(query->CellValue(r, c));
                for (int c : keys) key += Texto(query->CellValue(r, c)) + "|";
                block.push_back(line);
                rows.push_back(key);
            }
            // Sorting removes the order of rows whose keys tie, which either backend may return
            // differently. The unsorted key lines still hold the statement's order.
            std::sort(block.begin(), block.end());
            rows.insert(rows.end(), block.begin(), block.end());
        }
    }
    database.Close();
    return rows;
}

// The cases are built once on first call. They cover company 1 over a quarter; every company (0)
// over a year with a base date after the period; company 2, local 2 with zero balances hidden; and
// company 4 on a single day with an empty warehouse list.
const std::vector<Parametros>& Casos() {
    static const std::vector<Parametros> casos = {
        {"empresa 1, trimestre", 1, 0, {1, 4, 2026}, {30, 6, 2026}, {30, 6, 2026}, false, {1, 2, 3, 4, 5}},
        {"todas as empresas, ano", 0, 0, {1, 1, 2025}, {31, 12, 2025}, {31, 3, 2026}, false, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"empresa 2, local 2, sem zeros", 2, 2, {1, 1, 2026}, {31, 5, 2026}, {15, 6, 2026}, true, {6, 7, 8, 9, 10}},
        {"empresa 4, um dia, nenhum almoxarifado", 4, 0, {30, 6, 2026}, {30, 6, 2026}, {30, 6, 2026}, false, {}},
    };
    return casos;
}

// The parameter is the demo scale handed to DemoOnBothBackends.
class BalancoBackends : public ::testing::TestWithParam<int> {};

TEST_P(BalancoBackends, OsTresResultadosSaoIguaisNosDoisBancos) {
    // Each scale builds its own folder and server copy for this test.
    DemoOnBothBackends demo(GetParam());
    for (const Parametros& p : Casos()) {
        SCOPED_TRACE(p.nome);
        const auto sqlite = Relatorio(demo.dir, demo.user, demo.password, p);
        const auto postgres = Relatorio(demo.server, demo.user, demo.password, p);
        // The three "# " header lines alone make three, so more than three means at least one
        // block returned a row. An empty report on both backends cannot pass as equal.
        EXPECT_GT(sqlite.size(), 3u);
        EXPECT_EQ(sqlite, postgres);
    }
}

// Each scale runs the whole test separately, with its own demo: once at scale 1 and once at scale
// 10.
INSTANTIATE_TEST_SUITE_P(Escalas, BalancoBackends, ::testing::Values(1, 10));

// What a user may do, the refusals, and Oracle's conversions (to_char/to_date masks with the
// session's NLS settings, trunc, round, substr, nvl2, decode, ||) read alike on both backends.
TEST(BalancoBackendsPrivilegios, AsMesmasRespostasNosDoisBancos) {
    DemoOnBothBackends demo(1);
    // Every statement runs in order on one session. SET_NLS_PARAMETERS therefore applies to all
    // the conversions after it, and any write that a backend lets through would also show in the
    // later counts.
    const char* const casos[] = {
        "select count(*) from tarbo_fis.inconsistencia_pendente",
        "delete from tarbo_fis.inconsistencia_pendente",
        "insert into tarbo.clausula_in (chave, numero) values (1, 2)",
        "select count(*) from tarbo_fin.recebimento_titulo",
        "update tarbo_fin.titulo_receber set valor = 0",
        "select tarbo_fin.pkg_titulo_receber.valor_atualizado(1, sysdate, 3) from dual",
        "select tarbo.nao_existe(1) from dual",
        "select count(*) from tarbo.usuario_empresa",
        "BEGIN TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, SYSDATE, 1, 'X', 'NF', 'd'); END;",
        "BEGIN TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.VERIFICA_INCONSISTENCIA; END;",
        "create table tarbo.x (a number)",
        "pragma foo",
        "SET ROLE TARBO_USER IDENTIFIED BY errada",
        "SET ROLE OUTRO IDENTIFIED BY x",
        "select 1 / 0 from dual",
        "select to_number('1x') from dual",
        "select nao_existe from tarbo.dual",
        // Oracle's conversions and built-ins, with the session's NLS settings of the ERP.
        "BEGIN TARBO.SET_NLS_PARAMETERS; END;",
        "select to_char(1234.5, '9G999D99') from dual",
        "select to_char(-1234.5, 'FM9G999D00') from dual",
        "select to_char(0.5) from dual",
        "select to_char(1/3) from dual",
        "select to_char(100, '00') from dual",
        "select to_char(7, '000') from dual",
        "select to_char(12.345, '99.9') from dual",
        "select to_char(-5, 'S999') from dual",
        "select to_char(5, '999MI') from dual",
        "select to_char(to_date('2024-03-05 14:07:09', 'YYYY-MM-DD HH24:MI:SS'), 'DD/MM/YYYY HH24:MI:SS') from dual",
        "select to_char(to_date('2024-03-05 14:07:09', 'YYYY-MM-DD HH24:MI:SS'), 'Dy, DD Mon RR HH12:MI AM') from dual",
        "select to_char(to_date('2024-03-05', 'YYYY-MM-DD'), 'MONTH') from dual",
        "select to_char(to_date('2024-03-05', 'YYYY-MM-DD'), 'Day') from dual",
        "select to_char(to_date('05/03/24', 'DD/MM/RR'), 'YYYY') from dual",
        "select to_char(to_date('05-MAR-2024', 'DD-MON-YYYY'), 'YYYYMMDD') from dual",
        "select to_char(trunc(to_date('2024-03-05 14:07:09', 'YYYY-MM-DD HH24:MI:SS'), 'MM'), 'YYYY-MM-DD HH24:MI:SS') "
        "from dual",
        "select trunc(123.456, 1) from dual",
        "select trunc(-123.456, -1) from dual",
        "select round(2.5) from dual",
        "select round(-2.5) from dual",
        "select round(123.456, -2) from dual",
        "select substr('abcdef', -2) from dual",
        "select substr('abcdef', 0, 2) from dual",
        "select substr('abcdef', 3) from dual",
        "select nvl2(null, 1, 2) from dual",
        "select decode(null, null, 'n', 'x') from dual",
        "select to_number('12.5') from dual",
        "select greatest(1, null, 3) from dual",
        "select 'a' || null || 'b' from dual",
        "select to_char(to_date('05/03/2024')) from dual",
        "select to_number('1,5') * 2 from dual",
        "select to_number('1.5') from dual",
    };
    // Each case yields "ok", then the first column of every row, then "changed N", or else the
    // error text. A refusal and a success are compared in the same way.
    auto respostas = [&](const std::string& server) {
        dbe::ParamList p;
        p.set("SERVER NAME", server);
        p.set("USER NAME", demo.user);
        p.set("PASSWORD", demo.password);
        const dbe::DbHandle h = dbe::Login(p);
        std::vector<std::string> out;
        for (const char* sql : casos) {
            try {
                // Only dbe::Error is caught. Any other exception leaves the lambda and ends the
                // test.
                auto st = dbe::Resolve(h).prepare(sql);
                st->execute();
                std::string r = "ok";
                while (st->step()) r += " " + Texto(st->column(0));
                out.push_back(r + " changed " + std::to_string(st->rowsAffected()));
            } catch (const dbe::Error& e) {
                out.push_back(e.what());
            }
        }
        dbe::Logout(h);
        return out;
    };
    const auto sqlite = respostas(demo.dir);
    const auto postgres = respostas(demo.server);
    // The size check comes first so the indexed comparisons below stay in range.
    ASSERT_EQ(sqlite.size(), postgres.size());
    // These lines pin the SQLite answers themselves: an empty count printed as a float, the
    // ORA-01031 refusal of the delete, and ORA-00942 for a table this user cannot see. Two
    // backends that agree on some other answer fail here.
    EXPECT_EQ(sqlite[0], "ok 0.000000 changed 0");
    EXPECT_EQ(sqlite[1], "ORA-01031: insufficient privileges");
    EXPECT_EQ(sqlite[3], "ORA-00942: table or view does not exist");
    // The SQL text is printed with a failing line, so a mismatch names its statement.
    for (size_t i = 0; i < sqlite.size(); ++i) EXPECT_EQ(sqlite[i], postgres[i]) << casos[i];
}

// Eight sessions run the three statements again and again while another session writes
// receivable titles in pairs that cancel out (+v and -v, one transaction each): every report
// sees either both titles of a pair or neither, so its receivables total never moves. Each
// session writes its own IN-clause rows (a different set of warehouses), and its stock
// figure must stay its own. At the end every title written is there.
TEST(BalancoConcorrencia, OitoRelatoriosEUmaEscritaSimultaneos) {
    DemoOnBothBackends demo(1);
    // There are four warehouse sets for eight readers; reader t uses set t % 4, so each set is run
    // by two sessions at once.
    const std::vector<std::vector<int>> conjuntos = {{1, 2}, {3, 4, 5}, {6}, {7, 8, 9, 10}};
    // Every login goes to the server copy. The writer logs in as TARBO_FIN and the readers as the
    // main user.
    auto login = [&](dbe::SessionId s, const std::string& user, const std::string& pw) {
        dbe::ParamList p;
        p.set("SERVER NAME", demo.server);
        p.set("USER NAME", user);
        p.set("PASSWORD", pw);
        return dbe::Login(p, s);
    };
    // The same date serves as the base date and the final date of every run.
    const std::string data = "2026-06-30 00:00:00";
    // This replaces the session's key-1 IN-clause rows with almox, then runs the three statements.
    // It returns the amount of each statement's first row, in statement order, or 0 when a
    // statement returns no rows.
    auto totais = [&](dbe::Connection& c, const std::vector<int>& almox) {
        // The check that each session's stock figure stays its own depends on these deletes and
        // inserts not reaching the other sessions.
        c.execute("DELETE FROM tarbo.clausula_in WHERE chave = 1");
        for (int a : almox)
            c.execute("INSERT INTO tarbo.clausula_in (chave, numero) VALUES (1, :n)", {{"n", dbe::Value::Float(a)}});
        // The keys are upper case. Every parameter name of a statement is upper-cased before
        // lookup, and a name missing from the map makes at() throw std::out_of_range, which the
        // reader records as a failure.
        std::map<std::string, dbe::Value> binds = {{"DATA_BASE", dbe::Value::DateIso(data)},
                                                   {"DATA_INICIAL", dbe::Value::DateIso("2025-01-01 00:00:00")},
                                                   {"DATA_FINAL", dbe::Value::DateIso(data)},
                                                   {"CODIGO_EMPRESA", dbe::Value::Float(1)},
                                                   {"CODIGO_EMPRESA_LOCAL", dbe::Value::Float(0)},
                                                   {"OCULTAR_SALDO_ZERO", dbe::Value::Float(0)},
                                                   {"TOTAL_ATIVO_RECEBER", dbe::Value::Float(0)},
                                                   {"TOTAL_ATIVO", dbe::Value::Float(0)}};
        std::vector<double> out;
        for (const char* sql : {SQL_QR_RELATORIO, SQL_QR_ESTOQUE, SQL_QR_PASSIVO}) {
            auto st = c.prepare(sql);
            for (const auto& name : st->paramNames()) {
                std::string n = name;
                for (auto& ch : n) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                st->bind(name, binds.at(n));
            }
            st->execute();
            // A Float value gives f. Every other kind is read through i.
            auto number = [](const dbe::Value& v) {
                return v.kind == dbe::Value::Kind::Float ? v.f : static_cast<double>(v.i);
            };
            double first = 0;
            bool have = false;
            // The loop steps through every row to the end, but only the first row is kept.
            while (st->step())
                if (!have) {
                    // The caption row's amount: VALOR_TOTAL of the assets, VALOR of the others.
                    first = number(st->column(std::string(sql) == SQL_QR_RELATORIO ? 6 : 2));
                    have = true;
                }
            out.push_back(first);
        }
        return out;
    };

    // The figures of a quiet database, per warehouse set.
    std::vector<std::vector<double>> esperado;
    {
        // The expected figures are taken on a single session before the writer starts, one vector
        // per set in conjuntos order. Readers index it by their set number.
        const dbe::SessionId s = dbe::CreateSession();
        const dbe::DbHandle h = login(s, demo.user, demo.password);
        for (const auto& conj : conjuntos) esperado.push_back(totais(dbe::Resolve(h, s), conj));
        dbe::Logout(h);
    }

    erpdb::Credentials dono;
    // The writer's password comes from the folder's credentials for TARBO_FIN. Without it the test
    // stops here.
    ASSERT_TRUE(erpdb::FindCredentials(demo.dir, "TARBO_FIN", dono));
    // fim is set once all readers have joined, or by the writer itself when it fails.
    std::atomic<bool> fim{false};
    std::atomic<int> escritos{0};
    std::string falhaEscrita;
    std::thread escritor([&] {
        try {
            const dbe::SessionId s = dbe::CreateSession();
            const dbe::DbHandle h = login(s, "TARBO_FIN", dono.password);
            dbe::Connection& c = dbe::Resolve(h, s);
            // The loop runs until fim is set and at least 20 pairs are done. If the readers finish
            // at k = 5, the writer still goes on to k = 19, which gives the minimum of 40 titles
            // checked at the end.
            for (int k = 0; !fim.load() || k < 20; ++k) {
                // Pair k takes 90000000 + 2k and the next number (k = 1 gives 90000002 and
                // 90000003). The keys never repeat, and all of them fall in the range counted at
                // the end.
                const double seq = 90000000 + 2 * k;
                // Issued in the period, due after the base date: each counts its value; the pair nets to 0.
                c.execute(
                    "BEGIN "
                    "INSERT INTO tarbo_fin.titulo_receber (sequencial_titulo_receber, sequencial_especie_titulo, "
                    " codigo_empresa, codigo_empresa_local, origem, data_emissao, data_vencimento, valor) "
                    " VALUES (:s1, 1, 1, 1, 'F', :e, :v, :x); "
                    "INSERT INTO tarbo_fin.titulo_receber (sequencial_titulo_receber, sequencial_especie_titulo, "
                    " codigo_empresa, codigo_empresa_local, origem, data_emissao, data_vencimento, valor) "
                    " VALUES (:s2, 1, 1, 1, 'F', :e, :v, :y); END;",
                    {{"s1", dbe::Value::Float(seq)},
                     {"s2", dbe::Value::Float(seq + 1)},
                     {"e", dbe::Value::DateIso("2026-03-01 00:00:00")},
                     {"v", dbe::Value::DateIso("2026-12-31 00:00:00")},
                     {"x", dbe::Value::Float(1000 + k)},
                     {"y", dbe::Value::Float(-1000 - k)}});
                // The count goes up only after the block returns. A pair whose execute threw is
                // not counted.
                escritos += 2;
            }
            dbe::Logout(h);
        } catch (const std::exception& e) {
            falhaEscrita = e.what();
            fim = true;
        }
    });

    std::atomic<int> relatorios{0};
    // Each reader writes only its own slot, so no two threads share a string.
    std::vector<std::string> falhas(8);
    std::vector<std::thread> leitores;
    for (int t = 0; t < 8; ++t)
        leitores.emplace_back([&, t] {
            try {
                const dbe::SessionId s = dbe::CreateSession();
                const dbe::DbHandle h = login(s, demo.user, demo.password);
                dbe::Connection& c = dbe::Resolve(h, s);
                const size_t conj = static_cast<size_t>(t) % conjuntos.size();
                // Four reports per reader, eight readers: 32 reports in total, checked below.
                for (int r = 0; r < 4; ++r) {
                    const auto got = totais(c, conjuntos[conj]);
                    for (size_t i = 0; i < got.size(); ++i)
                        if (std::fabs(got[i] - esperado[conj][i]) > 1e-6)
                            falhas[static_cast<size_t>(t)] = "session " + std::to_string(t) + " statement " +
                                                             std::to_string(i) + ": " + std::to_string(got[i]) +
                                                             " != " + std::to_string(esperado[conj][i]);
                    ++relatorios;
                }
                dbe::Logout(h);
            } catch (const std::exception& e) {
                falhas[static_cast<size_t>(t)] = e.what();
            }
        });
    // The readers are joined before fim is set, so the writer keeps writing during every report.
    for (auto& t : leitores) t.join();
    fim = true;
    escritor.join();
    for (const auto& f : falhas) EXPECT_EQ(f, "");
    EXPECT_EQ(falhaEscrita, "");
    EXPECT_EQ(relatorios.load(), 32);

    // Nothing lost: every title written is there.
    const dbe::SessionId s = dbe::CreateSession();
    const dbe::DbHandle h = login(s, "TARBO_FIN", dono.password);
    auto st = dbe::Resolve(h, s).prepare(
        "select count(*) from tarbo_fin.titulo_receber where sequencial_titulo_receber >= 90000000");
    st->execute();
    ASSERT_TRUE(st->step());
    // The count must equal escritos: every pair the writer counted reached the table.
    EXPECT_EQ(st->column(0).i, escritos.load());
    // This is at least the 20 pairs guaranteed by the loop condition.
    EXPECT_GE(escritos.load(), 40);
    dbe::Logout(h);
}

}  // namespace
