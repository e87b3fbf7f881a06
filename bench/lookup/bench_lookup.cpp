// Opens each lookup dialog over a statement of 1,000 and of 1,000,000 rows and measures
// the time from the call until the grid shows its first rows, the rows the query read by
// then, and the peak memory. Every measurement runs in a process of its own (this program
// started again with --child), so each peak belongs to one lookup at one size.
//
//   build/bench/bench_lookup [--repeats N] [--keep DIR]      (N: 15 by default)
//
// The databases are built once in DIR (default: a temporary folder, removed at the end).
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Database.h"
#include "data/Data.h"
#include "dbengine/Catalog.h"
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "ui/Application.h"
#include "ui/StdCtrls.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const int kSizes[] = {1000, 1000000};
const char* const kLookups[] = {"PesquisaGlobal5", "PesquisaGlobal2", "PesquisaGlobal5Report", "PesquisaGlobal"};

const char* const kMateriais =
    "SELECT codigo_material \"Código\", descricao \"Descrição\" "
    "FROM tarbo_mat.material WHERE ativo = 1 ORDER BY codigo_material";
const char* const kMarcaveis =
    "SELECT 0 SEL, codigo_material \"Código\", descricao \"Descrição\", ativo "
    "FROM tarbo_mat.material ORDER BY codigo_material";
const char* const kComPesquisa =
    "select codigo_material \"Código\", descricao \"Descrição\" from tarbo_mat.material "
    "where upper(descricao) like :WordSearch order by codigo_material";

// Peak resident memory of this process image, in KiB.
long PeakKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// A database whose material table holds `rows` rows, every tenth inactive.
void Build(const std::string& dir, int rows) {
    erpdb::CreateDatabase(dir, false);
    erpdb::AddUser(dir, "BENCH", "bench", "Benchmark", {1}, 10);
    dbe::catalog::Exec(dir, "tarbo_mat",
                       "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " +
                           std::to_string(rows) +
                           ") INSERT INTO MATERIAL (CODIGO_MATERIAL, DESCRICAO, UNIDADE, ATIVO) "
                           "SELECT x, 'Material ' || x, 'UN', CASE WHEN x % 10 = 0 THEN 0 ELSE 1 END FROM c;"
                           "ANALYZE;");
}

struct Figures {
    double ms = 0;  // best time from the call to the first rows shown
    double medianMs = 0;
    int fetched = 0;      // rows the query had read when they were shown
    double searchMs = 0;  // best time of a search matching every row, until its rows show
    int searchFetched = 0;
    long peakKib = 0;
};

// Runs one lookup `repeats` times on the database in `dir` (after a warm-up call).
Figures Measure(const std::string& lookup, const std::string& dir, int repeats) {
    db::Database database("Data_Base");
    database.SetParamsText("SERVER NAME=" + dir + "\nUSER NAME=BENCH\nPASSWORD=bench\n");
    db::Query login;
    login.DatabaseName = "Data_Base";
    login.SQL.add("select 1 from dual");
    login.Open();  // the login is not part of what is measured
    login.Close();

    Clock::time_point start, shown;
    db::DataSet* shownQuery = nullptr;
    std::function<void(ui::Form&)> search;  // a search whose text every row matches
    int fetched = 0, searchFetched = 0;
    double searchMs = 0;
    auto settle = [] {
        // Let the window lay out and paint, so the grid asks for the rows it shows.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    };
    auto whenShown = [&](ui::Form& f) {
        settle();
        shown = Clock::now();
        fetched = shownQuery ? shownQuery->FetchedCount() : 0;
        const Clock::time_point s0 = Clock::now();
        ui::Dispatch(&f, [&] { search(f); });
        settle();
        searchMs = std::chrono::duration<double, std::milli>(Clock::now() - s0).count();
        searchFetched = shownQuery->FetchedCount();
        f.SetModalResult(ui::mrCancel);
    };
    auto typed = [](ui::Form& f) -> ui::Edit& {
        auto& edit = f.Get<ui::Edit>("Word_Search");
        edit.SetText("material");
        return edit;
    };

    std::function<void()> call;
    if (lookup == "PesquisaGlobal5") {
        auto* d = new TF_PesquisaGlobal5();
        shownQuery = &d->Query;
        call = [d] { d->Open(kMateriais, 1, 2, 3, pgWordSearch, "Código"); };
        search = [d, typed](ui::Form& f) {
            typed(f);
            d->B_LocalizaClick(d);
        };
    } else if (lookup == "PesquisaGlobal2") {
        auto* d = new TF_PesquisaGlobal2();
        shownQuery = &d->Query;
        call = [d] { d->Open(kMateriais, 1, 2, 1, pgWordSearch); };
        search = [d, typed](ui::Form& f) {
            typed(f);
            d->B_PesquisaClick(d);
        };
    } else if (lookup == "PesquisaGlobal5Report") {
        auto* d = new TF_PesquisaGlobal5Report();
        shownQuery = &d->Query;
        call = [d] {
            d->parametrosPesquisa.Sql = kMarcaveis;
            d->parametrosPesquisa.utilizaMultiplasSelecao = true;
            d->Open();
        };
        search = [d, typed](ui::Form& f) {
            typed(f);
            d->B_LocalizaClick(d);
        };
    } else {
        auto* d = new TF_PesquisaGlobal();
        shownQuery = &d->Query;
        call = [d] {
            d->Query.SQL.setText(kComPesquisa);
            d->WordSearch = true;
            d->Open();
        };
        search = [d, typed](ui::Form& f) {
            typed(f);
            d->B_PesquisaClick(d);
        };
    }

    std::vector<double> times;
    double bestSearch = 1e300;
    for (int r = 0; r <= repeats; ++r) {
        ui::Form::OnNextModal(whenShown);
        start = Clock::now();
        call();
        if (r == 0) continue;  // warm-up
        times.push_back(std::chrono::duration<double, std::milli>(shown - start).count());
        bestSearch = std::min(bestSearch, searchMs);
    }
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2], fetched, bestSearch, searchFetched, PeakKib()};
}

int Child(const std::string& lookup, const std::string& dir, int repeats) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ui::Application::Instance();
    const Figures f = Measure(lookup, dir, repeats);
    std::printf("%.3f %.3f %d %.3f %d %ld\n", f.ms, f.medianMs, f.fetched, f.searchMs, f.searchFetched, f.peakKib);
    ui::Application::Shutdown();
    return 0;
}

// Starts this program again as a child measuring one lookup at one size.
Figures RunChild(const std::string& self, const std::string& lookup, const std::string& dir, int repeats) {
    const std::string cmd =
        "'" + self + "' --child " + lookup + " '" + dir + "' " + std::to_string(repeats) + " 2>/dev/null";
    Figures f;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        if (std::fscanf(p, "%lf %lf %d %lf %d %ld", &f.ms, &f.medianMs, &f.fetched, &f.searchMs, &f.searchFetched,
                        &f.peakKib) != 6)
            f.ms = -1;
        pclose(p);
    }
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::string(argv[1]) == "--child") return Child(argv[2], argv[3], std::atoi(argv[4]));
    int repeats = 15;
    std::string keep;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--repeats")
            repeats = std::max(1, std::atoi(argv[i + 1]));
        else if (std::string(argv[i]) == "--keep")
            keep = argv[i + 1];
    }
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const fs::path root =
        keep.empty() ? fs::temp_directory_path() / ("bench_lookup_" + std::to_string(getpid())) : fs::path(keep);

    std::map<int, std::string> dirs;
    for (int size : kSizes) {
        const fs::path dir = root / ("rows-" + std::to_string(size));
        dirs[size] = dir.string();
        if (fs::exists(dir / "sys.db")) continue;
        // Built in a child of its own, so that this process stays small.
        const pid_t pid = fork();
        if (pid == 0) {
            try {
                Build(dir.string(), size);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
                _exit(1);
            }
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "building the %d-row database failed\n", size);
            return 1;
        }
    }

    std::printf(
        "Each lookup opened over N rows: time until its grid shows the first rows, best (median)\n"
        "of %d calls; rows the query had read by then; a search matching every row, until its\n"
        "rows show, and the rows read; peak memory of the process.\n\n",
        repeats);
    std::printf("%-22s %16s %16s %6s %6s %9s %9s %6s %6s %9s %9s %6s %6s\n", "", "open ms 1k", "open ms 1M", "read",
                "read", "search ms", "search ms", "read", "read", "peak KiB", "peak KiB", "time", "mem");
    std::printf("%-22s %16s %16s %6s %6s %9s %9s %6s %6s %9s %9s %6s %6s\n", "lookup", "best (median)", "best (median)",
                "1k", "1M", "1k", "1M", "1k", "1M", "1k", "1M", "1M/1k", "1M/1k");
    bool ok = true;
    double worstTime = 0, worstMem = 0;
    for (const char* lookup : kLookups) {
        const Figures small = RunChild(self, lookup, dirs[1000], repeats);
        const Figures big = RunChild(self, lookup, dirs[1000000], repeats);
        const double timeRatio = big.ms / small.ms;
        const double memRatio = static_cast<double>(big.peakKib) / static_cast<double>(small.peakKib);
        worstTime = std::max(worstTime, timeRatio);
        worstMem = std::max(worstMem, memRatio);
        char t1[32], t2[32];
        std::snprintf(t1, sizeof t1, "%.2f (%.2f)", small.ms, small.medianMs);
        std::snprintf(t2, sizeof t2, "%.2f (%.2f)", big.ms, big.medianMs);
        std::printf("%-22s %16s %16s %6d %6d %9.2f %9.2f %6d %6d %9ld %9ld %6.2f %6.2f\n", lookup, t1, t2,
                    small.fetched, big.fetched, small.searchMs, big.searchMs, small.searchFetched, big.searchFetched,
                    small.peakKib, big.peakKib, timeRatio, memRatio);
        ok = ok && small.ms > 0 && big.ms > 0;
    }
    std::printf("\nworst ratio 1M/1k: time %.2f, memory %.2f (goal: at most 1.5)\n", worstTime, worstMem);
    if (keep.empty()) fs::remove_all(root);
    return ok ? 0 : 1;
}
