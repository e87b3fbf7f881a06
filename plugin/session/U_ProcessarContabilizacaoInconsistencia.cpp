#include "U_ProcessarContabilizacaoInconsistencia.h"

#include <QHeaderView>

#include "core/DateTime.h"
#include "session/SessionResources.h"
#include "session/U_TARBO.h"

QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

// Every recorded column, plus the description cut to 250 characters for the grid (the
// printed report shows it whole).
const char* const TF_ProcessarContabilizacaoInconsistencia::SQL_Q_INCONSISTENCIA =
    "select i.*,\n"
    "       substr(i.descricao_erro, 1, 250) descricao\n"
    "  from tarbo_fis.inconsistencia_contabilizacao i\n"
    " order by i.data, i.especie";

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* owner)
    : TF_Single_Form5(owner, kDerivedForm) {
    Handler("FormCreate", ui::NotifyEvent([this](QObject* s) { FormCreate(s); }));
    Handler("B_ImprimeClick", ui::NotifyEvent([this](QObject* s) { B_ImprimeClick(s); }));
    InitSessionResources();
    LoadDefinition(":/session/U_ProcessarContabilizacaoInconsistencia.ui");
    ToolButton1 = &Get<ui::ToolButton>("ToolButton1");
    B_Imprime = &Get<ui::SpeedButton>("B_Imprime");
    cxGrid1 = &Get<ui::GridTableView>("cxGrid1");
    cxGrid1DBTableView1 = cxGrid1;

    Q_Inconsistencia.Name = "Q_Inconsistencia";
    Q_Inconsistencia.DatabaseName = "Data_Base";
    Q_Inconsistencia.SQL.setText(SQL_Q_INCONSISTENCIA);
    DS_Inconsistencia.Name = "DS_Inconsistencia";
    DS_Inconsistencia.DataSet_ = &Q_Inconsistencia;

    // The description takes whatever width the other columns leave.
    cxGrid1DBTableView1->horizontalHeader()->setStretchLastSection(true);

    // Opened before the grid is bound: when opening fails, no grid holds the query that
    // goes with the failed construction.
    Q_Inconsistencia.Open();
    cxGrid1DBTableView1->SetDataSource(&DS_Inconsistencia);
    cxGrid1DBTableView1->SetFooterSummary(0, "Total:,0");
    DoCreate();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    // The grid goes with the window's widgets, after the query: let it go of the query first.
    cxGrid1DBTableView1->SetDataSource(nullptr);
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject* Sender) {
    TF_Single_Form5::FormCreate(Sender);
    sEmpresaContabil = GetNomeEmpresa(GetEmpresaAtual().toDouble());
    // Two separate readings of the server clock.
    sPeriodoContabil = core::DateToStr(GetDataServidor());
    sPeriodoContabil += " a " + core::DateToStr(GetDataServidor());
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject*) {
    // Relatorio goes to the printer here once the report engine is wired in: device
    // "Printer", then Print.
}
