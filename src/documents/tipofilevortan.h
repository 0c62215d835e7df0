// The record stream of document files: after the 100-byte file header, a flat run of
// records, each a small header and a tagged field record as payload. Levels in the headers
// give the block structure; the tree readers build on that alone.
#pragma once
#include "base/contcampo.h"
#include "base/cstringa.h"
#include "platform/core.h"
#include "documents/tipofile.h"

#include <cstddef>
#include <memory>

// The current layout's record header, exactly as stored (10 bytes, little-endian).
struct VortanHeader {
    i16 tag = 0;       // block tag of a begin record, record number of a value record
    u8 level = 0;      // nesting depth, 0 for the document block
    u8 flag = 0;       // 1: payload stored complemented
    i32 length = 0;    // payload length in UTF-16 units
    i16 reserved = 0;
};

// A record's payload as the file holds it, for readers that decode it straight into their
// own storage: units little-endian, complemented when the header says so.
struct VortanPayload {
    const u8* bytes = nullptr;
    u32 units = 0;
    bool complemented = false;

    // The units as the record holds them; out has room for units.
    void Decode(WChar* out) const;
};

class TipoFileVortan : public TipoFile {
public:
    static constexpr int kHeaderSize = 10;
    static constexpr int kOldHeaderSize = 8;
    static constexpr int kCurrentVersion = 400;
    static constexpr int kLastOldLayoutVersion = 309;
    static constexpr int kTagInversionOn = 900;
    static constexpr int kTagInversionOff = 901;

    explicit TipoFileVortan(const CStringA& path);
    ~TipoFileVortan() override;

    void ClearError() override;
    [[nodiscard]] bool Open(int mode, const char* text) override;

    // The file header's major version; up to 309 selects the old 8-byte layout.
    void SetVersion(int version) { m_version = version; }
    int GetVersion() const { return m_version; }

    // False at the end of the file or on damaged data; the current record is then empty.
    [[nodiscard]] bool ReadRecord();
    int GetTag() const { return m_header.tag; }
    int GetLevel() const { return m_header.level; }
    ContCampo& GetRecord();
    const VortanHeader& GetHeader() const { return m_header; }
    // The current record undecoded, valid until the next read; only for the current layout
    // read from a file opened for reading only (HasPayload).
    bool HasPayload() const { return m_payload.bytes != nullptr; }
    // Whether every record read from now on with a payload has it there (HasPayload).
    bool GivesPayloads() const { return m_readSize >= 0 && m_version > kLastOldLayoutVersion; }
    const VortanPayload& GetPayload() const { return m_payload; }

    // A file opened for reading only is read ahead in large pieces: the position is that of
    // the records read so far, and a seek drops what was read ahead.
    [[nodiscard]] bool Seek(long position) override;
    long Tell() const override;

    [[nodiscard]] bool BeginBlock(int tag);
    void EnterLevel() { ++m_writeLevel; }
    void LeaveLevel() { --m_writeLevel; }
    int GetWriteLevel() const { return m_writeLevel; }
    [[nodiscard]] bool WriteRecord(const ContCampo& record, int recordNumber);
    [[nodiscard]] bool WriteHeader(const VortanHeader& header);

private:
    static constexpr std::size_t kReadAhead = std::size_t{4} << 20;

    bool ReadCurrentHeader();
    bool ReadOldHeader();
    // A header's bytes, from what was read ahead or into copy; null at the end of the file.
    const u8* ReadHeaderBytes(u8* copy, std::size_t size);
    // Bytes between the read position and the end of the file; -1 when unknown.
    long long BytesLeft() const;
    // At least bytes unread in the read-ahead, fewer only at the end of the file.
    std::size_t Ahead(std::size_t bytes);
    // Up to bytes of the file, consumed; the count actually there comes back in bytes.
    const u8* Take(std::size_t& bytes);
    void DropReadAhead();

    ContCampo m_record;
    bool m_pending = false;  // m_record still to be decoded from m_payload
    VortanPayload m_payload;
    std::unique_ptr<u8[]> m_ahead;
    std::size_t m_aheadSize = 0;
    std::size_t m_aheadAt = 0;   // next unread byte
    std::size_t m_aheadEnd = 0;  // bytes read into the buffer
    long long m_aheadFrom = -1;  // file position of the buffer's first byte; -1 none
    ContCampo m_outRecord;
    VortanHeader m_header;
    VortanHeader m_outHeader;
    i32 m_writeLevel = 0;
    i32 m_version = kCurrentVersion;
    u8 m_inverted = 0;
    long long m_readSize = -1;  // the size of a file opened for reading only
};
