// The 80-byte header at the start of every document file: the file type of the document,
// the format version and the system that wrote it, protected by a checksum. A file whose
// header does not check is not a document of the current or the previous format.
#pragma once
#include "platform/core.h"
#include "documents/cartellaappdes.h"

class TipoFileVortan;

struct FileHeader {
    static constexpr int kSize = 80;
    static constexpr int kReservedBytes = 40;
    static constexpr long kFirstRecord = 100;  // bytes 80..99 are zero
    static constexpr i32 kMajor = 400;
    static constexpr i32 kMinor = 0;

    i32 group = 0;
    i32 number = 0;
    i32 typeVersion = 0;
    i32 major = kMajor;
    i32 minor = kMinor;
    i32 platformId = 0;
    i32 codePage = 0;
    u8 reserved[kReservedBytes] = {};
    i32 reserved2 = 0;
    i32 reserved3 = 0;
    i32 checksum = 0;

    // File type 0/0/0, format 400.0, the running system's platform and code page.
    void Init();
    i32 Checksum() const;
    // The header's group and number, with the catalogue's version.
    CartellaAppDes GetAppDes() const;

    // The stored little-endian form and back; Decode takes exactly kSize bytes.
    void Encode(u8 (&raw)[kSize]) const;
    void Decode(const u8 (&raw)[kSize]);
};

// False when 80 bytes cannot be read or the checksum does not match; on success the
// stream stands at the first record.
bool ReadFileHeader(TipoFileVortan& file, FileHeader& header);
// Stores the checksum in header, writes it and the zero bytes up to the first record, and
// leaves the stream at the first record.
bool WriteFileHeader(TipoFileVortan& file, FileHeader& header);
