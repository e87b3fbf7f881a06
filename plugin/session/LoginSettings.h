#pragma once
// Settings for the plug-in's own login: server name, user name and password handed to the
// database engine, and the database role enabled right after the login. None of them has a
// built-in value except the role name (TARBO_USER). Secrets are kept in memory only: they
// are never logged, shown, or written anywhere.
//
// Sources, the first that gives a value wins (see README.md):
//   1. the environment: BALANCO_SERVER_NAME, BALANCO_USER_NAME, BALANCO_PASSWORD,
//      BALANCO_ROLE_NAME, BALANCO_ROLE_PASSWORD;
//   2. one settings file: $BALANCO_CONFIG, else $XDG_CONFIG_HOME/balanco/balanco.conf
//      (~/.config/balanco/balanco.conf), else balanco.conf beside libbalanco.so.
//   3. the credentials file of the database folder named by SERVER NAME
//      (<folder>/credentials.<USER> or <folder>/credentials), when it is for the same user.
//   A file readable by group or others gives no passwords (its other entries still count).
#include <string>

struct LoginSettings {
    std::string serverName;
    std::string userName;
    std::string password;
    std::string roleName = "TARBO_USER";
    std::string rolePassword;
    // Path of the settings file that was read ("" when none); for diagnostics, holds no secret.
    std::string file;
    // True when the file held passwords that were ignored because of its permissions.
    bool filePasswordsIgnored = false;

    // Reads the sources above.
    static LoginSettings Load();
    // Reads one settings file into `s` (entries already set are kept): lines "NAME=VALUE",
    // names SERVER NAME, USER NAME, PASSWORD, ROLE NAME, ROLE PASSWORD without regard to
    // case; blank lines and lines starting with '#' or ';' are skipped. False when the file
    // cannot be opened.
    static bool ReadFile(const std::string& path, LoginSettings& s);
};
