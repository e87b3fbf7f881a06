/*
 * Builds the export dialog on the consult-window base. The constructor binds the handlers by name,
 * loads the stored definition, picks out its controls and presets the save dialog. Creation makes
 * a hidden report window that runs both exports, also reachable through F_Print_Form5, and
 * destruction frees it. Salvar checks the inputs and hands the rows or the report to that window.
 */
#include "U_RelatorioExportar.h"

#include "C_Print_Form5.h"
#include "FrameworkResources.h"
#include "core/Exception.h"

QPointer<TF_RelatorioExportar> F_RelatorioExportar;

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* owner) : TF_Consult_Form5(owner, kDerivedForm) {
    // The handlers are registered before the definition loads, since the definition binds them by
    // name.
    Handler("FormCreate", ui::NotifyEvent([this](QObject* s) { FormCreate(s); }));
    Handler("FormShow", ui::NotifyEvent([this](QObject* s) { FormShow(s); }));
    Handler("FormDestroy", ui::NotifyEvent([this](QObject* s) { FormDestroy(s); }));
    Handler("b_arquivoClick", ui::NotifyEvent([this](QObject* s) { b_arquivoClick(s); }));
    Handler("B_LocalizaClick", ui::NotifyEvent([this](QObject* s) { B_LocalizaClick(s); }));
    InitFrameworkResources();
    LoadDefinition(":/framework/U_RelatorioExportar.ui");
    Label1 = &Get<ui::Label>("Label1");
    cxComboFormaExportar = &Get<ui::ComboBox>("cxComboFormaExportar");
    Label11 = &Get<ui::Label>("Label11");
    caminho = &Get<ui::Edit>("caminho");
    b_arquivo = &Get<ui::SpeedButton>("b_arquivo");
    SaveDialog1.Name = "SaveDialog1";
    SaveDialog1.DefaultExt = "xlsx";
    DoCreate();
}

void TF_RelatorioExportar::FormCreate(QObject* Sender) {
    TF_Consult_Form5::FormCreate(Sender);
    impressao_ = new TF_Print_Form5(nullptr);
    F_Print_Form5 = impressao_;
}

void TF_RelatorioExportar::FormShow(QObject* Sender) {
    TF_Consult_Form5::FormShow(Sender);
    cxComboFormaExportar->SetItemIndex(0);
}

void TF_RelatorioExportar::FormDestroy(QObject* Sender) {
    TF_Consult_Form5::FormDestroy(Sender);
    // The guarded pointer reads null once the window is already gone, so no second Free follows.
    if (impressao_) impressao_->Free();
}

void TF_RelatorioExportar::b_arquivoClick(QObject*) {
    if (SaveDialog1.Execute()) caminho->SetText(SaveDialog1.FileName);
}

void TF_RelatorioExportar::B_LocalizaClick(QObject* Sender) {
    TF_Consult_Form5::B_LocalizaClick(Sender);
    if (!Q_Registro || !ppRelatorio || !impressao_)
        throw core::Exception("O diálogo de exportação foi aberto sem os dados do relatório.");
    // An empty path leaves the dialog open, with the focus in the path box.
    if (caminho->Text().empty()) {
        ui::Dialogs::MessageDlg("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!",
                                ui::MsgDlgType::Information, ui::mbOK);
        SetActiveControl(caminho);
        return;
    }
    // Index 0 writes the rows. Any other index, including -1, writes the PDF, so a path of
    // /tmp/bal becomes /tmp/bal.pdf.
    if (cxComboFormaExportar->ItemIndex() == 0)
        impressao_->exportar_excel2(*Q_Registro, caminho->Text());
    else
        impressao_->exportar_pdf(*ppRelatorio, caminho->Text() + ".pdf");
}
