#include "LoginSettings.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/Strings.h"

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

void SetIfEmpty(std::string& field, const std::string& value) {
    if (field.empty() && !value.empty()) field = value;
}

// Folder of the shared object this code lives in (libbalanco.so), or "" when unknown.
std::string OwnFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || !info.dli_fname) return {};
    std::error_code ec;
    const fs::path p = fs::canonical(info.dli_fname, ec);
    return ec ? std::string() : p.parent_path().string();
}

std::string SettingsFilePath() {
    const std::string explicitPath = Env("BALANCO_CONFIG");
    if (!explicitPath.empty()) return explicitPath;
    std::string configHome = Env("XDG_CONFIG_HOME");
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

bool ReadableByOthers(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    return (st.st_mode & (S_IRWXG | S_IRWXO)) != 0;
}

}  // namespace

bool LoginSettings::ReadFile(const std::string& path, LoginSettings& s) {
    std::ifstream in(path);
    if (!in) return false;
    const bool secretsAllowed = !ReadableByOthers(path);
    LoginSettings fromFile;
    fromFile.roleName.clear();
    std::string line;
    while (std::getline(in, line)) {
        const std::string t = core::Trim(line);
        if (t.empty() || t[0] == '#' || t[0] == ';') continue;
        const size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = core::Trim(t.substr(0, eq));
        const std::string value = core::Trim(t.substr(eq + 1));
        if (core::SameText(name, "SERVER NAME")) fromFile.serverName = value;
        else if (core::SameText(name, "USER NAME")) fromFile.userName = value;
        else if (core::SameText(name, "PASSWORD")) fromFile.password = value;
        else if (core::SameText(name, "ROLE NAME")) fromFile.roleName = value;
        else if (core::SameText(name, "ROLE PASSWORD")) fromFile.rolePassword = value;
    }
    if (!secretsAllowed && (!fromFile.password.empty() || !fromFile.rolePassword.empty())) {
        s.filePasswordsIgnored = true;
        fromFile.password.clear();
        fromFile.rolePassword.clear();
    }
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
    s.roleName.clear();
    s.serverName = Env("BALANCO_SERVER_NAME");
    s.userName = Env("BALANCO_USER_NAME");
    s.password = Env("BALANCO_PASSWORD");
    s.roleName = Env("BALANCO_ROLE_NAME");
    s.rolePassword = Env("BALANCO_ROLE_PASSWORD");
    const std::string path = SettingsFilePath();
    if (!path.empty()) ReadFile(path, s);
    // Last, the credentials file of the database folder named by SERVER NAME (the one the
    // erpdb tool writes), when it is for the configured user (or no user is configured).
    if (!s.serverName.empty() && (s.password.empty() || s.rolePassword.empty())) {
        std::error_code ec;
        std::string cred = s.serverName + "/credentials";
        if (!s.userName.empty() && fs::exists(cred + "." + core::UpperAscii(s.userName), ec))
            cred += "." + core::UpperAscii(s.userName);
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
