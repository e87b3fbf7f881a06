// bench_reporting: the inconsistency listing (its A4 layout) over made-up rows.
//
//   bench_reporting [--rows N] [--keep]
//
// Builds a database folder with N rows (10,000 by default) in
// tarbo_fis.inconsistencia_contabilizacao, then runs, each in a process of its own so that
// each has its own peak memory:
//   1. the report engine: the window's statement, the layout, the PDF file device;
//   2. ReportLab (bench_reportlab.py, run with the system's /usr/bin/python3): the same
//      rows read from the same file, the same layout drawn on a canvas, Liberation Sans
//      embedded as subsets, one bookmark per page;
//   3. the preview: the viewer on screen (offscreen), page 1 shown, the rest generated
//      while events are processed.
// It prints time (the work itself, and the whole process), peak resident memory, pages
// and the ratios. --keep leaves the folder and the PDF files in place.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>

#include "Database.h"
#include "data/Data.h"
#include "dbengine/Catalog.h"
#include "reporting/Label.h"
#include "reporting/PageView.h"
#include "reporting/PdfDevice.h"
#include "reporting/Report.h"
#include "reporting/Viewer.h"
#include "ui/Application.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUser = "CONTADOR";
constexpr const char* kPassword = "bench-senha";
constexpr const char* kStatement =
    "select i.*, substr(i.descricao_erro, 1, 250) descricao\n"
    "  from tarbo_fis.inconsistencia_contabilizacao i\n"
    " order by i.data, i.especie";

// ---------------------------------------------------------------- the database

void Fill(const std::string& dir, int rows) {
    erpdb::CreateDatabase(dir);
    erpdb::AddUser(dir, kUser, kPassword, "Contador", {1}, 10);
    std::mt19937 rng(20240305);
    const char* kinds[] = {"LANCAMENTO", "NOTA FISCAL ENTRADA", "NOTA FISCAL SAIDA", "BAIXA TITULO", "ESTOQUE"};
    const char* causes[] = {"Conta contábil não encontrada para o evento",
                            "Centro de custo obrigatório não informado no lançamento", "Histórico padrão inexistente",
                            "Período contábil encerrado para a data do documento"};
    std::ostringstream sql;
    sql << "BEGIN;\n";
    for (int i = 1; i <= rows; ++i) {
        const int day = 1 + static_cast<int>(rng() % 28);
        std::string desc = std::string(causes[rng() % 4]) + " " + std::to_string(rng() % 900 + 100) + ".";
        // About one row in eight carries a long description that takes several lines.
        if (rng() % 8 == 0)
            for (int k = 0; k < 3 + static_cast<int>(rng() % 6); ++k)
                desc += " Verifique a parametrização contábil do documento e o plano de contas da empresa.";
        std::string quoted;
        for (char c : desc) quoted += c == '\'' ? std::string("''") : std::string(1, c);
        char date[32];
        std::snprintf(date, sizeof date, "2024-03-%02d 00:00:00", day);
        sql << "INSERT INTO INCONSISTENCIA_CONTABILIZACAO VALUES (" << 1 + rng() % 3 << ", '" << date << "', "
            << 100000 + i << ", '" << kinds[rng() % 5] << "', 'DOC-" << i << "', '" << quoted << "');\n";
    }
    sql << "COMMIT;\n";
    dbe::catalog::Exec(dir, "tarbo_fis", sql.str());
}

// The window's side: the database component, the statement, its data source.
struct Window {
    db::Database database{"Data_Base"};
    db::Query query;
    db::DataSource source;
    rpt::Report report;

    explicit Window(const std::string& dir) {
        database.SetParamsText("SERVER NAME=" + dir + "\nUSER NAME=" + kUser + "\nPASSWORD=" + kPassword + "\n");
        query.Name = "Q_Inconsistencia";
        query.DatabaseName = "Data_Base";
        query.SQL.setText(kStatement);
        query.Open();
        source.Name = "DS_Inconsistencia";
        source.DataSet_ = &query;
        report.LoadLayout(LAYOUT_FILE);
        report.BindDataSource(source);
        report.BeforePrint = [this] {
            report.Get<rpt::Label>("pplbEmpresa").SetCaption("EMPRESA DEMONSTRACAO LTDA");
            report.Get<rpt::Label>("pplbPeriodo").SetCaption("05/03/2024 a 05/03/2024");
        };
    }
};

// Processor time of this process so far, in milliseconds.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double Ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// ---------------------------------------------------------------- the children

// The report to a PDF file, as a window prints it: Print() with the PDF file device.
int EngineChild(int argc, char** argv, const std::string& dir, const std::string& out) {
    QGuiApplication app(argc, argv);
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = CpuMs();
    Window w(dir);
    w.report.DeviceType = rpt::dtPDFFile;
    w.report.TextFileName = out;
    w.report.Print();
    std::printf("pages=%d ms=%.1f cpu_ms=%.1f\n", w.report.PageCount(), Ms(t0), CpuMs() - c0);
    return 0;
}

// Only the layout: every page's display list, kept (what the viewer holds).
int LayoutChild(int argc, char** argv, const std::string& dir) {
    QGuiApplication app(argc, argv);
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = CpuMs();
    Window w(dir);
    w.report.Generate();
    w.report.GenerateAll();
    std::printf("pages=%d ms=%.1f cpu_ms=%.1f\n", w.report.PageCount(), Ms(t0), CpuMs() - c0);
    return 0;
}

int PreviewChild(int argc, char** argv, const std::string& dir) {
    QApplication app(argc, argv);
    ui::Application::Instance().SetOnException([](QObject*, const std::exception& e) {
        std::fprintf(stderr, "bench_reporting: preview: %s\n", e.what());
        std::exit(1);
    });
    Window w(dir);
    rpt::Viewer viewer;
    viewer.resize(1000, 800);
    viewer.show();
    QCoreApplication::processEvents();  // the window is on screen before the generation starts
    viewer.SetReport(&w.report);
    w.report.DeviceType = rpt::dtScreen;
    double first = -1;
    auto t0 = std::chrono::steady_clock::now();
    viewer.View().OnPainted = [&] {
        if (first < 0 && viewer.AbsolutePageNo() == 1) first = Ms(t0);
    };
    t0 = std::chrono::steady_clock::now();
    w.report.PrintToDevices();
    while (!w.report.Complete()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const double total = Ms(t0);
    std::printf("pages=%d first_ms=%.1f total_ms=%.1f\n", w.report.PageCount(), first, total);
    return 0;
}

// ---------------------------------------------------------------- the parent

struct Run {
    std::string out;    // what the child printed
    double wallMs = 0;  // the whole process
    long maxRssKb = 0;
};

Run Spawn(const std::vector<std::string>& args) {
    int pipefd[2];
    if (pipe(pipefd) != 0) std::exit(1);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipefd[1], 1);
        close(pipefd[0]);
        close(pipefd[1]);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        std::perror(argv[0]);
        _exit(127);
    }
    close(pipefd[1]);
    Run r;
    char buf[512];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
    close(pipefd[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.wallMs = Ms(t0);
    r.maxRssKb = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_reporting: %s failed (status %d)\n", args[0].c_str(), status);
        std::exit(1);
    }
    return r;
}

double Field(const std::string& out, const std::string& key) {
    const auto at = out.find(key + "=");
    return at == std::string::npos ? -1 : std::atof(out.c_str() + at + key.size() + 1);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc >= 4 && std::string(argv[1]) == "--engine") return EngineChild(1, argv, argv[2], argv[3]);
    if (argc >= 3 && std::string(argv[1]) == "--preview") return PreviewChild(1, argv, argv[2]);
    if (argc >= 3 && std::string(argv[1]) == "--layout") return LayoutChild(1, argv, argv[2]);

    int rows = 10000;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rows" && i + 1 < argc)
            rows = std::atoi(argv[++i]);
        else if (a == "--keep")
            keep = true;
        else {
            std::fprintf(stderr, "usage: bench_reporting [--rows N] [--keep]\n");
            return 2;
        }
    }
    const fs::path dir = fs::temp_directory_path() / ("bench_reporting_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::printf("rows: %d (database folder %s)\n", rows, dir.c_str());
    std::fflush(stdout);
    Fill(dir.string(), rows);
    const std::string self = fs::canonical("/proc/self/exe").string();
    const std::string enginePdf = (dir / "engine.pdf").string(), reportlabPdf = (dir / "reportlab.pdf").string();

    const Run engine = Spawn({self, "--engine", dir.string(), enginePdf});
    const Run reportlab = Spawn({"/usr/bin/python3", REPORTLAB_SCRIPT, (dir / "tarbo_fis.db").string(), reportlabPdf});
    const Run layout = Spawn({self, "--layout", dir.string()});
    const Run preview = Spawn({self, "--preview", dir.string()});

    std::printf("\n%-30s %10s %10s %11s %12s %7s %8s\n", "", "work ms", "work CPU", "process ms", "peak RSS MB",
                "pages", "PDF KB");
    auto line = [](const char* what, const Run& r, const std::string& pdf) {
        std::printf("%-30s %10.1f %10.1f %11.1f %12.1f %7.0f %8s\n", what, Field(r.out, "ms"), Field(r.out, "cpu_ms"),
                    r.wallMs, r.maxRssKb / 1024.0, Field(r.out, "pages"),
                    pdf.empty() || !fs::exists(pdf) ? "-" : std::to_string(fs::file_size(pdf) / 1024).c_str());
    };
    line("report engine -> PDF", engine, enginePdf);
    line("ReportLab -> PDF", reportlab, reportlabPdf);
    line("report engine, layout only", layout, "");
    auto ratio = [](const Run& a, const Run& b, const char* key) { return Field(a.out, key) / Field(b.out, key); };
    std::printf("\nengine/ReportLab: work time %.2f, work CPU %.2f (goal <= 0.50); peak memory %.2f (goal <= 1.00)\n",
                ratio(engine, reportlab, "ms"), ratio(engine, reportlab, "cpu_ms"),
                static_cast<double>(engine.maxRssKb) / static_cast<double>(reportlab.maxRssKb));
    std::printf("layout only/ReportLab: work time %.2f, work CPU %.2f\n", ratio(layout, reportlab, "ms"),
                ratio(layout, reportlab, "cpu_ms"));
    const double first = Field(preview.out, "first_ms"), total = Field(preview.out, "total_ms");
    std::printf(
        "preview: page 1 on screen after %.1f ms of a %.1f ms generation (%d pages): ratio %.3f (goal < 0.20)\n", first,
        total, static_cast<int>(Field(preview.out, "pages")), first / total);
    if (!keep) fs::remove_all(dir);
    return 0;
}
