// The exports of libbalanco.so and the start-up/unload hooks of the shared object.
// Only these three symbols are visible (exports.map); everything else stays inside.
#include <cstdint>

#include "library/BalancoExports.h"
#include "library/Library.h"

#define BALANCO_EXPORT extern "C" __attribute__((visibility("default"))) BALANCO_REGISTER

// Exceptions are not caught here: the host receives them (as std::exception).
//
// Start-up runs on the first call of an export after loading, not from an ELF
// constructor: this object comes first in the link, so a constructor here would run
// before the initialisers of the units linked after it (the GUI layer, the windows).
// For the host the library is started whenever it can observe it.
BALANCO_EXPORT void DBSync(uint32_t, uintptr_t hostHandle, uint32_t) {
    LibStartOnce();
    LibDBSync(static_cast<dbe::DbHandle>(hostHandle));
}

BALANCO_EXPORT void Ex_F_RBalancoPatrimonialFinanceiro(uint32_t, uint32_t modal, uint32_t) {
    LibStartOnce();
    LibShowBalancoPatrimonialFinanceiro((modal & 0xFFu) != 0);
}

BALANCO_EXPORT void LibExit(void) { LibExit_(); }

namespace {

// Unloading destroys whatever the application object still owns (a non-modal report
// window, the objects LibExit was not called for): their code goes with the library.
__attribute__((destructor)) void LibraryUnloaded() { LibUnload(); }

}  // namespace
