#pragma once
// A small ERP database for the balance sheet window and the batch run: the rows of
// BalancoDados.h, three companies (1 with a logo, 2 without, 3 that the user may not see),
// warehouses of every kind the warehouse search must tell apart, and one login user (TESTE,
// companies 1 and 2). Without `dados`, no title, account, stock or commitment: every block
// of the report holds only its caption row. Removed at the end.
#include <filesystem>
#include <string>

#include "ErpSessionFixture.h"
#include "BalancoDados.h"
#include "Credentials.h"
#include "TempDir.h"

struct BalancoJanelaFixture {
    support::TempDir tmp{"balanco_janela"};
    std::string root = tmp.str();  // holds the database folder and whatever a test writes
    std::string dir;
    const std::string user = "TESTE";
    std::string password = erpdb::RandomSecret(16);

    explicit BalancoJanelaFixture(bool dados = true) {
        dir = root + "/db";
        erpdb::CreateDatabase(dir, false);
        erpdb::AddUser(dir, user, password, "Usuário de Teste", {1, 2}, 10);
        const std::string logo = erpdb::MakeLogoBmp("CL", {0, 80, 160}, 40, 16);
        dbe::catalog::Exec(dir, "tarbo_fis",
                           "INSERT INTO EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES "
                           "(1, 'Comércio Ltda', x'" +
                               ErpSessionFixture::Hex(logo) +
                               "'),"
                               "(2, 'Indústria Sem Logo S/A', NULL),"
                               "(3, 'Empresa Alheia', NULL);");
        if (dados) {
            balanco_dados::Carregar(dir);
        } else {
            dbe::catalog::Exec(dir, "tarbo_mat",
                               "INSERT INTO ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES "
                               "(1, 1, 'Central'), (2, 1, 'Filial'), (3, 2, 'Outra Empresa');");
        }
        // Besides 1 and 2 (company 1) and 3 (company 2): 4 inactive, 5 of a company the user
        // may not see, 6 active of company 2.
        dbe::catalog::Exec(dir, "tarbo_mat",
                           "INSERT INTO ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME, ATIVO) VALUES "
                           "(4, 1, 'Desativado', 0), (5, 3, 'Alheio', 1), (6, 2, 'Segundo', 1);");
    }
    ~BalancoJanelaFixture() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    BalancoJanelaFixture(const BalancoJanelaFixture&) = delete;
    BalancoJanelaFixture& operator=(const BalancoJanelaFixture&) = delete;

    std::string LoginText() const {
        return "SERVER NAME=" + dir + "\nUSER NAME=" + user + "\nPASSWORD=" + password + "\n";
    }
};
