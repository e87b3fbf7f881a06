// The exports of libbalanco.so and the start-up/unload hooks of the shared object.
// Only these three symbols are visible (exports.map); everything else stays inside.
#include <cstdint>

#include "library/BalancoExports.h"
#include "library/Library.h"

#define BALANCO_EXPORT extern "C" __attribute__((visibility("default"))) BALANCO_REGISTER

// Exceptions are not caught here: the host receives them (as std::exception).
BALANCO_EXPORT void DBSync(uint32_t, uintptr_t hostHandle, uint32_t) {
    LibDBSync(static_cast<dbe::DbHandle>(hostHandle));
}

BALANCO_EXPORT void Ex_F_RBalancoPatrimonialFinanceiro(uint32_t, uint32_t modal, uint32_t) {
    LibShowBalancoPatrimonialFinanceiro((modal & 0xFFu) != 0);
}

BALANCO_EXPORT void LibExit(void) { LibExit_(); }

namespace {

// Loading the library runs its start-up. A failure here cannot be reported to the host
// (dlopen has no error channel for it); the library stays not initialised and every
// export then fails with a clear message.
__attribute__((constructor)) void LibraryLoaded() {
    try {
        LibInit();
    } catch (...) {
    }
}

// Unloading destroys whatever the application object still owns (a non-modal report
// window, the objects LibExit was not called for): their code goes with the library.
__attribute__((destructor)) void LibraryUnloaded() { LibUnload(); }

}  // namespace
