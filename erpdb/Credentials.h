#pragma once
// The credentials files of a database folder. `erpdb create` and `erpdb demo` give the
// users, the schema owners and the role random passwords (no password is built in) and
// write them in the format and with the reader of core/Credentials.h, readable by the
// owner only (mode 0600):
//
//   # written by erpdb
//   USER NAME=CONTADOR
//   PASSWORD=<random>
//   ROLE NAME=TARBO_USER
//   ROLE PASSWORD=<29 upper-case letters and digits>
//
// `<dir>/credentials` holds the main user; every further user (and every schema owner)
// has its own file `<dir>/credentials.<USER>` in the same format.
#include <string>

#include "core/Credentials.h"

namespace erpdb {

using core::Credentials;
using core::CredentialsPath;
using core::FindCredentials;
using core::ReadCredentials;

// `length` characters of A-Z and 0-9 from the system's random source (/dev/urandom),
// the first one a letter (so that the text reads as an Oracle identifier).
std::string RandomSecret(size_t length);

// Writes a credentials file marked as erpdb's (its first line), so that `demo --force`
// knows it may replace it. Throws core::Exception.
void WriteCredentials(const std::string& path, const Credentials& c);
// True when the file at `path` is one erpdb wrote.
bool WrittenByErpdb(const std::string& path);

}  // namespace erpdb
