#pragma once
// Text helpers with the platform's rules: trimming of blanks and control characters,
// ASCII-only case changes, integer and float conversions, display formats.
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

// Removes leading and trailing characters up to and including the blank (codes 0..32).
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// Only a..z (resp. A..Z) change; accented letters and every other byte stay as they are.
std::string UpperAscii(std::string_view s);
std::string LowerAscii(std::string_view s);

// Integer parsing with the platform's rules: leading blanks and one sign are accepted,
// "$" or "0x" introduce hexadecimal digits; anything else (a trailing blank, blanks only,
// letters after the digits, an empty text, overflow) makes the text invalid.
bool TryStrToInt(std::string_view s, int32_t& out);
bool TryStrToInt64(std::string_view s, int64_t& out);
// Throws EConvertError "'<text>' is not a valid integer value".
int32_t StrToInt(std::string_view s);
int64_t StrToInt64(std::string_view s);
std::string IntToStr(int64_t v);

// Float text with the current decimal separator; blanks around the number are accepted,
// thousands separators are not. Throws EConvertError "'<text>' is not a valid floating point value".
bool TryStrToFloat(std::string_view s, double& out);
double StrToFloat(std::string_view s);
// Shortest text that reads back as the same value, with the current decimal separator
// and no grouping (1234.5 -> "1234,5" under Brazilian settings).
std::string FloatToStr(double v);
// Fixed-point text with the given decimals, no grouping, the current decimal separator.
std::string FloatToFixed(double v, int decimals);

// Display formats as the layouts use them: "0" a required digit, "#" an optional digit,
// "." the decimal separator, "," anywhere in the integer part asks for thousands
// grouping; other characters (and text in quotes) are copied as they stand.
// "##,#0.00" -> "1.234,50"; "#000" -> "001"; "Total:,0" -> "Total:1.234".
// Halves round away from zero on the shortest decimal form of the value.
std::string FormatFloat(std::string_view format, double value);

// SQL string literal: the text in single quotes, every single quote doubled.
std::string QuotedStr(std::string_view s);
// Quoted identifier: the text in double quotes, every double quote doubled.
std::string QuotedIdent(std::string_view s);

bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
bool SameText(std::string_view a, std::string_view b);  // ASCII case-insensitive
// Replaces every occurrence of `from` (case-sensitive).
std::string ReplaceAll(std::string s, std::string_view from, std::string_view to);
// Characters of a UTF-8 text (bytes that start a character).
size_t Utf8Length(std::string_view s);

// A name that may stand unquoted in a statement: 1 to 128 of the ASCII letters, digits,
// '_', '$' and '#'. Names that must go into statement text are checked with it.
bool IsPlainIdentifier(std::string_view s);

// Splits a "NAME=VALUE" line at its first '=' (neither part trimmed). False, and nothing
// set, for a line without '='. Every reader of NAME=VALUE lines goes through it.
bool SplitNameValue(std::string_view line, std::string& name, std::string& value);

// The value of an environment variable; "" when it is not set.
std::string Env(const char* name);

}  // namespace core
