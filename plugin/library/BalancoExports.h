#pragma once
// The three entry points of libbalanco.so, as a host declares them. Plain C linkage; on an
// i386 build they take their arguments in EAX, EDX and ECX (regparm(3)), on x86_64 the
// ordinary calling convention applies. None returns a value.
//
// Calling order: load the library (start-up runs by itself), DBSync once the host's
// connection is open and its parameter rows are written, Ex_F_... as often as the user
// opens the report, LibExit once, last, before unloading.
//
// Failures propagate out of the exports as C++ exceptions derived from std::exception
// (the library's own exception types are not visible outside it): a host wraps every call
// in try { ... } catch (const std::exception& e) { ... } catch (...) { ... }.
#include <stdint.h>

#if defined(__i386__)
#define BALANCO_REGISTER __attribute__((regparm(3)))
#else
#define BALANCO_REGISTER
#endif

#ifdef __cplusplus
extern "C" {
#endif

// hostHandle: the engine handle of the host's open connection (db::DbHandle).
typedef void (*BALANCO_REGISTER DBSyncFn)(uint32_t ignored1, uintptr_t hostHandle, uint32_t ignored2);
// modal: Boolean in the low byte; non-zero shows the report window modally.
typedef void (*BALANCO_REGISTER Ex_F_RBalancoPatrimonialFinanceiroFn)(uint32_t ignored, uint32_t modal,
                                                                      uint32_t unused);
typedef void (*BALANCO_REGISTER LibExitFn)(void);

#ifdef __cplusplus
}
#endif
