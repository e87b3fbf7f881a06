#pragma once
// The own-login settings of the session data module for a fixture database: its folder,
// its login user and the role's password.
#include "ErpSessionFixture.h"
#include "session/LoginSettings.h"

inline LoginSettings SettingsFor(const ErpSessionFixture& erp) {
    LoginSettings s;
    s.serverName = erp.dir;
    s.userName = erp.user;
    s.password = erp.password;
    s.rolePassword = erp.rolePassword;
    return s;
}
