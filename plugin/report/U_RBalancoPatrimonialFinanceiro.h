#pragma once
// TF_RBalancoPatrimonialFinanceiro: the financial balance sheet window ("CTB004"). The user
// picks a local company, a company, an issue period, a base date and one or more warehouses
// (typed, or picked one at a time in the warehouse search), and may hide the accounts whose
// balance is zero; Visualiza shows the report in the preview window, Imprime prints it.
//
// Each Ex_F_RBalancoPatrimonialFinanceiro call creates a new window;
// F_RBalancoPatrimonialFinanceiro refers to the latest (null once it is destroyed).
#include <string>

#include <QPointer>

#include "BalancoQueries.h"
#include "C_Print_Form5.h"
#include "data/Data.h"
#include "reporting/Report.h"

namespace ui {
class CheckBox;
class DateEdit;
class DBLookupComboBox;
class Memo;
class SpeedButton;
}  // namespace ui

class TF_RBalancoPatrimonialFinanceiro : public TF_Print_Form5 {
public:
    explicit TF_RBalancoPatrimonialFinanceiro(QWidget* owner = nullptr);
    ~TF_RBalancoPatrimonialFinanceiro();

    // Controls of the window's definition.
    ui::DBLookupComboBox* cbxEmpresaLocal = nullptr;
    ui::DBLookupComboBox* cbxEmpresa = nullptr;
    ui::DateEdit* Edt_DataInicio = nullptr;
    ui::DateEdit* Edt_DataFim = nullptr;
    ui::DateEdit* Edt_DataBase = nullptr;
    ui::Memo* MAlmoxarifado = nullptr;
    ui::SpeedButton* Btn_PesquisaAlmoxarifado = nullptr;
    ui::CheckBox* ChkBxOcultarSaldoZero = nullptr;

    // The company lists: CODIGO_EMPRESA, RAZAO_SOCIAL "( 01) Name", DESCRICAO; the local
    // companies start with " <Todas>" (code 0).
    db::Query Q_EmpresaLocal;
    db::Query Q_Empresa;
    db::DataSource DS_EmpresaLocal;
    db::DataSource DS_Empresa;

    // The report's statements (Qr_Relatorio, Qr_Estoque, Qr_Passivo) and their data sources.
    BalancoQueries Consultas;
    db::Query& Qr_Relatorio;
    db::Query& Qr_Estoque;
    db::Query& Qr_Passivo;
    db::DataSource DS_Relatorio;
    db::DataSource DS_Estoque;
    db::DataSource DS_Passivo;

    // The printed layout; its pipelines read the three statements.
    rpt::Report ppReport;

    // The warehouse lines of the last run, each as typed, joined by "," (printed in the header).
    std::string Almoxarifado;

    // Handlers, bound by name from the definitions.
    void FormShow(QObject* Sender);
    void Btn_PesquisaAlmoxarifadoClick(QObject* Sender);
    void B_VisualizaClick(QObject* Sender);
    void ppReportBeforePrint(QObject* Sender);

    // The run's parameters as the controls hold them now.
    BalancoParametros Parametros() const;

private:
    // Writes the memo's non-empty lines under key 1 of the IN-clause table, each converted
    // to an integer (a line that is not one stops with the conversion error); returns the
    // lines, as typed.
    std::vector<std::string> GravarAlmoxarifados();
};

extern QPointer<TF_RBalancoPatrimonialFinanceiro> F_RBalancoPatrimonialFinanceiro;

// Statement texts of the window.
extern const char* const SQL_Q_EMPRESA;
extern const char* const SQL_Q_EMPRESA_LOCAL;
// The warehouse search: the active warehouses of the companies the user may see, less those
// already under key 1 of the IN-clause table; `codigoEmpresa` 0 means every company.
std::string SqlPesquisaAlmoxarifado(long long codigoEmpresa);
