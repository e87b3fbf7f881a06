// dbe::Error: an ORA number and its text.
#include <cstdio>
#include <string>

#include "dbengine/Engine.h"

namespace dbe {

// Prefixes the text with the five-digit ORA number: code 942 and "table or view does not exist"
// give "ORA-00942: table or view does not exist". A zero or negative code returns the text
// unchanged.
static std::string OraText(int code, const std::string& text) {
    if (code <= 0) return text;
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
    return prefix + text;
}

Error::Error(int oraCode, const std::string& text, std::string detail)
    : core::EDatabaseError(OraText(oraCode, text)), code_(oraCode > 0 ? oraCode : 0), detail_(std::move(detail)) {}

// Reads the digits after "ORA-" and needs ": " right after them. "ORA-20001: x" gives code 20001
// and text "x"; anything else keeps the whole message with code 0.
Error Error::FromMessage(const std::string& message, std::string detail) {
    if (message.size() >= 10 && message.compare(0, 4, "ORA-") == 0) {
        int code = 0;
        size_t i = 4;
        while (i < message.size() && message[i] >= '0' && message[i] <= '9') code = code * 10 + (message[i++] - '0');
        if (i > 4 && i + 1 < message.size() + 1 && message.compare(i, 2, ": ") == 0)
            return Error(code, message.substr(i + 2), std::move(detail));
    }
    return Error(0, message, std::move(detail));
}

}  // namespace dbe
