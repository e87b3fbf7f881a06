/*
 * Converts dates and numbers to and from text following Oracle's format rules, for built-in
 * functions like to_char, to_date and trunc. FormatDate and ParseDate both walk the format string,
 * using MatchElement to pick the longest known element at each position; other characters are
 * copied or matched as punctuation. TextToDate tries the stored ISO form first, then ParseDate
 * with the session format, then that format with a time appended. FormatNumber splits a mask into
 * sign and currency flags and integer and fraction parts, then fills digits right to left.
 * NumberToText and TextToNumber handle maskless conversion, and every parse failure is written
 * into a Failure as a code and text.
 */
#include "dbengine/OraFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <vector>

namespace dbe::ora {
namespace {

// Upper-case names indexed by month - 1; CaseLike lowers them for output, and ParseDate compares
// upper-cased input against them.
const char* const kMonths[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                               "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
// Indexed directly by the DayOfWeek result, so the order must start with Sunday.
const char* const kDays[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};

// ASCII-only character helpers, so the results do not depend on the C locale.
char Up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char Low(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
    static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Requires m in 1..12 because it indexes the table unchecked; ParseIso checks the month before
    // calling it.
    return m == 2 && LeapYear(y) ? 29 : d[m - 1];
}
// 0 = Sunday.
int DayOfWeek(int y, int m, int d) {
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February are counted in the previous year, so that year's leap day falls after
    // them.
    if (m < 3) y -= 1;
    return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

// Format elements, longest first so that "MONTH" wins over "MON" and "MI".
const char* const kElements[] = {"HH24", "HH12", "YYYY", "RRRR", "MONTH", "YYY", "MON", "DAY", "YY", "RR",
                                 "MM",   "DD",   "DY",   "HH",   "MI",    "SS",  "AM",  "PM",  "FM", "Y"};

// Matches an element at `pos` (case-insensitive); returns it or nullptr.
const char* MatchElement(const std::string& fmt, size_t pos) {
    // Elements are tried in list order and the first full match wins, so at "HH24:MI" this returns
    // "HH24", not "HH".
    for (const char* e : kElements) {
        size_t n = std::char_traits<char>::length(e);
        // Skips any element longer than the remaining format, so the comparison never reads past
        // the end.
        if (pos + n > fmt.size()) continue;
        bool ok = true;
        // Only the format character is upper-cased; the table entries are already upper case.
        for (size_t i = 0; i < n && ok; ++i) ok = Up(fmt[pos + i]) == e[i];
        if (ok) return e;
    }
    return nullptr;
}

// Name in the case of the format element: "MON" -> JAN, "Mon" -> Jan, "mon" -> jan.
std::string CaseLike(const std::string& upperName, const std::string& fmt, size_t pos) {
    bool firstUpper = fmt[pos] >= 'A' && fmt[pos] <= 'Z';
    bool secondUpper = pos + 1 < fmt.size() && fmt[pos + 1] >= 'A' && fmt[pos + 1] <= 'Z';
    std::string out = upperName;
    for (size_t i = 0; i < out.size(); ++i) {
        // The first letter follows the case of the element's first character; the rest stay upper
        // only when its first two characters are both upper. So "Month" gives "January" and
        // "mONTH" gives "january".
        if (i == 0 ? !firstUpper : !(firstUpper && secondUpper)) out[i] = Low(out[i]);
    }
    return out;
}

// Width is a minimum, not a limit: Pad(12345, 4) gives "12345" and Pad(7, 2) gives "07".
std::string Pad(int v, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*d", width, v);
    return buf;
}

// Overwrites both fields; each caller returns false right after.
void Fail(Failure& err, int code, const char* text) {
    err.code = code;
    err.text = text;
}

}  // namespace

// Accepts exactly 10 or 19 characters. Each field is a fixed run of digits with no sign, so
// "2024-1-05" fails.
bool ParseIso(const std::string& t, DateValue& out) {
    // YYYY-MM-DD[ HH:MM:SS]
    if (t.size() != 10 && t.size() != 19) return false;
    // Reads n digits starting at p. The length check above guarantees these positions exist.
    auto num = [&](size_t p, size_t n, int& v) {
        v = 0;
        for (size_t i = p; i < p + n; ++i) {
            if (!IsDigit(t[i])) return false;
            v = v * 10 + (t[i] - '0');
        }
        return true;
    };
    // A fresh value whose time fields default to zero, so a date-only text means midnight.
    DateValue d;
    if (!num(0, 4, d.year) || t[4] != '-' || !num(5, 2, d.month) || t[7] != '-' || !num(8, 2, d.day)) return false;
    if (t.size() == 19) {
        // Date and time may be separated by either a blank or 'T'.
        if ((t[10] != ' ' && t[10] != 'T') || !num(11, 2, d.hour) || t[13] != ':' || !num(14, 2, d.minute) ||
            t[16] != ':' || !num(17, 2, d.second))
            return false;
    }
    // The whole value is validated before `out` is assigned, so `out` is untouched on failure;
    // "2023-02-29" fails the day check.
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month) || d.hour > 23 ||
        d.minute > 59 || d.second > 59)
        return false;
    out = d;
    return true;
}

// Fields are zero-padded to fixed widths. Years above 9999 or below zero widen the text.
std::string ToIso(const DateValue& d) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
    return buf;
}

DateValue Now() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // localtime_r is the reentrant POSIX call; std::tm counts years from 1900 and months from 0.
    localtime_r(&t, &tm);
    DateValue d;
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    return d;
}

std::string FormatDate(const DateValue& d, const std::string& fmt) {
    std::string out;
    size_t i = 0;
    while (i < fmt.size()) {
        // Quoted text is copied without its quotes. An unclosed quote copies the rest of the
        // format, and i then passes the end, which stops the loop.
        if (fmt[i] == '"') {
            size_t end = fmt.find('"', i + 1);
            if (end == std::string::npos) end = fmt.size();
            out += fmt.substr(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        const char* e = MatchElement(fmt, i);
        // A character that starts no element, such as '-', '/' or ':', is copied as is.
        if (!e) {
            out.push_back(fmt[i++]);
            continue;
        }
        std::string_view el(e);
        // Partial years keep only their last digits: for 2024, YYY gives "024" and Y gives "4".
        if (el == "YYYY" || el == "RRRR")
            out += Pad(d.year, 4);
        else if (el == "YYY")
            out += Pad(d.year % 1000, 3);
        else if (el == "YY" || el == "RR")
            out += Pad(d.year % 100, 2);
        else if (el == "Y")
            out += Pad(d.year % 10, 1);
        else if (el == "MM")
            out += Pad(d.month, 2);
        else if (el == "MONTH") {
            std::string m = kMonths[d.month - 1];
            // Names are padded with blanks to nine characters, the length of the longest name.
            // "MAY" becomes "MAY" plus six blanks, and FM does not remove the padding.
            m.resize(9, ' ');
            // Passes position i before it is advanced, so the case comes from this occurrence of
            // the element.
            out += CaseLike(m, fmt, i);
        } else if (el == "MON")
            out += CaseLike(std::string(kMonths[d.month - 1]).substr(0, 3), fmt, i);
        else if (el == "DD")
            out += Pad(d.day, 2);
        else if (el == "DY")
            out += CaseLike(std::string(kDays[DayOfWeek(d.year, d.month, d.day)]).substr(0, 3), fmt, i);
        else if (el == "DAY") {
            std::string n = kDays[DayOfWeek(d.year, d.month, d.day)];
            n.resize(9, ' ');
            out += CaseLike(n, fmt, i);
        } else if (el == "HH24")
            out += Pad(d.hour, 2);
        else if (el == "HH12" || el == "HH")
            out += Pad(d.hour % 12 == 0 ? 12 : d.hour % 12, 2);
        else if (el == "MI")
            out += Pad(d.minute, 2);
        else if (el == "SS")
            out += Pad(d.second, 2);
        else if (el == "AM" || el == "PM")
            out += d.hour < 12 ? "AM" : "PM";
        // FM: fill mode, accepted and ignored
        i += el.size();
    }
    return out;
}

bool ParseDate(const std::string& text, const std::string& fmt, DateValue& out, Failure& err) {
    // Anything the format leaves out takes a default: the current year and month, day 1 and
    // midnight. "HH24:MI" alone therefore yields the first of this month.
    DateValue now = Now();
    DateValue d;
    d.year = now.year;
    d.month = now.month;
    d.day = 1;
    // AM/PM may come before or after the hour, so the 12-hour adjustment waits until the end.
    bool pm = false, twelve = false;
    size_t ti = 0, fi = 0;
    auto skipBlanks = [&] {
        while (ti < text.size() && text[ti] == ' ') ++ti;
    };
    // Reads at most maxDigits digits, so "20240115" splits cleanly under "YYYYMMDD". A minus sign
    // is accepted only for four-digit year fields. When no digit follows, the position is restored
    // and the error depends on whether the text has ended.
    auto readNum = [&](int maxDigits, int& v) -> bool {
        skipBlanks();
        bool neg = false;
        size_t start = ti;
        if (ti < text.size() && text[ti] == '-' && maxDigits >= 4) {
            neg = true;
            ++ti;
        }
        v = 0;
        int n = 0;
        while (ti < text.size() && n < maxDigits && IsDigit(text[ti])) {
            v = v * 10 + (text[ti++] - '0');
            ++n;
        }
        if (n == 0) {
            ti = start;
            if (ti >= text.size())
                Fail(err, 1840, "input value not long enough for date format");
            else
                Fail(err, 1858, "a non-numeric character was found where a numeric was expected");
            return false;
        }
        if (neg) v = -v;
        return true;
    };
    while (fi < fmt.size()) {
        if (fmt[fi] == '"') {
            size_t end = fmt.find('"', fi + 1);
            if (end == std::string::npos) end = fmt.size();
            std::string lit = fmt.substr(fi + 1, end - fi - 1);
            // Quoted text must appear verbatim and case-sensitively at the current text position.
            if (text.compare(ti, lit.size(), lit) != 0) {
                Fail(err, 1861, "literal does not match format string");
                return false;
            }
            ti += lit.size();
            fi = end + 1;
            continue;
        }
        const char* e = MatchElement(fmt, fi);
        if (!e) {
            // Punctuation and blanks: any one non-alphanumeric character of the text matches.
            char f = fmt[fi++];
            // Any one character that is neither a digit nor a letter matches, so "2024/01/15"
            // parses with "YYYY-MM-DD". If the text has a letter or digit here, a blank in the
            // format matches nothing, while other punctuation fails. At the end of the text,
            // punctuation is simply skipped.
            if (ti < text.size() && !IsDigit(text[ti]) && !IsAlpha(text[ti])) {
                ++ti;
            } else if (f != ' ' && ti < text.size()) {
                Fail(err, 1861, "literal does not match format string");
                return false;
            }
            continue;
        }
        std::string_view el(e);
        fi += el.size();
        int v = 0;
        if (el == "FM") continue;
        if (el == "YYYY" || el == "RRRR") {
            if (!readNum(4, v)) return false;
            // A short RRRR year is windowed: "24" gives 2024 and "87" gives 1987. A four-digit
            // year is kept as given.
            if (el == "RRRR" && v < 100) v += v < 50 ? 2000 : 1900;
            d.year = v;
        } else if (el == "YYY" || el == "YY" || el == "Y") {
            if (!readNum(static_cast<int>(el.size()), v)) return false;
            int mod = el == "YYY" ? 1000 : el == "YY" ? 100 : 10;
            // Fills in the leading digits from the current year. If the year is 2024, YY "99"
            // gives 2000 + 99 = 2099, and Y "7" gives 2027.
            d.year = now.year - now.year % mod + v;
        } else if (el == "RR") {
            if (!readNum(2, v)) return false;
            // If digits continue right after two RR digits, they are read as a full year: "1987"
            // gives v = 19 and more = 87, so the year is 1987.
            if (ti < text.size() && IsDigit(text[ti])) {  // four digits given for RR
                int more = 0;
                if (!readNum(2, more)) return false;
                d.year = v * 100 + more;
            } else {
                // Two-digit window relative to the current year. In 2024 (yy = 24), "30" gives
                // 2030 and "70" gives 1970. In 2060 (yy = 60), "30" gives 2130 and "70" gives
                // 2070.
                int century = now.year / 100 * 100;
                int yy = now.year % 100;
                if (v < 50)
                    d.year = yy < 50 ? century + v : century + 100 + v;
                else
                    d.year = yy < 50 ? century - 100 + v : century + v;
            }
        } else if (el == "MM") {
            if (!readNum(2, v)) return false;
            if (v < 1 || v > 12) {
                Fail(err, 1843, "not a valid month");
                return false;
            }
            d.month = v;
        } else if (el == "MON" || el == "MONTH") {
            skipBlanks();
            int found = 0;
            for (int m = 0; m < 12 && !found; ++m) {
                std::string full = kMonths[m];
                // The full name is tried before its three-letter prefix, so "JUNE" consumes four
                // characters. Either form is accepted for both MON and MONTH, in any case.
                for (const std::string& cand : {full, full.substr(0, 3)}) {
                    if (ti + cand.size() > text.size()) continue;
                    bool ok = true;
                    for (size_t k = 0; k < cand.size() && ok; ++k) ok = Up(text[ti + k]) == cand[k];
                    if (ok) {
                        found = m + 1;
                        ti += cand.size();
                        break;
                    }
                }
            }
            if (!found) {
                Fail(err, 1843, "not a valid month");
                return false;
            }
            d.month = found;
        } else if (el == "DD") {
            if (!readNum(2, v)) return false;
            // The day is checked only at the end, once year and month are known, so the order of
            // elements in the format does not matter.
            d.day = v;
        } else if (el == "DY" || el == "DAY") {
            // Day names are skipped without being checked against the date.
            skipBlanks();
            while (ti < text.size() && IsAlpha(text[ti])) ++ti;
        } else if (el == "HH24") {
            if (!readNum(2, v)) return false;
            if (v > 23) {
                Fail(err, 1850, "hour must be between 0 and 23");
                return false;
            }
            d.hour = v;
        } else if (el == "HH12" || el == "HH") {
            if (!readNum(2, v)) return false;
            if (v < 1 || v > 12) {
                Fail(err, 1849, "hour must be between 1 and 12");
                return false;
            }
            // Converts to a 24-hour value: 12 becomes 0, and PM adds 12 at the end. "12 AM" gives
            // 0, "12 PM" gives 12 and "3 PM" gives 15.
            d.hour = v % 12;
            twelve = true;
        } else if (el == "MI") {
            if (!readNum(2, v)) return false;
            if (v > 59) {
                Fail(err, 1851, "minutes must be between 0 and 59");
                return false;
            }
            d.minute = v;
        } else if (el == "SS") {
            if (!readNum(2, v)) return false;
            if (v > 59) {
                Fail(err, 1852, "seconds must be between 0 and 59");
                return false;
            }
            d.second = v;
        } else if (el == "AM" || el == "PM") {
            skipBlanks();
            // Only the two letters AM or PM, in any case, are recognized.
            if (ti + 2 <= text.size() && Up(text[ti + 1]) == 'M' && (Up(text[ti]) == 'A' || Up(text[ti]) == 'P')) {
                pm = Up(text[ti]) == 'P';
                ti += 2;
            } else {
                Fail(err, 1855, "AM/A.M. or PM/P.M. required");
                return false;
            }
        }
    }
    while (ti < text.size() && text[ti] == ' ') ++ti;
    // Trailing blanks are allowed, but any other leftover text fails. TextToDate relies on this
    // code to retry with a time part.
    if (ti < text.size()) {
        Fail(err, 1830, "date format picture ends before converting entire input string");
        return false;
    }
    // Applied only after an HH or HH12 element; with HH24, a PM marker leaves the hour as is.
    if (twelve && pm) d.hour += 12;
    if (d.year < 1 || d.year > 9999) {
        Fail(err, 1841, "(full) year must be between -4713 and +9999, and not be 0");
        return false;
    }
    // Checked against the final year and month, so "29-02-2023" with "DD-MM-YYYY" fails here.
    if (d.day < 1 || d.day > DaysInMonth(d.year, d.month)) {
        Fail(err, 1847, "day of month must be between 1 and last day of month");
        return false;
    }
    // `out` is written only on success.
    out = d;
    return true;
}

bool TextToDate(const std::string& text, const std::string& nlsFormat, DateValue& out, Failure& err) {
    // ParseIso leaves err alone, so err only ever holds ParseDate failures.
    if (ParseIso(text, out)) return true;
    if (ParseDate(text, nlsFormat, out, err)) return true;
    // Only leftover text justifies retrying with a time part. For format "DD-MON-RR" and text
    // "15-JAN-24 13:45", the ":SS" retry runs out of text and fails, and the ":MI" retry succeeds.
    if (err.code != 1830) return false;
    // Failures of the retries are discarded, so err keeps the first attempt's failure.
    Failure second;
    if (ParseDate(text, nlsFormat + " HH24:MI:SS", out, second)) return true;
    if (ParseDate(text, nlsFormat + " HH24:MI", out, second)) return true;
    return false;
}

bool TruncDate(DateValue& d, const std::string& fmt, Failure& err) {
    std::string f;
    // The unit is matched case-insensitively against the whole format string; an empty format
    // truncates to the day.
    for (char c : fmt) f.push_back(Up(c));
    if (f.empty() || f == "DD" || f == "DDD" || f == "J") {
        d.hour = d.minute = d.second = 0;
    } else if (f == "MM" || f == "MON" || f == "MONTH" || f == "RM") {
        // Each unit zeroes every field below it. For example, 2024-05-17 13:45:10 truncated by MM
        // gives 2024-05-01 00:00:00.
        d.day = 1;
        d.hour = d.minute = d.second = 0;
    } else if (f == "YYYY" || f == "YEAR" || f == "YYY" || f == "YY" || f == "Y" || f == "RR" || f == "RRRR" ||
               f == "SYYYY") {
        d.month = d.day = 1;
        d.hour = d.minute = d.second = 0;
    } else if (f == "HH" || f == "HH24" || f == "HH12") {
        d.minute = d.second = 0;
    } else if (f == "MI") {
        d.second = 0;
    } else {
        // Unknown units fail and leave d unchanged.
        Fail(err, 1898, "too many precision specifiers");
        return false;
    }
    return true;
}

std::string FormatNumber(double v, const std::string& maskIn, const std::string& nls) {
    // The first character of nls is the decimal character and the second the group character; ",."
    // gives the European style, and missing characters default to '.' and ','.
    const char decChar = nls.size() >= 1 ? nls[0] : '.';
    const char grpChar = nls.size() >= 2 ? nls[1] : ',';
    std::string mask;
    for (char c : maskIn) mask.push_back(Up(c));
    bool fm = false;
    // FM is recognized only as a prefix. After it come a leading S, then a trailing MI or S, then
    // a leading '$'.
    if (mask.rfind("FM", 0) == 0) {
        fm = true;
        mask.erase(0, 2);
    }
    bool leadS = false, trailS = false, trailMI = false, dollar = false;
    if (!mask.empty() && mask[0] == 'S') {
        leadS = true;
        mask.erase(0, 1);
    }
    if (mask.size() >= 2 && mask.compare(mask.size() - 2, 2, "MI") == 0) {
        trailMI = true;
        mask.erase(mask.size() - 2);
    } else if (!mask.empty() && mask.back() == 'S') {
        trailS = true;
        mask.erase(mask.size() - 1);
    }
    if (!mask.empty() && mask[0] == '$') {
        dollar = true;
        mask.erase(0, 1);
    }
    // Integer part of the mask (digits and group separators) and fraction digits.
    size_t dot = mask.find_first_of(".D");
    std::string intMask = dot == std::string::npos ? mask : mask.substr(0, dot);
    std::string fracMask = dot == std::string::npos ? "" : mask.substr(dot + 1);
    int fracDigits = 0;
    for (char c : fracMask)
        if (c == '9' || c == '0') ++fracDigits;
    int intDigits = 0;
    for (char c : intMask)
        if (c == '9' || c == '0') ++intDigits;
    // The output width: the mask length without FM, plus one sign position unless S or MI already
    // provides one. For "999" that is 4, so overflow prints "####".
    const size_t width = maskIn.size() - (fm ? 2 : 0) + ((leadS || trailS || trailMI) ? 0 : 1);
    auto overflow = [&] { return std::string(fm ? maskIn.size() - 1 : width, '#'); };
    if (std::isnan(v) || std::isinf(v)) return overflow();

    bool neg = v < 0;
    char buf[400];
    // Decimal rounding, half away from zero, after removing binary noise (2.675 is 2.67499..).
    double scale = std::pow(10.0, fracDigits);
    double scaled = std::fabs(v) * scale;
    // Snaps the scaled value to six decimal places before rounding half away from zero. For 2.675
    // with two fraction digits, 267.4999... becomes 267.5 and then 268, printed as "2.68". This
    // step is skipped at 1e15 and above.
    if (scaled < 1e15) scaled = std::round(std::nearbyint(scaled * 1e6) / 1e6);
    std::snprintf(buf, sizeof buf, "%.*f", fracDigits, scaled / scale);
    std::string num = buf;
    std::string ip = num, fp;
    size_t p = num.find('.');
    if (p != std::string::npos) {
        ip = num.substr(0, p);
        fp = num.substr(p + 1);
    }
    // A negative value that rounds to zero, such as -0.001 under "9.99", loses its minus sign.
    if (neg && ip.find_first_not_of('0') == std::string::npos && fp.find_first_not_of('0') == std::string::npos)
        neg = false;  // -0.00 prints as 0.00
    // Leading zeros of the integer part do not count as digits.
    size_t nz = ip.find_first_not_of('0');
    std::string digits = nz == std::string::npos ? "" : ip.substr(nz);
    // Overflow happens only when the significant digits outnumber the integer 9/0 positions: 1234
    // under "999" gives "####", while 0.5 has no integer digits and fits ".99".
    if (static_cast<int>(digits.size()) > intDigits) return overflow();

    // Position of the leftmost '0' in the integer mask: from there on, zeros are printed.
    size_t firstZero = intMask.find('0');
    std::string intOut(intMask.size(), ' ');
    int di = static_cast<int>(digits.size()) - 1;
    bool anyDigit = false;
    size_t firstPrinted = intMask.size();
    // Fills from the right. For 1234.5 under "9,999.99", the digits land at positions 4, 3, 2 and
    // 0, and the comma at position 1 is printed because a digit is still pending, giving "1,234".
    // From the leftmost '0' of the mask onward, empty positions print '0': 5 under "9099" gives "
    // 005". Group separators appear only beside printed digits; other mask characters are copied.
    for (int k = static_cast<int>(intMask.size()) - 1; k >= 0; --k) {
        char mc = intMask[k];
        bool zeroFill = firstZero != std::string::npos && static_cast<size_t>(k) >= firstZero;
        if (mc == '9' || mc == '0') {
            if (di >= 0) {
                intOut[k] = digits[di--];
                anyDigit = true;
                firstPrinted = k;
            } else if (zeroFill) {
                intOut[k] = '0';
                firstPrinted = k;
            }
        } else if (mc == ',' || mc == 'G') {
            if (di >= 0 || zeroFill) {
                intOut[k] = mc == 'G' ? grpChar : ',';
            }
        } else {
            intOut[k] = mc;
        }
    }
    // A value below one with only 9s in the integer mask and no fraction prints "0".
    if (!anyDigit && firstPrinted == intMask.size() && fracDigits == 0 && !intMask.empty()) {
        intOut.back() = '0';
        firstPrinted = intMask.size() - 1;
    }
    std::string out = intOut;
    if (dot != std::string::npos) {
        out.push_back(mask[dot] == 'D' ? decChar : '.');
        size_t fi = 0;
        for (char c : fracMask) {
            // fp has exactly fracDigits digits from %.*f; the '0' fallback covers only a shorter
            // string.
            if (c == '9' || c == '0')
                out.push_back(fi < fp.size() ? fp[fi++] : '0');
            else
                out.push_back(c);
        }
    }
    // '$' goes just before the leftmost printed digit, or at the front when no integer digit was
    // printed.
    if (dollar) out.insert(firstPrinted < out.size() ? firstPrinted : 0, "$");
    if (trailMI) {
        out += neg ? "-" : " ";
    } else if (trailS) {
        out += neg ? "-" : "+";
    } else {
        // One sign position floats just before the first printed character.
        out.insert(0, " ");
        size_t at = (firstPrinted < intOut.size() ? firstPrinted : intOut.size()) + 1;
        out[at - 1] = neg ? '-' : (leadS ? '+' : ' ');
    }
    if (fm) {
        // FM trims blanks at both ends, including the blank a trailing MI leaves for a positive
        // value.
        size_t a = out.find_first_not_of(' ');
        size_t b = out.find_last_not_of(' ');
        out = a == std::string::npos ? "" : out.substr(a, b - a + 1);
    }
    return out;
}

std::string NumberToText(double v, const std::string& nls) {
    const char decChar = nls.size() >= 1 ? nls[0] : '.';
    if (std::isnan(v)) return "~";
    // NaN and +infinity print "~", and -infinity prints "-~".
    if (std::isinf(v)) return v > 0 ? "~" : "-~";
    // Also covers -0.0, which compares equal to 0.
    if (v == 0) return "0";
    // The significant digits: every digit of a whole number a double holds exactly (below
    // 2^53), the shortest text that reads back as the value for larger whole numbers, and
    // 15 digits otherwise (0.1 + 0.2 prints .3, as decimal arithmetic would give it).
    char buf[64];
    const double a = std::fabs(v);
    // Whole numbers of 2^53 and above use the shortest round-trip digits. to_chars writes no
    // terminator, so one is added for the std::string built below.
    if (a == std::floor(a) && a >= 9007199254740992.0) {
        auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
        *res.ptr = '\0';
    } else if (a == std::floor(a)) {
        // Seventeen significant digits hold every whole number below 2^53 exactly: 123 prints as
        // "1.2300000000000000e+02" and reduces to digits "123" with exponent 2.
        std::snprintf(buf, sizeof buf, "%.16e", a);
    } else {
        // Fifteen significant digits: 0.1 + 0.2 prints "3.00000000000000e-01", and the trailing
        // zeros are then dropped.
        std::snprintf(buf, sizeof buf, "%.14e", a);
    }
    // buf: d[.ddd]e[+-]xx -> digits "dddd" and the decimal exponent of the first digit.
    const std::string sci = buf;
    const size_t e = sci.find('e');
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (sci[i] != '.') digits.push_back(sci[i]);
    int exp10 = std::atoi(sci.c_str() + e + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = v < 0 ? "-" : "";
    // As Oracle prints them: in full up to 40 digits before or after the point, else
    // in scientific notation.
    if (exp10 >= 40 || exp10 < -40) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += std::string(1, decChar) + digits.substr(1);
        char ex[16];
        std::snprintf(ex, sizeof ex, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
        return out + ex;
    }
    // Below one there is no leading zero: 0.05 has digits "5" and exponent -2, giving ".05".
    if (exp10 < 0) return out + decChar + std::string(static_cast<size_t>(-exp10 - 1), '0') + digits;
    const size_t intDigits = static_cast<size_t>(exp10) + 1;
    // Missing integer places are zero-filled: 1200 has digits "12" and exponent 3, giving "1200".
    // Otherwise the point splits the digits, so 12.5 gives "12.5".
    if (digits.size() <= intDigits) return out + digits + std::string(intDigits - digits.size(), '0');
    return out + digits.substr(0, intDigits) + decChar + digits.substr(intDigits);
}

bool TextToNumber(const std::string& text, const std::string& nls, double& out, bool& isInteger, int64_t& asInt) {
    const char decChar = nls.size() >= 1 ? nls[0] : '.';
    size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ') ++i;
    while (n > i && text[n - 1] == ' ') --n;
    // Blank or empty text is no number.
    if (i >= n) return false;
    std::string c;  // canonical form for strtod
    // The canonical string always uses '.' as its point, whatever decimal character nls names.
    if (text[i] == '+' || text[i] == '-') c.push_back(text[i++]);
    size_t digits = 0, frac = 0;
    while (i < n && IsDigit(text[i])) {
        c.push_back(text[i++]);
        ++digits;
    }
    if (i < n && text[i] == decChar) {
        ++i;
        c.push_back('.');
        while (i < n && IsDigit(text[i])) {
            c.push_back(text[i++]);
            ++frac;
        }
    }
    // Needs at least one digit on either side of the point: "5." and ".5" pass, while "." and "-"
    // fail.
    if (digits + frac == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        c.push_back('e');
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) c.push_back(text[i++]);
        size_t ed = 0;
        while (i < n && IsDigit(text[i])) {
            c.push_back(text[i++]);
            ++ed;
        }
        // An exponent marker without digits, as in "1e", makes the whole text invalid.
        if (!ed) return false;
    }
    // Any other character fails, including group separators such as the one in "1,000".
    if (i != n) return false;
    out = std::strtod(c.c_str(), nullptr);
    // Whole values below 9e15 lie under 2^53, so the cast is exact; "1e3" and "2.0" both count as
    // integers. A value that overflows to infinity fails the bound.
    isInteger = out == std::floor(out) && std::fabs(out) < 9.0e15;
    asInt = isInteger ? static_cast<int64_t>(out) : 0;
    return true;
}

}  // namespace dbe::ora
