/*
 * Reads menu templates into trees of items and answers lookups and edits on those trees.
 * FromTemplate picks one of two recursive parsers by the version word, and each parser fills a
 * TMenu whose popup items own their submenus. Most queries and edits go through Locate, which
 * turns a command id or a position into the menu that holds the item and its index there. Pointers
 * and positions handed out stay good only until that menu's items are next added, removed or
 * replaced.
 */
#include "platform/menu.h"

#include "platform/res.h"
#include "platform/resreader.h"
#include "platform/text.h"
#include "platform/window.h"

#include <algorithm>

namespace pl {

namespace {

// A menu nested deeper than this is not one a person made; refusing it keeps a damaged
// template from running the parser's recursion out of stack.
constexpr int kMaxDepth = 16;

// Reads items of one level until one carries MF_END, calling itself for each popup. A false return
// leaves the items read so far in the menu, and the caller has to discard it.
bool ParseClassic(ResReader& r, TMenu& into, int depth) {
    if (depth > kMaxDepth) return false;
    for (;;) {
        u16 flags = 0;
        if (!r.U16(flags)) return false;
        TMenuItem item;
        item.flags = flags & ~static_cast<u32>(MF_END | MF_POPUP);
        // A classic popup entry has no id word, only its text, and its own items follow at once.
        // With flags 0x0090 (popup and last) the nested level is read first; MF_END is tested
        // after it and ends the level that holds the popup.
        if (flags & MF_POPUP) {
            if (!r.Text(item.text)) return false;
            item.popup = std::make_unique<TMenu>();
            if (!ParseClassic(r, *item.popup, depth + 1)) return false;
            item.flags |= MF_POPUP;
        } else {
            u16 id = 0;
            if (!r.U16(id) || !r.Text(item.text)) return false;
            item.id = id;
            if (id == 0 && item.text.empty()) item.flags |= MF_SEPARATOR;
        }
        into.AddItem(std::move(item));
        if (flags & MF_END) return true;
    }
}

bool ParseExtended(ResReader& r, TMenu& into, int depth) {
    if (depth > kMaxDepth) return false;
    for (;;) {
        u32 type = 0, state = 0, id = 0;
        u16 resInfo = 0;
        std::string text;
        // Text has variable length, so the reader is realigned to four bytes before the help id,
        // the nested level or the next item.
        if (!r.U32(type) || !r.U32(state) || !r.U32(id) || !r.U16(resInfo) || !r.Text(text) ||
            !r.AlignTo4())
            return false;
        // Type and state are separate words here; only the bits the model knows are taken from
        // each and merged into one flags value.
        u32 flags = (type & (MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP)) |
                    (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT));
        // Bit 0x01 of resInfo marks a popup, whose help id has to be read past to reach its items.
        // The popup's own id is dropped, leaving item.id at 0.
        if (resInfo & 0x01) {
            u32 helpId = 0;
            if (!r.U32(helpId)) return false;
            auto popup = std::make_unique<TMenu>();
            if (!ParseExtended(r, *popup, depth + 1)) return false;
            TMenuItem item;
            item.flags = flags | MF_POPUP;
            item.text = std::move(text);
            item.popup = std::move(popup);
            into.AddItem(std::move(item));
        } else {
            if (id == 0 && text.empty()) flags |= MF_SEPARATOR;
            into.AppendMenu(flags, static_cast<int>(id), text);
        }
        if (resInfo & MF_END) return true;
    }
}

// By command the popups are searched too; the answer is the menu holding the item.
template <class M>
M* LocateIn(M& menu, int idOrPos, u32 flags, int& pos) {
    // A position refers to this menu alone and never descends. pos is written even when it is out
    // of range, so it means something only with a non-null result.
    if (flags & MF_BYPOSITION) {
        pos = idOrPos;
        return (pos >= 0 && pos < menu.GetMenuItemCount()) ? &menu : nullptr;
    }
    // This level is searched completely before any popup, so when an id occurs twice the item
    // nearer the top wins over one inside an earlier popup.
    for (int p = 0; p < menu.GetMenuItemCount(); ++p) {
        const TMenuItem& i = menu.Item(p);
        // A separator is found by command only when it was given an id of its own.
        if (!i.IsPopup() && (!i.IsSeparator() || i.id != 0) && i.id == idOrPos) {
            pos = p;
            return &menu;
        }
    }
    for (int p = 0; p < menu.GetMenuItemCount(); ++p)
        if (M* sub = menu.GetSubMenu(p))
            if (M* m = LocateIn(*sub, idOrPos, flags, pos)) return m;
    return nullptr;
}

}  // namespace

MenuText SplitMenuText(std::string_view text) {
    // The first of the three characters cuts the text and belongs to neither part: "Open\tCtrl+O"
    // gives "Open" and "Ctrl+O".
    const std::size_t cut = text.find_first_of(std::string_view("\t\b\a", 3));
    if (cut == std::string_view::npos) return {std::string(text), {}};
    return {std::string(text.substr(0, cut)), std::string(text.substr(cut + 1))};
}

TMenu::TMenu(const TMenu& other) { *this = other; }

TMenu& TMenu::operator=(const TMenu& other) {
    if (this == &other) return *this;
    // The copy is built apart and moved in last, so a menu can be assigned from one of its own
    // popups, which is destroyed only after it has been copied.
    std::vector<TMenuItem> items;
    items.reserve(other.m_items.size());
    for (const TMenuItem& i : other.m_items) {
        TMenuItem c;
        c.flags = i.flags;
        c.id = i.id;
        c.text = i.text;
        if (i.popup) c.popup = std::make_unique<TMenu>(*i.popup);
        items.push_back(std::move(c));
    }
    m_items = std::move(items);
    return *this;
}

std::unique_ptr<TMenu> TMenu::Load(int id, const ResModule* module) {
    if (module == nullptr) module = CurrentResModule();
    // Ids are 16-bit; without the range test the cast would turn 65537 into 1 and load another
    // menu.
    if (module == nullptr || id < 0 || id > 0xFFFF) return nullptr;
    const std::span<const u8> data = module->FindData(ResId(RT_MENU), ResId(static_cast<u16>(id)));
    if (data.empty()) return nullptr;
    return FromTemplate(data);
}

// A failure at any depth returns null and frees the partly built tree, so callers never see half a
// menu.
std::unique_ptr<TMenu> TMenu::FromTemplate(std::span<const u8> bytes) {
    ResReader r(bytes);
    u16 version = 0, offset = 0;
    if (!r.U16(version) || !r.U16(offset)) return nullptr;
    auto menu = std::make_unique<TMenu>();
    if (version == 0) {
        if (!r.Skip(offset) || !ParseClassic(r, *menu, 0)) return nullptr;
    } else if (version == 1) {
        // The offset counts from the end of its own field to the first item.
        if (offset < 4 || !r.Skip(offset) || !ParseExtended(r, *menu, 0)) return nullptr;
    } else {
        return nullptr;
    }
    return menu;
}

int TMenu::GetMenuItemID(int pos) const {
    if (pos < 0 || pos >= GetMenuItemCount()) return -1;
    const TMenuItem& i = Item(pos);
    return i.IsPopup() ? -1 : i.id;
}

TMenu* TMenu::Locate(int idOrPos, u32 flags, int& pos) { return LocateIn(*this, idOrPos, flags, pos); }

const TMenu* TMenu::Locate(int idOrPos, u32 flags, int& pos) const {
    return LocateIn(*this, idOrPos, flags, pos);
}

std::string TMenu::GetMenuString(int idOrPos, u32 flags) const {
    int pos = 0;
    const TMenu* m = Locate(idOrPos, flags, pos);
    return m != nullptr ? m->Item(pos).text : std::string();
}

u32 TMenu::GetMenuState(int idOrPos, u32 flags) const {
    int pos = 0;
    const TMenu* m = Locate(idOrPos, flags, pos);
    if (m == nullptr) return kMenuItemNotFound;
    const TMenuItem& i = m->Item(pos);
    u32 state = i.flags & ~static_cast<u32>(MF_POPUP);
    // For a popup the item count sits above the low byte: three items with no other flags give
    // 0x0310. Eight items set 0x0800, which is also MF_SEPARATOR, so MF_POPUP has to be tested
    // first.
    if (i.IsPopup()) state |= MF_POPUP | (static_cast<u32>(i.popup->GetMenuItemCount()) << 8);
    return state;
}

TMenu* TMenu::GetSubMenu(int pos) const {
    if (pos < 0 || pos >= GetMenuItemCount()) return nullptr;
    return m_items[static_cast<std::size_t>(pos)].popup.get();
}

bool TMenu::AppendMenu(u32 flags, int id, std::string_view text) {
    TMenuItem i;
    // MF_POPUP is stripped because only an item that owns a submenu may carry it; AppendPopup is
    // the way to add one.
    i.flags = flags & ~static_cast<u32>(MF_BYPOSITION | MF_POPUP);
    i.id = (flags & MF_SEPARATOR) ? 0 : id;
    if (!(flags & MF_SEPARATOR)) i.text.assign(text);
    m_items.push_back(std::move(i));
    return true;
}

bool TMenu::AppendPopup(std::string_view text, std::unique_ptr<TMenu> popup) {
    if (!popup) return false;
    TMenuItem i;
    i.flags = MF_POPUP;
    i.text.assign(text);
    i.popup = std::move(popup);
    m_items.push_back(std::move(i));
    return true;
}

bool TMenu::InsertMenu(int idOrPos, u32 flags, int newId, std::string_view text) {
    int pos = 0;
    TMenu* m = this;
    if (flags & MF_BYPOSITION) {
        // Handled without Locate, which refuses a position equal to the count, while here that
        // means the end. Negative positions append too.
        pos = (idOrPos < 0 || idOrPos > GetMenuItemCount()) ? GetMenuItemCount() : idOrPos;
    } else {
        // By command the new item goes into whichever popup holds the found one, not necessarily
        // into this menu.
        m = Locate(idOrPos, flags, pos);
        if (m == nullptr) return false;
    }
    TMenuItem i;
    i.flags = flags & ~static_cast<u32>(MF_BYPOSITION | MF_POPUP);
    i.id = newId;  // a separator keeps its id too, so that it can be removed by it
    if (!(flags & MF_SEPARATOR)) i.text.assign(text);
    m->m_items.insert(m->m_items.begin() + pos, std::move(i));
    return true;
}

bool TMenu::ModifyMenu(int idOrPos, u32 flags, int newId, std::string_view text) {
    int pos = 0;
    TMenu* m = Locate(idOrPos, flags, pos);
    if (m == nullptr) return false;
    TMenuItem& i = m->Item(pos);
    // The flags are replaced, not merged: a check mark or grayed state the caller leaves out is
    // lost. A popup keeps its submenu and MF_POPUP, and newId is ignored for it.
    i.flags = (flags & ~static_cast<u32>(MF_BYPOSITION | MF_POPUP)) | (i.IsPopup() ? static_cast<u32>(MF_POPUP) : 0u);
    if (!i.IsPopup()) i.id = (flags & MF_SEPARATOR) ? 0 : newId;
    i.text = (flags & MF_SEPARATOR) ? std::string() : std::string(text);
    return true;
}

bool TMenu::DeleteMenu(int idOrPos, u32 flags) {
    int pos = 0;
    TMenu* m = Locate(idOrPos, flags, pos);
    if (m == nullptr) return false;
    // Erasing a popup item destroys its whole submenu, so pointers from GetSubMenu into it dangle
    // afterwards.
    m->m_items.erase(m->m_items.begin() + pos);
    return true;
}

u32 TMenu::EnableMenuItem(int idOrPos, u32 enable) {
    int pos = 0;
    // The one argument carries both the lookup mode and the new state. MF_ENABLED is 0, so passing
    // neither MF_GRAYED nor MF_DISABLED enables the item.
    TMenu* m = Locate(idOrPos, enable, pos);
    if (m == nullptr) return kMenuItemNotFound;
    TMenuItem& i = m->Item(pos);
    const u32 before = i.flags & (MF_GRAYED | MF_DISABLED);
    i.flags = (i.flags & ~static_cast<u32>(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return before;
}

u32 TMenu::CheckMenuItem(int idOrPos, u32 check) {
    int pos = 0;
    TMenu* m = Locate(idOrPos, check, pos);
    if (m == nullptr) return kMenuItemNotFound;
    TMenuItem& i = m->Item(pos);
    // Unchecking a checked item returns 0x0008, and unchecking it again returns 0.
    const u32 before = i.flags & MF_CHECKED;
    i.flags = (i.flags & ~static_cast<u32>(MF_CHECKED)) | (check & MF_CHECKED);
    return before;
}

TMenuItem* TMenu::FindCommand(int id) {
    int pos = 0;
    TMenu* m = Locate(id, MF_BYCOMMAND, pos);
    return m != nullptr ? &m->Item(pos) : nullptr;
}

const TMenuItem* TMenu::FindCommand(int id) const {
    int pos = 0;
    const TMenu* m = Locate(id, MF_BYCOMMAND, pos);
    return m != nullptr ? &m->Item(pos) : nullptr;
}

// Unlike Locate, this skips separators even when they were given an id.
int TMenu::PositionOf(int id) const {
    for (int p = 0; p < GetMenuItemCount(); ++p)
        if (!Item(p).IsPopup() && !Item(p).IsSeparator() && Item(p).id == id) return p;
    return -1;
}

}  // namespace pl
