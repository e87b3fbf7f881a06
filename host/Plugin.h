#pragma once
// The plug-in as the host sees it: a shared object with three exports, loaded with dlopen.
// Every call is guarded: an exception the plug-in lets through becomes the returned error
// text, so the host keeps running.
#include <cstdint>
#include <string>

#include "library/BalancoExports.h"

class Plugin {
public:
    Plugin() = default;
    ~Plugin();  // calls LibExit and unloads when still loaded
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    // Loads the library (its start-up runs) and looks up the three exports.
    // False with error() set when the file or an export is missing.
    bool Load(const std::string& path);
    bool Loaded() const { return lib_ != nullptr; }

    // Each returns "" on success, else the text of the failure.
    std::string DBSync(std::uintptr_t handle);
    std::string ShowReport(bool modal);
    std::string LibExit();
    // LibExit (when not yet called), then unload.
    std::string Unload();

    const std::string& error() const { return error_; }

private:
    void* lib_ = nullptr;
    DBSyncFn dbSync_ = nullptr;
    Ex_F_RBalancoPatrimonialFinanceiroFn exReport_ = nullptr;
    LibExitFn libExit_ = nullptr;
    bool exited_ = false;
    std::string error_;
};
