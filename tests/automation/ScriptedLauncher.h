#pragma once
// Plays the outside programs for tests: those named in `installed` open anything; the
// others are missing. Records every start. Puts itself in place of the process launcher
// for its lifetime.
#include <algorithm>
#include <string>
#include <vector>

#include "automation/Error.h"
#include "automation/Launcher.h"

class ScriptedLauncher : public automation::Launcher {
public:
    explicit ScriptedLauncher(std::vector<std::string> installed) : installed_(std::move(installed)) {
        previous_ = SetCurrent(this);
    }
    ~ScriptedLauncher() override { SetCurrent(previous_ == this ? nullptr : previous_); }
    void Start(const std::vector<std::string>& argv) override {
        started.push_back(argv);
        if (std::find(installed_.begin(), installed_.end(), argv[0]) == installed_.end())
            throw automation::Error("O programa \"" + argv[0] + "\" não está instalado.");
    }
    // The programs started, in order (argv[0] of each start).
    std::vector<std::string> Programs() const {
        std::vector<std::string> p;
        for (const auto& argv : started) p.push_back(argv[0]);
        return p;
    }
    std::vector<std::vector<std::string>> started;

private:
    std::vector<std::string> installed_;
    Launcher* previous_ = nullptr;
};
