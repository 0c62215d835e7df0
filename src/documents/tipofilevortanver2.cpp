/*
 * Reads the flat run of records of a version 2 file, one decoded payload and its header for each
 * successful ReadRecord. Open has to come first, since it takes the file size that ReadRecord
 * checks a positive payload length against. The two records that switch the inversion are consumed
 * inside the loop, so a caller never sees them.
 */
#include "documents/tipofilevortanver2.h"

#include "base/filepath.h"
#include "platform/fs.h"

namespace {

// The way through u16 keeps the sign: the bytes FF FF give -1, so a stored length can be negative.
i16 GetI16(const u8* p) { return static_cast<i16>(static_cast<u16>(p[0] | (p[1] << 8))); }

}  // namespace

TipoFileVortanVer2::TipoFileVortanVer2(const CStringA& path) : TipoFile(path) {}

TipoFileVortanVer2::~TipoFileVortanVer2() = default;

void TipoFileVortanVer2::ClearError() {
    TipoFile::ClearError();
    m_record.Clear();
    m_header = Ver2Header{};
}

bool TipoFileVortanVer2::Open(int mode, const char* text) {
    m_counter = 0;
    const bool ok = TipoFile::Open(mode, text);
    m_size = ok ? pl::FileSizeOf(ToFileSystemPath(GetFullPath())) : -1;
    return ok;
}

bool TipoFileVortanVer2::ReadRecord() {
    for (;;) {
        m_record.Clear();
        u8 raw[kHeaderSize];
        if (!ReadBlock(raw, kHeaderSize, 1)) {
            ClearError();
            return false;
        }
        m_header.code = GetI16(raw);
        m_header.level = GetI16(raw + 2);
        m_header.length = GetI16(raw + 4);
        if (m_header.length > 0) {
            // A damaged length must not read past the end of the file.
            const long at = Tell();
            if (at < 0 || m_size < 0 || m_header.length > m_size - at) {
                ClearError();
                return false;
            }
            CStringA text;
            if (!ReadText(text, m_header.length) ||
                text.Length() != static_cast<u32>(m_header.length)) {
                ClearError();
                return false;
            }
            // The whole payload, so that a character 255 (stored as 0) and what follows it
            // decode too.
            if (m_inverted != 0) text.Complement(text.Length());
            m_record.FromTaggedText(text);
        }
        // Looked at after the payload is decoded, so a switching record's own payload still
        // follows the inversion in force before it.
        if (m_header.code == kCodeInversionOn)
            m_inverted = 1;
        else if (m_header.code == kCodeInversionOff)
            m_inverted = 0;
        else
            return true;
    }
}
