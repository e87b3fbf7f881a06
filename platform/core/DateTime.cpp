/*
 * Converts between calendar dates, times of day and TDateTime day counts, and between those values
 * and text. Encoding goes through DaysFromCivil, shifted by kEpochOffset, plus a day fraction.
 * Decoding reverses this with CivilFromDays, so every formatter and parser here passes through
 * EncodeDateTime or DecodeDateTime. Text output reads the date separator and short date format
 * from FormatSettings::Current at each call, while the parsers always take day, month and year in
 * that fixed order.
 */
#include "DateTime.h"

#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "Exception.h"
#include "FormatSettings.h"

namespace core {
namespace {

// Days from 1970-01-01 for a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // The year is counted from March, so February's leap day falls last and the month formula
    // needs no leap case; January and February belong to the previous year.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Example: DaysFromCivil(1970, 1, 1) gives y 1969, era 4, yoe 369, doy 306, doe 135080, and 4
    // * 146097 + 135080 - 719468 = 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Inverse of DaysFromCivil: the count is moved to a March-based origin, split into 400-year eras
// of 146097 days, and year, March-based month and day are recovered; m <= 2 puts January and
// February back into the following calendar year.
void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// Day 0 of the system lies 25569 days before the Unix day 0, so EncodeDate(1970, 1, 1) returns
// 25569.
constexpr long long kEpochOffset = DaysFromCivil(1899, 12, 30);  // 1899-12-30 in Unix days

std::string Pad(int v, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, v);
    return buf;
}

}  // namespace

bool IsValidDate(int year, int month, int day) {
    // Years outside 1..9999 are refused; February gets 29 days only in Gregorian leap years, so
    // 2000 has one and 1900 does not.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int max = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= max;
}

TDateTime EncodeDate(int year, int month, int day) {
    if (!IsValidDate(year, month, day)) throw EConvertError("Invalid argument to date encode");
    return static_cast<double>(DaysFromCivil(year, month, day) - kEpochOffset);
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        throw EConvertError("Invalid argument to time encode");
    // Milliseconds over a day's 86400000: 03:00:00.000 gives 10800000 / 86400000 = 0.125.
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / 86400000.0;
}

TDateTime EncodeDateTime(const DateParts& p) {
    const double d = EncodeDate(p.year, p.month, p.day);
    const double t = EncodeTime(p.hour, p.minute, p.second, p.msec);
    // Before day 0 the time is carried away from zero, so the fraction's size is always the time
    // of day: 1899-12-29 06:00 encodes as -1 - 0.25 = -1.25.
    return d >= 0 ? d + t : d - t;
}

DateParts DecodeDateTime(TDateTime value) {
    DateParts p;
    // Whole days and the time of day in milliseconds, rounded so that 0.5 s errors of
    // binary fractions do not lose a second.
    double days = std::trunc(value);
    long long ms = std::llround(std::fabs(value - days) * 86400000.0);
    // A fraction that rounds to a full day carries one day in the value's own direction:
    // 0.9999999999 decodes as the next day at 00:00:00.000.
    if (ms >= 86400000LL) {
        ms -= 86400000LL;
        days += value >= 0 ? 1 : -1;
    }
    // Example: -1.25 gives days -1 and ms 21600000, which decodes to 1899-12-29 06:00:00.
    CivilFromDays(static_cast<long long>(days) + kEpochOffset, p.year, p.month, p.day);
    p.hour = static_cast<int>(ms / 3600000);
    p.minute = static_cast<int>(ms / 60000 % 60);
    p.second = static_cast<int>(ms / 1000 % 60);
    p.msec = static_cast<int>(ms % 1000);
    return p;
}

TDateTime Now() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // The milliseconds come from the same clock reading as the seconds, so both parts describe one
    // instant.
    const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    DateParts p{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ms};
    return EncodeDateTime(p);
}

TDateTime Date() { return DateOf(Now()); }

// trunc moves toward zero, which under EncodeDateTime's sign convention is the day part for
// negative values too: -1.25 gives -1.
TDateTime DateOf(TDateTime value) { return std::trunc(value); }

std::string FormatDateTime(const std::string& format, TDateTime value) {
    const DateParts p = DecodeDateTime(value);
    std::string out;
    for (size_t i = 0; i < format.size();) {
        auto lowerAt = [&](size_t k) {
            return k < format.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(format[k]))) : '\0';
        };
        // Letters compare without case, and run counts how often the same letter repeats, so "DD"
        // and "dd" both write a two-digit day.
        const char c = lowerAt(i);
        size_t run = 1;
        while (lowerAt(i + run) == c && c != '\0') ++run;
        // d, m, h, n, s: one letter writes the number as it is, two or more write two digits
        // and take two letters of the format.
        auto number = [&](int v) {
            // A run longer than two still takes only two letters, and the rest start a new token:
            // "ddd" on day 5 writes "055".
            out += run >= 2 ? Pad(v, 2) : std::to_string(v);
            i += run >= 2 ? 2 : 1;
        };
        switch (c) {
        case 'd': number(p.day); continue;
        case 'm': number(p.month); continue;
        case 'y':
            // Four or more y write the year padded to four digits and take four letters; "y" and
            // "yy" write only the last two digits, so 2005 gives "05".
            if (run >= 4) {
                out += Pad(p.year, 4);
                i += 4;
            } else {
                out += Pad(p.year % 100, 2);
                i += run >= 2 ? 2 : 1;
            }
            continue;
        case 'h': number(p.hour); continue;
        case 'n': number(p.minute); continue;
        case 's': number(p.second); continue;
        case '/':
            out += FormatSettings::Current().dateSeparator;
            ++i;
            continue;
        default:
            // Every other character is copied as written, keeping its case.
            out += format[i];
            ++i;
            continue;
        }
    }
    return out;
}

std::string DateToStr(TDateTime value) { return FormatDateTime(FormatSettings::Current().shortDateFormat, value); }

std::string DateTimeToStr(TDateTime value) {
    const DateParts p = DecodeDateTime(value);
    std::string s = DateToStr(value);
    // Only hours, minutes and seconds are tested, so milliseconds alone never add a time part.
    if (p.hour || p.minute || p.second) s += " " + FormatDateTime("hh:nn:ss", value);
    return s;
}

bool TryStrToDateTime(const std::string& text, TDateTime& out) {
    // Day, month and year in the order of the short date format (dd/mm/yyyy here).
    int nums[6] = {0, 0, 0, 0, 0, 0};
    // The six fields are day, month, year, hour, minute and second. Each is capped at four digits,
    // so the running values cannot overflow.
    int digits[6] = {0, 0, 0, 0, 0, 0};
    int idx = 0;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool any = false;
    for (; i < n && idx < 6; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (digits[idx] >= 4) return false;
            nums[idx] = nums[idx] * 10 + (c - '0');
            ++digits[idx];
            any = true;
        } else if ((idx < 2 && (c == '/' || c == '-' || c == '.')) || (idx == 2 && c == ' ') ||
                   (idx >= 3 && idx < 5 && c == ':')) {
            // A separator after an empty field fails: "1//2020" is refused here. '/', '-' or '.'
            // may follow day and month, one blank the year, and ':' the hour and minute.
            if (digits[idx] == 0) return false;
            ++idx;
        } else if (c == ' ' && idx >= 2) {
            // trailing blanks
            while (i < n && text[i] == ' ') ++i;
            if (i != n) return false;
            break;
        } else {
            return false;
        }
    }
    // Day, month and year need digits, and an opened time field needs digits too. "1/2/2020 10:"
    // fails while "1/2/2020 10" gives 10:00:00. A blank after the year opens the hour field, so
    // "1/2/2020 " also fails.
    if (!any || idx < 2 || digits[2] == 0) return false;
    if (idx >= 3 && digits[idx] == 0) return false;
    int year = nums[2];
    // One- and two-digit years pivot at 50: "49" becomes 2049 and "50" becomes 1950; three or four
    // digits stand as written.
    if (digits[2] <= 2) year += year < 50 ? 2000 : 1900;
    if (!IsValidDate(year, nums[1], nums[0])) return false;
    // The date is checked before the time; seconds absent from the text stay 0, and milliseconds
    // are always 0.
    if (nums[3] > 23 || nums[4] > 59 || nums[5] > 59) return false;
    out = EncodeDateTime({year, nums[1], nums[0], nums[3], nums[4], nums[5], 0});
    return true;
}

TDateTime StrToDateTime(const std::string& text) {
    TDateTime v = 0;
    if (!TryStrToDateTime(text, v)) throw EConvertError("'" + text + "' is not a valid date and time");
    return v;
}

bool TryStrToDate(const std::string& text, TDateTime& out) {
    TDateTime v = 0;
    // Any text whose time is not exactly 00:00:00 makes v differ from its truncation and is
    // refused.
    if (!TryStrToDateTime(text, v) || v != std::trunc(v)) return false;
    out = v;
    return true;
}

TDateTime StrToDate(const std::string& text) {
    TDateTime v = 0;
    if (!TryStrToDate(text, v)) throw EConvertError("'" + text + "' is not a valid date");
    return v;
}

std::string ToIsoText(TDateTime value) {
    const DateParts p = DecodeDateTime(value);
    char buf[32];
    // Milliseconds are dropped, not rounded.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
    return buf;
}

bool FromIsoText(const std::string& text, TDateTime& out) {
    int y, mo, d, h = 0, mi = 0, s = 0;
    char tail = 0;
    // %c catches any character after the seconds, making got 7 and failing. A date alone must be
    // exactly ten characters, so "2020-01-02x" is refused.
    const int got = std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail);
    if (got != 3 && got != 6) return false;
    if (got == 3 && text.size() != 10) return false;
    if (!IsValidDate(y, mo, d) || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0) return false;
    out = EncodeDateTime({y, mo, d, h, mi, s, 0});
    return true;
}

}  // namespace core
