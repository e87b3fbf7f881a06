// What the engine costs over plain SQLite on the same file, in the same run:
//  1. fetching rows through Statement::step/column vs sqlite3_step/sqlite3_column_*;
//  2. a short parameterised query executed many times: engine (statement cache) vs
//     SQLite preparing the text every time, and vs SQLite reusing one prepared statement;
//  3. a stored function called once per row vs the same expression written inline;
//  4. a division per row (the engine checks every divisor for zero) vs SQLite's own;
//  5. a long query with a time limit set (the engine looks at the clock while it runs)
//     vs the same query without one;
//  6. logons: the right password, a wrong one, and an unknown user (which must take as
//     long as a wrong password, so that the answer tells nothing of the name);
//  7. how long a call takes to stop once another thread cancels it.
// Prints each figure and its ratio against the reference.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "dbengine/Catalog.h"
#include "dbengine/Engine.h"

namespace {

// Returns the fastest of `runs` wall-clock timings in seconds, three by default, so one run slowed
// by cold caches or scheduling does not count. Each call of f must redo the whole work, which is
// why every test below prepares its statement inside the lambda.
double Seconds(const std::function<void()>& f, int runs = 3) {
    double best = 1e100;
    for (int r = 0; r < runs; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
        best = std::min(best, d.count());
    }
    return best;
}

// Prints both times in milliseconds and the ratio engine / reference, so above 1 means the engine
// is slower; for example 0.030 s against 0.020 s prints 30.00, 20.00 and ratio 1.50.
void Report(const char* what, double engine, double reference, const char* refName) {
    std::printf("%-44s engine %8.2f ms   %-22s %8.2f ms   ratio %5.2f\n", what, engine * 1e3, refName, reference * 1e3,
                engine / reference);
}

}  // namespace

int main(int argc, char** argv) {
    // Optional arguments: the table's row count (200000 by default) and the iterations of test 2
    // (20000 by default).
    const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 20000;
    // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array; on failure
    // the program ends with status 1.
    char tmpl[] = "/tmp/bench_engine_XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string dir = tmpl;
    namespace cat = dbe::catalog;
    cat::CreateFolder(dir, {"tarbo_fin"});
    cat::SetUser(dir, "BENCH", "bench", 1000);
    // BENCH may read the table and execute the package whose function test 3 calls.
    cat::Grant(dir, {{"BENCH", "SELECT", "TARBO_FIN.TITULO"}, {"BENCH", "EXECUTE", "TARBO_FIN.PKG_TITULO"}});
    cat::SetUser(dir, "LOGON", "logon");  // the default iterations, as every real user has
    // Fills the table with `rows` rows: VALOR cycles as (i % 1000) * 1.25 (i = 1001 gives 1.25),
    // and EMISSAO is date text with a time appended, so it compares as text against '2024-07-01
    // 00:00:00' in test 3.
    cat::Exec(dir, "tarbo_fin",
              "CREATE TABLE titulo (SEQ INTEGER PRIMARY KEY, VALOR NUMBER, EMISSAO DATE, NOME VARCHAR2(40));"
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                  std::to_string(rows) +
                  ") INSERT INTO titulo SELECT i, (i % 1000) * 1.25, date('2024-01-01', '+' || (i % 365) || ' days') ||"
                  " ' 00:00:00', 'Titulo ' || i FROM n;");
    // Same CASE as the inline expression of test 3, so both sums read the same values and the
    // difference is the cost of the call.
    cat::PutRoutine(dir, "TARBO_FIN.PKG_TITULO.VALOR_ATUALIZADO", "FUNCTION", "P_VALOR,P_DATA",
                    "SELECT CASE WHEN :P_DATA < '2024-07-01 00:00:00' THEN :P_VALOR * 1.1 ELSE :P_VALOR END FROM dual");

    dbe::ParamList p;
    p.set("SERVER NAME", dir);
    p.set("USER NAME", "bench");
    p.set("PASSWORD", "bench");
    // Every engine test uses this connection; the handle h is also what test 7 cancels and what is
    // logged out at the end.
    dbe::DbHandle h = dbe::Login(p);
    dbe::Connection& c = dbe::Resolve(h);

    sqlite3* raw = nullptr;
    // The reference: an in-memory SQLite connection with the engine's schema file attached under
    // the same name tarbo_fin, so the same SQL text runs on both.
    sqlite3_open(":memory:", &raw);
    std::string attach = "ATTACH '" + cat::SchemaPath(dir, "tarbo_fin") + "' AS tarbo_fin";
    sqlite3_exec(raw, attach.c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(raw, "PRAGMA cache_size = -16000", nullptr, nullptr, nullptr);  // as the engine sets it
    std::printf("rows %d, repeats %d\n", rows, repeats);

    // 1. fetch
    const char* fetchSql = "select seq, valor, emissao, nome from tarbo_fin.titulo";
    // Every value read is added to sink and printed at the end as a checksum, so the reads count
    // as used.
    double sink = 0;
    double eFetch = Seconds([&] {
        auto st = c.prepare(fetchSql);
        st->execute();
        while (st->step()) {
            sink += st->column(0).f + st->column(1).f;
            sink += static_cast<double>(st->column(2).s.size() + st->column(3).s.size());
        }
    });
    double rFetch = Seconds([&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, fetchSql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            sink += sqlite3_column_double(st, 0) + sqlite3_column_double(st, 1);
            // Building a std::string from each text column makes the reference also produce a
            // string per text value; the insert above leaves no NULL in these columns.
            std::string a(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
            std::string b(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
            sink += static_cast<double>(a.size() + b.size());
        }
        sqlite3_finalize(st);
    });
    Report("fetch all rows, 4 columns", eFetch, rFetch, "sqlite3 step");

    // 2. repeated short query
    const char* oneSql = "select nome from tarbo_fin.titulo where seq = :seq";
    const char* oneRaw = "select nome from tarbo_fin.titulo where seq = ?1";
    // The engine side calls prepare on the same text every iteration; 1 + i % rows keeps seq
    // within 1..rows, e.g. with 200000 rows i = 200000 asks for seq 1.
    double eOne = Seconds([&] {
        for (int i = 0; i < repeats; ++i) {
            auto st = c.prepare(oneSql);
            st->bind("seq", dbe::Value::Int(1 + i % rows));
            st->execute();
            if (st->step()) sink += static_cast<double>(st->column(0).s.size());
        }
    });
    // Reference A: prepare, bind, step and finalize in every iteration.
    double rPrepareEach = Seconds([&] {
        for (int i = 0; i < repeats; ++i) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(raw, oneRaw, -1, &st, nullptr);
            sqlite3_bind_int(st, 1, 1 + i % rows);
            if (sqlite3_step(st) == SQLITE_ROW) sink += sqlite3_column_bytes(st, 0);
            sqlite3_finalize(st);
        }
    });
    // Reference B: one prepared statement, reset after each step so it can be bound and run again.
    double rReuse = Seconds([&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, oneRaw, -1, &st, nullptr);
        for (int i = 0; i < repeats; ++i) {
            sqlite3_bind_int(st, 1, 1 + i % rows);
            if (sqlite3_step(st) == SQLITE_ROW) sink += sqlite3_column_bytes(st, 0);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    });
    Report("one-row query, executed repeatedly", eOne, rPrepareEach, "sqlite3 prepare each");
    Report("one-row query, executed repeatedly", eOne, rReuse, "sqlite3 one statement");
    // Read from the connection after tests 1 and 2 have each run three times.
    std::printf("%-44s %lld\n", "statements prepared by the engine", static_cast<long long>(c.prepareCount()));

    // 3. stored function per row
    double eRoutine = Seconds([&] {
        auto st = c.prepare("select sum(tarbo_fin.pkg_titulo.valor_atualizado(valor, emissao)) from tarbo_fin.titulo");
        st->execute();
        if (st->step()) sink += st->column(0).f;
    });
    double rInline = Seconds([&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw,
                           "select sum(case when emissao < '2024-07-01 00:00:00' then valor * 1.1 else valor end)"
                           " from tarbo_fin.titulo",
                           -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) sink += sqlite3_column_double(st, 0);
        sqlite3_finalize(st);
    });
    Report("stored function once per row", eRoutine, rInline, "sqlite3 inline expr");

    // 4. division
    double eDivide = Seconds([&] {
        // seq % 7 is 0 to 6, so each divisor is 1 to 7 and the engine's zero check runs on every
        // row without ever finding zero.
        auto st = c.prepare("select sum(valor / (1 + seq % 7)) from tarbo_fin.titulo");
        st->execute();
        if (st->step()) sink += st->column(0).f;
    });
    double rDivide = Seconds([&] {
        sqlite3_stmt* st = nullptr;
        // Multiplying by 1.0 keeps the division in floating point whatever type VALOR is stored
        // as.
        sqlite3_prepare_v2(raw, "select sum(valor * 1.0 / (1 + seq % 7)) from tarbo_fin.titulo", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) sink += sqlite3_column_double(st, 0);
        sqlite3_finalize(st);
    });
    Report("a division per row", eDivide, rDivide, "sqlite3 division");

    // 5. time limit
    const std::string longSql = "with recursive r(n) as (select 1 union all select n + 1 from r where n < " +
                                std::to_string(rows * 10) + ") select count(*) from r";
    auto runLong = [&] {
        auto st = c.prepare(longSql);
        st->execute();
        if (st->step()) sink += st->column(0).f;
    };
    double eNoLimit = Seconds(runLong);
    // Ten minutes is far beyond the query's run time, so the limit never fires and only the
    // checking is measured.
    c.setTimeLimit(std::chrono::minutes(10));
    double eLimit = Seconds(runLong);
    // Set to zero afterwards, ahead of the remaining tests.
    c.setTimeLimit(std::chrono::milliseconds(0));
    Report("long query, time limit set", eLimit, eNoLimit, "no time limit");

    // 6. logons
    auto logon = [&](const char* user, const char* password) {
        // Five single timed attempts, sorted, median taken. Each attempt copies p so the main
        // parameters stay as they are; a refused logon throws dbe::Error, which is caught inside
        // the timing so refusals are timed too, and a successful one is logged out within the same
        // timing.
        std::vector<double> t;
        for (int i = 0; i < 5; ++i) {
            dbe::ParamList lp = p;
            lp.set("USER NAME", user);
            lp.set("PASSWORD", password);
            t.push_back(Seconds(
                [&] {
                    try {
                        dbe::Logout(dbe::Login(lp));
                    } catch (const dbe::Error&) {
                    }
                },
                1));
        }
        std::sort(t.begin(), t.end());
        return t[t.size() / 2];
    };
    const double right = logon("LOGON", "logon");
    const double wrong = logon("LOGON", "wrong");
    // An unknown name with a wrong password, compared against a wrong password for an existing
    // user; a ratio near 1 means the refusal time does not show whether the name exists.
    const double unknown = logon("NOBODY", "wrong");
    std::printf("%-44s %8.2f ms\n", "logon, right password (median of 5)", right * 1e3);
    Report("logon refused, unknown user (median of 5)", unknown, wrong, "wrong password");

    // 7. cancel
    std::vector<double> latencies;
    // Five rounds; the recursive query has no stop condition, so only the cancel from the other
    // thread ends it, and execute is expected to throw dbe::Error, which is caught.
    for (int i = 0; i < 5; ++i) {
        std::chrono::steady_clock::time_point cancelled;
        // The thread waits 100 ms so the query is already running, records the time, then cancels
        // h.
        std::thread t([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            cancelled = std::chrono::steady_clock::now();
            dbe::Cancel(h);
        });
        try {
            auto st =
                c.prepare("with recursive r(n) as (select 1 union all select n + 1 from r) select count(*) from r");
            st->execute();
        } catch (const dbe::Error&) {
        }
        const auto stopped = std::chrono::steady_clock::now();
        // Joined before cancelled is read, so the value written by the thread is seen.
        t.join();
        latencies.push_back(std::chrono::duration<double, std::milli>(stopped - cancelled).count());
    }
    // With five sorted latencies, latencies[2] is the median and back() the worst.
    std::sort(latencies.begin(), latencies.end());
    std::printf("%-44s median %.2f ms, worst %.2f ms (of 5)\n", "call stopped after a cancel", latencies[2],
                latencies.back());

    sqlite3_close(raw);
    dbe::Logout(h);
    // The folder is removed only after both connections are closed.
    std::filesystem::remove_all(dir);
    std::printf("(checksum %.0f)\n", sink);
    return 0;
}
