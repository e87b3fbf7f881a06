/*
 * Serves as the base of report windows: preview, print, printer setup, and export to PDF or
 * spreadsheet. FormCreate wraps the derived window's preview and print click handlers in Executa,
 * which takes the focus away and drops a click that arrives while a run is still active.
 * exportar_excel2 writes an .xlsx through xlsx::Workbook and may open it afterwards. exportar_pdf
 * prints through a temporary file. exportar_excel fills a sheet through spreadsheet automation.
 */
#include "C_Print_Form5.h"

#include <filesystem>
#include <system_error>

#include "EnterKeyNavigation.h"
#include "FrameworkResources.h"
#include "U_Preview.h"
#include "U_RelatorioExportar.h"
#include "automation/Application.h"
#include "automation/SpreadsheetOpener.h"
#include "core/AtomicFile.h"
#include "core/DateTime.h"
#include "core/Exception.h"
#include "core/Strings.h"
#include "data/Data.h"
#include "i18n/Translator.h"
#include "reporting/Report.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/ScopedFree.h"

// A QPointer, so it reads null once the window it points to is destroyed.
QPointer<TF_Print_Form5> F_Print_Form5;

namespace {

const char* const kCaptionAdvertencia = ".:: Advertência ::.";
const char* const kCaptionConcluido = ".:: Processo Concluído ::.";
const char* const kMsgVisualizarPlanilha = "Exportação concluída! \r\nDeseja visualizar a planilha?";
const char* const kMsgErroGerarArquivo =
    "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.";
const char* const kMsgSobrescrever = "O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?";
const char* const kMsgExportado = "Relatório exportado com sucesso";
const char* const kMsgSemPlanilha =
    "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum destes softwares estão "
    "instalado!";

// True when the user lets an existing file at `caminho` be replaced (or there is none).
bool PodeSobrescrever(const std::string& caminho) {
    std::error_code ec;
    // An error while checking is treated as "no file", so the user is not asked.
    if (!std::filesystem::exists(caminho, ec)) return true;
    return ui::Dialogs::MessageDlg(kMsgSobrescrever, ui::MsgDlgType::Warning, ui::mbYesNo) == ui::mrYes;
}

}  // namespace

TF_Print_Form5::TF_Print_Form5(QWidget* owner) : TF_Print_Form5(owner, kDerivedForm) { DoCreate(); }

TF_Print_Form5::TF_Print_Form5(QWidget* owner, DerivedForm) : ui::Form(owner) {
    Handler("FormCreate", ui::NotifyEvent([this](QObject* s) { FormCreate(s); }));
    Handler("FormShow", ui::NotifyEvent([this](QObject* s) { FormShow(s); }));
    Handler("FormKeyPress", ui::KeyPressEvent([this](QObject* s, char16_t& k) { FormKeyPress(s, k); }));
    Handler("B_VisualizaClick", ui::NotifyEvent([this](QObject* s) { B_VisualizaClick(s); }));
    Handler("B_ImprimeClick", ui::NotifyEvent([this](QObject* s) { B_ImprimeClick(s); }));
    Handler("B_SairClick", ui::NotifyEvent([this](QObject* s) { B_SairClick(s); }));
    Handler("B_ConfiguraClick", ui::NotifyEvent([this](QObject* s) { B_ConfiguraClick(s); }));
    Handler("ToolButton6Click", ui::NotifyEvent([this](QObject* s) { ToolButton6Click(s); }));
    i18n::RegisterDefinitions();
    InitFrameworkResources();
    LoadDefinition(":/framework/C_Print_Form5.ui");
    PrintDialog1.Name = "PrintDialog1";
    PrintDialog1.PageNumbers = true;
    Panel_ToolBar = &Get<ui::Panel>("Panel_ToolBar");
    Panel_TopToolBar = &Get<ui::Panel>("Panel_TopToolBar");
    ToolBar1 = &Get<ui::ToolBar>("ToolBar1");
    B_Sair = &Get<ui::SpeedButton>("B_Sair");
    B_Imprime = &Get<ui::SpeedButton>("B_Imprime");
    B_Visualiza = &Get<ui::SpeedButton>("B_Visualiza");
    Bevel_Panel = &Get<ui::Bevel>("Bevel_Panel");
    B_Envia = &Get<ui::SpeedButton>("B_Envia");
    siLang_F_Print_Form5 = &Get<i18n::Translator>("siLang_F_Print_Form5");
    B_Exportar = &Get<ui::SpeedButton>("B_Exportar");
    ToolButton1 = &Get<ui::ToolButton>("ToolButton1");
}

void TF_Print_Form5::FormCreate(QObject*) {
    ui::Application::Instance().ProcessMessages();
    // The handlers the derived window's definition bound to the buttons are saved first. The
    // buttons are then pointed at Executa, which calls them.
    EventoVisualizaFilho = B_Visualiza->OnClick;
    EventoImprimeFilho = B_Imprime->OnClick;
    B_Visualiza->OnClick = [this](QObject* s) { ExecutaVisualiza(s); };
    B_Imprime->OnClick = [this](QObject* s) { ExecutaImprime(s); };
    BotaoClicado = false;
}

void TF_Print_Form5::ExecutaVisualiza(QObject* Sender) { Executa(EventoVisualizaFilho, Sender); }

void TF_Print_Form5::ExecutaImprime(QObject* Sender) { Executa(EventoImprimeFilho, Sender); }

void TF_Print_Form5::Executa(const ui::NotifyEvent& handler, QObject* Sender) {
    // The focused control's exit handling runs before the report starts.
    SetActiveControl(nullptr);
    // A click that reaches the window while a run is going on (through a nested message
    // loop: the preview, a dialog) is dropped without a message.
    if (BotaoClicado) core::Abort();
    BotaoClicado = true;
    // Released when the run returns, aborts or fails; the window may be gone by then.
    struct Release {
        QPointer<TF_Print_Form5> form;
        ~Release() {
            // QPointer reads null if the window was destroyed during the handler, so the flag is
            // only cleared on a window that still exists.
            if (form) form->BotaoClicado = false;
        }
    } release{this};
    if (handler) handler(Sender);
}

void TF_Print_Form5::FormShow(QObject*) {}

void TF_Print_Form5::FormKeyPress(QObject*, char16_t& Key) { EnterKeyNavigation(*this, Key); }

void TF_Print_Form5::B_VisualizaClick(QObject*) {}

void TF_Print_Form5::B_ImprimeClick(QObject*) {}

void TF_Print_Form5::B_SairClick(QObject*) { Close(); }

void TF_Print_Form5::ToolButton6Click(QObject*) { Close(); }

void TF_Print_Form5::B_ConfiguraClick(QObject*) { PrintDialog1.Execute(); }

void TF_Print_Form5::Preview(QObject*, rpt::Report& Report) {
    F_Preview = new TF_Preview(nullptr);
    // The preview is freed when this scope ends, whether Execute returns or throws.
    ui::ScopedFree release(F_Preview);
    F_Preview->Execute(Report);
}

// ---------------------------------------------------------------------------- export

void TF_Print_Form5::exportar_relatorio(db::DataSet& Q_Registro, rpt::Report& ppRelatorio, int NumeroTotalColunas) {
    F_RelatorioExportar = new TF_RelatorioExportar(nullptr);
    // The export window is freed when ShowModal returns or throws.
    ui::ScopedFree release(F_RelatorioExportar);
    F_RelatorioExportar->Q_Registro = &Q_Registro;
    F_RelatorioExportar->ppRelatorio = &ppRelatorio;
    F_RelatorioExportar->NumeroTotalColunas = NumeroTotalColunas;
    F_RelatorioExportar->ShowModal();
}

void TF_Print_Form5::exportar_excel2(db::DataSet& Q_Registro, const std::string& caminho) {
    try {
        {
            ui::BusyCursor busy;
            // The first sheet is emptied of earlier cells and widths, and another empty sheet is
            // appended after it.
            XLS.Sheet(0).Clear();
            XLS.SetFilename(caminho);
            XLS.Add();
            xlsx::Worksheet& sheet = XLS.Sheet(0);
            // Only sheet 0 is renamed; the name check skips the sheet itself.
            sheet.SetName("Relatório");
            Q_Registro.First();
            const int campos = Q_Registro.FieldCount();
            // The header is row 0, and records start at row 1. Rows then arrive in order, so the
            // sheet stays on its streaming path.
            for (int c = 0; c < campos; ++c) sheet.WriteText(c, 0, Q_Registro.Fields(c).DisplayName());
            // The field's data type decides the cell; a null number or date is written as 0.
            for (int r = 1; !Q_Registro.Eof(); ++r, Q_Registro.Next()) {
                for (int c = 0; c < campos; ++c) {
                    db::Field& f = Q_Registro.Fields(c);
                    switch (f.DataType()) {
                    case db::FieldType::Float: sheet.WriteNumber(c, r, f.AsFloat()); break;
                    case db::FieldType::Integer: sheet.WriteInteger(c, r, f.AsInteger()); break;
                    case db::FieldType::Date:
                    case db::FieldType::DateTime: sheet.WriteDateTime(c, r, f.AsDateTime()); break;
                    default: sheet.WriteText(c, r, f.DisplayText()); break;
                    }
                }
            }
            // Saved inside the busy scope, so the hourglass is gone before the question is shown.
            XLS.Save();
        }
        if (ui::Dialogs::MessageBox(kMsgVisualizarPlanilha, kCaptionConcluido, ui::MB_ICONQUESTION | ui::MB_YESNO) ==
            ui::IDYES)
            AbrirPlanilha(XLS.Filename());
    } catch (const core::EFileError& e) {
        // The file could not be written: the message names it and says why.
        ui::Dialogs::MessageDlg(std::string(kMsgErroGerarArquivo) + "\r\n\r\n" + e.what(), ui::MsgDlgType::Information,
                                ui::mbOK);
    } catch (const std::exception&) {
        // Any other failure, such as an xlsx::Error from a cell or sheet name, shows only the
        // general message.
        ui::Dialogs::MessageDlg(kMsgErroGerarArquivo, ui::MsgDlgType::Information, ui::mbOK);
    }
}

void TF_Print_Form5::exportar_pdf(rpt::Report& ppRelatorio, const std::string& caminho) {
    if (!PodeSobrescrever(caminho)) return;
    ppRelatorio.DeviceType = rpt::dtPDFFile;
    ppRelatorio.ShowPrintDialog = false;
    {
        // The report is printed into a temporary file beside the target, which replaces
        // the target only once the whole report is in it.
        core::AtomicFile arquivo(caminho);
        // The report prints into the temporary path. NomeDoArquivo puts the target name back when
        // the block ends, even if Print throws.
        ppRelatorio.TextFileName = arquivo.TempPath();
        struct NomeDoArquivo {
            rpt::Report& r;
            const std::string& nome;
            ~NomeDoArquivo() { r.TextFileName = nome; }
        } nome{ppRelatorio, caminho};
        ppRelatorio.Print();
        // Commit is reached only after Print returns, so a failed print never replaces the target.
        arquivo.Commit();
    }
    ui::Dialogs::MessageDlg(kMsgExportado, ui::MsgDlgType::Information, ui::mbOK);
}

void TF_Print_Form5::AbrirPlanilha(const std::string& caminho) {
    // The desktop opener is tried first, then the office opener. If both throw, a warning is shown
    // instead.
    try {
        AbrirPlanilhaExcel(caminho);
        return;
    } catch (const std::exception&) {
    }
    try {
        AbrirPlanilhaOpenOffice(caminho);
        return;
    } catch (const std::exception&) {
    }
    ui::Dialogs::MessageBox(kMsgSemPlanilha, kCaptionAdvertencia, ui::MB_OK | ui::MB_ICONWARNING);
}

// The desktop's opener starts whatever program the user chose for spreadsheets.
void TF_Print_Form5::AbrirPlanilhaExcel(const std::string& caminho) {
    automation::SpreadsheetOpener::OpenWithDesktop(caminho);
}

void TF_Print_Form5::AbrirPlanilhaOpenOffice(const std::string& caminho) {
    automation::SpreadsheetOpener::OpenWithOffice(caminho);
}

void TF_Print_Form5::exportar_excel(db::DataSet& Q_Registro, const std::string& caminho, int NumeroTotalColunas) {
    if (!PodeSobrescrever(caminho)) return;
    automation::Application ExcelApp;
    automation::Worksheet* planilha = nullptr;
    // The first workbook already open in the application is used. If there is none, one is added
    // from the worksheet template.
    if (ExcelApp.Workbooks().Count() == 0)
        planilha = &ExcelApp.Workbooks().Add(automation::WorkbookCollection::kTemplateWorksheet).WorkSheets(1);
    else
        planilha = &ExcelApp.Workbooks().Item(1).WorkSheets(1);
    // Zero means every field of the dataset.
    if (NumeroTotalColunas == 0) NumeroTotalColunas = Q_Registro.FieldCount();
    int j = 1;
    Q_Registro.First();
    {
        ui::BusyCursor busy;
        for (; !Q_Registro.Eof(); ++j, Q_Registro.Next()) {
            for (int i = 1; i <= NumeroTotalColunas; ++i) {
                db::Field& f = Q_Registro.Fields(i - 1);
                automation::Column coluna = planilha->Columns(i);
                // Titles go in on the first record, and each column widens to its title length
                // plus 3 when narrower.
                if (j == 1) {
                    const std::string titulo = f.DisplayName();
                    const double largura = static_cast<double>(core::Utf8Length(titulo));
                    if (coluna.ColumnWidth() < largura) coluna.SetColumnWidth(largura + 3);
                    planilha->Cells(1, i).SetValue(core::Variant(titulo));
                }
                // The text decides the cell: a number, else a date, else the text itself.
                const std::string texto = f.AsString();
                if (!f.IsNull()) {
                    const double largura = static_cast<double>(core::Utf8Length(texto));
                    // Null values leave the width alone. Otherwise the column grows to the text
                    // length plus 10 whenever the text is longer than its current width.
                    if (coluna.ColumnWidth() < largura) coluna.SetColumnWidth(largura + 10);
                }
                double numero = 0;
                core::TDateTime data = 0;
                // Cell row j + 1 puts record j under the title row. The field's own float or date
                // is written, not the parsed text.
                if (core::TryStrToFloat(texto, numero))
                    planilha->Cells(j + 1, i).SetValue(core::Variant(f.AsFloat()));
                else if (core::TryStrToDate(texto, data))
                    planilha->Cells(j + 1, i).SetValue(core::Variant::OfDate(f.AsDateTime()));
                else
                    planilha->Cells(j + 1, i).SetValue(core::Variant(texto));
            }
        }
    }
    // The file is saved to the chosen path and the application closed before the success message.
    ExcelApp.Workbooks().Item(1).SaveAs(caminho);
    ExcelApp.Quit();
    ui::Dialogs::MessageDlg(kMsgExportado, ui::MsgDlgType::Information, ui::mbOK);
}
