#pragma once
// The real launcher: posix_spawnp with standard input and output on /dev/null and the
// error output kept for the message when the program fails. A program that is still
// running when the wait is over is left running; it is reaped by a later Start() or when
// the launcher is destroyed, so no zombie outlives it for long.
#include <sys/types.h>

#include <chrono>
#include <vector>

#include "Launcher.h"

namespace automation {

class ProcessLauncher : public Launcher {
public:
    explicit ProcessLauncher(std::chrono::milliseconds wait = std::chrono::milliseconds(2000)) : wait_(wait) {}
    ~ProcessLauncher() override;
    void Start(const std::vector<std::string>& argv) override;

private:
    void ReapFinished();
    std::chrono::milliseconds wait_;
    std::vector<pid_t> running_;
};

}  // namespace automation
