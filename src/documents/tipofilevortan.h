// The record stream of document files: after the 100-byte file header, a flat run of
// records, each a small header and a tagged field record as payload. Levels in the headers
// give the block structure; the tree readers build on that alone.
#pragma once
#include "base/contcampo.h"
#include "base/cstringa.h"
#include "platform/core.h"
#include "documents/tipofile.h"

// The current layout's record header, exactly as stored (10 bytes, little-endian).
struct VortanHeader {
    i16 tag = 0;       // block tag of a begin record, record number of a value record
    u8 level = 0;      // nesting depth, 0 for the document block
    u8 flag = 0;       // 1: payload stored complemented
    i32 length = 0;    // payload length in UTF-16 units
    i16 reserved = 0;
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
    ContCampo& GetRecord() { return m_record; }
    const VortanHeader& GetHeader() const { return m_header; }

    [[nodiscard]] bool BeginBlock(int tag);
    void EnterLevel() { ++m_writeLevel; }
    void LeaveLevel() { --m_writeLevel; }
    int GetWriteLevel() const { return m_writeLevel; }
    [[nodiscard]] bool WriteRecord(const ContCampo& record, int recordNumber);
    [[nodiscard]] bool WriteHeader(const VortanHeader& header);

private:
    bool ReadCurrentHeader();
    bool ReadOldHeader();
    // Bytes between the read position and the end of the file; -1 when unknown.
    long long BytesLeft() const;

    ContCampo m_record;
    ContCampo m_outRecord;
    VortanHeader m_header;
    VortanHeader m_outHeader;
    i32 m_writeLevel = 0;
    i32 m_version = kCurrentVersion;
    u8 m_inverted = 0;
    long long m_readSize = -1;  // the size of a file opened for reading only
};
