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
//
// It also carries the export of a report's data: the rows of a query as a spreadsheet, the
// printed report as a PDF file, the export dialog (TF_RelatorioExportar) in which the user
// picks one of them and the target path, and the opening of a written spreadsheet for viewing.
#include <string>

#include <QPointer>

#include "DerivedForm.h"
#include "ui/Dialogs.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"
#include "xlsx/Workbook.h"

namespace db {
class DataSet;
}
namespace i18n {
class Translator;
}
namespace rpt {
class Report;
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
    // The spreadsheet writer of exportar_excel2. Its workbook is kept from one export to
    // the next: each export clears worksheet 0 and appends one more empty worksheet.
    xlsx::Workbook XLS;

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
    // Shows Report in the preview window (TF_Preview, kept in F_Preview while it is open);
    // returns when the window closes. Report's device type must already be "Screen".
    void Preview(QObject* Sender, rpt::Report& Report);

    // ---- export
    // Opens the export dialog (TF_RelatorioExportar) for the rows of Q_Registro and the
    // report ppRelatorio, modally; both must outlive the call.
    void exportar_relatorio(db::DataSet& Q_Registro, rpt::Report& ppRelatorio, int NumeroTotalColunas);
    // Writes the rows of Q_Registro (header row of display names, cells typed by the
    // fields' data types) to the spreadsheet file caminho through XLS, replacing an
    // existing file without asking, then offers to open it. A failure is shown to the
    // user and goes no further.
    void exportar_excel2(db::DataSet& Q_Registro, const std::string& caminho);
    // Prints ppRelatorio to the PDF file caminho, after asking whether to replace an
    // existing one. The file is written beside and renamed over the target only once the
    // whole report is printed, so a failed export leaves an existing file as it was.
    // Failures propagate. ppRelatorio's device stays "PDFFile" afterwards.
    void exportar_pdf(rpt::Report& ppRelatorio, const std::string& caminho);
    // Writes the rows of Q_Registro to the spreadsheet file caminho by driving the
    // spreadsheet program cell by cell (automation::Application): the first
    // NumeroTotalColunas fields (0: all), each cell a number, a date or a text as its text
    // reads, columns widened to their texts. Asks before replacing an existing file.
    // Failures propagate.
    void exportar_excel(db::DataSet& Q_Registro, const std::string& caminho, int NumeroTotalColunas);

protected:
    TF_Print_Form5(QWidget* owner, DerivedForm);

private:
    // The guarded click handlers FormCreate installs on B_Visualiza and B_Imprime.
    void ExecutaVisualiza(QObject* Sender);
    void ExecutaImprime(QObject* Sender);
    void Executa(const ui::NotifyEvent& handler, QObject* Sender);

    // Opens a written spreadsheet for viewing: the desktop's opener, else the office
    // suite; when neither can, a warning. No error leaves it.
    void AbrirPlanilha(const std::string& caminho);
    void AbrirPlanilhaExcel(const std::string& caminho);
    void AbrirPlanilhaOpenOffice(const std::string& caminho);

    bool BotaoClicado = false;
    ui::NotifyEvent EventoVisualizaFilho;
    ui::NotifyEvent EventoImprimeFilho;
};

// The hidden report window on which the export dialog runs its exports (null when none).
extern QPointer<TF_Print_Form5> F_Print_Form5;
