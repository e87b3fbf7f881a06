// The credentials reader on any file contents: parsed in memory, and read back from a
// private file as erpdb, erphost and the plug-in read it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/Credentials.h"
#include "core/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const core::Credentials parsed = core::ParseCredentials(text);

    static const std::string path = [] {
        char tmpl[] = "/tmp/fuzz_credentials_XXXXXX";
        const int fd = mkstemp(tmpl);
        if (fd >= 0) close(fd);
        return std::string(tmpl);
    }();
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0) return 0;
    fchmod(fd, 0600);
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    try {
        const core::Credentials read = core::ReadCredentials(path);
        // Within the reader's size limit the file says what its text says.
        if (written && (read.userName != parsed.userName || read.password != parsed.password ||
                        read.roleName != parsed.roleName || read.rolePassword != parsed.rolePassword))
            std::abort();
    } catch (const core::Exception&) {
        if (size <= 64 * 1024 && written) std::abort();  // only too large a file may be refused
    }
    return 0;
}
