/*
 * Tests the automation layer in three parts. SpreadsheetOpener picks an outside program to open a
 * file. ProcessLauncher runs a program and turns the way it ended into an error message.
 * Application writes a workbook through spreadsheet-style objects (workbooks, sheets, cells,
 * columns), and the saved file is read back as text. In the opener tests, a ScriptedLauncher on
 * the stack takes the place of the real launcher while it lives, so nothing real is started and
 * every start is recorded. The launcher test runs real system programs (true, sh, sleep), and each
 * test works inside its own temporary folder from the fixture.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "ScriptedLauncher.h"
#include "TempDir.h"
#include "XlsxReadBack.h"
#include "automation/Application.h"
#include "automation/Error.h"
#include "automation/Launcher.h"
#include "automation/ProcessLauncher.h"
#include "automation/SpreadsheetOpener.h"
#include "core/DateTime.h"

namespace fs = std::filesystem;

namespace {

class AutomationTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    support::TempDir tmp_{"automation_test"};
    fs::path dir_ = tmp_.path();
};

// Each case lists the programs that count as installed, whether Open succeeds, and which programs
// it tried in order. xdg-open always comes first, and soffice is tried only when xdg-open fails.
// Every start passes only the program name and the file path.
TEST_F(AutomationTest, OpensWithTheDesktopFirstThenLibreOffice) {
    { std::ofstream(Path("rel.xlsx")) << "x"; }
    const std::string file = Path("rel.xlsx");
    struct Case {
        std::vector<std::string> installed;
        bool opened;
        std::vector<std::string> tried;
    };
    const Case cases[] = {
        {{"xdg-open", "soffice"}, true, {"xdg-open"}},
        {{"soffice"}, true, {"xdg-open", "soffice"}},
        {{}, false, {"xdg-open", "soffice"}},
    };
    for (const auto& c : cases) {
        ScriptedLauncher launcher(c.installed);
        EXPECT_EQ(automation::SpreadsheetOpener::Open(file), c.opened);
        std::vector<std::string> tried;
        for (const auto& argv : launcher.started) {
            EXPECT_EQ(argv, (std::vector<std::string>{argv[0], file}));
            tried.push_back(argv[0]);
        }
        EXPECT_EQ(tried, c.tried);
    }

    // Each try on its own reports why it failed; a missing file starts nothing.
    ScriptedLauncher none({});
    // With nothing installed, OpenWithOffice throws after one recorded start. OpenWithDesktop on a
    // file that does not exist throws before starting anything, which is why exactly one start is
    // recorded.
    EXPECT_THROW(automation::SpreadsheetOpener::OpenWithOffice(file), automation::Error);
    EXPECT_THROW(automation::SpreadsheetOpener::OpenWithDesktop(Path("outro.xlsx")), automation::Error);
    EXPECT_EQ(none.started.size(), 1u);
}

TEST_F(AutomationTest, ARelativePathReachesTheProgramAbsolute) {
    { std::ofstream(Path("-rel.xlsx")) << "x"; }  // would read as an option if passed as it is
    const auto cwd = fs::current_path();
    // The working folder changes so the relative name resolves inside the temporary folder, and it
    // is set back right after the call.
    fs::current_path(dir_);
    ScriptedLauncher launcher({"xdg-open"});
    automation::SpreadsheetOpener::OpenWithDesktop("-rel.xlsx");
    fs::current_path(cwd);
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0][1], Path("-rel.xlsx"));
}

TEST_F(AutomationTest, TheProcessLauncherReportsHowTheProgramEnded) {
    // The launcher waits up to 300 ms for a program to end before it judges the outcome.
    automation::ProcessLauncher launcher(std::chrono::milliseconds(300));
    launcher.Start({"true"});

    // Arguments reach the program as they are: no shell reads them.
    const std::string tricky = "a b; touch '" + Path("injected") + "' $(id) *";
    // The "sh" after the script becomes $0, so $1 is the tricky text and $2 is the output path.
    // The file must hold the text byte for byte, and no "injected" file may appear.
    launcher.Start({"sh", "-c", "printf %s \"$1\" > \"$2\"", "sh", tricky, Path("arg")});
    std::ifstream in(Path("arg"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), tricky);
    EXPECT_FALSE(fs::exists(Path("injected")));

    const struct {
        std::vector<std::string> argv;
        std::string message;
    } failures[] = {
        {{"no-such-program-here"}, "O programa \"no-such-program-here\" não está instalado."},
        {{"sh", "-c", "echo 'no method available for opening' >&2; exit 3"},
         "\"sh\" terminou com o código 3: no method available for opening"},
        {{"sh", "-c", "kill -9 $$"}, "\"sh\" foi interrompido pelo sinal 9."},
    };
    // The three failures are a program that is missing, a nonzero exit whose stderr text is
    // appended to the message, and a program killed by a signal.
    for (const auto& f : failures) {
        try {
            launcher.Start(f.argv);
            ADD_FAILURE() << f.argv[0] << " reported success";
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.message(), f.message);
        }
    }

    // Still running when the wait is over: it opened what it was given, and goes on.
    const auto t0 = std::chrono::steady_clock::now();
    // sleep 5 outlives the 300 ms wait, so Start returns without error well under two seconds.
    launcher.Start({"sleep", "5"});
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
}

// The spreadsheet program driven cell by cell, as a report window writes a query's rows.
TEST_F(AutomationTest, TheSpreadsheetProgramWritesThroughTheWriter) {
    automation::Application excel;
    ASSERT_EQ(excel.Workbooks().Count(), 0);
    // -4109 is refused as the Add argument, while -4167 is accepted and gives a workbook with
    // sheet 1.
    EXPECT_THROW(excel.Workbooks().Add(-4109), automation::Error);
    auto& sheet = excel.Workbooks().Add(-4167).WorkSheets(1);
    EXPECT_EQ(excel.Workbooks().Count(), 1);
    EXPECT_THROW(excel.Workbooks().Item(1).WorkSheets(2), automation::Error);
    // Sheets and cells count from 1, so row 0 throws, and so does sheet 2 of a one-sheet workbook.
    EXPECT_THROW(sheet.Cells(0, 1), automation::Error);

    // A new column reports 8.43 and reads back exactly what was set, but the saved file records
    // the width as 9.71.
    EXPECT_DOUBLE_EQ(sheet.Columns(1).ColumnWidth(), 8.43);
    sheet.Columns(1).SetColumnWidth(9);
    EXPECT_DOUBLE_EQ(sheet.Columns(1).ColumnWidth(), 9);
    for (int i = 1; i <= 3; ++i) {  // the header beside the first row, then the next rows
        const char* titles[] = {"Código", "Valor", "Data"};
        sheet.Cells(1, i).SetValue(titles[i - 1]);
        if (i == 1) sheet.Cells(2, i).SetValue(int32_t{7});
        if (i == 2) sheet.Cells(2, i).SetValue(12.5);
        if (i == 3) sheet.Cells(2, i).SetValue(core::Variant::OfDate(core::EncodeDate(2024, 12, 31)));
    }
    sheet.Cells(3, 1).SetValue("texto");
    // A null value leaves the cell empty, so no B3 line appears in the read-back.
    sheet.Cells(3, 2).SetValue(core::Variant::Null());
    excel.Workbooks().Item(1).SaveAs(Path("excel.xlsx"));
    EXPECT_THROW(excel.Workbooks().Item(1).SaveAs(Path("nao/existe.xlsx")), core::EFileError);
    // Quit closes every workbook, which brings the count back to 0.
    excel.Quit();
    EXPECT_EQ(excel.Workbooks().Count(), 0);

    // The read-back lists column widths, then each cell with its stored type. The date cell also
    // carries its dd/mm/yyyy number format.
    EXPECT_EQ(XlsxReadBack(Path("excel.xlsx")),
              "[Sheet1] widths A=9.71\n"
              "A1 str 'Código'\nB1 str 'Valor'\nC1 str 'Data'\n"
              "A2 int 7\nB2 float 12.5\nC2 datetime 2024-12-31 00:00:00 dd/mm/yyyy\n"
              "A3 str 'texto'\n");
}

}  // namespace
