/*
 * Sets up the session data module: Database1 is given driver parameters built from the login
 * settings, and every own login then runs Database1AfterConnect, which enables the role, sets the
 * language parameters and picks the company. After init, creation loads the controls' translation
 * file from the host executable's folder. Statements are short-lived queries on Data_Base, owned
 * by unique_ptr so they are freed also when execution throws.
 */
#include "U_Datamodule_Library.h"

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "core/Exception.h"
#include "core/Strings.h"
#include "ui/Application.h"

// Null until the module is created.
TDataModule_Library* DataModule_Library = nullptr;

namespace {

const char* const SQL_SET_NLS = "BEGIN TARBO.SET_NLS_PARAMETERS; END;";
const char* const SQL_SET_EMPRESA = "BEGIN TARBO.PKG_TARBO.SET_EMPRESA(:empresa); END;";
// The bind that carries the role's password in SetRoleStatement.
const char* const ROLE_PASSWORD_PARAM = "senha_papel";

}  // namespace

// Delegates with the settings read from the environment and files.
TDataModule_Library::TDataModule_Library(QObject* owner) : TDataModule_Library(owner, LoginSettings::Load()) {}

TDataModule_Library::TDataModule_Library(QObject* owner, const LoginSettings& settings) : QObject(owner) {
    setObjectName("DataModule_Library");
    // init must come first: DataModuleCreate relies on nothing else, but Database1 must be
    // configured before anything can connect.
    init(settings);
    DataModuleCreate(this);
}

TDataModule_Library::~TDataModule_Library() {
    // Closing an adopted connection only lets go of the handle; the host's stays open.
    try {
        // Exceptions are swallowed because a destructor must not throw.
        Database1.Close();
    } catch (...) {
    }
}

void TDataModule_Library::init(const LoginSettings& settings) {
    Database1.Name = "Database1";
    Database1.DriverName = "ORACLE";
    Database1.LoginPrompt = false;
    Database1.KeepConnection = true;
    Database1.SessionName = db::kDefaultSession;
    Database1.SetParams(BuiltInParams(settings));
    Database1.AfterConnect = [this](db::Database& d) { Database1AfterConnect(d); };
    // An explicitly empty role name also falls back to TARBO_USER.
    roleName_ = settings.roleName.empty() ? std::string("TARBO_USER") : settings.roleName;
    rolePassword_ = settings.rolePassword;
}

db::Strings TDataModule_Library::BuiltInParams(const LoginSettings& s) {
    db::Strings p;
    p.add("SERVER NAME=" + s.serverName);
    p.add("NET PROTOCOL=TNS");
    p.add("OPEN MODE=READ/WRITE");
    p.add("SCHEMA CACHE SIZE=8");
    p.add("LANGDRIVER=BLLT1PT0");
    p.add("SQLQRYMODE=SERVER");
    p.add("SQLPASSTHRU MODE=SHARED AUTOCOMMIT");
    p.add("SCHEMA CACHE TIME=-1");
    p.add("MAX ROWS=-1");
    p.add("BATCH COUNT=200");
    p.add("ENABLE SCHEMA CACHE=FALSE");
    p.add("SCHEMA CACHE DIR=");
    p.add("ENABLE BCD=FALSE");
    p.add("ENABLE INTEGERS=FALSE");
    p.add("LIST SYNONYMS=NONE");
    p.add("ROWSET SIZE=20");
    p.add("BLOBS TO CACHE=6144");
    p.add("BLOB SIZE=8192");
    p.add("USER NAME=" + s.userName);
    p.add("PASSWORD=" + s.password);
    // Database1AfterConnect reads this entry back; a caller changing it before connecting changes
    // the session's company.
    p.add("DEFAULT COMPANY=1");
    return p;
}

std::string TDataModule_Library::SetRoleStatement(const std::string& role, const std::string& password) {
    // The name is checked before any text is built, so nothing is pasted unless it passes.
    if (!core::IsPlainIdentifier(role)) throw core::Exception("Invalid database role name in the settings");
    // Without a password there is no bind; the caller binds senha_papel only when the password is
    // non-empty.
    if (password.empty()) return "SET ROLE " + role;
    return "SET ROLE " + role + " IDENTIFIED BY :" + ROLE_PASSWORD_PARAM;
}

std::string TDataModule_Library::HostExeFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // On error the folder is "", so DataModuleCreate looks for the file relative to the working
    // directory.
    if (ec) return {};
    return exe.parent_path().string() + "/";
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    auto q = std::make_unique<db::Query>();
    q->DatabaseName = "Data_Base";
    q->SQL.add(SQL_SET_EMPRESA);
    q->ParamByName("empresa").SetFloat(codigo_empresa);
    q->ExecSQL();
}

void TDataModule_Library::DataModuleCreate(QObject*) {
    const std::string path = HostExeFolder() + "traducaodevexpress.ini";
    std::error_code ec;
    // The error_code overload does not throw; missing or non-regular paths just skip localisation.
    if (!std::filesystem::is_regular_file(path, ec)) return;
    try {
        cxLocalizer.LoadFromFile(path);
        cxLocalizer.SetLanguageIndex(1);
        cxLocalizer.Activate();
    } catch (const std::exception& e) {
        // Reported, not rethrown: creation of the module still succeeds.
        ui::Application::Instance().ShowException(e);
    }
}

void TDataModule_Library::Database1AfterConnect(db::Database& Sender) {
    // One query object; each statement replaces the previous text and runs on its own.
    // The unique_ptr destroys it also when a statement fails.
    auto q = std::make_unique<db::Query>();
    q->DatabaseName = "Data_Base";

    // Each statement that throws stops the sequence, so a failed role leaves language parameters
    // and company unset.
    q->SQL.clear();
    q->SQL.add(SetRoleStatement(roleName_, rolePassword_));
    if (!rolePassword_.empty()) q->ParamByName(ROLE_PASSWORD_PARAM).SetString(rolePassword_);
    q->ExecSQL();

    q->SQL.clear();
    q->SQL.add(SQL_SET_NLS);
    q->ExecSQL();

    double empresa = 1;
    const std::string text = core::Trim(Sender.Params().values("DEFAULT COMPANY"));
    double parsed = 0;
    // Example: " 7 " gives company 7; an empty or non-numeric entry keeps 1.
    if (!text.empty() && core::TryStrToFloat(text, parsed)) empresa = parsed;
    q->SQL.clear();
    q->SQL.add(SQL_SET_EMPRESA);
    q->ParamByName("empresa").SetFloat(empresa);
    q->ExecSQL();
}
