// The balance sheet statements on small databases built per test. Every expected figure
// is worked out by hand in the comments beside the rows that produce it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestBackend.h"
#include "BalancoDados.h"
#include "BalancoQueries.h"
#include "Credentials.h"
#include "Database.h"
#include "session/U_TARBO.h"
#include "core/DateTime.h"
#include "core/Exception.h"
#include "data/Data.h"
#include "dbengine/Catalog.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

// Passed to erpdb::AddUser in SetUp as the iteration count for the test user's password.
constexpr int kIteracoes = 1000;  // fast password checks for throw-away databases

// A title's or movement's day as the database stores it.
std::string Dia(int d, int m, int y = 2026) {
    // The quotes are part of the result, so it can be spliced straight into INSERT text: Dia(5, 3)
    // gives '2026-03-05 00:00:00' with its single quotes. Twenty-one characters plus the
    // terminator fit in the 32-byte buffer.
    char buf[32];
    std::snprintf(buf, sizeof buf, "'%04d-%02d-%02d 00:00:00'", y, m, d);
    return buf;
}

// Takes day, month, year like Dia but hands them to core::EncodeDate in year, month, day order;
// these values fill the date fields of BalancoParametros.
core::TDateTime Data(int d, int m, int y = 2026) { return core::EncodeDate(y, m, d); }

// Each test gets a new database directory under a temporary folder and a user TESTE with a random
// password. Rows and routines are written with Sql and Rotina before Conectar, because both write
// to the files directly rather than through the connection.
class BalancoQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = tmp_.File("db");
        erpdb::CreateDatabase(dir_);
        senha_ = erpdb::RandomSecret(16);
        // The password is random per test, so the same senha_ must reach both AddUser here and the
        // server and login parameters in Conectar.
        erpdb::AddUser(dir_, "TESTE", senha_, "Usuário de teste", {1, 2}, kIteracoes);
    }

    void TearDown() override {
        // The queries are released before the connection they run on.
        queries_.reset();
        database_.reset();
    }

    // Raw rows straight into a schema file, before the connection opens.
    void Sql(const std::string& schema, const std::string& text) { dbe::catalog::Exec(dir_, schema, text); }

    // Registers a FUNCTION with the given name, parameter list and body in the catalog; the
    // failure tests use it to replace the amount functions with ones that can be made to raise.
    void Rotina(const std::string& nome, const std::string& params, const std::string& corpo) {
        dbe::catalog::PutRoutine(dir_, nome, "FUNCTION", params, corpo);
    }

    // Logs in as the report's host would leave the session: NLS set.
    void Conectar() {
        // "Data_Base" is the name the queries use to find this connection, as Executar and the
        // flag query in BalancoFalhaTest do.
        database_ = std::make_unique<db::Database>("Data_Base");
        db::Strings p;
        p.add("SERVER NAME=" + testsupport::ServerFor(dir_, {{"TESTE", senha_}}));
        p.add("USER NAME=TESTE");
        p.add("PASSWORD=" + senha_);
        database_->SetParams(p);
        database_->Open();
        // NLS parameters are set before BalancoQueries is built, so every statement of the report
        // runs in an already prepared session.
        Executar("BEGIN TARBO.SET_NLS_PARAMETERS; END;");
        queries_ = std::make_unique<BalancoQueries>();
    }

    // For statements that return no rows; it runs on the connection opened by Conectar.
    void Executar(const std::string& sql) {
        db::Query q;
        q.DatabaseName = "Data_Base";
        q.SQL.setText(sql);
        q.ExecSQL();
    }

    // Clears IN list 1 first, so a later call replaces the list rather than adding to it. The
    // stock query reads this list: an empty list values stock at 0 ("nenhum"), and a code listed
    // twice is valued once ("repetido").
    void Almoxarifados(const std::vector<int32_t>& codigos) {
        ClearClausulaIn(1);
        for (int32_t c : codigos) AddClausulaIn(1, core::Variant(c));
    }

    // Needs Conectar first, because queries_ is only created there. It returns the same object,
    // whose Qr_* queries hold the result of this run.
    BalancoQueries& Rodar(const BalancoParametros& p) {
        queries_->AbrirRelatorio(p);
        return *queries_;
    }

    // March 2026: the period runs from 1/3 to 31/3, and 31/3 is also the base date. With local 0
    // every local company of the chosen company counts; with company 0 every company counts (see
    // the Filtro cases).
    static BalancoParametros Marco(double empresa = 1, double local = 0, bool ocultar = false) {
        BalancoParametros p;
        p.codigoEmpresa = empresa;
        p.codigoEmpresaLocal = local;
        p.dataInicial = Data(1, 3);
        p.dataFinal = Data(31, 3);
        p.dataBase = Data(31, 3);
        p.ocultarSaldoZero = ocultar;
        return p;
    }

    // dir_ is the "db" entry inside this folder.
    support::TempDir tmp_{"balanco_report"};
    std::string dir_, senha_;
    std::unique_ptr<db::Database> database_;
    std::unique_ptr<BalancoQueries> queries_;
};

// Cell access by row and column name on a fully fetched query.
const dbe::Value& Celula(db::Query& q, int row, const std::string& col) {
    // Looks up the column's index by name and reads the cell at that row, so the query must
    // already hold its rows.
    return q.CellValue(row, q.FieldByName(col).Index());
}
double Num(db::Query& q, int row, const std::string& col) {
    const dbe::Value& v = Celula(q, row, col);
    // A null cell is recorded as a non-fatal failure naming the query, row and column, and a
    // number is still returned.
    EXPECT_FALSE(v.isNull()) << q.Name << " row " << row << " " << col << " is null";
    // Integer cells are widened to double; every other kind is read from the floating-point
    // member.
    return v.kind == dbe::Value::Kind::Integer ? static_cast<double>(v.i) : v.f;
}
// No null check here; use Nulo for cells that may be null.
std::string Txt(db::Query& q, int row, const std::string& col) { return Celula(q, row, col).s; }
bool Nulo(db::Query& q, int row, const std::string& col) { return Celula(q, row, col).isNull(); }

std::vector<std::string> Colunas(db::Query& q) {
    std::vector<std::string> out;
    // Field order as the query returns it, so a test can pin the column sequence of each
    // statement.
    for (int i = 0; i < q.FieldCount(); ++i) out.push_back(q.Fields(i).FieldName());
    return out;
}

// ------------------------------------------------------------------------------------
// The full picture: one company's receivables, bank accounts, stock and payables.

// The rows: BalancoDados.h.
using namespace balanco_dados;

// Loads the shared rows from BalancoDados.h before connecting and selects warehouses 1 and 2,
// whose stock is worth 83 + 12 = 95.
class BalancoCompletoTest : public BalancoQueriesTest {
protected:
    void SetUp() override {
        BalancoQueriesTest::SetUp();
        Carregar(dir_);
        Conectar();
        Almoxarifados({1, 2});
    }
};

TEST_F(BalancoCompletoTest, TodosOsBlocosComSaldosZeroVisiveis) {
    BalancoQueries& q = Rodar(Marco());

    db::Query& r = q.Qr_Relatorio;
    // One caption row plus the three bank accounts.
    ASSERT_EQ(r.RecordCount(), 4);
    // Caption row, then the accounts by name: Aplicação, Caixa Nova, Conta Movimento.
    EXPECT_EQ(Txt(r, 0, "DESCRICAO"), "CONTAS A RECEBER");
    EXPECT_TRUE(Nulo(r, 0, "NUMERO_CONTA"));
    EXPECT_TRUE(Nulo(r, 0, "DESCRICAO_CONTA"));
    // The caption row has no account number or name, so joining the two with a space leaves a
    // single space.
    EXPECT_EQ(Txt(r, 0, "DESCRICAO_CONTA_NUMERO_CONTA"), " ");
    EXPECT_TRUE(Nulo(r, 0, "CODIGO_BANCO"));
    EXPECT_TRUE(Nulo(r, 0, "NOME_BANCO"));
    EXPECT_DOUBLE_EQ(Num(r, 0, "VALOR_TOTAL"), 120.25);
    EXPECT_DOUBLE_EQ(Num(r, 0, "SALDO_TOTAL_CONTA"), 0);
    EXPECT_DOUBLE_EQ(Num(r, 0, "ORDEM"), 0);

    struct Conta {
        const char* numero;
        const char* nome;
        double banco;
        const char* nomeBanco;
        double saldo;
        // Marks an account whose VALOR_TOTAL is null rather than zero; saldo is not checked for
        // it.
        bool nulo;
    };
    const Conta contas[] = {
        {"777", "Aplicação", 341, "Itaú", 500, false},
        {"999-0", "Caixa Nova", 1, "Banco do Brasil", 0, true},
        {"1234-5", "Conta Movimento", 1, "Banco do Brasil", 1050.5, false},
    };
    for (int i = 0; i < 3; ++i) {
        const Conta& c = contas[i];
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Txt(r, i + 1, "NUMERO_CONTA"), c.numero);
        EXPECT_TRUE(Nulo(r, i + 1, "DESCRICAO"));
        EXPECT_EQ(Txt(r, i + 1, "DESCRICAO_CONTA"), c.nome);
        EXPECT_EQ(Txt(r, i + 1, "DESCRICAO_CONTA_NUMERO_CONTA"), std::string(c.numero) + " " + c.nome);
        EXPECT_DOUBLE_EQ(Num(r, i + 1, "CODIGO_BANCO"), c.banco);
        EXPECT_EQ(Txt(r, i + 1, "NOME_BANCO"), c.nomeBanco);
        if (c.nulo) {
            EXPECT_TRUE(Nulo(r, i + 1, "VALOR_TOTAL"));
        } else {
            EXPECT_DOUBLE_EQ(Num(r, i + 1, "VALOR_TOTAL"), c.saldo);
        }
        // 500 + 1050.50 on each account row; the caption row carries 0 here.
        EXPECT_DOUBLE_EQ(Num(r, i + 1, "SALDO_TOTAL_CONTA"), 1550.5);
        EXPECT_DOUBLE_EQ(Num(r, i + 1, "ORDEM"), 1);
    }
    // 120.25 + 1550.50 on every row
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(Num(r, i, "SALDO_TOTAL"), 1670.75);

    db::Query& e = q.Qr_Estoque;
    ASSERT_EQ(e.RecordCount(), 3);
    EXPECT_EQ(Txt(e, 0, "DESCRICAO"), "ESTOQUE");
    EXPECT_TRUE(Nulo(e, 0, "DESCRICAO_CONTA"));
    EXPECT_TRUE(Nulo(e, 0, "CONTA"));
    EXPECT_DOUBLE_EQ(Num(e, 0, "VALOR"), 95);
    EXPECT_DOUBLE_EQ(Num(e, 0, "ORDEM"), 0);
    // Only the caption row carries the asset total; the account rows carry 0 (see row 1).
    EXPECT_DOUBLE_EQ(Num(e, 0, "TOTAL_ATIVO"), 1670.75);  // SALDO_TOTAL of the asset query
    EXPECT_TRUE(Nulo(e, 1, "DESCRICAO"));
    EXPECT_EQ(Txt(e, 1, "DESCRICAO_CONTA"), "Adiantamentos");
    EXPECT_EQ(Txt(e, 1, "CONTA"), "1.1.2");
    EXPECT_DOUBLE_EQ(Num(e, 1, "VALOR"), 100);
    // Row 1 is the account 1.1.2 at 100, carrying 0 in TOTAL_ATIVO.
    EXPECT_DOUBLE_EQ(Num(e, 1, "TOTAL_ATIVO"), 0);
    EXPECT_DOUBLE_EQ(Num(e, 1, "ORDEM"), 1);
    EXPECT_TRUE(Nulo(e, 2, "DESCRICAO_CONTA"));  // commitments without account, last
    EXPECT_TRUE(Nulo(e, 2, "CONTA"));
    EXPECT_DOUBLE_EQ(Num(e, 2, "VALOR"), 15);
    // 95 + 100 + 15 + 1670.75
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(Num(e, i, "TOTAL_GERAL_ATIVO"), 1880.75);

    db::Query& p = q.Qr_Passivo;
    ASSERT_EQ(p.RecordCount(), 3);
    EXPECT_EQ(Txt(p, 0, "DESCRICAO"), "CONTAS A PAGAR");
    // Caption 450, then account 2.1.1 at 140, then 11 without an account: 450 + 140 + 11 = 601.
    EXPECT_DOUBLE_EQ(Num(p, 0, "VALOR"), 450);
    EXPECT_DOUBLE_EQ(Num(p, 0, "ORDEM"), 0);
    EXPECT_TRUE(Nulo(p, 0, "CONTA"));
    EXPECT_EQ(Txt(p, 1, "DESCRICAO_CONTA"), "Fornecedores");
    EXPECT_EQ(Txt(p, 1, "CONTA"), "2.1.1");
    EXPECT_DOUBLE_EQ(Num(p, 1, "VALOR"), 140);
    EXPECT_TRUE(Nulo(p, 1, "DESCRICAO"));
    EXPECT_TRUE(Nulo(p, 2, "DESCRICAO_CONTA"));
    EXPECT_DOUBLE_EQ(Num(p, 2, "VALOR"), 11);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(Num(p, i, "TOTAL_PASSIVO"), 601);
        EXPECT_DOUBLE_EQ(Num(p, i, "PREJUIZO_ACUMULADO"), 1279.75);  // 1880.75 - 601
        EXPECT_DOUBLE_EQ(Num(p, i, "DIFERENCA_BALANCO"), 1279.75);
    }
}

// Caixa Nova's VALOR_TOTAL is null, so it is dropped. Aplicação (500) and Conta Movimento
// (1050.50) stay, and SALDO_TOTAL is still 120.25 + 1550.50.
TEST_F(BalancoCompletoTest, OcultarSaldoZeroTiraSoAsContasSemValorEMantemOTotal) {
    BalancoQueries& q = Rodar(Marco(1, 0, true));
    db::Query& r = q.Qr_Relatorio;
    // "Caixa Nova" has no balance at all and goes; the total is the one taken before.
    ASSERT_EQ(r.RecordCount(), 3);
    EXPECT_EQ(Txt(r, 0, "DESCRICAO"), "CONTAS A RECEBER");
    EXPECT_EQ(Txt(r, 1, "DESCRICAO_CONTA"), "Aplicação");
    EXPECT_EQ(Txt(r, 2, "DESCRICAO_CONTA"), "Conta Movimento");
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(Num(r, i, "SALDO_TOTAL"), 1670.75);
    EXPECT_DOUBLE_EQ(Num(q.Qr_Estoque, 0, "TOTAL_ATIVO"), 1670.75);
    // The other two blocks know no such filter.
    EXPECT_EQ(q.Qr_Estoque.RecordCount(), 3);
    EXPECT_EQ(q.Qr_Passivo.RecordCount(), 3);
}

// The chained statements take their parameters from the window again (LerParametros),
// not from what the asset query was opened with.
TEST_F(BalancoCompletoTest, ConsultasEncadeadasLeemOsParametrosDaJanela) {
    // The hook is set before the run, so the stock and liability statements read local 11 while
    // the asset statement keeps the local 0 it was opened with.
    queries_->LerParametros = [] { return Marco(1, 11); };
    BalancoQueries& q = Rodar(Marco(1, 0));
    EXPECT_DOUBLE_EQ(Num(q.Qr_Relatorio, 0, "VALOR_TOTAL"), 120.25);  // local 0
    EXPECT_DOUBLE_EQ(Num(q.Qr_Passivo, 0, "VALOR"), 50);              // local 11: P2 only
    EXPECT_EQ(q.Qr_Estoque.RecordCount(), 1);                         // the D/T titles are local 10's
}

// Company and local-company filters: receivables F/O (asset caption row) and payables
// M/O (liability caption row).
//   local 10: R1 100 + R6 -30 = 70;           payables P1 400
//   local 11: R2 50.25;                        payables P2 50
//   company 2: R9 16000;                       payables none
//   company 0, local 0: every company, but R11 (no company) and R8 (no local) stay out:
//     120.25 + 16000 = 16120.25;               payables 450
struct Filtro {
    // empresa and local go to Marco; receber is the expected VALOR_TOTAL of the asset caption row
    // and pagar the expected VALOR of the liability caption row.
    double empresa, local, receber, pagar;
};
// Inherits the full data set and warehouses 1 and 2.
class BalancoFiltroTest : public BalancoCompletoTest, public ::testing::WithParamInterface<Filtro> {};

TEST_P(BalancoFiltroTest, EmpresaEEmpresaLocal) {
    const Filtro f = GetParam();
    BalancoQueries& q = Rodar(Marco(f.empresa, f.local));
    EXPECT_DOUBLE_EQ(Num(q.Qr_Relatorio, 0, "VALOR_TOTAL"), f.receber);
    EXPECT_DOUBLE_EQ(Num(q.Qr_Passivo, 0, "VALOR"), f.pagar);
}
INSTANTIATE_TEST_SUITE_P(Filtros, BalancoFiltroTest,
                         ::testing::Values(Filtro{1, 10, 70, 400}, Filtro{1, 11, 50.25, 50}, Filtro{2, 0, 16000, 0},
                                           Filtro{0, 0, 16120.25, 450}));

// Stock value by warehouse list and company (see kMateriais).
struct Estoque {
    // Names the test instance.
    const char* nome;
    double empresa;
    std::vector<int32_t> almoxarifados;
    double valor;
};
class BalancoEstoqueTest : public BalancoCompletoTest, public ::testing::WithParamInterface<Estoque> {};

TEST_P(BalancoEstoqueTest, ValorDoEstoque) {
    const Estoque& c = GetParam();
    // Replaces the list of 1 and 2 set in SetUp, because Almoxarifados clears it first.
    Almoxarifados(c.almoxarifados);
    BalancoQueries& q = Rodar(Marco(c.empresa));
    // The ESTOQUE caption row is present even when nothing is valued ("nenhum" expects 0).
    ASSERT_GE(q.Qr_Estoque.RecordCount(), 1);
    EXPECT_EQ(Txt(q.Qr_Estoque, 0, "DESCRICAO"), "ESTOQUE");
    EXPECT_DOUBLE_EQ(Num(q.Qr_Estoque, 0, "VALOR"), c.valor);
}
INSTANTIATE_TEST_SUITE_P(Almoxarifados, BalancoEstoqueTest,
                         ::testing::Values(Estoque{"nenhum", 1, {}, 0}, Estoque{"central", 1, {1}, 83},  // 75 + 8
                                           Estoque{"de_outra_empresa", 1, {1, 2, 3}, 95},  // warehouse 3 is company 2's
                                           Estoque{"todas_as_empresas", 0, {1, 3}, 223},   // 83 + 140
                                           Estoque{"repetido", 1, {2, 2}, 12}),            // listed twice, valued once
                         [](const auto& info) { return std::string(info.param.nome); });

// ------------------------------------------------------------------------------------
// Nearly empty databases.

struct Vazio {
    const char* nome;
    bool contaBancaria;  // one account "Banco Único" with balance 250
    bool ocultar;
    int linhas;         // rows of the asset query
    double saldoTotal;  // its SALDO_TOTAL, and the inventory's TOTAL_ATIVO
};
// Does not load BalancoDados, so only the rows a case inserts exist.
class BalancoVazioTest : public BalancoQueriesTest, public ::testing::WithParamInterface<Vazio> {};

TEST_P(BalancoVazioTest, SemTitulosNemContas) {
    const Vazio& c = GetParam();
    if (c.contaBancaria) {
        // A single active account whose SALDO_INICIAL of 250 is the only amount in the database.
        Sql("tarbo_fin", R"(INSERT INTO BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco');
            INSERT INTO AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO) VALUES (1, 1);
            INSERT INTO CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, CODIGO_EMPRESA,
              NUMERO_CONTA, NOME, ATIVA, INCIDE_FLUXO, SALDO_INICIAL) VALUES (1, 1, 1, '1', 'Banco Único', 'S', 1, 250);)");
    }
    Conectar();
    Almoxarifados({});
    BalancoQueries& q = Rodar(Marco(1, 0, c.ocultar));

    db::Query& r = q.Qr_Relatorio;
    // Without the account there is 1 row (zero caption) or, when hiding, 0 rows. With it there are
    // 2 rows, or 1 row when hiding, because the zero caption row is dropped too.
    ASSERT_EQ(r.RecordCount(), c.linhas);
    if (!c.ocultar) {
        EXPECT_EQ(Txt(r, 0, "DESCRICAO"), "CONTAS A RECEBER");
        EXPECT_DOUBLE_EQ(Num(r, 0, "VALOR_TOTAL"), 0);
    } else if (c.linhas == 1) {
        EXPECT_EQ(Txt(r, 0, "DESCRICAO_CONTA"), "Banco Único");  // the zero caption row went
    }
    for (int i = 0; i < c.linhas; ++i) EXPECT_DOUBLE_EQ(Num(r, i, "SALDO_TOTAL"), c.saldoTotal);

    db::Query& e = q.Qr_Estoque;
    ASSERT_EQ(e.RecordCount(), 1);
    EXPECT_EQ(Txt(e, 0, "DESCRICAO"), "ESTOQUE");
    EXPECT_DOUBLE_EQ(Num(e, 0, "VALOR"), 0);
    // The stock block always has its caption row, and it takes the asset total from the asset
    // query even when that query shows fewer rows.
    EXPECT_DOUBLE_EQ(Num(e, 0, "TOTAL_ATIVO"), c.saldoTotal);
    EXPECT_DOUBLE_EQ(Num(e, 0, "TOTAL_GERAL_ATIVO"), c.saldoTotal);

    db::Query& p = q.Qr_Passivo;
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(Txt(p, 0, "DESCRICAO"), "CONTAS A PAGAR");
    EXPECT_DOUBLE_EQ(Num(p, 0, "VALOR"), 0);
    EXPECT_DOUBLE_EQ(Num(p, 0, "TOTAL_PASSIVO"), 0);
    // No payables, so the accumulated result equals the asset total: 250 - 0 = 250.
    EXPECT_DOUBLE_EQ(Num(p, 0, "PREJUIZO_ACUMULADO"), c.saldoTotal);
    EXPECT_DOUBLE_EQ(Num(p, 0, "DIFERENCA_BALANCO"), c.saldoTotal);
}
INSTANTIATE_TEST_SUITE_P(Vazios, BalancoVazioTest,
                         ::testing::Values(Vazio{"mostrando_zeros", false, false, 1, 0},
                                           Vazio{"ocultando_zeros", false, true, 0, 0},
                                           Vazio{"so_banco_mostrando", true, false, 2, 250},
                                           Vazio{"so_banco_ocultando", true, true, 1, 250}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(BalancoQueriesTest, ColunasNaOrdemDoRelatorio) {
    // An empty database is enough, since only the column lists are compared.
    Conectar();
    Almoxarifados({});
    BalancoQueries& q = Rodar(Marco());
    EXPECT_EQ(Colunas(q.Qr_Relatorio),
              (std::vector<std::string>{"NUMERO_CONTA", "DESCRICAO", "DESCRICAO_CONTA", "DESCRICAO_CONTA_NUMERO_CONTA",
                                        "CODIGO_BANCO", "NOME_BANCO", "VALOR_TOTAL", "SALDO_TOTAL_CONTA", "ORDEM",
                                        "SALDO_TOTAL"}));
    EXPECT_EQ(Colunas(q.Qr_Estoque), (std::vector<std::string>{"DESCRICAO", "DESCRICAO_CONTA", "VALOR", "ORDEM",
                                                               "TOTAL_ATIVO", "TOTAL_GERAL_ATIVO", "CONTA"}));
    EXPECT_EQ(Colunas(q.Qr_Passivo),
              (std::vector<std::string>{"DESCRICAO", "DESCRICAO_CONTA", "VALOR", "ORDEM", "TOTAL_PASSIVO",
                                        "PREJUIZO_ACUMULADO", "DIFERENCA_BALANCO", "CONTA"}));
}

// A stock term is rounded to 6 places: 0.3 held at an average cost of 0.123457 is worth
// 0.0370371, which counts as 0.037037.
TEST_F(BalancoQueriesTest, EstoqueArredondadoASeisCasas) {
    Sql("tarbo_mat", R"(INSERT INTO ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (1, 1, 'A');
        INSERT INTO FAMILIA (CODIGO_FAMILIA) VALUES (1);
        INSERT INTO GRUPO (CODIGO_GRUPO, CODIGO_FAMILIA) VALUES (1, 1);
        INSERT INTO MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_GRUPO, CODIGO_FAMILIA, APLICACAO_DIRETA)
          VALUES (1, 'Fio', 1, 1, 0);
        INSERT INTO ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL) VALUES (1, 1);
        INSERT INTO MOVIMENTO_ESTOQUE (SEQUENCIAL_MOVIMENTO, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_EMPRESA,
          DATA_MOVIMENTO, TIPO_MOVIMENTO, QUANTIDADE, VALOR_UNITARIO)
          VALUES (1, 1, 1, 1, '2026-03-01 00:00:00', 'E', 0.3, 0.123457);)");
    Conectar();
    // Warehouse 1 is selected so the single entry of 0.3 units is valued.
    Almoxarifados({1});
    BalancoQueries& q = Rodar(Marco());
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so an unrounded 0.0370371 would
    // fail here.
    EXPECT_DOUBLE_EQ(Num(q.Qr_Estoque, 0, "VALOR"), 0.037037);
}

// Assets against liabilities: one receivable of X, one payable of 100.
struct Resultado {
    // PREJUIZO_ACUMULADO is assets minus 100 and DIFERENCA_BALANCO its absolute value: 60 gives
    // -40 and 40, 150 gives 50 and 50.
    double ativo, prejuizo, diferenca;
};
class BalancoResultadoTest : public BalancoQueriesTest, public ::testing::WithParamInterface<Resultado> {};

TEST_P(BalancoResultadoTest, PrejuizoEDiferenca) {
    const Resultado& c = GetParam();
    // The receivable has origin F and the payable origin O, both for local 10 and dated 5 March,
    // inside the period. std::to_string writes 60 as 60.000000, which the INSERT accepts as a
    // number.
    Sql("tarbo_fin",
        "INSERT INTO ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO) VALUES (1);"
        "INSERT INTO TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_ESPECIE_TITULO, CODIGO_EMPRESA,"
        " CODIGO_EMPRESA_LOCAL, ORIGEM, DATA_EMISSAO, VALOR) VALUES (1, 1, 1, 10, 'F', " +
            Dia(5, 3) + ", " + std::to_string(c.ativo) +
            ");"
            "INSERT INTO TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, ORIGEM,"
            " DATA_EMISSAO, VALOR) VALUES (1, 1, 10, 'O', " +
            Dia(5, 3) + ", 100);");
    Conectar();
    Almoxarifados({});
    BalancoQueries& q = Rodar(Marco());
    // With no bank account and no stock, the total assets are the receivable alone.
    EXPECT_DOUBLE_EQ(Num(q.Qr_Estoque, 0, "TOTAL_GERAL_ATIVO"), c.ativo);
    EXPECT_DOUBLE_EQ(Num(q.Qr_Passivo, 0, "TOTAL_PASSIVO"), 100);
    EXPECT_DOUBLE_EQ(Num(q.Qr_Passivo, 0, "PREJUIZO_ACUMULADO"), c.prejuizo);
    EXPECT_DOUBLE_EQ(Num(q.Qr_Passivo, 0, "DIFERENCA_BALANCO"), c.diferenca);
}
INSTANTIATE_TEST_SUITE_P(AtivoContraPassivo, BalancoResultadoTest,
                         ::testing::Values(Resultado{60, -40, 40}, Resultado{100, 0, 0}, Resultado{150, 50, 50}));

// ------------------------------------------------------------------------------------
// Failures while the chain opens. Each amount function fails when the session flag
// FALHA names it; a first run without the flag leaves all three queries open.

struct Falha {
    const char* nome;
    const char* funcao;                // value of the FALHA flag
    bool rodarAntes;                   // a good run first, so that the later queries were open
    bool relatorio, estoque, passivo;  // Active after the failed run
};
class BalancoFalhaTest : public BalancoQueriesTest, public ::testing::WithParamInterface<Falha> {};

TEST_P(BalancoFalhaTest, EstadoDasConsultas) {
    const Falha& c = GetParam();
    // The function body raises -20001 when the session value FALHA equals flag and otherwise
    // returns the constant in normal.
    auto falhando = [](const char* flag, const char* normal) {
        return std::string("SELECT CASE WHEN SESSION_GET('FALHA') = '") + flag +
               "' THEN RAISE_APPLICATION_ERROR(-20001, 'falha provocada em " + flag + "') ELSE " + normal +
               " END FROM tarbo.dual";
    };
    // The bank balance becomes 10, the average cost 2 and the open amount of a payable 5, whenever
    // their flag is not set.
    Rotina("TARBO_FIN.SALDO_ANTERIOR", "P_CONTA,P_DATA", falhando("SALDO", "10"));
    Rotina("TARBO_MAT.CUSTO_MEDIO", "P_MATERIAL,P_DATA,P_EMPRESA", falhando("CUSTO", "2"));
    Rotina("TARBO_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO", "P_SEQ,P_DATA", falhando("ABERTO", "5"));
    // One account for the balance function and one payable of origin M for the open-amount
    // function.
    Sql("tarbo_fin", R"(INSERT INTO BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco');
        INSERT INTO AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO) VALUES (1, 1);
        INSERT INTO CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, CODIGO_EMPRESA,
          NUMERO_CONTA, NOME, ATIVA, INCIDE_FLUXO) VALUES (1, 1, 1, '1', 'Banco', 'S', 1);
        INSERT INTO TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, ORIGEM,
          DATA_EMISSAO, VALOR) VALUES (1, 1, 10, 'M', '2026-03-05 00:00:00', 5);)");
    // Three units entered into warehouse 1, valued at the average cost of 2.
    Sql("tarbo_mat", R"(INSERT INTO ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (1, 1, 'A');
        INSERT INTO FAMILIA (CODIGO_FAMILIA) VALUES (1);
        INSERT INTO GRUPO (CODIGO_GRUPO, CODIGO_FAMILIA) VALUES (1, 1);
        INSERT INTO MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_GRUPO, CODIGO_FAMILIA, APLICACAO_DIRETA)
          VALUES (1, 'M', 1, 1, 0);
        INSERT INTO ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL) VALUES (1, 1);
        INSERT INTO MOVIMENTO_ESTOQUE (SEQUENCIAL_MOVIMENTO, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_EMPRESA,
          DATA_MOVIMENTO, TIPO_MOVIMENTO, QUANTIDADE) VALUES (1, 1, 1, 1, '2026-03-01 00:00:00', 'E', 3);)");
    Conectar();
    Almoxarifados({1});

    if (c.rodarAntes) {
        BalancoQueries& q = Rodar(Marco());
        // 10 in the bank; stock 2 x 3 = 6; payable 5: 16 - 5 = 11
        ASSERT_DOUBLE_EQ(Num(q.Qr_Passivo, 0, "PREJUIZO_ACUMULADO"), 11);
    }
    {
        // Sets the flag in the same session through "Data_Base". The inner scope ends this query
        // before the failing run starts.
        db::Query flag;
        flag.DatabaseName = "Data_Base";
        flag.SQL.setText(std::string("SELECT SESSION_SET('FALHA', '") + c.funcao + "') FROM DUAL");
        flag.Open();
    }
    // Reaching FAIL means AbrirRelatorio returned normally. The raised error must surface as
    // core::EDatabaseError carrying ORA-20001.
    try {
        Rodar(Marco());
        FAIL() << "the run should have failed";
    } catch (const core::EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("ORA-20001"), std::string::npos) << e.what();
    }
    // The statement that failed is closed; the ones opened before it in this run stay open. The
    // ones after it keep whatever state an earlier run left, so they are open only when rodarAntes
    // is set.
    EXPECT_EQ(queries_->Qr_Relatorio.Active(), c.relatorio);
    EXPECT_EQ(queries_->Qr_Estoque.Active(), c.estoque);
    EXPECT_EQ(queries_->Qr_Passivo.Active(), c.passivo);
    if (c.relatorio) {
        // When the asset query survived, it holds this run's bank balance of 10 from
        // SALDO_ANTERIOR.
        EXPECT_DOUBLE_EQ(Num(queries_->Qr_Relatorio, 0, "SALDO_TOTAL"), 10);
    }
}
// Each case gives the flag, whether a good run comes first, and the expected Active state of the
// asset, stock and liability queries.
INSTANTIATE_TEST_SUITE_P(Cadeia, BalancoFalhaTest,
                         ::testing::Values(Falha{"relatorio_apos_execucao", "SALDO", true, false, true, true},
                                           Falha{"estoque_apos_execucao", "CUSTO", true, true, false, true},
                                           Falha{"passivo_apos_execucao", "ABERTO", true, true, true, false},
                                           Falha{"estoque_na_primeira", "CUSTO", false, true, false, false},
                                           Falha{"passivo_na_primeira", "ABERTO", false, true, true, false}),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
