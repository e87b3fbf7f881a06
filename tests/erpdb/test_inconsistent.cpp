// erpdb demo --inconsistent: collection accounts lose their accounting account; the bank
// balance function then fails with CTB_ONLINE and recording writes those accounts.
#include <gtest/gtest.h>

#include "ErpToolFixture.h"
#include "Inconsistent.h"

namespace {

class Inconsistent : public ErpToolFixture {};

TEST_F(Inconsistent, CollectionAccountsFailTheBalanceAndAreRecorded) {
    // Three accounts of companies 1 and 2, all with accounting account 5 and distinct opening
    // balances, so each balance below shows which account answered; account 3 is inactive.
    Exec("tarbo_fin",
         "INSERT INTO CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, CODIGO_EMPRESA, NUMERO_CONTA, "
         "NOME, ATIVA, INCIDE_FLUXO, SALDO_INICIAL, CODIGO_CONTA_CONTABIL) VALUES "
         "(1, 1, 1, '11111', 'BB Conta Movimento', 'S', 1, 100, 5),"
         "(2, 1, 1, '22222', 'Bradesco Cobrança', 'S', 1, 200, 5),"
         "(3, 1, 2, '33333', 'Itaú Cobrança', 'N', 1, 300, 5);");
    // The count is 1; accounts 1 and 3 keep returning their opening balances below, so account 2
    // is the one changed.
    EXPECT_EQ(erpdb::MakeInconsistent(dir_), 1) << "only the active account of the cash flow";

    dbe::Connection& c = Open();
    EXPECT_EQ(Number(Scalar(c, "select tarbo_fin.saldo_anterior(1, sysdate) from dual")), 100);
    EXPECT_EQ(Number(Scalar(c, "select tarbo_fin.saldo_anterior(3, sysdate) from dual")), 300);
    // Account 2 must raise rather than return a balance; reaching the next line means nothing was
    // thrown.
    try {
        Scalar(c, "select tarbo_fin.saldo_anterior(2, sysdate) from dual");
        ADD_FAILURE() << "the account without an accounting account was accepted";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("ORA-20100: CTB_ONLINE: contabilização on-line não realizada: 1 "),
                  std::string::npos)
            << e.what();
    }

    // Recording keeps the session's own pending inconsistencies and adds the account.
    c.execute(
        "BEGIN TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, SYSDATE, 9, 'TITULO PAGAR', "
        "'NF 9', 'Histórico inexistente'); END;");
    // Recording writes both the registered title and the changed account: two rows, nothing left
    // pending, and the account's row has key 2 with its account number as the document.
    c.execute("BEGIN TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;");
    EXPECT_EQ(Number(Scalar(c, "select count(*) from tarbo_fis.inconsistencia_contabilizacao")), 2);
    EXPECT_EQ(Number(Scalar(c, "select count(*) from tarbo_fis.inconsistencia_pendente")), 0);
    EXPECT_EQ(Scalar(c, "select documento from tarbo_fis.inconsistencia_contabilizacao where chave = 2").s, "22222");
    EXPECT_GT(Number(Scalar(c,
                            "select length(descricao_erro) from tarbo_fis.inconsistencia_contabilizacao "
                            "where especie = 'CONTA CORRENTE'")),
              250)
        << "long enough to show the listing's cut";
}

}  // namespace
