#pragma once
// The credentials file of a database folder. `erpdb demo` and `erpdb create` give the
// users and the role random passwords (no password is built in) and write them here,
// readable by the owner only (mode 0600):
//
//   USER NAME=CONTADOR
//   PASSWORD=<random>
//   ROLE NAME=TARBO_USER
//   ROLE PASSWORD=<29 upper-case letters and digits>
//
// `<dir>/credentials` holds the main user; every further user has its own file
// `<dir>/credentials.<USER>` in the same format.
#include <string>

namespace erpdb {

struct Credentials {
    std::string userName;
    std::string password;
    std::string roleName;
    std::string rolePassword;
};

// `length` characters of A-Z and 0-9 from the system's random source (/dev/urandom),
// the first one a letter (so that the text reads as an Oracle identifier).
std::string RandomSecret(size_t length);

std::string CredentialsPath(const std::string& dir);                           // <dir>/credentials
std::string CredentialsPath(const std::string& dir, const std::string& user);  // <dir>/credentials.<USER>

// Writes the file with mode 0600 (replacing an older one atomically). Throws core::Exception.
void WriteCredentials(const std::string& path, const Credentials& c);
// Reads NAME=VALUE lines; blank lines and lines starting with '#' are skipped, names compare
// without regard to case. Throws core::Exception when the file cannot be read.
Credentials ReadCredentials(const std::string& path);
// The credentials of `user` in the folder, from the main file or the user's own file;
// false when neither names that user.
bool FindCredentials(const std::string& dir, const std::string& user, Credentials& out);

}  // namespace erpdb
