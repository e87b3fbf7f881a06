// The balance sheet window, headless: its controls, its defaults, the warehouse search, the
// checks of a run, the two outputs through the run guard, the printed header, and the
// report when hidden zero balances leave no asset row. A small database per test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinter>
#include <QTest>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BalancoJanelaFixture.h"
#include "U_Preview.h"
#include "U_RBalancoPatrimonialFinanceiro.h"
#include "UiTestSupport.h"
#include "core/DateTime.h"
#include "core/Exception.h"
#include "data/Data.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "reporting/CheckBox.h"
#include "reporting/Image.h"
#include "reporting/Label.h"
#include "reporting/Viewer.h"
#include "ui/DataGrid.h"
#include "ui/Screen.h"
#include "ui/DateEdit.h"
#include "ui/Dialogs.h"
#include "ui/StdCtrls.h"

namespace {

namespace fs = std::filesystem;

// The application object and the shared warehouse search, as the plug-in makes them at load.
class JanelaEnvironment : public uitest::AppEnvironment {
public:
    // The base environment comes first, then the shared search form that the search test reads
    // through F_PesquisaGlobal5->Query.
    void SetUp() override {
        uitest::AppEnvironment::SetUp();
        F_PesquisaGlobal5 = new TF_PesquisaGlobal5(nullptr);
    }
};
// Registration runs during static initialisation, before any test starts, so the environment's
// SetUp runs before the first test.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new JanelaEnvironment);

// Prints every run to a PDF file of the test and counts the print dialogs.
struct ImpressoraDeTeste {
    // arquivo is read on every dialog, so changing it between runs sends the next PDF elsewhere.
    // dialogos counts the dialogs answered.
    std::string arquivo;
    int dialogos = 0;
    ui::PrintDialog::Answerer anterior;
    explicit ImpressoraDeTeste(std::string pdf) : arquivo(std::move(pdf)) {
        // The answerer captures this and is installed for the object's whole life. Each dialog it
        // answers must have print-to-file set, is pointed at a PDF file and is accepted.
        anterior = ui::PrintDialog::SetAnswerer([this](ui::PrintDialog& d) {
            ++dialogos;
            EXPECT_TRUE(d.PrintToFile);
            d.Printer().setOutputFormat(QPrinter::PdfFormat);
            d.Printer().setOutputFileName(QString::fromStdString(arquivo));
            return true;
        });
    }
    // The answerer that was in place before is restored, so a test's printer does not outlive the
    // test.
    ~ImpressoraDeTeste() { ui::PrintDialog::SetAnswerer(anterior); }
};

class JanelaTest : public ::testing::Test {
protected:
    // dados is passed to the fixture; SemAtivoTest passes false.
    explicit JanelaTest(bool dados = true) : fx_(dados) {}

    // The connection, the NLS settings and the session's company are all in place before the
    // window is created, because the window's defaults, such as the chosen company, come from the
    // session.
    void SetUp() override {
        database_ = std::make_unique<db::Database>("Data_Base");
        database_->SetParamsText(fx_.LoginText());
        database_->Open();
        Executar("BEGIN TARBO.SET_NLS_PARAMETERS; END;");
        Executar("BEGIN TARBO.PKG_TARBO.SET_EMPRESA(1); END;");
        janela_ = new TF_RBalancoPatrimonialFinanceiro(nullptr);
        uitest::ShowActive(*janela_);
    }
    // The window is freed and pending events are flushed before the database connection is
    // released.
    void TearDown() override {
        if (janela_) janela_->Free();
        uitest::Flush();
        database_.reset();
    }

    void Executar(const std::string& sql) {
        db::Query q;
        q.DatabaseName = "Data_Base";
        q.SQL.setText(sql);
        q.ExecSQL();
    }
    // The rows are ordered by numero and duplicates are kept: memo " 2\n2" reads back as {2, 2}.
    std::vector<double> ClausulaIn() {
        db::Query q;
        q.DatabaseName = "Data_Base";
        q.SQL.setText("SELECT numero FROM tarbo.clausula_in WHERE chave = 1 ORDER BY numero");
        q.Open();
        std::vector<double> v;
        for (q.First(); !q.Eof(); q.Next()) v.push_back(q.Fields(0).AsFloat());
        return v;
    }

    // March 2026, company 1, every local company, warehouses 1 and 2.
    void Marco() {
        janela_->Edt_DataInicio->setText("01/03/2026");
        janela_->Edt_DataFim->setText("31/03/2026");
        janela_->Edt_DataBase->setText("31/03/2026");
        janela_->MAlmoxarifado->setPlainText("1\n2");
    }
    std::string Cabecalho(const char* nome) { return janela_->ppReport.Get<rpt::Label>(nome).Caption(); }
    std::string Pdf(const char* nome) { return fx_.root + "/" + nome; }
    // Imprime to a PDF file, then the report laid out again, whole, for its pages.
    rpt::Report& ImprimeEGera() {
        ImpressoraDeTeste impressora(Pdf("paginas.pdf"));
        janela_->B_Imprime->Click();
        EXPECT_EQ(impressora.dialogos, 1);
        rpt::Report& r = janela_->ppReport;
        r.Generate();
        r.GenerateAll();
        return r;
    }

    BalancoJanelaFixture fx_;
    std::unique_ptr<db::Database> database_;
    TF_RBalancoPatrimonialFinanceiro* janela_ = nullptr;
};

// A null widget, meaning no active control, reads "(nenhum)".
std::string Nome(QWidget* w) { return w ? w->objectName().toStdString() : "(nenhum)"; }

TEST_F(JanelaTest, ControlesNoLugarComOrdemDeTab) {
    EXPECT_EQ(janela_->windowTitle().toStdString(), "Balanço Patrimonial (Financeiro)");
    struct Lugar {
        const char* nome;
        QRect r;
    };
    const Lugar lugares[] = {
        {"cbxEmpresaLocal", {118, 59, 356, 21}},
        {"cbxEmpresa", {118, 83, 356, 21}},
        {"Edt_DataInicio", {118, 107, 122, 21}},
        {"Edt_DataFim", {248, 107, 122, 21}},
        {"Edt_DataBase", {118, 132, 122, 21}},
        {"MAlmoxarifado", {118, 157, 80, 84}},
        {"Btn_PesquisaAlmoxarifado", {202, 158, 20, 20}},
        {"ChkBxOcultarSaldoZero", {118, 247, 195, 17}},
    };
    for (const Lugar& l : lugares) EXPECT_EQ(janela_->Get<QWidget>(l.nome).geometry(), l.r) << l.nome;
    EXPECT_EQ(janela_->Btn_PesquisaAlmoxarifado->toolTip().toStdString(), "Consulta ...");
    EXPECT_FALSE(janela_->ChkBxOcultarSaldoZero->Checked());
    EXPECT_TRUE(janela_->MAlmoxarifado->toPlainText().isEmpty());

    // Tab from the first control visits the inputs in order and comes back; the search
    // button is no stop.
    janela_->cbxEmpresaLocal->SetFocus();
    std::vector<std::string> ordem;
    for (int i = 0; i < 7; ++i) {
        janela_->SelectNext();
        ordem.push_back(Nome(janela_->ActiveControl()));
    }
    EXPECT_EQ(ordem, (std::vector<std::string>{"cbxEmpresa", "Edt_DataInicio", "Edt_DataFim", "Edt_DataBase",
                                               "MAlmoxarifado", "ChkBxOcultarSaldoZero", "cbxEmpresaLocal"}));
    // The rendered window is saved under UI_OUTPUT.
    ui::RenderToPng(janela_, UI_OUTPUT "/balanco_janela.png");
}

TEST_F(JanelaTest, PadroesAoMostrar) {
    // Today is formatted as dd/mm/yyyy with zero padding; 5 March 2026 gives "05/03/2026".
    const std::string hoje = [] {
        const auto d = core::DecodeDateTime(core::Date());
        return QString::asprintf("%02d/%02d/%04d", d.day, d.month, d.year).toStdString();
    }();
    EXPECT_EQ(janela_->Edt_DataInicio->Text(), hoje);
    EXPECT_EQ(janela_->Edt_DataFim->Text(), hoje);
    EXPECT_EQ(janela_->Edt_DataBase->Text(), hoje);
    // The session's company; the local companies start with every one.
    EXPECT_EQ(janela_->cbxEmpresa->Text(), "( 01) Comércio Ltda");
    EXPECT_EQ(janela_->cbxEmpresaLocal->Text(), " <Todas>");
    // " <Todas>" carries the key 0.
    EXPECT_EQ(janela_->cbxEmpresaLocal->KeyValue().toInt(), 0);
    // Only the companies the user may see; " <Todas>" is not a company.
    std::vector<std::string> locais, empresas;
    for (int i = 0; i < janela_->cbxEmpresaLocal->count(); ++i)
        locais.push_back(janela_->cbxEmpresaLocal->itemText(i).toStdString());
    for (int i = 0; i < janela_->cbxEmpresa->count(); ++i)
        empresas.push_back(janela_->cbxEmpresa->itemText(i).toStdString());
    EXPECT_EQ(locais, (std::vector<std::string>{" <Todas>", "( 01) Comércio Ltda", "( 02) Indústria Sem Logo S/A"}));
    EXPECT_EQ(empresas, (std::vector<std::string>{"( 01) Comércio Ltda", "( 02) Indústria Sem Logo S/A"}));
}

// memo is the text before the search, and empresa is the key set on cbxEmpresa. oferecidos holds
// the codes the search must list, confirma chooses OK or Cancel, and depois is the memo text
// expected afterwards.
struct Pesquisa {
    const char* memo;
    int empresa;
    std::set<int> oferecidos;
    bool confirma;
    const char* depois;
};

class PesquisaTest : public JanelaTest, public ::testing::WithParamInterface<Pesquisa> {};

// Never offered: a warehouse already listed, an inactive one (4), one of a company the
// user may not see (5), one of another company when a company is chosen.
TEST_P(PesquisaTest, OfereceSoOsAlmoxarifadosPermitidos) {
    const Pesquisa& p = GetParam();
    janela_->MAlmoxarifado->setPlainText(p.memo);
    janela_->cbxEmpresa->SetKeyValue(core::Variant(p.empresa));
    std::set<int> oferecidos;
    // The handler runs when the next modal form opens. It gathers every "Código" of the search
    // query and then returns to the first row, so confirming picks the first code offered.
    ui::Form::OnNextModal([&](ui::Form& f) {
        db::Query& q = F_PesquisaGlobal5->Query;
        for (q.First(); !q.Eof(); q.Next()) oferecidos.insert(q.FieldByName("Código").AsInteger());
        q.First();
        f.SetModalResult(p.confirma ? ui::mrOk : ui::mrCancel);
    });
    // Expected results per case: memo "1" with company 1 offers {2} and gives "1\n2". A cancel
    // leaves the memo as it was. Memo "3\n\n" with every company offers {1, 2, 6} and adds 1 after
    // the existing text, giving "3\n\n1".
    janela_->Btn_PesquisaAlmoxarifado->Click();
    EXPECT_EQ(oferecidos, p.oferecidos);
    EXPECT_EQ(janela_->MAlmoxarifado->toPlainText().toStdString(), p.depois);
    // After the search, focus is back on the memo.
    EXPECT_EQ(janela_->ActiveControl(), janela_->MAlmoxarifado);
}

INSTANTIATE_TEST_SUITE_P(Casos, PesquisaTest,
                         ::testing::Values(Pesquisa{"1", 1, {2}, true, "1\n2"}, Pesquisa{"", 2, {3, 6}, false, ""},
                                           Pesquisa{"3\n\n", 0, {1, 2, 6}, true, "3\n\n1"}));

// memo is the text typed, clausula the IN-clause rows expected under key 1, and lista the
// warehouse list printed in the header.
struct Linhas {
    const char* memo;
    std::vector<double> clausula;
    const char* lista;
};

class LinhasTest : public JanelaTest, public ::testing::WithParamInterface<Linhas> {};

// Empty lines are skipped; a line's text goes into the printed list as typed (leading blanks
// included), and a code typed twice is written twice.
TEST_P(LinhasTest, ViramClausulaInEListaDoCabecalho) {
    const Linhas& l = GetParam();
    Marco();
    janela_->MAlmoxarifado->setPlainText(l.memo);
    ImpressoraDeTeste impressora(Pdf("linhas.pdf"));
    janela_->B_Imprime->Click();
    EXPECT_EQ(impressora.dialogos, 1);
    EXPECT_EQ(ClausulaIn(), l.clausula);
    // The window's Almoxarifado string and the header label must both hold the same list.
    EXPECT_EQ(janela_->Almoxarifado, l.lista);
    EXPECT_EQ(Cabecalho("ppAlmoxarifado"), l.lista);
    // A non-empty file shows the run reached the PDF.
    EXPECT_GT(fs::file_size(impressora.arquivo), 0u);
}

INSTANTIATE_TEST_SUITE_P(Casos, LinhasTest,
                         ::testing::Values(Linhas{"3\n\n7", {3, 7}, "3,7"}, Linhas{" 2\n2", {2, 2}, " 2,2"}));

TEST_F(JanelaTest, LinhaComBrancoNoFimPararComOErroDeConversao) {
    Marco();
    // The trailing blank on "3 " fails the number conversion. The exception text quotes the line
    // as '3 '.
    janela_->MAlmoxarifado->setPlainText("1\n3 \n2");
    ui::DialogRecorder dialogos;
    ImpressoraDeTeste impressora(Pdf("branco.pdf"));
    janela_->B_Imprime->Click();
    ASSERT_EQ(dialogos.Count(), 1);
    EXPECT_EQ(dialogos.Last().kind, ui::DialogRequest::Kind::Exception);
    EXPECT_NE(dialogos.Last().text.find("'3 '"), std::string::npos) << dialogos.Last().text;
    // The run stops before the print dialog. The row for 1, written before the bad line, stays in
    // the table.
    EXPECT_EQ(impressora.dialogos, 0);
    EXPECT_EQ(ClausulaIn(), std::vector<double>{1});  // the lines before it stay
    // The guard was released: the next run goes through.
    janela_->MAlmoxarifado->setPlainText("1");
    // A second run with a valid memo prints, so the guard was released after the exception.
    janela_->B_Imprime->Click();
    EXPECT_EQ(impressora.dialogos, 1);
}

// inicio and fim are the typed dates and memo the warehouse text. texto is the expected warning
// and foco the control that must get focus.
struct Aviso {
    const char* inicio;
    const char* fim;
    const char* memo;
    const char* texto;
    const char* foco;
};

class AvisoTest : public JanelaTest, public ::testing::WithParamInterface<Aviso> {};

TEST_P(AvisoTest, ParaAntesDeImprimir) {
    const Aviso& a = GetParam();
    janela_->Edt_DataInicio->setText(a.inicio);
    janela_->Edt_DataFim->setText(a.fim);
    janela_->MAlmoxarifado->setPlainText(a.memo);
    ui::DialogRecorder dialogos;
    ImpressoraDeTeste impressora(Pdf("aviso.pdf"));
    // Both buttons are checked in turn, with the recorder cleared before each click. Each click
    // must give one warning, with only an OK button, and move focus to the named control.
    for (ui::SpeedButton* b : {janela_->B_Imprime, janela_->B_Visualiza}) {
        dialogos.Clear();
        b->Click();
        ASSERT_EQ(dialogos.Count(), 1);
        EXPECT_EQ(dialogos.Last().text, a.texto);
        EXPECT_EQ(dialogos.Last().type, ui::MsgDlgType::Warning);
        EXPECT_EQ(dialogos.Last().buttons, unsigned{ui::mbOK});
        EXPECT_EQ(Nome(janela_->ActiveControl()), a.foco);
    }
    EXPECT_EQ(impressora.dialogos, 0);
    // No print dialog appeared and the report query was never opened.
    EXPECT_FALSE(janela_->Qr_Relatorio.Active());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AvisoTest,
    ::testing::Values(Aviso{"", "31/03/2026", "1", "ATENÇÃO: É necessário informar a data inicial.", "Edt_DataInicio"},
                      Aviso{"01/03/2026", "", "1", "ATENÇÃO: É necessário informar a data final.", "Edt_DataFim"},
                      Aviso{"02/03/2026", "01/03/2026", "1",
                            "ATENÇÃO: A data final deve ser maior ou igual a data inicial.", "Edt_DataInicio"},
                      Aviso{"01/03/2026", "31/03/2026", "\n\n", "Atenção! O Almoxarifado deve ser informado!.",
                            "MAlmoxarifado"}));

TEST_F(JanelaTest, ImprimeEVisualizaPassamPeloGuarda) {
    Marco();
    ImpressoraDeTeste impressora(Pdf("guarda.pdf"));
    janela_->B_Imprime->Click();
    EXPECT_EQ(impressora.dialogos, 1);
    // Printing sets the device to the printer. Preview, below, sets it to the screen.
    EXPECT_EQ(janela_->ppReport.DeviceType, rpt::dtPrinter);

    bool mostrou = false;
    // The preview form opens modal; the handler checks that it shows this window's report.
    ui::Form::OnNextModal([&](ui::Form& f) {
        mostrou = true;
        ASSERT_EQ(&f, F_Preview.data());
        EXPECT_EQ(F_Preview->ppViewer1->GetReport(), &janela_->ppReport);
        EXPECT_EQ(janela_->ppReport.DeviceType, rpt::dtScreen);
        // A click on either button while the preview is up is dropped.
        janela_->B_Imprime->Click();
        janela_->B_Visualiza->Click();
        EXPECT_EQ(impressora.dialogos, 1);
        f.Close();
    });
    // The button clicks inside the handler come while the preview is up; the dialog count staying
    // at 1 shows they were ignored.
    janela_->B_Visualiza->Click();
    EXPECT_TRUE(mostrou);
    uitest::Flush();
    // Once events are flushed, F_Preview is null.
    EXPECT_TRUE(F_Preview.isNull());  // released with the run
    janela_->B_Imprime->Click();      // and the guard with it
    EXPECT_EQ(impressora.dialogos, 2);
}

TEST_F(JanelaTest, SegundaExecucaoMantemOLogoERenovaOCabecalho) {
    Marco();
    ImpressoraDeTeste impressora(Pdf("primeira.pdf"));
    janela_->B_Imprime->Click();
    // The logo picture is kept so that, after the second run, it can be checked to be the same
    // picture.
    rpt::Image& logo = janela_->ppReport.Get<rpt::Image>("ppImage1");
    ASSERT_TRUE(logo.HasPicture());
    EXPECT_EQ(logo.Tag, 1);
    const auto primeiroLogo = logo.SharedPicture();
    EXPECT_EQ(Cabecalho("ppEmpresaLocal"), " <Todas>");
    EXPECT_EQ(Cabecalho("ppEmpresa"), "( 01) Comércio Ltda");
    EXPECT_EQ(Cabecalho("ppPeriodo"), "01/03/2026 a 31/03/2026");
    EXPECT_EQ(Cabecalho("ppDataBase"), "31/03/2026");
    EXPECT_EQ(Cabecalho("ppAlmoxarifado"), "1,2");
    EXPECT_EQ(Cabecalho("ppNomeUsuario"), "TESTE");
    EXPECT_FALSE(janela_->ppReport.Get<rpt::CheckBox>("myCheckBoxSaldoZero").Checked);

    // Other choices: the logo (of the session's company) stays as loaded, the rest follows.
    emit janela_->cbxEmpresa->activated(1);
    emit janela_->cbxEmpresaLocal->activated(1);
    janela_->Edt_DataInicio->setText("01/04/2026");
    janela_->Edt_DataFim->setText("30/04/2026");
    janela_->Edt_DataBase->setText("15/04/2026");
    janela_->MAlmoxarifado->setPlainText("6");
    janela_->ChkBxOcultarSaldoZero->SetChecked(true);
    // The printer's lambda reads arquivo at the next dialog, so the second run goes to its own
    // file.
    impressora.arquivo = Pdf("segunda.pdf");
    janela_->B_Imprime->Click();
    EXPECT_EQ(impressora.dialogos, 2);
    // The picture is the same one even though company 2 is now chosen.
    EXPECT_EQ(logo.SharedPicture(), primeiroLogo);
    EXPECT_EQ(Cabecalho("ppEmpresaLocal"), "( 01) Comércio Ltda");
    EXPECT_EQ(Cabecalho("ppEmpresa"), "( 02) Indústria Sem Logo S/A");
    EXPECT_EQ(Cabecalho("ppPeriodo"), "01/04/2026 a 30/04/2026");
    EXPECT_EQ(Cabecalho("ppDataBase"), "15/04/2026");
    EXPECT_EQ(Cabecalho("ppAlmoxarifado"), "6");
    EXPECT_TRUE(janela_->ppReport.Get<rpt::CheckBox>("myCheckBoxSaldoZero").Checked);
}

// The layout as laid out: the header under the top margin, the liabilities region always
// 2.141 mm below the end of the assets region, formats of the figures.
TEST_F(JanelaTest, PaginaComOsBlocosNoLugar) {
    Marco();
    rpt::Report& r = ImprimeEGera();
    // The page is 215.9 by 279.4 mm and every position below includes the 6.35 mm margin.
    ASSERT_EQ(r.PageCount(), 1);
    const auto pagina = r.GetPage(0);
    EXPECT_NEAR(pagina->size.width(), 215.9, 1e-6);
    EXPECT_NEAR(pagina->size.height(), 279.4, 1e-6);
    auto caixa = [&](const char* nome) {
        const auto itens = pagina->ItemsOf(nome);
        EXPECT_FALSE(itens.empty()) << nome;
        return itens.empty() ? QRectF() : itens.front()->box;
    };
    EXPECT_NEAR(caixa("ppTitulo").left(), 6.35 + 153.447, 1e-3);
    EXPECT_NEAR(caixa("ppTitulo").top(), 6.35 + 14.552, 1e-3);
    EXPECT_NEAR(caixa("ppRegion_Passivo").top() - caixa("ppRegion_Ativos").bottom(), 2.141, 1e-3);
    // 279.4 - 6.35 - 4.498 + 0.529 gives 269.081 mm.
    EXPECT_NEAR(caixa("ppEmissao").top(), 279.4 - 6.35 - 4.498 + 0.529, 1e-3);
    std::vector<std::string> bancos, valores;
    for (const auto* d : pagina->ItemsOf("ppAtivoCodigoBanco")) bancos.push_back(d->text);
    for (const auto* d : pagina->ItemsOf("ppAtivoValorTotal")) valores.push_back(d->text);
    EXPECT_EQ(bancos, (std::vector<std::string>{"341", "001", "001"}));
    // The figures use a dot for thousands and a comma for decimals.
    EXPECT_EQ(valores, (std::vector<std::string>{"120,25", "500,00", "1.050,50"}));
    EXPECT_EQ(pagina->ItemsOf("ppTotalGeralAtivo").front()->text, "1.880,75");
}

class SemAtivoTest : public JanelaTest {
protected:
    // The fixture is built without data, so with zero balances hidden the asset query returns no
    // rows.
    SemAtivoTest() : JanelaTest(false) {}
};

// Hidden zero balances and no asset row: "ATIVO" without rows, then the stock and the
// liabilities with their totals, rather than a blank page.
TEST_F(SemAtivoTest, ImprimeOsBlocosQueTemLinhas) {
    Marco();
    janela_->ChkBxOcultarSaldoZero->SetChecked(true);
    rpt::Report& r = ImprimeEGera();
    ASSERT_TRUE(janela_->Qr_Relatorio.IsEmpty());
    ASSERT_EQ(r.PageCount(), 1);
    const std::vector<std::string> textos = r.GetPage(0)->Texts();
    auto tem = [&](const std::string& t) { return std::find(textos.begin(), textos.end(), t) != textos.end(); };
    for (const char* t : {"Balanço Patrimonial", "ATIVO", "ESTOQUE", "PASSIVO", "CONTAS A PAGAR",
                          "PREJUÍZO ACUMULADO NO PERÍODO", "Diferença de Balanço", "0,00"})
        EXPECT_TRUE(tem(t)) << t;
    // With no asset rows, the receivables caption is not printed.
    EXPECT_FALSE(tem("CONTAS A RECEBER"));
}

}  // namespace
