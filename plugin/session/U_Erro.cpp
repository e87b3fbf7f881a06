#include "U_Erro.h"

#include <memory>

#include <QPointer>

#include "data/Data.h"
#include "session/SessionResources.h"
#include "session/U_ProcessarContabilizacaoInconsistencia.h"
#include "ui/Application.h"
#include "ui/Screen.h"

TF_Erro* F_Erro = nullptr;

const char* const TF_Erro::SQL_MENSAGEM_ERRO = "select tarbo.pkg_erro.mensagem_erro(:1) mensagem from dual";
// One-line blocks, as the database's packages expect them.
const char* const TF_Erro::SQL_GRAVA_INCONSISTENCIA =
    "BEGIN"
    "  TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"
    "END;";
const char* const TF_Erro::SQL_ZERA_INCONSISTENCIA =
    "BEGIN"
    "  TARBO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"
    "  DELETE TARBO_FIS.INCONSISTENCIA_CONTABILIZACAO;"
    "END;";

namespace {
std::unique_ptr<db::Query> Consulta(const char* sql) {
    auto q = std::make_unique<db::Query>();
    q->DatabaseName = "Data_Base";
    q->SQL.setText(sql);
    return q;
}
}  // namespace

TF_Erro::TF_Erro(QWidget* owner) : ui::Form(owner) {
    Handler("SpeedButton1Click", ui::NotifyEvent([this](QObject* s) { SpeedButton1Click(s); }));
    Handler("Copiarinformaestcnicas1Click", ui::NotifyEvent([this](QObject* s) { Copiarinformaestcnicas1Click(s); }));
    InitSessionResources();
    LoadDefinition(":/session/U_Erro.ui");
    Image1 = &Get<ui::Image>("Image1");
    SpeedButton1 = &Get<ui::SpeedButton>("SpeedButton1");
    Image2 = &Get<ui::Image>("Image2");
    Memo1 = &Get<ui::Memo>("Memo1");
    PopupMenu1 = &Get<ui::PopupMenu>("PopupMenu1");
    Copiarinformaestcnicas1 = &Get<ui::MenuItem>("Copiarinformaestcnicas1");
    Fechar1 = &Get<ui::MenuItem>("Fechar1");
    DoCreate();
}

void TF_Erro::Translate(QObject*, const std::exception& E) {
    const std::string mensagem = E.what();
    if (mensagem.find("CTB_ONLINE") != std::string::npos) {
        ProcessarInconsistencias();
        return;
    }
    // An error raised while this window is already up (a nested message loop reached
    // another failing handler) cannot take it over: it goes to the default message box.
    if (isVisible()) {
        ui::Application::Instance().ShowException(E);
        return;
    }
    sMensagemTecnica = mensagem;
    std::string texto;
    try {
        auto q = Consulta(SQL_MENSAGEM_ERRO);
        q->ParamByName("1").SetString(mensagem);
        q->Open();
        texto = q->FieldByName("mensagem").AsString();
    } catch (const std::exception&) {
        // Without the database's text the user still reads the raw message.
        ui::Application::Instance().ShowException(E);
        return;
    }
    Memo1->SetText(texto);
    ShowModal();
}

void TF_Erro::Executar(const char* sql) { Consulta(sql)->ExecSQL(); }

void TF_Erro::ProcessarInconsistencias() {
    // A failure to record propagates at once: nothing is listed or cleared.
    Executar(SQL_GRAVA_INCONSISTENCIA);
    std::exception_ptr falha;
    QPointer<TF_ProcessarContabilizacaoInconsistencia> lista;
    try {
        lista = new TF_ProcessarContabilizacaoInconsistencia(nullptr);
        F_ProcessarContabilizacaoInconsistencia = lista;
        lista->Q_Inconsistencia.Close();
        lista->Q_Inconsistencia.Open();
        if (!lista->Q_Inconsistencia.IsEmpty()) lista->ShowModal();
    } catch (...) {
        falha = std::current_exception();
    }
    if (lista) lista->Release();
    // Cleared whatever happened while listing; a failure to clear is the one reported.
    Executar(SQL_ZERA_INCONSISTENCIA);
    if (falha) std::rethrow_exception(falha);
}

void TF_Erro::SpeedButton1Click(QObject*) { SetModalResult(ui::mrOk); }

void TF_Erro::Copiarinformaestcnicas1Click(QObject*) {
    std::string texto = "****** Mensagem Exibida ******\r\n";
    texto += Memo1->Text();  // each line ended by CR LF
    texto += "\r\n";
    texto += "****** Mensagem Técnica ******\r\n";
    texto += sMensagemTecnica + "\r\n";
    ui::Clipboard::SetText(texto);
}
