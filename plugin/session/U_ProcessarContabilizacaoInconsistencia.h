#pragma once
// TF_ProcessarContabilizacaoInconsistencia: the accounting inconsistencies the database
// recorded in TARBO_FIS.INCONSISTENCIA_CONTABILIZACAO, in a grid with a row count in its
// footer, and printed as a report. Opened by the error window's inconsistency path, which
// records the rows before and clears them after the window closes. The query is opened when
// the window is created.
#include <string>

#include <QPointer>

#include "C_Form5.h"
#include "data/Data.h"
#include "ui/DataGrid.h"

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* owner = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    db::DataSource DS_Inconsistencia;
    db::Query Q_Inconsistencia;
    ui::ToolButton* ToolButton1 = nullptr;
    ui::SpeedButton* B_Imprime = nullptr;
    // Relatorio, the A4 report over Q_Relatorio (a pipeline over DS_Inconsistencia), joins
    // here with the report engine; RelatorioBeforePrint copies the two header texts below
    // into its labels pplbEmpresa and pplbPeriodo before every printing.
    // The grid control and its table view are one control here: cxGrid1DBTableView1 is cxGrid1.
    ui::GridTableView* cxGrid1 = nullptr;
    ui::GridTableView* cxGrid1DBTableView1 = nullptr;

    // Printed in the report header: the current company's name ("<Todas>" for company 0)
    // and the period "dd/mm/yyyy a dd/mm/yyyy" of the server's date.
    std::string sEmpresaContabil;
    std::string sPeriodoContabil;

    // The base's creation handler, then the two header texts.
    void FormCreate(QObject* Sender);
    // Prints the report.
    void B_ImprimeClick(QObject* Sender);

    static const char* const SQL_Q_INCONSISTENCIA;
};

extern QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;
