// Exports the rows of a query (10 columns: an integer, four numbers, two dates, three
// texts) to an .xlsx file three ways, in the same run, over the same rows:
//
//   xlsx       the export through platform/xlsx (rows spooled, replayed into a
//              constant-memory libxlsxwriter workbook at Save, temporary file + rename);
//   plain      a plain libxlsxwriter loop, constant-memory, written straight from the query;
//   openpyxl   openpyxl's write-only workbook (system python3) over the same table.
//
// Each measurement runs in a child process of its own, so that its peak memory is its own.
// The query keeps every row it has fetched (the data layer's datasets can scroll back), so
// the exports' memory grows with the rows; "query only" reads the rows without writing
// them, and "writer only" writes the same values generated in memory, to show the writers'
// own memory apart.
//
//     bench_xlsx [--rows 100000,1000000] [--runs 3] [--no-openpyxl]
//
// --runs applies to the first row count (best of N); larger counts run once.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "data/Data.h"
#include "dbengine/Catalog.h"
#include "xlsx/Workbook.h"

namespace fs = std::filesystem;

namespace {

struct Figures {
    double wall = 0, cpu = 0;  // seconds
    long peakKb = 0;
    bool ok = false;
};

// Runs `fn` in a child process; wall time, CPU time and peak memory of that child.
Figures Measure(const std::function<void()>& fn) {
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        try {
            fn();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "error: %s\n", e.what());
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    Figures f;
    f.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    f.cpu = ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    f.peakKb = ru.ru_maxrss;
    f.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return f;
}

// Keeps the fastest run of a configuration, and the highest peak memory of its runs.
void KeepBest(Figures& best, const Figures& f, bool first) {
    const long peak = first ? f.peakKb : std::max(best.peakKb, f.peakKb);
    if (first || f.wall < best.wall) best = f;
    best.peakKb = peak;
    best.ok = best.ok && f.ok;
}

void CreateTable(const std::string& dir, long rows) {
    fs::remove_all(dir);
    dbe::catalog::CreateFolder(dir, {"bench"});
    dbe::catalog::SetUser(dir, "BENCH", "bench", 1000);
    dbe::catalog::Exec(dir, "bench",
                       "CREATE TABLE LINHAS (ID INTEGER, VALOR NUMBER, DESCONTO NUMBER, QUANTIDADE NUMBER,"
                       " PRECO NUMBER, EMISSAO DATE, VENCIMENTO DATE, NOME VARCHAR2(40), CIDADE VARCHAR2(30),"
                       " DOCUMENTO VARCHAR2(20));"
                       "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " +
                           std::to_string(rows) +
                           ") INSERT INTO LINHAS SELECT x, x * 1.25, (x % 100) / 10.0, x % 37, 19.99 + x % 1000,"
                           " strftime('%Y-%m-%d 00:00:00', '2024-01-01', '+' || (x % 700) || ' days'),"
                           " strftime('%Y-%m-%d %H:%M:%S', '2024-01-01', '+' || (x % 900) || ' minutes'),"
                           " 'Cliente ' || x || ' Comércio Ltda', 'São Paulo', 'NF ' || printf('%08d', x) FROM c;");
}

// The query the exports read, opened on the benchmark's database.
struct Source {
    db::Database database{"Data_Base"};
    db::Query query;
    explicit Source(const std::string& dir) {
        database.SetParamsText("SERVER NAME=" + dir + "\nUSER NAME=BENCH\nPASSWORD=bench");
        query.DatabaseName = "Data_Base";
        query.SQL.add("select * from bench.linhas");
        query.Open();
    }
};

// Reads every row as the export reads it, writing nothing.
void QueryOnly(const std::string& dir) {
    Source s(dir);
    double sum = 0;
    for (; !s.query.Eof(); s.query.Next())
        for (int c = 0; c < s.query.FieldCount(); ++c) {
            db::Field& f = s.query.Fields(c);
            switch (f.DataType()) {
            case db::FieldType::Float: sum += f.AsFloat(); break;
            case db::FieldType::Integer: sum += f.AsInteger(); break;
            case db::FieldType::Date:
            case db::FieldType::DateTime: sum += f.AsDateTime(); break;
            default: sum += static_cast<double>(f.DisplayText().size()); break;
            }
        }
    if (sum < 0) std::puts("");
}

// The export as a report window writes it: "Relatório" with the header and the rows by
// the fields' types, an empty Sheet2.
void ExportXlsx(const std::string& dir, const std::string& out) {
    Source s(dir);
    xlsx::Workbook book;
    book.Sheet(0).Clear();
    book.SetFilename(out);
    book.Add();
    book.Sheet(0).SetName("Relatório");
    xlsx::Worksheet& sheet = book.Sheet(0);
    db::Query& q = s.query;
    q.First();
    for (int c = 0; c < q.FieldCount(); ++c) sheet.WriteText(c, 0, q.Fields(c).DisplayName());
    for (int r = 1; !q.Eof(); q.Next(), ++r)
        for (int c = 0; c < q.FieldCount(); ++c) {
            db::Field& f = q.Fields(c);
            switch (f.DataType()) {
            case db::FieldType::Float: sheet.WriteNumber(c, r, f.AsFloat()); break;
            case db::FieldType::Integer: sheet.WriteInteger(c, r, f.AsInteger()); break;
            case db::FieldType::Date:
            case db::FieldType::DateTime: sheet.WriteDateTime(c, r, f.AsDateTime()); break;
            default: sheet.WriteText(c, r, f.DisplayText()); break;
            }
        }
    book.Save();
}

void ExportPlain(const std::string& dir, const std::string& out) {
    Source s(dir);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(out.c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Relatório");
    workbook_add_worksheet(book, nullptr);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    db::Query& q = s.query;
    q.First();
    for (int c = 0; c < q.FieldCount(); ++c)
        worksheet_write_string(sheet, 0, c, q.Fields(c).DisplayName().c_str(), nullptr);
    for (lxw_row_t r = 1; !q.Eof(); q.Next(), ++r)
        for (int c = 0; c < q.FieldCount(); ++c) {
            db::Field& f = q.Fields(c);
            switch (f.DataType()) {
            case db::FieldType::Float: worksheet_write_number(sheet, r, c, f.AsFloat(), nullptr); break;
            case db::FieldType::Integer: worksheet_write_number(sheet, r, c, f.AsInteger(), nullptr); break;
            case db::FieldType::Date:
            case db::FieldType::DateTime: worksheet_write_number(sheet, r, c, f.AsDateTime(), date); break;
            default: worksheet_write_string(sheet, r, c, f.DisplayText().c_str(), nullptr); break;
            }
        }
    if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("workbook_close failed");
}

// The same shape of values without a query: what the writers themselves hold.
void WriterOnlyXlsx(long rows, const std::string& out) {
    xlsx::Workbook book;
    book.SetFilename(out);
    xlsx::Worksheet& sheet = book.Sheet(0);
    std::string text;
    for (long r = 1; r <= rows; ++r) {
        const int row = static_cast<int>(r);
        sheet.WriteInteger(0, row, r);
        for (int c = 1; c <= 4; ++c) sheet.WriteNumber(c, row, r * 1.25 + c);
        sheet.WriteDateTime(5, row, 45292 + r % 700);
        sheet.WriteDateTime(6, row, 45292 + (r % 900) / 1440.0);
        text = "Cliente " + std::to_string(r) + " Comércio Ltda";
        sheet.WriteText(7, row, text);
        sheet.WriteText(8, row, "São Paulo");
        sheet.WriteText(9, row, "NF " + std::to_string(r));
    }
    book.Save();
}

void Openpyxl(const std::string& dbFile, const std::string& out) {
    execl("/usr/bin/python3", "python3", BENCH_OPENPYXL_SCRIPT, dbFile.c_str(), out.c_str(), nullptr);
    _exit(127);
}

void Row(const char* name, long rows, const Figures& f) {
    std::printf("%-22s %9ld %9.3f %9.3f %10.1f%s\n", name, rows, f.wall, f.cpu, f.peakKb / 1024.0,
                f.ok ? "" : "  FAILED");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> rowCounts = {100000, 1000000};
    int runs = 3;
    bool python = true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rows") && i + 1 < argc) {
            rowCounts.clear();
            std::stringstream list(argv[++i]);
            for (std::string n; std::getline(list, n, ',');) rowCounts.push_back(std::stol(n));
        } else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--no-openpyxl")) {
            python = false;
        } else {
            std::fprintf(stderr, "usage: %s [--rows 100000,1000000] [--runs N] [--no-openpyxl]\n", argv[0]);
            return 2;
        }
    }
    const fs::path work = fs::temp_directory_path() / ("bench_xlsx_" + std::to_string(getpid()));
    fs::create_directories(work);
    const std::string dir = (work / "db").string();
    const std::string out = (work / "out.xlsx").string();

    std::printf("10 columns: 1 integer, 4 numbers, 2 dates, 3 texts; wall and cpu in seconds, peak RSS in MiB\n");
    std::vector<std::pair<long, Figures>> writerOnly;
    for (size_t k = 0; k < rowCounts.size(); ++k) {
        const long rows = rowCounts[k];
        const int n = k == 0 ? runs : 1;
        CreateTable(dir, rows);
        std::printf("\n%-22s %9s %9s %9s %10s   (%s)\n", "", "rows", "wall", "cpu", "peak MiB",
                    n > 1 ? ("best of " + std::to_string(n)).c_str() : "one run");
        // Round after round, every configuration once per round, so that the load of the
        // machine falls on all of them alike.
        const std::vector<std::pair<const char*, std::function<void()>>> configs = {
            {"query only", [&] { QueryOnly(dir); }},
            {"plain libxlsxwriter", [&] { ExportPlain(dir, out); }},
            {"xlsx export", [&] { ExportXlsx(dir, out); }},
            {"openpyxl write-only", [&] { Openpyxl(dbe::catalog::SchemaPath(dir, "bench"), out); }},
            {"xlsx writer only", [&] { WriterOnlyXlsx(rows, out); }},
        };
        std::vector<Figures> best(configs.size());
        for (int run = 0; run < n; ++run)
            for (size_t i = 0; i < configs.size(); ++i)
                if (python || i != 3) KeepBest(best[i], Measure(configs[i].second), run == 0);
        for (size_t i = 0; i < configs.size(); ++i)
            if (python || i != 3) Row(configs[i].first, rows, best[i]);
        const Figures &query = best[0], &plain = best[1], &ours = best[2], &py = best[3];
        writerOnly.push_back({rows, best[4]});

        std::printf("ratio xlsx / plain: wall %.2f, cpu %.2f (goal <= 1.20)\n", ours.wall / plain.wall,
                    ours.cpu / plain.cpu);
        std::printf("writing alone (minus query only): xlsx %.3f s cpu, plain %.3f s cpu, ratio %.2f\n",
                    ours.cpu - query.cpu, plain.cpu - query.cpu, (ours.cpu - query.cpu) / (plain.cpu - query.cpu));
        std::printf("memory over query only: xlsx %+.1f MiB, plain %+.1f MiB\n", (ours.peakKb - query.peakKb) / 1024.0,
                    (plain.peakKb - query.peakKb) / 1024.0);
        if (python) std::printf("ratio xlsx / openpyxl: wall %.2f, cpu %.2f\n", ours.wall / py.wall, ours.cpu / py.cpu);
    }
    if (writerOnly.size() > 1) {
        const auto& [r0, f0] = writerOnly.front();
        const auto& [r1, f1] = writerOnly.back();
        std::printf("\nwriter memory, %ld rows against %ld: %.1f MiB against %.1f MiB (ratio %.2f; flat is 1.00)\n", r1,
                    r0, f1.peakKb / 1024.0, f0.peakKb / 1024.0, static_cast<double>(f1.peakKb) / f0.peakKb);
    }
    fs::remove_all(work);
    return 0;
}
