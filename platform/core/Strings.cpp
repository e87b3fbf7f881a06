/*
 * Text helpers shared across the system: trimming, ASCII case mapping and comparison, quoting, and
 * conversions between text and numbers. Integer parsing is strict and overflow-checked.
 * Floating-point text reads and writes the decimal separator of FormatSettings::Current.
 * FloatToStr, FloatToFixed and FormatFloat round through ShortestDigits and RoundedParts, which
 * work on the shortest round-trip decimal digits, so rounding follows the digits a reader sees.
 */
#include "Strings.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Exception.h"
#include "FormatSettings.h"

namespace core {

std::string TrimLeft(std::string_view s) {
    size_t b = 0;
    while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
    size_t e = s.size();
    while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return std::string(s.substr(0, e));
}

std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

std::string UpperAscii(std::string_view s) {
    std::string r(s);
    // Only ASCII letters change; bytes of accented UTF-8 letters pass through unchanged.
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::string LowerAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

bool TryStrToInt64(std::string_view s, int64_t& out) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        neg = s[i] == '-';
        ++i;
    }
    int base = 10;
    // '$' or "0x" after the sign selects hexadecimal: "-$FF" and "-0xff" both give -255.
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size()) return false;
    unsigned long long acc = 0;
    // A negative number may reach one more in magnitude, so -9223372036854775808 parses.
    const unsigned long long limit = neg ? 9223372036854775808ULL : 9223372036854775807ULL;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        // The overflow check happens before the multiply-add. With acc 922337203685477580 and
        // digit 8, (limit - 8) / 10 is 922337203685477579, so a positive number fails; digit 7
        // still fits.
        if (acc > (limit - static_cast<unsigned>(d)) / static_cast<unsigned>(base)) return false;
        acc = acc * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    }
    // Negating in unsigned arithmetic lets a magnitude of 2^63 become the smallest int64 without
    // signed overflow.
    out = neg ? static_cast<int64_t>(0 - acc) : static_cast<int64_t>(acc);
    return true;
}

bool TryStrToInt(std::string_view s, int32_t& out) {
    int64_t v = 0;
    // The range is checked in 64 bits, so "2147483648" fails instead of wrapping.
    if (!TryStrToInt64(s, v) || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

int32_t StrToInt(std::string_view s) {
    int32_t v = 0;
    if (!TryStrToInt(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
    return v;
}

int64_t StrToInt64(std::string_view s) {
    int64_t v = 0;
    if (!TryStrToInt64(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
    return v;
}

std::string IntToStr(int64_t v) { return std::to_string(v); }

bool TryStrToFloat(std::string_view s, double& out) {
    const std::string t = Trim(s);
    if (t.empty()) return false;
    const char dec = FormatSettings::Current().decimalSeparator;
    std::string c;
    c.reserve(t.size());
    for (char ch : t) {
        // The decimal separator becomes '.' for from_chars. Under a comma separator a '.' is
        // refused, so grouped text such as "1.234,5" does not parse.
        if (ch == dec)
            c += '.';
        else if (ch == '.' && dec != '.')
            return false;
        else
            c += ch;
    }
    const char* b = c.data();
    const char* e = b + c.size();
    // from_chars takes '-' but not '+', so one leading '+' is skipped; "+" alone then fails.
    if (*b == '+') ++b;
    if (b == e) return false;
    auto [p, ec] = std::from_chars(b, e, out);
    // The whole text must be consumed; out-of-range values, infinities and NaN are refused.
    return ec == std::errc() && p == e && std::isfinite(out);
}

double StrToFloat(std::string_view s) {
    double v = 0;
    if (!TryStrToFloat(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
    return v;
}

namespace {

// Shortest round-trip decimal digits of |v| and its decimal exponent: v = 0.DIGITS * 10^exp.
void ShortestDigits(double v, std::string& digits, int& exp10) {
    char buf[64];
    // Example: 123.45 gives "1.2345e+02", digits "12345" and exp10 3, i.e. 0.12345 * 10^3.
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    std::string sci(buf, p);  // d.ddddde±xx
    const size_t e = sci.find('e');
    std::string mant = sci.substr(0, e);
    const int ex = std::stoi(sci.substr(e + 1));
    digits.clear();
    for (char c : mant)
        if (c != '.') digits += c;
    exp10 = ex + 1;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    // Zero arrives as "0e+00"; exp10 1 makes it a single integer digit 0.
    if (digits == "0") exp10 = 1;
}

// Integer and fraction digit strings of |v| rounded half away from zero to `decimals`.
void RoundedParts(double v, int decimals, std::string& intPart, std::string& frac) {
    std::string d;
    int ex;
    ShortestDigits(v, d, ex);
    // Place digits: value = d[0..] with the decimal point after `ex` digits.
    std::string all;  // digits with implicit point after `pointPos`
    int pointPos = ex;
    // When the point lies at or before the first digit, zeros are prefixed: 0.0456 has digits
    // "456" and ex -1, giving "00456" with the point after one digit.
    if (pointPos <= 0) {
        all = std::string(static_cast<size_t>(-pointPos) + 1, '0') + d;
        pointPos = 1;
    } else {
        all = d;
        if (static_cast<int>(all.size()) < pointPos) all.append(static_cast<size_t>(pointPos) - all.size(), '0');
    }
    const int keep = pointPos + decimals;
    if (static_cast<int>(all.size()) > keep) {
        // Only the next digit decides, applied to the magnitude, so halves round away from zero.
        // Continuing with two decimals: digit '5' turns "004" into "005", giving "0" and "05".
        const bool up = all[static_cast<size_t>(keep)] >= '5';
        all.resize(static_cast<size_t>(keep));
        if (up) {
            int i = keep - 1;
            while (i >= 0 && all[static_cast<size_t>(i)] == '9') {
                all[static_cast<size_t>(i)] = '0';
                --i;
            }
            if (i >= 0)
                ++all[static_cast<size_t>(i)];
            else {
                // Example: 9.996 to two decimals carries "999" to "000", then a leading 1 makes
                // "1000" with the point after two digits: "10" and "00".
                all.insert(all.begin(), '1');
                ++pointPos;
            }
        }
    } else {
        // Short digit strings are padded, so frac ends with exactly `decimals` digits.
        all.append(static_cast<size_t>(keep) - all.size(), '0');
    }
    intPart = all.substr(0, static_cast<size_t>(pointPos));
    frac = all.substr(static_cast<size_t>(pointPos));
    size_t nz = 0;
    while (nz + 1 < intPart.size() && intPart[nz] == '0') ++nz;
    intPart.erase(0, nz);
}

}  // namespace

std::string FloatToStr(double v) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
    if (v == 0) return "0";
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, p);
    // Prefer plain notation for the magnitudes people read (up to 15 integer digits).
    if (s.find('e') != std::string::npos && std::fabs(v) < 1e15 && std::fabs(v) >= 1e-5) {
        std::string d;
        int ex;
        ShortestDigits(v, d, ex);
        std::string ip, fr;
        // decimals = digit count - ex: 1e-05 has digit "1" and ex -4, so five decimals, giving
        // 0.00001.
        RoundedParts(v, std::max(0, static_cast<int>(d.size()) - ex), ip, fr);
        s = (v < 0 ? "-" : "") + (ip.empty() ? std::string("0") : ip) + (fr.empty() ? "" : "." + fr);
    }
    const char dec = FormatSettings::Current().decimalSeparator;
    for (char& c : s)
        if (c == '.') c = dec;
    return s;
}

std::string FloatToFixed(double v, int decimals) {
    std::string ip, fr;
    RoundedParts(v, decimals, ip, fr);
    if (ip.empty()) ip = "0";
    // The minus sign is left out when rounding reaches zero: -0.004 to two decimals gives "0,00"
    // with a comma separator.
    const bool zero = ip.find_first_not_of('0') == std::string::npos && fr.find_first_not_of('0') == std::string::npos;
    std::string s = (v < 0 && !zero ? "-" : "") + ip;
    if (decimals > 0) s += FormatSettings::Current().decimalSeparator + fr;
    return s;
}

std::string FormatFloat(std::string_view fmtAll, double value) {
    // Sections: positive;negative;zero. A missing section uses the first.
    std::vector<std::string> sections;
    {
        std::string cur;
        char quote = 0;
        for (char c : fmtAll) {
            if (quote) {
                cur += c;
                if (c == quote) quote = 0;
                continue;
            }
            // Quotes stay inside the section so the later scans still recognise them; a ';'
            // between quotes does not split.
            if (c == '\'' || c == '"') {
                quote = c;
                cur += c;
                continue;
            }
            if (c == ';') {
                sections.push_back(cur);
                cur.clear();
                continue;
            }
            cur += c;
        }
        sections.push_back(cur);
    }
    std::string fmt = sections[0];
    bool negSection = false;
    // A present negative section is written without a minus sign. The zero section applies only
    // when the value is exactly zero before rounding.
    if (value < 0 && sections.size() > 1 && !sections[1].empty()) {
        fmt = sections[1];
        negSection = true;
    }
    if (value == 0 && sections.size() > 2 && !sections[2].empty()) fmt = sections[2];

    // Locate placeholders outside quotes.
    int first = -1, last = -1, point = -1;
    bool group = false;
    int minInt = 0, minFrac = 0, maxFrac = 0;
    {
        char quote = 0;
        for (int i = 0; i < static_cast<int>(fmt.size()); ++i) {
            const char c = fmt[static_cast<size_t>(i)];
            if (quote) {
                if (c == quote) quote = 0;
                continue;
            }
            if (c == '\'' || c == '"') {
                quote = c;
                continue;
            }
            // minInt counts the '0's before the point. maxFrac counts every placeholder after it,
            // and minFrac is the position of the last '0' there, so "0.0#" keeps one or two
            // decimals.
            if (c == '0' || c == '#') {
                if (first < 0) first = i;
                last = i;
                if (point < 0) {
                    if (c == '0') ++minInt;
                } else {
                    ++maxFrac;
                    if (c == '0') minFrac = maxFrac;
                }
            } else if (c == '.' && point < 0) {
                point = i;
                if (first < 0) first = i;
                last = std::max(last, i);
            } else if (c == ',') {
                // A ',' anywhere outside quotes turns grouping on and is never copied to the
                // output.
                group = true;
            }
        }
    }
    auto literal = [&](int from, int to) {  // copies fmt[from, to) without the placeholders' syntax
        std::string out;
        char quote = 0;
        for (int i = from; i < to; ++i) {
            const char c = fmt[static_cast<size_t>(i)];
            if (quote) {
                if (c == quote)
                    quote = 0;
                else
                    out += c;
                continue;
            }
            if (c == '\'' || c == '"') {
                quote = c;
                continue;
            }
            if (c == ',') continue;
            out += c;
        }
        return out;
    };
    // Without placeholders the format itself is the output: a zero section "'-'" writes "-".
    if (first < 0) return literal(0, static_cast<int>(fmt.size()));

    std::string ip, fr;
    RoundedParts(value, maxFrac, ip, fr);
    while (static_cast<int>(fr.size()) > minFrac && !fr.empty() && fr.back() == '0') fr.pop_back();
    if (static_cast<int>(ip.size()) < minInt) ip.insert(0, static_cast<size_t>(minInt) - ip.size(), '0');
    // With no '0' before the point, a lone zero integer part is dropped: "#.00" on 0.5 gives
    // ",50".
    if (minInt == 0 && ip == "0") ip.clear();
    const bool isZero =
        ip.find_first_not_of('0') == std::string::npos && fr.find_first_not_of('0') == std::string::npos;
    const FormatSettings& fs = FormatSettings::Current();
    // Example: "#,##0.00" on 1234.5 groups "1234" into "1.234" and writes "1.234,50" with
    // Brazilian separators.
    if (group && ip.size() > 3) {
        std::string g;
        const int n = static_cast<int>(ip.size());
        for (int i = 0; i < n; ++i) {
            g += ip[static_cast<size_t>(i)];
            const int rest = n - 1 - i;
            if (rest > 0 && rest % 3 == 0) g += fs.thousandSeparator;
        }
        ip = g;
    }
    std::string number = ip;
    if (!fr.empty()) number += fs.decimalSeparator + fr;
    // Only the text before the first placeholder and after the last is copied; characters between
    // placeholders are not.
    std::string out = literal(0, first) + number + literal(last + 1, static_cast<int>(fmt.size()));
    // The sign goes ahead of any prefix text and is omitted when the rounded value is zero.
    if (value < 0 && !negSection && !isZero) out.insert(0, "-");
    return out;
}

std::string QuotedStr(std::string_view s) {
    std::string r = "'";
    for (char c : s) {
        r += c;
        // Each quote is doubled, as SQL string literals need: O'Neil becomes 'O''Neil'.
        if (c == '\'') r += '\'';
    }
    return r + "'";
}

std::string QuotedIdent(std::string_view s) {
    std::string r = "\"";
    for (char c : s) {
        r += c;
        // Each double quote is doubled, the SQL rule for delimited identifiers.
        if (c == '"') r += '"';
    }
    return r + "\"";
}

// substr clamps to the string's length, so a prefix longer than s simply does not match.
bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool EndsWith(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Only ASCII letters fold; every other byte must match exactly.
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
    if (from.empty()) return s;
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        // Scanning resumes after the inserted text, so a replacement that contains `from` is not
        // replaced again: "a" to "aa" still ends.
        pos += to.size();
    }
    return s;
}

size_t Utf8Length(std::string_view s) {
    // Counts the bytes that are not UTF-8 continuation bytes, which is the code point count for
    // valid UTF-8.
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

bool IsPlainIdentifier(std::string_view s) {
    // Accepts 1 to 128 ASCII letters, digits, '_', '$' or '#'; a leading digit is allowed.
    if (s.empty() || s.size() > 128) return false;
    for (char c : s) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '$' || c == '#';
        if (!ok) return false;
    }
    return true;
}

bool SplitNameValue(std::string_view line, std::string& name, std::string& value) {
    // The text is split at the first '=', so values may contain '='; nothing is trimmed.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    name.assign(line.substr(0, eq));
    value.assign(line.substr(eq + 1));
    return true;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    // Unset and empty variables both give an empty string.
    return v ? std::string(v) : std::string();
}

}  // namespace core
