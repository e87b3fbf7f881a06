/*
 * Loads the plug-in's shared object with dlopen, resolves its three exports and runs each export
 * through Guard, so an escaping exception becomes returned text instead of ending the host. Until
 * Load succeeds, each call returns a fixed error. exited_ records that LibExit has run, so Unload
 * and the destructor do not call it a second time.
 */
#include "Plugin.h"

#include <dlfcn.h>

#include <exception>
#include <functional>

namespace {

// The plug-in's failures arrive as C++ exceptions derived from std::exception; its own
// exception classes are hidden inside it, so std::exception is what can be caught.
std::string Guard(const std::function<void()>& call) {
    try {
        call();
        return {};
    } catch (const std::exception& e) {
        const std::string what = e.what();
        return what.empty() ? std::string("Unknown error in the plug-in") : what;
    } catch (...) {
        return "Unknown error in the plug-in";
    }
}

}  // namespace

Plugin::~Plugin() { Unload(); }

bool Plugin::Load(const std::string& path) {
    error_.clear();
    // Clears any earlier error, so the dlerror read after a failed dlopen describes this load.
    dlerror();
    lib_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib_) {
        const char* e = dlerror();
        error_ = e ? e : ("cannot load " + path);
        return false;
    }
    dbSync_ = reinterpret_cast<DBSyncFn>(dlsym(lib_, "DBSync"));
    exReport_ =
        reinterpret_cast<Ex_F_RBalancoPatrimonialFinanceiroFn>(dlsym(lib_, "Ex_F_RBalancoPatrimonialFinanceiro"));
    libExit_ = reinterpret_cast<LibExitFn>(dlsym(lib_, "LibExit"));
    // A library that lacks any of the exports is closed again, leaving the object unloaded as
    // before.
    if (!dbSync_ || !exReport_ || !libExit_) {
        error_ = path + ": the exports DBSync, Ex_F_RBalancoPatrimonialFinanceiro and LibExit are required";
        dlclose(lib_);
        lib_ = nullptr;
        return false;
    }
    exited_ = false;
    return true;
}

std::string Plugin::DBSync(std::uintptr_t handle) {
    if (!lib_) return "The plug-in is not loaded";
    return Guard([&] { dbSync_(0, handle, 0); });
}

std::string Plugin::ShowReport(bool modal) {
    if (!lib_) return "The plug-in is not loaded";
    return Guard([&] { exReport_(0, modal ? 1u : 0u, 0); });
}

std::string Plugin::LibExit() {
    if (!lib_) return "The plug-in is not loaded";
    // Set before the call, so Unload does not repeat a LibExit that throws.
    exited_ = true;
    return Guard([&] { libExit_(); });
}

std::string Plugin::Unload() {
    if (!lib_) return {};
    std::string err;
    if (!exited_) err = LibExit();
    dlclose(lib_);
    lib_ = nullptr;
    dbSync_ = nullptr;
    exReport_ = nullptr;
    libExit_ = nullptr;
    return err;
}
