// The viewer on a generated report: incremental generation, navigation, zoom, scroll
// box, panels, search, printing the report shown, and a failure while generating.
#include <gtest/gtest.h>

#include <QDir>
#include <QListView>
#include <QPrinter>
#include <QTest>
#include <QTreeWidget>

#include "ReportTestSupport.h"
#include "reporting/PageView.h"
#include "reporting/ScrollBox.h"
#include "reporting/Viewer.h"
#include "ui/Dialogs.h"
#include "ui/Screen.h"

using namespace rpttest;

static ::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

namespace {

// The printable height is 297 − 10 − 20 = 267 mm. Less the 20 mm header and 8 mm footer, 239 mm
// remains, and 239 / 5 gives 47 detail rows a page. The 500 rows take 10 full pages (470 rows) and
// an 11th with 30 rows and the summary.
const char* kListing = R"(<report name="R" paper="A4" marginTop="10" marginBottom="20" mainPipeline="P">
  <pipeline name="P" dataSource="DS"/>
  <pipeline name="S" dataSource="DS_S"/>
  <band type="pageHeader" height="20"><label name="lbTitulo" left="5" top="2" width="80" height="6" caption="Listagem"
        fontSize="14" fontStyle="bold"/></band>
  <band type="detail" height="5"><dbText name="txNome" width="60" height="5" field="NOME"/></band>
  <band type="summary" height="5"><dbText name="txTotal" width="60" height="5" field="TOTAL" pipeline="S"/></band>
  <band type="pageFooter" height="8"><systemVariable name="svPagina" left="170" top="1" width="10" height="4"
        value="pageNo"/></band>
</report>)";

class ViewerTest : public ::testing::Test {
protected:
    Source s{{{"NOME"}}, "DS"};
    Source total{{{"TOTAL"}}, "DS_S"};
    rpt::Report report;
    QWidget window;
    rpt::Viewer* viewer = nullptr;
    int pageChanges = 0, statusChanges = 0, beforePrint = 0;

    void SetUp() override {
        for (int i = 1; i <= 500; ++i) s.data.AddRow({Txt("Linha " + std::to_string(i))});
        s.data.Open();
        total.data.AddRow({Txt("Total 500")});
        total.data.Open();
        report.LoadLayoutText(kListing, "viewer.rpt.xml");
        report.BindDataSource(s.ds);
        report.BindDataSource(total.ds);
        // Counts BeforePrint runs, to show that incremental generation and printing from the
        // viewer run it only once.
        report.BeforePrint = [this] { ++beforePrint; };
        viewer = new rpt::Viewer(&window);
        viewer->setGeometry(0, 0, 900, 700);
        window.resize(900, 700);
        viewer->OnPageChange = [this](QObject*) { ++pageChanges; };
        viewer->OnStatusChange = [this](QObject*) { ++statusChanges; };
        window.show();
        // The report is attached before generation starts, so the viewer shows pages as they are
        // produced.
        viewer->SetReport(&report);
    }
    // Runs generation to the end, waiting up to 20 s. It then processes pending events so the
    // viewer's page count and status catch up.
    void Generate() {
        report.PrintToDevices();
        ASSERT_TRUE(QTest::qWaitFor([&] { return report.Complete(); }, 20000));
        QCoreApplication::processEvents();
    }
};

}  // namespace

TEST_F(ViewerTest, FirstPageShowsAtOnceAndTheRestFollowsWhileEventsAreProcessed) {
    // PrintToDevices returns after the first page; the remaining pages are produced as events are
    // processed.
    report.PrintToDevices();
    EXPECT_EQ(viewer->AbsolutePageNo(), 1);
    EXPECT_EQ(viewer->PageCount(), 1);
    EXPECT_FALSE(report.Complete());
    EXPECT_EQ(viewer->View().CurrentPage(), report.GetPage(0));
    EXPECT_EQ(pageChanges, 1);
    EXPECT_EQ(viewer->Status(), "Página 1 - gerando a página 2...");
    ASSERT_TRUE(QTest::qWaitFor([&] { return report.Complete(); }, 20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(viewer->PageCount(), 11);
    EXPECT_EQ(viewer->Status(), "Página 1 de 11");
    // At least the "generating" status and the final status were reported.
    EXPECT_GE(statusChanges, 2);
    EXPECT_EQ(beforePrint, 1);
    // Panels: a thumbnail per page; the outline with the report and its pages.
    EXPECT_EQ(viewer->ThumbnailStrip().model()->rowCount(), 11);
    // The last thumbnail has a picture.
    EXPECT_FALSE(viewer->ThumbnailStrip().model()->index(10, 0).data(Qt::DecorationRole).isNull());
    ASSERT_EQ(viewer->OutlineTree().topLevelItemCount(), 1);
    EXPECT_EQ(viewer->OutlineTree().topLevelItem(0)->text(0), "Report");
    EXPECT_EQ(viewer->OutlineTree().topLevelItem(0)->childCount(), 11);
    EXPECT_EQ(viewer->OutlineTree().topLevelItem(0)->child(10)->text(0), "Página 11");
    // A look at it.
    ui::RenderToPng(&window, std::string(UI_OUTPUT) + "/viewer.png");
}

TEST_F(ViewerTest, NavigationLaysOutThePagesItNeeds) {
    report.PrintToDevices();
    // Going to page 5 lays out pages up to 5, without requiring the report to be complete.
    viewer->GotoPage(5);
    EXPECT_EQ(viewer->AbsolutePageNo(), 5);
    EXPECT_GE(viewer->PageCount(), 5);
    viewer->NextPage();
    EXPECT_EQ(viewer->AbsolutePageNo(), 6);
    viewer->PriorPage();
    viewer->PriorPage();
    EXPECT_EQ(viewer->AbsolutePageNo(), 4);
    // Going to the last page forces the rest of the report to be generated.
    viewer->LastPage();
    EXPECT_TRUE(report.Complete());
    EXPECT_EQ(viewer->AbsolutePageNo(), 11);
    viewer->NextPage();
    // Moves past either end are clamped, and a move that leaves the page unchanged is not counted
    // as a page change.
    EXPECT_EQ(viewer->AbsolutePageNo(), 11);
    viewer->GotoPage(99);
    EXPECT_EQ(viewer->AbsolutePageNo(), 11);
    viewer->FirstPage();
    EXPECT_EQ(viewer->AbsolutePageNo(), 1);
    viewer->GotoPage(-3);
    EXPECT_EQ(viewer->AbsolutePageNo(), 1);
    EXPECT_EQ(pageChanges, 7);  // 1, 5, 6, 5, 4, 11, 1
    EXPECT_EQ(viewer->Status(), "Página 1 de 11");
}

TEST_F(ViewerTest, ZoomScrollBoxAndDeadSpace) {
    Generate();
    rpt::ScrollBox& box = viewer->GetScrollBox();
    rpt::PageView& view = viewer->View();
    const QSizeF a4 = view.PagePixels(QSizeF(210, 297));
    const int dead = view.DeadSpace();
    // Margin in pixels around the page inside the view.
    EXPECT_EQ(dead, 30);
    // Page width: the page and its dead space fill the client width.
    EXPECT_EQ(viewer->GetZoomSetting(), rpt::ZoomSetting::PageWidth);
    EXPECT_NEAR(view.width(), box.ClientWidth(), 2);
    EXPECT_GT(view.height(), box.ClientHeight());
    // The scroll range is the view's height, and the position is clamped between 0 and range −
    // client height.
    EXPECT_EQ(box.VertScrollBar().Range(), view.height());
    EXPECT_EQ(box.VertScrollBar().Increment(), 8);
    box.VertScrollBar().SetPosition(100000);
    EXPECT_EQ(box.VertScrollBar().Position(), box.VertScrollBar().Range() - box.ClientHeight());
    box.VertScrollBar().SetPosition(-5);
    EXPECT_EQ(box.VertScrollBar().Position(), 0);
    // Whole page: all of it in view.
    viewer->SetZoomSetting(rpt::ZoomSetting::WholePage);
    EXPECT_LE(view.height(), box.ClientHeight() + 1);
    EXPECT_LT(viewer->ZoomPercentage(), 100);
    // A percentage of the real size.
    viewer->SetZoomPercentage(50);
    EXPECT_EQ(viewer->GetZoomSetting(), rpt::ZoomSetting::Percentage);
    // View width is the page's pixel width × zoom plus the dead space on both sides.
    EXPECT_NEAR(view.width(), a4.width() * 0.5 + 2 * dead, 1);
    viewer->SetZoomPercentage(150);
    EXPECT_NEAR(view.height(), a4.height() * 1.5 + 2 * dead, 1);
    EXPECT_EQ(box.HorzScrollBar().Range(), view.width());
    // Turning the page goes to its top.
    box.VertScrollBar().SetPosition(300);
    viewer->NextPage();
    EXPECT_EQ(box.VertScrollBar().Position(), 0);
}

TEST_F(ViewerTest, SearchFindsEveryHitAndTurnsToIt) {
    report.PrintToDevices();
    // Rows 95 to 141 are on page 3 (47 rows a page).
    EXPECT_EQ(viewer->Find("LINHA 120"), 1);
    EXPECT_EQ(viewer->AbsolutePageNo(), 3);
    EXPECT_TRUE(report.Complete());
    ASSERT_EQ(viewer->Hits().size(), 1u);
    const rpt::SearchHit hit = viewer->Hits()[0];
    // hit.item is an index into the hit page's items.
    EXPECT_EQ(report.GetPage(2)->items[hit.item].text, "Linha 120");
    // "Linha 12" is in Linha 12, 120..129: hits in page order, from the page shown.
    viewer->FirstPage();
    // 11 hits: "Linha 12" on page 1, then "Linha 120" to "Linha 129" on page 3.
    EXPECT_EQ(viewer->Find("linha 12"), 11);
    EXPECT_EQ(viewer->CurrentHit(), 0);
    EXPECT_EQ(viewer->AbsolutePageNo(), 1);
    EXPECT_TRUE(viewer->FindNext());
    EXPECT_EQ(viewer->AbsolutePageNo(), 3);
    // The first FindPrevious goes back to hit 0.
    EXPECT_TRUE(viewer->FindPrevious());
    EXPECT_TRUE(viewer->FindPrevious());  // wraps to the last hit
    EXPECT_EQ(viewer->CurrentHit(), 10);
    // No hits returns 0 and leaves nothing for FindNext.
    EXPECT_EQ(viewer->Find("não existe"), 0);
    EXPECT_FALSE(viewer->FindNext());
}

TEST_F(ViewerTest, PrintsTheReportShownWithoutGeneratingItAgain) {
    Generate();
    const auto first = report.GetPage(0);
    const QString file = QDir::temp().filePath("rpt_viewer_print.pdf");
    auto prev = ui::PrintDialog::SetAnswerer([&](ui::PrintDialog& d) {
        // The dialog offers the generated page count as its upper page limit.
        EXPECT_EQ(d.MaxPage, 11);
        d.Printer().setOutputFormat(QPrinter::PdfFormat);
        d.Printer().setOutputFileName(file);
        return true;
    });
    EXPECT_TRUE(viewer->Print());
    ui::PrintDialog::SetAnswerer(prev);
    EXPECT_EQ(beforePrint, 1);
    // The same page object means the pages were not generated again, and BeforePrint still counts
    // 1.
    EXPECT_EQ(report.GetPage(0), first);
    EXPECT_GT(QFileInfo(file).size(), 1000);
    QFile::remove(file);
}

TEST_F(ViewerTest, FailureWhileGeneratingGoesToTheErrorHandlerAndKeepsThePages) {
    // With S unbound, generation fails at the summary, which comes after the rows on page 11. The
    // 10 full pages stay available.
    report.Pipeline("S").SetDataSource(nullptr);
    std::string error;
    // The failure goes to the application's exception handler, not to the caller of
    // PrintToDevices, so the test waits for the message. The handler is cleared afterwards.
    ui::Application::Instance().SetOnException([&](QObject*, const std::exception& e) { error = e.what(); });
    report.PrintToDevices();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !error.empty(); }, 20000));
    ui::Application::Instance().SetOnException(nullptr);
    EXPECT_EQ(error, "R: pipeline 'S' is not bound to a data source");
    EXPECT_EQ(viewer->PageCount(), 10);
    EXPECT_EQ(viewer->Status(), "Página 1 de 10 (geração interrompida)");
    viewer->LastPage();
    EXPECT_EQ(viewer->AbsolutePageNo(), 10);
}
