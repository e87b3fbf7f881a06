#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Exception.h"

namespace fs = std::filesystem;

namespace core {
namespace {

// The process umask, read without changing it (umask(2) would, for a moment, for every
// thread); 022 when /proc does not say.
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return 022;
}

const char* Reason(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR: return "a pasta não existe";
    case EACCES:
    case EPERM: return "sem permissão de gravação";
    case EROFS: return "a pasta é somente leitura";
    case ENOSPC:
    case EDQUOT: return "não há espaço livre no disco";
    case EFBIG: return "o arquivo ultrapassa o tamanho máximo permitido";
    case EISDIR: return "o caminho informado é uma pasta";
    case ENAMETOOLONG: return "o nome do arquivo é longo demais";
    default: return nullptr;
    }
}

// fsync on a path; errors are returned as errno (0 when all went well).
int SyncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    return err;
}

}  // namespace

std::string AtomicFile::ErrorText(const std::string& fileName, int error) {
    const char* reason = Reason(error);
    return "Não foi possível gravar o arquivo \"" + fileName +
           "\": " + (reason ? std::string(reason) : std::string(std::strerror(error))) + ".";
}

void AtomicFile::Fail(const std::string& fileName, int error) {
    throw EFileError(ErrorText(fileName, error), fileName, error);
}

AtomicFile::AtomicFile(const std::string& target) : target_(target), dest_(target) {
    if (target.empty()) Fail(target, ENOENT);
    std::error_code ec;
    if (fs::is_symlink(dest_, ec)) {
        const fs::path resolved = fs::weakly_canonical(dest_, ec);
        if (!ec) dest_ = resolved.string();
    }

    mode_t mode = 0666 & ~CurrentUmask();
    struct stat st {};
    if (::stat(dest_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) Fail(target_, EISDIR);
        // rename() would replace a read-only file as long as the folder is writable.
        if (::access(dest_.c_str(), W_OK) != 0) Fail(target_, errno);
        mode = st.st_mode & 07777;
    }

    const fs::path destPath(dest_);
    const fs::path folder = destPath.has_parent_path() ? destPath.parent_path() : fs::path(".");
    std::string pattern = (folder / ("." + destPath.filename().string() + ".XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0) Fail(target_, errno);
    temp_ = buf.data();
    const int err = ::fchmod(fd, mode) == 0 ? 0 : errno;
    ::close(fd);
    if (err != 0) {
        ::unlink(temp_.c_str());
        Fail(target_, err);
    }
}

AtomicFile::~AtomicFile() {
    if (!committed_) ::unlink(temp_.c_str());
}

void AtomicFile::Commit() {
    if (int err = SyncPath(temp_, O_RDONLY)) Fail(target_, err);
    if (::rename(temp_.c_str(), dest_.c_str()) != 0) Fail(target_, errno);
    committed_ = true;
    // The rename itself reaches the disk with the folder's next sync; asking for it now
    // is a courtesy, and a folder that cannot be synced loses nothing already written.
    const fs::path destPath(dest_);
    SyncPath(destPath.has_parent_path() ? destPath.parent_path().string() : ".", O_RDONLY | O_DIRECTORY);
}

}  // namespace core
