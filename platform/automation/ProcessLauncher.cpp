#include "ProcessLauncher.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "Error.h"

extern char** environ;

namespace automation {
namespace {

// Owns a file descriptor.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// The first line of what the program wrote to its error output, for the message.
std::string FirstLine(int fd) {
    char buf[512];
    const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
    if (n <= 0) return {};
    std::string text(buf, static_cast<size_t>(n));
    text = text.substr(0, text.find('\n'));
    return text;
}

}  // namespace

ProcessLauncher::~ProcessLauncher() { ReapFinished(); }

void ProcessLauncher::ReapFinished() {
    std::erase_if(running_, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

void ProcessLauncher::Start(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) throw Error("Nenhum programa informado.");
    ReapFinished();
    const std::string& program = argv[0];

    // The error output goes to an anonymous in-memory file rather than a pipe: a program
    // left running must be able to write to it after we stop reading.
    Fd errors{::memfd_create("launcher-stderr", MFD_CLOEXEC)};
    if (errors.fd < 0) throw Error("Não foi possível iniciar \"" + program + "\": " + std::strerror(errno) + ".");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors.fd, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // Its own session: the program outlives the host's terminal and its signals.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, program.c_str(), &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc == ENOENT) throw Error("O programa \"" + program + "\" não está instalado.");
    if (rc != 0) throw Error("Não foi possível iniciar \"" + program + "\": " + std::strerror(rc) + ".");

    const auto deadline = std::chrono::steady_clock::now() + wait_;
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        ::poll(nullptr, 0, 20);
    if (done == 0) {
        running_.push_back(pid);  // still running: it opened what it was asked to
        return;
    }
    if (done < 0) throw Error("Não foi possível acompanhar \"" + program + "\": " + std::strerror(errno) + ".");
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;

    std::string message = "\"" + program + "\" ";
    if (WIFEXITED(status))
        message += "terminou com o código " + std::to_string(WEXITSTATUS(status));
    else
        message += "foi interrompido pelo sinal " + std::to_string(WTERMSIG(status));
    const std::string detail = FirstLine(errors.fd);
    throw Error(message + (detail.empty() ? "." : ": " + detail));
}

}  // namespace automation
