/*
 * Reads, parses and writes a small NAME=value credentials file holding user, password, role and
 * server names. ReadCredentials opens the file once and checks, through that descriptor, that it
 * is a plain file of at most 64 KiB and whether group or others have any access. It then either
 * refuses the file or passes its text to ParseCredentials, clearing passwords when the file is
 * shared. WriteCredentials writes the names ParseCredentials reads and replaces the file through a
 * mode-0600 temporary and a rename. FindCredentials tries the common file, then the user's own.
 */
#include "core/Credentials.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/Exception.h"
#include "core/Strings.h"

namespace core {

namespace {

// Checked twice, on the size fstat reports and while reading, since the file can grow between the
// two.
constexpr size_t kMaxFileBytes = 64 * 1024;

// An open file descriptor, closed on scope exit.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Gives the descriptor back and keeps the destructor from closing it again.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Permission bits as four octal digits, e.g. mode 0100644 gives "0644".
std::string ModeText(mode_t mode) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04o", static_cast<unsigned>(mode & 07777));
    return buf;
}

}  // namespace

Credentials ParseCredentials(std::string_view text) {
    Credentials c;
    size_t start = 0;
    // A last line without '\n' still counts, and a later line with a known name overwrites an
    // earlier one.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string line = Trim(text.substr(start, end - start));
        start = end + 1;
        std::string name, value;
        // Blank lines, '#' or ';' comments and lines that SplitNameValue rejects are skipped.
        if (line.empty() || line[0] == '#' || line[0] == ';' || !SplitNameValue(line, name, value)) continue;
        // Names are trimmed and upper-cased, so " user name " matches USER NAME; unknown names are
        // ignored.
        name = UpperAscii(Trim(name));
        value = Trim(value);
        if (name == "USER NAME")
            c.userName = value;
        else if (name == "PASSWORD")
            c.password = value;
        else if (name == "ROLE NAME")
            c.roleName = value;
        else if (name == "ROLE PASSWORD")
            c.rolePassword = value;
        else if (name == "SERVER NAME")
            c.serverName = value;
    }
    return c;
}

Credentials ReadCredentials(const std::string& path, SharedFile shared, bool* passwordsDropped) {
    // Set first, so the flag reads false whenever the call throws.
    if (passwordsDropped) *passwordsDropped = false;
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) throw Exception("Cannot read the credentials file " + path + ": " + std::strerror(errno));
    // The mode of the file that was opened, not of whatever the name points to later.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throw Exception("Cannot read the credentials file " + path + ": " + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) throw Exception("The credentials file " + path + " is not a plain file");
    if (static_cast<size_t>(st.st_size) > kMaxFileBytes)
        throw Exception("The credentials file " + path + " is too large to be one");
    // Any group or other permission bit, e.g. mode 0640 or 0604, makes the file shared.
    const bool isShared = (st.st_mode & (S_IRWXG | S_IRWXO)) != 0;
    if (isShared && shared == SharedFile::Refuse)
        throw Exception("The credentials file " + path + " may be read or changed by other users (mode " +
                        ModeText(st.st_mode) + "); make it private: chmod 600 " + path);
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        // An interrupted read is retried rather than reported.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw Exception("Cannot read the credentials file " + path + ": " + std::strerror(errno));
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
        if (text.size() > kMaxFileBytes) throw Exception("The credentials file " + path + " is too large to be one");
    }
    Credentials c = ParseCredentials(text);
    // A shared file that is accepted still gives names and server but never passwords; the flag
    // tells whether any were there to drop.
    if (isShared) {
        if (passwordsDropped) *passwordsDropped = !c.password.empty() || !c.rolePassword.empty();
        c.password.clear();
        c.rolePassword.clear();
    }
    return c;
}

void WriteCredentials(const std::string& path, const Credentials& c, const std::string& comment) {
    // The server line is written only when set; the other four are always written, even empty, and
    // the comment's '#' makes ParseCredentials skip it.
    std::string text = comment.empty() ? std::string() : "# " + comment + "\n";
    if (!c.serverName.empty()) text += "SERVER NAME=" + c.serverName + "\n";
    text += "USER NAME=" + c.userName + "\nPASSWORD=" + c.password + "\nROLE NAME=" + c.roleName +
            "\nROLE PASSWORD=" + c.rolePassword + "\n";
    // The temporary sits in the target's folder, so the rename replaces the file in one step on
    // the same file system.
    const std::string tmp = path + ".tmp";
    ::unlink(tmp.c_str());
    // O_EXCL after the unlink makes open fail rather than reuse a file or follow a link left at
    // the temporary name.
    Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0600));
    if (fd.get() < 0) throw Exception("Cannot write " + tmp + ": " + std::strerror(errno));
    ::fchmod(fd.get(), 0600);  // whatever the umask says
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd.get(), text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::unlink(tmp.c_str());
            throw Exception("Cannot write " + tmp + ": " + std::strerror(e));
        }
        done += static_cast<size_t>(n);
    }
    ::fsync(fd.get());
    ::close(fd.release());
    // On failure the temporary is removed and the message names the target.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int e = errno;
        ::unlink(tmp.c_str());
        throw Exception("Cannot write " + path + ": " + std::strerror(e));
    }
}

std::string CredentialsPath(const std::string& dir) { return (std::filesystem::path(dir) / "credentials").string(); }

std::string CredentialsPath(const std::string& dir, const std::string& user) {
    // The user part is upper-cased, e.g. dir "/etc/app" and user "sales" give
    // /etc/app/credentials.SALES.
    return (std::filesystem::path(dir) / ("credentials." + UpperAscii(user))).string();
}

bool FindCredentials(const std::string& dir, const std::string& user, Credentials& out) {
    // The common file comes before the user's own; a missing file is skipped, while any exception
    // from ReadCredentials propagates.
    for (const std::string& path : {CredentialsPath(dir), CredentialsPath(dir, user)}) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        Credentials c = ReadCredentials(path);
        // The first file whose user name SameText matches wins; out stays unchanged when none
        // matches.
        if (SameText(c.userName, user)) {
            out = c;
            return true;
        }
    }
    return false;
}

}  // namespace core
