#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TempDir.h"
#include "XlsxReadBack.h"
#include "core/DateTime.h"
#include "xlsx/Error.h"
#include "xlsx/Workbook.h"

namespace fs = std::filesystem;

namespace {

class XlsxTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Names in the folder, to see that no temporary file is left behind.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // One export run as the report windows do it: worksheet 0 cleared and renamed, one more
    // worksheet appended, a header row and the rows.
    static void Export(xlsx::Workbook& book, const std::string& path, int rows) {
        book.Sheet(0).Clear();
        book.SetFilename(path);
        book.Add();
        book.Sheet(0).SetName("Relatório");
        auto& s = book.Sheet(0);
        const char* headers[] = {"Código", "Valor", "Emissão", "Nome"};
        for (int c = 0; c < 4; ++c) s.WriteText(c, 0, headers[c]);
        for (int r = 1; r <= rows; ++r) {
            s.WriteInteger(0, r, r);
            s.WriteNumber(1, r, r * 1.5);
            s.WriteDateTime(2, r, core::EncodeDate(2024, 3, r));
            s.WriteText(3, r, "linha " + std::to_string(r));
        }
        book.Save();
    }

    support::TempDir tmp_{"xlsx_test"};
    fs::path dir_ = tmp_.path();
    bool mounted_ = false;
};

TEST_F(XlsxTest, CellsAreWrittenByTypeAndReadBackAsSuch) {
    xlsx::Workbook book;
    auto& s = book.Sheet(0);
    s.WriteText(0, 0, "Código");
    s.WriteInteger(1, 0, -42);
    s.WriteNumber(2, 0, 1234.5);
    s.WriteNumber(3, 0, 0.1);
    s.WriteText(4, 0, "007");  // a text that looks like a number stays a text
    s.WriteDateTime(0, 1, core::EncodeDate(2024, 3, 5));
    s.WriteDateTime(1, 1, core::EncodeDateTime({2024, 3, 5, 10, 20, 30}));
    s.WriteDateTime(2, 1, core::EncodeDate(1900, 1, 1));   // before the spreadsheets'
    s.WriteDateTime(3, 1, core::EncodeDate(1900, 2, 28));  // phantom 29/02/1900
    s.WriteDateTime(4, 1, core::EncodeDate(1900, 3, 1));
    s.WriteText(0, 2, "S\xe3o Jo\xe3o");      // Latin-1 bytes
    s.WriteText(1, 2, "a\x01z & <b> \"c\"");  // a control character and XML's own
    s.WriteText(2, 2, "");                    // nothing to show: no cell
    s.SetColumnWidth(0, 20);
    book.SaveAs(Path("tipos.xlsx"));

    EXPECT_EQ(XlsxReadBack(Path("tipos.xlsx")),
              "[Sheet1] widths A=20.71\n"
              "A1 str 'Código'\n"
              "B1 int -42\n"
              "C1 float 1234.5\n"
              "D1 float 0.1\n"
              "E1 str '007'\n"
              "A2 datetime 2024-03-05 00:00:00 dd/mm/yyyy\n"
              "B2 datetime 2024-03-05 10:20:30 dd/mm/yyyy hh:mm:ss\n"
              "C2 datetime 1900-01-01 00:00:00 dd/mm/yyyy\n"
              "D2 datetime 1900-02-28 00:00:00 dd/mm/yyyy\n"
              "E2 datetime 1900-03-01 00:00:00 dd/mm/yyyy\n"
              "A3 str 'São João'\n"
              // the control character in the form the file format escapes it, which this
              // reader leaves as it stands
              "B3 str 'a_x0001_z & <b> \"c\"'\n");
}

TEST_F(XlsxTest, EachExportClearsTheFirstSheetAndAppendsAnEmptyOne) {
    xlsx::Workbook book;
    Export(book, Path("rel.xlsx"), 2);
    EXPECT_EQ(XlsxReadBack(Path("rel.xlsx")),
              "[Relatório]\n"
              "A1 str 'Código'\nB1 str 'Valor'\nC1 str 'Emissão'\nD1 str 'Nome'\n"
              "A2 int 1\nB2 float 1.5\nC2 datetime 2024-03-01 00:00:00 dd/mm/yyyy\nD2 str 'linha 1'\n"
              "A3 int 2\nB3 int 3\nC3 datetime 2024-03-02 00:00:00 dd/mm/yyyy\nD3 str 'linha 2'\n"
              "[Sheet2]\n");

    Export(book, Path("rel.xlsx"), 0);  // the same dialog, a second save: an empty query
    EXPECT_EQ(XlsxReadBack(Path("rel.xlsx")),
              "[Relatório]\n"
              "A1 str 'Código'\nB1 str 'Valor'\nC1 str 'Emissão'\nD1 str 'Nome'\n"
              "[Sheet2]\n[Sheet3]\n");
    EXPECT_EQ(Listing(), std::vector<std::string>{"rel.xlsx"});
}

// The rows come out in row order and the last write of a cell wins, whatever order the
// writes came in; in order (give or take a header row) they never leave the streaming path.
TEST_F(XlsxTest, RowsWrittenInAnyOrderComeOutInRowOrder) {
    constexpr int kRows = 300;
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> cells;  // (row, value) in the order written
        bool streaming;
    };
    std::vector<Case> cases = {{"in order", {}, true},
                               {"header after the first row", {}, true},
                               {"backwards", {}, false},
                               {"rewritten at the end", {}, false}};
    for (int r = 0; r < kRows; ++r) cases[0].cells.push_back({r, r});
    cases[1].cells = {{1, 1}, {0, 0}};  // a loop that writes the header with the first record
    for (int r = 2; r < kRows; ++r) cases[1].cells.push_back({r, r});
    for (int r = kRows - 1; r >= 0; --r) cases[2].cells.push_back({r, r});
    cases[3].cells = cases[0].cells;
    cases[3].cells.insert(cases[3].cells.begin() + 5, {7, -1});  // overwritten later, in order
    cases[3].cells.push_back({3, -3});
    cases[3].cells.push_back({3, 3});  // back to the value the others have

    std::string expected;
    for (int r = 0; r < kRows; ++r) expected += "A" + std::to_string(r + 1) + " int " + std::to_string(r) + "\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        xlsx::Workbook book;
        for (const auto& [row, value] : c.cells) book.Sheet(0).WriteInteger(0, row, value);
        EXPECT_EQ(book.Sheet(0).Streaming(), c.streaming);
        book.SaveAs(Path("ordem.xlsx"));
        EXPECT_EQ(XlsxReadBack(Path("ordem.xlsx")), "[Sheet1]\n" + expected);
        // Kept after the save: more rows, saved again.
        book.Sheet(0).WriteText(1, kRows, "fim");
        book.Save();
        EXPECT_EQ(XlsxReadBack(Path("ordem.xlsx")),
                  "[Sheet1]\n" + expected + "B" + std::to_string(kRows + 1) + " str 'fim'\n");
    }
}

TEST_F(XlsxTest, SaveReportsItsProgress) {
    xlsx::Workbook book;
    for (int r = 0; r < 10000; ++r) book.Sheet(0).WriteInteger(0, r, r);
    book.Add().WriteText(0, 0, "x");
    std::vector<std::pair<int64_t, int64_t>> calls;
    book.OnProgress = [&](int64_t done, int64_t total) {
        calls.push_back({done, total});
        EXPECT_EQ(fs::exists(Path("grande.xlsx")), done == total);  // the last call: written
    };
    book.SaveAs(Path("grande.xlsx"));
    EXPECT_EQ(calls,
              (std::vector<std::pair<int64_t, int64_t>>{{4096, 10001}, {8192, 10001}, {10000, 10001}, {10001, 10001}}));
}

TEST_F(XlsxTest, RefusesWhatASpreadsheetCannotHold) {
    xlsx::Workbook book;
    book.Add();
    for (const std::string name : {"", "a[b]", "x:y", "a*b", "a?", "a/b", "a\\b", "'quoted", "quoted'",
                                   "nome com mais de trinta e um caracteres", "sheet2"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(book.Sheet(0).SetName(name), xlsx::Error);
    }
    book.Sheet(0).SetName("Relatório de trinta e um chars!");  // 31 characters, 32 bytes
    book.Sheet(0).SetName("Sheet1");                           // its own name again
    EXPECT_THROW(book.Sheet(0).WriteNumber(0, 1048576, 1), xlsx::Error);
    EXPECT_THROW(book.Sheet(0).WriteNumber(16384, 0, 1), xlsx::Error);
    EXPECT_THROW(book.Sheet(0).WriteNumber(-1, 0, 1), xlsx::Error);
    EXPECT_THROW(book.Sheet(2), xlsx::Error);
    EXPECT_THROW(book.Save(), xlsx::Error);  // no file name

    // The last row and column a sheet has; a text cut at the 32,767 characters a cell holds.
    book.Sheet(0).WriteNumber(16383, 1048575, 1);
    book.Sheet(1).WriteText(0, 0, std::string(40000, 'x'));
    book.Sheet(1).WriteText(0, 1, std::string(40000, '\xe9'));  // Latin-1: two bytes each
    book.SaveAs(Path("limites.xlsx"));
    std::istringstream dump(XlsxReadBack(Path("limites.xlsx")));
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(dump, line)) lines.push_back(line);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "XFD1048576 int 1");
    EXPECT_EQ(lines[3], "A1 str '" + std::string(32767, 'x') + "'");
    std::string accents;
    for (int i = 0; i < 32767; ++i) accents += "é";
    EXPECT_EQ(lines[4], "A2 str '" + accents + "'");
}

// A file that cannot be written is an error naming the file and the reason; an existing
// file stays as it was and no temporary file is left behind.
TEST_F(XlsxTest, AFileThatCannotBeWrittenIsAClearErrorAndNothingIsLost) {
    xlsx::Workbook book;
    book.Sheet(0).WriteText(0, 0, "x");

    const std::string missing = Path("nao/existe.xlsx");
    try {
        book.SaveAs(missing);
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const core::EFileError& e) {
        EXPECT_EQ(e.message(), "Não foi possível gravar o arquivo \"" + missing + "\": a pasta não existe.");
        EXPECT_EQ(e.FileName, missing);
    }

    fs::create_directory(Path("pasta.xlsx"));
    EXPECT_THROW(book.SaveAs(Path("pasta.xlsx")), core::EFileError);

    // No permission: a folder the user cannot write to, checked as an ordinary user (root
    // may write anywhere).
    fs::create_directory(Path("protegida"));
    { std::ofstream(Path("protegida/rel.xlsx")) << "antigo"; }
    fs::permissions(Path("protegida"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    const pid_t child = fork();
    if (child == 0) {
        std::string message = "saved";
        if ((geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0))) {
            try {
                book.SaveAs(Path("protegida/rel.xlsx"));
            } catch (const core::EFileError& e) {
                message = e.message();
            }
        }
        (void)!write(pipefd[1], message.data(), message.size());
        _exit(0);
    }
    close(pipefd[1]);
    char buf[512];
    const ssize_t n = read(pipefd[0], buf, sizeof buf);
    close(pipefd[0]);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0),
              "Não foi possível gravar o arquivo \"" + Path("protegida/rel.xlsx") + "\": sem permissão de gravação.");
    EXPECT_EQ(Slurp(Path("protegida/rel.xlsx")), "antigo");
}

TEST_F(XlsxTest, AFullDiskLeavesTheExistingFileWhole) {
    if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=128k") != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here";
    mounted_ = true;
    { std::ofstream(Path("rel.xlsx")) << "antigo"; }
    xlsx::Workbook book;
    for (int r = 0; r < 20000; ++r)
        for (int c = 0; c < 5; ++c) book.Sheet(0).WriteNumber(c, r, r * 1.37 + c);
    try {
        book.SaveAs(Path("rel.xlsx"));
        ADD_FAILURE() << "saved on a full disk";
    } catch (const core::EFileError& e) {
        EXPECT_EQ(e.message(),
                  "Não foi possível gravar o arquivo \"" + Path("rel.xlsx") + "\": não há espaço livre no disco.");
    }
    EXPECT_EQ(Slurp(Path("rel.xlsx")), "antigo");
    EXPECT_EQ(Listing(), std::vector<std::string>{"rel.xlsx"});
}

TEST_F(XlsxTest, ReplacingAFileKeepsItsPermissionsAndItsLink) {
    { std::ofstream(Path("rel.xlsx")) << "antigo"; }
    fs::permissions(Path("rel.xlsx"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("rel.xlsx", Path("atalho.xlsx"));
    xlsx::Workbook book;
    book.Sheet(0).WriteText(0, 0, "novo");
    book.SaveAs(Path("atalho.xlsx"));
    EXPECT_TRUE(fs::is_symlink(Path("atalho.xlsx")));
    EXPECT_EQ(XlsxReadBack(Path("rel.xlsx")), "[Sheet1]\nA1 str 'novo'\n");
    EXPECT_EQ(fs::status(Path("rel.xlsx")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
