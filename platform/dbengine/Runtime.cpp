// Built-in functions and stored routines of a connection. Compiled twice: into the engine
// and, with DBE_SQLITE_EXTENSION, into the sqlite3 shell extension (where every sqlite3_*
// call goes through the shell's API table).
#ifdef DBE_SQLITE_EXTENSION
#include <sqlite3ext.h>
// Declares the shell's API table, so every sqlite3_* call below goes through it.
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/Strings.h"
#include "dbengine/Engine.h"
#include "dbengine/Lexer.h"
#include "dbengine/OraFormat.h"
#include "dbengine/Runtime.h"

namespace dbe::rt {
namespace {

// This applies only to built-ins, which are registered with the State as user data. Routines get
// their Routine instead.
State* StateOf(sqlite3_context* ctx) { return static_cast<State*>(sqlite3_user_data(ctx)); }

void OraError(sqlite3_context* ctx, int code, const std::string& text) {
    char prefix[32];
    // The code is zero-padded to five digits, so 1722 becomes "ORA-01722: invalid number".
    std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
    std::string msg = prefix + text;
    sqlite3_result_error(ctx, msg.c_str(), static_cast<int>(msg.size()));
}

std::string Text(sqlite3_value* v) {
    // The text is taken before the byte count, so the count is the length of the text form. NULL
    // gives an empty string.
    const unsigned char* p = sqlite3_value_text(v);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_value_bytes(v)))
             : std::string();
}

bool IsNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }
bool IsNumeric(sqlite3_value* v) {
    int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}
// Oracle has no empty text: '' is NULL.
bool IsNullish(sqlite3_value* v) {
    // Only empty text counts. A zero-byte blob is not nullish.
    return IsNull(v) || (sqlite3_value_type(v) == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

void TextTooLong(sqlite3_context* ctx) {
    OraError(ctx, 6502, "PL/SQL: numeric or value error: character string buffer too small");
}

void ResultText(sqlite3_context* ctx, const std::string& s) {
    // Empty text becomes NULL, and text longer than kMaxText fails with ORA-06502.
    // SQLITE_TRANSIENT makes SQLite copy the local string.
    if (s.empty())
        sqlite3_result_null(ctx);
    else if (s.size() > kMaxText)
        TextTooLong(ctx);
    else
        sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void ResultNumber(sqlite3_context* ctx, double v) {
    // A whole value below 9e15 in magnitude is returned as an integer, so 3.0 comes back as 3. The
    // limit is below 2^53, so the conversion is exact.
    if (v == std::floor(v) && std::fabs(v) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    else
        sqlite3_result_double(ctx, v);
}

// A number from an argument: numeric values, or text in SQLite's own numeric form.
bool NumberArg(sqlite3_value* v, double& out) {
    if (IsNumeric(v)) {
        out = sqlite3_value_double(v);
        return true;
    }
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        bool isInt;
        int64_t i;
        // The separators are always ".," here, whatever the session's NLS_NUMERIC_CHARACTERS.
        // Blobs and NULL are not numbers.
        return ora::TextToNumber(Text(v), ".,", out, isInt, i);
    }
    return false;
}

// A whole number from an argument, its fraction cut off and held within +-2^62 (so that
// sums and negations of it cannot overflow); NULL and NaN give 0.
long long WholeArg(sqlite3_value* v) {
    constexpr double kLimit = 4611686018427387904.0;  // 2^62
    // The fraction is cut toward zero, so -3.7 gives -3. A huge value such as 1e30 is held at
    // 2^62.
    const double d = std::trunc(sqlite3_value_double(v));
    if (std::isnan(d)) return 0;
    return static_cast<long long>(std::clamp(d, -kLimit, kLimit));
}

// Both settings are read from the session map, which Install seeds with defaults.
std::string NlsNumeric(State* s) { return s->setting("NLS_NUMERIC_CHARACTERS"); }
std::string NlsDate(State* s) { return s->setting("NLS_DATE_FORMAT"); }

// UTF-8 code point boundaries of s.
std::vector<size_t> CharStarts(const std::string& s) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
    return starts;
}

// ---- built-ins ----

void FnSessionSet(sqlite3_context* ctx, int, sqlite3_value** argv) {
    State* s = StateOf(ctx);
    // Names are upper-cased, so they are looked up without regard to case. A NULL value removes
    // the entry.
    std::string name = core::UpperAscii(Text(argv[0]));
    if (IsNull(argv[1]))
        s->session.erase(name);
    else
        s->session[name] = Text(argv[1]);
    // The value is returned as given, so the call can be used inside an expression or a SELECT.
    sqlite3_result_value(ctx, argv[1]);
}

void FnSessionGet(sqlite3_context* ctx, int, sqlite3_value** argv) {
    State* s = StateOf(ctx);
    auto it = s->session.find(core::UpperAscii(Text(argv[0])));
    if (it == s->session.end())
        sqlite3_result_null(ctx);
    else
        ResultText(ctx, it->second);
}

// Application errors are numbered -20000 to -20999, as on the database the engine stands in for.
void FnRaise(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const double code = sqlite3_value_double(argv[0]);
    // The condition is written in negated form so that NaN fails it too, and a code such as
    // -20001.5 fails the whole-number test.
    if (!(code >= -20999 && code <= -20000) || code != std::trunc(code)) {
        OraError(ctx, 21000,
                 "error number argument to raise_application_error of " + Text(argv[0]) + " is out of range");
        return;
    }
    // The code is negated for the message, so -20001 gives "ORA-20001: " followed by the text.
    OraError(ctx, static_cast<int>(-code), Text(argv[1]));
}

// The right operand of every division (the translator wraps it): a zero divisor fails as
// on the database the engine stands in for, where SQLite would give NULL.
void FnDivisor(sqlite3_context* ctx, int, sqlite3_value** argv) {
    double v = 0;
    // Text that is not a number passes through unchanged here. Both 0 and the text '0' fail.
    if (!IsNull(argv[0]) && NumberArg(argv[0], v) && v == 0) {
        OraError(ctx, 1476, "divisor is equal to zero");
        return;
    }
    sqlite3_result_value(ctx, argv[0]);
}

void FnUser(sqlite3_context* ctx, int, sqlite3_value**) { ResultText(ctx, StateOf(ctx)->user); }

void FnSysdate(sqlite3_context* ctx, int, sqlite3_value**) { ResultText(ctx, ora::ToIso(ora::Now())); }

void FnSetRole(sqlite3_context* ctx, int, sqlite3_value** argv) {
    State* s = StateOf(ctx);
    std::string role = core::UpperAscii(Text(argv[0]));
    std::string password = Text(argv[1]);
    auto it = s->roles.find(role);
    const bool found = it != s->roles.end();
    // The roles map holds a password hash for each role, read from the catalog.
    const std::string hash = found ? it->second : std::string();
    if (!found)
        OraError(ctx, 1919, "role '" + role + "' does not exist");
    else if (hash.empty() && IsNull(argv[1])) {
        s->session["SESSION_ROLE"] = role;  // a role created without a password
        sqlite3_result_null(ctx);
    } else if (IsNull(argv[1]) || !VerifyPassword(password, hash))
        OraError(ctx, 1979, "missing or invalid password for role '" + role + "'");
    else {
        // A successful SET ROLE is recorded only in the session map, under SESSION_ROLE.
        s->session["SESSION_ROLE"] = role;
        sqlite3_result_null(ctx);
    }
}

void FnTxt2Num(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Only text is converted. Numbers and other values pass unchanged.
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    std::string t = Text(argv[0]);
    if (t.empty()) {
        sqlite3_result_null(ctx);
        return;
    }
    double d;
    bool isInt;
    int64_t i;
    // Unlike NumberArg, this uses the session's NLS_NUMERIC_CHARACTERS, and it keeps a whole
    // number as a 64-bit integer.
    if (!ora::TextToNumber(t, NlsNumeric(StateOf(ctx)), d, isInt, i)) {
        OraError(ctx, 1722, "invalid number");
        return;
    }
    if (isInt)
        sqlite3_result_int64(ctx, i);
    else
        sqlite3_result_double(ctx, d);
}

void FnTxt2Date(sqlite3_context* ctx, int, sqlite3_value** argv) {
    int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // A number here is a type error, as on the database the engine stands in for. Dates are
    // carried as text.
    if (type != SQLITE_TEXT) {
        OraError(ctx, 932, "inconsistent datatypes: expected DATE got NUMBER");
        return;
    }
    std::string t = Text(argv[0]);
    if (t.empty()) {
        sqlite3_result_null(ctx);
        return;
    }
    ora::DateValue d;
    ora::Failure f;
    if (!ora::TextToDate(t, NlsDate(StateOf(ctx)), d, f)) {
        OraError(ctx, f.code, f.text);
        return;
    }
    ResultText(ctx, ora::ToIso(d));
}

void FnToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    State* s = StateOf(ctx);
    if (IsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    bool hasFmt = argc > 1 && !IsNull(argv[1]);
    std::string fmt = hasFmt ? Text(argv[1]) : "";
    // A number is printed through the mask when there is one, and in the default form otherwise,
    // both with the session's separators.
    if (IsNumeric(argv[0])) {
        double v = sqlite3_value_double(argv[0]);
        ResultText(ctx, hasFmt ? ora::FormatNumber(v, fmt, NlsNumeric(s)) : ora::NumberToText(v, NlsNumeric(s)));
        return;
    }
    std::string t = Text(argv[0]);
    ora::DateValue d;
    // Text in ISO form is taken as a date and printed with the mask, or with NLS_DATE_FORMAT when
    // the mask is absent or NULL.
    if (ora::ParseIso(t, d)) {
        ResultText(ctx, ora::FormatDate(d, hasFmt ? fmt : NlsDate(s)));
        return;
    }
    double v;
    // Other text with a mask is read as a number with the fixed ".," separators. Without a mask it
    // comes back unchanged.
    if (hasFmt && NumberArg(argv[0], v)) {
        ResultText(ctx, ora::FormatNumber(v, fmt, NlsNumeric(s)));
        return;
    }
    if (hasFmt) {
        OraError(ctx, 1722, "invalid number");
        return;
    }
    ResultText(ctx, t);
}

void FnToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string t = Text(argv[0]);
    ora::DateValue d;
    ora::Failure f;
    // ISO text, which is how dates are carried, comes back in its normalised ISO form.
    if (ora::ParseIso(t, d)) {
        ResultText(ctx, ora::ToIso(d));
        return;
    }
    if (IsNumeric(argv[0])) {
        OraError(ctx, 1858, "a non-numeric character was found where a numeric was expected");
        return;
    }
    // A NULL mask falls back to the session's NLS_DATE_FORMAT, just as a missing one does.
    bool ok = argc > 1 && !IsNull(argv[1]) ? ora::ParseDate(t, Text(argv[1]), d, f)
                                           : ora::TextToDate(t, NlsDate(StateOf(ctx)), d, f);
    if (!ok)
        OraError(ctx, f.code, f.text);
    else
        ResultText(ctx, ora::ToIso(d));
}

void FnToNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    if (IsNumeric(argv[0])) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    double d;
    bool isInt;
    int64_t i;
    if (!ora::TextToNumber(Text(argv[0]), NlsNumeric(StateOf(ctx)), d, isInt, i)) {
        OraError(ctx, 1722, "invalid number");
        return;
    }
    // ResultNumber turns a whole result into an integer, so '1.0' gives 1.
    ResultNumber(ctx, d);
}

void FnNvl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Empty text counts as NULL, as in Oracle.
    sqlite3_result_value(ctx, IsNullish(argv[0]) ? argv[1] : argv[0]);
}

void FnNvl2(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, IsNullish(argv[0]) ? argv[2] : argv[1]);
}

bool DecodeMatch(sqlite3_value* a, sqlite3_value* b) {
    bool an = IsNullish(a), bn = IsNullish(b);
    // Two NULLs match each other, and a NULL never matches a value.
    if (an || bn) return an && bn;
    // When either side is a number, both are compared as numbers, so 1 matches '1' and '1.0'.
    if (IsNumeric(a) || IsNumeric(b)) {
        double x, y;
        return NumberArg(a, x) && NumberArg(b, y) && x == y;
    }
    int la = sqlite3_value_bytes(a), lb = sqlite3_value_bytes(b);
    const void* pa = sqlite3_value_blob(a);
    const void* pb = sqlite3_value_blob(b);
    // Anything else is compared byte for byte. The length check avoids calling memcmp on the null
    // pointers a zero-byte blob may give.
    return la == lb && (la == 0 || std::memcmp(pa, pb, static_cast<size_t>(la)) == 0);
}

void FnDecode(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 3) {
        OraError(ctx, 938, "not enough arguments for function");
        return;
    }
    int i = 1;
    // The search and result pairs start at index 1. For decode(x, 1,'a', 2,'b', 'z'), argc is 6:
    // indexes 1 and 3 are tried, the loop stops at i = 5, and argv[5] is the default. With argc 5
    // no default is left, so the result is NULL.
    for (; i + 1 < argc; i += 2) {
        if (DecodeMatch(argv[0], argv[i])) {
            sqlite3_result_value(ctx, argv[i + 1]);
            return;
        }
    }
    if (i < argc)
        sqlite3_result_value(ctx, argv[i]);
    else
        sqlite3_result_null(ctx);
}

enum class Rounding { Truncate, HalfAwayFromZero };

// trunc(n[, digits]) and round(n[, digits]) of a number: to `digits` decimal places, or to
// tens, hundreds... when negative. Digits beyond a double's precision change nothing.
void ScaledNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv, Rounding mode) {
    double v;
    if (!NumberArg(argv[0], v)) {
        OraError(ctx, 1722, "invalid number");
        return;
    }
    // Digits are held within ±400. pow(10, -400) underflows to 0, which the next branch handles.
    const long long digits = argc > 1 ? std::clamp(WholeArg(argv[1]), -400LL, 400LL) : 0;
    const double scale = std::pow(10.0, static_cast<double>(digits));
    double r = v;
    if (scale == 0) {
        r = 0;  // a multiple of 10^324 and more: only zero
    } else if (const double x = v * scale; std::isfinite(x) && std::fabs(x) < 4503599627370496.0) {  // 2^52
        // Half away from zero after removing binary noise (2.675 * 100 = 267.49999...).
        const double w = mode == Rounding::Truncate ? std::trunc(x) : std::round(std::nearbyint(x * 1e6) / 1e6);
        r = w / scale;
    }
    // round() with positive digits always gives a double. Every other case goes through
    // ResultNumber and gives an integer when the result is whole.
    if (mode == Rounding::HalfAwayFromZero && digits > 0)
        sqlite3_result_double(ctx, r);
    else
        ResultNumber(ctx, r);
}

void FnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    ora::DateValue d;
    // ISO text is a date, so trunc of a date cuts it with the optional format, and an empty format
    // is used when none is given. Anything else is treated as a number.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && ora::ParseIso(Text(argv[0]), d)) {
        ora::Failure f;
        if (!ora::TruncDate(d, argc > 1 ? Text(argv[1]) : "", f))
            OraError(ctx, f.code, f.text);
        else
            ResultText(ctx, ora::ToIso(d));
        return;
    }
    ScaledNumber(ctx, argc, argv, Rounding::Truncate);
}

void FnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    ScaledNumber(ctx, argc, argv, Rounding::HalfAwayFromZero);
}

void FnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNullish(argv[0]) || IsNull(argv[1]) || (argc > 2 && IsNull(argv[2]))) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string s = Text(argv[0]);
    std::vector<size_t> starts = CharStarts(s);
    const long long len = static_cast<long long>(starts.size());
    // Position 0 counts as 1, and a negative position counts from the end. substr('abcdef', -2)
    // gives len 6, so pos = 5, count = 2, and the result is "ef".
    long long pos = WholeArg(argv[1]);
    if (pos == 0) pos = 1;
    if (pos < 0) pos = len + pos + 1;
    if (pos < 1 || pos > len) {
        sqlite3_result_null(ctx);
        return;
    }
    long long count = len - pos + 1;
    if (argc > 2) {
        long long l = WholeArg(argv[2]);
        // A length below 1 gives NULL, which is Oracle's empty text.
        if (l < 1) {
            sqlite3_result_null(ctx);
            return;
        }
        count = std::min(count, l);
    }
    size_t from = starts[static_cast<size_t>(pos - 1)];
    // Both ends are character starts, so multi-byte characters are never split.
    size_t to = pos - 1 + count < len ? starts[static_cast<size_t>(pos - 1 + count)] : s.size();
    ResultText(ctx, s.substr(from, to - from));
}

void Pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
    if (IsNullish(argv[0]) || IsNull(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string s = Text(argv[0]);
    std::string pad = argc > 2 ? Text(argv[2]) : " ";
    long long n = WholeArg(argv[1]);
    if (n <= 0 || pad.empty()) {
        sqlite3_result_null(ctx);
        return;
    }
    // n counts characters, so it is checked against kMaxText before any text is built. ResultText
    // still checks the final length in bytes.
    if (static_cast<unsigned long long>(n) > kMaxText) {
        TextTooLong(ctx);
        return;
    }
    std::vector<size_t> cs = CharStarts(s);
    if (static_cast<long long>(cs.size()) >= n) {
        // Text already n characters long or longer is cut to n characters, so lpad('abc', 2) gives
        // "ab".
        ResultText(ctx, s.substr(0, static_cast<long long>(cs.size()) == n ? s.size() : cs[static_cast<size_t>(n)]));
        return;
    }
    std::vector<size_t> ps = CharStarts(pad);
    std::string fill;
    // The pad is repeated character by character until the text is n characters long. lpad('7', 3,
    // '0') is missing 2 characters, so it gives "00" + "7" = "007".
    for (long long k = 0, missing = n - static_cast<long long>(cs.size()); k < missing; ++k) {
        size_t idx = static_cast<size_t>(k) % ps.size();
        size_t end = idx + 1 < ps.size() ? ps[idx + 1] : pad.size();
        fill += pad.substr(ps[idx], end - ps[idx]);
    }
    ResultText(ctx, left ? fill + s : s + fill);
}
void FnLpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { Pad(ctx, argc, argv, true); }
void FnRpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { Pad(ctx, argc, argv, false); }

bool DateArg(sqlite3_value* v, ora::DateValue& d) {
    // Only text in ISO form counts as a date.
    return sqlite3_value_type(v) == SQLITE_TEXT && ora::ParseIso(Text(v), d);
}

int DaysIn(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The Gregorian rule applies, so 1900 is not a leap year and 2000 is. m must be between 1 and
    // 12.
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// add_months(date, n): the same day n months on; a last day of month stays the last day.
void FnAddMonths(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNullish(argv[0]) || IsNull(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    ora::DateValue d;
    if (!DateArg(argv[0], d)) {
        OraError(ctx, 932, "inconsistent datatypes: expected DATE");
        return;
    }
    const long long n = WholeArg(argv[1]);
    const bool lastDay = d.day == DaysIn(d.year, d.month);
    // Months are counted from year 0, and the accepted range is years 1 to 9999. Day 31 of month 1
    // plus 1 moves to month 2 and, in a non-leap year, becomes day 28. Day 30 of month 4, being
    // the last day, plus 1 becomes day 31 of month 5.
    const long long months = d.year * 12LL + (d.month - 1) + n;
    if (months < 12 || months >= 10000 * 12LL) {
        OraError(ctx, 1841, "(full) year must be between -4713 and +9999, and not be 0");
        return;
    }
    d.year = static_cast<int>(months / 12);
    d.month = static_cast<int>(months % 12) + 1;
    int last = DaysIn(d.year, d.month);
    if (lastDay || d.day > last) d.day = last;
    ResultText(ctx, ora::ToIso(d));
}

void FnLastDay(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    ora::DateValue d;
    if (!DateArg(argv[0], d)) {
        OraError(ctx, 932, "inconsistent datatypes: expected DATE");
        return;
    }
    // Only the day changes, and the time of day is kept.
    d.day = DaysIn(d.year, d.month);
    ResultText(ctx, ora::ToIso(d));
}

// ---- stored routines ----

void EnsureTranslated(Routine& r) {
    if (r.translated) return;
    std::string text = r.body;
    if (r.procedure) {
        std::vector<Token> toks = Lex(text);
        bool isBlock = false;
        for (const Token& t : toks)
            if (t.kind != Token::Kind::Space && t.kind != Token::Kind::Comment) {
                // Only the first token that is not space or a comment decides.
                isBlock = t.isWord("BEGIN") || t.isWord("DECLARE");
                break;
            }
        // A procedure body written as bare statements is wrapped into a block. The newline ends
        // any trailing line comment, and the ';' ends a last statement that has none.
        if (!isBlock) text = "BEGIN " + text + "\n;END;";
    }
    r.translation = Translate(text, r.state->context());
    // A function must translate to exactly one query, whose first column of the first row is its
    // value. translated stays false on a throw, so the next call tries again.
    if (!r.procedure && (r.translation.kind != Translation::Kind::Query || r.translation.statements.size() != 1))
        throw Error(6575, "Package or function " + r.name + " is in an invalid state");
    r.translated = true;
}

// The message of the last failure on the connection: a refused privilege in Oracle's
// words, else SQLite's own message (mapped by the caller).
std::string FailureText(State& s) {
    // takeDenial clears the stored refusal, so it is reported once.
    std::string m = s.takeDenial();
    return m.empty() ? std::string(sqlite3_errmsg(s.db)) : m;
}

// One routine call on the stack: depth and the cached statements' use, undone on return.
class CallFrame {
public:
    CallFrame(State& s, Routine& r, bool usesCache) : s_(s), r_(r), usesCache_(usesCache) {
        ++s_.depth;
        // busy marks the cached statements as in use. A call made while they are still stepping,
        // such as a recursive one, prepares its own.
        if (usesCache_) r_.busy = true;
    }
    ~CallFrame() {
        --s_.depth;
        if (usesCache_) r_.busy = false;
    }
    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;

private:
    State& s_;
    Routine& r_;
    bool usesCache_;
};

void FnRoutine(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Routine& r = *static_cast<Routine*>(sqlite3_user_data(ctx));
    State& s = *r.state;
    // Fewer arguments than parameters are allowed, and the missing ones are NULL. More than that
    // is an error.
    if (argc > static_cast<int>(r.params.size())) {
        std::string m = "ORA-06553: PLS-306: wrong number or types of arguments in call to '" + r.name + "'";
        sqlite3_result_error(ctx, m.c_str(), -1);
        return;
    }
    // The depth is checked before this call's CallFrame raises it.
    if (s.depth > 40) {
        OraError(ctx, 36, "maximum number of recursive SQL levels (40) exceeded");
        return;
    }
    // The body runs with its owner's privileges (prepared and stepped under them).
    UserScope owner(s, r.owner);
    try {
        EnsureTranslated(r);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
        return;
    }
    std::vector<SqliteStatement> local;
    // Cached statements are reused across calls unless the routine is already running higher on
    // the stack.
    const bool useCache = s.cacheStatements && !r.busy;
    std::vector<SqliteStatement>& stmts = useCache ? r.cached : local;
    if (stmts.empty()) {
        for (const std::string& sql : r.translation.statements) {
            SqliteStatement st;
            if (st.prepare(s.db, sql.c_str()) != SQLITE_OK) {
                const std::string m = FailureText(s);
                // A partly prepared list is emptied, so the next call prepares every statement
                // again.
                stmts.clear();
                sqlite3_result_error(ctx, m.c_str(), static_cast<int>(m.size()));
                return;
            }
            stmts.push_back(std::move(st));
        }
    }
    CallFrame frame(s, r, useCache);
    std::string error;
    bool haveResult = false;
    for (const SqliteStatement& owned : stmts) {
        sqlite3_stmt* st = owned.get();
        // Clearing removes values left from the previous call of a cached statement.
        if (argc < static_cast<int>(r.params.size())) sqlite3_clear_bindings(st);  // missing arguments are NULL
        for (size_t k = 0; k < static_cast<size_t>(argc); ++k) {
            int idx = sqlite3_bind_parameter_index(st, r.bindNames[k].c_str());
            // A parameter that a statement does not mention has index 0 and is skipped.
            if (idx > 0) sqlite3_bind_value(st, idx, argv[k]);
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            // A function takes the first column of its first row and stops stepping. A procedure
            // steps each statement to its end and ignores any rows.
            if (!r.procedure && !haveResult) {
                sqlite3_result_value(ctx, sqlite3_column_value(st, 0));
                haveResult = true;
                rc = SQLITE_DONE;
                break;
            }
        }
        if (rc != SQLITE_DONE) error = FailureText(s);
        // The statement is reset even after a failure, so a cached one can run again. The first
        // failure stops the remaining statements.
        sqlite3_reset(st);
        if (!error.empty()) break;
    }
    if (!error.empty())
        sqlite3_result_error(ctx, error.c_str(), static_cast<int>(error.size()));
    else if (!haveResult)
        sqlite3_result_null(ctx);
}

void Exec(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        // The message names the failing SQL, and SQLite's error buffer is freed before the throw.
        std::string m = err ? err : "error";
        sqlite3_free(err);
        throw Error(0, m + " (in: " + sql + ")");
    }
}

bool HasTable(sqlite3* db, const std::string& schema, const char* table) {
    SqliteStatement st;
    // The schema is an attached database name, quoted, whose sqlite_schema lists its tables.
    const std::string sql =
        "SELECT 1 FROM " + core::QuotedIdent(schema) + ".sqlite_schema WHERE type = 'table' AND name = ?1";
    if (st.prepare(db, sql.c_str()) != SQLITE_OK) throw Error(0, sqlite3_errmsg(db));
    sqlite3_bind_text(st.get(), 1, table, -1, SQLITE_STATIC);
    return sqlite3_step(st.get()) == SQLITE_ROW;
}

struct Builtin {
    const char* name;
    int nArg;
    bool deterministic;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

// Each name is registered for the argument counts listed, and DECODE's -1 accepts any count.
// Functions that read the session, the clock or the roles are not deterministic.
const Builtin kBuiltins[] = {
    {"SESSION_SET", 2, false, FnSessionSet},
    {"SESSION_GET", 1, false, FnSessionGet},
    {"RAISE_APPLICATION_ERROR", 2, false, FnRaise},
    {"ORA_USER", 0, false, FnUser},
    {"ORA_SYSDATE", 0, false, FnSysdate},
    {"ORA_SET_ROLE", 2, false, FnSetRole},
    {"ORA_TXT2NUM", 1, false, FnTxt2Num},
    {"ORA_TXT2DATE", 1, false, FnTxt2Date},
    {"ORA_DIVISOR", 1, true, FnDivisor},
    {"TO_CHAR", 1, false, FnToChar},
    {"TO_CHAR", 2, false, FnToChar},
    {"TO_DATE", 1, false, FnToDate},
    {"TO_DATE", 2, false, FnToDate},
    {"TO_NUMBER", 1, false, FnToNumber},
    {"TO_NUMBER", 2, false, FnToNumber},
    {"NVL", 2, true, FnNvl},
    {"NVL2", 3, true, FnNvl2},
    {"DECODE", -1, true, FnDecode},
    {"TRUNC", 1, true, FnTrunc},
    {"TRUNC", 2, true, FnTrunc},
    {"ROUND", 1, true, FnRound},
    {"ROUND", 2, true, FnRound},
    {"SUBSTR", 2, true, FnSubstr},
    {"SUBSTR", 3, true, FnSubstr},
    {"ADD_MONTHS", 2, true, FnAddMonths},
    {"LAST_DAY", 1, true, FnLastDay},
    {"LPAD", 2, true, FnLpad},
    {"LPAD", 3, true, FnLpad},
    {"RPAD", 2, true, FnRpad},
    {"RPAD", 3, true, FnRpad},
};

}  // namespace

CatalogData ReadCatalog(sqlite3* db, const std::string& schema) {
    // Every name read from the catalog is upper-cased before use.
    const std::string s = core::QuotedIdent(schema) + ".";
    CatalogData c;
    for (auto& row : TextRows(db, "SELECT NAME, VALUE FROM " + s + "engine_setting"))
        c.settings[core::UpperAscii(row[0])] = row[1];
    for (auto& row : TextRows(db, "SELECT NAME, DDL FROM " + s + "engine_session_table"))
        c.sessionTables.emplace_back(core::UpperAscii(row[0]), row[1]);
    for (auto& row : TextRows(db, "SELECT NAME, KIND, PARAMS, BODY FROM " + s + "engine_routine"))
        c.routines.push_back({core::UpperAscii(row[0]), core::UpperAscii(row[1]), row[2], row[3]});
    for (auto& row : TextRows(db, "SELECT NAME, PASSWORD_HASH FROM " + s + "engine_role"))
        c.roles[core::UpperAscii(row[0])] = row[1];
    // engine_grant may be absent. hasGrants is then false and privileges stays empty. Unknown
    // privilege words are skipped.
    c.hasGrants = HasTable(db, schema, "engine_grant");
    if (c.hasGrants) {
        for (auto& row : TextRows(db, "SELECT GRANTEE, PRIVILEGE, OBJECT FROM " + s + "engine_grant")) {
            Privilege p;
            if (ParsePrivilege(row[1], p)) c.privileges.grant(row[0], p, row[2]);
        }
    }
    return c;
}

TranslateContext State::context() {
    // They are static, so the pointers the lookup returns stay valid.
    static const RoutineInfo kFunction{false};
    static const RoutineInfo kProcedure{true};
    TranslateContext c;
    // A routine the current user may not execute does not exist for the statement.
    c.routine = [this](const std::string& name) -> const RoutineInfo* {
        auto it = routines.find(name);
        if (it == routines.end()) return nullptr;
        if (enforce && !privileges.mayExecute(effectiveUser, name)) return nullptr;
        return it->second->procedure ? &kProcedure : &kFunction;
    };
    c.isSessionTable = [this](const std::string& name) { return sessionTables.count(name) > 0; };
    c.columnType = [this](const std::string& schema, const std::string& table, const std::string& column) {
        return ColumnType(*this, schema, table, column);
    };
    return c;
}

std::string State::setting(const std::string& name) const {
    auto it = session.find(name);
    // A missing setting gives empty text.
    return it == session.end() ? std::string() : it->second;
}

void State::releaseStatements() {
    // Each routine's cached statements are dropped, and its next call prepares them again.
    for (auto& [name, r] : routines) r->cached.clear();
}

void State::deny(int code, const std::string& text) {
    // A later refusal does not replace the stored one until takeDenial clears it.
    if (denialCode) return;  // the first refusal names the cause
    denialCode = code;
    denialText = text;
}

std::string State::takeDenial() {
    if (!denialCode) return {};
    char prefix[32];
    // The message is formatted like OraError's, and the state is cleared so the next failure is
    // not blamed on this refusal.
    std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", denialCode);
    std::string m = prefix + denialText;
    denialCode = 0;
    denialText.clear();
    return m;
}

std::string ColumnType(State& state, const std::string& schema, const std::string& table, const std::string& column) {
    // Cache keys are "schema|table|column". The bare "schema|table" key marks a table already
    // read, and an empty schema gives "|T".
    std::string key = schema + "|" + table;
    std::string colKey = key + "|" + column;
    auto it = state.columnTypes.find(colKey);
    if (it != state.columnTypes.end()) return it->second;
    if (state.columnTypes.count(key)) return "";  // table read before, column unknown
    std::string sql = "PRAGMA " + (schema.empty() ? std::string() : core::QuotedIdent(schema) + ".") + "table_info(" +
                      core::QuotedIdent(table) + ")";
    TrustedScope trusted(state);
    SqliteStatement st;
    bool found = false;
    if (st.prepare(state.db, sql.c_str()) == SQLITE_OK) {
        while (sqlite3_step(st.get()) == SQLITE_ROW) {
            found = true;
            const unsigned char* n = sqlite3_column_text(st.get(), 1);
            const unsigned char* t = sqlite3_column_text(st.get(), 2);
            // Column names and types are stored upper-cased, so lookups by upper-case column names
            // match.
            if (n)
                state.columnTypes[key + "|" + core::UpperAscii(reinterpret_cast<const char*>(n))] =
                    core::UpperAscii(t ? reinterpret_cast<const char*>(t) : "");
        }
    }
    // The table is marked only when rows were found. A table that does not exist yet is queried
    // again on the next lookup.
    if (found) state.columnTypes[key] = "";  // a table created later is looked up again
    it = state.columnTypes.find(colKey);
    return it == state.columnTypes.end() ? "" : it->second;
}

void Install(sqlite3* db, State& state, CatalogData catalog) {
    state.db = db;
    state.effectiveUser = state.user;
    // case_sensitive_like makes LIKE case-sensitive. A negative cache_size is a size in KiB. DUAL
    // is a temporary table that gets its single 'X' row only when empty, so a repeated Install
    // keeps one row.
    Exec(db,
         "PRAGMA case_sensitive_like = ON;"
         "PRAGMA temp_store = MEMORY;"
         "PRAGMA cache_size = -16000;"
         "CREATE TEMP TABLE IF NOT EXISTS DUAL (DUMMY VARCHAR2(1));"
         "INSERT INTO temp.DUAL SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM temp.DUAL);");
    // These defaults are set first so that any NLS_ setting in the catalog overrides them.
    state.session["NLS_DATE_FORMAT"] = "DD-MON-RR";
    state.session["NLS_NUMERIC_CHARACTERS"] = ".,";
    for (const auto& [name, value] : catalog.settings)
        if (core::StartsWith(name, "NLS_")) state.session[name] = value;
    state.roles = std::move(catalog.roles);
    state.privileges = std::move(catalog.privileges);

    for (const Builtin& b : kBuiltins) {
        int flags = SQLITE_UTF8 | (b.deterministic ? SQLITE_DETERMINISTIC : 0);
        // Every built-in gets the State as its user data, which StateOf reads back.
        if (sqlite3_create_function_v2(db, b.name, b.nArg, flags, &state, b.fn, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw Error(0, std::string("Cannot register function ") + b.name + ": " + sqlite3_errmsg(db));
    }

    for (const auto& [name, ddl] : catalog.sessionTables) {
        // The temporary table takes the name after the last dot, with the column list from the
        // DDL's first '(' onward. sessionTableOf maps that short name back to the full one.
        const std::string base = name.substr(name.rfind('.') == std::string::npos ? 0 : name.rfind('.') + 1);
        size_t paren = ddl.find('(');
        if (paren == std::string::npos) throw Error(0, "Session table " + name + " has no column list");
        Exec(db, "CREATE TEMP TABLE IF NOT EXISTS " + core::QuotedIdent(base) + " " + ddl.substr(paren));
        state.sessionTables.insert(name);
        state.sessionTableOf[base] = name;
    }

    for (const auto& row : catalog.routines) {
        auto r = std::make_unique<Routine>();
        r->name = row.name;
        r->owner = Privileges::SchemaOf(row.name);
        r->procedure = row.kind == "PROCEDURE";
        std::string p;
        for (char c : row.params + ",") {
            if (c == ',') {
                const std::string name = core::Trim(p);
                const size_t colon = name.find_first_not_of(':');
                // Each comma-separated entry is trimmed and stripped of leading colons, so " :a, b
                // ,:C" gives A, B and C. Entries that are empty or only colons are skipped.
                if (colon != std::string::npos) r->params.push_back(core::UpperAscii(name.substr(colon)));
                p.clear();
            } else {
                p.push_back(c);
            }
        }
        for (const std::string& name : r->params) r->bindNames.push_back(":" + name);
        r->body = row.body;
        r->state = &state;
        Routine* raw = r.get();
        // state.routines owns the Routine. The raw pointer handed to SQLite stays valid while that
        // entry lives.
        state.routines[r->name] = std::move(r);
        std::string fn = SqlFunctionName(raw->name);
        state.routineFunctions[fn] = raw;
        // Routines are registered as variadic, so FnRoutine checks the argument count itself.
        if (sqlite3_create_function_v2(db, fn.c_str(), -1, SQLITE_UTF8, raw, FnRoutine, nullptr, nullptr, nullptr) !=
            SQLITE_OK)
            throw Error(0, "Cannot register routine " + raw->name + ": " + sqlite3_errmsg(db));
    }
}

}  // namespace dbe::rt
