#pragma once
// Oracle's conversions between numbers, dates and text, as the engine's built-in
// functions (to_char, to_date, trunc, implicit conversion of bound text) need them.
// Pure C++; a failure is reported as an ORA code with its text.
#include <cstdint>
#include <string>

namespace dbe::ora {

struct DateValue {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

struct Failure {
    int code = 0;
    std::string text;
};

// "YYYY-MM-DD HH:MM:SS" (also "YYYY-MM-DD"), the engine's stored form of a DATE.
bool ParseIso(const std::string& text, DateValue& out);
std::string ToIso(const DateValue& d);
DateValue Now();  // local date and time, to the second

// to_char(date, fmt): DD, MM, YYYY, YYY, YY, RRRR, RR, MON, MONTH, DY, DAY, HH24, HH12, HH,
// MI, SS, AM/PM, "quoted text"; any other character is copied. Month and day names are
// American English, their case following the format element's.
std::string FormatDate(const DateValue& d, const std::string& fmt);
// to_date(text, fmt). Punctuation in the text may differ from the format's.
bool ParseDate(const std::string& text, const std::string& fmt, DateValue& out, Failure& err);
// Text arriving where a DATE is expected: the stored form, else `nlsFormat` optionally
// followed by a time " HH24:MI[:SS]".
bool TextToDate(const std::string& text, const std::string& nlsFormat, DateValue& out, Failure& err);
// trunc(date, fmt): default day; MM/MON/MONTH month; YYYY/YEAR/YY/RR/Y year; HH/HH24 hour; MI minute.
bool TruncDate(DateValue& d, const std::string& fmt, Failure& err);

// to_char(number, mask): 9, 0, '.', ',', D, G, S (leading/trailing), MI, FM, '$'. Digits
// that do not fit give the overflow marks: '#' repeated mask length + 1 times.
// `nls` is NLS_NUMERIC_CHARACTERS (decimal char, group char) used by D and G.
std::string FormatNumber(double v, const std::string& mask, const std::string& nls);
// to_char(number) without a mask: shortest text, decimal char from `nls`, ".5" for 0.5.
std::string NumberToText(double v, const std::string& nls);
// Text arriving where a NUMBER is expected, with NLS_NUMERIC_CHARACTERS `nls`: optional
// blanks and sign, digits, decimal char, digits, optional exponent. isInteger tells the
// value has no fraction and fits in 64 bits.
bool TextToNumber(const std::string& text, const std::string& nls, double& out, bool& isInteger, int64_t& asInt);

}  // namespace dbe::ora
