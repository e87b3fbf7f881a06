/*
 * Builds the process's number conventions once. Brazilian defaults are overlaid with the decimal
 * and thousands separators of the environment's numeric locale. The result is kept in a
 * function-local static that Current returns by reference, so ScopedFormatSettings can replace it.
 * Date separator and formats always keep their defaults.
 */
#include "FormatSettings.h"

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace core {

FormatSettings FormatSettings::Brazilian() { return FormatSettings{}; }

FormatSettings FormatSettings::FromEnvironment() {
    FormatSettings s = Brazilian();
    // Checked in this order; the first variable that is set and non-empty wins.
    const char* names[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    const char* loc = nullptr;
    for (const char* n : names) {
        const char* v = std::getenv(n);
        if (v && *v) {
            loc = v;
            break;
        }
    }
    if (!loc || std::strcmp(loc, "C") == 0 || std::strcmp(loc, "POSIX") == 0 || std::strncmp(loc, "C.", 2) == 0)
        return s;
    // Ask the C library for that locale's separators without changing the process locale.
    locale_t l = newlocale(LC_NUMERIC_MASK, loc, static_cast<locale_t>(0));
    if (!l) return s;
    // uselocale switches only the calling thread and is undone before freeing, so localeconv reads
    // that locale without touching the process locale.
    locale_t old = uselocale(l);
    const lconv* lc = localeconv();
    if (lc && lc->decimal_point && lc->decimal_point[0]) s.decimalSeparator = lc->decimal_point[0];
    // Only a single ASCII byte is taken; otherwise the opposite of the decimal separator is used,
    // e.g. '.' when it is ','.
    if (lc && lc->thousands_sep && lc->thousands_sep[0] && static_cast<unsigned char>(lc->thousands_sep[0]) < 0x80)
        s.thousandSeparator = lc->thousands_sep[0];
    else
        s.thousandSeparator = s.decimalSeparator == ',' ? '.' : ',';
    uselocale(old);
    freelocale(l);
    return s;
}

FormatSettings& FormatSettings::Current() {
    static FormatSettings current = FromEnvironment();
    return current;
}

}  // namespace core
