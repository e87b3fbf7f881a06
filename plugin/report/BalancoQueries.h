#pragma once
// The three statements of the financial balance sheet and the chain that opens them.
//
//   Qr_Relatorio  assets: receivables of origins F and O, and the bank account balances
//   Qr_Estoque    stock at average cost, receivables D/T by accounting account, and the
//                 grand total of assets (takes SALDO_TOTAL of Qr_Relatorio)
//   Qr_Passivo    payables, total of liabilities, accumulated result and balance
//                 difference (takes TOTAL_GERAL_ATIVO of Qr_Estoque)
//
// The statement texts are fixed; only their parameters change from run to run. The
// warehouses reach Qr_Estoque through the IN-clause rows of key 1, which the caller writes
// (ClearClausulaIn(1), then AddClausulaIn(1, code) per warehouse) before opening.
#include <functional>

#include "core/DateTime.h"
#include "data/Data.h"

// Statement texts, Oracle dialect, run unchanged through the engine.
extern const char* const SQL_QR_RELATORIO;
extern const char* const SQL_QR_ESTOQUE;
extern const char* const SQL_QR_PASSIVO;

// What the user chose on the report window.
struct BalancoParametros {
    double codigoEmpresa = 0;       // 0: every company
    double codigoEmpresaLocal = 0;  // 0: every local company
    core::TDateTime dataInicial = 0;
    core::TDateTime dataFinal = 0;
    core::TDateTime dataBase = 0;
    bool ocultarSaldoZero = false;
};

// The report's query components. Owned by the report window (one instance per window);
// not copyable, since Qr_Relatorio's after-open handler points back here.
class BalancoQueries {
public:
    explicit BalancoQueries(const char* databaseName = "Data_Base");
    BalancoQueries(const BalancoQueries&) = delete;
    BalancoQueries& operator=(const BalancoQueries&) = delete;

    db::Query Qr_Relatorio;
    db::Query Qr_Estoque;
    db::Query Qr_Passivo;

    // Where the after-open handler reads the run's parameters. The window points it at
    // its own controls; left empty, the handler uses those given to AbrirRelatorio.
    std::function<BalancoParametros()> LerParametros;

    // Closes Qr_Relatorio, sets its six parameters and opens it; the after-open handler
    // then opens Qr_Estoque and Qr_Passivo before this returns. A database error
    // propagates: the query that failed stays closed, the ones after it keep their state.
    void AbrirRelatorio(const BalancoParametros& p);

    // Bound to Qr_Relatorio.AfterOpen. Works on Qr_Relatorio and the window's parameters
    // whatever dataset it is called for.
    void Qr_RelatorioAfterOpen(db::DataSet& Sender);

private:
    BalancoParametros parametros_;
};
