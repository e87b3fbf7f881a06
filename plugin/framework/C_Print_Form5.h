#pragma once
// TF_Print_Form5: the base of report windows. It carries the report toolbar (preview, print,
// hidden export and e-mail buttons, close), the printer setup dialog, the translator of its
// captions, hints and the standard dialog texts, Enter-key navigation, and a guard that keeps
// a report from being started twice.
//
// A derived report window (see README.md):
// - keeps FormCreate as its creation handler, or calls TF_Print_Form5::FormCreate first
//   from its own: the guard is installed there, after every definition is loaded, over
//   whatever click handlers the definitions bound to B_Visualiza and B_Imprime;
// - supplies the run as B_VisualizaClick; to run preview and print through one handler it
//   binds B_Imprime's OnClick to B_VisualizaClick too and tells them apart by Sender (the
//   guard passes the clicked button through);
// - may end a run with the silent abort (core::Abort()); the guard is released in every case;
// - calls TF_Print_Form5::FormShow first from its own show handler.
#include "DerivedForm.h"
#include "ui/Dialogs.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"

namespace i18n {
class Translator;
}

class TF_Print_Form5 : public ui::Form {
public:
    explicit TF_Print_Form5(QWidget* owner = nullptr);

    ui::PrintDialog PrintDialog1;
    ui::Panel* Panel_ToolBar = nullptr;
    ui::Panel* Panel_TopToolBar = nullptr;
    ui::ToolBar* ToolBar1 = nullptr;
    ui::SpeedButton* B_Sair = nullptr;
    ui::SpeedButton* B_Imprime = nullptr;
    ui::SpeedButton* B_Visualiza = nullptr;
    ui::Bevel* Bevel_Panel = nullptr;
    ui::SpeedButton* B_Envia = nullptr;
    i18n::Translator* siLang_F_Print_Form5 = nullptr;
    ui::SpeedButton* B_Exportar = nullptr;
    ui::ToolButton* ToolButton1 = nullptr;
    // XLS, the spreadsheet writer of the export operations (exportar_relatorio,
    // exportar_excel, exportar_excel2, exportar_pdf), joins here with them.

    // Lets the application process its pending messages, then installs the run guard.
    void FormCreate(QObject* Sender);
    // No effect of its own; derived windows call it first from theirs.
    void FormShow(QObject* Sender);
    // Enter-key navigation (EnterKeyNavigation.h).
    void FormKeyPress(QObject* Sender, char16_t& Key);
    // No effect; the derived report window supplies the real ones.
    void B_VisualizaClick(QObject* Sender);
    void B_ImprimeClick(QObject* Sender);
    // Close the window (ToolButton6Click is bound to no control of the base).
    void B_SairClick(QObject* Sender);
    void ToolButton6Click(QObject* Sender);
    // Runs the printer setup dialog; bound to no control of the base.
    void B_ConfiguraClick(QObject* Sender);
    // Preview (showing a report in the preview window) joins here with the preview window.

protected:
    TF_Print_Form5(QWidget* owner, DerivedForm);

private:
    // The guarded click handlers FormCreate installs on B_Visualiza and B_Imprime.
    void ExecutaVisualiza(QObject* Sender);
    void ExecutaImprime(QObject* Sender);
    void Executa(const ui::NotifyEvent& handler, QObject* Sender);

    bool BotaoClicado = false;
    ui::NotifyEvent EventoVisualizaFilho;
    ui::NotifyEvent EventoImprimeFilho;
};
