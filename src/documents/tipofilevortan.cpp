/*
 * Reads and writes a file of tagged records, each a small little-endian header followed by a text
 * payload. ReadRecord takes the header, then the payload, and leaves the results in m_header and
 * in the record GetRecord hands out. When m_readSize is known, bytes come from the buffer that
 * Ahead fills and Take consumes, and 16-bit payloads are decoded only on request; otherwise the
 * stream is read directly. Writing uses the current layout alone. A failed read ends in
 * ClearError, which also drops the current record.
 */
#include "documents/tipofilevortan.h"

#include "base/filepath.h"
#include "platform/fs.h"

#include <bit>
#include <cstring>
#include <new>

namespace {

// Low byte first whatever the host's own order: -2 is stored as FE FF.
void PutI16(u8* p, i16 v) {
    const u16 u = static_cast<u16>(v);
    p[0] = static_cast<u8>(u & 0xFF);
    p[1] = static_cast<u8>(u >> 8);
}

void PutI32(u8* p, i32 v) {
    const u32 u = static_cast<u32>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>((u >> (8 * i)) & 0xFF);
}

i16 GetI16(const u8* p) { return static_cast<i16>(static_cast<u16>(p[0] | (p[1] << 8))); }

i32 GetI32(const u8* p) {
    u32 u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | p[i];
    return static_cast<i32>(u);
}

}  // namespace

// A complemented unit is restored by flipping its 16 bits: 0xFFBE gives 0x0041. out must have room
// for units characters.
void VortanPayload::Decode(WChar* out) const {
    const WChar flip = complemented ? 0xFFFF : 0;
    if constexpr (std::endian::native == std::endian::little) {
        if (flip == 0) {
            std::memcpy(out, bytes, static_cast<std::size_t>(units) * 2);
            return;
        }
        // Copied through memcpy because a payload may start at an odd address in the buffer.
        for (u32 i = 0; i < units; ++i) {
            WChar unit;
            std::memcpy(&unit, bytes + 2 * static_cast<std::size_t>(i), 2);
            out[i] = static_cast<WChar>(unit ^ flip);
        }
    } else {
        for (u32 i = 0; i < units; ++i)
            out[i] = static_cast<WChar>((bytes[2 * i] | bytes[2 * i + 1] << 8) ^ flip);
    }
}

TipoFileVortan::TipoFileVortan(const CStringA& path) : TipoFile(path) {}

TipoFileVortan::~TipoFileVortan() = default;

// Besides the base class's state this forgets the record, its undecoded payload and the header, so
// after a failure GetRecord returns an empty record.
void TipoFileVortan::ClearError() {
    TipoFile::ClearError();
    m_record.Clear();
    m_pending = false;
    m_payload = VortanPayload{};
    m_header = VortanHeader{};
}

bool TipoFileVortan::Open(int mode, const char* text) {
    m_writeLevel = 0;
    // Done before the base class opens anything, since bytes buffered earlier belong to the
    // previous position.
    DropReadAhead();
    const bool ok = TipoFile::Open(mode, text);
    // A file opened only for reading keeps its size while we read it; asking the file
    // system for every record would cost more than reading the record.
    m_readSize = ok && mode == 0 ? pl::FileSizeOf(ToFileSystemPath(GetFullPath())) : -1;
    return ok;
}

// Without dropping the buffer, Take would go on handing out bytes from the old position.
bool TipoFileVortan::Seek(long position) {
    DropReadAhead();
    return TipoFile::Seek(position);
}

// With a buffer in use the stream itself stands beyond the bytes handed out, so the position is
// counted from the buffer: filled from offset 100 with 30 bytes taken, it is 130.
long TipoFileVortan::Tell() const {
    if (m_aheadFrom >= 0) return static_cast<long>(m_aheadFrom + static_cast<long long>(m_aheadAt));
    return TipoFile::Tell();
}

void TipoFileVortan::DropReadAhead() {
    // Must come before the buffer is released, because the pending payload points into it.
    if (m_pending) GetRecord();  // the current record stays readable
    m_payload = VortanPayload{};
    m_ahead.reset();
    m_aheadSize = m_aheadAt = m_aheadEnd = 0;
    // The stream stays where the last fill left it; both callers, Open and Seek, set the position
    // afterwards.
    m_aheadFrom = -1;
}

// Records are small and many: the file is read a few megabytes at a time and the records
// taken from memory, rather than two reads of the stream each.
std::size_t TipoFileVortan::Ahead(std::size_t bytes) {
    // The result is what can be taken from m_aheadAt on: more than asked when the buffer holds it,
    // less at the end of the file or when memory runs out.
    const std::size_t unread = m_aheadEnd - m_aheadAt;
    if (unread >= bytes) return unread;
    if (m_aheadFrom < 0) {
        const long at = TipoFile::Tell();
        if (at < 0) return 0;
        m_aheadFrom = at;
    }
    const std::size_t size = bytes > kReadAhead ? bytes : kReadAhead;
    if (size > m_aheadSize) {
        std::unique_ptr<u8[]> bigger(new (std::nothrow) u8[size]);
        // The old buffer and its counters are still intact here, so the unread bytes can be taken
        // as before.
        if (bigger == nullptr) return unread;
        if (unread != 0) std::memcpy(bigger.get(), m_ahead.get() + m_aheadAt, unread);
        m_ahead = std::move(bigger);
        m_aheadSize = size;
    } else if (unread != 0 && m_aheadAt != 0) {
        std::memmove(m_ahead.get(), m_ahead.get() + m_aheadAt, unread);
    }
    // m_aheadFrom is the file offset of the buffer's first byte, so it grows by what was
    // discarded. With 900 of 1000 bytes taken from offset 0, the last 100 move to the front,
    // m_aheadFrom becomes 900 and Tell still answers 900.
    m_aheadFrom += static_cast<long long>(m_aheadAt);
    m_aheadAt = 0;
    m_aheadEnd = unread;
    while (m_aheadEnd < m_aheadSize) {
        const std::size_t got = ReadAvailable(m_ahead.get() + m_aheadEnd, m_aheadSize - m_aheadEnd);
        if (got == 0) break;
        m_aheadEnd += got;
    }
    return m_aheadEnd;
}

// On return bytes holds the count really given, which may be smaller. The pointer lasts only until
// the next call that refills or drops the buffer.
const u8* TipoFileVortan::Take(std::size_t& bytes) {
    const std::size_t there = Ahead(bytes);
    if (there < bytes) bytes = there;
    const u8* at = m_ahead != nullptr ? m_ahead.get() + m_aheadAt : nullptr;
    m_aheadAt += bytes;
    return at;
}

// Answers -1 when the position or the size cannot be had, which ReadRecord treats as a failure.
long long TipoFileVortan::BytesLeft() const {
    const long at = Tell();
    if (at < 0) return -1;
    const long long size = m_readSize >= 0 ? m_readSize : pl::FileSizeOf(ToFileSystemPath(GetFullPath()));
    if (size < 0) return -1;
    return size - at;
}

// Gives either copy, filled from the stream, or a pointer straight into the buffer; a header cut
// short gives nullptr.
const u8* TipoFileVortan::ReadHeaderBytes(u8* copy, std::size_t size) {
    if (m_readSize < 0) return ReadBlock(copy, static_cast<int>(size), 1) ? copy : nullptr;
    std::size_t n = size;
    const u8* raw = Take(n);
    return n == size ? raw : nullptr;
}

bool TipoFileVortan::ReadCurrentHeader() {
    u8 copy[kHeaderSize];
    const u8* raw = ReadHeaderBytes(copy, kHeaderSize);
    if (raw == nullptr) return false;
    m_header.tag = GetI16(raw);
    m_header.level = raw[2];
    m_header.flag = raw[3];
    m_header.length = GetI32(raw + 4);
    m_header.reserved = GetI16(raw + 8);
    return true;
}

// The length is only 16 bits here, and flag is set to 0 because inversion in this layout comes
// from switch records, not from the header.
bool TipoFileVortan::ReadOldHeader() {
    u8 copy[kOldHeaderSize];
    const u8* raw = ReadHeaderBytes(copy, kOldHeaderSize);
    if (raw == nullptr) return false;
    m_header.tag = GetI16(raw);
    m_header.level = raw[2];
    m_header.flag = 0;
    m_header.length = GetI16(raw + 4);
    m_header.reserved = GetI16(raw + 6);
    return true;
}

// Decodes at most once: m_pending is cleared first, and later calls return the record as it
// stands.
ContCampo& TipoFileVortan::GetRecord() {
    if (m_pending) {
        m_pending = false;
        if (WChar* units = m_record.FillIn(m_payload.units)) m_payload.Decode(units);
    }
    return m_record;
}

// False both at the end of the file and on a damaged record. The payload is forgotten first, since
// reading the next header may move the buffer under it.
bool TipoFileVortan::ReadRecord() {
    m_record.Clear();
    m_pending = false;
    m_payload = VortanPayload{};
    const bool oldLayout = m_version <= kLastOldLayoutVersion;
    for (;;) {
        if (!(oldLayout ? ReadOldHeader() : ReadCurrentHeader())) {
            ClearError();
            return false;
        }
        if (!oldLayout) break;
        // The switches of the old byte inversion are not records of the document.
        if (m_header.tag == kTagInversionOn) m_inverted = 1;
        else if (m_header.tag == kTagInversionOff) m_inverted = 0;
        else break;
    }
    // A record without payload is valid: its header counts and the record stays empty.
    if (m_header.length <= 0) return true;

    // A damaged length must not make us allocate what the file cannot hold.
    const long long unitSize = oldLayout ? 1 : 2;
    // Lengths count characters, so in the current layout a length of 500 needs 1000 bytes and is
    // refused when 800 are left.
    const long long left = BytesLeft();
    if (left < 0 || static_cast<long long>(m_header.length) * unitSize > left) {
        ClearError();
        return false;
    }
    if (oldLayout) {
        CStringA text;
        if (m_readSize >= 0) {
            std::size_t n = static_cast<std::size_t>(m_header.length);
            const u8* bytes = Take(n);
            if (n == 0) {
                ClearError();
                return false;
            }
            text.AssignChars(reinterpret_cast<const char*>(bytes), static_cast<u32>(n));
        } else if (!ReadText(text, m_header.length)) {
            ClearError();
            return false;
        }
        // Over the whole payload: a character 255 is stored as 0 and must not end the decoding.
        if (m_inverted != 0) text.Complement(text.Length());
        m_record.FromTaggedText(text);
        return true;
    }
    if (m_readSize >= 0) {
        // Decoded only when asked for: the rows of a table go straight into their own storage.
        std::size_t n = static_cast<std::size_t>(m_header.length) * 2;
        m_payload.bytes = Take(n);
        m_payload.units = static_cast<u32>(n / 2);
        m_payload.complemented = m_header.flag == 1;
        // The inversion is now noted in the payload; clearing the flag shows the header's reader
        // that nothing is left to undo.
        m_header.flag = 0;
        if (m_payload.units == 0) {
            ClearError();
            return false;
        }
        m_pending = true;
        return true;
    }
    if (!ReadWideText(m_record, m_header.length)) {
        ClearError();
        return false;
    }
    if (m_header.flag == 1) {
        m_record.Complement();
        m_header.flag = 0;
    }
    return true;
}

// Writes a header alone, with no payload after it, at the current write level.
bool TipoFileVortan::BeginBlock(int tag) {
    VortanHeader h;
    h.tag = static_cast<i16>(tag);
    h.level = static_cast<u8>(m_writeLevel);
    return WriteHeader(h);
}

bool TipoFileVortan::WriteRecord(const ContCampo& record, int recordNumber) {
    // Complement works in place, so it is applied to a copy and the caller's record keeps its
    // text.
    m_outRecord = record;
    m_outHeader = VortanHeader{};
    m_outHeader.tag = static_cast<i16>(recordNumber);
    m_outHeader.level = static_cast<u8>(m_writeLevel);
    m_outHeader.length = static_cast<i32>(m_outRecord.Length());
    // Flag 1 makes ReadRecord flip the text back; an empty record keeps flag 0 and is a header
    // only.
    if (m_outHeader.length != 0) {
        m_outHeader.flag = 1;
        m_outRecord.Complement();
    }
    if (!WriteHeader(m_outHeader)) return false;
    if (m_outHeader.length != 0 && !WriteWideText(m_outRecord)) {
        ClearError();
        return false;
    }
    return true;
}

// Fields are placed byte by byte at the offsets ReadCurrentHeader uses, so the two must change
// together.
bool TipoFileVortan::WriteHeader(const VortanHeader& header) {
    if (!IsOpen()) return false;
    u8 raw[kHeaderSize];
    PutI16(raw, header.tag);
    raw[2] = header.level;
    raw[3] = header.flag;
    PutI32(raw + 4, header.length);
    PutI16(raw + 8, header.reserved);
    if (!WriteBlock(raw, kHeaderSize, 1)) {
        ClearError();
        return false;
    }
    return true;
}
