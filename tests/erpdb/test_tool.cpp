// The erpdb program: create, demo and sql from the command line, and its failures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "Credentials.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

// Holds one run of erpdb: status is its exit code, or -1 when popen failed or the child did not
// exit normally (for example, killed by a signal).
struct Result {
    int status = -1;
    std::string output;  // stdout and stderr together
};

// Wraps the text in single quotes for sh and turns each embedded quote into '\'' (close, escaped
// quote, reopen), so it's becomes 'it'\''s' and the shell passes it as one argument.
std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs erpdb with the arguments; `password` set: in ERPDB_PASSWORD, else that variable is removed.
Result Erpdb(const std::vector<std::string>& args, const char* password = nullptr) {
    // With a password, the assignment prefix sets ERPDB_PASSWORD for this one command only;
    // without one, env -u drops any inherited value so the caller's environment cannot change the
    // outcome.
    std::string cmd = password ? "ERPDB_PASSWORD=" + Quoted(password) + " " : "env -u ERPDB_PASSWORD ";
    // ERPDB_TOOL is pasted in unquoted, so the shell takes that path exactly as written.
    cmd += ERPDB_TOOL;
    for (const auto& a : args) cmd += " " + Quoted(a);
    // Stderr goes into the same pipe, so output holds both streams. Stdin is /dev/null, so any
    // read from it sees end of file instead of waiting on the terminal.
    cmd += " 2>&1 </dev/null";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    // A failed popen leaves the default status -1 and an empty output.
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    // pclose waits for the child and returns its wait status, which is decoded just as in
    // ToolUsage.
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

class Tool : public ::testing::Test {
protected:
    // Returns the whole CSV text (header line plus value), not a number; comparing these strings
    // before and after is enough to detect a change.
    std::string Count(const std::string& table) {
        Result r = Erpdb({"sql", dir_, "select count(*) n from " + table});
        EXPECT_EQ(r.status, 0) << r.output;
        return r.output;
    }

    // tmp_ is declared first so it is built before base_ and dir_, which read from it. dir_ is
    // only a path inside it and is not created here.
    support::TempDir tmp_{"erpdb_tool"};
    std::string base_ = tmp_.str(), dir_ = tmp_.File("db");
};

}  // namespace

TEST_F(Tool, CreateWritesPrivateCredentialsAndSqlUsesThem) {
    Result c = Erpdb({"create", dir_});
    ASSERT_EQ(c.status, 0) << c.output;

    // Masking with 0777 keeps only the permission bits, so 0600 means owner read and write and
    // nothing for group or others.
    struct stat st {};
    ASSERT_EQ(stat((dir_ + "/credentials").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    erpdb::Credentials cred = erpdb::ReadCredentials(dir_ + "/credentials");
    EXPECT_EQ(cred.userName, "CONTADOR");
    EXPECT_EQ(cred.roleName, "TARBO_USER");
    ASSERT_EQ(cred.rolePassword.size(), 29u);
    for (char ch : cred.rolePassword) EXPECT_TRUE((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) << ch;
    // Starts with a letter, so "SET ROLE TARBO_USER IDENTIFIED BY <password>" reads unquoted.
    EXPECT_TRUE(cred.rolePassword[0] >= 'A' && cred.rolePassword[0] <= 'Z') << cred.rolePassword;
    EXPECT_FALSE(cred.password.empty());
    // The generated password must not appear in anything create prints.
    EXPECT_EQ(c.output.find(cred.password), std::string::npos);  // never shown

    // The application user reads; the schema's owner (credentials.TARBO_FIS) writes.
    Result denied =
        Erpdb({"sql", dir_, "insert into tarbo_fis.empresa (codigo_empresa, razao_social) values (7, 'x')"});
    // The application user from the credentials file has no insert right, so the statement fails
    // with a privilege error.
    EXPECT_NE(denied.status, 0);
    EXPECT_NE(denied.output.find("ORA-01031"), std::string::npos) << denied.output;
    Result ins =
        Erpdb({"sql", dir_, "--user", "tarbo_fis",
               "insert into tarbo_fis.empresa (codigo_empresa, razao_social) values (7, 'Comércio, \"Filial\" Ltda')"});
    EXPECT_EQ(ins.status, 0) << ins.output;
    EXPECT_EQ(ins.output, "1 row(s) changed\n");
    Result sel =
        Erpdb({"sql", dir_, "select codigo_empresa, razao_social \"Razão\", dummy from tarbo_fis.empresa, dual"});
    EXPECT_EQ(sel.status, 0) << sel.output;
    // A field with a comma is wrapped in quotes and its inner quotes doubled: Comércio, "Filial"
    // Ltda becomes "Comércio, ""Filial"" Ltda". The quoted alias keeps its case; unquoted column
    // names come out upper-case.
    EXPECT_EQ(sel.output, "CODIGO_EMPRESA,Razão,DUMMY\n7,\"Comércio, \"\"Filial\"\" Ltda\",X\n");

    Result grants = Erpdb({"grants", dir_});
    EXPECT_EQ(grants.status, 0);
    // rfind with position 0 returns 0 only for a prefix, so this is a starts-with check.
    EXPECT_EQ(grants.output.rfind("GRANTEE,PRIVILEGE,OBJECT\n", 0), 0u) << grants.output;
    // The leading newline anchors the match to the start of a row rather than inside another
    // grantee's name.
    EXPECT_NE(grants.output.find("\nCONTADOR,SELECT,TARBO_FIN.TITULO_RECEBER\n"), std::string::npos) << grants.output;
    EXPECT_EQ(grants.output.find("CONTADOR,DELETE,TARBO_FIN"), std::string::npos) << grants.output;

    // translate takes only the statement, with no database folder.
    Result tr = Erpdb({"translate", "select TARBO.PKG_TARBO.Get_Empresa EMPRESA from dual"});
    EXPECT_EQ(tr.status, 0) << tr.output;
    EXPECT_NE(tr.output.find("TARBO__PKG_TARBO__GET_EMPRESA()"), std::string::npos) << tr.output;
}

TEST_F(Tool, FailuresExitNonZeroAndChangeNothing) {
    ASSERT_EQ(Erpdb({"create", dir_}).status, 0);
    ASSERT_EQ(Erpdb({"sql", dir_, "--user", "TARBO_FIS",
                     "insert into tarbo_fis.empresa (codigo_empresa, razao_social) values (1, 'Um')"})
                  .status,
              0);
    // Taken after the setup insert; every failing case below must leave exactly this output.
    const std::string before = Count("tarbo_fis.empresa");

    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* password;
        const char* message;
    };
    // A non-null password is put in ERPDB_PASSWORD; nullptr removes that variable.
    const Case cases[] = {
        {"wrong password", {"sql", dir_, "delete tarbo_fis.empresa"}, "errada", "ORA-01017"},
        {"unknown user", {"sql", dir_, "--user", "NINGUEM", "delete tarbo_fis.empresa"}, "x", "ORA-01017"},
        {"missing folder", {"sql", base_ + "/nada", "select 1 from dual"}, "x", "no such database folder"},
        {"not a database", {"sql", base_, "select 1 from dual"}, "x", "not a database folder"},
        {"unknown table", {"sql", dir_, "delete tarbo_fis.nao_existe"}, nullptr, "ORA-00942"},
        {"duplicate key",
         {"sql", dir_, "--user", "TARBO_FIS",
          "insert into tarbo_fis.empresa (codigo_empresa, razao_social) values (1, 'Dois')"},
         nullptr,
         "ORA-00001"},
        {"block failing half-way",
         {"sql", dir_, "--user", "TARBO_FIS",
          "BEGIN DELETE tarbo_fis.empresa; INSERT INTO tarbo_fis.empresa (codigo_empresa) VALUES (2); END;"},
         nullptr,
         "ORA-01400"},
        {"writing without the privilege", {"sql", dir_, "delete tarbo_fis.empresa"}, nullptr, "ORA-01031"},
        {"no statement", {"sql", dir_}, nullptr, "usage"},
        {"a statement taken for an option", {"sql", dir_, "-- c\nSELECT 1 FROM dual"}, nullptr, "put -- before"},
        {"time limit (after --, a statement may start with --)",
         {"sql", dir_, "--user", "TARBO_FIS", "--timeout", "1", "--",
          "-- without end\nBEGIN DELETE tarbo_fis.empresa; INSERT INTO tarbo_fis.empresa (codigo_empresa, "
          "razao_social) "
          "WITH RECURSIVE r(n) AS (SELECT 100 UNION ALL SELECT n + 1 FROM r) SELECT max(n), 'x' FROM r; END;"},
         nullptr,
         "ORA-01013"},
    };
    // All cases share one database, so a stray change would show in this and every later count.
    // The half-way block deletes before its insert fails, so an equal count shows the delete was
    // undone.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Result r = Erpdb(k.args, k.password);
        EXPECT_NE(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(k.message), std::string::npos) << r.output;
        EXPECT_EQ(Count("tarbo_fis.empresa"), before);
    }
    // A credentials file that others may read is refused, its name and the fix given.
    ASSERT_EQ(chmod((dir_ + "/credentials").c_str(), 0644), 0);
    Result shared = Erpdb({"sql", dir_, "select 1 from dual"});
    // The exit status here must be exactly 1, not just non-zero.
    EXPECT_EQ(shared.status, 1);
    EXPECT_NE(shared.output.find("chmod 600 " + dir_ + "/credentials"), std::string::npos) << shared.output;
}

// --help: the usage on stdout, status 0; a usage error: its message (naming the option or
// command) and the usage on stderr, status 2.
TEST(ToolUsage, HelpOnStdoutUsageErrorsOnStderr) {
    // A plain TEST with its own temporary folder; the usage errors never touch a database.
    const support::TempDir tmp("erpdb_usage");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* out;  // expected in stdout ("" : stdout empty)
        const char* err;  // expected in stderr ("" : stderr empty)
    };
    const Case cases[] = {
        {{"--help"}, 0, "usage:", ""},
        {{"sql", tmp.str(), "-h"}, 0, "usage:", ""},
        {{}, 2, "", "a command is needed"},
        {{"desenhar"}, 2, "", "unknown command desenhar"},
        {{"demo", tmp.File("db"), "--scale", "muito"}, 2, "", "option --scale needs a whole number"},
        {{"demo", tmp.File("db"), "--cor"}, 2, "", "unknown option --cor"},
    };
    for (const Case& c : cases) {
        std::string cmd = std::string("env -u ERPDB_PASSWORD ") + ERPDB_TOOL;
        for (const auto& a : c.args) cmd += " " + Quoted(a);
        // Stdout and stderr go to separate files so each can be checked on its own; both are
        // overwritten on every case.
        cmd += " >" + Quoted(tmp.File("out")) + " 2>" + Quoted(tmp.File("err")) + " </dev/null";
        SCOPED_TRACE(cmd);
        // std::system returns a wait status, decoded below with WIFEXITED and WEXITSTATUS.
        const int st = std::system(cmd.c_str());
        std::ifstream o(tmp.File("out")), e(tmp.File("err"));
        // Reads each file whole; the {} argument is the default end-of-stream iterator.
        const std::string out((std::istreambuf_iterator<char>(o)), {}), err((std::istreambuf_iterator<char>(e)), {});
        EXPECT_EQ(WIFEXITED(st) ? WEXITSTATUS(st) : -1, c.status);
        // An empty expected string means that stream must be completely empty.
        if (*c.out)
            EXPECT_NE(out.find(c.out), std::string::npos) << out;
        else
            EXPECT_TRUE(out.empty()) << out;
        if (*c.err) {
            EXPECT_NE(err.find(c.err), std::string::npos) << err;
            // Every usage error must also print the usage text after its message.
            EXPECT_NE(err.find("usage:"), std::string::npos) << err;
        } else {
            EXPECT_TRUE(err.empty()) << err;
        }
    }
}

TEST_F(Tool, DemoRefusesAFolderInUseUnlessForced) {
    fs::create_directories(dir_);
    // A file that erpdb did not make is what makes the folder count as in use.
    std::ofstream(dir_ + "/notas.txt") << "não apagar\n";
    Result refused = Erpdb({"demo", dir_, "--date", "2026-06-30"});
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.output.find("not empty"), std::string::npos) << refused.output;
    // No sys.db shows the refusal came before anything was written.
    EXPECT_FALSE(fs::exists(dir_ + "/sys.db"));

    Result forced = Erpdb({"demo", dir_, "--date", "2026-06-30", "--force"});
    ASSERT_EQ(forced.status, 0) << forced.output;
    EXPECT_TRUE(fs::exists(dir_ + "/notas.txt"));  // only database files are replaced

    // Both demo users log in with their credentials files; the second one sees fewer companies.
    Result contador = Erpdb(
        {"sql", dir_, "select count(*) n from tarbo_fis.empresa where tarbo.permissao_empresa(codigo_empresa) = 1"});
    // The output is the CSV header N followed by the count.
    EXPECT_EQ(contador.output, "N\n5\n");
    Result assistente =
        Erpdb({"sql", dir_, "--user", "assistente",
               "select count(*) n from tarbo_fis.empresa where tarbo.permissao_empresa(codigo_empresa) = 1"});
    EXPECT_EQ(assistente.output, "N\n2\n");
    struct stat st {};
    // The second user's file is named with the upper-case user name as a suffix and must also be
    // private.
    ASSERT_EQ(stat((dir_ + "/credentials.ASSISTENTE").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The role password of the credentials file enables the role.
    erpdb::Credentials cred = erpdb::ReadCredentials(dir_ + "/credentials");
    // The generated role password is used unquoted in the statement, which the letter-first rule
    // allows.
    Result role = Erpdb({"sql", dir_, "SET ROLE TARBO_USER IDENTIFIED BY " + cred.rolePassword});
    EXPECT_EQ(role.status, 0) << role.output;

    // --force replaces only what erpdb made: a backup of the credentials stays.
    fs::copy_file(dir_ + "/credentials", dir_ + "/credentials.backup");
    Result again = Erpdb({"demo", dir_, "--date", "2026-06-30", "--force"});
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_NE(erpdb::ReadCredentials(dir_ + "/credentials").password, cred.password);  // new random passwords
    EXPECT_TRUE(fs::exists(dir_ + "/credentials.backup"));

    // A credentials file of someone else's where erpdb would write one stops it, all kept.
    fs::remove(dir_ + "/credentials");
    {
        // The inner scope closes and flushes the file before erpdb reads it.
        std::ofstream own(dir_ + "/credentials");
        own << "USER NAME=CONTADOR\nPASSWORD=MINHA\n";
    }
    Result foreign = Erpdb({"demo", dir_, "--date", "2026-06-30", "--force"});
    EXPECT_NE(foreign.status, 0);
    EXPECT_NE(foreign.output.find(dir_ + "/credentials"), std::string::npos) << foreign.output;
    // sys.db here is the one left by the earlier forced run.
    EXPECT_TRUE(fs::exists(dir_ + "/sys.db"));
    std::ifstream kept(dir_ + "/credentials");
    std::string first;
    std::getline(kept, first);
    EXPECT_EQ(first, "USER NAME=CONTADOR");
}

TEST(Credentials, SecretsAreUpperCaseLettersAndDigitsStartingWithALetter) {
    std::set<std::string> seen;
    // 300 draws of 29 characters; a set size of 300 below means no draw repeated.
    for (int i = 0; i < 300; ++i) {
        std::string s = erpdb::RandomSecret(29);
        ASSERT_EQ(s.size(), 29u);
        EXPECT_TRUE(s[0] >= 'A' && s[0] <= 'Z') << s;
        for (char ch : s) EXPECT_TRUE((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) << s;
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 300u);
}

TEST(Credentials, FileRoundTripsAndSkipsComments) {
    const support::TempDir tmp("erpdb_cred");
    const std::string path = tmp.File("credentials");
    // A password containing '=' checks that each line is split only at its first '='.
    erpdb::WriteCredentials(path, {"CONTADOR", "SENHA=COM=IGUAL", "TARBO_USER", "ROLE29"});
    {
        std::ofstream extra(path, std::ios::app);
        // Appends a blank line, a comment, a lower-case key and a CRLF ending; the expected
        // roleName shows that the later line wins, the key is matched regardless of case and the
        // \r is dropped.
        extra << "\n# comment\nrole name=OUTRO_PAPEL\r\n";
    }
    erpdb::Credentials c = erpdb::ReadCredentials(path);
    EXPECT_EQ(c.userName, "CONTADOR");
    EXPECT_EQ(c.password, "SENHA=COM=IGUAL");
    EXPECT_EQ(c.roleName, "OUTRO_PAPEL");
    EXPECT_EQ(c.rolePassword, "ROLE29");
    erpdb::Credentials found;
    // The lower-case name finds the CONTADOR file, while OUTRO, which appears only as a role name,
    // finds nothing.
    EXPECT_TRUE(erpdb::FindCredentials(tmp.str(), "contador", found));
    EXPECT_FALSE(erpdb::FindCredentials(tmp.str(), "OUTRO", found));
}
