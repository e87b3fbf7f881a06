// The stored routines of the ERP database, run through the engine on hand-made rows.
#include <sqlite3.h>

#include <optional>

#include "ErpToolFixture.h"
#include "Schema.h"

using dbe::Value;

namespace {

// Turns a date-only ISO text into a midnight timestamp: "2026-03-10" becomes "2026-03-10
// 00:00:00", while a text of any other length, such as one with a time, passes unchanged.
Value Day(const char* iso) {
    return Value::DateIso(std::string(iso).size() == 10 ? std::string(iso) + " 00:00:00" : iso);
}

// One call of a (key, date) function and its expected result; the key is bound as a float.
struct NumberCase {
    double key;
    const char* date;
    std::optional<double> expected;  // nullopt: NULL
};

}  // namespace

class Routines : public ErpToolFixture {
protected:
    // Runs a two-argument function (key, date) for each case.
    void CheckCases(const std::string& sql, const std::vector<NumberCase>& cases) {
        // All cases share one connection; ASSERT_FALSE returns from this function, so an
        // unexpected NULL skips the remaining cases.
        auto& c = Open();
        for (const auto& k : cases) {
            SCOPED_TRACE(std::to_string(k.key) + " at " + k.date);
            // Binds :k and :d by name; Scalar gives NULL both for a NULL result and for no row at
            // all.
            Value v = Scalar(c, sql, {{"k", Value::Float(k.key)}, {"d", Day(k.date)}});
            if (!k.expected) {
                EXPECT_TRUE(v.isNull());
            } else {
                ASSERT_FALSE(v.isNull());
                EXPECT_NEAR(Number(v), *k.expected, 0.0001);
            }
        }
    }
};

TEST_F(Routines, SaldoAnteriorIsTheBalanceBeforeTheDaysMovements) {
    // Accounts 1 to 3, where 2 and 3 have no opening balance. The second column of SALDO_CONTA is
    // the account: account 1 moves on 03-10 and 03-12, account 3 on 03-05, and account 2 never.
    Exec("tarbo_fin",
         "INSERT INTO CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, CODIGO_EMPRESA, SALDO_INICIAL)"
         " VALUES (1, 1, 1, 1000), (2, 1, 1, NULL), (3, 1, 1, NULL);"
         "INSERT INTO SALDO_CONTA VALUES (1, 1, '2026-03-10 00:00:00', 50, 200);"
         "INSERT INTO SALDO_CONTA VALUES (2, 1, '2026-03-12 00:00:00', 30, 0);"
         "INSERT INTO SALDO_CONTA VALUES (3, 3, '2026-03-05 00:00:00', 0, 50);");
    // The result is the opening balance plus the movements dated before the day; on 03-13 account
    // 1 gives 1000 - 50 + 200 - 30 + 0 = 1120.
    CheckCases("select tarbo_fin.saldo_anterior(:k, :d) from dual",
               {
                   {1, "2026-03-10", 1000},           // the day's own movements are left out
                   {1, "2026-03-11", 1150},           // 1000 - 50 + 200
                   {1, "2026-03-12 15:30:00", 1150},  // the time of day does not matter
                   {1, "2026-03-13", 1120},
                   {2, "2026-03-13", std::nullopt},  // no opening balance, no movement: no value
                   {3, "2026-03-05", std::nullopt},  // no opening balance, nothing before the date
                   {3, "2026-03-06", 50},
                   {99, "2026-03-06", std::nullopt},  // no such account
               });
}

TEST_F(Routines, ValorAtualizadoAddsInterestAndFineAndSubtractsReceipts) {
    // Title 1 is partly received (400 of 1000) before it falls due, title 2 fully, title 3
    // over-received (330 of 300), and title 4 has no receipt and falls due at the end of January.
    // Title 2 has no interest or fine rates.
    Exec("tarbo_fin",
         "INSERT INTO TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR, DATA_VENCIMENTO, PERC_JUROS_DIA, PERC_MULTA)"
         " VALUES (1, 1000, '2026-03-10 00:00:00', 0.033, 2),"
         "        (2, 500, '2026-03-10 00:00:00', NULL, NULL),"
         "        (3, 300, '2026-03-01 00:00:00', 0.033, 2),"
         "        (4, 1000, '2026-01-31 00:00:00', 0.033, 2);"
         "INSERT INTO RECEBIMENTO_TITULO (SEQUENCIAL_RECEBIMENTO, SEQUENCIAL_TITULO_RECEBER, DATA_RECEBIMENTO, "
         "VALOR_RECEBIDO)"
         " VALUES (1, 1, '2026-03-05 00:00:00', 400), (2, 2, '2026-03-10 00:00:00', 500),"
         "        (3, 3, '2026-02-25 00:00:00', 330);");
    // Days late count from the due date: 2026-01-31 to 2026-03-02 is 30 days, since February 2026
    // has 28.
    CheckCases("select tarbo_fin.pkg_titulo_receber.valor_atualizado(:k, :d) from dual",
               {
                   {1, "2026-03-04", 1000},     // received later than the date: not counted
                   {1, "2026-03-05", 600},      // received on the date: counted
                   {1, "2026-03-10", 600},      // due today: not late yet
                   {1, "2026-03-20", 613.98},   // 10 days late: 600 * (1 + 2% + 10 * 0.033%)
                   {4, "2026-03-02", 1029.90},  // 30 days late: 1000 * (1 + 2% + 30 * 0.033%)
                   {2, "2026-03-31", 0},        // fully received
                   {3, "2026-03-31", -30},      // received too much: a credit, without interest
                   {99, "2026-03-31", std::nullopt},
               });
}

TEST_F(Routines, ValorAbertoSubtractsPaymentsUpToTheDate) {
    // One payable of 500, paid in two parts: 200 on 03-01 and 300 on 03-15.
    Exec("tarbo_fin",
         "INSERT INTO TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, VALOR) VALUES (1, 500);"
         "INSERT INTO PAGAMENTO_TITULO VALUES (1, 1, '2026-03-01 00:00:00', 200, NULL),"
         "                                    (2, 1, '2026-03-15 00:00:00', 300, NULL);");
    // A payment counts from its own day on, so at 23:00 on 03-14 the 03-15 payment is still ahead;
    // key 2 has no title and gives NULL.
    CheckCases("select tarbo_fin.pkg_titulo_pagar.valor_aberto(:k, :d) from dual", {
                                                                                       {1, "2026-02-28", 500},
                                                                                       {1, "2026-03-01", 300},
                                                                                       {1, "2026-03-14 23:00:00", 300},
                                                                                       {1, "2026-03-15", 0},
                                                                                       {2, "2026-03-15", std::nullopt},
                                                                                   });
}

TEST_F(Routines, StockFunctionsFollowTheMovementsUpToTheDate) {
    // Material 7: company 1 keeps it in warehouses 1 and 2, company 2 in warehouse 3.
    Exec("tarbo_mat",
         "INSERT INTO MOVIMENTO_ESTOQUE VALUES (1, 7, 1, 1, '2026-01-10 00:00:00', 'E', 10, 5, NULL);"
         "INSERT INTO MOVIMENTO_ESTOQUE VALUES (2, 7, 1, 1, '2026-01-20 00:00:00', 'S', 4, NULL, NULL);"
         "INSERT INTO MOVIMENTO_ESTOQUE VALUES (3, 7, 1, 1, '2026-02-01 00:00:00', 'E', 5, 5, NULL);"
         "INSERT INTO MOVIMENTO_ESTOQUE VALUES (4, 7, 2, 1, '2026-02-10 00:00:00', 'E', 10, 7, NULL);"
         "INSERT INTO MOVIMENTO_ESTOQUE VALUES (5, 7, 3, 2, '2026-01-05 00:00:00', 'E', 10, 100, NULL);");
    auto& c = Open();
    // Every case sets a quantity, because quantity is compared without a NULL check; only the cost
    // may be NULL.
    struct Case {
        double material, place;  // place: company for the cost, warehouse for the quantity
        const char* date;
        std::optional<double> cost, quantity;
    };
    // After the first column, each movement row gives material, warehouse, company, date, type,
    // quantity and unit cost. Warehouse 1 holds 10 - 4 + 5 = 11 from 02-01 on, and material 8 has
    // no movement at all.
    const Case cases[] = {
        {7, 1, "2026-01-09", std::nullopt, 0},
        {7, 1, "2026-01-10", 5, 10},
        {7, 1, "2026-01-20", 5, 6},  // an exit changes the quantity, not the cost
        {7, 1, "2026-02-01", 5, 11},
        {7, 1, "2026-02-10", 5.8, 11},  // (10*5 + 5*5 + 10*7) / 25, warehouse 2 included
        {7, 2, "2026-02-09", 100, 0},   // company 2's own entries; warehouse 2 still empty
        {7, 2, "2026-02-10", 100, 10},
        {8, 1, "2026-02-10", std::nullopt, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.date) + " place " + std::to_string(k.place));
        // The same number is the company for custo_medio and the warehouse for
        // estoque_atual_almoxarifado; the date passes through to_date.
        Value cost = Scalar(c, "select tarbo_mat.custo_medio(:m, to_date(:d), :p) from dual",
                            {{"m", Value::Float(k.material)}, {"d", Day(k.date)}, {"p", Value::Float(k.place)}});
        Value qty = Scalar(c, "select tarbo_mat.estoque_atual_almoxarifado(:m, :p, to_date(:d)) from dual",
                           {{"m", Value::Float(k.material)}, {"d", Day(k.date)}, {"p", Value::Float(k.place)}});
        if (k.cost)
            EXPECT_NEAR(Number(cost), *k.cost, 1e-6);
        else
            EXPECT_TRUE(cost.isNull());
        EXPECT_NEAR(Number(qty), *k.quantity, 1e-9);
    }
}

TEST_F(Routines, PermissaoEmpresaFollowsTheSessionsUser) {
    auto& contador = Open("CONTADOR", "senha-contador");
    auto& outro = Open("OUTRO", "senha-outro");
    const std::string sql = "select tarbo.permissao_empresa(:e) from dual";
    // The fixture gives CONTADOR companies 1 and 2 and OUTRO only company 2, so company 3 is
    // refused to both.
    for (double e : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(e);
        EXPECT_EQ(Number(Scalar(contador, sql, {{"e", Value::Float(e)}})), e <= 2 ? 1 : 0);
        EXPECT_EQ(Number(Scalar(outro, sql, {{"e", Value::Float(e)}})), e == 2 ? 1 : 0);
    }
}

TEST_F(Routines, MensagemErroTranslatesKnownCodesAndKeepsTheRest) {
    // Looks up the translated text the database holds for a code, or an empty string when the code
    // has none.
    auto text = [](const char* code) {
        for (const auto& m : erpdb::ErrorMessages())
            if (std::string(m.code) == code) return std::string(m.text);
        return std::string();
    };
    struct Case {
        std::string message, expected;
    };
    const Case cases[] = {
        {"ORA-00001: unique constraint violated", text("ORA-00001")},
        {"Falha ao abrir a consulta\nORA-00942: table or view does not exist", text("ORA-00942")},
        // Two known codes: the one written first wins.
        {"ORA-02291: integrity constraint violated\nORA-00001: unique constraint violated", text("ORA-02291")},
        {"ORA-20001: Título já baixado", "ORA-20001: Título já baixado"},
        {"Erro sem código", "Erro sem código"},
        {"ora-00001 em minúsculas", "ora-00001 em minúsculas"},
    };
    auto& c = Open();
    // Only a listed upper-case code is replaced by its text; codes without a translation, such as
    // ORA-20001, and lower-case text come back as given.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.message);
        Value v =
            Scalar(c, "select tarbo.pkg_erro.mensagem_erro(:1) mensagem from dual", {{"1", Value::Text(k.message)}});
        EXPECT_EQ(v.s, k.expected);
    }
    EXPECT_NE(text("ORA-00942").find('\n'), std::string::npos);  // shown as several lines
}

TEST_F(Routines, CurrentCompanyBelongsToEachSession) {
    // Each Open makes a session of its own, so the two connections hold separate current
    // companies, and a fresh session has none (NULL).
    auto& a = Open();
    auto& b = Open();
    const std::string get = "select TARBO.PKG_TARBO.Get_Empresa EMPRESA from dual";
    const std::string set = "BEGIN TARBO.PKG_TARBO.SET_EMPRESA(:empresa); END;";
    EXPECT_TRUE(Scalar(a, get).isNull());
    a.execute(set, {{"empresa", Value::Float(3)}});
    b.execute(set, {{"empresa", Value::Float(5)}});
    EXPECT_EQ(Number(Scalar(a, get)), 3);
    EXPECT_EQ(Number(Scalar(b, get)), 5);
}

TEST_F(Routines, NlsParametersReadBrazilianNumbersAndDates) {
    auto& c = Open();
    // After this call a comma reads as the decimal separator and text dates as day/month/year:
    // "1,5" becomes 1.5 and "05/03/2024" becomes 5 March 2024, stored as ISO text.
    c.execute("BEGIN TARBO.SET_NLS_PARAMETERS; END;");
    c.execute("INSERT INTO TARBO.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )",
              {{"CHAVE", Value::Int(1)}, {"DADOS", Value::Text("1,5")}});
    c.execute("INSERT INTO TARBO.CLAUSULA_IN ( CHAVE , DATA ) VALUES ( :CHAVE , :DADOS )",
              {{"CHAVE", Value::Int(2)}, {"DADOS", Value::Text("05/03/2024")}});
    EXPECT_DOUBLE_EQ(Number(Scalar(c, "select numero from tarbo.clausula_in where chave = 1")), 1.5);
    EXPECT_EQ(Scalar(c, "select data from tarbo.clausula_in where chave = 2").s, "2024-03-05 00:00:00");
}

TEST_F(Routines, RolePasswordIsStoredHashedAndChecked) {
    auto& c = Open();
    // The fixture's CreateTestDatabase set this role password; a wrong one throws dbe::Error.
    EXPECT_NO_THROW(c.execute("SET ROLE TARBO_USER IDENTIFIED BY ROLEPASSWORD"));
    EXPECT_THROW(c.execute("SET ROLE TARBO_USER IDENTIFIED BY WRONG"), dbe::Error);

    sqlite3* db = nullptr;
    // Reads the engine's own catalog file directly, outside the engine, to see what it actually
    // stores.
    ASSERT_EQ(sqlite3_open((dir_ + "/sys.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT PASSWORD_HASH FROM engine_role WHERE NAME = 'TARBO_USER'", -1, &st, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    std::string stored = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    // A hash record, not the password: the pbkdf2-sha256$ prefix must open it, and the plain
    // password must appear nowhere in it.
    EXPECT_EQ(stored.rfind("pbkdf2-sha256$", 0), 0u);
    EXPECT_EQ(stored.find("ROLEPASSWORD"), std::string::npos);
}

TEST_F(Routines, InconsistenciesArePendingPerSessionUntilRecordedOrForgotten) {
    auto& a = Open();
    auto& b = Open();
    const std::string registra =
        "BEGIN TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(:e, :d, :c, :esp, :doc, :txt); END;";
    const std::string verifica = "BEGIN TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.VERIFICA_INCONSISTENCIA; END;";
    // The blocks as the error window runs them.
    const std::string grava = "BEGIN  TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;";
    const std::string zera =
        "BEGIN  TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
        "TARBO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;";
    const std::string count = "select count(*) from tarbo_fis.inconsistencia_contabilizacao";

    // Session a registers two inconsistencies, keys 101 and 102, with documents NF 000121 and NF
    // 000122; they stay pending in a only.
    for (int i = 1; i <= 2; ++i)
        a.execute(registra, {{"e", Value::Float(1)},
                             {"d", Day("2026-03-05")},
                             {"c", Value::Float(100 + i)},
                             {"esp", Value::Text("TITULO RECEBER")},
                             {"doc", Value::Text("NF 00012" + std::to_string(i))},
                             {"txt", Value::Text("Conta contábil não informada")}});

    EXPECT_NO_THROW(b.execute(verifica));  // the other session has nothing pending
    try {
        // With entries pending, VERIFICA raises code 20100 with CTB_ONLINE in its text; FAIL marks
        // a call that returned normally.
        a.execute(verifica);
        FAIL() << "no error raised";
    } catch (const dbe::Error& e) {
        EXPECT_EQ(e.code(), 20100);
        EXPECT_NE(std::string(e.what()).find("CTB_ONLINE"), std::string::npos) << e.what();
    }

    // Recording from a makes the rows visible to b's session, keeping the document and the date as
    // registered.
    a.execute(grava);
    EXPECT_EQ(Number(Scalar(b, count)), 2);
    EXPECT_EQ(Scalar(b, "select documento from tarbo_fis.inconsistencia_contabilizacao where chave = 102").s,
              "NF 000122");
    EXPECT_EQ(Scalar(b, "select data from tarbo_fis.inconsistencia_contabilizacao where chave = 101").s,
              "2026-03-05 00:00:00");
    EXPECT_NO_THROW(a.execute(verifica));  // recorded: no longer pending
    a.execute(grava);
    EXPECT_EQ(Number(Scalar(b, count)), 2);  // recording twice writes nothing twice

    a.execute(registra, {{"e", Value::Float(1)},
                         {"d", Day("2026-03-06")},
                         {"c", Value::Float(200)},
                         {"esp", Value::Text("TITULO PAGAR")},
                         {"doc", Value::Text("NF 9")},
                         {"txt", Value::Text("x")}});
    // zera forgets the new pending entry, and the same block deletes the recorded rows, so nothing
    // is left to verify or to record.
    a.execute(zera);
    EXPECT_EQ(Number(Scalar(a, count)), 0);
    EXPECT_NO_THROW(a.execute(verifica));
    a.execute(grava);
    EXPECT_EQ(Number(Scalar(a, count)), 0);
}

TEST_F(Routines, ATestCanReplaceARoutinesBody) {
    // Replaces the stored body with one that multiplies its first parameter by 10; the connection
    // is opened afterwards, and key 4 then gives 40.
    dbe::catalog::PutRoutine(dir_, "TARBO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO", "FUNCTION", "P_SEQ,P_DATA",
                             "SELECT :P_SEQ * 10 FROM dual");
    auto& c = Open();
    EXPECT_EQ(Number(Scalar(c, "select tarbo_fin.pkg_titulo_receber.valor_atualizado(4, sysdate) from dual")), 40);
}
