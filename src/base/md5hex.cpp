#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1  // MD5 sits in the weak namespace
#include "base/md5hex.h"

#include <cryptopp/md5.h>

CStringA Md5Hex(const CStringA& text, bool upperCase) { return Md5HexBytes(text.View(), upperCase); }

// The digits are written here rather than through a filter chain: chained digests call this
// once or twice per row of a table.
CStringA Md5HexBytes(std::string_view bytes, bool upperCase) {
    if (bytes.empty()) return CStringA();
    CryptoPP::Weak::MD5 md5;
    CryptoPP::byte digest[CryptoPP::Weak::MD5::DIGESTSIZE];
    md5.CalculateDigest(digest, reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size());
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    char hex[2 * CryptoPP::Weak::MD5::DIGESTSIZE];
    for (unsigned i = 0; i < sizeof digest; ++i) {
        hex[2 * i] = digits[digest[i] >> 4];
        hex[2 * i + 1] = digits[digest[i] & 0x0F];
    }
    CStringA out;
    out.AssignChars(hex, sizeof hex);
    return out;
}
