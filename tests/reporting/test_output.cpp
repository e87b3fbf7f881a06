// The inconsistency listing's layout, and reports on paper: the PDF file device and the
// printer device printing to a file, read back with the poppler tools.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "ReportTestSupport.h"
#include "core/DateTime.h"
#include "core/FormatSettings.h"
#include "reporting/Label.h"
#include "reporting/PdfDevice.h"
#include "reporting/TextMeasure.h"
#include "ui/Dialogs.h"

using namespace rpttest;
using rpt::DisplayItem;

static ::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

namespace {

constexpr double kTol = 1e-6;
const std::string kLayout = std::string(LAYOUT_DIR) + "/U_ProcessarContabilizacaoInconsistencia.rpt.xml";

std::string Tool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput().toStdString();
}

std::string Description(int i) {
    std::string d = "Conta contábil não encontrada para o lançamento " + std::to_string(i) + ".";
    if (i % 7 == 0)
        for (int k = 0; k < 12; ++k) d += " Verifique o plano de contas e a parametrização do evento contábil.";
    return d;
}

// The inconsistency listing over n made-up rows.
class ListingTest : public ::testing::Test {
protected:
    core::ScopedFormatSettings brazilian{core::FormatSettings::Brazilian()};
    Source q{{{"CODIGO_EMPRESA", dbe::ColumnType::Float},
              {"DATA", dbe::ColumnType::DateTime},
              {"CHAVE", dbe::ColumnType::Float},
              {"ESPECIE"},
              {"DOCUMENTO"},
              {"DESCRICAO_ERRO"},
              {"DESCRICAO"}},
             "DS_Inconsistencia"};
    rpt::Report report;
    QString dir;

    void SetUp() override {
        dir = QDir::temp().filePath(QString("rpt_output_%1").arg(QCoreApplication::applicationPid()));
        QDir().mkpath(dir);
    }
    void TearDown() override { QDir(dir).removeRecursively(); }

    void Fill(int n) {
        for (int i = 1; i <= n; ++i) {
            const std::string d = Description(i);
            q.data.AddRow({Num(1), dbe::Value::DateIso("2024-03-05 00:00:00"), Num(1000 + i), Txt("LANCAMENTO"),
                           Txt("DOC-" + std::to_string(i)), Txt(d), Txt(d.substr(0, 250))});
        }
        q.data.Open();
        report.LoadLayout(kLayout);
        ASSERT_EQ(report.BindDataSource(q.ds), 1);
        report.BeforePrint = [this] {
            report.Get<rpt::Label>("pplbEmpresa").SetCaption("EMPRESA TESTE LTDA");
            report.Get<rpt::Label>("pplbPeriodo").SetCaption("05/03/2024 a 05/03/2024");
        };
    }
    QString File(const char* name) const { return QDir(dir).filePath(name); }
};

}  // namespace

TEST_F(ListingTest, LayoutPrintsHeaderRowsWithTheWholeDescriptionAndFooter) {
    Fill(7);
    EXPECT_EQ(report.DeviceType, rpt::dtPrinter);
    report.GenerateAll();
    ASSERT_EQ(report.PageCount(), 1);
    const rpt::Page& p = *report.GetPage(0);
    EXPECT_NEAR(p.size.width(), 210.079, kTol);
    EXPECT_NEAR(p.size.height(), 296.863, kTol);
    const DisplayItem& title = One(p, "ppTitulo");
    EXPECT_EQ(title.text, "Relação Inconsistências Contabilização");
    EXPECT_EQ(title.box, QRectF(6.35 + 99.748, 6.35 + 11.377, 97.102, 5.821));
    EXPECT_EQ(title.align, rpt::TextAlign::Right);
    EXPECT_EQ(One(p, "pplbEmpresa").text, "EMPRESA TESTE LTDA");
    EXPECT_NEAR(One(p, "pplbEmpresa").box.left(), 6.35 + 15.61, kTol);
    EXPECT_TRUE(One(p, "pplbPeriodo").font->Italic);
    // Rows start under the header; the description prints whole, over as many lines as it needs.
    const auto keys = p.ItemsOf("ppChave");
    ASSERT_EQ(keys.size(), 7u);
    EXPECT_EQ(keys[0]->text, "1001");
    EXPECT_NEAR(keys[0]->box.top(), 6.35 + 38.1, kTol);
    EXPECT_EQ(p.ItemsOf("ppData")[0]->text, "05/03/2024");
    std::string printed;
    const auto lines = p.ItemsOf("ppDescricaoErro");
    for (const DisplayItem* d : lines)
        if (d->box.top() >= keys[6]->box.top() - kTol) printed += (printed.empty() ? "" : " ") + d->text;
    EXPECT_GT(Description(7).size(), 250u);
    EXPECT_EQ(printed, Description(7));
    // Footer at the bottom margin.
    const double footerTop = 296.863 - 19.05 - 5.027;
    EXPECT_NEAR(One(p, "ppPagina").box.top(), footerTop + 0.529, kTol);
    EXPECT_EQ(One(p, "ppPagina").text, "1");
    EXPECT_EQ(One(p, "ppEmissao").text, core::DateToStr(core::Date()));
    EXPECT_EQ(One(p, "ppRotuloSistema").text, "Tarbo - Sistemas Corporativos - RB");
}

TEST_F(ListingTest, PdfFileHoldsTheLinesEmbeddedFontSubsetsPageSizeAndBookmarks) {
    Fill(150);
    report.DeviceType = rpt::dtPDFFile;
    report.TextFileName = File("listagem.pdf").toStdString();
    ASSERT_TRUE(report.Print());
    const int pages = report.PageCount();
    ASSERT_GT(pages, 2);

    const std::string info = Tool("pdfinfo", {File("listagem.pdf")});
    EXPECT_TRUE(QRegularExpression(QString("Pages:\\s+%1\n").arg(pages)).match(QString::fromStdString(info)).hasMatch()) << info;
    const auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(QString::fromStdString(info));
    ASSERT_TRUE(size.hasMatch()) << info;
    EXPECT_NEAR(size.captured(1).toDouble(), 210.079 / 25.4 * 72, 1);
    EXPECT_NEAR(size.captured(2).toDouble(), 296.863 / 25.4 * 72, 1);
    EXPECT_TRUE(QRegularExpression("Title:\\s+Report\n").match(QString::fromStdString(info)).hasMatch());

    const std::string fonts = Tool("pdffonts", {File("listagem.pdf")});
    const QStringList rows = QString::fromStdString(fonts).split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(rows.isEmpty()) << fonts;
    for (const QString& row : rows) {
        EXPECT_TRUE(QRegularExpression(R"(^[A-Z]{6}\+LiberationSans\S*\s.*\syes\s+yes\s)").match(row).hasMatch())
            << row.toStdString();
    }

    const QString text = QString::fromStdString(Tool("pdftotext", {"-layout", File("listagem.pdf"), "-"}));
    for (const char* re : {R"(Relação Inconsistências Contabilização)", R"(Empresa:\s+EMPRESA TESTE LTDA)",
                           R"(Período:\s+05/03/2024 a 05/03/2024)",
                           R"(Empresa\s+Data\s+Chave\s+Espécie\s+Documento\s+Descrição)",
                           R"(\n\s*1\s+05/03/2024\s+1001\s+LANCAMENTO\s+DOC-1\s+Conta contábil não encontrada para o lançamento 1\.)",
                           R"(Tarbo - Sistemas Corporativos - RB\s+Emissão:\s+\d\d/\d\d/\d{4}\s+Pag\.:\s+1\n)"}) {
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(re)).match(text).hasMatch()) << re;
    }
    EXPECT_TRUE(QRegularExpression(QString("Pag\\.:\\s+%1\n").arg(pages)).match(text).hasMatch());
    EXPECT_TRUE(text.contains(QStringLiteral("DOC-150")));

    // Bookmarks, as another reader sees them: the report, then one per page.
    const QString xml = QString::fromStdString(Tool("pdftohtml", {"-xml", "-stdout", "-i", "-q", File("listagem.pdf")}));
    EXPECT_TRUE(xml.contains(QStringLiteral("<outline>")));
    EXPECT_TRUE(xml.contains(QStringLiteral(">Report</item>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<item page=\"1\">Página 1</item>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<item page=\"%1\">Página %1</item>").arg(pages)));

    // A look at page 1 as a picture (left in the build tree).
    const QString png = QString(UI_OUTPUT) + "/inconsistencias_p1";
    Tool("pdftoppm", {"-png", "-r", "80", "-f", "1", "-l", "1", "-singlefile", File("listagem.pdf"), png});
    QImage img(png + ".png");
    ASSERT_FALSE(img.isNull());
    int dark = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) dark += qGray(img.pixel(x, y)) < 128;
    EXPECT_GT(dark, 1000);
}

TEST_F(ListingTest, PrinterGoesThroughThePrintDialogAndPrintsToAFile) {
    Fill(150);
    int runs = 0;
    auto before = report.BeforePrint;
    report.BeforePrint = [&] {
        ++runs;
        before();
    };
    ui::PrintDialog* seen = nullptr;
    bool offered = false;
    auto answer = [&](bool ok, int from, int to, const QString& file) {
        return [=, &seen, &offered](ui::PrintDialog& d) {
            seen = &d;
            offered = d.PrintToFile;
            d.Printer().setOutputFormat(QPrinter::PdfFormat);
            d.Printer().setOutputFileName(file);
            d.FromPage = from;
            d.ToPage = to;
            return ok;
        };
    };
    // Cancelled: nothing generated, nothing written.
    auto previous = ui::PrintDialog::SetAnswerer(answer(false, 0, 0, File("cancelado.pdf")));
    EXPECT_FALSE(report.Print());
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(QFile::exists(File("cancelado.pdf")));
    EXPECT_TRUE(offered);
    // Pages 2 to 3 printed to a file, with the bookmarks of those pages.
    ui::PrintDialog::SetAnswerer(answer(true, 2, 3, File("impresso.pdf")));
    EXPECT_TRUE(report.Print());
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(QRegularExpression("Pages:\\s+2\n").match(QString::fromStdString(Tool("pdfinfo", {File("impresso.pdf")}))).hasMatch());
    const QString text = QString::fromStdString(Tool("pdftotext", {"-layout", File("impresso.pdf"), "-"}));
    EXPECT_TRUE(QRegularExpression("Pag\\.:\\s+2\n").match(text).hasMatch());
    EXPECT_TRUE(QRegularExpression("Pag\\.:\\s+3\n").match(text).hasMatch());
    EXPECT_FALSE(QRegularExpression("Pag\\.:\\s+1\n").match(text).hasMatch());
    const QString xml = QString::fromStdString(Tool("pdftohtml", {"-xml", "-stdout", "-i", "-q", File("impresso.pdf")}));
    EXPECT_TRUE(xml.contains(QStringLiteral("<item page=\"1\">Página 2</item>"))) << xml.toStdString();
    EXPECT_FALSE(xml.contains(QStringLiteral("Página 1<")));
    // Printing to a file not allowed: the dialog does not offer it.
    report.AllowPrintToFile = false;
    ui::PrintDialog::SetAnswerer(answer(false, 0, 0, File("x.pdf")));
    report.Print();
    EXPECT_FALSE(offered);
    ui::PrintDialog::SetAnswerer(previous);
}

TEST_F(ListingTest, PdfDeviceWithoutAFileNameOrWithAnUnwritableOneFails) {
    Fill(3);
    report.DeviceType = rpt::dtPDFFile;
    report.TextFileName = "";
    EXPECT_THROW(report.Print(), core::Exception);
    report.TextFileName = File("nao/existe/relatorio.pdf").toStdString();
    EXPECT_THROW(report.Print(), core::Exception);
    EXPECT_EQ(rpt::Report::ExpandFileName("($MyDocuments)\\Report.pdf"),
              QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Report.pdf").toStdString());
}
