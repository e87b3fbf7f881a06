#pragma once
// Starts outside programs. Every start in the process goes through Launcher::Current(),
// a ProcessLauncher unless a test has put a scripted launcher in its place, so that tests
// can play "no desktop opener, LibreOffice present" without starting real programs.
#include <string>
#include <vector>

namespace automation {

class Launcher {
public:
    virtual ~Launcher() = default;

    // Starts argv[0] (looked up in PATH) with argv[1..] as its arguments, each passed as
    // it is: no shell reads them. Returns once the program has ended well, or is still
    // running after a short wait (it then goes on by itself). Throws automation::Error
    // when it is not installed, cannot be started, or ends with a failure.
    virtual void Start(const std::vector<std::string>& argv) = 0;

    static Launcher& Current();
    // Puts `launcher` in place (nullptr: the process launcher again); returns the one that
    // was in place. The caller keeps ownership.
    static Launcher* SetCurrent(Launcher* launcher);
};

}  // namespace automation
