/*
 * Turns the bytes of a 32-bit resource file into a searchable list of entries and hands out views
 * of their data. The three factories differ in who owns the bytes; each then runs the same parse,
 * and a module that fails it is dropped, so a caller holds either a fully checked module or
 * nullptr. Lookups go through one search by type, name and language, and the data and string
 * lookups build on it. Entries store offsets, not pointers, and the spans handed out point into
 * the module's bytes, so they are valid only as long as those bytes are.
 */
#include "platform/res.h"
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pl {

namespace {

// A language library larger than this is not one of ours; refusing it avoids reading an
// arbitrary file into memory.
constexpr std::size_t kMaxModuleBytes = 64u * 1024u * 1024u;
// The smallest header: sizes (8), two ordinals (8), the fixed tail (16).
constexpr std::size_t kMinHeader = 32;

// The caller must have checked that two bytes remain at `at`; nothing is checked here.
u16 ReadU16(std::span<const u8> b, std::size_t at) {
    return static_cast<u16>(b[at] | (b[at + 1] << 8));
}

// Each byte is widened before its shift, so a top byte of 0x80 or more does not shift into the
// sign bit of an int.
u32 ReadU32(std::span<const u8> b, std::size_t at) {
    return static_cast<u32>(b[at]) | (static_cast<u32>(b[at + 1]) << 8) |
           (static_cast<u32>(b[at + 2]) << 16) | (static_cast<u32>(b[at + 3]) << 24);
}

// Reads an ordinal or a zero-terminated name starting at `at`, not beyond `end`.
// Returns false when it runs past `end`.
bool ReadId(std::span<const u8> b, std::size_t& at, std::size_t end, ResId& out) {
    // `at` must not be past `end` on entry, since the unsigned subtraction would wrap to a huge
    // value. Each step below moves `at` only after checking, which keeps that true for the next
    // call.
    if (end - at < 2) return false;
    if (ReadU16(b, at) == 0xFFFF) {
        if (end - at < 4) return false;
        out = ResId(ReadU16(b, at + 2));
        at += 4;
        return true;
    }
    // The unit already looked at is read again here as the first of the name; a first unit of zero
    // gives an empty name, not an ordinal.
    std::u16string name;
    for (;;) {
        if (end - at < 2) return false;
        const u16 unit = ReadU16(b, at);
        at += 2;
        if (unit == 0) break;
        name.push_back(static_cast<char16_t>(unit));
    }
    out = ResId(std::u16string_view(name));
    return true;
}

// Changes a to z only; accented letters stay as they are and so match only themselves.
char16_t AsciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? c - (u'a' - u'A') : c; }

// Rounds up to a multiple of four: 37 gives 40, and 40 stays 40.
std::size_t AlignUp4(std::size_t v) { return (v + 3) & ~static_cast<std::size_t>(3); }

// Type 6 with name 3 gives 0x00060003, so sorting by key groups the entries by type and then by
// name.
u32 NumberKey(u16 type, u16 name) { return static_cast<u32>(type) << 16 | name; }

}  // namespace

// An ordinal and a name never match, even when the name spells the same number.
bool ResId::Matches(const ResId& other) const {
    if (isOrdinal != other.isOrdinal) return false;
    if (isOrdinal) return ordinal == other.ordinal;
    if (name.size() != other.name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (AsciiUpper(name[i]) != AsciiUpper(other.name[i])) return false;
    return true;
}

std::unique_ptr<ResModule> ResModule::FromFile(const std::string& utf8Path) {
    // O_NONBLOCK keeps the open from hanging on a named pipe without a writer; the test for a
    // regular file below then turns such a path away.
    const int fd = ::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    std::unique_ptr<ResModule> module;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        static_cast<std::size_t>(st.st_size) <= kMaxModuleBytes) {
        std::vector<u8> bytes(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        // read may deliver less than was asked for, so it is repeated. A file that has shrunk
        // since fstat ends the loop early and fails the size test below.
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (got == bytes.size()) {
            // The constructor is private, which rules out std::make_unique.
            module.reset(new ResModule());
            module->m_owned = std::move(bytes);
            // The view is taken after the move, so that it refers to the buffer the module now
            // owns.
            module->m_bytes = module->m_owned;
            if (!module->Parse()) module.reset();
        }
    }
    ::close(fd);
    return module;
}

std::unique_ptr<ResModule> ResModule::FromBytes(std::span<const u8> bytes) {
    std::unique_ptr<ResModule> module(new ResModule());
    module->m_owned.assign(bytes.begin(), bytes.end());
    module->m_bytes = module->m_owned;
    if (!module->Parse()) return nullptr;
    return module;
}

std::unique_ptr<ResModule> ResModule::FromStaticBytes(std::span<const u8> bytes) {
    std::unique_ptr<ResModule> module(new ResModule());
    // m_owned stays empty here; the module only looks at the caller's bytes.
    module->m_bytes = bytes;
    if (!module->Parse()) return nullptr;
    return module;
}

// Every size and offset is checked against what the data still holds; one bad entry
// rejects the whole module, since a damaged library is not worth half-trusting.
bool ResModule::Parse() {
    const std::span<const u8> b = m_bytes;
    const std::size_t total = b.size();
    // The file opens with an empty entry of 32 bytes that marks the 32-bit format.
    if (total < kMinHeader) return false;
    if (ReadU32(b, 0) != 0 || ReadU32(b, 4) != kMinHeader || ReadU32(b, 8) != 0x0000FFFF ||
        ReadU32(b, 12) != 0x0000FFFF)
        return false;
    std::size_t pos = kMinHeader;
    while (pos < total) {
        const std::size_t left = total - pos;
        if (left < 8) return false;
        const std::size_t dataSize = ReadU32(b, pos);
        const std::size_t headerSize = ReadU32(b, pos + 4);
        // This test must come before the next one: with a header larger than `left`, the
        // subtraction there would wrap and let any data size pass.
        if (headerSize < kMinHeader || headerSize > left) return false;
        if (dataSize > left - headerSize) return false;
        const std::size_t headerEnd = pos + headerSize;
        ResEntry e;
        std::size_t at = pos + 8;
        if (!ReadId(b, at, headerEnd, e.type) || !ReadId(b, at, headerEnd, e.name)) return false;
        // The padding counts from the start of the entry. An ordinal type (4 bytes) and the name
        // "AB" (6 with its zero) after the two sizes (8) end at 18, so the fixed fields start at
        // 20.
        at = pos + AlignUp4(at - pos);
        if (at > headerEnd || headerEnd - at < 16) return false;
        e.dataVersion = ReadU32(b, at);
        e.memoryFlags = ReadU16(b, at + 4);
        e.language = ReadU16(b, at + 6);
        e.version = ReadU32(b, at + 8);
        e.characteristics = ReadU32(b, at + 12);
        // The data starts where the stated header size ends, so extra header bytes after the fixed
        // fields are skipped.
        e.offset = headerEnd;
        e.size = static_cast<u32>(dataSize);
        // Further empty marker entries carry nothing.
        if (!(e.type.isOrdinal && e.type.ordinal == 0)) m_entries.push_back(std::move(e));
        // A header of 32 and data of 5 bytes end at 37 from the entry's start, so the next entry
        // begins at 40.
        const std::size_t next = headerEnd + dataSize;
        // The padding after the last entry may be missing.
        pos = AlignUp4(next - pos) + pos;
        // Without this a missing final padding would leave `pos` beyond the end.
        if (pos > total) pos = total;
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const ResEntry& e = m_entries[i];
        if (e.type.isOrdinal && e.name.isOrdinal)
            m_byNumber.emplace_back(NumberKey(e.type.ordinal, e.name.ordinal), static_cast<u32>(i));
    }
    // Equal keys are ordered by entry position, so the first one found is also the first in the
    // file.
    std::sort(m_byNumber.begin(), m_byNumber.end());
    return true;
}

// The pointer returned refers into m_entries, which does not change after parsing, and lives as
// long as the module.
const ResEntry* ResModule::Find(const ResId& type, const ResId& name, u16 language) const {
    const ResEntry* first = nullptr;
    if (type.isOrdinal && name.isOrdinal) {
        const u32 key = NumberKey(type.ordinal, name.ordinal);
        // Position 0 is the lowest possible, so the search lands on the first entry with this key.
        auto at = std::lower_bound(m_byNumber.begin(), m_byNumber.end(), std::make_pair(key, 0u));
        for (; at != m_byNumber.end() && at->first == key; ++at) {
            const ResEntry& e = m_entries[at->second];
            if (e.language == language) return &e;
            if (first == nullptr) first = &e;
        }
        // A language-neutral entry has already been returned in the loop, so language 0 gets the
        // first of any language here.
        return language == 0 ? first : nullptr;
    }
    // Entries with a name on either side are not in the number index and need a scan of the whole
    // list.
    for (const ResEntry& e : m_entries) {
        if (!e.type.Matches(type) || !e.name.Matches(name)) continue;
        if (e.language == language) return &e;
        if (first == nullptr) first = &e;
    }
    return language == 0 ? first : nullptr;
}

// The entry must come from this same module, as its offset means nothing in another one.
std::span<const u8> ResModule::Data(const ResEntry& entry) const {
    return m_bytes.subspan(entry.offset, entry.size);
}

// A resource of zero length also gives an empty span; Find tells the two cases apart.
std::span<const u8> ResModule::FindData(const ResId& type, const ResId& name, u16 language) const {
    const ResEntry* e = Find(type, name, language);
    return e != nullptr ? Data(*e) : std::span<const u8>();
}

bool ResModule::FindString(u32 id, u16 language, std::u16string& out) const {
    out.clear();
    // String 100 lies in block 7 as entry 4. The test below refuses ids whose block number would
    // not fit an ordinal.
    const u32 block = id / 16 + 1;
    if (block > 0xFFFF) return false;
    const ResEntry* e = Find(ResId(RT_STRING), ResId(static_cast<u16>(block)), language);
    if (e == nullptr) return false;
    const std::span<const u8> data = Data(*e);
    std::size_t at = 0;
    // The strings have no index: each is a count of units followed by the units, so the earlier
    // ones must be stepped over. The loop ends by entry 15 at the latest.
    for (u32 i = 0;; ++i) {
        if (data.size() - at < 2) return false;
        const std::size_t count = ReadU16(data, at);
        at += 2;
        if (count > (data.size() - at) / 2) return false;
        if (i == id % 16) {
            out.resize(count);
            for (std::size_t k = 0; k < count; ++k)
                out[k] = static_cast<char16_t>(ReadU16(data, at + 2 * k));
            return true;
        }
        at += 2 * count;
    }
}

}  // namespace pl

extern "C" {
extern const unsigned char kel_program_res[];
extern const std::size_t kel_program_res_size;
}

namespace pl {

const ResModule* ProgramModule() {
    // Parsed once, on the first call, and kept until the program ends; later calls return the same
    // pointer.
    static const std::unique_ptr<ResModule> module =
        ResModule::FromStaticBytes(std::span<const u8>(kel_program_res, kel_program_res_size));
    return module.get();
}

}  // namespace pl
