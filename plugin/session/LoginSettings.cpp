/*
 * Builds the plug-in's login settings by layering sources: the environment first, then one
 * settings file, then the credentials file of the server's folder. SetIfEmpty lets each later
 * source fill only what earlier ones left empty, so the first value found wins. ReadFile leaves
 * parsing to core::ReadCredentials, which drops passwords from shared files and reports that
 * through a flag kept across files. The role name gets its default only after every source was
 * tried.
 */
#include "LoginSettings.h"

#include <dlfcn.h>

#include <filesystem>

#include "core/Credentials.h"
#include "core/Exception.h"
#include "core/Strings.h"

namespace fs = std::filesystem;
using core::Env;

namespace {

// An empty value never clears a field, and a field already set by an earlier source is never
// overwritten.
void SetIfEmpty(std::string& field, const std::string& value) {
    if (field.empty() && !value.empty()) field = value;
}

// Folder of the shared object this code lives in (libbalanco.so), or "" when unknown.
std::string OwnFolder() {
    Dl_info info{};
    // dladdr on this function's own address names the loaded object holding it; a zero result or a
    // null name yields "".
    if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || !info.dli_fname) return {};
    std::error_code ec;
    // canonical resolves links so parent_path is the real folder; any error gives "".
    const fs::path p = fs::canonical(info.dli_fname, ec);
    return ec ? std::string() : p.parent_path().string();
}

std::string SettingsFilePath() {
    const std::string explicitPath = Env("BALANCO_CONFIG");
    // An explicit path is returned even when no such file exists; ReadFile then fails and no other
    // settings file is tried.
    if (!explicitPath.empty()) return explicitPath;
    std::string configHome = Env("XDG_CONFIG_HOME");
    // Example: XDG_CONFIG_HOME unset and HOME=/home/u gives /home/u/.config/balanco/balanco.conf.
    if (configHome.empty() && !Env("HOME").empty()) configHome = Env("HOME") + "/.config";
    std::error_code ec;
    if (!configHome.empty()) {
        const fs::path p = fs::path(configHome) / "balanco" / "balanco.conf";
        if (fs::exists(p, ec)) return p.string();
    }
    const std::string own = OwnFolder();
    if (!own.empty()) {
        const fs::path p = fs::path(own) / "balanco.conf";
        if (fs::exists(p, ec)) return p.string();
    }
    return {};
}

}  // namespace

bool LoginSettings::ReadFile(const std::string& path, LoginSettings& s) {
    core::Credentials fromFile;
    bool dropped = false;
    try {
        // The project's one reader of such files; a shared file gives no passwords.
        fromFile = core::ReadCredentials(path, core::SharedFile::DropPasswords, &dropped);
    } catch (const core::Exception&) {
        // Any reader error, including an unopenable file, leaves `s` untouched.
        return false;
    }
    // ORed, so one file with dropped passwords keeps the flag set.
    s.filePasswordsIgnored = s.filePasswordsIgnored || dropped;
    SetIfEmpty(s.serverName, fromFile.serverName);
    SetIfEmpty(s.userName, fromFile.userName);
    SetIfEmpty(s.password, fromFile.password);
    SetIfEmpty(s.roleName, fromFile.roleName);
    SetIfEmpty(s.rolePassword, fromFile.rolePassword);
    s.file = path;
    return true;
}

LoginSettings LoginSettings::Load() {
    LoginSettings s;
    // The member's built-in default is cleared so the sources decide; it comes back only at the
    // end when all of them left the role empty.
    s.roleName.clear();
    s.serverName = Env("BALANCO_SERVER_NAME");
    s.userName = Env("BALANCO_USER_NAME");
    s.password = Env("BALANCO_PASSWORD");
    s.roleName = Env("BALANCO_ROLE_NAME");
    s.rolePassword = Env("BALANCO_ROLE_PASSWORD");
    const std::string path = SettingsFilePath();
    // A failed read is ignored: the environment values stand alone.
    if (!path.empty()) ReadFile(path, s);
    // Last, the credentials file of the database folder named by SERVER NAME (the one the
    // erpdb tool writes), when it is for the configured user (or no user is configured).
    if (!s.serverName.empty() && (s.password.empty() || s.rolePassword.empty())) {
        std::error_code ec;
        std::string cred = core::CredentialsPath(s.serverName);
        if (!s.userName.empty() && fs::exists(core::CredentialsPath(s.serverName, s.userName), ec))
            cred = core::CredentialsPath(s.serverName, s.userName);
        // Read into a separate object so a file for another user contributes nothing; its role
        // default is cleared for the same reason as above.
        LoginSettings t;
        t.roleName.clear();
        if (fs::exists(cred, ec) && ReadFile(cred, t) &&
            (s.userName.empty() || core::SameText(s.userName, t.userName))) {
            SetIfEmpty(s.userName, t.userName);
            SetIfEmpty(s.password, t.password);
            SetIfEmpty(s.roleName, t.roleName);
            SetIfEmpty(s.rolePassword, t.rolePassword);
            s.filePasswordsIgnored = s.filePasswordsIgnored || t.filePasswordsIgnored;
        }
    }
    SetIfEmpty(s.roleName, "TARBO_USER");
    return s;
}
