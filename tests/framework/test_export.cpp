// The report export: spreadsheets read back with openpyxl, PDF files read back with
// pdftotext, the export dialog driven headless, the spreadsheet viewing fallback played by a
// scripted launcher, and files that cannot be written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "C_Print_Form5.h"
#include "MemoryDataSet.h"
#include "PdfTools.h"
#include "ScriptedLauncher.h"
#include "TempDir.h"
#include "U_RelatorioExportar.h"
#include "UiTestSupport.h"
#include "XlsxReadBack.h"
#include "core/FormatSettings.h"
#include "reporting/Report.h"
#include "ui/Dialogs.h"
#include "ui/Screen.h"
#include "ui/ScopedFree.h"

namespace fs = std::filesystem;
using rpttest::MemoryDataSet;
using rpttest::Null;
using rpttest::Num;
using rpttest::Txt;

static ::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new uitest::AppEnvironment);

namespace {

const std::string kVisualizar = "Exportação concluída! \r\nDeseja visualizar a planilha?";
const std::string kErroGerar =
    "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.";
const std::string kSobrescrever = "O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?";
const std::string kExportado = "Relatório exportado com sucesso";
const std::string kSemPlanilha =
    "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum destes softwares estão "
    "instalado!";

std::string Output(const std::string& name) { return std::string(UI_OUTPUT) + "/" + name; }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A report that prints one line per row of the data source "DS".
const char* const kLayout = R"(<report name="R" paper="A4" mainPipeline="P" deviceType="Screen">
  <pipeline name="P" dataSource="DS"/>
  <band type="pageHeader" height="12"><label name="lbTitulo" width="120" height="8" fontSize="14"
        caption="Relatório de Exportação"/></band>
  <band type="detail" height="6"><dbText name="txNome" width="80" height="5" field="NOME"/></band>
</report>)";

// Rows of every data type the export tells apart, one of them all null; a report over them;
// a report window to export from. No outside program is ever started: the launcher plays
// them, with none installed unless a test says otherwise.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_.AddRow({dbe::Value::Int(42), Num(1234.5), dbe::Value::DateIso("2024-03-05 00:00:00"),
                      dbe::Value::DateIso("2024-03-05 10:20:30"), Txt("São Paulo"), Txt("00123")});
        data_.AddRow({Null(), Null(), Null(), Null(), Null(), Null()});
        data_.Open();
        data_.FieldByName("VALOR").DisplayLabel = "Valor (R$)";
        ds_.Name = "DS";
        ds_.DataSet_ = &data_;
        report_.LoadLayoutText(kLayout, "exportar.rpt.xml");
        report_.BindDataSource(ds_);
        form_ = new TF_Print_Form5(nullptr);
    }
    void TearDown() override {
        if (form_) form_->Free();
        ui::Form::ClearModalActions();
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Files left in the test folder (a temporary file beside a target would show here).
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string Lines(std::initializer_list<const char*> lines) {
        std::string s;
        for (const char* l : lines) s += std::string(l) + "\n";
        return s;
    }

    core::ScopedFormatSettings brazilian_{core::FormatSettings::Brazilian()};
    support::TempDir tmp_{"export_test"};
    fs::path dir_ = tmp_.path();
    MemoryDataSet data_{{{"CODIGO", dbe::ColumnType::Integer},
                         {"VALOR", dbe::ColumnType::Float},
                         {"EMISSAO", dbe::ColumnType::Date},
                         {"HORA", dbe::ColumnType::DateTime},
                         {"NOME", dbe::ColumnType::String},
                         {"NUMERO", dbe::ColumnType::String}}};
    db::DataSource ds_;
    rpt::Report report_;
    TF_Print_Form5* form_ = nullptr;
    ui::DialogRecorder dialogs_;
    ScriptedLauncher launcher_{{}};
};

TEST_F(ExportTest, SpreadsheetHasTheHeadersAndCellsTypedByTheFieldsAndGrowsASheetAtEachSave) {
    const std::string file = Path("rel.xlsx");
    { std::ofstream(file) << "um arquivo antigo"; }
    dialogs_.Answer(ui::IDNO);
    form_->exportar_excel2(data_, file);

    // Replaced without a question; the only dialog offers to open it.
    ASSERT_EQ(dialogs_.Count(), 1);
    EXPECT_EQ(dialogs_.Last().kind, ui::DialogRequest::Kind::MessageBox);
    EXPECT_EQ(dialogs_.Last().text, kVisualizar);
    EXPECT_EQ(dialogs_.Last().caption, ".:: Processo Concluído ::.");
    EXPECT_EQ(dialogs_.Last().flags, ui::MB_ICONQUESTION | ui::MB_YESNO);
    EXPECT_TRUE(launcher_.started.empty()) << "No: nothing opened";
    // Numbers and dates by the data type, a text that looks like a number stays a text, and a
    // null number or date is 0 (openpyxl reads the date-time 0 as midnight); a null text
    // writes no cell.
    const std::string firstSheet = Lines({
        "[Relatório]",
        "A1 str 'CODIGO'",
        "B1 str 'Valor (R$)'",
        "C1 str 'EMISSAO'",
        "D1 str 'HORA'",
        "E1 str 'NOME'",
        "F1 str 'NUMERO'",
        "A2 int 42",
        "B2 float 1234.5",
        "C2 datetime 2024-03-05 00:00:00 dd/mm/yyyy",
        "D2 datetime 2024-03-05 10:20:30 dd/mm/yyyy hh:mm:ss",
        "E2 str 'São Paulo'",
        "F2 str '00123'",
        "A3 int 0",
        "B3 int 0",
        "C3 time datetime.time(0, 0)",
        "D3 time datetime.time(0, 0)",
    });
    EXPECT_EQ(XlsxReadBack(file), firstSheet + "[Sheet2]\n");

    // The same window again: worksheet 0 rewritten, one more empty worksheet.
    data_.Next();
    form_->exportar_excel2(data_, file);
    EXPECT_EQ(XlsxReadBack(file), firstSheet + "[Sheet2]\n[Sheet3]\n") << "from the first row again";
    EXPECT_EQ(Files(), std::vector<std::string>{"rel.xlsx"});

    // No rows: the header row alone.
    MemoryDataSet vazio({{"CODIGO", dbe::ColumnType::Integer}});
    vazio.Open();
    auto* outra = new TF_Print_Form5(nullptr);
    ui::ScopedFree free(outra);
    outra->exportar_excel2(vazio, Path("vazio.xlsx"));
    EXPECT_EQ(XlsxReadBack(Path("vazio.xlsx")), "[Relatório]\nA1 str 'CODIGO'\n[Sheet2]\n");
}

TEST_F(ExportTest, ASpreadsheetThatCannotBeWrittenIsNamedInTheMessage) {
    struct Case {
        std::string path;
        std::string reason;  // empty: the generic message alone
        bool closedData;
    };
    const Case cases[] = {
        {Path("nao_existe/rel.xlsx"), "a pasta não existe", false},
        {dir_.string(), "o caminho informado é uma pasta", false},
        {Path("rel.xlsx"), "", true},  // the rows cannot be read: nothing names a file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        dialogs_.Clear();
        if (c.closedData) data_.Close();
        form_->exportar_excel2(data_, c.path);
        ASSERT_EQ(dialogs_.Count(), 1) << "no offer to open a file that was not written";
        EXPECT_EQ(dialogs_.Last().type, ui::MsgDlgType::Information);
        EXPECT_EQ(dialogs_.Last().buttons, ui::mbOK);
        if (c.reason.empty())
            EXPECT_EQ(dialogs_.Last().text, kErroGerar);
        else
            EXPECT_EQ(dialogs_.Last().text,
                      kErroGerar + "\r\n\r\nNão foi possível gravar o arquivo \"" + c.path + "\": " + c.reason + ".");
    }
    EXPECT_TRUE(Files().empty());
}

TEST_F(ExportTest, ViewingTriesTheDesktopsOpenerThenTheOfficeSuiteThenWarns) {
    const std::string file = Path("rel.xlsx");
    struct Case {
        std::vector<std::string> installed;
        std::vector<std::string> tried;
        bool warned;
    };
    const Case cases[] = {
        {{"xdg-open", "soffice"}, {"xdg-open"}, false},
        {{"soffice"}, {"xdg-open", "soffice"}, false},
        {{}, {"xdg-open", "soffice"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.installed));
        ScriptedLauncher launcher(c.installed);
        dialogs_.Clear();
        dialogs_.Answer(ui::IDYES);
        form_->exportar_excel2(data_, file);
        EXPECT_EQ(launcher.Programs(), c.tried);
        for (const auto& argv : launcher.started) EXPECT_EQ(argv, (std::vector<std::string>{argv[0], file}));
        ASSERT_EQ(dialogs_.Count(), c.warned ? 2 : 1);
        if (c.warned) {
            EXPECT_EQ(dialogs_.Last().kind, ui::DialogRequest::Kind::MessageBox);
            EXPECT_EQ(dialogs_.Last().text, kSemPlanilha);
            EXPECT_EQ(dialogs_.Last().caption, ".:: Advertência ::.");
            EXPECT_EQ(dialogs_.Last().flags, ui::MB_OK | ui::MB_ICONWARNING);
        }
    }
    EXPECT_TRUE(fs::exists(file)) << "the file stays written";
}

TEST_F(ExportTest, PdfReplacesAnExistingFileOnlyOnYesAndAFailedExportLeavesItAsItWas) {
    const std::string file = Path("rel.pdf");
    { std::ofstream(file) << "um PDF antigo"; }

    dialogs_.Answer(ui::mrNo);
    form_->exportar_pdf(report_, file);
    ASSERT_EQ(dialogs_.Count(), 1) << "no success message";
    EXPECT_EQ(dialogs_.Last().text, kSobrescrever);
    EXPECT_EQ(dialogs_.Last().type, ui::MsgDlgType::Warning);
    EXPECT_EQ(dialogs_.Last().buttons, ui::mbYesNo);
    EXPECT_EQ(ReadFile(file), "um PDF antigo");

    // A report that fails while printing: the old file stays, no temporary file is left.
    rpt::Report falho;
    falho.LoadLayoutText(R"(<report name="F" mainPipeline="P"><pipeline name="P" dataSource="DS"/>
      <band type="detail" height="6"><dbText name="txX" width="80" height="5" field="INEXISTENTE"/></band>
    </report>)",
                         "falho.rpt.xml");
    falho.BindDataSource(ds_);
    dialogs_.Clear();
    dialogs_.Answer(ui::mrYes);
    EXPECT_THROW(form_->exportar_pdf(falho, file), core::Exception);
    EXPECT_EQ(dialogs_.Count(), 1) << "only the question";
    EXPECT_EQ(ReadFile(file), "um PDF antigo");
    EXPECT_EQ(Files(), std::vector<std::string>{"rel.pdf"});
    EXPECT_EQ(falho.TextFileName, file);

    // Yes: replaced by the printed report; the report stays on the PDF device.
    dialogs_.Clear();
    dialogs_.Answer(ui::mrYes);
    form_->exportar_pdf(report_, file);
    ASSERT_EQ(dialogs_.Count(), 2);
    EXPECT_EQ(dialogs_.Last().text, kExportado);
    EXPECT_EQ(dialogs_.Last().type, ui::MsgDlgType::Information);
    const QString text = rpttest::PdfText(QString::fromStdString(file));
    EXPECT_TRUE(text.contains("Relatório de Exportação")) << text.toStdString();
    EXPECT_TRUE(text.contains("São Paulo"));
    EXPECT_EQ(report_.DeviceType, rpt::dtPDFFile);
    EXPECT_EQ(report_.TextFileName, file);
    EXPECT_FALSE(report_.ShowPrintDialog);
    EXPECT_EQ(Files(), std::vector<std::string>{"rel.pdf"});

    // A folder that does not exist: the error names the file and goes on to the caller.
    try {
        form_->exportar_pdf(report_, Path("nao_existe/rel.pdf"));
        ADD_FAILURE() << "no error";
    } catch (const core::EFileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Não foi possível gravar o arquivo \"" + Path("nao_existe/rel.pdf") + "\": a pasta não existe.");
    }
}

TEST_F(ExportTest, DrivingTheSpreadsheetProgramLetsTheTextDecideAndWidensTheColumns) {
    const std::string file = Path("excel.xlsx");
    form_->exportar_excel(data_, file, 0);
    ASSERT_EQ(dialogs_.Count(), 1);
    EXPECT_EQ(dialogs_.Last().text, kExportado);
    // Numbers and dates as their texts read ("00123" becomes 123; a date with a time of day
    // is no date, so a text); a column is widened to its title (+3) and to its longest text
    // (+10, "São Paulo" counted in characters); the null row writes nothing.
    EXPECT_EQ(XlsxReadBack(file), Lines({
                                      "[Sheet1] widths B=13.71 C=20.71 D=29.71 E=19.71",
                                      "A1 str 'CODIGO'",
                                      "B1 str 'Valor (R$)'",
                                      "C1 str 'EMISSAO'",
                                      "D1 str 'HORA'",
                                      "E1 str 'NOME'",
                                      "F1 str 'NUMERO'",
                                      "A2 int 42",
                                      "B2 float 1234.5",
                                      "C2 datetime 2024-03-05 00:00:00 dd/mm/yyyy",
                                      "D2 str '05/03/2024 10:20:30'",
                                      "E2 str 'São Paulo'",
                                      "F2 int 123",
                                  }));

    // Two columns only; the existing file is asked about first.
    dialogs_.Clear();
    dialogs_.Answer(ui::mrYes);
    form_->exportar_excel(data_, file, 2);
    ASSERT_EQ(dialogs_.Count(), 2);
    EXPECT_EQ(dialogs_.Requests()[0].text, kSobrescrever);
    EXPECT_EQ(XlsxReadBack(file), Lines({"[Sheet1] widths B=13.71", "A1 str 'CODIGO'", "B1 str 'Valor (R$)'",
                                         "A2 int 42", "B2 float 1234.5"}));
    // No: left as it was.
    const std::string before = ReadFile(file);
    dialogs_.Clear();
    dialogs_.Answer(ui::mrNo);
    form_->exportar_excel(data_, file, 0);
    EXPECT_EQ(dialogs_.Count(), 1);
    EXPECT_EQ(ReadFile(file), before);

    // No rows: a worksheet without a single cell, not even the titles.
    MemoryDataSet vazio({{"CODIGO", dbe::ColumnType::Integer}});
    vazio.Open();
    form_->exportar_excel(vazio, Path("vazio.xlsx"), 0);
    EXPECT_EQ(XlsxReadBack(Path("vazio.xlsx")), "[Sheet1]\n");
    // A folder that does not exist goes on to the caller, named.
    EXPECT_THROW(form_->exportar_excel(data_, Path("nao_existe/x.xlsx"), 0), core::EFileError);
}

// The export dialog opened by exportar_relatorio; `body` runs inside it, then it is closed.
class ExportDialogTest : public ExportTest {
protected:
    void Dialogo(const std::function<void(TF_RelatorioExportar&)>& body) {
        bool ran = false;
        ui::Form::OnNextModal([&](ui::Form& f) {
            ran = true;
            auto& d = dynamic_cast<TF_RelatorioExportar&>(f);
            f.activateWindow();
            if (QTest::qWaitForWindowActive(&f))
                body(d);
            else
                ADD_FAILURE() << "the dialog did not become active";
            d.B_Sair->Click();
        });
        form_->exportar_relatorio(data_, report_, 7);
        EXPECT_TRUE(ran);
        uitest::Flush();
        EXPECT_TRUE(F_RelatorioExportar.isNull()) << "the dialog is freed when it closes";
        EXPECT_TRUE(F_Print_Form5.isNull()) << "and its report window with it";
    }
    static void Salvar(TF_RelatorioExportar& d, int formato, const std::string& caminho) {
        d.cxComboFormaExportar->SetItemIndex(formato);
        d.caminho->SetText(caminho);
        d.B_Localiza->Click();
    }
};

TEST_F(ExportDialogTest, OpensOnExcelAndRefusesAnEmptyPath) {
    std::string extensao;
    auto previous = ui::SaveDialog::SetAnswerer([&](const ui::SaveDialog& s) -> std::optional<std::string> {
        extensao = s.DefaultExt;
        return Path("escolhido.xlsx");
    });
    Dialogo([&](TF_RelatorioExportar& d) {
        EXPECT_EQ(d.Caption(), "Exportar");
        EXPECT_EQ(d.Name(), "F_RelatorioExportar");
        EXPECT_EQ(d.size(), QSize(489, 168));
        EXPECT_EQ(d.Q_Registro, &data_);
        EXPECT_EQ(d.ppRelatorio, &report_);
        EXPECT_EQ(d.NumeroTotalColunas, 7);
        ASSERT_FALSE(F_Print_Form5.isNull());
        EXPECT_TRUE(F_Print_Form5->isHidden());
        EXPECT_EQ(d.cxComboFormaExportar->Items(), (std::vector<std::string>{"Excel", "PDF"}));
        EXPECT_EQ(d.cxComboFormaExportar->ItemIndex(), 0);
        EXPECT_EQ(d.B_Localiza->Caption(), "&Salvar");
        EXPECT_EQ(d.B_Localiza->Hint(), "Salvar");
        EXPECT_TRUE(d.B_Localiza->isVisible());
        EXPECT_FALSE(d.b_detalhe->isVisible());
        EXPECT_FALSE(d.b_imprime->isVisible());
        EXPECT_FALSE(d.b_grafico->isVisible());
        EXPECT_EQ(d.caminho->width(), 331);
        EXPECT_EQ(d.cxComboFormaExportar->width(), 219);
        EXPECT_EQ(d.b_arquivo->size(), QSize(20, 22));
        EXPECT_LT(d.Label1->x() + d.Label1->width(), d.cxComboFormaExportar->x());
        EXPECT_LT(d.caminho->x() + d.caminho->width(), d.b_arquivo->x() + 1);
        EXPECT_TRUE(ui::RenderToPng(&d, Output("framework_exportar.png")));

        Salvar(d, 0, "");
        ASSERT_EQ(dialogs_.Count(), 1);
        EXPECT_EQ(dialogs_.Last().text, "Não foi informado o caminho para salvar o arquivo. Por favor, verifique!");
        EXPECT_EQ(dialogs_.Last().type, ui::MsgDlgType::Information);
        EXPECT_EQ(QApplication::focusWidget(), d.caminho);

        d.b_arquivo->Click();
        EXPECT_EQ(d.caminho->Text(), Path("escolhido.xlsx"));
        EXPECT_EQ(extensao, "xlsx");
        ui::SaveDialog::SetAnswerer([](const ui::SaveDialog&) { return std::optional<std::string>(); });
        d.b_arquivo->Click();
        EXPECT_EQ(d.caminho->Text(), Path("escolhido.xlsx")) << "cancelled: the path stays";
    });
    ui::SaveDialog::SetAnswerer(previous);
    EXPECT_TRUE(Files().empty());
}

TEST_F(ExportDialogTest, SalvarWritesTheSpreadsheetAsTypedAndThePdfWithPdfAppended) {
    Dialogo([&](TF_RelatorioExportar& d) {
        dialogs_.Answer(ui::IDNO);
        Salvar(d, 0, Path("rel"));
        Salvar(d, 1, Path("rel"));
        Salvar(d, 1, Path("rel.xlsx"));
        dialogs_.Answer(ui::IDNO);
        Salvar(d, 0, Path("rel"));
        EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
    });
    EXPECT_EQ(Files(), (std::vector<std::string>{"rel", "rel.pdf", "rel.xlsx.pdf"}));
    EXPECT_EQ(ReadFile(Path("rel")).substr(0, 2), "PK") << "a spreadsheet, under the name as typed";
    // Saved twice while the dialog stayed open: a third, empty worksheet. (The reader wants
    // an extension.)
    fs::copy_file(Path("rel"), Path("copia.xlsx"));
    const std::string planilha = XlsxReadBack(Path("copia.xlsx"));
    EXPECT_EQ(planilha.substr(0, planilha.find('\n')), "[Relatório]");
    EXPECT_NE(planilha.find("\n[Sheet2]\n[Sheet3]\n"), std::string::npos) << planilha;
    for (const char* pdf : {"rel.pdf", "rel.xlsx.pdf"})
        EXPECT_TRUE(rpttest::PdfText(QString::fromStdString(Path(pdf))).contains("São Paulo")) << pdf;
    int sucesso = 0;
    for (const auto& r : dialogs_.Requests()) sucesso += r.text == kExportado;
    EXPECT_EQ(sucesso, 2);
}

}  // namespace
