#pragma once
// The process's number and date conventions: decimal and thousands separators and the
// short date format. Brazilian conventions (comma, full stop, dd/mm/yyyy) are used when
// the process locale gives none of its own.
#include <string>

namespace core {

struct FormatSettings {
    char decimalSeparator = ',';
    char thousandSeparator = '.';
    char dateSeparator = '/';
    std::string shortDateFormat = "dd/mm/yyyy";
    std::string longTimeFormat = "hh:nn:ss";

    // The settings in force for the process (one GUI thread; not synchronised).
    static FormatSettings& Current();
    // Brazilian conventions.
    static FormatSettings Brazilian();
    // Reads LC_NUMERIC of the environment; falls back to Brazilian when the locale is
    // unset, "C" or "POSIX".
    static FormatSettings FromEnvironment();
};

// Temporarily replaces the current settings (tests, batch jobs); restores on scope exit.
class ScopedFormatSettings {
public:
    explicit ScopedFormatSettings(const FormatSettings& s) : saved_(FormatSettings::Current()) {
        FormatSettings::Current() = s;
    }
    ~ScopedFormatSettings() { FormatSettings::Current() = saved_; }
    ScopedFormatSettings(const ScopedFormatSettings&) = delete;
    ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

private:
    FormatSettings saved_;
};

}  // namespace core
