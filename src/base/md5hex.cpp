#include "base/md5hex.h"

#include <cryptopp/hex.h>
#include <cryptopp/md5.h>

CStringA Md5Hex(const CStringA& text, bool upperCase) {
    if (text.Length() == 0) return CStringA();
    CryptoPP::Weak::MD5 md5;
    CryptoPP::byte digest[CryptoPP::Weak::MD5::DIGESTSIZE];
    md5.CalculateDigest(digest, reinterpret_cast<const CryptoPP::byte*>(text.CStr()), text.Length());
    char hex[2 * CryptoPP::Weak::MD5::DIGESTSIZE + 1];
    CryptoPP::HexEncoder encoder(new CryptoPP::ArraySink(reinterpret_cast<CryptoPP::byte*>(hex),
                                                         sizeof hex - 1),
                                 upperCase);
    encoder.Put(digest, sizeof digest);
    encoder.MessageEnd();
    hex[sizeof hex - 1] = 0;
    return CStringA(hex);
}
