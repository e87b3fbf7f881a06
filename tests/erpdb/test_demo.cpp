// Demo data: the same seed gives the same database; it holds the cases the reports need.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "Database.h"
#include "Demo.h"
#include "Schema.h"
#include "dbengine/Catalog.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

// A demo database in <folder>/db.
std::string Demo(const support::TempDir& folder, uint64_t seed) {
    // The database goes into a subfolder named db of the temporary folder, so it lives exactly as
    // long as that folder does.
    std::string dir = folder.File("db");
    erpdb::CreateDatabase(dir, false);
    erpdb::DemoOptions o;
    o.seed = seed;
    // A fixed today makes the date-dependent rows repeat from run to run; the balance-sheet test
    // looks for rows dated exactly this day.
    o.today = "2026-06-30";
    erpdb::FillDemo(dir, o);
    return dir;
}

// Every schema file attached to one connection.
class Reader {
public:
    // Opens an empty in-memory database and attaches each schema's file under the schema's own
    // name, so queries can name tables as schema.table, for example tarbo_fin.titulo_receber.
    explicit Reader(const std::string& dir) {
        sqlite3_open(":memory:", &db_);
        for (const auto& s : erpdb::SchemaNames())
            sqlite3_exec(db_, ("ATTACH '" + dbe::catalog::SchemaPath(dir, s) + "' AS " + s).c_str(), nullptr, nullptr,
                         nullptr);
    }
    ~Reader() { sqlite3_close(db_); }

    // Each row as its quoted values, joined, in one text per table.
    std::string Content(const std::string& table) {
        // Ordering by the first column gives the same text for the same rows whatever order they
        // were inserted in. Each value is read as text and followed by '|', NULL becomes <null>,
        // and each row ends with a newline, so a row (1, NULL) gives "1|<null>|\n".
        std::string out;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, ("SELECT * FROM " + table + " ORDER BY 1").c_str(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                out += t ? reinterpret_cast<const char*>(t) : "<null>";
                out += '|';
            }
            out += '\n';
        }
        sqlite3_finalize(st);
        return out;
    }
    // Returns the first column of the first row as a double, or -1 when the statement does not
    // prepare (also recorded as a test failure) or yields no row. The cases below return 0 or 1,
    // so -1 never reads as a pass.
    double Number(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db_) << " in " << sql;
            return -1;
        }
        double v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_double(st, 0) : -1;
        sqlite3_finalize(st);
        return v;
    }
    // Copies the first column of the first row as raw bytes; the result stays empty when there is
    // no row or the value is NULL.
    std::string Blob(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
        std::string out;
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_blob(st, 0))
            out.assign(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// The tables compared text for text between databases made from the same seed.
const char* const kTables[] = {
    "tarbo.usuario",
    "tarbo.usuario_empresa",
    "tarbo_fis.empresa",
    "tarbo_fis.conta_contabil",
    "tarbo_fin.titulo_receber",
    "tarbo_fin.recebimento_titulo",
    "tarbo_fin.titulo_pagar",
    "tarbo_fin.pagamento_titulo",
    "tarbo_fin.custo_titulo_pagar",
    "tarbo_fin.conta_corrente",
    "tarbo_fin.saldo_conta",
    "tarbo_fin.agencia",
    "tarbo_ger.empenho",
    "tarbo_mat.material",
    "tarbo_mat.estoque",
    "tarbo_mat.movimento_estoque",
    "tarbo_ven.produto",
};

class DemoData : public ::testing::Test {
protected:
    // The seed-7 demo is built once for the whole suite and shared by its tests through these
    // static pointers; the folder is made first because Demo writes into it.
    static void SetUpTestSuite() {
        folder_ = new support::TempDir("erpdb_demo");
        dir_ = new std::string(Demo(*folder_, 7));
    }
    // dir_ only names a path inside folder_, so it is freed first, then the folder object.
    static void TearDownTestSuite() {
        delete dir_;
        delete folder_;
    }
    static support::TempDir* folder_;
    static std::string* dir_;
};
support::TempDir* DemoData::folder_ = nullptr;
std::string* DemoData::dir_ = nullptr;

}  // namespace

// Builds two more databases in folders of their own: seed 7 again, which must match the shared one
// table by table, and seed 8, which must give different receivables.
TEST_F(DemoData, SameSeedSameDatabaseOtherSeedOtherData) {
    const support::TempDir sameFolder("erpdb_demo"), otherFolder("erpdb_demo");
    const std::string same = Demo(sameFolder, 7);
    const std::string other = Demo(otherFolder, 8);
    Reader a(*dir_), b(same), c(other);
    for (const char* t : kTables) {
        SCOPED_TRACE(t);
        std::string content = a.Content(t);
        // Equal contents would prove nothing for an empty table, so each compared table must hold
        // rows.
        EXPECT_FALSE(content.empty());
        EXPECT_TRUE(content == b.Content(t));  // compared whole, not printed
    }
    EXPECT_FALSE(a.Content("tarbo_fin.titulo_receber") == c.Content("tarbo_fin.titulo_receber"));
}

TEST_F(DemoData, HoldsEveryCaseTheBalanceSheetReads) {
    Reader r(*dir_);
    // The same day as DemoOptions.today in Demo, written as the stored date text with a midnight
    // time.
    const std::string today = "'2026-06-30 00:00:00'";
    struct Case {
        const char* what;
        std::string sql;
    };
    const Case cases[] = {
        {"ten thousand receivables", "SELECT count(*) = 10000 FROM tarbo_fin.titulo_receber"},
        {"receivables of each origin, open and settled",
         "SELECT count(DISTINCT origem) = 4 FROM tarbo_fin.titulo_receber WHERE data_baixa IS NULL"},
        {"settled receivables of each origin",
         "SELECT count(DISTINCT origem) = 4 FROM tarbo_fin.titulo_receber WHERE data_baixa IS NOT NULL"},
        {"receivables issued today", "SELECT count(*) > 0 FROM tarbo_fin.titulo_receber WHERE data_emissao = " + today},
        {"receivables without a local company",
         "SELECT count(*) > 0 FROM tarbo_fin.titulo_receber WHERE codigo_empresa_local IS NULL"},
        {"over-received open titles",
         "SELECT count(*) > 0 FROM tarbo_fin.titulo_receber t WHERE data_baixa IS NULL AND valor < "
         "(SELECT sum(valor_recebido) FROM tarbo_fin.recebimento_titulo r "
         "WHERE r.sequencial_titulo_receber = t.sequencial_titulo_receber)"},
        {"payables of each origin, open",
         "SELECT count(DISTINCT origem) = 4 FROM tarbo_fin.titulo_pagar WHERE data_baixa IS NULL"},
        {"payables with two cost lines",
         "SELECT count(*) > 0 FROM (SELECT sequencial_titulo_pagar FROM tarbo_fin.custo_titulo_pagar "
         "GROUP BY 1 HAVING count(*) = 2)"},
        {"payables without cost lines",
         "SELECT count(*) > 0 FROM tarbo_fin.titulo_pagar p WHERE NOT EXISTS (SELECT 1 FROM "
         "tarbo_fin.custo_titulo_pagar c WHERE c.sequencial_titulo_pagar = p.sequencial_titulo_pagar)"},
        {"commitment groups A, P, R and without type",
         "SELECT count(DISTINCT coalesce(tipo, '-')) = 4 FROM tarbo_ger.grupo_empenho"},
        {"commitments without an account",
         "SELECT count(*) > 0 FROM tarbo_ger.empenho WHERE codigo_conta_contabil IS NULL"},
        {"accounts coded like 1.1.2.01",
         "SELECT count(*) > 0 FROM tarbo_fis.conta_contabil WHERE conta = '1.1.2.01' AND descricao = 'Duplicatas a "
         "Receber'"},
        {"inactive and active warehouses", "SELECT count(DISTINCT ativo) = 2 FROM tarbo_mat.almoxarifado"},
        {"materials with two products",
         "SELECT count(*) > 0 FROM (SELECT codigo_material FROM tarbo_ven.produto GROUP BY 1 HAVING count(*) = 2)"},
        {"materials without products",
         "SELECT count(*) > 0 FROM tarbo_mat.material m WHERE NOT EXISTS (SELECT 1 FROM tarbo_ven.produto p "
         "WHERE p.codigo_material = m.codigo_material)"},
        {"materials of direct application", "SELECT count(*) > 0 FROM tarbo_mat.material WHERE aplicacao_direta = 1"},
        {"no stock below zero",
         "SELECT count(*) = 0 FROM (SELECT codigo_material, codigo_almoxarifado, sum(CASE tipo_movimento WHEN 'E' "
         "THEN quantidade ELSE -quantidade END) q FROM tarbo_mat.movimento_estoque GROUP BY 1, 2) WHERE q < 0"},
        {"closed, non-cash-flow and balance-less bank accounts",
         "SELECT sum(ativa = 'N') > 0 AND sum(incide_fluxo = 0) > 0 AND sum(saldo_inicial IS NULL) > 0 "
         "FROM tarbo_fin.conta_corrente"},
        {"bank movements today", "SELECT count(*) > 0 FROM tarbo_fin.saldo_conta WHERE data = " + today},
        {"accented company names",
         "SELECT count(*) = 1 FROM tarbo_fis.empresa WHERE razao_social = 'Comércio de Alimentos São João Ltda'"},
        {"a company without a logo", "SELECT count(*) = 1 FROM tarbo_fis.empresa WHERE logotipo IS NULL"},
    };
    // Each query is a comparison, so 1 means the case holds; a query that fails to prepare gives
    // -1 and fails here with the case's description.
    for (const auto& k : cases) EXPECT_EQ(r.Number(k.sql), 1) << k.what;
}

TEST_F(DemoData, LogosAreWindowsBitmaps) {
    Reader r(*dir_);
    // Company 1's logo; Blob gives an empty string if the row or its logo is missing, which the
    // size check below catches.
    std::string bmp = r.Blob("SELECT logotipo FROM tarbo_fis.empresa WHERE codigo_empresa = 1");
    // At least the 54 header bytes must be present before any offset below is read; ASSERT ends
    // the test otherwise.
    ASSERT_GT(bmp.size(), 54u);
    // Copies the four bytes at the given offset into a 32-bit integer, the width of these BMP
    // header fields.
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, bmp.data() + at, 4);
        return v;
    };
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), bmp.size());  // file size
    EXPECT_EQ(u32(10), 54u);        // pixels right after the headers
    EXPECT_EQ(u32(18), 200u);       // width
    EXPECT_EQ(u32(22), 80u);        // height
    // Byte 28 is the bits-per-pixel field: 24 bits, three bytes per pixel.
    EXPECT_EQ(static_cast<unsigned char>(bmp[28]), 24);
    // 54 + 200 * 3 * 80 = 48054 bytes; each 600-byte row is a multiple of four, so no row padding
    // enters the size.
    EXPECT_EQ(bmp.size(), 54u + 200u * 3u * 80u);
    // Drawn, not blank: the band colour and white both occur.
    EXPECT_NE(bmp.find(std::string("\xFF\xFF\xFF", 3), 54), std::string::npos);
    // Both searches start at offset 54, so header bytes cannot produce a match.
    EXPECT_NE(bmp.find(std::string("\x3C\x5A\x00", 3), 54), std::string::npos);
}
