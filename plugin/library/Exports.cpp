// The exports of libbalanco.so and the start-up/unload hooks of the shared object.
// Only these three symbols are visible (exports.map); everything else stays inside.
#include <cstdint>

#include "library/BalancoExports.h"
#include "library/Library.h"

#define BALANCO_EXPORT extern "C" __attribute__((visibility("default"))) BALANCO_REGISTER

// Exceptions are not caught here: the host receives them (as std::exception).
//
// Start-up runs when the library is loaded (LibraryLoaded below). Should it fail there,
// nothing may escape into the loader, so the first export call starts it again and then
// reports the failure to the host.
BALANCO_EXPORT void DBSync(uint32_t, uintptr_t hostHandle, uint32_t) {
    LibStartOnce();
    LibDBSync(static_cast<db::DbHandle>(hostHandle));
}

BALANCO_EXPORT void Ex_F_RBalancoPatrimonialFinanceiro(uint32_t, uint32_t modal, uint32_t) {
    LibStartOnce();
    LibShowBalancoPatrimonialFinanceiro((modal & 0xFFu) != 0);
}

BALANCO_EXPORT void LibExit(void) { LibExit_(); }

namespace {

// This object is the first of the link, so its initialiser runs before those of the
// units linked after it: start-up must not rely on namespace-scope objects with dynamic
// initialisation (the units keep none that it touches; function-local statics instead).
__attribute__((constructor)) void LibraryLoaded() {
    try {
        LibStartOnce();
    } catch (...) {
        // Left not started; the first export call retries and lets the host see why.
    }
}

// Unloading destroys whatever the application object still owns (a non-modal report
// window, the objects LibExit was not called for): their code goes with the library.
__attribute__((destructor)) void LibraryUnloaded() { LibUnload(); }

}  // namespace
