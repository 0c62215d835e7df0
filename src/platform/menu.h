// Menus as a model: a bar or popup of items, loaded from a menu resource (the classic and the
// extended template) and shown by the host. Item texts are 8-bit program text; the part after
// a tab, a character 8 or a character 7 is the shortcut shown at the right.
#pragma once
#include "platform/core.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pl {

class ResModule;

// Item flags keep their values; program code tests and sets them.
enum : u32 {
    MF_BYCOMMAND = 0x0000,
    MF_STRING = 0x0000,
    MF_ENABLED = 0x0000,
    MF_UNCHECKED = 0x0000,
    MF_GRAYED = 0x0001,
    MF_DISABLED = 0x0002,
    MF_CHECKED = 0x0008,
    MF_POPUP = 0x0010,
    MF_MENUBARBREAK = 0x0020,
    MF_MENUBREAK = 0x0040,
    MF_END = 0x0080,  // last item of a level in a template
    MF_BYPOSITION = 0x0400,
    MF_SEPARATOR = 0x0800,
    MF_DEFAULT = 0x1000,
    MF_HELP = 0x4000,  // right-justified on the bar
};
inline constexpr u32 kMenuItemNotFound = 0xFFFFFFFF;

class TMenu;

struct TMenuItem {
    u32 flags = 0;
    int id = 0;  // 0 for separators and popups
    std::string text;
    std::unique_ptr<TMenu> popup;

    bool IsSeparator() const { return (flags & MF_SEPARATOR) != 0; }
    bool IsPopup() const { return popup != nullptr; }
    bool IsEnabled() const { return (flags & (MF_GRAYED | MF_DISABLED)) == 0; }
    bool IsChecked() const { return (flags & MF_CHECKED) != 0; }
};

// The label and the shortcut of an item's text.
struct MenuText {
    std::string label;     // with its '&' mnemonic marker
    std::string shortcut;  // empty when none
};
MenuText SplitMenuText(std::string_view text);

class TMenu {
public:
    TMenu() = default;
    TMenu(const TMenu& other);  // deep copy, as a menu loaded once and set on a frame
    TMenu& operator=(const TMenu& other);

    // Null when the module holds no such menu or the template is malformed.
    static std::unique_ptr<TMenu> Load(int id, const ResModule* module = nullptr);
    static std::unique_ptr<TMenu> FromTemplate(std::span<const u8> bytes);

    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    const TMenuItem& Item(int pos) const { return m_items[static_cast<std::size_t>(pos)]; }
    TMenuItem& Item(int pos) { return m_items[static_cast<std::size_t>(pos)]; }
    // -1 for a popup (as the system answers), 0 for a separator; -1 out of range.
    int GetMenuItemID(int pos) const;
    std::string GetMenuString(int idOrPos, u32 flags) const;
    u32 GetMenuState(int idOrPos, u32 flags) const;  // kMenuItemNotFound when none
    TMenu* GetSubMenu(int pos) const;

    void AddItem(TMenuItem item) { m_items.push_back(std::move(item)); }
    bool AppendMenu(u32 flags, int id, std::string_view text);
    bool AppendPopup(std::string_view text, std::unique_ptr<TMenu> popup);
    // Before the item at the position (or with that id); at the end for a position past it.
    bool InsertMenu(int idOrPos, u32 flags, int newId, std::string_view text);
    bool ModifyMenu(int idOrPos, u32 flags, int newId, std::string_view text);
    bool DeleteMenu(int idOrPos, u32 flags);  // also RemoveMenu: the model owns nothing else
    bool RemoveMenu(int idOrPos, u32 flags) { return DeleteMenu(idOrPos, flags); }
    // Previous state (MF_GRAYED / MF_CHECKED bits), or kMenuItemNotFound.
    u32 EnableMenuItem(int idOrPos, u32 enable);
    u32 CheckMenuItem(int idOrPos, u32 check);

    // The item with that command id here or in any popup; null when none.
    TMenuItem* FindCommand(int id);
    const TMenuItem* FindCommand(int id) const;
    // Position of the command in this menu (not its popups); -1 when none.
    int PositionOf(int id) const;

private:
    // By command searches the popups too; the answer is the menu that holds it.
    TMenu* Locate(int idOrPos, u32 flags, int& pos);
    const TMenu* Locate(int idOrPos, u32 flags, int& pos) const;

    std::vector<TMenuItem> m_items;
};

}  // namespace pl
