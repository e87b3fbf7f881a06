// erpdb: creates, fills and queries the ERP database of a folder.
//
//   erpdb create DIR [--user NAME] [--server URL]
//   erpdb demo DIR [--scale N] [--seed S] [--date YYYY-MM-DD] [--force] [--inconsistent] [--server URL]
//   erpdb sql DIR [--server NAME] [--user U] [--timeout SECONDS] [--] "STATEMENT"
//   erpdb grants DIR
//   erpdb translate [--postgres] "STATEMENT"
//
// Passwords never come from the command line: `sql` takes ERPDB_PASSWORD, else the
// folder's credentials file when it names the user, else asks on the terminal.
#include <sqlite3.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Credentials.h"
#include "Database.h"
#include "Demo.h"
#include "Inconsistent.h"
#include "Routines.h"
#include "Schema.h"
#include "core/Exception.h"
#include "core/Strings.h"
#include "dbengine/Catalog.h"
#include "dbengine/Engine.h"
#include "dbengine/PgCatalog.h"
#include "dbengine/Translator.h"

namespace fs = std::filesystem;
using namespace erpdb;

namespace {

// Printed on stdout for --help and on stderr after every UsageError. The option names listed here
// must match the valued and flag lists each command passes to Parse.
const char* const kUsage =
    "usage:\n"
    "  erpdb create DIR [--user NAME] [--server URL]\n"
    "      an empty database (schemas, catalog, routines); NAME (default CONTADOR) gets a\n"
    "      random password, written to DIR/credentials\n"
    "  erpdb demo DIR [--scale N] [--seed S] [--date YYYY-MM-DD] [--force] [--inconsistent] [--server URL]\n"
    "      a database filled with demo data (scale 1: a small company); refuses a\n"
    "      folder that is not empty unless --force (which replaces only what erpdb made);\n"
    "      --inconsistent: bank accounts without an accounting account, so that the\n"
    "      balance sheet fails with CTB_ONLINE and lists the inconsistencies\n"
    "      --server URL: the same database also on a PostgreSQL server (URL or libpq\n"
    "      keyword string naming the database; an administrator's login, its password\n"
    "      from PGPASSFILE or PGPASSWORD); DIR keeps the credentials files\n"
    "  erpdb sql DIR [--server NAME] [--user U] [--timeout SECONDS] [--] \"STATEMENT\"\n"
    "      runs one Oracle-dialect statement as user U (default: the one of\n"
    "      DIR/credentials) and prints its rows as CSV; the password comes from\n"
    "      ERPDB_PASSWORD, DIR/credentials[.U] or a prompt; --timeout stops it after\n"
    "      SECONDS (ORA-01013); -- ends the options (a statement may start with --)\n"
    "  erpdb grants DIR\n"
    "      lists the privileges granted in the database (grantee, privilege, object)\n"
    "  erpdb translate [--postgres] \"STATEMENT\"\n"
    "      prints the SQLite (or PostgreSQL) text the engine runs for a statement\n";

// A usage error: exit code 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Positional arguments are kept in order. Options are keyed by their full name with the dashes;
// flags map to "".
struct Args {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;  // "--scale" -> "10"; flags -> ""
};

// Reads argv from index `from` (2 skips the program and the command). Only a token longer than two
// characters that starts with "--" is an option, so "-" or "-x" is positional. Example: `sql DIR
// --timeout 5 -- "--x"` gives options {--timeout: 5} and positional [DIR, --x].
Args Parse(int argc, char** argv, int from, const std::vector<std::string>& valued,
           const std::vector<std::string>& flags) {
    Args a;
    bool options = true;
    for (int i = from; i < argc; ++i) {
        std::string s = argv[i];
        // The "--" itself is dropped, not stored as an argument.
        if (options && s == "--") {
            options = false;  // everything after it is an argument, even when it starts with --
        } else if (options && s.size() > 2 && s.rfind("--", 0) == 0) {
            std::string name = s, value;
            const bool inline_value = core::SplitNameValue(s, name, value);  // --name=value
            bool isValued = std::find(valued.begin(), valued.end(), name) != valued.end();
            bool isFlag = std::find(flags.begin(), flags.end(), name) != flags.end();
            if (!isValued && !isFlag)
                throw UsageError("unknown option " + name + " (put -- before an argument that starts with --)");
            // A valued option without an inline value takes the next argv as is, even one starting
            // with "--": `--user --x` makes the user "--x".
            if (isValued && !inline_value) {
                if (i + 1 >= argc) throw UsageError("option " + name + " needs a value");
                value = argv[++i];
            }
            // A repeated option overwrites its earlier value, so the last one wins.
            a.options[name] = value;
        } else {
            a.positional.push_back(s);
        }
    }
    return a;
}

// An absent option yields the fallback. A present one whose text TryStrToInt64 rejects is a usage
// error rather than the fallback.
int64_t IntOption(const Args& a, const std::string& name, int64_t fallback) {
    auto it = a.options.find(name);
    if (it == a.options.end()) return fallback;
    int64_t v = 0;
    if (!core::TryStrToInt64(it->second, v)) throw UsageError("option " + name + " needs a whole number");
    return v;
}

// A path that does not exist counts as empty, so demo may create it. An existing path that is not
// a directory is an error, not "non-empty".
bool FolderIsEmpty(const std::string& dir) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) return true;
    if (!fs::is_directory(dir, ec)) throw core::Exception(dir + " is not a folder");
    return fs::directory_iterator(dir, ec) == fs::directory_iterator();
}

// ------------------------------------------------------------------------- create, demo

// Copies the folder's database to the PostgreSQL database `url` names, with the logins'
// passwords of the folder's credentials files; prints the server name users log in with.
void PutOnServer(const std::string& dir, const std::string& url, bool replace) {
    // An empty result means the URL names no database, which CopyFolder needs.
    const std::string database = dbe::pgcatalog::DatabaseOf(url);
    if (database.empty()) throw UsageError("--server must name a database (postgresql://.../NAME or dbname=NAME)");
    dbe::pgcatalog::CopyOptions o;
    o.replace = replace;
    // Each credentials file that exists contributes its login's password, keyed by the upper-case
    // user name; missing files are skipped.
    for (const auto& f : CredentialsFiles(dir)) {
        if (!fs::exists(f)) continue;
        Credentials c = ReadCredentials(f);
        if (!c.userName.empty()) o.passwords[core::UpperAscii(c.userName)] = c.password;
    }
    // CopyFolder returns the name users pass as SERVER NAME to log in to the copy.
    const std::string server = dbe::pgcatalog::CopyFolder(dir, url, database, o);
    std::cout << "On the PostgreSQL server: SERVER NAME=" << server << "\n";
}

// Order matters: the database must exist before the login is written into it. The server copy
// comes last so it carries the new login's password from the credentials file.
int Create(int argc, char** argv) {
    Args a = Parse(argc, argv, 2, {"--user", "--server"}, {});
    if (a.positional.size() != 1) throw UsageError("create needs one folder");
    const std::string dir = a.positional[0];
    if (IsDatabaseFolder(dir)) throw core::Exception("the folder already holds a database: " + dir);
    std::string user = a.options.count("--user") ? a.options["--user"] : "CONTADOR";
    CreateDatabase(dir);
    Credentials c = CreateLogin(dir, user, "Administrador");
    std::cout << "Empty database created in " << dir << "; user " << c.userName << ", credentials in "
              << CredentialsPath(dir) << "\n";
    if (a.options.count("--server")) PutOnServer(dir, a.options["--server"], false);
    return 0;
}

// Progress on stderr once a fill has run for a second: one line rewritten on a terminal,
// a line per finished table otherwise.
class ProgressLine {
public:
    // Whether stderr is a terminal is decided once, when the object is built.
    ProgressLine() : start_(std::chrono::steady_clock::now()), tty_(isatty(2) != 0) {}
    // Ends the rewritten line so later output starts on a fresh line. It does this only if a line
    // was actually drawn on a terminal.
    ~ProgressLine() {
        if (shown_ && tty_) std::cerr << "\n";
    }
    // Calls in the first second are dropped, so a quick fill prints nothing. Rows show as
    // done/max(done,total), so 120 done of 100 reads 120/120. For "indexes", a non-zero done means
    // finished.
    void operator()(const std::string& table, int64_t done, int64_t total) {
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        if (elapsed < 1.0) return;
        // snprintf cuts the text at 159 characters, so a very long table name is truncated rather
        // than overflowing.
        char line[160];
        if (table == "indexes")
            std::snprintf(line, sizeof line, "erpdb: %5.1fs indexes %s", elapsed, done ? "done" : "...");
        else
            std::snprintf(line, sizeof line, "erpdb: %5.1fs %s %lld/%lld rows", elapsed, table.c_str(),
                          static_cast<long long>(done), static_cast<long long>(std::max(done, total)));
        if (tty_) {
            // "\r" returns to the start of the line and "\033[K" erases the rest, so a shorter
            // line leaves no leftovers from the previous one.
            std::cerr << "\r" << line << "\033[K" << std::flush;
            shown_ = true;
        } else if (done >= total) {
            std::cerr << line << "\n";
        }
    }

private:
    std::chrono::steady_clock::time_point start_;
    bool tty_;
    bool shown_ = false;
};

// All options are validated before the folder is touched. The seed is parsed as int64 and cast, so
// --seed -1 becomes 18446744073709551615. --date is passed on as text, unchecked here.
int Demo(int argc, char** argv) {
    Args a = Parse(argc, argv, 2, {"--scale", "--seed", "--date", "--server"}, {"--force", "--inconsistent"});
    if (a.positional.size() != 1) throw UsageError("demo needs one folder");
    const std::string dir = a.positional[0];
    DemoOptions o;
    o.scale = static_cast<int>(IntOption(a, "--scale", 1));
    if (o.scale < 1 || o.scale > 100000) throw UsageError("--scale must be between 1 and 100000");
    o.seed = static_cast<uint64_t>(IntOption(a, "--seed", 1));
    if (a.options.count("--date")) o.today = a.options["--date"];

    // Every credentials file is checked before anything is removed, so a refusal leaves the folder
    // as it was.
    if (!FolderIsEmpty(dir)) {
        if (!a.options.count("--force"))
            throw core::Exception("the folder is not empty: " + dir + " (use --force to replace its database)");
        // --force replaces what erpdb made and nothing else: a credentials file of someone
        // else's stays, and one that erpdb would write over stops it.
        for (const auto& f : CredentialsFiles(dir))
            if (fs::exists(f) && !WrittenByErpdb(f))
                throw core::Exception("the folder holds a credentials file that erpdb did not write: " + f +
                                      " (move it away first)");
        // Only erpdb's database files go. This remove has no error_code, so a file that cannot be
        // removed stops the run with an exception.
        for (const auto& f : DatabaseFiles(dir)) fs::remove(f);
    }
    // Taken after the removal and before creation, so the cleanup below deletes the folder only if
    // this run created it.
    const bool existed = fs::exists(dir);
    ProgressLine progress;
    // The lambda holds progress by reference; progress lives until Demo returns, past FillDemo.
    o.progress = [&progress](const std::string& t, int64_t d, int64_t n) { progress(t, d, n); };
    const auto start = std::chrono::steady_clock::now();
    try {
        // Steps run in order: schemas, fill, logins, optional inconsistencies, then the server
        // copy. This way the copy gets the inconsistent rows and the logins' passwords.
        CreateDatabase(dir, false);
        DemoResult r = FillDemo(dir, o);
        std::vector<Credentials> logins = CreateDemoLogins(dir);
        const int inconsistent = a.options.count("--inconsistent") ? MakeInconsistent(dir) : 0;
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        int64_t titles = 0;
        // Stays 0 if the fill reports no row count for tarbo_fin.titulo_receber.
        for (const auto& [t, n] : r.rows)
            if (t == "tarbo_fin.titulo_receber") titles = n;
        std::cout << "Demo database created in " << dir << " (scale " << o.scale << ", seed " << o.seed
                  << "): " << titles << " receivable titles, " << seconds << " s\n"
                  << "Users:";
        for (const auto& c : logins) std::cout << " " << c.userName;
        std::cout << "; credentials in " << CredentialsPath(dir) << "\n";
        if (inconsistent)
            std::cout << "Inconsistent accounting: " << inconsistent
                      << " bank accounts without an accounting account (the balance sheet fails with CTB_ONLINE)\n";
        // --force also lets the server copy replace a database already there.
        if (a.options.count("--server")) PutOnServer(dir, a.options["--server"], a.options.count("--force") > 0);
    } catch (...) {
        // Leave no half-filled database behind.
        std::error_code ec;
        // Cleanup uses error codes so that a failed removal cannot hide the original exception,
        // which is rethrown. A failed server copy also removes the local database reported above.
        for (const auto& f : DatabaseFiles(dir)) fs::remove(f, ec);
        // Removing a directory with an error code only succeeds if it is empty, so a folder still
        // holding other files stays.
        if (!existed) fs::remove(dir, ec);
        throw;
    }
    return 0;
}

// ------------------------------------------------------------------------- sql

std::string PromptPassword(const std::string& user) {
    // Opens the controlling terminal directly, so the prompt works even when stdin and stdout are
    // redirected.
    FILE* tty = std::fopen("/dev/tty", "r+");
    if (!tty) throw core::Exception("no password for " + user + ": set ERPDB_PASSWORD or run on a terminal");
    int fd = fileno(tty);
    termios old{};
    // Echo is turned off only when the terminal's attributes can be read. TCSAFLUSH discards input
    // typed before the prompt.
    bool restore = tcgetattr(fd, &old) == 0;
    if (restore) {
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    std::fprintf(tty, "Password for %s: ", user.c_str());
    std::fflush(tty);
    std::string pw;
    int ch;
    while ((ch = std::fgetc(tty)) != EOF && ch != '\n') pw.push_back(static_cast<char>(ch));
    // Echo is restored before anything else is written. The newline below stands in for the Enter
    // the user typed, which was not echoed.
    if (restore) tcsetattr(fd, TCSAFLUSH, &old);
    std::fprintf(tty, "\n");
    std::fclose(tty);
    return pw;
}

// Quotes a field only when it holds a comma, quote, CR or LF, doubling inner quotes: a"b,c becomes
// "a""b,c".
std::string Csv(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    return "\"" + core::ReplaceAll(s, "\"", "\"\"") + "\"";
}

// NULL becomes an empty field, the same as empty text in the CSV. to_chars writes the shortest
// text that reads back as the same double, e.g. 0.1 prints "0.1". A BLOB is summarised by its
// size, not dumped.
std::string Text(const dbe::Value& v) {
    switch (v.kind) {
    case dbe::Value::Kind::Null: return "";
    case dbe::Value::Kind::Integer: return std::to_string(v.i);
    case dbe::Value::Kind::Float: {
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, v.f);
        return std::string(buf, res.ptr);
    }
    case dbe::Value::Kind::Blob: return "<BLOB " + std::to_string(v.s.size()) + " bytes>";
    default: return v.s;
    }
}

int Sql(int argc, char** argv) {
    Args a = Parse(argc, argv, 2, {"--user", "--timeout", "--server"}, {});
    const int64_t timeout = IntOption(a, "--timeout", 0);
    // The timeout is checked before the positional count, so a bad --timeout is reported first.
    if (timeout < 0 || timeout > 86400) throw UsageError("--timeout must be between 0 and 86400 seconds");
    if (a.positional.size() != 2) throw UsageError("sql needs a folder and one statement");
    const std::string dir = a.positional[0];
    const std::string statement = a.positional[1];
    std::error_code ec;
    // Without --server the folder itself is the server name. For a PostgreSQL server the folder is
    // not checked and serves only for credentials.
    const std::string server = a.options.count("--server") ? a.options["--server"] : dir;
    if (!dbe::IsPostgresServer(server)) {
        if (!fs::is_directory(dir, ec)) throw core::Exception("no such database folder: " + dir);
        if (!IsDatabaseFolder(dir)) throw core::Exception("not a database folder (no sys.db): " + dir);
    }

    std::string user = a.options.count("--user") ? a.options["--user"] : "";
    Credentials creds;
    // With no --user, DIR/credentials must exist, and its user is the one logged in.
    if (user.empty()) {
        if (!fs::exists(CredentialsPath(dir))) throw UsageError("no --user and no credentials file in " + dir);
        creds = ReadCredentials(CredentialsPath(dir));
        user = creds.userName;
    }
    std::string password;
    // An empty ERPDB_PASSWORD counts as unset. Next comes a credentials file naming the user, and
    // only then the prompt.
    if (const std::string env = core::Env("ERPDB_PASSWORD"); !env.empty())
        password = env;
    else if (FindCredentials(dir, user, creds))
        password = creds.password;
    else
        password = PromptPassword(user);

    dbe::ParamList params;
    params.set("SERVER NAME", server);
    params.set("USER NAME", user);
    params.set("PASSWORD", password);
    dbe::DbHandle h = dbe::Login(params);
    // Logs out on every path after a successful login, including exceptions from prepare, execute
    // or step.
    struct Logout {
        dbe::DbHandle h;
        ~Logout() { dbe::Logout(h); }
    } logout{h};

    dbe::Connection& conn = dbe::Resolve(h);
    // The limit is set before the statement is prepared and run.
    conn.setTimeLimit(std::chrono::seconds(timeout));
    auto st = conn.prepare(statement);
    st->execute();
    // A statement with result columns prints a header and then one CSV line per row. Any other
    // statement prints its affected-row count.
    if (st->columnCount() > 0) {
        std::string line;
        for (int i = 0; i < st->columnCount(); ++i) line += (i ? "," : "") + Csv(st->columnName(i));
        std::cout << line << "\n";
        while (st->step()) {
            line.clear();
            for (int i = 0; i < st->columnCount(); ++i) line += (i ? "," : "") + Csv(Text(st->column(i)));
            std::cout << line << "\n";
        }
    } else {
        std::cout << st->rowsAffected() << " row(s) changed\n";
    }
    return 0;
}

// ------------------------------------------------------------------------- grants

int Grants(int argc, char** argv) {
    // No options are accepted, so any "--x" is rejected as unknown.
    Args a = Parse(argc, argv, 2, {}, {});
    if (a.positional.size() != 1) throw UsageError("grants needs one folder");
    const std::string dir = a.positional[0];
    if (!IsDatabaseFolder(dir)) throw core::Exception("not a database folder (no sys.db): " + dir);
    std::cout << "GRANTEE,PRIVILEGE,OBJECT\n";
    for (const auto& g : dbe::catalog::Grants(dir))
        std::cout << g.grantee << "," << g.privilege << "," << g.object << "\n";
    return 0;
}

// ------------------------------------------------------------------------- translate

// What the translator needs to know, taken from this database's own definitions: the
// routines, the session-private tables and the declared column types.
class Definitions {
public:
    Definitions() {
        sqlite3_open(":memory:", &db_);
        for (const auto& s : Schemas()) {
            exec("ATTACH DATABASE ':memory:' AS " + s.name);
            for (const auto& t : s.tables) exec(Qualified(t, s.name));
        }
        for (const auto& t : SessionTables()) exec(Qualified(t.ddl, "temp"));
        // Keyed by routine name; only kind "PROCEDURE" marks a procedure, and every other kind is
        // recorded as not one.
        for (const auto& r : Routines()) routines_[r.name].procedure = r.kind == "PROCEDURE";
    }
    ~Definitions() { sqlite3_close(db_); }

    // The routine and column lambdas capture this, so the returned context must not outlive the
    // Definitions object; Translate keeps both in one scope.
    dbe::TranslateContext context() {
        dbe::TranslateContext c;
        c.routine = [this](const std::string& name) -> const dbe::RoutineInfo* {
            auto it = routines_.find(name);
            return it == routines_.end() ? nullptr : &it->second;
        };
        c.isSessionTable = [](const std::string& name) {
            for (const auto& t : SessionTables())
                if (t.name == name) return true;
            return false;
        };
        // The schema is lowercased to match the attach names, and the column is compared in upper
        // case. An empty schema leaves the schema argument out. An unknown table or column yields
        // "".
        c.columnType = [this](const std::string& schema, const std::string& table, const std::string& column) {
            std::string sql = "SELECT upper(type) FROM pragma_table_info(?1" +
                              std::string(schema.empty() ? ")" : ", ?2)") + " WHERE upper(name) = ?3";
            sqlite3_stmt* st = nullptr;
            std::string type;
            std::string schemaLower = core::LowerAscii(schema);
            if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
                if (!schema.empty()) sqlite3_bind_text(st, 2, schemaLower.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 3, core::UpperAscii(column).c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
                    type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            }
            sqlite3_finalize(st);
            return type;
        };
        return c;
    }

private:
    // Prefixes each "CREATE TABLE " with the schema: "CREATE TABLE X (" becomes "CREATE TABLE
    // tarbo_fin.X (".
    static std::string Qualified(const std::string& ddl, const std::string& schema) {
        return core::ReplaceAll(ddl, "CREATE TABLE ", "CREATE TABLE " + schema + ".");
    }
    void exec(const std::string& sql) { sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }

    sqlite3* db_ = nullptr;
    std::map<std::string, dbe::RoutineInfo> routines_;
};

// Needs no folder, since the definitions come from the compiled-in schemas and routines.
// --postgres only switches the output dialect.
int Translate(int argc, char** argv) {
    Args a = Parse(argc, argv, 2, {}, {"--postgres"});
    if (a.positional.size() != 1) throw UsageError("translate needs one statement");
    Definitions defs;
    dbe::TranslateContext ctx = defs.context();
    if (a.options.count("--postgres")) ctx.dialect = dbe::Dialect::Postgres;
    std::cout << dbe::TranslateToText(a.positional[0], ctx) << "\n";
    return 0;
}

}  // namespace

// The --help scan stops at "--", so a statement given after it is never taken for help. It does
// catch -h anywhere before it, even as an option's value. Exit codes: 0 done, 2 usage error, 1 any
// other failure.
int main(int argc, char** argv) {
    // --help anywhere among the options: the usage on stdout, success.
    for (int i = 1; i < argc && std::string(argv[i]) != "--"; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::cout << kUsage;
            return 0;
        }
    if (argc < 2) {
        std::cerr << "erpdb: a command is needed\n" << kUsage;
        return 2;
    }
    const std::string command = argv[1];
    try {
        if (command == "create") return Create(argc, argv);
        if (command == "demo") return Demo(argc, argv);
        if (command == "sql") return Sql(argc, argv);
        if (command == "grants") return Grants(argc, argv);
        if (command == "translate") return Translate(argc, argv);
        throw UsageError("unknown command " + command);
    } catch (const UsageError& e) {
        std::cerr << "erpdb: " << e.what() << "\n" << kUsage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "erpdb: " << e.what() << "\n";
        return 1;
    }
}
