// Limits of the engine and the cases where SQLite alone would crash, run away or give a
// wrong result: each gives the documented result or a clear ORA error.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "EngineFixture.h"

using dbe::Value;
using Clock = std::chrono::steady_clock;

class Limits : public EngineFixture {};

namespace {

const char* const kForever = "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT count(*) FROM r";

std::string Nested(const std::string& open, const std::string& middle, const std::string& close, int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += middle;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

}  // namespace

TEST_F(Limits, EdgeValuesGiveOracleResultsOrErrors) {
    auto& c = Open();
    struct Case {
        std::string sql;
        const char* expected;  // value as Show() prints it, or the whole error message
    };
    const Case cases[] = {
        // division by zero raises (SQLite gives NULL); the divisor may be an expression
        {"select 1/0 from dual", "ORA-01476: divisor is equal to zero"},
        {"select 7/0.0 from dual", "ORA-01476: divisor is equal to zero"},
        {"select 7 / -(2 - 2) from dual", "ORA-01476: divisor is equal to zero"},
        {"select 7/nvl(null, 0) from dual", "ORA-01476: divisor is equal to zero"},
        {"select 1/2 from dual", "0.5"},
        {"select 1/null from dual", "<null>"},
        // numbers print in full
        {"select to_char(1234567890123456) from dual", "1234567890123456"},
        {"select to_char(1e20) from dual", "100000000000000000000"},
        // arguments far outside any sensible range
        {"select raise_application_error(-9223372036854775808, 'x') from dual",
         "ORA-21000: error number argument to raise_application_error of -9223372036854775808 is out of range"},
        {"select raise_application_error(-19999, 'x') from dual",
         "ORA-21000: error number argument to raise_application_error of -19999 is out of range"},
        {"select raise_application_error(-20999, 'x') from dual", "ORA-20999: x"},
        {"select add_months(sysdate, 2147483647) from dual",
         "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
        {"select add_months(to_date('2024-01-31', 'YYYY-MM-DD'), -24289) from dual",
         "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
        {"select add_months(to_date('2024-01-31', 'YYYY-MM-DD'), 1) from dual", "D:2024-02-29 00:00:00"},
        {"select substr('abc', 1, 1e300) from dual", "abc"},
        {"select substr('abc', -1e300) from dual", "<null>"},
        {"select substr('abc', 2, -1e300) from dual", "<null>"},
        {"select trunc(1.5, 400) from dual", "1.5"},
        {"select round(1.25, 400) from dual", "1.25"},
        {"select trunc(123.456, -400) from dual", "0"},
        {"select round(1e300, 2) from dual", "1e+300"},
        {"select round(2.675, 2) from dual", "2.68"},
        {"select trunc(-2.675, 2) from dual", "-2.67"},
        {"select round(1250, -2) from dual", "1300"},
        // text results capped as Oracle caps them; values bounded in size
        {"select lpad('x', 1e9) from dual",
         "ORA-06502: PL/SQL: numeric or value error: character string buffer too small"},
        {"select rpad('x', 32768, 'y') from dual",
         "ORA-06502: PL/SQL: numeric or value error: character string buffer too small"},
        {"select length(rpad('x', 32767, 'y')) from dual", "32767"},
        {"select length(zeroblob(1000000000)) from dual",
         "ORA-06502: PL/SQL: numeric or value error: character string buffer too small"},
        // a NUL byte is no character of a statement: nothing after it is cut off silently
        {std::string("select 1 from dual\0 where 1 = 0", 31), "ORA-00911: invalid character"},
        // nesting: a clear error, never a crash
        {Nested("BEGIN ", "NULL;", " END;", 5000),
         "ORA-06550: line 1, column 1531:\nPLS-00123: program too large "
         "(blocks nested more than 255 deep)"},
        {Nested("BEGIN ", "NULL;", " END;", 200), ""},
    };
    for (const auto& cs : cases) {
        std::string got;
        try {
            if (cs.sql.starts_with("select"))
                got = Show(One(c, cs.sql));
            else
                c.execute(cs.sql);
        } catch (const std::exception& e) {
            got = e.what();
        }
        EXPECT_EQ(got, cs.expected) << cs.sql.substr(0, 80);
    }
    // Expressions nested beyond SQLite's depth fail with an ORA error too.
    EXPECT_EQ(ErrorOf([&] { One(c, "select " + Nested("(", "1", ")", 100000) + " from dual"); }).substr(0, 4), "ORA-");
    EXPECT_EQ(ErrorOf([&] { One(c, "select " + Nested("abs(", "1", ")", 5000) + " from dual"); }).substr(0, 4), "ORA-");
}

// Another thread cancels the running call: ORA-01013 within 100 ms, its changes undone,
// the session usable. The time limit does the same by itself.
TEST_F(Limits, CancelAndTimeLimitStopACallAndLeaveTheSessionUsable) {
    dbe::DbHandle h = dbe::Login(Params());
    handles_.push_back(h);
    dbe::Connection& c = dbe::Resolve(h);
    c.setTimeLimit(std::chrono::seconds(20));  // a lost cancel cannot hang the test
    const std::string insertForever =
        "INSERT INTO tarbo.clausula_in (chave, numero) "
        "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT 1, n FROM r";
    std::vector<double> latencies;
    for (int round = 0; round < 5; ++round) {
        std::atomic<bool> done{false};
        std::atomic<Clock::rep> firstCancel{0};
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            while (!done.load()) {
                Clock::rep zero = 0;
                firstCancel.compare_exchange_strong(zero, Clock::now().time_since_epoch().count());
                dbe::Cancel(h);  // as another part of the process would, by handle
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        const std::string err = ErrorOf([&] {
            if (round % 2)
                c.execute(insertForever);
            else
                One(c, kForever);
        });
        const Clock::time_point stopped = Clock::now();
        done = true;
        canceller.join();
        EXPECT_EQ(err, "ORA-01013: user requested cancel of current operation");
        latencies.push_back(
            std::chrono::duration<double, std::milli>(stopped - Clock::time_point(Clock::duration(firstCancel.load())))
                .count());
        // usable afterwards, and the cancelled insert left nothing
        EXPECT_EQ(Show(One(c, "select count(*) from tarbo.clausula_in")), "0");
    }
    std::sort(latencies.begin(), latencies.end());
    EXPECT_LT(latencies[latencies.size() / 2], 100.0) << "median latency of a cancel, ms";

    c.setTimeLimit(std::chrono::milliseconds(300));
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(ErrorOf([&] { c.execute(insertForever); }), "ORA-01013: user requested cancel of current operation");
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    EXPECT_GE(took, 290.0);
    EXPECT_LT(took, 3000.0);
    EXPECT_EQ(Show(One(c, "select count(*) from tarbo.clausula_in")), "0");
    // Each call has the whole limit; quick ones are not affected.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Show(One(c, "select tarbo.quadruplo(2) from dual")), "8");
    c.setTimeLimit(std::chrono::milliseconds(0));
    EXPECT_EQ(c.timeLimit().count(), 0);
}
