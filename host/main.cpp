// erphost: the ERP host program. Opens the ERP database through the engine, prepares its
// session, loads the balance-sheet plug-in, lends it the connection (DBSync) and offers
// the report from its menu.
//
//   erphost --db DIR [--user NAME] [--company N] [--language N] [--plugin FILE]
//           [--open-report] [--screenshot FILE.png]
//   erphost --batch --db DIR ... --pdf OUT.pdf   (BatchRun.h: the report without a user)
//
// The password comes from ERPDB_PASSWORD, else from the database folder's credentials file
// when it names the user (as the erpdb tool does), else it is asked for; it is never taken
// from the command line and never handed to the plug-in.
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "BatchRun.h"
#include "HostWindow.h"
#include "Plugin.h"
#include "core/Credentials.h"
#include "core/Strings.h"
#include "dbengine/Engine.h"

namespace {

using core::Env;

void Usage(std::ostream& out = std::cerr) {
    out << "usage: erphost --db DIR [--user NAME] [--company N] [--language N] [--plugin FILE]\n"
           "               [--open-report] [--screenshot FILE.png]\n";
    BatchOptions::Usage(out);
    out << "The password is read from ERPDB_PASSWORD, else from DIR/credentials, else asked for\n"
           "(a batch run never asks).\n";
}

// A fault of the command line: its message (naming the option) and the usage on stderr,
// exit code 2.
[[noreturn]] void UsageError(const std::string& message) {
    std::cerr << "erphost: " << message << "\n";
    Usage(std::cerr);
    std::exit(2);
}

// A company the database does not know (--company): exit code 2 as for a usage error.
struct UnknownCompany : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const char* const SQL_EMPRESA_EXISTE = "SELECT COUNT(*) FROM TARBO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :empresa";

std::string DefaultPluginPath(const char* argv0) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0);
    return (exe.parent_path().parent_path() / "lib" / "libbalanco.so").string();
}

// The ERP prepares its session after the login, as the plug-in's own login does: role
// (when its password is known), national-language settings, current company.
void PrepareSession(dbe::Connection& conn, int company, std::string rolePassword) {
    if (!Env("ERPDB_ROLE_PASSWORD").empty()) rolePassword = Env("ERPDB_ROLE_PASSWORD");
    if (!rolePassword.empty())
        conn.execute("SET ROLE TARBO_USER IDENTIFIED BY :pw", {{"pw", dbe::Value::Text(rolePassword)}});
    conn.execute("BEGIN TARBO.SET_NLS_PARAMETERS; END;");
    auto known = conn.prepare(SQL_EMPRESA_EXISTE);
    known->bind("empresa", dbe::Value::Float(company));
    known->execute();
    const dbe::Value n = known->step() ? known->column(0) : dbe::Value::Null();
    if ((n.kind == dbe::Value::Kind::Integer ? static_cast<double>(n.i) : n.f) < 1)
        throw UnknownCompany("--company " + std::to_string(company) + ": no such company in the database");
    conn.execute("BEGIN TARBO.PKG_TARBO.SET_EMPRESA(:empresa); END;", {{"empresa", dbe::Value::Float(company)}});
}

}  // namespace

int main(int argc, char** argv) {
    HostConfig cfg;
    cfg.userName = Env("ERPDB_USER");
    cfg.dbFolder = Env("ERPDB_DIR");
    std::string pluginPath = Env("BALANCO_PLUGIN");
    std::string screenshot;
    bool openReport = false;
    BatchOptions batch;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) UsageError("option " + a + " needs a value");
            return argv[++i];
        };
        if (a == "--db")
            cfg.dbFolder = next();
        else if (a == "--user")
            cfg.userName = next();
        else if (a == "--company") {
            if (auto fault = BatchOptions::ParseInt(a, next(), cfg.company)) UsageError(*fault);
        } else if (a == "--language") {
            const std::string v = next();
            if (BatchOptions::ParseLanguage(v, cfg.language))
                UsageError("--language: unknown language '" + v + "' (1 Portuguese, 2 Spanish, 3 English)");
        } else if (a == "--plugin")
            pluginPath = next();
        else if (a == "--open-report")
            openReport = true;
        else if (a == "--screenshot")
            screenshot = next();
        else if (a == "--password") {
            std::cerr << "erphost: the password is never taken from the command line; use ERPDB_PASSWORD\n";
            return 2;
        } else if (a == "-h" || a == "--help") {
            Usage(std::cout);
            return 0;
        } else if (batch.Take(a, next)) {
        } else {
            UsageError("unknown option " + a);
        }
    }
    if (cfg.dbFolder.empty()) UsageError("--db DIR is required (or ERPDB_DIR)");
    // Checked before anything is asked: a missing folder is named, never a password prompt
    // followed by the engine's "cannot resolve" error. A PostgreSQL server name is no folder:
    // the server answers for it at the login.
    if (!dbe::IsPostgresServer(cfg.dbFolder)) {
        std::error_code ec;
        if (!std::filesystem::is_directory(cfg.dbFolder, ec)) {
            std::cerr << "erphost: --db: no such database folder: " << cfg.dbFolder << "\n";
            return 2;
        }
    }
    batch.Check();
    if (batch.enabled) {
        cfg.batchErrors = true;
        if (batch.idioma) cfg.language = *batch.idioma;
        BatchRun::UseOffscreenWithoutDisplay();
    }
    // The folder's credentials file (mode 0600, written by erpdb) names the demo user. One
    // that others may read is refused, with the file named.
    core::Credentials cred;
    bool haveCred = false;
    try {
        if (cfg.userName.empty() && std::filesystem::exists(core::CredentialsPath(cfg.dbFolder)))
            cfg.userName = core::ReadCredentials(core::CredentialsPath(cfg.dbFolder)).userName;
        if (cfg.userName.empty()) cfg.userName = "CONTADOR";
        haveCred = core::FindCredentials(cfg.dbFolder, cfg.userName, cred);
    } catch (const std::exception& e) {
        std::cerr << "erphost: " << e.what() << "\n";
        return 1;
    }
    if (pluginPath.empty()) pluginPath = DefaultPluginPath(argv[0]);
    cfg.batchErrors = cfg.batchErrors || !screenshot.empty();

    QApplication app(argc, argv);
    app.setApplicationName("erphost");

    std::string password = Env("ERPDB_PASSWORD");
    if (password.empty() && haveCred) password = cred.password;
    if (password.empty() && batch.enabled) {
        std::cerr << "erphost: no password for " << cfg.userName << " (ERPDB_PASSWORD or the credentials file)\n";
        return 1;
    }
    if (password.empty()) {
        bool ok = false;
        const QString pw =
            QInputDialog::getText(nullptr, "ERP — Login", QString::fromStdString("Senha de " + cfg.userName + ":"),
                                  QLineEdit::Password, QString(), &ok);
        if (!ok) return 1;
        password = pw.toStdString();
    }

    dbe::DbHandle handle = 0;
    try {
        dbe::ParamList login;
        login.set("SERVER NAME", cfg.dbFolder);
        login.set("USER NAME", cfg.userName);
        login.set("PASSWORD", password);
        handle = dbe::Login(login);
        password.assign(password.size(), '\0');
        PrepareSession(dbe::Resolve(handle), cfg.company, haveCred ? cred.rolePassword : std::string());
    } catch (const UnknownCompany& e) {
        std::cerr << "erphost: " << e.what() << "\n";
        dbe::Logout(handle);
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "erphost: " << e.what() << "\n";
        if (!cfg.batchErrors) QMessageBox::critical(nullptr, "ERP", QString::fromStdString(e.what()));
        return 1;
    }
    dbe::Connection& conn = dbe::Resolve(handle);

    int rc = 0;
    {
        Plugin plugin;
        if (!plugin.Load(pluginPath)) {
            std::cerr << "erphost: " << plugin.error() << "\n";
            if (!cfg.batchErrors) QMessageBox::critical(nullptr, "ERP", QString::fromStdString(plugin.error()));
            dbe::Logout(handle);
            return 1;
        }
        HostWindow window(cfg, conn, plugin);
        if (batch.enabled) {
            rc = window.Synchronise() ? BatchRun(batch, plugin).Run() : 1;
            plugin.Unload();
            dbe::Logout(handle);
            return rc;
        }
        window.show();
        window.Synchronise();
        if (openReport || !screenshot.empty()) QTimer::singleShot(0, &window, [&window] { window.OpenReport(false); });
        if (!screenshot.empty()) {
            QTimer::singleShot(1500, &window, [&] {
                QScreen* screen = QGuiApplication::primaryScreen();
                const bool saved = screen && screen->grabWindow(0).save(QString::fromStdString(screenshot), "PNG");
                if (!saved) {
                    std::cerr << "erphost: cannot write " << screenshot << "\n";
                    rc = 1;
                }
                window.close();
            });
        }
        rc = app.exec() != 0 ? 1 : rc;
        plugin.Unload();  // LibExit first, when the window did not do it
    }
    dbe::Logout(handle);
    return rc;
}
