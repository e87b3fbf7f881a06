// The printed inconsistency listing against a fixture database: its PDF read back with
// pdftotext and rendered to a picture, the header texts at every printing, the whole
// description on paper against the shortened one in the grid.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>

#include "ErpSessionFixture.h"
#include "LoginSettingsFor.h"
#include "PdfTools.h"
#include "UiTestSupport.h"
#include "core/FormatSettings.h"
#include "session/U_Datamodule_Library.h"
#include "session/U_ProcessarContabilizacaoInconsistencia.h"
#include "ui/Dialogs.h"
#include "ui/ScopedFree.h"

static ::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new uitest::AppEnvironment);

namespace {

// 40 numbered words, "palavra01 ... palavra40": 399 characters.
std::string Longa() {
    std::string d;
    for (int i = 1; i <= 40; ++i)
        d += (i > 1 ? " palavra" : "palavra") + std::string(i < 10 ? "0" : "") + std::to_string(i);
    return d;
}

QString SemEspacos(QString s) { return s.remove(QRegularExpression("\\s")); }

// The listing over three recorded inconsistencies, the session logged in by itself on the
// fixture database.
class ListagemTest : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = std::make_unique<TDataModule_Library>(nullptr, SettingsFor(erp_));
        dbe::catalog::Exec(erp_.dir, "tarbo_fis",
                           "INSERT INTO INCONSISTENCIA_CONTABILIZACAO VALUES "
                           "(1, '2024-03-05 00:00:00', 30, 'TITULO RECEBER', 'NF 30', '" +
                               Longa() +
                               "'),"
                               "(2, '2024-03-04 00:00:00', 20, 'TITULO PAGAR', 'NF 20', 'Conta contábil inexistente'),"
                               "(1, '2024-03-05 00:00:00', 10, 'CONTA CORRENTE', '12345-6', 'Sem conta contábil');");
        dir_ = QDir::temp().filePath(QString("listagem_%1").arg(QCoreApplication::applicationPid()));
        QDir().mkpath(dir_);
    }
    void TearDown() override {
        ui::PrintDialog::SetAnswerer(nullptr);
        QDir(dir_).removeRecursively();
        module_.reset();
    }
    QString File(const QString& name) const { return QDir(dir_).filePath(name); }
    // The print dialog answered with printing to the PDF file `name`.
    void ImprimirEm(const QString& name) {
        ui::PrintDialog::SetAnswerer([file = File(name)](ui::PrintDialog& d) {
            d.Printer().setOutputFormat(QPrinter::PdfFormat);
            d.Printer().setOutputFileName(file);
            return true;
        });
    }
    // The header lines of a printed listing: company and period.
    static QString Cabecalho(const QString& text) {
        const auto m = QRegularExpression("(Empresa:[^\\n]*)\\n\\s*(Período:[^\\n]*)").match(text);
        return m.hasMatch() ? m.captured(1).simplified() + " | " + m.captured(2).simplified() : QString();
    }

    core::ScopedFormatSettings br_{core::FormatSettings::Brazilian()};
    ErpSessionFixture erp_;
    std::unique_ptr<TDataModule_Library> module_;
    QString dir_;
};

TEST_F(ListagemTest, PdfHoldsTheHeaderTheRowsAndTheWholeDescription) {
    auto* w = new TF_ProcessarContabilizacaoInconsistencia(nullptr);
    ui::ScopedFree free(w);
    ASSERT_EQ(w->Q_Relatorio, &w->Relatorio.Pipeline("Q_Relatorio"));
    EXPECT_EQ(w->Q_Relatorio->DataSource(), &w->DS_Inconsistencia);

    // The grid: one row per inconsistency counted in its footer, the description cut at 250.
    auto& grid = *w->cxGrid1DBTableView1;
    EXPECT_EQ(grid.FooterText(), "Total:3");
    const QString naGrade = grid.model()->index(2, 5).data().toString();
    EXPECT_EQ(naGrade.size(), 250);
    EXPECT_TRUE(QString::fromStdString(Longa()).startsWith(naGrade));

    w->Relatorio.DeviceType = rpt::dtPDFFile;
    w->Relatorio.TextFileName = File("listagem.pdf").toStdString();
    ASSERT_TRUE(w->Relatorio.Print());
    const QString text = rpttest::PdfText(File("listagem.pdf"));
    EXPECT_EQ(Cabecalho(text), QString::fromStdString("Empresa: COMéRCIO LTDA | Período: " + w->sPeriodoContabil));
    for (const char* re : {R"(Relação Inconsistências Contabilização)",
                           R"(\n\s*2\s+04/03/2024\s+20\s+TITULO PAGAR\s+NF 20\s+Conta contábil inexistente\n)",
                           R"(\n\s*1\s+05/03/2024\s+10\s+CONTA CORRENTE\s+12345-6\s+Sem conta contábil\n)",
                           R"(\n\s*1\s+05/03/2024\s+30\s+TITULO RECEBER\s+NF 30\s+palavra01 palavra02)",
                           R"(Tarbo - Sistemas Corporativos - RB\s+Emissão:\s+\d\d/\d\d/\d{4}\s+Pag\.:\s+1\n)"})
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(re)).match(text).hasMatch()) << re << "\n"
                                                                                      << text.toStdString();
    // Printed whole, over several lines.
    EXPECT_TRUE(SemEspacos(text).contains(SemEspacos(QString::fromStdString(Longa()))));

    // A look at the page (left in the build tree).
    const QString png = QString(UI_OUTPUT) + "/session_listagem_p1";
    rpttest::Tool("pdftoppm", {"-png", "-r", "80", "-f", "1", "-l", "1", "-singlefile", File("listagem.pdf"), png});
    EXPECT_FALSE(QImage(png + ".png").isNull());
}

TEST_F(ListagemTest, ImprimeGoesToThePrinterWithTheHeaderTextsOfEachPrinting) {
    auto* w = new TF_ProcessarContabilizacaoInconsistencia(nullptr);
    ui::ScopedFree free(w);
    const QString esperado = QString::fromStdString("Empresa: COMéRCIO LTDA | Período: " + w->sPeriodoContabil);
    ImprimirEm("primeira.pdf");
    w->B_Imprime->Click();
    ImprimirEm("segunda.pdf");
    w->B_Imprime->Click();
    EXPECT_EQ(Cabecalho(rpttest::PdfText(File("primeira.pdf"))), esperado);
    EXPECT_EQ(Cabecalho(rpttest::PdfText(File("segunda.pdf"))), esperado);
    EXPECT_EQ(w->Relatorio.DeviceType, rpt::dtPrinter);

    // The texts are taken at each printing.
    w->sEmpresaContabil = "OUTRA EMPRESA";
    w->sPeriodoContabil = "01/01/2024 a 31/01/2024";
    ImprimirEm("terceira.pdf");
    w->B_Imprime->Click();
    EXPECT_EQ(Cabecalho(rpttest::PdfText(File("terceira.pdf"))),
              "Empresa: OUTRA EMPRESA | Período: 01/01/2024 a 31/01/2024");

    // Cancelled: nothing printed.
    ui::PrintDialog::SetAnswerer([](ui::PrintDialog&) { return false; });
    w->B_Imprime->Click();
    EXPECT_EQ(QDir(dir_).entryList(QDir::Files).size(), 3);
}

}  // namespace
