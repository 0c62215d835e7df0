/*
 * Converts the document header between its fields and 80 stored bytes, and moves it to and from
 * the file. Writing computes the checksum before Encode, then adds zeros up to the first record;
 * reading decodes first and then compares the stored checksum with a newly computed one. Both
 * begin at offset 0 and, on success, leave the stream at kFirstRecord.
 */
#include "documents/fileheader.h"

#include "base/systemhelpers.h"
#include "documents/tipofilevortan.h"

#include <cstring>

namespace {

// Lowest byte first, whatever the machine's own order: 400 is 0x190 and is stored as 90 01 00 00.
void PutI32(u8* p, i32 v) {
    const u32 u = static_cast<u32>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>((u >> (8 * i)) & 0xFF);
}

i32 GetI32(const u8* p) {
    u32 u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | p[i];
    return static_cast<i32>(u);
}

// Seven 4-byte fields come first, 7 * 4 = 28; the 40 reserved bytes then end at 68, where
// reserved2 is stored.
constexpr int kReservedAt = 28;

}  // namespace

void FileHeader::Init() {
    *this = FileHeader{};
    platformId = GetPlatformId();
    codePage = SystemAnsiCodePage();
}

i32 FileHeader::Checksum() const {
    // Summed as unsigned so that the wrap-around is defined; the reserved bytes count signed.
    u32 sum = 17;
    // The stored checksum is not among the summed fields, or it could never match itself. With
    // major 400 and all else zero the result is 17 + 400 = 417; a reserved byte of 0xFF would
    // lower it by 1.
    for (i32 v : {group, number, typeVersion, major, minor, platformId, codePage, reserved2, reserved3})
        sum += static_cast<u32>(v);
    for (u8 b : reserved) sum += static_cast<u32>(static_cast<i32>(static_cast<i8>(b)));
    return static_cast<i32>(sum);
}

CartellaAppDes FileHeader::GetAppDes() const {
    return CartellaAppDes(group, number, CartellaAppDes::kCatalogueVersion);
}

void FileHeader::Encode(u8 (&raw)[kSize]) const {
    PutI32(raw + 0, group);
    PutI32(raw + 4, number);
    PutI32(raw + 8, typeVersion);
    PutI32(raw + 12, major);
    PutI32(raw + 16, minor);
    PutI32(raw + 20, platformId);
    PutI32(raw + 24, codePage);
    std::memcpy(raw + kReservedAt, reserved, kReservedBytes);
    PutI32(raw + 68, reserved2);
    PutI32(raw + 72, reserved3);
    PutI32(raw + 76, checksum);
}

void FileHeader::Decode(const u8 (&raw)[kSize]) {
    group = GetI32(raw + 0);
    number = GetI32(raw + 4);
    typeVersion = GetI32(raw + 8);
    major = GetI32(raw + 12);
    minor = GetI32(raw + 16);
    platformId = GetI32(raw + 20);
    codePage = GetI32(raw + 24);
    std::memcpy(reserved, raw + kReservedAt, kReservedBytes);
    reserved2 = GetI32(raw + 68);
    reserved3 = GetI32(raw + 72);
    checksum = GetI32(raw + 76);
}

bool ReadFileHeader(TipoFileVortan& file, FileHeader& header) {
    if (!file.Seek(0)) return false;
    u8 raw[FileHeader::kSize];
    if (!file.ReadBlock(raw, FileHeader::kSize, 1)) return false;
    header.Decode(raw);
    // The header is already overwritten when this fails, so after false its fields are not the
    // caller's former ones. The format version is not compared here.
    if (header.checksum != header.Checksum()) return false;
    return file.Seek(FileHeader::kFirstRecord);
}

bool WriteFileHeader(TipoFileVortan& file, FileHeader& header) {
    if (!file.Seek(0)) return false;
    header.checksum = header.Checksum();
    u8 raw[FileHeader::kSize];
    header.Encode(raw);
    if (!file.WriteBlock(raw, FileHeader::kSize, 1)) return false;
    // One zero more than needed: the first record overwrites the byte at offset 100.
    const u8 zero = 0;
    // Runs from 80 to 100 inclusive, 21 bytes, which leaves the stream at 101; the Seek below
    // brings it back to 100.
    for (long at = FileHeader::kSize; at <= FileHeader::kFirstRecord; ++at)
        if (!file.WriteBlock(&zero, 1, 1)) return false;
    return file.Seek(FileHeader::kFirstRecord);
}
