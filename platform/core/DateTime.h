#pragma once
// Date-time as the system counts it: days since 30 December 1899, the fraction being
// the time of day. 0.125 is three hours.
#include <string>

namespace core {

using TDateTime = double;

struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, msec = 0;
};

// Throws EConvertError for an impossible date.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec = 0);
TDateTime EncodeDateTime(const DateParts& p);
DateParts DecodeDateTime(TDateTime value);
bool IsValidDate(int year, int month, int day);

TDateTime Now();                    // local date and time, to the millisecond
TDateTime Date();                   // local date, time 0
TDateTime DateOf(TDateTime value);  // the date part (towards the earlier day for values < 0)

// "dd/mm/yyyy" with the short date format of the format settings.
std::string DateToStr(TDateTime value);
// "dd/mm/yyyy hh:nn:ss"; the time part is left out when it is exactly midnight.
std::string DateTimeToStr(TDateTime value);
// Reads "d/m/yyyy" (separators '/', '-' or '.'), two-digit years taken as 19xx/20xx
// around 50, and an optional " h:n[:s]" time. Throws EConvertError naming the text.
TDateTime StrToDate(const std::string& text);
TDateTime StrToDateTime(const std::string& text);
bool TryStrToDateTime(const std::string& text, TDateTime& out);
// A date alone: false also for a text with a time of day other than midnight.
bool TryStrToDate(const std::string& text, TDateTime& out);

// Formats with the tokens dd, d, mm, m, yyyy, yy, hh, h, nn, n, ss, s (as the layouts use
// them, e.g. "dd/mm/yyyy hh:nn"); any other character is copied.
std::string FormatDateTime(const std::string& format, TDateTime value);

// The database's sortable text form "YYYY-MM-DD HH:MM:SS" and back.
std::string ToIsoText(TDateTime value);
bool FromIsoText(const std::string& text, TDateTime& out);

}  // namespace core
