/*
 * Decodes accelerator resources into entry lists and looks keys up in them. Load finds the raw
 * bytes and FromTemplate parses them; the two lookups split the entries by FVIRTKEY, so a virtual
 * key never matches a character entry.
 */
#include "platform/accel.h"

#include "platform/res.h"
#include "platform/window.h"

namespace pl {

namespace {
constexpr std::size_t kEntrySize = 8;  // flags, key, command, padding
constexpr u16 kLastEntry = 0x80;
}  // namespace

std::unique_ptr<TAccelTable> TAccelTable::Load(int id, const ResModule* module) {
    if (module == nullptr) module = CurrentResModule();
    // Checked before the cast to 16 bits, where 65537 would turn into id 1.
    if (module == nullptr || id < 0 || id > 0xFFFF) return nullptr;
    const std::span<const u8> data =
        module->FindData(ResId(RT_ACCELERATOR), ResId(static_cast<u16>(id)));
    if (data.empty()) return nullptr;
    return FromTemplate(data);
}

// The last entry carries a mark; entries must come whole, and a table that runs out
// before its mark is cut short, so it is refused.
std::unique_ptr<TAccelTable> TAccelTable::FromTemplate(std::span<const u8> bytes) {
    std::vector<TAccelEntry> entries;
    auto u16At = [&](std::size_t at) { return static_cast<u16>(bytes[at] | (bytes[at + 1] << 8)); };
    for (std::size_t at = 0;; at += kEntrySize) {
        // The offset grows only past a whole entry, so this unsigned subtraction cannot wrap; 20
        // bytes without a mark fail at offset 16, with 4 left.
        if (bytes.size() - at < kEntrySize) return nullptr;
        const u16 flags = u16At(at);
        // Flags 0x89 are stored as 0x09, a virtual key with Ctrl.
        entries.push_back({static_cast<u16>(flags & ~kLastEntry), u16At(at + 2), u16At(at + 4)});
        if (flags & kLastEntry) break;
    }
    return std::make_unique<TAccelTable>(std::move(entries));
}

int TAccelTable::TranslateKey(u32 vk, bool shift, bool ctrl, bool alt) const {
    // The first match in table order wins.
    for (const TAccelEntry& e : m_entries) {
        if (!(e.flags & FVIRTKEY) || e.key != vk) continue;
        if (((e.flags & FSHIFT) != 0) != shift || ((e.flags & FCONTROL) != 0) != ctrl ||
            ((e.flags & FALT) != 0) != alt)
            continue;
        return e.cmd;
    }
    return -1;
}

int TAccelTable::TranslateChar(u32 ch, bool alt) const {
    for (const TAccelEntry& e : m_entries) {
        if ((e.flags & FVIRTKEY) || e.key != ch) continue;
        // Shift and Ctrl are not compared here.
        if (((e.flags & FALT) != 0) != alt) continue;
        return e.cmd;
    }
    return -1;
}

}  // namespace pl
