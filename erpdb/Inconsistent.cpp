/*
 * Deliberately breaks the demo database: active cash-flow bank accounts whose name ends in
 * "Cobrança" lose their accounting account, and two routines are rewritten so the break shows.
 * SALDO_ANTERIOR raises an application error for such an account instead of returning its balance.
 * GRAVA_INCONSISTENCIA appends one inconsistency row per such account after its original body. The
 * shared filter string drives both routines and the final count, so all three agree on which
 * accounts are broken, including any that already lacked an accounting account.
 */
#include "Inconsistent.h"

#include <sqlite3.h>

#include "Routines.h"
#include "core/Exception.h"
#include "dbengine/Catalog.h"

namespace erpdb {

namespace {

// Accounts of the cash flow whose balances cannot be posted: no accounting account.
const char* const kSemContaContabil = "c.CODIGO_CONTA_CONTABIL IS NULL AND c.ATIVA = 'S' AND c.INCIDE_FLUXO = 1";

// This is an SQL expression evaluated per row, so the inner single quotes are SQL literal
// delimiters and the text is built from each account's name and number.
const char* const kDescricao =
    "'Conta corrente ' || c.NOME || ' (' || c.NUMERO_CONTA || ') sem conta contábil vinculada: os "
    "movimentos bancários da empresa não podem ser contabilizados e os saldos das contas do "
    "disponível ficam sem contrapartida. Vincule uma conta contábil do grupo 1.1.1 (Disponível) no "
    "cadastro de contas correntes e processe novamente a contabilização on-line antes de emitir o "
    "balanço patrimonial.'";

// Throws core::Exception when no listed routine has that name, so the routine rewrites below stop
// instead of writing a body without its original part.
const std::string& Body(const std::string& name) {
    for (const Routine& r : Routines())
        if (r.name == name) return r.body;
    throw core::Exception("routine " + name + " not found");
}

// Closes the handle even when opening fails, because sqlite3_open_v2 can allocate one anyway. A
// failed prepare or step yields 0 rather than an error.
int CountAccounts(const std::string& dir) {
    sqlite3* db = nullptr;
    const std::string path = dbe::catalog::SchemaPath(dir, "tarbo_fin");
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw core::Exception("cannot open " + path);
    }
    const std::string sql = std::string("SELECT count(*) FROM CONTA_CORRENTE c WHERE ") + kSemContaContabil;
    sqlite3_stmt* st = nullptr;
    int n = 0;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

}  // namespace

int MakeInconsistent(const std::string& dir) {
    dbe::catalog::Exec(dir, "tarbo_fin",
                       "UPDATE CONTA_CORRENTE SET CODIGO_CONTA_CONTABIL = NULL "
                       "WHERE NOME LIKE '%Cobrança' AND ATIVA = 'S' AND INCIDE_FLUXO = 1;");

    // The balance of an account without an accounting account is refused; the error names
    // how many such accounts the accounting found.
    const std::string saldo = "TARBO_FIN.SALDO_ANTERIOR";
    // The original body becomes the ELSE branch, so accounts that still have an accounting account
    // get the same balance as before. The count in the message covers every matching account in
    // every company, not only the one that was asked for.
    dbe::catalog::PutRoutine(
        dir, saldo, "FUNCTION", "P_CONTA,P_DATA",
        std::string("SELECT CASE WHEN EXISTS (SELECT 1 FROM tarbo_fin.conta_corrente c\n"
                    "                          WHERE c.SEQUENCIAL_CONTA_CORRENTE = :P_CONTA AND ") +
            kSemContaContabil +
            ")\n"
            "  THEN RAISE_APPLICATION_ERROR(-20100,\n"
            "         'CTB_ONLINE: contabilização on-line não realizada: ' ||\n"
            "         (SELECT count(*) FROM tarbo_fin.conta_corrente c WHERE " +
            kSemContaContabil +
            ") ||\n"
            "         ' inconsistência(s) encontrada(s).')\n"
            "  ELSE (" +
            Body(saldo) + ") END FROM tarbo.dual");

    // Recording writes those accounts too, after the session's pending inconsistencies.
    const std::string grava = "TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA";
    // The semicolon separates the appended INSERT from the original body. Rows are dated
    // trunc(SYSDATE) and keyed by the account's sequential number.
    dbe::catalog::PutRoutine(dir, grava, "PROCEDURE", "",
                             Body(grava) +
                                 ";\n"
                                 "INSERT INTO tarbo_fis.inconsistencia_contabilizacao\n"
                                 "  (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)\n"
                                 "  SELECT c.CODIGO_EMPRESA, trunc(SYSDATE), c.SEQUENCIAL_CONTA_CORRENTE,\n"
                                 "         'CONTA CORRENTE', c.NUMERO_CONTA, " +
                                 std::string(kDescricao) +
                                 "\n"
                                 "    FROM tarbo_fin.conta_corrente c\n"
                                 "   WHERE " +
                                 kSemContaContabil);
    // The procedure runs with its owner's privileges: TARBO_FIS reads the bank accounts of
    // TARBO_FIN by grant, as on the database the engine stands in for.
    dbe::catalog::Grant(dir, "SELECT", "TARBO_FIN.CONTA_CORRENTE", "TARBO_FIS");
    // The count is taken after all the changes, with the same filter, so it equals the number of
    // rows one recording call adds.
    return CountAccounts(dir);
}

}  // namespace erpdb
