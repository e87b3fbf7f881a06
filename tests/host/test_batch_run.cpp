// erphost --batch on a small fixture database: the PDF read back with pdftotext -layout,
// the preview picture, the refusals (the window's own messages, what the window does not
// offer the user) and the usage errors of the options. The batch runs log in on the suite's
// backend (TestBackend.h): on a PostgreSQL server, the same PDF and the same refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "BalancoJanelaFixture.h"
#include "TestBackend.h"

namespace {

namespace fs = std::filesystem;

struct Saida {
    int codigo = -1;
    std::string out, err;
};

std::string Ler(const std::string& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Aspas(const std::string& s) {
    std::string r = "'";
    for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

// Blanks collapsed: pdftotext lays columns out with runs of blanks.
std::string Compacto(const std::string& texto) { return std::regex_replace(texto, std::regex("[ \t]+"), " "); }

class BatchRunTest : public ::testing::Test {
protected:
    // comSenha false: no password in the environment (a prompt would wait: the run is
    // stopped after a minute).
    Saida Rodar(const std::vector<std::string>& args, bool comSenha = true) {
        std::string cmd =
            (comSenha ? "ERPDB_PASSWORD=" + Aspas(fx_.password) : std::string("timeout 60 env -u ERPDB_PASSWORD")) +
            " BALANCO_PLUGIN=" + Aspas(BALANCO_SO) + " " + Aspas(ERPHOST);
        for (const std::string& a : args) cmd += " " + Aspas(a);
        cmd += " >" + Aspas(fx_.root + "/out.txt") + " 2>" + Aspas(fx_.root + "/err.txt");
        const int status = std::system(cmd.c_str());
        Saida s;
        s.codigo = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        s.out = Ler(fx_.root + "/out.txt");
        s.err = Ler(fx_.root + "/err.txt");
        return s;
    }
    // A run of March 2026 for company 1, every local company, warehouses 1 and 2, with the
    // options given replacing or adding to those.
    std::vector<std::string> Marco(std::vector<std::string> extra = {}) {
        std::vector<std::string> a = {
            "--batch", "--db",     Db(),         "--user", fx_.user,     "--empresa", "1",          "--empresa-local",
            "0",       "--inicio", "01/03/2026", "--fim",  "31/03/2026", "--base",    "31/03/2026", "--almoxarifados",
            "1,2",     "--pdf",    Pdf()};
        for (size_t i = 0; i + 1 < extra.size(); i += 2) {
            auto it = std::find(a.begin(), a.end(), extra[i]);
            if (it != a.end() && extra[i + 1] != "")
                *(it + 1) = extra[i + 1];
            else if (it == a.end()) {
                a.push_back(extra[i]);
                if (extra[i + 1] != "") a.push_back(extra[i + 1]);
            }
        }
        return a;
    }
    std::string Pdf() const { return fx_.root + "/balanco.pdf"; }
    // The fixture's database on the suite's backend: its folder, or a copy on the server.
    std::string Db() const { return testsupport::ServerFor(fx_.dir, {{fx_.user, fx_.password}}); }
    // Nothing written beside the PDF but what the test itself wrote.
    bool SoArquivosDoTeste() const {
        for (const auto& e : fs::directory_iterator(fx_.root)) {
            const std::string n = e.path().filename().string();
            if (n != "db" && n != "out.txt" && n != "err.txt") return false;
        }
        return true;
    }

    BalancoJanelaFixture fx_;
};

TEST_F(BatchRunTest, ImprimeOPdfComOCabecalhoOsBlocosEOsTotais) {
    const std::string png = fx_.root + "/previa.png";
    const Saida s = Rodar(Marco({"--preview-png", png}));
    ASSERT_EQ(s.codigo, 0) << s.err;
    EXPECT_NE(s.out.find("PDF: " + Pdf()), std::string::npos) << s.out;
    ASSERT_TRUE(fs::is_regular_file(Pdf()));
    ASSERT_GT(fs::file_size(png), 10000u);

    const std::string txt = fx_.root + "/balanco.txt";
    ASSERT_EQ(std::system(("pdftotext -layout " + Aspas(Pdf()) + " " + Aspas(txt)).c_str()), 0);
    const std::string texto = Compacto(Ler(txt));
    // Top to bottom, each as the layout puts it on its line.
    const char* const linhas[] = {
        "Balanço Patrimonial",
        "Empresa Local: <Todas>",
        "Empresa: ( 01) Comércio Ltda",
        "Período: 01/03/2026 a 31/03/2026",
        "Data Base: 31/03/2026",
        "Almoxarifado: 1,2 Ocultar Contas com Saldo Zero CTB004",
        "ATIVO",
        "CONTAS A RECEBER 120,25",
        "777 Aplicação 341 Itaú 500,00",
        "999-0 Caixa Nova 001 Banco do Brasil\n",
        "1234-5 Conta Movimento 001 Banco do Brasil 1.050,50",
        "ESTOQUE 95,00",
        "1.1.2 Adiantamentos 100,00",
        " 15,00",
        "1.880,75",
        "PASSIVO",
        "CONTAS A PAGAR 450,00",
        "2.1.1 Fornecedores 140,00",
        " 11,00",
        "601,00",
        "PREJUÍZO ACUMULADO NO PERÍODO 1.279,75",
        "Diferença de Balanço 1.279,75",
        "LORIMETA Software TESTE Emissão:",
        "Página: 1",
    };
    size_t desde = 0;
    for (const char* l : linhas) {
        const size_t onde = texto.find(l, desde);
        EXPECT_NE(onde, std::string::npos) << "'" << l << "' after offset " << desde << " in\n" << texto;
        if (onde != std::string::npos) desde = onde;
    }
    EXPECT_TRUE(std::regex_search(texto, std::regex(R"(Emissão: \d\d/\d\d/\d{4} \d\d:\d\d)"))) << texto;
    EXPECT_EQ(texto.find("Caixa Nova 001 Banco do Brasil 0,00"), std::string::npos);  // no value: blank
}

struct Recusa {
    std::vector<std::string> opcoes;
    int codigo;
    const char* mensagem;
};

class RecusaTest : public BatchRunTest, public ::testing::WithParamInterface<Recusa> {};

// Exit 1: the window's own message, or what the window does not offer this user. Exit 2: the
// options themselves. Never a PDF, nor any file beside it.
TEST_P(RecusaTest, SaiComAMensagemESemPdf) {
    const Saida s = Rodar(Marco(GetParam().opcoes));
    EXPECT_EQ(s.codigo, GetParam().codigo) << s.err;
    EXPECT_NE(s.err.find(GetParam().mensagem), std::string::npos) << s.err;
    EXPECT_TRUE(SoArquivosDoTeste());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaTest,
    ::testing::Values(
        Recusa{{"--inicio", "01/04/2026"}, 1, "ATENÇÃO: A data final deve ser maior ou igual a data inicial."},
        Recusa{{"--empresa", "3"}, 1, "company 3 is not offered to this user"},
        Recusa{{"--empresa-local", "3"}, 1, "local company 3 is not offered to this user"},
        Recusa{{"--almoxarifados", "1,4"}, 1, "warehouse 4 is not offered"},  // inactive
        Recusa{{"--almoxarifados", "5"}, 1, "warehouse 5 is not offered"},    // company not permitted
        Recusa{{"--almoxarifados", "2,3"}, 1, "warehouse 3 is not offered"},  // of company 2
        Recusa{{"--almoxarifados", "1,1"}, 1, "warehouse 1 is not offered"},  // already listed
        Recusa{{"--empresa", "um"}, 2, "--empresa: 'um' is not a whole number"},
        Recusa{{"--fim", "31/02/2026"}, 2, "--fim: '31/02/2026' is not a date dd/mm/yyyy"},
        Recusa{{"--base", "2026-03-31"}, 2, "--base: '2026-03-31' is not a date dd/mm/yyyy"},
        Recusa{{"--almoxarifados", "1,,2"}, 2, "--almoxarifados: '1,,2' is not a list"},
        Recusa{{"--idioma", "4"}, 2, "--idioma: unknown language '4'"},
        Recusa{{"--idioma", "pt"}, 2, "--idioma: unknown language 'pt'"}));

// The host's own options, outside a batch run: a bad value, an unknown company or language,
// a missing folder (named, and no password asked for) are usage errors with exit code 2.
TEST_F(BatchRunTest, OpcoesDoHostSaoConferidas) {
    struct Caso {
        std::vector<std::string> args;
        bool comSenha;
        const char* mensagem;
    };
    const Caso casos[] = {
        {{"--db", fx_.dir, "--company", "abc"}, true, "--company: 'abc' is not a whole number"},
        {{"--db", fx_.dir, "--language", "abc"}, true, "--language: unknown language 'abc'"},
        {{"--db", fx_.dir, "--language", "0"}, true, "--language: unknown language '0'"},
        {{"--db", fx_.dir, "--language", "4"}, true, "--language: unknown language '4'"},
        {{"--db", fx_.dir, "--user", fx_.user, "--company", "999"},
         true,
         "--company 999: no such company in the database"},
        {{"--db", fx_.dir, "--cor", "azul"}, true, "unknown option --cor"},
        {{"--db"}, true, "option --db needs a value"},
        {{"--db", fx_.root + "/nao/existe"}, false, "--db: no such database folder: "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        const Saida s = Rodar(c.args, c.comSenha);
        EXPECT_EQ(s.codigo, 2) << s.err;
        EXPECT_NE(s.err.find(c.mensagem), std::string::npos) << s.err;
        EXPECT_TRUE(s.out.empty()) << s.out;
    }
    const Saida falta = Rodar({"--db", fx_.root + "/nao/existe"}, false);
    EXPECT_NE(falta.err.find(fx_.root + "/nao/existe"), std::string::npos) << "the folder is named: " << falta.err;
}

TEST_F(BatchRunTest, AjudaNaSaidaPadrao) {
    const Saida s = Rodar({"--help"});
    EXPECT_EQ(s.codigo, 0);
    EXPECT_NE(s.out.find("--almoxarifados"), std::string::npos);
    EXPECT_TRUE(s.err.empty()) << s.err;
}

}  // namespace
