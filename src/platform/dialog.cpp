/*
 * Reads dialog templates from resource bytes, builds dialogs and their controls from them, and
 * runs them, property sheets included. Parse turns the bytes into a DialogTemplate,
 * BuildFromTemplate turns that into TControl children, and Create or Execute opens the window.
 * Controls keep their own text, list and check state; the User methods stand for what a user does
 * and report it to the parent as WM_COMMAND, while the setters change state silently apart from a
 * repaint request to the peer. Those commands reach CmOk or Cancel through the response tables and
 * end in EndDialog. A property sheet is a dialog without a template whose pages are child dialogs.
 */
#include "platform/dialog.h"

#include "platform/input.h"
#include "platform/modalloops.h"
#include "platform/res.h"
#include "platform/resreader.h"
#include "platform/text.h"
#include "platform/uihost.h"
#include "platform/vkeys.h"
#include "platform/winhost.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace pl {

namespace {

// The smallest item of each form: a count beyond what the bytes can hold is refused before
// anything is reserved for it.
constexpr std::size_t kMinClassicItem = 18 + 2 + 2 + 2;
// Three 32-bit fields, four 16-bit coordinates and a 32-bit id make 24 bytes; class, text and
// creation-data size take at least 2 each, 30 in all. The classic form has two 32-bit fields and a
// 16-bit id, so 18 + 6 = 24.
constexpr std::size_t kMinExtendedItem = 24 + 2 + 2 + 2;

// The ordinals 0x80 to 0x85 decide first; any other value falls back to the name, compared without
// case. What matches neither becomes Custom, so an unknown class does not make the template fail.
ControlClass ClassOf(const std::string& name, int ordinal) {
    switch (ordinal) {
    case 0x80: return ControlClass::Button;
    case 0x81: return ControlClass::Edit;
    case 0x82: return ControlClass::Static;
    case 0x83: return ControlClass::ListBox;
    case 0x84: return ControlClass::ScrollBar;
    case 0x85: return ControlClass::ComboBox;
    default: break;
    }
    struct Named {
        const char* name;
        ControlClass cls;
    };
    static const Named names[] = {{"BUTTON", ControlClass::Button},   {"EDIT", ControlClass::Edit},
                                  {"STATIC", ControlClass::Static},   {"LISTBOX", ControlClass::ListBox},
                                  {"SCROLLBAR", ControlClass::ScrollBar}, {"COMBOBOX", ControlClass::ComboBox}};
    for (const Named& n : names)
        if (strcasecmp(name.c_str(), n.name) == 0) return n.cls;
    return ControlClass::Custom;
}

bool ReadItem(ResReader& r, bool extended, DialogItemTemplate& item) {
    // Each item starts on a 4-byte boundary, and the text before it can end anywhere; without this
    // step all later fields would be read shifted.
    r.AlignTo4();
    if (extended) {
        // The two forms order these fields differently: the extended one puts the style last, the
        // classic one first.
        if (!r.U32(item.helpId) || !r.U32(item.exStyle) || !r.U32(item.style)) return false;
    } else if (!r.U32(item.style) || !r.U32(item.exStyle)) {
        return false;
    }
    if (!r.I16(item.x) || !r.I16(item.y) || !r.I16(item.cx) || !r.I16(item.cy)) return false;
    if (extended) {
        u32 id = 0;
        if (!r.U32(id)) return false;
        // 0xFFFFFFFF becomes -1, the same value the classic branch gives, so BuildFromTemplate
        // needs one test for items without an id.
        item.id = static_cast<int>(id);
    } else {
        u16 id = 0;
        if (!r.U16(id)) return false;
        item.id = static_cast<std::int16_t>(id);  // 0xFFFF is the usual -1 of labels
    }
    int classOrdinal = -1;
    if (!r.TextOrOrdinal(item.className, classOrdinal) || !r.TextOrOrdinal(item.text, item.textOrdinal))
        return false;
    item.cls = ClassOf(item.className, classOrdinal);
    u16 extra = 0;
    if (!r.U16(extra)) return false;
    // The classic form counts its own size word in the creation data.
    const std::size_t skip = extended ? extra : (extra >= 2 ? extra - 2u : 0u);
    // A size word of 6 skips 6 bytes in the extended form and 4 in the classic one; a classic 0 or
    // 1 skips none, where a plain subtraction would wrap around.
    return r.Skip(skip);
}

}  // namespace

std::optional<DialogTemplate> DialogTemplate::Parse(std::span<const u8> bytes) {
    ResReader r(bytes);
    DialogTemplate t;
    u16 version = 0, signature = 0;
    if (!r.U16(version) || !r.U16(signature)) return std::nullopt;
    // A classic template begins with its 32-bit style and has no mark of its own, so only the pair
    // 1 and 0xFFFF means extended. Otherwise the reader starts over, because the four bytes just
    // read are the style.
    t.extended = version == 1 && signature == 0xFFFF;
    if (!t.extended) r = ResReader(bytes);
    u16 count = 0;
    if (t.extended) {
        if (!r.U32(t.helpId) || !r.U32(t.exStyle) || !r.U32(t.style)) return std::nullopt;
    } else if (!r.U32(t.style) || !r.U32(t.exStyle)) {
        return std::nullopt;
    }
    if (!r.U16(count) || !r.I16(t.x) || !r.I16(t.y) || !r.I16(t.cx) || !r.I16(t.cy)) return std::nullopt;
    std::string menu, cls;
    int menuOrd = -1, classOrd = -1;
    if (!r.TextOrOrdinal(menu, menuOrd) || !r.TextOrOrdinal(cls, classOrd) || !r.Text(t.caption))
        return std::nullopt;
    // The font fields exist only with this style bit; reading them without it would eat into the
    // first item. The classic form has just size and face, so weight and italic keep their
    // defaults.
    if (t.style & DS_SETFONT) {
        u16 points = 0;
        if (!r.U16(points)) return std::nullopt;
        t.pointSize = points;
        if (t.extended) {
            u16 weight = 0;
            u8 italic = 0, charset = 0;
            // The character set is not kept, but it must be read to get to the face name.
            if (!r.U16(weight) || !r.U8(italic) || !r.U8(charset)) return std::nullopt;
            t.weight = weight;
            t.italic = italic != 0;
        }
        if (!r.Text(t.face)) return std::nullopt;
    }
    const std::size_t left = bytes.size() - r.Offset();
    // Keeps a damaged count from reserving a large array. With 100 bytes left in the extended
    // form, 100 / 30 + 1 = 4 items pass and 5 are refused. The bound is loose by one, and ReadItem
    // still fails on an item that is cut short.
    if (count > left / (t.extended ? kMinExtendedItem : kMinClassicItem) + 1) return std::nullopt;
    t.items.resize(count);
    for (DialogItemTemplate& item : t.items)
        if (!ReadItem(r, t.extended, item)) return std::nullopt;
    return t;
}

// A null module means the current one. Resource ids are 16 bits wide, so ids outside 1 to 0xFFFF
// are refused before the cast could turn them into another dialog's. A missing resource and a
// damaged one both give nullopt.
std::optional<DialogTemplate> DialogTemplate::Load(int id, const ResModule* module) {
    if (module == nullptr) module = CurrentResModule();
    if (module == nullptr || id <= 0 || id > 0xFFFF) return std::nullopt;
    const std::span<const u8> data = module->FindData(ResId(RT_DIALOG), ResId(static_cast<u16>(id)));
    if (data.empty()) return std::nullopt;
    return Parse(data);
}

// --- TControl ------------------------------------------------------------------------------

TControl::TControl(TWindow* parent, int id, ControlClass cls, u32 style) : TWindow(parent), m_class(cls) {
    Attr.Id = id;
    // For a control that matches a template item, BuildFromTemplate later replaces this whole
    // style with the item's; what is set here lasts only for controls without one.
    Attr.Style = WS_CHILD | WS_VISIBLE | style;
}

// Without a peer there is nothing to redraw; the state stays in the control. Callers change all
// the fields first, so the peer sees them together.
void TControl::Changed() {
    if (GetPeer() != nullptr) GetPeer()->StateChanged();
}

// The id goes in the low word and the code in the high word, as for the system's own controls,
// with the control itself as second parameter. Without a parent nothing is sent.
void TControl::Notify(u32 code) {
    if (GetParent() != nullptr)
        GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<u32>(GetId()), code),
                                 reinterpret_cast<TParam2>(this));
}

// Only edit and combo box controls report focus; the others just do what the base class does.
void TControl::EvSetFocus(TWindow* lost) {
    TWindow::EvSetFocus(lost);
    if (m_class == ControlClass::Edit)
        Notify(EN_SETFOCUS);
    else if (m_class == ControlClass::ComboBox)
        Notify(CBN_SETFOCUS);
}

void TControl::EvKillFocus(TWindow* gets) {
    TWindow::EvKillFocus(gets);
    if (m_class == ControlClass::Edit)
        Notify(EN_KILLFOCUS);
    else if (m_class == ControlClass::ComboBox)
        Notify(CBN_KILLFOCUS);
}

// The program's way to set text: cut to m_limit bytes when a limit is set, marked unmodified, and
// sent without a change notification. TakeTyped is the user's way and does the opposite on the
// last two points.
void TControl::SetText(std::string_view text) {
    SetCaption(m_limit > 0 && text.size() > static_cast<std::size_t>(m_limit) ? text.substr(0, static_cast<std::size_t>(m_limit)) : text);
    m_modified = false;
    m_unkept = false;
    // The selection follows the text: an item that equals it is selected, otherwise the result is
    // -1, which means none.
    if (m_class == ControlClass::ComboBox) m_sel = FindStringExact(GetCaption());
    Changed();
}

void TControl::SetCheck(int state) {
    m_check = state;
    Changed();
}

// An index outside the list appends. m_items and m_entries run in parallel and must change
// together, or item data and selection flags would belong to the wrong strings.
int TControl::InsertString(std::string_view s, int index) {
    if (index < 0 || index > GetCount()) index = GetCount();
    m_items.insert(m_items.begin() + index, std::string(s));
    m_entries.insert(m_entries.begin() + index, Entry());
    // Keeps the same item selected: with 2 selected, an insert at 1 makes it 3. With no selection,
    // -1 stays below every index.
    if (m_sel >= index) ++m_sel;
    Changed();
    return index;
}

int TControl::AddString(std::string_view s) {
    // The sort bit is looked up per class, since list boxes and combo boxes use different bits for
    // it.
    const bool sorted = (m_class == ControlClass::ListBox && (Attr.Style & LBS_SORT)) ||
                        (m_class == ControlClass::ComboBox && (Attr.Style & CBS_SORT));
    int at = GetCount();
    if (sorted)
        at = static_cast<int>(std::upper_bound(m_items.begin(), m_items.end(), std::string(s),
                                               [](const std::string& a, const std::string& b) {
                                                   // The search needs a list already in this order;
                                                   // items placed elsewhere with InsertString can make
                                                   // it land in the wrong spot. An equal text goes
                                                   // after those present: a second "Beta" follows the
                                                   // first.
                                                   return CompareText(a, b) < 0;
                                               }) -
                              m_items.begin());
    return InsertString(s, at);
}

// Returns how many items remain, or LB_ERR for a bad index. Deleting the selected item leaves
// nothing selected; deleting one before it moves the index down, from 3 to 2 for example.
int TControl::DeleteString(int index) {
    if (index < 0 || index >= GetCount()) return LB_ERR;
    m_items.erase(m_items.begin() + index);
    m_entries.erase(m_entries.begin() + index);
    if (m_sel == index) m_sel = -1;
    else if (m_sel > index) --m_sel;
    Changed();
    return GetCount();
}

void TControl::ClearList() {
    m_items.clear();
    m_entries.clear();
    m_sel = -1;
    Changed();
}

std::string TControl::GetString(int index) const {
    return index >= 0 && index < GetCount() ? m_items[static_cast<std::size_t>(index)] : std::string();
}

// The search starts one past startAfter, so -1 covers the whole list, and it does not wrap around
// to the beginning. Texts match whole, byte by byte without case; LB_ERR means none.
int TControl::FindStringExact(std::string_view s, int startAfter) const {
    for (int i = std::max(0, startAfter + 1); i < GetCount(); ++i) {
        const std::string& item = m_items[static_cast<std::size_t>(i)];
        if (item.size() != s.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < s.size() && same; ++k)
            same = CharUpper(static_cast<u8>(item[k])) == CharUpper(static_cast<u8>(s[k]));
        if (same) return i;
    }
    return LB_ERR;
}

// Here -1 clears the selection and is also returned, the same value as LB_ERR; UserSelect
// therefore sends nothing for it. No notification goes out from here.
int TControl::SetSelIndex(int index) {
    if (index < -1 || index >= GetCount()) return LB_ERR;
    m_sel = index;
    // A combo box's text is the item's now: what was typed into it, kept or not, is gone.
    if (m_class == ControlClass::ComboBox) {
        SetCaption(index >= 0 ? GetString(index) : std::string());
        m_unkept = false;
    }
    Changed();
    return index;
}

void TControl::SetItemData(int index, std::intptr_t data) {
    if (index >= 0 && index < GetCount()) m_entries[static_cast<std::size_t>(index)].data = data;
}

// A bad index gives LB_ERR, which cannot be told from an item whose data is -1.
std::intptr_t TControl::GetItemData(int index) const {
    return index >= 0 && index < GetCount() ? m_entries[static_cast<std::size_t>(index)].data : LB_ERR;
}

// Lists with multiple selection keep a flag in each entry; otherwise the single index m_sel
// decides.
bool TControl::GetSel(int index) const {
    if (index < 0 || index >= GetCount()) return false;
    return (Attr.Style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) ? m_entries[static_cast<std::size_t>(index)].selected
                                                              : index == m_sel;
}

void TControl::SetSel(int index, bool on) {
    if (index < 0 || index >= GetCount()) return;
    // In a multiple-selection list only this entry changes. In the other case, switching an item
    // off matters only if it is the selected one.
    if (Attr.Style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) m_entries[static_cast<std::size_t>(index)].selected = on;
    else m_sel = on ? index : (m_sel == index ? -1 : m_sel);
    Changed();
}

// In ascending order; at most one index for a list with single selection.
std::vector<int> TControl::GetSelIndexes() const {
    std::vector<int> out;
    for (int i = 0; i < GetCount(); ++i)
        if (GetSel(i)) out.push_back(i);
    return out;
}

// Set before the dialog is created, this is lost for a control that has a template item, as
// BuildFromTemplate then assigns the style anew.
void TControl::SetReadOnly(bool on) {
    if (on) Attr.Style |= ES_READONLY; else Attr.Style &= ~static_cast<u32>(ES_READONLY);
    Changed();
}

// A scroll bar keeps an empty range as it was given (0 .. -1 over no rows); its position
// then stays at the minimum.
void TControl::SetRange(int min, int max) {
    m_min = min;
    // Other classes never keep a reversed range: 5 to 2 becomes 5 to 5.
    m_max = m_class == ControlClass::ScrollBar ? max : std::max(min, max);
    // std::clamp needs a low bound no higher than the high one, hence the inner max: a scroll bar
    // range of 0 to -1 clamps between 0 and 0.
    m_pos = std::clamp(m_pos, m_min, std::max(m_min, m_max));
    Changed();
}

// Bounded like in SetRange, so a position outside the range ends at its nearest limit.
void TControl::SetPosition(int pos) {
    m_pos = std::clamp(pos, m_min, std::max(m_min, m_max));
    Changed();
}

void TControl::UserSetText(std::string_view text) { TakeTyped(text, false); }

// A nonzero result of Utf8ToAnsi counts as text that was not wholly kept. Edit and combo box
// controls still take it, marked so; any other class beeps, keeps its old text and returns false.
bool TControl::UserType(std::string_view utf8) {
    std::string text;
    const bool unkept = Utf8ToAnsi(utf8, text) != 0;
    if (unkept && m_class != ControlClass::Edit && m_class != ControlClass::ComboBox) {
        MessageBeep(0);
        return false;
    }
    TakeTyped(text, unkept);
    return true;
}

// The common end of both typing methods. Caption, modified mark and, for a combo box, the matching
// selection are all set before the notification, so a handler that asks the control sees the new
// state.
void TControl::TakeTyped(std::string_view text, bool unkept) {
    if (m_limit > 0 && text.size() > static_cast<std::size_t>(m_limit)) text = text.substr(0, static_cast<std::size_t>(m_limit));
    // Marked first: the host, shown the new caption, keeps what was typed on view.
    m_unkept = unkept;
    SetCaption(text);
    m_modified = true;
    Changed();
    if (m_class == ControlClass::ComboBox) {
        m_sel = FindStringExact(text);
        Notify(CBN_EDITCHANGE);
    } else {
        Notify(EN_CHANGE);
    }
}

void TControl::UserClick() {
    if (m_class == ControlClass::Button) {
        switch (ButtonType()) {
        // Two states only: a box that is checked goes off, and any other state goes to checked.
        case BS_AUTOCHECKBOX: SetCheck(m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); break;
        // Steps through unchecked, checked and indeterminate: 0, 1, 2 and back to 0.
        case BS_AUTO3STATE: SetCheck((m_check + 1) % 3); break;
        case BS_AUTORADIOBUTTON: {
            // The other automatic radio buttons of the group (WS_GROUP starts one) go off.
            TWindow* parent = GetParent();
            if (parent != nullptr) {
                const auto& siblings = parent->GetChildren();
                auto self = std::find(siblings.begin(), siblings.end(), this);
                // The group begins at the nearest sibling, this button included, that has
                // WS_GROUP, or at the first child if none has.
                auto first = self;
                while (first != siblings.begin() && !((*first)->Attr.Style & WS_GROUP)) --first;
                for (auto it = first; it != siblings.end(); ++it) {
                    // The next WS_GROUP ends the group. With A and D carrying it among A, B, C, D,
                    // a click on C goes through A, B and C and leaves D alone.
                    if (it != first && ((*it)->Attr.Style & WS_GROUP)) break;
                    auto* c = dynamic_cast<TControl*>(*it);
                    if (c != nullptr && c != this && c->m_class == ControlClass::Button &&
                        c->ButtonType() == BS_AUTORADIOBUTTON)
                        c->SetCheck(BST_UNCHECKED);
                }
            }
            // The others are off by now, so when BN_CLICKED goes out the group has one button
            // checked.
            SetCheck(BST_CHECKED);
            break;
        }
        default: break;
        }
        // Sent for each button type, after any automatic change; plain push buttons, and check
        // boxes that are not automatic, do nothing but this.
        Notify(BN_CLICKED);
    }
}

// A multiple-selection list box toggles the item; otherwise the item becomes the one selection,
// and an index that SetSelIndex refuses sends no notification.
void TControl::UserSelect(int index) {
    if (m_class != ControlClass::ListBox && m_class != ControlClass::ComboBox) return;
    if ((Attr.Style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) && m_class == ControlClass::ListBox)
        SetSel(index, !GetSel(index));
    else if (SetSelIndex(index) == LB_ERR)
        return;
    Notify(m_class == ControlClass::ListBox ? LBN_SELCHANGE : CBN_SELCHANGE);
}

void TControl::UserDoubleClick() {
    if (m_class == ControlClass::Button) Notify(BN_DOUBLECLICKED);
    else if (m_class == ControlClass::ListBox) Notify(LBN_DBLCLK);
    else if (m_class == ControlClass::ComboBox) Notify(CBN_DBLCLK);
}

// --- TDialog -------------------------------------------------------------------------------

TDialog::TDialog(TWindow* parent, int resId, const ResModule* module)
    : TWindow(parent), m_resId(resId), m_module(module) {
    // Starting values that stay in force for a dialog with resource id 0; BuildFromTemplate
    // replaces style, place and size.
    Attr.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    Attr.X = Attr.Y = 0;
    Attr.W = 200;
    Attr.H = 100;
}

TDialog::~TDialog() { Destroy(); }

// Dialog units are a quarter of the base width and an eighth of the base height, so the base units
// must be set first. With a base width of 6, an item at 3 that is 3 wide spans 5 to 9, and its
// neighbour at 6 starts at 9; converting the width alone would give 5 and end at 10.
TRect TDialog::MapDialogRect(int x, int y, int cx, int cy) const {
    // Each edge is mapped on its own, as the system does, so neighbours never overlap.
    return TRect(MulDiv(x, m_baseUnits.cx, 4), MulDiv(y, m_baseUnits.cy, 8), MulDiv(x + cx, m_baseUnits.cx, 4),
                 MulDiv(y + cy, m_baseUnits.cy, 8));
}

// Base units from the dialog's font as the system measures them: the average width of the
// alphabet, rounded, and the font's height.
bool TDialog::BuildFromTemplate() {
    m_template = DialogTemplate::Load(m_resId, m_module);
    if (!m_template) return false;
    const DialogTemplate& t = *m_template;
    // A caption the program set beforehand wins over the template's.
    if (GetCaption().empty()) SetCaption(t.caption);
    auto dc = CreateScreenDC();
    if (t.pointSize > 0) {
        TLogFont lf;
        // A negative height asks for the character height without internal leading: 9 points at 96
        // dots per inch give -12.
        lf.lfHeight = -MulDiv(t.pointSize, dc->GetDeviceCaps(LOGPIXELSY), 72);
        lf.lfWeight = t.weight > 0 ? t.weight : FW_NORMAL;
        lf.SetFaceName(t.face.c_str());
        dc->SelectObject(TFont(lf));
    }
    TTextMetric tm;
    dc->GetTextMetrics(tm);
    const TSize alphabet = dc->GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // There are 52 letters, so dividing by 26 gives twice the average, and adding 1 before halving
    // rounds it: a width of 338 gives 13, then 7.
    m_baseUnits = TSize((alphabet.cx / 26 + 1) / 2, tm.tmHeight);
    // A dialog set up as a child, such as a property page, stays one whatever its template says;
    // WS_POPUP goes because it contradicts WS_CHILD.
    Attr.Style = (Attr.Style & WS_CHILD) ? (t.style | WS_CHILD) & ~static_cast<u32>(WS_POPUP) : t.style;
    const TRect area = MapDialogRect(t.x, t.y, t.cx, t.cy);
    Attr.X = area.left;
    Attr.Y = area.top;
    Attr.W = area.Width();
    Attr.H = area.Height();
    for (const DialogItemTemplate& item : t.items) {
        // A control the program made in advance under the same id takes on the item's style and
        // place, so members of a derived dialog become its controls. An id of -1 is never looked
        // up, since many labels share it.
        auto* control = dynamic_cast<TControl*>(item.id != -1 ? ChildWithId(item.id) : nullptr);
        if (control == nullptr || control->IsWindow()) {
            control = new TControl(this, item.id, item.cls, 0);  // NOLINT: the dialog owns its controls
            control->SetCaption(item.text);
        } else if (control->GetCaption().empty()) {
            // Text the program gave the control before creation is kept.
            control->SetCaption(item.text);
        }
        control->Attr.Style = item.style | WS_CHILD;
        control->Attr.ExStyle = item.exStyle;
        const TRect r = MapDialogRect(item.x, item.y, item.cx, item.cy);
        control->Attr.X = r.left;
        control->Attr.Y = r.top;
        control->Attr.W = r.Width();
        control->Attr.H = r.Height();
    }
    return true;
}

bool TDialog::Create() {
    if (IsWindow()) return true;
    // Cleared before the window is made, so that an EndDialog during set-up is not lost: Execute
    // looks at the flag after Create.
    m_ended = false;
    if (m_resId != 0 && !BuildFromTemplate()) {
        std::fprintf(stderr, "dialog template %d is missing or damaged\n", m_resId);
        return false;
    }
    return TWindow::Create();
}

void TDialog::SetupWindow() {
    TWindow::SetupWindow();
    TWindow* focus = GetFocus();
    // Focus already given to something inside the dialog is left there; otherwise the first
    // enabled tab stop in child order gets it.
    if (focus != nullptr && focus->IsChildOf(this)) return;
    for (TWindow* c : GetChildren())
        if (c->IsWindow() && (c->Attr.Style & WS_TABSTOP) && c->IsWindowEnabled()) {
            c->SetFocus();
            return;
        }
}

// Creates the dialog, runs a loop until it ends, destroys the window and returns the code. In
// unattended mode, or when creation fails, it returns IDCANCEL and no loop runs.
int TDialog::Execute() {
    m_modal = true;
    m_ended = false;
    m_result = IDCANCEL;
    if (Unattended::Active() || !Create()) {
        m_modal = false;
        return IDCANCEL;
    }
    if (!(Attr.Style & WS_CHILD)) Show(SW_SHOW);
    // Set-up may already have ended the dialog; the loop is then skipped and m_result holds the
    // code.
    if (!m_ended) {
        PushModal(*this);
        UiHost* ui = GetUiHost();
        int code = IDCANCEL;
        if (ui != nullptr) {
            // Lives just for the host's loop and is gone before PopModal.
            ModalLoop loop;
            code = ui->RunModalDialog(*this);
        } else {
            code = RunModal(*this);
        }
        PopModal(*this);
        // If the loop came back without EndDialog, its own return value becomes the result.
        if (!m_ended) m_result = code;
    }
    m_modal = false;
    Destroy(m_result);
    return m_result;
}

void TDialog::EndDialog(int code) {
    // IDCANCEL does not ask CanEnd, nor does any code given while Cancel is running, so an
    // overridden CmCancel may end with a code of its own.
    if (code != IDCANCEL && !m_cancelling && !CanEnd(code)) return;
    m_result = code;
    m_ended = true;
    // A modal dialog only asks the host to leave the loop; Execute destroys the window after the
    // loop has returned. A modeless one has no loop and is destroyed here.
    if (m_modal) {
        if (WindowHost* host = GetWindowHost()) host->EndModal(*this, code);
    } else {
        Destroy(code);
    }
}

// Two checks stand in the way of OK: CanClose here, then CanEnd in EndDialog. Either one keeps the
// dialog open.
void TDialog::CloseWindow(int retVal) {
    if (CanClose()) EndDialog(retVal);
}

// The table is built on the first call and shared by all dialogs; commands it does not know go on
// to TWindow. IDCANCEL leads to Cancel rather than CmCancel, so that the cancelling mark surrounds
// an overridden CmCancel.
bool TDialog::Find(TEventInfo& ev) {
    static const auto table =
        TResponseTable<TDialog>().Command(IDOK, &TDialog::CmOk).Command(IDCANCEL, &TDialog::Cancel);
    return table.Dispatch(*this, ev) || TWindow::Find(ev);
}

void TDialog::CmOk() { CloseWindow(IDOK); }
void TDialog::CmCancel() { EndDialog(IDCANCEL); }

void TDialog::Cancel() {
    // Only the outermost call clears the mark; a nested one would otherwise end the cancelling
    // state while the outer CmCancel still runs.
    const bool outer = !m_cancelling;
    m_cancelling = true;
    CmCancel();
    if (outer) m_cancelling = false;
}

// Null when no child has the id or the child is not a TControl. The item methods below then do
// nothing or return an empty value.
TControl* TDialog::GetControl(int id) const { return dynamic_cast<TControl*>(ChildWithId(id)); }

std::string TDialog::GetDlgItemText(int id) const {
    const TControl* c = GetControl(id);
    return c != nullptr ? c->GetText() : std::string();
}

void TDialog::SetDlgItemText(int id, std::string_view text) {
    if (TControl* c = GetControl(id)) c->SetText(text);
}

int TDialog::GetDlgItemInt(int id, bool* ok) const {
    const std::string text = GetDlgItemText(id);
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    // Only the start is checked: spaces, one optional sign, then a digit. "12 cm" counts as a
    // number, while "-" and an empty text set ok to false and give 0. Through ok a caller tells
    // that from a real 0.
    const bool digits = at < text.size() && text[at] >= '0' && text[at] <= '9';
    if (ok != nullptr) *ok = digits;
    return digits ? TextToInt(text.c_str()) : 0;
}

void TDialog::SetDlgItemInt(int id, int value) { SetDlgItemText(id, std::to_string(value)); }

int TDialog::IsDlgButtonChecked(int id) const {
    const TControl* c = GetControl(id);
    return c != nullptr ? c->GetCheck() : BST_UNCHECKED;
}

void TDialog::CheckDlgButton(int id, int state) {
    if (TControl* c = GetControl(id)) c->SetCheck(state);
}

// The ids must be consecutive, with gaps skipped. A checkId outside the range leaves every button
// of it off. No click notifications are sent.
void TDialog::CheckRadioButton(int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id)
        if (TControl* c = GetControl(id)) c->SetCheck(id == checkId ? BST_CHECKED : BST_UNCHECKED);
}

void TDialog::EnableDlgItem(int id, bool enable) {
    if (TControl* c = GetControl(id)) c->EnableWindow(enable);
}

bool TDialog::Press(int id) {
    TControl* c = GetControl(id);
    if (c == nullptr || !c->IsWindowEnabled()) return false;
    c->UserClick();
    // Done after UserClick has returned, because its handlers may close windows; the control is
    // not touched again after this.
    DeleteCondemnedWindows();
    return true;
}

int TDialog::GetDefaultId() const {
    for (TWindow* w : GetChildren())
        if (auto* c = dynamic_cast<TControl*>(w); c != nullptr && c->IsDefaultButton()) return c->GetId();
    // Also the answer when the dialog has no OK button; PreProcessKey then sends the command
    // straight to the dialog.
    return IDOK;
}

bool TDialog::PreProcessKey(u32 vk, bool, bool ctrl, bool alt) {
    if (ctrl || alt) return false;
    if (vk == VK_ESCAPE) {
        // Escape cancels even without a Cancel button, as the system's dialogs do.
        if (!Press(IDCANCEL)) SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<TParam2>(this));
        return true;
    }
    if (vk != VK_RETURN) return false;
    auto* focus = dynamic_cast<TControl*>(GetFocus());
    // A multiline edit needs Enter for itself, as a line break.
    if (focus != nullptr && focus->GetClass() == ControlClass::Edit && (focus->Attr.Style & ES_MULTILINE)) return false;
    // Types up to BS_DEFPUSHBUTTON are the push buttons: Enter presses the one with the focus, not
    // the default one. Check boxes and radio buttons fall through to the default button.
    if (focus != nullptr && focus->GetClass() == ControlClass::Button && focus->ButtonType() <= BS_DEFPUSHBUTTON &&
        focus->IsChildOf(this))
        return Press(focus->GetId());
    const int id = GetDefaultId();
    if (!Press(id)) SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<u32>(id), BN_CLICKED), reinterpret_cast<TParam2>(this));
    return true;
}

// --- property sheets -----------------------------------------------------------------------

TPropertyPage::TPropertyPage(TPropertySheet* sheet, int resId, std::string_view title, const ResModule* module)
    : TDialog(sheet, resId, module), m_sheet(sheet), m_title(title) {
    // WS_CHILD must be set before creation, since BuildFromTemplate looks at it to keep the page
    // inside the sheet. Automatic creation is off because the sheet creates its pages itself.
    Attr.Style = WS_CHILD | WS_TABSTOP;
    DisableAutoCreate();
}

// Enter and Escape thus work on the sheet's buttons while the focus is in a page.
bool TPropertyPage::PreProcessKey(u32 vk, bool shift, bool ctrl, bool alt) {
    return m_sheet != nullptr && m_sheet->PreProcessKey(vk, shift, ctrl, alt);
}

TPropertySheet::TPropertySheet(TWindow* parent, std::string_view title, int startPage)
    : TDialog(parent, 0), m_start(startPage) {
    SetCaption(title);
    for (int id : {static_cast<int>(IDOK), static_cast<int>(IDCANCEL), static_cast<int>(ID_APPLY_NOW)}) {
        auto* b = new TButton(this, id);  // NOLINT: the sheet owns its buttons
        // OK is the default button, which GetDefaultId finds for Enter.
        b->Attr.Style |= id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        b->SetCaption(id == IDOK ? "OK" : id == IDCANCEL ? "Cancel" : "&Apply");
    }
}

// The sheet takes ownership; null is ignored. The order of the calls is the page index used
// everywhere else.
void TPropertySheet::AddPage(std::unique_ptr<TPropertyPage> page) {
    if (page) m_pages.push_back(std::move(page));
}

TPropertyPage* TPropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)].get() : nullptr;
}

// The first page's template id stands for the whole sheet, which has none of its own; 0 without
// pages.
int TPropertySheet::GetDialogId() const { return m_pages.empty() ? 0 : m_pages.front()->GetDialogId(); }

// Only Apply is added here; OK and Cancel come through TDialog's table to the overridden CmOk and
// CmCancel.
bool TPropertySheet::Find(TEventInfo& ev) {
    static const auto table = TResponseTable<TPropertySheet>().Command(ID_APPLY_NOW, &TPropertySheet::CmApply);
    return table.Dispatch(*this, ev) || TDialog::Find(ev);
}

// The sheet is as large as its largest page, with a row of buttons below.
void TPropertySheet::SetupWindow() {
    TDialog::SetupWindow();
    const int margin = 8, button = 24;
    int w = 0, h = 0;
    for (auto& p : m_pages) {
        // Every page is created at once, since its size in pixels is known only after its template
        // was measured.
        if (!p->IsWindow()) p->Create();
        p->Show(SW_HIDE);
        w = std::max(w, p->Attr.W);
        h = std::max(h, p->Attr.H);
    }
    for (auto& p : m_pages) p->MoveWindow(TRect(margin, margin + button, margin + w, margin + button + h), false);
    Attr.W = w + 2 * margin;
    // For a largest page of 300 by 200 the sheet is 316 by 200 + 24 + 48 = 272. The pages fill 32
    // to 232 from the top, leaving a strip above them, and the buttons stand from 240 to 264.
    Attr.H = h + 3 * margin + 2 * button;
    int x = Attr.W - margin;
    // Placed from right to left: in a sheet 316 wide, Apply spans 233 to 308, Cancel 150 to 225
    // and OK 67 to 142.
    for (int id : {static_cast<int>(ID_APPLY_NOW), static_cast<int>(IDCANCEL), static_cast<int>(IDOK)})
        if (TControl* b = GetControl(id)) {
            b->MoveWindow(TRect(x - 75, Attr.H - margin - button, x, Attr.H - margin), false);
            x -= 75 + margin;
        }
    MoveWindow(TRect(Attr.X, Attr.Y, Attr.X + Attr.W, Attr.Y + Attr.H), false);
    // A start page out of range moves to the nearest one. Without pages the index is 0, which
    // SelectPage refuses.
    SelectPage(std::clamp(m_start, 0, std::max(0, GetPageCount() - 1)));
}

// The old page may refuse to be left, and the new one may fail to be created or refuse to become
// active. Nothing is hidden or shown before all three have passed, so a refusal leaves the old
// page in front. Choosing the current page again succeeds without asking anyone.
bool TPropertySheet::SelectPage(int index) {
    TPropertyPage* next = GetPage(index);
    if (next == nullptr || index == m_current) return next != nullptr;
    TPropertyPage* current = GetCurrentPage();
    if (current != nullptr && !current->KillActive()) return false;
    if (!next->IsWindow() && !next->Create()) return false;
    if (next->SetActive() != 0) return false;
    if (current != nullptr) current->Show(SW_HIDE);
    next->Show(SW_SHOW);
    m_current = index;
    if (GetPeer() != nullptr) GetPeer()->StateChanged();
    return true;
}

// Stops at the first page that reports a problem; pages before it have already applied their
// changes. Pages without a window are skipped.
bool TPropertySheet::ApplyAll() {
    for (int i = 0; i < GetPageCount(); ++i) {
        TPropertyPage* p = GetPage(i);
        if (!p->IsWindow()) continue;
        const int r = p->Apply();
        if (r == PSNRET_NOERROR) continue;
        // Only PSNRET_INVALID brings the page to the front, directly, without KillActive or
        // SetActive; other codes just stop the run.
        if (r == PSNRET_INVALID && i != m_current) {
            if (GetCurrentPage() != nullptr) GetCurrentPage()->Show(SW_HIDE);
            p->Show(SW_SHOW);
            m_current = i;
            if (GetPeer() != nullptr) GetPeer()->StateChanged();
        }
        return false;
    }
    return true;
}

// Asks the current page with KillActive, then every page with CanClose, and only then applies. One
// refusal therefore comes before any page has applied its changes.
bool TPropertySheet::PressOk() {
    TPropertyPage* current = GetCurrentPage();
    if (current != nullptr && !current->KillActive()) return false;
    for (int i = 0; i < GetPageCount(); ++i) {
        TPropertyPage* p = GetPage(i);
        if (!p->IsWindow() || p->CanClose()) continue;
        // The page that refuses comes to the front and the sheet stays.
        if (i != m_current) {
            if (current != nullptr) current->Show(SW_HIDE);
            p->Show(SW_SHOW);
            m_current = i;
            if (GetPeer() != nullptr) GetPeer()->StateChanged();
        }
        return false;
    }
    if (!ApplyAll()) return false;
    EndDialog(IDOK);
    return true;
}

// Unlike OK, this neither asks CanClose nor ends the sheet.
bool TPropertySheet::PressApply() {
    TPropertyPage* current = GetCurrentPage();
    if (current != nullptr && !current->KillActive()) return false;
    return ApplyAll();
}

// Two passes: all pages are asked before the first is reset, so a refusal leaves every page as it
// was.
void TPropertySheet::PressCancel() {
    for (auto& p : m_pages)
        if (p->IsWindow() && !p->QueryCancel()) return;
    for (auto& p : m_pages)
        if (p->IsWindow()) p->Reset();
    EndDialog(IDCANCEL);
}

void TPropertySheet::CmOk() { PressOk(); }
void TPropertySheet::CmCancel() { PressCancel(); }

}  // namespace pl
