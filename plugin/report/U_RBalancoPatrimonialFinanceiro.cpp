/*
 * Runs the financial balance sheet window: it loads its definition and layout, binds the company
 * lists and the three report datasets, and prints or previews the report. The user picks
 * companies, a period, a base date and warehouses. B_VisualizaClick checks the period, writes the
 * warehouse codes as IN-clause rows under key 1, opens the chained statements and sends the report
 * to the printer or a preview. Parametros reads the controls each time it is called, so the
 * chained queries see what the controls hold at that moment. ppReportBeforePrint fills the header
 * labels.
 */
#include "U_RBalancoPatrimonialFinanceiro.h"

#include <cmath>

#include <QImage>

#include "ReportResources.h"
#include "U_Preview.h"
#include "core/DateTime.h"
#include "core/Exception.h"
#include "core/Strings.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "reporting/CheckBox.h"
#include "reporting/Image.h"
#include "reporting/Label.h"
#include "session/U_TARBO.h"
#include "ui/DataGrid.h"
#include "ui/DateEdit.h"
#include "ui/Dialogs.h"
#include "ui/ScopedFree.h"
#include "ui/StdCtrls.h"

QPointer<TF_RBalancoPatrimonialFinanceiro> F_RBalancoPatrimonialFinanceiro;

// The mask "00" gives a sign position and two digits: code 1 reads " 01".
const char* const SQL_Q_EMPRESA =
    "SELECT codigo_empresa CODIGO_EMPRESA,\n"
    "       '(' || to_char(codigo_empresa, '00') || ') ' || razao_social RAZAO_SOCIAL,\n"
    "       razao_social DESCRICAO\n"
    "  FROM tarbo_fis.empresa\n"
    " WHERE tarbo.permissao_empresa(codigo_empresa) = 1\n"
    " ORDER BY codigo_empresa";

// The extra row with code 0 stands for every local company; ORDER BY 1 sorts by code, so it comes
// before any positive code.
const char* const SQL_Q_EMPRESA_LOCAL =
    "SELECT 0 CODIGO_EMPRESA, ' <Todas>' RAZAO_SOCIAL, ' <Todas>' DESCRICAO\n"
    "  FROM tarbo.dual\n"
    "UNION ALL\n"
    "SELECT codigo_empresa CODIGO_EMPRESA,\n"
    "       '(' || to_char(codigo_empresa, '00') || ') ' || razao_social RAZAO_SOCIAL,\n"
    "       razao_social DESCRICAO\n"
    "  FROM tarbo_fis.empresa\n"
    " WHERE tarbo.permissao_empresa(codigo_empresa) = 1\n"
    " ORDER BY 1";

// Lists active warehouses of permitted companies not yet written under IN-clause key 1, narrowed
// to the given company unless it is 0. For example, code 3 adds " and  codigo_empresa = 3".
std::string SqlPesquisaAlmoxarifado(long long codigoEmpresa) {
    // The company is the combo's key, a number the window chose: written as a number.
    const std::string condicaoEmpresa =
        codigoEmpresa == 0 ? std::string() : " and  codigo_empresa = " + std::to_string(codigoEmpresa);
    return "SELECT codigo_almoxarifado \"Código\", nome \"Descrição\"\n"
           "  FROM (SELECT codigo_almoxarifado, nome\n"
           "          FROM tarbo_mat.almoxarifado\n"
           "         WHERE tarbo.permissao_empresa(codigo_empresa) = 1\n"
           "           and not exists (SELECT 1 FROM tarbo.clausula_in\n"
           "                            WHERE chave = 1 and numero = codigo_almoxarifado)\n"
           "          " +
           condicaoEmpresa +
           "\n"
           "           and ativo = 1\n"
           "         ORDER BY codigo_almoxarifado)";
}

namespace {

// A lookup list's key as a company code (nothing chosen: 0).
double Codigo(const ui::DBLookupComboBox& combo) {
    const core::Variant k = combo.KeyValue();
    // A key that is null or empty counts as 0, which the statements read as every company.
    return k.isNullOrEmpty() ? 0 : k.toDouble();
}

void ListaEmpresas(db::Query& q, db::DataSource& ds, const char* nome, const char* dsNome, const char* sql) {
    q.Name = nome;
    q.DatabaseName = "Data_Base";
    q.SQL.setText(sql);
    ds.Name = dsNome;
    ds.DataSet_ = &q;
}

}  // namespace

// The three query references are bound to Consultas' members, so the report's data sources read
// the same queries the chain opens.
TF_RBalancoPatrimonialFinanceiro::TF_RBalancoPatrimonialFinanceiro(QWidget* owner)
    : TF_Print_Form5(owner, kDerivedForm),
      Qr_Relatorio(Consultas.Qr_Relatorio),
      Qr_Estoque(Consultas.Qr_Estoque),
      Qr_Passivo(Consultas.Qr_Passivo) {
    using ui::NotifyEvent;
    Handler("FormShow", NotifyEvent([this](QObject* s) { FormShow(s); }));
    Handler("Btn_PesquisaAlmoxarifadoClick", NotifyEvent([this](QObject* s) { Btn_PesquisaAlmoxarifadoClick(s); }));
    Handler("B_VisualizaClick", NotifyEvent([this](QObject* s) { B_VisualizaClick(s); }));
    InitReportResources();
    LoadDefinition(":/report/U_RBalancoPatrimonialFinanceiro.ui");

    // The controls are looked up by name in the definition just loaded, so these lines must follow
    // LoadDefinition.
    cbxEmpresaLocal = &Get<ui::DBLookupComboBox>("cbxEmpresaLocal");
    cbxEmpresa = &Get<ui::DBLookupComboBox>("cbxEmpresa");
    Edt_DataInicio = &Get<ui::DateEdit>("Edt_DataInicio");
    Edt_DataFim = &Get<ui::DateEdit>("Edt_DataFim");
    Edt_DataBase = &Get<ui::DateEdit>("Edt_DataBase");
    MAlmoxarifado = &Get<ui::Memo>("MAlmoxarifado");
    Btn_PesquisaAlmoxarifado = &Get<ui::SpeedButton>("Btn_PesquisaAlmoxarifado");
    ChkBxOcultarSaldoZero = &Get<ui::CheckBox>("ChkBxOcultarSaldoZero");

    ListaEmpresas(Q_EmpresaLocal, DS_EmpresaLocal, "Q_EmpresaLocal", "DS_EmpresaLocal", SQL_Q_EMPRESA_LOCAL);
    ListaEmpresas(Q_Empresa, DS_Empresa, "Q_Empresa", "DS_Empresa", SQL_Q_EMPRESA);
    cbxEmpresaLocal->SetListSource(&DS_EmpresaLocal);
    cbxEmpresa->SetListSource(&DS_Empresa);

    DS_Relatorio.Name = "DS_Relatorio";
    DS_Relatorio.DataSet_ = &Qr_Relatorio;
    DS_Estoque.Name = "DS_Estoque";
    DS_Estoque.DataSet_ = &Qr_Estoque;
    DS_Passivo.Name = "DS_Passivo";
    DS_Passivo.DataSet_ = &Qr_Passivo;
    // The chained statements read the run's parameters from the controls.
    Consultas.LerParametros = [this] { return Parametros(); };

    ppReport.LoadLayout(":/report/U_RBalancoPatrimonialFinanceiro.rpt.xml");
    ppReport.BindDataSource(DS_Relatorio);
    ppReport.BindDataSource(DS_Estoque);
    ppReport.BindDataSource(DS_Passivo);
    ppReport.BeforePrint = [this] { ppReportBeforePrint(nullptr); };

    DoCreate();
}

TF_RBalancoPatrimonialFinanceiro::~TF_RBalancoPatrimonialFinanceiro() {
    // The lists go before the combos that listen to them.
    cbxEmpresaLocal->SetListSource(nullptr);
    cbxEmpresa->SetListSource(nullptr);
}

void TF_RBalancoPatrimonialFinanceiro::FormShow(QObject* Sender) {
    TF_Print_Form5::FormShow(Sender);
    const core::TDateTime hoje = core::Date();
    Edt_DataInicio->SetDate(hoje);
    Edt_DataFim->SetDate(hoje);
    Edt_DataBase->SetDate(hoje);
    Q_Empresa.Open();
    // The company combo starts at the session's current company and the local one at 0, the "
    // <Todas>" row.
    cbxEmpresa->SetKeyValue(GetEmpresaAtual());
    Q_EmpresaLocal.Close();
    Q_EmpresaLocal.Open();
    cbxEmpresaLocal->SetKeyValue(core::Variant(int32_t{0}));
}

std::vector<std::string> TF_RBalancoPatrimonialFinanceiro::GravarAlmoxarifados() {
    std::vector<std::string> linhas;
    // The rows of key 1 are replaced, not added to, so each call mirrors the memo. Blank lines are
    // skipped and every other line is read with StrToInt.
    ClearClausulaIn(1);
    for (const std::string& linha : MAlmoxarifado->Lines()) {
        if (linha.empty()) continue;
        AddClausulaIn(1, core::Variant(core::StrToInt(linha)));
        linhas.push_back(linha);
    }
    return linhas;
}

void TF_RBalancoPatrimonialFinanceiro::Btn_PesquisaAlmoxarifadoClick(QObject*) {
    // The warehouses already listed are not offered again.
    GravarAlmoxarifados();
    MAlmoxarifado->SetFocus();
    // The search lists the chosen company's warehouses; std::llround turns the combo's double key
    // into the whole code the SQL text needs. A null result leaves the memo unchanged.
    const core::Variant codigo = F_PesquisaGlobal5->Open(SqlPesquisaAlmoxarifado(std::llround(Codigo(*cbxEmpresa))), 1,
                                                         1, 1, pgWordSearch, "Código");
    if (!codigo.isNull()) MAlmoxarifado->AddLine(codigo.toString());
}

BalancoParametros TF_RBalancoPatrimonialFinanceiro::Parametros() const {
    BalancoParametros p;
    p.codigoEmpresa = Codigo(*cbxEmpresa);
    p.codigoEmpresaLocal = Codigo(*cbxEmpresaLocal);
    p.dataInicial = Edt_DataInicio->Date();
    p.dataFinal = Edt_DataFim->Date();
    p.dataBase = Edt_DataBase->Date();
    p.ocultarSaldoZero = ChkBxOcultarSaldoZero->Checked();
    return p;
}

void TF_RBalancoPatrimonialFinanceiro::B_VisualizaClick(QObject* Sender) {
    TF_Print_Form5::B_VisualizaClick(Sender);
    // A period the check refuses ends the click with core::Abort before any warehouse or query
    // work.
    if (!CheckPeriodo(Edt_DataInicio->Date(), Edt_DataFim->Date(), Edt_DataInicio, Edt_DataFim)) core::Abort();

    Almoxarifado.clear();
    // Each written line gets a trailing comma: lines "3" and "7" give "3,7,", and pop_back below
    // drops the last comma to give "3,7".
    for (const std::string& linha : GravarAlmoxarifados()) Almoxarifado += linha + ",";
    // With no non-empty line the text is empty, so the warning shows and Abort stops before
    // pop_back, which needs at least one character.
    if (core::Trim(Almoxarifado).empty()) {
        ui::Dialogs::MessageDlg("Atenção! O Almoxarifado deve ser informado!.", ui::MsgDlgType::Warning, ui::mbOK);
        MAlmoxarifado->SetFocus();
        core::Abort();
    }
    Almoxarifado.pop_back();

    // Opening the asset statement opens the inventory and liability statements too.
    Consultas.AbrirRelatorio(Parametros());
    // The report's checkbox takes the window's option for this run.
    ppReport.Get<rpt::CheckBox>("myCheckBoxSaldoZero").Checked = ChkBxOcultarSaldoZero->Checked();

    // B_Imprime prints directly, with printing to a file allowed; every other sender goes to a
    // screen preview.
    if (Sender == B_Imprime) {
        ppReport.AllowPrintToFile = true;
        ppReport.DeviceType = rpt::dtPrinter;
        ppReport.Print();
        return;
    }
    ppReport.DeviceType = rpt::dtScreen;
    // Owned by this window; freed when Execute returns or raises.
    F_Preview = new TF_Preview(this);
    ui::ScopedFree liberar(F_Preview);
    F_Preview->Execute(ppReport);
}

void TF_RBalancoPatrimonialFinanceiro::ppReportBeforePrint(QObject*) {
    // The logo is loaded once per window; a failed load is not tried again.
    rpt::Image& logo = ppReport.Get<rpt::Image>("ppImage1");
    // Tag is set before the try, so a load that throws or returns null still counts as done.
    if (logo.Visible && logo.Tag == 0) {
        logo.Tag = 1;
        try {
            if (std::unique_ptr<QImage> bitmap = GetLogotipoEmpresa()) logo.SetPicture(*bitmap);
        } catch (const std::exception&) {
            // No logo: the box stays empty, without a message.
        }
    }
    ppReport.Get<rpt::Label>("ppEmpresaLocal").SetCaption(Q_EmpresaLocal.FieldByName("RAZAO_SOCIAL").AsString());
    ppReport.Get<rpt::Label>("ppEmpresa").SetCaption(Q_Empresa.FieldByName("RAZAO_SOCIAL").AsString());
    ppReport.Get<rpt::Label>("ppPeriodo").SetCaption(Edt_DataInicio->Text() + " a " + Edt_DataFim->Text());
    ppReport.Get<rpt::Label>("ppDataBase").SetCaption(Edt_DataBase->Text());
    // Almoxarifado holds the codes joined by commas in B_VisualizaClick, which runs before the
    // report prints.
    ppReport.Get<rpt::Label>("ppAlmoxarifado").SetCaption(Almoxarifado);
    ppReport.Get<rpt::Label>("ppNomeUsuario").SetCaption(GetUsuario());
}
