#include "Database.h"

#include <filesystem>

#include "Routines.h"
#include "Schema.h"
#include "core/Exception.h"
#include "core/Strings.h"
#include "dbengine/Catalog.h"

namespace erpdb {

namespace fs = std::filesystem;

namespace {

int Iterations(int requested) { return requested > 0 ? requested : dbe::catalog::kDefaultIterations; }

std::string Joined(const std::vector<std::string>& statements)
{
    std::string sql;
    for (const auto& s : statements) sql += s + ";\n";
    return sql;
}

std::string CheckedName(const std::string& name)
{
    std::string upper = core::UpperAscii(name);
    if (upper.empty() || upper.size() > 30) throw core::Exception("Invalid user name: " + name);
    for (char c : upper)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            throw core::Exception("Invalid user name: " + name);
    return upper;
}

}  // namespace

bool IsDatabaseFolder(const std::string& dir)
{
    std::error_code ec;
    return fs::is_regular_file(fs::path(dir) / "sys.db", ec);
}

std::vector<std::string> DatabaseFiles(const std::string& dir)
{
    std::vector<std::string> names = {"sys.db", "sys.db-journal", "credentials"};
    for (const auto& s : SchemaNames()) {
        names.push_back(s + ".db");
        names.push_back(s + ".db-journal");
    }
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& n : names)
        if (fs::exists(fs::path(dir) / n, ec)) files.push_back((fs::path(dir) / n).string());
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string n = entry.path().filename().string();
        if (core::StartsWith(n, "credentials.")) files.push_back(entry.path().string());
    }
    return files;
}

void CreateDatabase(const std::string& dir, bool withIndexes)
{
    if (IsDatabaseFolder(dir)) throw core::Exception("The folder already holds a database: " + dir);
    dbe::catalog::CreateFolder(dir, SchemaNames());
    for (const auto& schema : Schemas()) dbe::catalog::Exec(dir, schema.name, Joined(schema.tables));

    for (const auto& t : SessionTables()) dbe::catalog::PutSessionTable(dir, t.name, t.ddl);
    PutRoutines(dir);

    std::string rows = "BEGIN;\nINSERT INTO DUAL (DUMMY) VALUES ('X');\n";
    for (const auto& m : ErrorMessages())
        rows += "INSERT INTO MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM) VALUES (" + core::QuotedStr(m.code) + ", " +
                core::QuotedStr(m.text) + ");\n";
    rows += "COMMIT;\n";
    dbe::catalog::Exec(dir, "tarbo", rows);

    if (withIndexes) CreateIndexes(dir);
}

void CreateIndexes(const std::string& dir)
{
    for (const auto& schema : Schemas()) {
        std::string sql = "PRAGMA cache_size = -65536;\n" + Joined(schema.indexes) + "ANALYZE;\n";
        dbe::catalog::Exec(dir, schema.name, sql);
    }
}

void PutRoutines(const std::string& dir)
{
    for (const auto& r : Routines()) dbe::catalog::PutRoutine(dir, r.name, r.kind, r.params, r.body);
}

void AddUser(const std::string& dir, const std::string& name, const std::string& password,
             const std::string& fullName, const std::vector<int>& companies, int iterations)
{
    const std::string user = CheckedName(name);
    dbe::catalog::SetUser(dir, user, password, Iterations(iterations));
    std::string sql = "BEGIN;\nINSERT OR REPLACE INTO USUARIO (NOME_USUARIO, NOME_COMPLETO, ATIVO) VALUES (" +
                      core::QuotedStr(user) + ", " + core::QuotedStr(fullName) + ", 1);\n" +
                      "DELETE FROM USUARIO_EMPRESA WHERE NOME_USUARIO = " + core::QuotedStr(user) + ";\n";
    for (int c : companies)
        sql += "INSERT INTO USUARIO_EMPRESA (NOME_USUARIO, CODIGO_EMPRESA) VALUES (" + core::QuotedStr(user) + ", " +
               std::to_string(c) + ");\n";
    sql += "COMMIT;\n";
    dbe::catalog::Exec(dir, "tarbo", sql);
}

void SetRolePassword(const std::string& dir, const std::string& password, int iterations)
{
    dbe::catalog::SetRole(dir, kRoleName, password, Iterations(iterations));
}

Credentials CreateLogin(const std::string& dir, const std::string& user, const std::string& fullName, int iterations)
{
    Credentials c;
    c.userName = CheckedName(user);
    c.password = RandomSecret(20);
    c.roleName = kRoleName;
    c.rolePassword = RandomSecret(29);
    AddUser(dir, c.userName, c.password, fullName, {}, iterations);
    SetRolePassword(dir, c.rolePassword, iterations);
    WriteCredentials(CredentialsPath(dir), c);
    return c;
}

}  // namespace erpdb
