// Any bytes as they reach the command service: decoded as a frame of a transaction and of an
// answer, and taken as a command text by the request parser. Nothing may crash, read out of
// bounds or grow without bound.
#include "base/paramdde.h"
#include "platform/dde.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    pl::DdeTransaction t;
    if (pl::DecodeDdeTransaction(bytes, t)) {
        // What decodes must encode to the same bytes.
        if (pl::EncodeDdeTransaction(t) != bytes) __builtin_trap();
    }
    pl::DdeAnswer a;
    if (pl::DecodeDdeAnswer(bytes, a) && pl::EncodeDdeAnswer(a) != bytes) __builtin_trap();

    CStringA text;
    text.AssignChars(bytes.data(), static_cast<u32>(bytes.size()));
    ParamDDE request(text);
    const int fields = request.FieldCount();
    for (int i = -1; i <= fields + 1; ++i) {
        const CStringA field = request.GetParam(i);
        if (i >= fields && field.HasText()) __builtin_trap();
        if (field.Length() > text.Length()) __builtin_trap();
    }
    (void)request.GetCommand();
    return 0;
}
