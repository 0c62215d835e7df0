// Modules of resources: the program's own set embedded in the executable, or a language
// library read from a file. Both are resource files of the 32-bit format that resource
// compilers write; nothing in them is ever executed.
#pragma once
#include "platform/core.h"
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pl {

// Resource types by ordinal; stored data quotes these numbers.
constexpr u16 RT_CURSOR = 1;
constexpr u16 RT_BITMAP = 2;
constexpr u16 RT_ICON = 3;
constexpr u16 RT_MENU = 4;
constexpr u16 RT_DIALOG = 5;
constexpr u16 RT_STRING = 6;
constexpr u16 RT_ACCELERATOR = 9;
constexpr u16 RT_GROUP_CURSOR = 12;
constexpr u16 RT_GROUP_ICON = 14;
constexpr u16 RT_VERSION = 16;

// A resource type or name: a 16-bit ordinal or a name. Names compare without regard to
// ASCII case, as resource compilers upper-case them.
struct ResId {
    bool isOrdinal = true;
    u16 ordinal = 0;
    std::u16string name;

    ResId() = default;
    ResId(u16 ord) : ordinal(ord) {}  // NOLINT: ordinals are written as plain numbers
    explicit ResId(std::u16string_view n) : isOrdinal(false), name(n) {}
    bool Matches(const ResId& other) const;
};

struct ResEntry {
    ResId type;
    ResId name;
    u16 language = 0;
    u16 memoryFlags = 0;
    u32 dataVersion = 0;
    u32 version = 0;
    u32 characteristics = 0;
    std::size_t offset = 0;  // of the data within the module's bytes
    u32 size = 0;
};

class ResModule {
public:
    // nullptr when the file cannot be read or is not a well-formed resource file.
    static std::unique_ptr<ResModule> FromFile(const std::string& utf8Path);
    // The bytes are copied; nullptr when they are not a well-formed resource file.
    static std::unique_ptr<ResModule> FromBytes(std::span<const u8> bytes);
    // The bytes must outlive the module (the embedded set lives as long as the program).
    static std::unique_ptr<ResModule> FromStaticBytes(std::span<const u8> bytes);

    const std::vector<ResEntry>& Entries() const { return m_entries; }

    // Language 0 takes a language-neutral entry when there is one, else the first entry
    // of that type and name; any other language must match exactly. nullptr: none.
    const ResEntry* Find(const ResId& type, const ResId& name, u16 language = 0) const;
    std::span<const u8> Data(const ResEntry& entry) const;
    // Empty span when the resource is missing.
    std::span<const u8> FindData(const ResId& type, const ResId& name, u16 language = 0) const;

    // The UTF-16 units of string `id` (block id / 16 + 1, entry id mod 16). False when the
    // block or the entry is missing or the block is cut short; an entry of length 0 gives
    // true with an empty text.
    bool FindString(u32 id, u16 language, std::u16string& out) const;

private:
    ResModule() = default;
    bool Parse();

    std::vector<u8> m_owned;
    std::span<const u8> m_bytes;
    std::vector<ResEntry> m_entries;
    // (type << 16 | name, entry) of the entries named by numbers, in that order: strings are
    // looked up by the thousand while a large book is checked.
    std::vector<std::pair<u32, u32>> m_byNumber;
};

// The program's own resources, built into the executable. nullptr only when the embedded
// data is damaged, which a test catches.
const ResModule* ProgramModule();

}  // namespace pl
