// Runs `erpdb demo` at scales 1, 10 and 100 (or the scales given as arguments) into
// temporary folders and prints, for each, the wall and CPU time of the fill, the size of
// the folder and the ratios against the first scale: a linear fill keeps the time ratio
// close to the scale ratio.
//
//   build/bench/bench_erpdb [SCALE...] [--keep]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Measure {
    int scale = 0;
    double wall = 0, cpu = 0;
    uintmax_t bytes = 0;
    bool ok = false;
};

double CpuOfChildren() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

Measure Fill(int scale, const std::string& dir) {
    Measure m;
    m.scale = scale;
    const std::string scaleText = std::to_string(scale);
    const double cpu0 = CpuOfChildren();
    const auto t0 = std::chrono::steady_clock::now();
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        // Quiet child: the progress line would mix with the table.
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execl(ERPDB_TOOL, ERPDB_TOOL, "demo", dir.c_str(), "--scale", scaleText.c_str(), "--seed", "1", "--date",
              "2026-06-30", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    m.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    m.cpu = CpuOfChildren() - cpu0;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file()) m.bytes += e.file_size();
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> scales;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--keep")
            keep = true;
        else
            scales.push_back(std::atoi(a.c_str()));
    }
    if (scales.empty()) scales = {1, 10, 100};

    char tmpl[] = "/tmp/bench_erpdb_XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string base = tmpl;
    std::printf("erpdb demo fill (seed 1, date 2026-06-30), folders under %s\n", base.c_str());
    std::printf("%7s %10s %10s %12s %11s %11s %11s\n", "scale", "wall s", "cpu s", "size MB", "scale x", "wall x",
                "cpu x");
    std::vector<Measure> results;
    int rc = 0;
    for (int s : scales) {
        Measure m = Fill(s, base + "/scale" + std::to_string(s));
        results.push_back(m);
        if (!m.ok) {
            std::printf("%7d  failed\n", s);
            rc = 1;
            continue;
        }
        const Measure& ref = results.front();
        std::printf("%7d %10.2f %10.2f %12.1f %11.1f %11.1f %11.1f\n", s, m.wall, m.cpu, m.bytes / 1048576.0,
                    static_cast<double>(s) / ref.scale, m.wall / ref.wall, m.cpu / ref.cpu);
        std::fflush(stdout);
        if (!keep) fs::remove_all(base + "/scale" + std::to_string(s));
    }
    // Per-scale-unit cost from the last two scales: the fixed start-up cost (catalog,
    // password hashing) weighs on scale 1 only.
    if (results.size() >= 2 && results[results.size() - 1].ok && results[results.size() - 2].ok) {
        const Measure& a = results[results.size() - 2];
        const Measure& b = results[results.size() - 1];
        std::printf("cpu per scale unit: %.3f s at scale %d, %.3f s at scale %d (ratio %.2f)\n", a.cpu / a.scale,
                    a.scale, b.cpu / b.scale, b.scale, (b.cpu / b.scale) / (a.cpu / a.scale));
    }
    if (!keep) fs::remove_all(base);
    return rc;
}
