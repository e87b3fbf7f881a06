// Oracle's number and date conversions (to_char, to_date and the implicit ones) on any
// value and format mask. Input: one selector byte, then "value\nmask".
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "dbengine/OraFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t selector = data[0];
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t nl = rest.find('\n');
    const std::string value = rest.substr(0, nl);
    const std::string mask = nl == std::string::npos ? std::string() : rest.substr(nl + 1);
    const std::string nls = (selector & 1) ? ",." : ".,";

    double number = 0;
    bool isInteger = false;
    int64_t asInt = 0;
    dbe::ora::TextToNumber(value, nls, number, isInteger, asInt);
    if (selector & 2) {
        // Any bit pattern as the number, NaN and infinities included.
        if (value.size() >= sizeof number) std::memcpy(&number, value.data(), sizeof number);
    }
    (void)dbe::ora::FormatNumber(number, mask, nls);
    (void)dbe::ora::NumberToText(number, nls);

    dbe::ora::DateValue date;
    dbe::ora::Failure failure;
    if (dbe::ora::ParseDate(value, mask, date, failure)) (void)dbe::ora::FormatDate(date, mask);
    if (dbe::ora::TextToDate(value, mask, date, failure)) {
        (void)dbe::ora::ToIso(date);
        dbe::ora::TruncDate(date, mask, failure);
    }
    if (dbe::ora::ParseIso(value, date)) (void)dbe::ora::FormatDate(date, mask);
    return 0;
}
