// Opens a query over 1,000,000 rows and reads its first 50, then does the same over
// 1,000 rows; prints both times, their ratio and the peak memory of the process.
// Rows are fetched as they are needed, so the two times should be about equal.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "data/Data.h"
#include "dbengine/Catalog.h"

namespace fs = std::filesystem;

namespace {

double OpenAndRead(db::Query& q, int rows) {
    const auto t0 = std::chrono::steady_clock::now();
    q.Close();
    q.Open();
    double sum = 0;
    for (int i = 0; i < rows && !q.Eof(); ++i, q.Next()) sum += q.Fields(0).AsFloat();
    const auto t1 = std::chrono::steady_clock::now();
    if (sum < 0) std::puts("");
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

long PeakKb() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

}  // namespace

int main() {
    const std::string dir = (fs::temp_directory_path() / "bench_data_fetch").string();
    fs::remove_all(dir);
    dbe::catalog::CreateFolder(dir, {"bench"});
    dbe::catalog::SetUser(dir, "BENCH", "bench", 1000);
    dbe::catalog::Exec(dir, "bench",
                       "CREATE TABLE GRANDE (N NUMBER, TEXTO VARCHAR2(40));"
                       "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000000) "
                       "INSERT INTO GRANDE SELECT x, 'linha ' || x FROM c;"
                       "CREATE TABLE PEQUENA AS SELECT * FROM GRANDE WHERE N <= 1000;");

    db::Database database("Data_Base");
    database.SetParamsText("SERVER NAME=" + dir + "\nUSER NAME=BENCH\nPASSWORD=bench");
    db::Query big, small;
    big.DatabaseName = small.DatabaseName = "Data_Base";
    big.SQL.add("select n, texto from bench.grande");
    small.SQL.add("select n, texto from bench.pequena");
    OpenAndRead(small, 50);  // logs in and warms the caches

    double tBig = 0, tSmall = 0;
    const int runs = 20;
    for (int i = 0; i < runs; ++i) {
        tBig += OpenAndRead(big, 50);
        tSmall += OpenAndRead(small, 50);
    }
    tBig /= runs;
    tSmall /= runs;
    std::printf("open + first 50 rows, 1,000,000-row query: %.3f ms\n", tBig);
    std::printf("open + first 50 rows,     1,000-row query: %.3f ms\n", tSmall);
    std::printf("ratio (1M / 1k): %.2f\n", tBig / tSmall);
    std::printf("peak memory: %ld KiB\n", PeakKb());
    big.Close();
    small.Close();
    database.Close();
    fs::remove_all(dir);
    return 0;
}
