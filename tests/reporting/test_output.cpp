// The inconsistency listing's layout, and reports on paper: the PDF file device and the
// printer device printing to a file, read back with the poppler tools.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>

#include "PdfTools.h"
#include "ReportTestSupport.h"
#include "core/DateTime.h"
#include "core/FormatSettings.h"
#include "reporting/CheckBox.h"
#include "reporting/Image.h"
#include "reporting/Label.h"
#include "reporting/PagePainter.h"
#include "reporting/PdfDevice.h"
#include "reporting/TextMeasure.h"
#include "ui/Dialogs.h"

using namespace rpttest;
using rpt::DisplayItem;

static ::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

namespace {

constexpr double kTol = 1e-6;
const std::string kLayout = std::string(LAYOUT_DIR) + "/U_ProcessarContabilizacaoInconsistencia.rpt.xml";

// Builds the description text for row i. Every seventh row gets the same sentence appended twelve
// times, so row 7 is well over 250 characters and must wrap over several lines.
std::string Description(int i) {
    std::string d = "Conta contábil não encontrada para o lançamento " + std::to_string(i) + ".";
    if (i % 7 == 0)
        for (int k = 0; k < 12; ++k) d += " Verifique o plano de contas e a parametrização do evento contábil.";
    return d;
}

// The inconsistency listing over n made-up rows.
class ListingTest : public ::testing::Test {
protected:
    // Brazilian settings stay in force for the whole test, so the ISO date 2024-03-05 is expected
    // to print as 05/03/2024.
    core::ScopedFormatSettings brazilian{core::FormatSettings::Brazilian()};
    // Columns and data source name that the inconsistency layout's pipeline binds to. Columns
    // without a type are given only by name.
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
        // Uses a per-process directory under the temp folder, so concurrent test processes do not
        // write over each other's files. TearDown deletes it with everything in it.
        dir = QDir::temp().filePath(QString("rpt_output_%1").arg(QCoreApplication::applicationPid()));
        QDir().mkpath(dir);
    }
    void TearDown() override { QDir(dir).removeRecursively(); }

    // Adds n rows, opens the data, loads the layout and binds the source. Call it once per test,
    // before any Print or GenerateAll.
    void Fill(int n) {
        for (int i = 1; i <= n; ++i) {
            const std::string d = Description(i);
            // DESCRICAO_ERRO holds the whole description, while DESCRICAO holds at most its first
            // 250 characters. The first layout test checks that the error description prints
            // whole.
            q.data.AddRow({Num(1), dbe::Value::DateIso("2024-03-05 00:00:00"), Num(1000 + i), Txt("LANCAMENTO"),
                           Txt("DOC-" + std::to_string(i)), Txt(d), Txt(d.substr(0, 250))});
        }
        q.data.Open();
        report.LoadLayout(kLayout);
        ASSERT_EQ(report.BindDataSource(q.ds), 1);
        // Sets the two header captions just before generation. The printer test wraps this handler
        // to count how many times it runs.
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
    // Seven rows fit on one page, even with row 7's long description.
    ASSERT_EQ(report.PageCount(), 1);
    const rpt::Page& p = *report.GetPage(0);
    EXPECT_NEAR(p.size.width(), 210.079, kTol);
    EXPECT_NEAR(p.size.height(), 296.863, kTol);
    const DisplayItem& title = One(p, "ppTitulo");
    EXPECT_EQ(title.text, "Relação Inconsistências Contabilização");
    // Expected positions are the layout's own values shifted by 6.35 mm, the margin this layout
    // applies on each side.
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
    // Shows that the 250-character cut of DESCRICAO did not limit what printed.
    EXPECT_GT(Description(7).size(), 250u);
    EXPECT_EQ(printed, Description(7));
    // Footer at the bottom margin.
    const double footerTop = 296.863 - 19.05 - 5.027;
    // footerTop is the page height less the bottom margin and the footer band's height. The page
    // number is expected 0.529 mm below that.
    EXPECT_NEAR(One(p, "ppPagina").box.top(), footerTop + 0.529, kTol);
    EXPECT_EQ(One(p, "ppPagina").text, "1");
    EXPECT_EQ(One(p, "ppEmissao").text, core::DateToStr(core::Date()));
    EXPECT_EQ(One(p, "ppRotuloSistema").text, "Tarbo - Sistemas Corporativos - RB");
}

TEST_F(ListingTest, PdfFileHoldsTheLinesEmbeddedFontSubsetsPageSizeAndBookmarks) {
    // 150 rows give more than two pages, so the first page, a middle page and the last page all
    // exist.
    Fill(150);
    report.DeviceType = rpt::dtPDFFile;
    report.TextFileName = File("listagem.pdf").toStdString();
    ASSERT_TRUE(report.Print());
    const int pages = report.PageCount();
    ASSERT_GT(pages, 2);

    // Tool runs an external program and returns its output; qpdf --check makes sure the file is
    // structurally sound.
    Tool("qpdf", {"--check", File("listagem.pdf")});
    const std::string info = Tool("pdfinfo", {File("listagem.pdf")});
    // pdfinfo's page count must equal the report's own count.
    EXPECT_TRUE(QRegularExpression(QString("Pages:\\s+%1\n").arg(pages)).match(QString::fromStdString(info)).hasMatch())
        << info;
    const auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(QString::fromStdString(info));
    ASSERT_TRUE(size.hasMatch()) << info;
    // Millimetres to points: 210.079 / 25.4 × 72 ≈ 595.5 pt, and 296.863 gives ≈ 841.5 pt. The
    // tolerance is 1 pt.
    EXPECT_NEAR(size.captured(1).toDouble(), 210.079 / 25.4 * 72, 1);
    EXPECT_NEAR(size.captured(2).toDouble(), 296.863 / 25.4 * 72, 1);
    EXPECT_TRUE(QRegularExpression("Title:\\s+Report\n").match(QString::fromStdString(info)).hasMatch());

    const std::string fonts = Tool("pdffonts", {File("listagem.pdf")});
    // mid(2) skips pdffonts' two header lines, the column titles and the dashes.
    const QStringList rows = QString::fromStdString(fonts).split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(rows.isEmpty()) << fonts;
    for (const QString& row : rows) {
        // A six-capital-letter tag and '+' before the name mark an embedded subset. The row must
        // also show two consecutive "yes" flags.
        EXPECT_TRUE(QRegularExpression(R"(^[A-Z]{6}\+LiberationSans\S*\s.*\syes\s+yes\s)").match(row).hasMatch())
            << row.toStdString();
    }

    // With -layout, pdftotext keeps the columns apart with spaces, which the regexes below match
    // with \s+. The "-" argument sends the text to stdout.
    const QString text = QString::fromStdString(Tool("pdftotext", {"-layout", File("listagem.pdf"), "-"}));
    for (const char* re :
         {R"(Relação Inconsistências Contabilização)", R"(Empresa:\s+EMPRESA TESTE LTDA)",
          R"(Período:\s+05/03/2024 a 05/03/2024)", R"(Empresa\s+Data\s+Chave\s+Espécie\s+Documento\s+Descrição)",
          R"(\n\s*1\s+05/03/2024\s+1001\s+LANCAMENTO\s+DOC-1\s+Conta contábil não encontrada para o lançamento 1\.)",
          R"(Tarbo - Sistemas Corporativos - RB\s+Emissão:\s+\d\d/\d\d/\d{4}\s+Pag\.:\s+1\n)"}) {
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(re)).match(text).hasMatch()) << re;
    }
    // The last page's footer shows the page count.
    EXPECT_TRUE(QRegularExpression(QString("Pag\\.:\\s+%1\n").arg(pages)).match(text).hasMatch());
    // The last row appears somewhere in the text.
    EXPECT_TRUE(text.contains(QStringLiteral("DOC-150")));

    // Bookmarks, as another reader sees them: the report, then one per page.
    const QString xml =
        QString::fromStdString(Tool("pdftohtml", {"-xml", "-stdout", "-i", "-q", File("listagem.pdf")}));
    // In pdftohtml's XML output the bookmarks appear as <outline>/<item> elements. -i leaves
    // images out and -q keeps it quiet.
    EXPECT_TRUE(xml.contains(QStringLiteral("<outline>")));
    EXPECT_TRUE(xml.contains(QStringLiteral(">Report</item>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<item page=\"1\">Página 1</item>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<item page=\"%1\">Página %1</item>").arg(pages)));

    // A look at page 1 as a picture (left in the build tree).
    const QString png = QString(UI_OUTPUT) + "/inconsistencias_p1";
    // Renders only page 1 at 80 dpi. -singlefile drops the page-number suffix, so the file is
    // exactly png + ".png".
    Tool("pdftoppm", {"-png", "-r", "80", "-f", "1", "-l", "1", "-singlefile", File("listagem.pdf"), png});
    QImage img(png + ".png");
    ASSERT_FALSE(img.isNull());
    int dark = 0;
    // Samples every second pixel in each direction and counts those darker than mid grey. More
    // than 1000 shows the page is not blank.
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) dark += qGray(img.pixel(x, y)) < 128;
    EXPECT_GT(dark, 1000);
}

TEST_F(ListingTest, PrinterGoesThroughThePrintDialogAndPrintsToAFile) {
    Fill(150);
    int runs = 0;
    // Wraps the fixture's BeforePrint so it still sets the captions while counting its runs.
    auto before = report.BeforePrint;
    report.BeforePrint = [&] {
        ++runs;
        before();
    };
    ui::PrintDialog* seen = nullptr;
    bool offered = false;
    // Returns an answerer for the print dialog. It records whether print-to-file was offered,
    // points the printer at a PDF file, sets the page range, and returns ok as accept (true) or
    // cancel (false).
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
    // A cancelled dialog stops printing before BeforePrint runs and before any file is created.
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(QFile::exists(File("cancelado.pdf")));
    // Print-to-file is offered by default.
    EXPECT_TRUE(offered);
    // Pages 2 to 3 printed to a file, with the bookmarks of those pages.
    ui::PrintDialog::SetAnswerer(answer(true, 2, 3, File("impresso.pdf")));
    EXPECT_TRUE(report.Print());
    // The accepted print runs BeforePrint exactly once.
    EXPECT_EQ(runs, 1);
    Tool("qpdf", {"--check", File("impresso.pdf")});
    // The range 2 to 3 gives a two-page file.
    EXPECT_TRUE(QRegularExpression("Pages:\\s+2\n")
                    .match(QString::fromStdString(Tool("pdfinfo", {File("impresso.pdf")})))
                    .hasMatch());
    const QString text = QString::fromStdString(Tool("pdftotext", {"-layout", File("impresso.pdf"), "-"}));
    EXPECT_TRUE(QRegularExpression("Pag\\.:\\s+2\n").match(text).hasMatch());
    EXPECT_TRUE(QRegularExpression("Pag\\.:\\s+3\n").match(text).hasMatch());
    EXPECT_FALSE(QRegularExpression("Pag\\.:\\s+1\n").match(text).hasMatch());
    const QString xml =
        QString::fromStdString(Tool("pdftohtml", {"-xml", "-stdout", "-i", "-q", File("impresso.pdf")}));
    // The output's first page is report page 2. Its bookmark keeps the caption "Página 2" but
    // points to page 1 of the file.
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
    // An empty file name for the PDF device throws instead of returning false.
    EXPECT_THROW(report.Print(), core::Exception);
    // A path inside a directory that does not exist also throws.
    report.TextFileName = File("nao/existe/relatorio.pdf").toStdString();
    EXPECT_THROW(report.Print(), core::Exception);
    // "($MyDocuments)" expands to the user's documents location. The expected value is normalised
    // with cleanPath, so the expansion must give the same form.
    EXPECT_EQ(rpt::Report::ExpandFileName("($MyDocuments)\\Report.pdf"),
              QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Report.pdf")
                  .toStdString());
}

// The balance sheet's kind of page on landscape paper: the logo stretched to its box, the
// check box, the grey box behind bold text, an opaque label, an outlined ellipse, a line,
// and a sub-report inside a group that flows onto a second page.
TEST_F(ListingTest, PdfFileDrawsThePageAsThePainterDoesWithItsImageFontsAndBookmarks) {
    // Forty rows for the sub-report.
    Source a({{"CONTA"}}, "DS_A");
    for (int i = 1; i <= 40; ++i) a.data.AddRow({Txt("Conta " + std::to_string(i))});
    a.data.Open();
    // One main row with empty texts, so the detail band, group header and group footer each print
    // once.
    q.data.AddRow({Num(1), dbe::Value::DateIso("2024-03-05 00:00:00"), Num(1), Txt(""), Txt(""), Txt(""), Txt("")});
    q.data.Open();
    report.LoadLayoutText(R"(<report name="R" documentName="Balanço Teste" paper="A4" orientation="landscape"
        marginTop="0" marginLeft="0" marginRight="0" marginBottom="0" mainPipeline="M">
      <pipeline name="M" dataSource="DS_Inconsistencia"/><pipeline name="A" dataSource="DS_A"/>
      <band type="pageHeader" height="40">
        <image name="ppImage1" left="2.646" top="0" width="51.858" height="20.373"/>
        <checkBox name="myCheckBoxSaldoZero" left="141.614" top="20" width="6.35" height="4.23"/>
        <shape name="ppFundo" left="160" top="20" width="14.552" height="5.027" brush="#c9c9c9" pen="none"/>
        <label name="ppCodigo" left="161" top="20.5" width="12" height="4.233" caption="CTB004" fontSize="10"
               fontStyle="bold"/>
        <label name="ppOpaco" left="100" top="30" width="20" height="4" caption="x" transparent="false" color="#ffff00"/>
        <shape name="ppElipse" type="ellipse" left="200" top="5" width="30" height="15" brush="#0000ff" pen="#000000"
               penWidth="2"/>
        <line name="ppLinha" left="2.646" top="36" width="200.228" height="1" weight="1.5"/>
      </band>
      <band type="detail" height="0"/>
      <group name="Grupo" caption="Grupo Único">
        <band type="groupHeader" height="0"/>
        <band type="groupFooter" height="10" stretch="true">
          <subReport name="srAtivo" left="0" top="1" width="200" height="5" pipeline="A" outlineCaption="Ativo">
            <band type="detail" height="5"><dbText name="txConta" left="10" width="60" height="5" field="CONTA"/></band>
          </subReport>
        </band>
      </group></report>)",
                          "cabecalho.rpt.xml");
    // Each source is bound separately: M uses DS_Inconsistencia, and A, used only by the
    // sub-report, uses DS_A.
    report.BindDataSource(q.ds);
    report.BindDataSource(a.ds);
    // A plain 100 × 50 image in colour (200, 0, 0). Its pixels can be checked exactly in the
    // render, and its size in pdfimages.
    QImage logo(100, 50, QImage::Format_RGB32);
    logo.fill(QColor(200, 0, 0));
    report.BeforePrint = [&] {
        report.Get<rpt::Image>("ppImage1").SetPicture(logo);
        // Both values are set just before generation, so the printed page shows the logo and a
        // ticked box.
        report.Get<rpt::CheckBox>("myCheckBoxSaldoZero").Checked = true;
    };
    const QString pdf = File("cabecalho.pdf");
    report.DeviceType = rpt::dtPDFFile;
    report.TextFileName = pdf.toStdString();
    ASSERT_TRUE(report.Print());
    // The header takes 40 mm and the sub-report starts 1 mm into the group footer. Its 40 rows × 5
    // mm = 200 mm, and 40 + 1 + 200 = 241 mm is more than the 210 mm landscape height, so it runs
    // onto a second page.
    ASSERT_EQ(report.PageCount(), 2);

    Tool("qpdf", {"--check", pdf});  // fails the test on any error or warning
    const QString info = QString::fromStdString(Tool("pdfinfo", {pdf}));
    // The PDF title comes from the layout's documentName.
    EXPECT_TRUE(info.contains(QStringLiteral("Title:           Balanço Teste"))) << info.toStdString();
    const auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(info);
    ASSERT_TRUE(size.hasMatch());
    // Landscape A4: 297 mm ≈ 841.9 pt wide and 210 mm ≈ 595.3 pt high.
    EXPECT_NEAR(size.captured(1).toDouble(), 297 / 25.4 * 72, 0.5);
    EXPECT_NEAR(size.captured(2).toDouble(), 210 / 25.4 * 72, 0.5);

    // Each face once, embedded as a subset with its widths and its Unicode map.
    const QStringList fonts = QString::fromStdString(Tool("pdffonts", {pdf})).split('\n', Qt::SkipEmptyParts).mid(2);
    // Exactly two faces are expected: bold for ppCodigo and regular for the other text.
    ASSERT_EQ(fonts.size(), 2) << fonts.join('\n').toStdString();
    for (const char* face : {"LiberationSans", "LiberationSans-Bold"})
        EXPECT_EQ(fonts
                      .filter(QRegularExpression(
                          QString(R"(^[A-Z]{6}\+%1\s+CID TrueType\s+Identity-H\s+yes\s+yes\s+yes\s)").arg(face)))
                      .size(),
                  1)
            << face;
    // The logo on both pages is one image in the file.
    const QStringList images =
        QString::fromStdString(Tool("pdfimages", {"-list", pdf})).split('\n', Qt::SkipEmptyParts).mid(2);
    // pdfimages lists one row for each place an image is drawn, so two rows for the logo on two
    // pages.
    ASSERT_EQ(images.size(), 2);
    const QStringList first = images[0].simplified().split(' '), second = images[1].simplified().split(' ');
    // Columns 2 to 5 are type, width, height and colour space; the image keeps its 100 × 50 pixel
    // size.
    EXPECT_EQ(first.mid(2, 4), (QStringList{"image", "100", "50", "rgb"}));
    // Column 10 is the PDF object number. The same number on both rows means one image object is
    // drawn twice.
    EXPECT_EQ(first.at(10), second.at(10)) << "object number";

    const QString text = PdfText(pdf);
    // The trailing newline keeps "Conta 1" from matching inside "Conta 10" to "Conta 19". The
    // first and last sub-report rows fall on different pages.
    for (const char* s : {"CTB004", "Conta 1\n", "Conta 40\n"}) EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    // Bookmarks: the report, its pages; the group under page 1 and the sub-report under the group.
    const QString xml = QString::fromStdString(Tool("pdftohtml", {"-xml", "-stdout", "-i", "-q", pdf}));
    // The expected bookmark tree: the document title, then "Página 1", under it the group caption,
    // and under that the sub-report's outlineCaption, then "Página 2".
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral(R"(<item page="1">Balanço Teste</item>\s*<outline>\s*<item page="1">Página 1</item>\s*)"
                           R"(<outline>\s*<item page="1">Grupo Único</item>\s*<outline>\s*)"
                           R"(<item page="1">Ativo</item>\s*</outline>\s*</outline>\s*<item page="2">Página 2</item>)"))
            .match(xml)
            .hasMatch())
        << xml.toStdString();

    // Page 1 as poppler renders the file and as the painter draws the page on an image, both
    // at 96 dpi: every 4 x 4 mm block has the same ink, give or take a row of pixels at the
    // edges (poppler rounds an image's edges outwards; a missing label moves a block by 40).
    Tool("pdftoppm", {"-png", "-r", "96", "-f", "1", "-l", "1", "-singlefile", pdf, File("p1")});
    const QImage rendered = QImage(File("p1.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(rendered.isNull());
    report.Generate();
    report.EnsurePages(1);
    QImage painted(rendered.size(), QImage::Format_RGB32);
    // 3780 dots per metre is about 96 dpi (96 / 0.0254 ≈ 3779.5), the resolution pdftoppm renders
    // at above. The painter then scales the page the same way.
    painted.setDotsPerMeterX(3780);
    painted.setDotsPerMeterY(3780);
    painted.fill(Qt::white);
    {
        // The painter is closed at the end of the block, before the image is read.
        QPainter painter(&painted);
        rpt::PagePainter::Paint(*report.GetPage(0), painter);
    }
    auto px = [&](const QImage& img, double xmm, double ymm) {
        // Converts millimetres to a pixel at 96 dpi. For example, 20 mm becomes 75.6, which is
        // truncated to 75.
        return img.pixelColor(int(xmm / 25.4 * 96), int(ymm / 25.4 * 96));
    };
    // Each point lies inside one item's box: the logo, the #c9c9c9 grey box (201 in each channel),
    // the opaque yellow label, and the centre of the blue ellipse.
    EXPECT_EQ(px(rendered, 20, 10), QColor(200, 0, 0));
    EXPECT_EQ(px(rendered, 173.5, 24.5), QColor(201, 201, 201));
    EXPECT_EQ(px(rendered, 101, 33.5), QColor(255, 255, 0));
    EXPECT_EQ(px(rendered, 215, 12.5), QColor(0, 0, 255));
    // 4 mm at 96 dpi is about 15.1 px; only whole blocks are compared, so a strip at the right and
    // bottom edges is left out.
    const int block = 15;  // pixels, 4 mm
    double worst = 0;
    for (int by = 0; by + block <= rendered.height(); by += block)
        for (int bx = 0; bx + block <= rendered.width(); bx += block) {
            double sum[2] = {0, 0};
            for (int y = by; y < by + block; ++y)
                for (int x = bx; x < bx + block; ++x) {
                    sum[0] += qGray(rendered.pixel(x, y));
                    sum[1] += qGray(painted.pixel(x, y));
                }
            // Keeps the largest difference between the two images' mean grey over any block.
            worst = std::max(worst, std::abs(sum[0] - sum[1]) / (block * block));
        }
    EXPECT_LT(worst, 25) << "largest difference of a block's mean grey";
}

// A font whose licence forbids embedding (Liberation Sans renamed, its OS/2 table saying
// "restricted"): its text is drawn as outlines, and the rest of the page is text as usual.
TEST_F(ListingTest, PdfFileDrawsTheTextOfAFontThatMayNotBeEmbeddedAsOutlines) {
    QFile ttf("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
    ASSERT_TRUE(ttf.open(QIODevice::ReadOnly));
    QByteArray font = ttf.readAll();
    // Reads a big-endian 16-bit value, as the TrueType tables store it.
    const auto u16 = [&](qsizetype at) { return (quint8(font[at]) << 8) | quint8(font[at + 1]); };
    bool patched = false;
    // numTables is at offset 4. The 16-byte table records start at 12, each holding a tag, a
    // checksum, an offset and a length.
    for (int i = 0; i < u16(4); ++i) {
        const qsizetype rec = 12 + 16 * i;
        if (font.mid(rec, 4) != "OS/2") continue;
        // The table's 32-bit offset is built from the record's two 16-bit halves at bytes 8 and
        // 10.
        const qsizetype os2 = (qsizetype(u16(rec + 8)) << 16) | u16(rec + 10);
        // fsType is at byte 8 of OS/2. The big-endian value 0x0002 is the OpenType "restricted
        // licence" embedding flag.
        font[os2 + 8] = 0;  // fsType: restricted licence
        font[os2 + 9] = 2;
        patched = true;
    }
    ASSERT_TRUE(patched);
    QByteArray utf16;
    // Builds big-endian UTF-16 forms of both names for the name-table strings. Both names are 10
    // characters long, so the table's lengths and offsets stay valid.
    for (char c : QByteArray("Liberation")) utf16 += QByteArray(1, '\0') + c;
    QByteArray renamed;
    for (char c : QByteArray("Restrictio")) renamed += QByteArray(1, '\0') + c;
    // Replaces both the UTF-16 and the single-byte spellings, making the family "Restrictio Sans",
    // so it cannot resolve to the installed Liberation face.
    font.replace(utf16, renamed).replace("Liberation", "Restrictio");
    const int id = QFontDatabase::addApplicationFontFromData(font);
    ASSERT_GE(id, 0);
    ASSERT_TRUE(QFontDatabase::applicationFontFamilies(id).contains("Restrictio Sans"));

    report.LoadLayoutText(
        R"(<report name="R" mainPipeline="" marginTop="0" marginLeft="0" marginRight="0" marginBottom="0">
      <band type="title" height="20">
        <label name="lbRestrita" left="10" top="5" width="80" height="10" caption="LICENCA" font="Restrictio Sans"
               fontSize="24"/>
        <label name="lbLivre" left="100" top="5" width="80" height="10" caption="visível" fontSize="24"/>
      </band></report>)",
        "licenca.rpt.xml");
    const QString pdf = File("licenca.pdf");
    report.DeviceType = rpt::dtPDFFile;
    report.TextFileName = pdf.toStdString();
    ASSERT_TRUE(report.Print());
    // The font is removed only after the PDF has been written, since writing needs it.
    QFontDatabase::removeApplicationFont(id);

    Tool("qpdf", {"--check", pdf});
    const QStringList fonts = QString::fromStdString(Tool("pdffonts", {pdf})).split('\n', Qt::SkipEmptyParts).mid(2);
    // Only the regular Liberation face used by lbLivre is embedded; the restricted face is not.
    ASSERT_EQ(fonts.size(), 1);
    EXPECT_TRUE(fonts[0].contains("+LiberationSans ")) << fonts[0].toStdString();
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("visível")));
    // The restricted font's text is drawn as outlines, not as text, so pdftotext does not extract
    // it.
    EXPECT_FALSE(text.contains(QStringLiteral("LICENCA")));
    Tool("pdftoppm", {"-png", "-r", "96", "-f", "1", "-l", "1", "-singlefile", pdf, File("licenca")});
    const QImage img(File("licenca.png"));
    ASSERT_FALSE(img.isNull());
    // Counts dark pixels in the labels' 5 to 15 mm band, between the given x positions in
    // millimetres.
    auto ink = [&](double left, double right) {
        int dark = 0;
        for (int y = int(5 / 25.4 * 96); y < int(15 / 25.4 * 96); ++y)
            for (int x = int(left / 25.4 * 96); x < int(right / 25.4 * 96); ++x) dark += qGray(img.pixel(x, y)) < 128;
        return dark;
    };
    // Although it is not extractable text, the restricted label still leaves ink where it should.
    EXPECT_GT(ink(10, 90), 300) << "the outlined text";
    EXPECT_GT(ink(100, 180), 300);
}
