// balanco_rows: runs the balance sheet's three statements on a database folder, the way
// the report window does, and prints their rows as CSV blocks.
//
//   balanco_rows --db DIR --empresa N --empresa-local N --inicio dd/mm/yyyy
//                --fim dd/mm/yyyy --base dd/mm/yyyy --almoxarifados 1,2,3
//                [--ocultar-saldo-zero] [--user U] [--credentials DIR] [--time]
//   balanco_rows --print-sql relatorio|estoque|passivo
//
// --db is a database folder or a PostgreSQL server name (postgresql://..., host=...).
// The password comes from ERPDB_PASSWORD, else from the credentials file of the folder
// (--credentials DIR for a server: the folder erpdb wrote them to); it is never printed. --time writes the time spent
// opening and reading the statements to stderr ("chain_seconds=..." wall clock, "chain_cpu_seconds=..." processor
// time), for the benchmark script.
#include <charconv>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "BalancoQueries.h"
#include "Credentials.h"
#include "session/U_TARBO.h"
#include "core/DateTime.h"
#include "core/Exception.h"
#include "core/Strings.h"
#include "data/Data.h"

namespace {

struct Options {
    std::string dir, user, credentials;
    BalancoParametros p;
    std::vector<int32_t> almoxarifados;
    bool time = false;
};

[[noreturn]] void Usage(const std::string& why) {
    std::cerr << "balanco_rows: " << why << "\n"
              << "usage: balanco_rows --db DIR --empresa N --empresa-local N --inicio dd/mm/yyyy"
                 " --fim dd/mm/yyyy --base dd/mm/yyyy --almoxarifados 1,2,3"
                 " [--ocultar-saldo-zero] [--user U] [--credentials DIR] [--time]\n";
    std::exit(2);
}

double Number(const std::string& opt, const std::string& s) {
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) Usage(opt + ": not a number: " + s);
    return v;
}

core::TDateTime Date(const std::string& opt, const std::string& s) {
    core::TDateTime d = 0;
    if (!core::TryStrToDateTime(s, d)) Usage(opt + ": not a date dd/mm/yyyy: " + s);
    return d;
}

Options Parse(int argc, char** argv) {
    Options o;
    bool have[7] = {};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--db") {
            o.dir = value();
            have[0] = true;
        } else if (a == "--empresa") {
            o.p.codigoEmpresa = Number(a, value());
            have[1] = true;
        } else if (a == "--empresa-local") {
            o.p.codigoEmpresaLocal = Number(a, value());
            have[2] = true;
        } else if (a == "--inicio") {
            o.p.dataInicial = Date(a, value());
            have[3] = true;
        } else if (a == "--fim") {
            o.p.dataFinal = Date(a, value());
            have[4] = true;
        } else if (a == "--base") {
            o.p.dataBase = Date(a, value());
            have[5] = true;
        } else if (a == "--almoxarifados") {
            std::stringstream ss(value());
            std::string item;
            while (std::getline(ss, item, ',')) {
                int32_t code = 0;
                if (!core::TryStrToInt(item, code)) Usage("--almoxarifados: not a warehouse code: " + item);
                o.almoxarifados.push_back(code);
            }
            have[6] = true;
        } else if (a == "--ocultar-saldo-zero")
            o.p.ocultarSaldoZero = true;
        else if (a == "--user")
            o.user = value();
        else if (a == "--credentials")
            o.credentials = value();
        else if (a == "--time")
            o.time = true;
        else
            Usage("unknown option " + a);
    }
    static const char* const names[] = {"--db",  "--empresa", "--empresa-local", "--inicio",
                                        "--fim", "--base",    "--almoxarifados"};
    for (int k = 0; k < 7; ++k)
        if (!have[k]) Usage(std::string("missing ") + names[k]);
    if (o.credentials.empty()) o.credentials = o.dir;
    return o;
}

std::string CsvText(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    return "\"" + core::ReplaceAll(s, "\"", "\"\"") + "\"";
}

std::string CsvValue(const dbe::Value& v) {
    char buf[64];
    switch (v.kind) {
    case dbe::Value::Kind::Null: return {};
    case dbe::Value::Kind::Integer: return std::to_string(v.i);
    case dbe::Value::Kind::Float: {
        // Shortest text that reads back as the same double, '.' as decimal point.
        auto r = std::to_chars(buf, buf + sizeof buf, v.f);
        return std::string(buf, r.ptr);
    }
    case dbe::Value::Kind::Date:
    case dbe::Value::Kind::Text: return CsvText(v.s);
    case dbe::Value::Kind::Blob: return "<blob>";
    }
    return {};
}

void PrintBlock(db::Query& q) {
    std::cout << "# " << q.Name << "\n";
    const int n = q.FieldCount();
    for (int c = 0; c < n; ++c) std::cout << (c ? "," : "") << q.Fields(c).FieldName();
    std::cout << "\n";
    const int rows = q.RecordCount();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < n; ++c) std::cout << (c ? "," : "") << CsvValue(q.CellValue(r, c));
        std::cout << "\n";
    }
    std::cout << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    // The Oracle text of one statement, for the benchmark's translation.
    if (argc == 3 && std::string(argv[1]) == "--print-sql") {
        const std::string which = argv[2];
        const char* sql = which == "relatorio" ? SQL_QR_RELATORIO
                          : which == "estoque" ? SQL_QR_ESTOQUE
                          : which == "passivo" ? SQL_QR_PASSIVO
                                               : nullptr;
        if (!sql) Usage("--print-sql: relatorio, estoque or passivo");
        std::cout << sql << "\n";
        return 0;
    }
    Options o = Parse(argc, argv);
    try {
        // No --user: the folder's main user. The password is the environment's when set.
        std::string password;
        const std::string env = core::Env("ERPDB_PASSWORD");
        erpdb::Credentials c;
        if (o.user.empty()) {
            c = erpdb::ReadCredentials(erpdb::CredentialsPath(o.credentials));
            o.user = c.userName;
        } else if (env.empty() && !erpdb::FindCredentials(o.credentials, o.user, c)) {
            throw core::Exception("no credentials for user '" + o.user + "' in " + o.credentials +
                                  " (set ERPDB_PASSWORD)");
        }
        password = !env.empty() ? env : c.password;
        if (o.user.empty()) throw core::Exception("no user: give --user");

        db::Database database("Data_Base");
        database.Name = "Database1";
        db::Strings params;
        params.add("SERVER NAME=" + o.dir);
        params.add("USER NAME=" + o.user);
        params.add("PASSWORD=" + password);
        database.SetParams(params);
        database.Open();

        {
            db::Query nls;
            nls.DatabaseName = "Data_Base";
            nls.SQL.add("BEGIN TARBO.SET_NLS_PARAMETERS; END;");
            nls.ExecSQL();
        }

        // The warehouses go in as the report window writes them: key 1 cleared, one row each.
        ClearClausulaIn(1);
        for (int32_t a : o.almoxarifados) AddClausulaIn(1, core::Variant(a));

        BalancoQueries q;
        const auto t0 = std::chrono::steady_clock::now();
        const std::clock_t c0 = std::clock();
        q.AbrirRelatorio(o.p);
        q.Qr_Relatorio.RecordCount();
        q.Qr_Estoque.RecordCount();
        q.Qr_Passivo.RecordCount();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - t0;
        const double cpu = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;

        PrintBlock(q.Qr_Relatorio);
        PrintBlock(q.Qr_Estoque);
        PrintBlock(q.Qr_Passivo);
        std::cout.flush();
        if (o.time) std::cerr << "chain_seconds=" << elapsed.count() << "\nchain_cpu_seconds=" << cpu << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "balanco_rows: " << e.what() << "\n";
        return 1;
    }
}
