// Salted PBKDF2-HMAC-SHA256 password hashes: "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <string>
#include <vector>

#include "dbengine/Engine.h"
#include "dbengine/Password.h"

namespace dbe {
namespace {

// The salt length is fixed at 16 random bytes. 32 bytes is SHA-256's output length; verification
// instead uses the stored hash's length.
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr const char* kScheme = "pbkdf2-sha256";

// Lower-case hex, high nibble first: the byte 0xA5 gives "a5".
std::string ToHex(const unsigned char* p, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[p[i] >> 4]);
        out.push_back(digits[p[i] & 15]);
    }
    return out;
}

// Odd lengths and non-hex characters fail. Either case is accepted. out may hold partial bytes on
// failure.
bool FromHex(const std::string& hex, std::vector<unsigned char>& out) {
    if (hex.size() % 2) return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        auto nib = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        int hi = nib(hex[i]), lo = nib(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

// True only when OpenSSL reports success with a return value of 1.
bool Derive(const std::string& password, const unsigned char* salt, int saltLen, int iterations, unsigned char* out,
            int outLen) {
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, saltLen, iterations,
                             EVP_sha256(), outLen, out) == 1;
}

// The parts of a stored hash "scheme$iter$salt$hash"; false when it is no such hash.
bool ParseHash(const std::string& stored, int& iterations, std::vector<unsigned char>& salt,
               std::vector<unsigned char>& expected) {
    size_t a = stored.find('$');
    // The text before the first '$' must equal the scheme name exactly.
    if (a == std::string::npos || stored.compare(0, a, kScheme) != 0) return false;
    size_t b = stored.find('$', a + 1);
    if (b == std::string::npos) return false;
    size_t c = stored.find('$', b + 1);
    if (c == std::string::npos) return false;
    const std::string digits = stored.substr(a + 1, b - a - 1);
    // At most eight digits keeps stoi clear of int overflow before the range check.
    if (digits.empty() || digits.size() > 8 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    iterations = std::stoi(digits);
    if (iterations < 1 || iterations > 10000000) return false;
    // The hash field is everything after the third '$', so any further '$' makes it invalid hex.
    if (!FromHex(stored.substr(b + 1, c - b - 1), salt) || !FromHex(stored.substr(c + 1), expected)) return false;
    return !salt.empty() && !expected.empty() && expected.size() <= 64;
}

}  // namespace

// New hashes default to 100000 iterations.
std::string HashPassword(const std::string& password) { return HashPassword(password, 100000); }

std::string HashPassword(const std::string& password, int iterations) {
    if (iterations < 1) iterations = 1;
    unsigned char salt[kSaltBytes];
    unsigned char hash[kHashBytes];
    // Throws rather than hashing without a random salt.
    if (RAND_bytes(salt, sizeof salt) != 1) throw Error(0, "Could not generate a password salt");
    if (!Derive(password, salt, sizeof salt, iterations, hash, sizeof hash))
        throw Error(0, "Could not hash the password");
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + ToHex(salt, sizeof salt) + "$" +
           ToHex(hash, sizeof hash);
}

bool VerifyPassword(const std::string& password, const std::string& stored) {
    int iterations = 0;
    std::vector<unsigned char> salt, expected;
    if (!ParseHash(stored, iterations, salt, expected)) return false;
    // The derived key takes the stored hash's length, so stored hashes of any length up to 64
    // bytes are checked.
    std::vector<unsigned char> got(expected.size());
    if (!Derive(password, salt.data(), static_cast<int>(salt.size()), iterations, got.data(),
                static_cast<int>(got.size())))
        return false;
    // CRYPTO_memcmp's running time does not depend on where the bytes differ.
    return CRYPTO_memcmp(got.data(), expected.data(), got.size()) == 0;
}

std::string RehashLike(const std::string& password, const std::string& stored) {
    int iterations = 0;
    std::vector<unsigned char> salt, expected;
    if (!ParseHash(stored, iterations, salt, expected)) return {};
    // Derives with the stored salt, iteration count and length, so the result equals `stored`
    // exactly when the password matches.
    std::vector<unsigned char> got(expected.size());
    if (!Derive(password, salt.data(), static_cast<int>(salt.size()), iterations, got.data(),
                static_cast<int>(got.size())))
        return {};
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + ToHex(salt.data(), salt.size()) + "$" +
           ToHex(got.data(), got.size());
}

int HashIterations(const std::string& stored) {
    int iterations = 0;
    std::vector<unsigned char> salt, expected;
    return ParseHash(stored, iterations, salt, expected) ? iterations : 0;
}

bool CheckPassword(const std::string& password, const std::string& stored, int iterations) {
    // Any parsable hash goes to the real check. Otherwise a key is still derived so that the time
    // spent resembles a real check.
    if (HashIterations(stored) > 0) return VerifyPassword(password, stored);
    static const unsigned char kSalt[kSaltBytes] = {};
    unsigned char wasted[kHashBytes];
    // The derived key and the call's result are discarded; the call only spends time.
    Derive(password, kSalt, kSaltBytes, iterations > 0 ? iterations : 1, wasted, kHashBytes);
    return false;
}

}  // namespace dbe
