// The record stream of the oldest document files (version 2): no file header, records with a
// 6-byte header and an 8-bit tagged payload, and a byte inversion switched by two records.
#pragma once
#include "base/contcampo.h"
#include "base/cstringa.h"
#include "platform/core.h"
#include "documents/tipofile.h"

// The record header exactly as stored (6 bytes, little-endian).
struct Ver2Header {
    i16 code = 0;  // block code or record number
    i16 level = 0;
    i16 length = 0;  // payload bytes; 0 or negative: none
};

class TipoFileVortanVer2 : public TipoFile {
public:
    static constexpr int kHeaderSize = 6;
    static constexpr int kCodeInversionOn = 900;
    static constexpr int kCodeInversionOff = 901;

    explicit TipoFileVortanVer2(const CStringA& path);
    ~TipoFileVortanVer2() override;

    void ClearError() override;
    [[nodiscard]] bool Open(int mode, const char* text) override;

    // False at the end of the file or when a payload runs past it; the record is then empty.
    [[nodiscard]] bool ReadRecord();
    int GetCode() const { return m_header.code; }
    int GetLevel() const { return m_header.level; }
    const ContCampo& GetRecord() const { return m_record; }
    // The size of the file opened for reading; -1 when unknown.
    long long GetSize() const { return m_size; }

private:
    ContCampo m_record;
    Ver2Header m_header;
    i32 m_counter = 0;  // kept for the layout's sake; nothing reads it
    u8 m_inverted = 0;  // deliberately not reset by Open
    long long m_size = -1;
};
