/*
 * Holds the process-wide launcher: a static ProcessLauncher, unless SetCurrent has put another in
 * its place.
 */
#include "Launcher.h"

#include "ProcessLauncher.h"

namespace automation {
namespace {

Launcher* g_current = nullptr;

}  // namespace

Launcher& Launcher::Current() {
    static ProcessLauncher process;
    return g_current ? *g_current : process;
}

Launcher* Launcher::SetCurrent(Launcher* launcher) {
    // Read before the swap, so it returns the static launcher when none was set.
    Launcher* previous = &Current();
    g_current = launcher;
    return previous;
}

}  // namespace automation
