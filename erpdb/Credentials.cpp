#include "Credentials.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Exception.h"
#include "core/Strings.h"

namespace erpdb {

std::string RandomSecret(size_t length)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::ifstream in("/dev/urandom", std::ios::binary);
    if (!in) throw core::Exception("Cannot open the system's random source /dev/urandom");
    std::string out;
    out.reserve(length);
    while (out.size() < length) {
        unsigned char b = 0;
        if (!in.read(reinterpret_cast<char*>(&b), 1)) throw core::Exception("Cannot read /dev/urandom");
        if (b >= 252) continue;  // 252 = 7 * 36: keeps every character equally likely
        // The first character is a letter: an Oracle password that starts with a digit
        // cannot be written unquoted after IDENTIFIED BY.
        if (out.empty()) {
            if (b >= 234) continue;  // 234 = 9 * 26
            out.push_back(kAlphabet[b % 26]);
        } else {
            out.push_back(kAlphabet[b % 36]);
        }
    }
    return out;
}

std::string CredentialsPath(const std::string& dir)
{
    return (std::filesystem::path(dir) / "credentials").string();
}

std::string CredentialsPath(const std::string& dir, const std::string& user)
{
    return (std::filesystem::path(dir) / ("credentials." + core::UpperAscii(user))).string();
}

void WriteCredentials(const std::string& path, const Credentials& c)
{
    std::string text = "USER NAME=" + c.userName + "\nPASSWORD=" + c.password + "\nROLE NAME=" + c.roleName +
                       "\nROLE PASSWORD=" + c.rolePassword + "\n";
    std::string tmp = path + ".tmp";
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw core::Exception("Cannot write " + tmp + ": " + std::strerror(errno));
    ::fchmod(fd, 0600);  // whatever the umask says
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            throw core::Exception("Cannot write " + tmp + ": " + std::strerror(e));
        }
        done += static_cast<size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        throw core::Exception("Cannot write " + path + ": " + std::strerror(e));
    }
}

Credentials ReadCredentials(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw core::Exception("Cannot read the credentials file " + path);
    Credentials c;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string name = core::UpperAscii(core::Trim(line.substr(0, eq)));
        std::string value = line.substr(eq + 1);
        if (name == "USER NAME") c.userName = value;
        else if (name == "PASSWORD") c.password = value;
        else if (name == "ROLE NAME") c.roleName = value;
        else if (name == "ROLE PASSWORD") c.rolePassword = value;
    }
    return c;
}

bool FindCredentials(const std::string& dir, const std::string& user, Credentials& out)
{
    const std::string wanted = core::UpperAscii(user);
    for (const std::string& path : {CredentialsPath(dir), CredentialsPath(dir, user)}) {
        if (!std::filesystem::exists(path)) continue;
        Credentials c = ReadCredentials(path);
        if (core::UpperAscii(c.userName) == wanted) {
            out = c;
            return true;
        }
    }
    return false;
}

}  // namespace erpdb
