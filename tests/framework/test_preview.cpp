// The preview window driven headless: opening, the keyboard table of the page box, zoom
// list, go-to-page, shortcuts, the page box on a long report, and the search.
#include <gtest/gtest.h>

#include <functional>

#include <QLineEdit>
#include <QPrinter>
#include <QTest>

#include "C_Print_Form5.h"
#include "MemoryDataSet.h"
#include "NumEdit.h"
#include "U_Preview.h"
#include "UiTestSupport.h"
#include "core/FormatSettings.h"
#include "reporting/Report.h"
#include "reporting/ScrollBox.h"
#include "reporting/Viewer.h"
#include "ui/Dialogs.h"
#include "ui/Screen.h"
#include "ui/StdCtrls.h"

using namespace rpttest;

// Registers the shared UI application environment for this test program; gtest takes ownership of
// it and sets it up before the first test runs.
static ::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new uitest::AppEnvironment);

namespace {

// rowsPerPage rows of "Linha n" on each page.
std::string Layout(double detailHeight) {
    // The detail height is spliced into the XML as text, so it sets how many detail rows fit in
    // the body of each A4 page; with the default 5 the 500-row tests expect 11 pages.
    return R"(<report name="R" paper="A4" marginTop="10" marginBottom="10" mainPipeline="P">
      <pipeline name="P" dataSource="DS"/>
      <band type="pageHeader" height="20"><label name="lbTitulo" left="5" top="2" width="80" height="6"
            caption="Listagem" fontSize="14"/></band>
      <band type="detail" height=")" +
           std::to_string(detailHeight) + R"("><dbText name="txNome" width="60" height="5"
            field="NOME"/></band>
      <band type="pageFooter" height="8"><systemVariable name="svPagina" left="170" top="1" width="10" height="4"
            value="pageNo"/></band>
    </report>)";
}

// Each test calls Build once to fill the data set and bind it to the report, then runs its checks
// inside Preview, which returns only after the modal window has closed.
class PreviewTest : public ::testing::Test {
protected:
    // Brazilian format settings are held for the fixture's whole lifetime; expected texts such as
    // the grouped page number "1.234" depend on them.
    core::ScopedFormatSettings brazilian{core::FormatSettings::Brazilian()};
    // One column, NOME, which the detail band's dbText reads; Build adds the rows.
    MemoryDataSet data{{{"NOME"}}};
    // Its name must be "DS", the dataSource that the layout's pipeline P names.
    db::DataSource ds;
    rpt::Report report;
    // Last message passed to the application's exception handler; it stays empty while no
    // exception reaches the handler.
    std::string error;

    // rows rows; with a detail band as tall as the body, one row per page.
    void Build(int rows, double detailHeight = 5) {
        // Rows read "Linha 1" to "Linha rows"; the search test relies on these texts.
        for (int i = 1; i <= rows; ++i) data.AddRow({Txt("Linha " + std::to_string(i))});
        data.Open();
        ds.Name = "DS";
        // The data source points at the fixture's own data set and does not own it.
        ds.DataSet_ = &data;
        report.LoadLayoutText(Layout(detailHeight), "preview.rpt.xml");
        report.BindDataSource(ds);
        // Screen output, so the report renders for the viewer.
        report.DeviceType = rpt::dtScreen;
        // The handler captures this fixture, so TearDown clears it before the fixture is destroyed
        // and later tests cannot write into a dead error string.
        ui::Application::Instance().SetOnException([this](QObject*, const std::exception& e) { error = e.what(); });
    }
    void TearDown() override { ui::Application::Instance().SetOnException(nullptr); }

    // Runs body inside the modal preview, then closes it.
    void Preview(const std::function<void(TF_Preview&)>& body) {
        // The global F_Preview is set to a fresh window on each call; the report-base test
        // compares it with the window actually shown.
        F_Preview = new TF_Preview();
        // Registered before Execute, because Execute blocks in the modal loop and this callback is
        // what runs inside it.
        ui::Form::OnNextModal([&](ui::Form& f) {
            auto& p = static_cast<TF_Preview&>(f);
            p.activateWindow();
            // Key clicks only reach an active window, so body runs only once activation is
            // confirmed; otherwise a failure is recorded and the window is still closed.
            if (QTest::qWaitForWindowActive(&p))
                body(p);
            else
                ADD_FAILURE() << "the preview did not become active";
            // Skipped when body has already closed the window, as the Esc check in the zoom test
            // does.
            if (p.isVisible()) p.Close();
        });
        // Returns once the callback has closed the window; only then is the window freed.
        F_Preview->Execute(report);
        F_Preview->Free();
    }
    void Complete() {
        // Polls until the report says it is complete, for up to 30 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return report.Complete(); }, 30000));
    }
};

}  // namespace

TEST_F(PreviewTest, OpensOnPageOneAtPageWidthAndGeneratesOnTheFirstFocusOfThePageBox) {
    // 500 rows of 5 mm, which the status line below counts as 11 pages.
    Build(500);
    Preview([&](TF_Preview& p) {
        EXPECT_EQ(p.Caption(), "Visualização");
        // The page box has the focus as the window opens, which is what starts the first
        // generation.
        EXPECT_TRUE(p.NumEdit1->hasFocus());
        EXPECT_TRUE(p.Executed());
        EXPECT_TRUE(report.Generated());
        EXPECT_EQ(p.ppViewer1->AbsolutePageNo(), 1);
        EXPECT_EQ(p.ppViewer1->GetZoomSetting(), rpt::ZoomSetting::PageWidth);
        EXPECT_EQ(p.AdrockComboBox1->Text(), "Largura da Página");
        EXPECT_EQ(p.NumEdit1->Value(), 1);
        // The status line is read only after generation completes and queued events have run, so
        // the page total it shows is final.
        Complete();
        QCoreApplication::processEvents();
        EXPECT_EQ(p.L_Status->Caption(), "Página 1 de 11");
        // Later focus changes do not generate again.
        int runs = 0;
        // Installed after the first generation, so any regeneration caused by the focus changes
        // below would raise runs above zero.
        report.BeforePrint = [&] { ++runs; };
        p.AdrockComboBox1->SetFocus();
        p.NumEdit1->SetFocus();
        EXPECT_EQ(runs, 0);
        ui::RenderToPng(&p, std::string(UI_OUTPUT) + "/preview.png");
    });
    // Shown again: generated again on the page box's first focus.
    int runs = 0;
    // Each Preview call builds a new window, so this second show must generate exactly once.
    report.BeforePrint = [&] { ++runs; };
    Preview([&](TF_Preview& p) { EXPECT_TRUE(p.Executed()); });
    EXPECT_EQ(runs, 1);
}

// The report window base's Preview: a preview window of its own, on the report given,
// freed when it closes.
TEST_F(PreviewTest, TheReportBasesPreviewShowsTheReportGivenAndFreesTheWindow) {
    Build(3);
    // Created without an owner; the test frees it itself at the end.
    auto* form = new TF_Print_Form5(nullptr);
    // A QPointer becomes null when the window is deleted, which is how the test sees that the
    // window was freed after closing.
    QPointer<TF_Preview> shown;
    ui::Form::OnNextModal([&](ui::Form& f) {
        shown = dynamic_cast<TF_Preview*>(&f);
        ASSERT_TRUE(shown);
        EXPECT_EQ(F_Preview, shown);
        EXPECT_EQ(shown->ppViewer1->GetReport(), &report);
        f.Close();
    });
    // Blocks until the callback above closes the preview.
    form->Preview(form->B_Visualiza, report);
    EXPECT_TRUE(shown.isNull()) << "freed once it closed";
    EXPECT_TRUE(F_Preview.isNull());
    // Closing the preview detaches its viewer from the report.
    EXPECT_EQ(report.AttachedViewer(), nullptr);
    form->Free();
}

TEST_F(PreviewTest, KeyboardTableOfThePageBox) {
    Build(500);
    Preview([&](TF_Preview& p) {
        Complete();
        TNumEdit* box = p.NumEdit1;
        rpt::Viewer& v = *p.ppViewer1;
        rpt::ScrollBar& vert = v.GetScrollBox().VertScrollBar();
        rpt::ScrollBar& horz = v.GetScrollBox().HorzScrollBar();
        // The deepest scroll position on one page, the scroll range minus the visible height;
        // requiring more than 100 makes sure the page is taller than the window, so End and the
        // page turns below have room to act.
        const int bottom = vert.Range() - v.GetScrollBox().ClientHeight();
        ASSERT_GT(bottom, 100);
        // One arrow-key step.
        const int step = vert.Increment();
        // Every key goes to the page box, not to the viewer, so these checks test the page box's
        // own key table.
        auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(box, k, m); };

        key(Qt::Key_PageDown);  // within the page: ten steps down
        EXPECT_EQ(vert.Position(), 10 * step);
        key(Qt::Key_PageUp);  // and back up
        EXPECT_EQ(vert.Position(), 0);
        key(Qt::Key_Down);
        EXPECT_EQ(vert.Position(), step);
        key(Qt::Key_Up);
        EXPECT_EQ(vert.Position(), 0);
        key(Qt::Key_End);  // bottom of the page
        EXPECT_EQ(vert.Position(), bottom);
        EXPECT_EQ(v.AbsolutePageNo(), 1);
        // PageDown turns the page only from the bottom; elsewhere it scrolls within the page.
        key(Qt::Key_PageDown);  // at the bottom: top of the next page
        EXPECT_EQ(v.AbsolutePageNo(), 2);
        EXPECT_EQ(vert.Position(), 0);
        EXPECT_EQ(box->Value(), 2);
        key(Qt::Key_PageUp);  // at the top: bottom of the previous page
        EXPECT_EQ(v.AbsolutePageNo(), 1);
        EXPECT_EQ(vert.Position(), bottom);
        key(Qt::Key_Home);
        EXPECT_EQ(vert.Position(), 0);
        // Ctrl+End goes to the last of the 11 pages, and the page box follows.
        key(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(v.AbsolutePageNo(), 11);
        EXPECT_EQ(box->Value(), 11);
        key(Qt::Key_End);
        key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);  // only to the top of this page
        EXPECT_EQ(v.AbsolutePageNo(), 11);
        EXPECT_EQ(vert.Position(), 0);
        key(Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(v.AbsolutePageNo(), 1);
        // Sideways, at a zoom wider than the window.
        v.SetZoomPercentage(150);
        ASSERT_GT(horz.Range(), v.GetScrollBox().ClientWidth());
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        EXPECT_EQ(horz.Position(), 2 * horz.Increment());
        key(Qt::Key_Left);
        EXPECT_EQ(horz.Position(), horz.Increment());
        // None of the keys raised an exception through the application handler.
        EXPECT_TRUE(error.empty()) << error;
    });
}

TEST_F(PreviewTest, ZoomListGoToPageAndShortcuts) {
    Build(500);
    Preview([&](TF_Preview& p) {
        Complete();
        rpt::Viewer& v = *p.ppViewer1;
        // Every zoom item, the page box taking the focus after each.
        struct Zoom {
            int index;
            rpt::ZoomSetting setting;
            int percent;
        };
        // Indexes 2 and 7 both give 100%; index 0, page width, comes last so the window ends in
        // its opening zoom.
        const Zoom zooms[] = {{1, rpt::ZoomSetting::WholePage, 0},    {2, rpt::ZoomSetting::Percentage, 100},
                              {3, rpt::ZoomSetting::Percentage, 10},  {4, rpt::ZoomSetting::Percentage, 25},
                              {5, rpt::ZoomSetting::Percentage, 50},  {6, rpt::ZoomSetting::Percentage, 75},
                              {7, rpt::ZoomSetting::Percentage, 100}, {8, rpt::ZoomSetting::Percentage, 150},
                              {0, rpt::ZoomSetting::PageWidth, 0}};
        for (const Zoom& z : zooms) {
            SCOPED_TRACE(z.index);
            // The combo takes the focus first, so each pass shows the focus moving back to the
            // page box.
            p.AdrockComboBox1->SetFocus();
            p.AdrockComboBox1->SetItemIndex(z.index);
            // The change handler is called by hand after the index is set.
            p.AdrockComboBox1->OnChange(p.AdrockComboBox1);
            EXPECT_EQ(v.GetZoomSetting(), z.setting);
            if (z.percent) {
                EXPECT_EQ(v.ZoomPercentage(), z.percent);
            }
            EXPECT_TRUE(p.NumEdit1->hasFocus());
        }
        // Go to a page with Enter (the Enter character itself beeps), and with Tab.
        ui::ResetBeepCount();
        p.NumEdit1->selectAll();
        QTest::keyClicks(p.NumEdit1, "3");
        QTest::keyClick(p.NumEdit1, Qt::Key_Return);
        EXPECT_EQ(v.AbsolutePageNo(), 3);
        EXPECT_EQ(ui::BeepCount(), 1);
        p.NumEdit1->selectAll();
        QTest::keyClicks(p.NumEdit1, "7");
        // Tab both goes to page 7 and moves the focus on to the zoom combo.
        QTest::keyClick(p.NumEdit1, Qt::Key_Tab);
        EXPECT_EQ(v.AbsolutePageNo(), 7);
        EXPECT_TRUE(p.AdrockComboBox1->hasFocus());
        // A page number beyond 32 bits: the error handler, and the viewer stays.
        p.NumEdit1->SetFocus();
        p.NumEdit1->selectAll();
        // Eleven digits exceed 2147483647, the largest 32-bit int, so the conversion fails; its
        // message reaches the handler and the viewer stays on page 7.
        QTest::keyClicks(p.NumEdit1, "99999999999");
        QTest::keyClick(p.NumEdit1, Qt::Key_Return);
        EXPECT_EQ(error, "'99999999999' is not a valid integer value");
        EXPECT_EQ(v.AbsolutePageNo(), 7);
        // Ctrl+Z: zoom list; Ctrl+G: page box; Ctrl+P: print.
        QTest::keyClick(p.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(p.AdrockComboBox1->hasFocus());
        QTest::keyClick(p.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(p.NumEdit1->hasFocus());
        int printed = 0;
        // The answerer declines the print dialog, so nothing is printed; the previous answerer is
        // restored right after.
        auto prev = ui::PrintDialog::SetAnswerer([&](ui::PrintDialog&) {
            ++printed;
            return false;
        });
        QTest::keyClick(p.NumEdit1, Qt::Key_P, Qt::ControlModifier);
        ui::PrintDialog::SetAnswerer(prev);
        EXPECT_EQ(printed, 1);
        // Esc closes the window.
        QTest::keyClick(p.NumEdit1, Qt::Key_Escape);
        EXPECT_FALSE(p.isVisible());
    });
}

// The detail is 297 - 20 - 20 - 8 = 249 mm tall: the A4 height less the two 10 mm margins, the 20
// mm header and the 8 mm footer. That fills the whole body, so each of the 1,300 rows lands on its
// own page.
TEST_F(PreviewTest, PageBoxGroupsThousandsOnlyWithoutTheFocus) {
    // One row per page: 1,300 pages.
    Build(1300, 297 - 20 - 20 - 8);
    Preview([&](TF_Preview& p) {
        p.NumEdit1->selectAll();
        QTest::keyClicks(p.NumEdit1, "1234");
        QTest::keyClick(p.NumEdit1, Qt::Key_Return);
        EXPECT_EQ(p.ppViewer1->AbsolutePageNo(), 1234);
        // While the box has the focus its text is plain digits.
        EXPECT_EQ(p.NumEdit1->Text(), "1234");
        p.AdrockComboBox1->SetFocus();
        // Once the focus has left, the shown text is grouped with the Brazilian dot; the value
        // stays 1234.
        EXPECT_EQ(p.NumEdit1->DisplayText(), "1.234");
        EXPECT_EQ(p.NumEdit1->Value(), 1234);
    });
}

// With only 500 rows there is no "Linha 1200" or longer, so "Linha 120" matches exactly one row,
// found on page 3.
TEST_F(PreviewTest, SearchTurnsToThePageOfTheWordFound) {
    Build(500);
    Preview([&](TF_Preview& p) {
        QLineEdit& search = p.ppViewer1->SearchBox();
        search.setFocus();
        QTest::keyClicks(&search, "Linha 120");
        QTest::keyClick(&search, Qt::Key_Return);
        EXPECT_EQ(p.ppViewer1->AbsolutePageNo(), 3);
        EXPECT_EQ(p.NumEdit1->Value(), 3);
        EXPECT_EQ(p.ppViewer1->Hits().size(), 1u);
    });
}
