#pragma once
// Login credentials kept in a file: the credentials files of a database folder (written by
// the erpdb tool) and the plug-in's settings file share this format and this one reader.
//
//   # comment (also ';')
//   SERVER NAME=/path/of/the/database/folder     (settings files)
//   USER NAME=CONTADOR
//   PASSWORD=...
//   ROLE NAME=TARBO_USER
//   ROLE PASSWORD=...
//
// One NAME=VALUE per line; names compare without regard to case, blanks around names and
// values are dropped, blank lines and unknown names are skipped. A file that group or
// others may read or change gives away its secrets: it is refused (or, where the caller
// asks for it, read without its passwords). See platform/core/README.md.
#include <string>
#include <string_view>

namespace core {

struct Credentials {
    std::string userName;
    std::string password;
    std::string roleName;
    std::string rolePassword;
    std::string serverName{};  // settings files only; last, so that {user, password, role, role password} reads
};

// What a reader does with a file that group or others may read or change.
enum class SharedFile {
    Refuse,         // throw core::Exception naming the file and the fix
    DropPasswords,  // read it, but without PASSWORD and ROLE PASSWORD
};

// The entries of a file's text.
Credentials ParseCredentials(std::string_view text);

// Reads the file at `path`. Throws core::Exception naming the file when it cannot be read
// (missing, not a plain file, over 64 KiB), or when it is shared and `shared` is Refuse.
// `passwordsDropped` (optional) tells whether a shared file's passwords were left out.
Credentials ReadCredentials(const std::string& path, SharedFile shared = SharedFile::Refuse,
                            bool* passwordsDropped = nullptr);

// Writes the file with mode 0600 whatever the umask, replacing an older one atomically.
// `comment` (optional) becomes a first line "# comment". Throws core::Exception.
void WriteCredentials(const std::string& path, const Credentials& c, const std::string& comment = {});

// <dir>/credentials, the folder's main user, and <dir>/credentials.<USER> (capitals).
std::string CredentialsPath(const std::string& dir);
std::string CredentialsPath(const std::string& dir, const std::string& user);

// The credentials of `user` in a database folder: the main file when it names that user,
// else the user's own file. False when neither exists or names the user; a shared file is
// refused (core::Exception).
bool FindCredentials(const std::string& dir, const std::string& user, Credentials& out);

}  // namespace core
