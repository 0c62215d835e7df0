// Accelerator tables: keys that become commands before a window sees them. Loaded from an
// accelerator resource; entries keep the template's flags.
#pragma once
#include "platform/core.h"

#include <memory>
#include <span>
#include <vector>

namespace pl {

class ResModule;

enum : u16 {
    FVIRTKEY = 0x01,
    FNOINVERT = 0x02,
    FSHIFT = 0x04,
    FCONTROL = 0x08,
    FALT = 0x10,
};

struct TAccelEntry {
    u16 flags = 0;
    u16 key = 0;  // a virtual key with FVIRTKEY, else a character
    u16 cmd = 0;
};

class TAccelTable {
public:
    TAccelTable() = default;
    explicit TAccelTable(std::vector<TAccelEntry> entries) : m_entries(std::move(entries)) {}
    // Null when the module holds no such table or it is malformed.
    static std::unique_ptr<TAccelTable> Load(int id, const ResModule* module = nullptr);
    static std::unique_ptr<TAccelTable> FromTemplate(std::span<const u8> bytes);

    const std::vector<TAccelEntry>& Entries() const { return m_entries; }
    // The command of a key pressed with those modifiers; -1 when none. Shift, Ctrl and Alt
    // must match exactly.
    int TranslateKey(u32 vk, bool shift, bool ctrl, bool alt) const;
    // The command of a typed character (entries without FVIRTKEY); -1 when none.
    int TranslateChar(u32 ch, bool alt) const;

private:
    std::vector<TAccelEntry> m_entries;
};

}  // namespace pl
