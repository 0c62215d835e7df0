/*
 * Turns a password into a text made of a prefix, iteration count, hex salt and hex digest, the
 * parts separated by '$', and checks a password against such a text. MakePasswordDigest draws a
 * salt and leaves the rest to MakePasswordDigestWith; for a digest text, PasswordMatches takes
 * salt and count out with Parse and derives again with them. Nothing here changes case, so callers
 * must pass the password upper-cased both times.
 */
#include "documents/passworddigest.h"

#include <cryptopp/hmac.h>
#include <cryptopp/osrng.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>

#include <cstring>
#include <string>

namespace {

constexpr const char* kPrefix = "pbkdf2-sha256$";
constexpr u32 kSaltSize = 16;
constexpr u32 kDigestSize = 32;

std::string Hex(const u8* bytes, u32 n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (u32 i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
    }
    return out;
}

// Lower-case hex only, so that a digest text has exactly one spelling.
bool Unhex(const std::string& text, u8* out, u32 n) {
    // A salt of 16 bytes needs exactly 32 characters. On a later failure out may already be partly
    // written.
    if (text.size() != n * 2) return false;
    for (u32 i = 0; i < n * 2; ++i) {
        char c = text[i];
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else return false;
        // For "a7", 'a' is 10 and stores 0xA0, then 7 is or-ed in, giving 0xA7.
        if (i % 2 == 0) out[i / 2] = static_cast<u8>(v << 4);
        else out[i / 2] = static_cast<u8>(out[i / 2] | v);
    }
    return true;
}

void Derive(const CStringA& password, const u8* salt, u32 iterations, u8* digest) {
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> kdf;
    kdf.DeriveKey(digest, kDigestSize, 0, reinterpret_cast<const CryptoPP::byte*>(password.CStr()),
                  password.Length(), salt, kSaltSize, iterations);
}

struct Parsed {
    u32 iterations = 0;
    u8 salt[kSaltSize] = {};
    u8 digest[kDigestSize] = {};
};

bool Parse(const CStringA& stored, Parsed& out) {
    std::string text(stored.CStr(), stored.Length());
    const std::size_t prefix = std::strlen(kPrefix);
    if (text.compare(0, prefix, kPrefix) != 0) return false;
    std::size_t d1 = text.find('$', prefix);
    if (d1 == std::string::npos) return false;
    std::size_t d2 = text.find('$', d1 + 1);
    if (d2 == std::string::npos) return false;
    std::string count = text.substr(prefix, d1 - prefix);
    // Bounded before it is read, so no count can overflow or be absurd.
    if (count.empty() || count.size() > 7 || count[0] == '0') return false;
    u32 iterations = 0;
    for (char c : count) {
        if (c < '0' || c > '9') return false;
        iterations = iterations * 10 + static_cast<u32>(c - '0');
    }
    if (iterations > kPasswordMaxIterations) return false;
    out.iterations = iterations;
    // The last part runs to the end of the text, so a further '$' lands in it and fails as hex.
    // out is complete only when the result is true.
    return Unhex(text.substr(d1 + 1, d2 - d1 - 1), out.salt, kSaltSize) &&
           Unhex(text.substr(d2 + 1), out.digest, kDigestSize);
}

}  // namespace

// iterations must lie between 1 and kPasswordMaxIterations and have at most seven digits, or Parse
// will not accept the text made here.
CStringA MakePasswordDigestWith(const CStringA& upperCased, const u8 (&salt)[16], u32 iterations) {
    u8 digest[kDigestSize];
    Derive(upperCased, salt, iterations, digest);
    std::string text = kPrefix + std::to_string(iterations) + "$" + Hex(salt, kSaltSize) + "$" +
                       Hex(digest, kDigestSize);
    return CStringA(text.c_str());
}

CStringA MakePasswordDigest(const CStringA& upperCased) {
    u8 salt[kSaltSize];
    // A new salt for each call makes two texts for one password differ, so a password is checked
    // through PasswordMatches and not by comparing texts.
    CryptoPP::AutoSeededRandomPool random;
    random.GenerateBlock(salt, kSaltSize);
    return MakePasswordDigestWith(upperCased, salt, kPasswordIterations);
}

bool IsPasswordDigest(const CStringA& stored) {
    Parsed parsed;
    return Parse(stored, parsed);
}

bool PasswordMatches(const CStringA& stored, const CStringA& upperCased) {
    Parsed parsed;
    if (!Parse(stored, parsed)) return stored.Equals(upperCased);
    u8 digest[kDigestSize];
    Derive(upperCased, parsed.salt, parsed.iterations, digest);
    // Constant time is not needed here (nothing remote asks), but costs nothing.
    u8 diff = 0;
    // XOR leaves bits set where two bytes differ and OR keeps them, so a single mismatch makes
    // diff non-zero.
    for (u32 i = 0; i < kDigestSize; ++i) diff = static_cast<u8>(diff | (digest[i] ^ parsed.digest[i]));
    return diff == 0;
}
