#include "Credentials.h"

#include <fstream>

#include "core/Exception.h"

namespace erpdb {

namespace {
const char* const kMarker = "written by erpdb";
}  // namespace

std::string RandomSecret(size_t length) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::ifstream in("/dev/urandom", std::ios::binary);
    if (!in) throw core::Exception("Cannot open the system's random source /dev/urandom");
    std::string out;
    out.reserve(length);
    while (out.size() < length) {
        unsigned char b = 0;
        if (!in.read(reinterpret_cast<char*>(&b), 1)) throw core::Exception("Cannot read /dev/urandom");
        if (b >= 252) continue;  // 252 = 7 * 36: keeps every character equally likely
        // The first character is a letter: an Oracle password that starts with a digit
        // cannot be written unquoted after IDENTIFIED BY.
        if (out.empty()) {
            if (b >= 234) continue;  // 234 = 9 * 26
            out.push_back(kAlphabet[b % 26]);
        } else {
            out.push_back(kAlphabet[b % 36]);
        }
    }
    return out;
}

void WriteCredentials(const std::string& path, const Credentials& c) { core::WriteCredentials(path, c, kMarker); }

bool WrittenByErpdb(const std::string& path) {
    std::ifstream in(path);
    std::string first;
    return in && std::getline(in, first) && first == std::string("# ") + kMarker;
}

}  // namespace erpdb
