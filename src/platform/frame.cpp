/*
 * Builds frame windows with bars around a client area, the MDI client that manages child frames,
 * and the running of popup menus. A command enters at the frame, which picks a target from the
 * focus, the active child or the client and lets it route from there. The MDI client keeps its
 * children in two lists, m_zorder with the front child first and m_created in order of creation,
 * and the active one in m_active. Children report their creation, showing, focus and end to it,
 * and these reports keep the three in step.
 */
#include "platform/frame.h"

#include "platform/gadgets.h"
#include "platform/modalloops.h"
#include "platform/res.h"
#include "platform/text.h"
#include "platform/winhost.h"

#include <algorithm>

namespace pl {

namespace {

// How far each cascaded child stands from the one below it: a caption's height.
constexpr int kCascadeStep = 24;
// The least width and height a new or cascaded child gets, however small the client area is.
constexpr int kMinChildSize = 100;

// Turns a window made as a top-level one into a child, keeping only its scroll bars and child
// clipping from the old style. Its place is zeroed because LayoutClient sets it. A window that is
// already a child keeps its style and place.
void MakeChildStyle(TWindow& w) {
    if (w.Attr.Style & WS_CHILD) return;
    w.Attr.Style = WS_CHILD | WS_VISIBLE | (w.Attr.Style & (WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN));
    w.Attr.X = w.Attr.Y = w.Attr.W = w.Attr.H = 0;
}

}  // namespace

// --- TFrameWindow --------------------------------------------------------------------------

TFrameWindow::TFrameWindow(TWindow* parent, std::string_view title, TWindow* clientWnd)
    : TWindow(parent, title), m_client(clientWnd) {
    if (clientWnd != nullptr) {
        MakeChildStyle(*clientWnd);
        clientWnd->SetParent(this);
    }
}

// The frame owns the menu while the peer is given a bare pointer, so a replacement must be
// followed by DrawMenuBar. Null takes the menu away.
bool TFrameWindow::SetMenu(std::unique_ptr<TMenu> menu) {
    m_menu = std::move(menu);
    DrawMenuBar();
    return true;
}

bool TFrameWindow::AssignMenu(int id, const ResModule* module) {
    auto menu = TMenu::Load(id, module);
    // When the menu can't be loaded, the frame keeps the one it has.
    if (!menu) return false;
    return SetMenu(std::move(menu));
}

void TFrameWindow::DrawMenuBar() {
    // A menu may be set before the window exists: nothing happens then, and SetupWindow passes it
    // on later.
    if (GetPeer() != nullptr) GetPeer()->SetMenuBar(m_menu.get());
}

void TFrameWindow::SetupWindow() {
    TWindow::SetupWindow();
    LayoutClient();
    DrawMenuBar();
}

void TFrameWindow::Insert(TWindow& decoration, Location where) {
    decoration.SetParent(this);
    // The height is noted before any layout can change Attr.H; 0 stands for not known. The list
    // holds only the address, so the decoration must stay alive while the frame lays it out.
    const int h = decoration.Attr.H == CW_USEDEFAULT ? 0 : decoration.Attr.H;
    m_decorations.push_back({&decoration, where, h});
    if (IsWindow()) {
        if (!decoration.IsWindow()) decoration.Create();
        LayoutClient();
    }
}

namespace {

// A bar of gadgets measures itself; any other decoration keeps the height it came with, not
// the one the last layout left it: a frame sized through a moment too small for its bars
// (maximized at the start) would otherwise leave them squeezed for good.
int DecorationHeight(TWindow& w, int inserted) {
    if (auto* bar = dynamic_cast<TGadgetWindow*>(&w)) return bar->DesiredHeight();
    return inserted > 0 ? inserted : (w.Attr.H > 0 && w.Attr.H != CW_USEDEFAULT ? w.Attr.H : 0);
}

}  // namespace

// Each visible decoration takes a strip from what is left, in the order of insertion, and the
// client gets the rest. In an area of 600 by 400, a top bar of 28 and a bottom bar of 20 leave the
// client 0,28-600,380.
void TFrameWindow::LayoutClient() {
    TRect area = GetClientRect();
    for (const Decoration& d : m_decorations) {
        TWindow& w = *d.window;
        if (!w.IsWindow() || !w.IsShown()) continue;
        // Limited to the height still free, so the area can't turn negative: with 10 left, a bar
        // of 28 gets 10.
        const int h = std::min(DecorationHeight(w, d.height), std::max(0, area.Height()));
        if (d.where == Location::Top) {
            w.MoveWindow(TRect(area.left, area.top, area.right, area.top + h));
            area.top += h;
        } else {
            w.MoveWindow(TRect(area.left, area.bottom - h, area.right, area.bottom));
            area.bottom -= h;
        }
    }
    if (m_client != nullptr && m_client->IsWindow()) m_client->MoveWindow(area);
}

std::string TFrameWindow::GetHintText(int id) const {
    if (m_menu != nullptr)
        if (const TMenuItem* item = m_menu->FindCommand(id)) {
            // The menu item's label comes first, cleaned for display: "&Open..." gives "Open". The
            // string resources are asked only when no menu item has the id.
            std::string text = SplitMenuText(item->text).label;
            if (const std::size_t amp = text.find('&'); amp != std::string::npos)
                text.erase(amp, 1);
            while (!text.empty() && text.back() == '.') text.pop_back();
            return text;
        }
    const ResModule* module = CurrentResModule();
    std::u16string wide;
    if (module == nullptr || id <= 0 || !module->FindString(static_cast<u32>(id), 0, wide))
        return {};
    std::string text;
    WideToAnsi(wide, text);
    // A string of two parts answers with the part after the first line end; a string without one
    // is returned whole.
    if (const std::size_t lf = text.find('\n'); lf != std::string::npos) text.erase(0, lf + 1);
    return text;
}

void TFrameWindow::EvSize(u32 sizeType, TSize size) {
    TWindow::EvSize(sizeType, size);
    // A minimized frame keeps its last layout, since its client area then has no size worth
    // dividing.
    if (sizeType != SIZE_MINIMIZED) LayoutClient();
}

void TFrameWindow::EvSetFocus(TWindow* lost) {
    TWindow::EvSetFocus(lost);
    // Passes the focus on, so that keys go to the client and not to the frame around it.
    if (m_client != nullptr && m_client->IsWindow()) m_client->SetFocus();
}

// The focus takes the frame's commands when it lies in the client area, or in a window with
// keys of its own (a pane, a dialog). A bar of the frame that holds the focus with no keys of
// its own (the host may give it on a click) does not: its menus then go where its keys go
// (input.cpp, AcceleratorOwners), to the document, which passes them on to the bar.
bool TFrameWindow::FocusTakesCommands(TWindow& focus) const {
    if (m_client != nullptr && focus.IsChildOf(m_client)) return true;
    // The walk ends below the frame, so an accelerator table on the frame itself doesn't count.
    for (TWindow* w = &focus; w != nullptr && w != this; w = w->GetParent())
        if (w->GetAcceleratorTable() != nullptr || w->GetKind() == WindowKind::Dialog) return true;
    return false;
}

TWindow* TFrameWindow::CommandTarget() {
    TWindow* focus = GetFocus();
    auto* mdi = dynamic_cast<TMDIClient*>(m_client);
    // The frame and the client area themselves are left out: focus on either says nothing about
    // which window is meant, and the active child is chosen instead.
    if (focus != nullptr && focus->IsChildOf(this) && focus != this && focus != m_client &&
        FocusTakesCommands(*focus))
        return focus;
    if (mdi != nullptr && mdi->GetActiveMDIChild() != nullptr) {
        TMDIChild* child = mdi->GetActiveMDIChild();
        TWindow* inner = child->GetClientWindow();
        // Starting at the window inside the child lets that window answer before the child frame
        // does. The last resort is the frame itself, so the target is never null.
        return (inner != nullptr && inner->IsWindow()) ? inner : child;
    }
    return (m_client != nullptr && m_client->IsWindow()) ? m_client : this;
}

bool TFrameWindow::DispatchCommand(int id) { return CommandTarget()->RouteCommand(id); }

// Uses the same choice of target as DispatchCommand, so a command is enabled or greyed by the
// window that would receive it.
void TFrameWindow::QueryCommand(TCommandEnabler& ce) { CommandTarget()->RouteCommandEnable(ce); }

void TFrameWindow::RunMenuEnablers(TMenu& popup) {
    // The window menu shows the windows open at the moment it opens.
    if (auto* mdi = dynamic_cast<TMDIClient*>(m_client);
        mdi != nullptr && popup.PositionOf(CM_CASCADECHILDREN) >= 0)
        mdi->FillWindowMenu(popup);
    // Runs after the window list is filled, because the new entries need their enablers too.
    RunPopupEnablers(popup, *CommandTarget());
}

void RunPopupEnablers(TMenu& popup, TWindow& start) {
    // The item count is read afresh on each round, since an enabler may add or remove items of
    // this very popup.
    for (int pos = 0; pos < popup.GetMenuItemCount(); ++pos) {
        const TMenuItem& item = popup.Item(pos);
        if (item.IsSeparator() || item.IsPopup() || item.id == 0) continue;
        // The id is copied because the reference to the item may no longer hold once the enabler
        // has changed the menu.
        const int id = item.id;
        TMenuItemEnabler ce(popup, id, pos);
        start.RouteCommandEnable(ce);
        // The enabler may have put items in front of its own: find it again.
        int now = pos;
        while (now < popup.GetMenuItemCount() &&
               (popup.Item(now).IsPopup() || popup.Item(now).id != id))
            ++now;
        // The enabler removed its own item, so there is nothing to update.
        if (now == popup.GetMenuItemCount()) continue;
        TMenuItem& it = popup.Item(now);
        // The old marks are cleared first, so a tick or grey from the last opening doesn't outlive
        // its reason.
        it.flags &= ~static_cast<u32>(MF_GRAYED | MF_DISABLED | MF_CHECKED);
        if (!ce.IsEnabled()) it.flags |= MF_GRAYED;
        if (ce.GetCheck() == TCommandEnabler::Checked) it.flags |= MF_CHECKED;
        if (ce.HasText()) it.text = ce.GetText();
        // Items put in front are skipped: if the item at 3 moves to 5, the next round looks at 6.
        pos = now;
    }
}

// --- TMDIClient ----------------------------------------------------------------------------

TMDIClient::TMDIClient() : TWindow(nullptr) {
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
    Attr.X = Attr.Y = Attr.W = Attr.H = 0;
}

// The answer is a copy, front child first, so a caller may close children while going through it.
std::vector<TMDIChild*> TMDIClient::Children() const { return m_zorder; }

bool TMDIClient::Find(TEventInfo& ev) {
    // The table is built on the first call and shared by all clients. An event it doesn't handle
    // goes on to TWindow.
    static const auto table = TResponseTable<TMDIClient>()
                                  .Command(CM_CASCADECHILDREN, &TMDIClient::CmCascadeChildren)
                                  .Command(CM_TILECHILDREN, &TMDIClient::CmTileChildren)
                                  .Command(CM_TILECHILDRENHORIZ, &TMDIClient::CmTileChildrenHoriz)
                                  .Command(CM_ARRANGEICONS, &TMDIClient::CmArrangeIcons)
                                  .Command(CM_CLOSECHILDREN, &TMDIClient::CmCloseChildren)
                                  .EnablerRange(CM_CASCADECHILDREN, CM_CLOSECHILDREN,
                                                &TMDIClient::CeChildren)
                                  .CommandRange(CM_FIRSTMDICHILD, CM_LASTMDICHILD,
                                                &TMDIClient::CmListedChild)
                                  .EnablerRange(CM_FIRSTMDICHILD, CM_LASTMDICHILD,
                                                &TMDIClient::CeListedChild);
    return table.Dispatch(*this, ev) || TWindow::Find(ev);
}

void TMDIClient::CeChildren(TCommandEnabler& ce) {
    bool any = false;
    // One shown child is enough to enable the arranging and closing commands; hidden ones don't
    // count.
    for (TMDIChild* c : m_zorder) any = any || c->IsShown();
    ce.Enable(any);
}

namespace {

bool IsListEntry(const TMenuItem& item) {
    return !item.IsPopup() && item.id >= CM_FIRSTMDICHILD && item.id <= CM_LASTMDICHILD;
}

// A caption's '&' is a character of the name, not a mnemonic.
std::string MenuLabel(std::size_t number, std::string_view caption) {
    // Only 1 to 9 get a mnemonic, as a single key can't stand for 10. The first child, captioned
    // "R&D", becomes "&1 R&&D".
    std::string label = (number <= 9 ? "&" : "") + std::to_string(number) + ' ';
    for (char c : caption) {
        if (c == '&') label += '&';
        label += c;
    }
    return label;
}

}  // namespace

void TMDIClient::FillWindowMenu(TMenu& menu) {
    // Takes off the list from the last opening, working from the end. With five items of its own,
    // a separator and three entries, pos goes from 9 to 6, then to 5 for the separator, and
    // everything from there on is deleted.
    int pos = menu.GetMenuItemCount();
    while (pos > 0 && IsListEntry(menu.Item(pos - 1))) --pos;
    // The separator goes only if entries followed it, so one that ends the menu's own items stays.
    if (pos < menu.GetMenuItemCount() && pos > 0 && menu.Item(pos - 1).IsSeparator()) --pos;
    while (menu.GetMenuItemCount() > pos) menu.DeleteMenu(pos, MF_BYPOSITION);
    m_listed.clear();
    constexpr std::size_t kMostListed = CM_LASTMDICHILD - CM_FIRSTMDICHILD + 1;
    // Creation order keeps a window's number steady while activation reorders m_zorder. The limit
    // keeps the ids inside the range the response table handles.
    for (TMDIChild* c : m_created)
        if (c->IsShown() && m_listed.size() < kMostListed) m_listed.push_back(c);
    if (m_listed.empty()) return;
    menu.AppendMenu(MF_SEPARATOR, 0, "");
    for (std::size_t i = 0; i < m_listed.size(); ++i)
        menu.AppendMenu(MF_STRING | (m_listed[i] == m_active ? MF_CHECKED : MF_UNCHECKED),
                        CM_FIRSTMDICHILD + static_cast<int>(i),
                        MenuLabel(i + 1, m_listed[i]->GetCaption()));
}

// Null when the entry names no window, or one that has gone since the list was made.
TMDIChild* TMDIClient::ListedChild(int id) const {
    const std::size_t index = static_cast<std::size_t>(id - CM_FIRSTMDICHILD);
    if (id < CM_FIRSTMDICHILD || index >= m_listed.size()) return nullptr;
    TMDIChild* child = m_listed[index];
    // The remembered pointer is only compared with the living children, never followed, because
    // its window may have been deleted.
    return std::find(m_created.begin(), m_created.end(), child) != m_created.end() ? child
                                                                                   : nullptr;
}

void TMDIClient::CmListedChild(int id) {
    TMDIChild* child = ListedChild(id);
    if (child == nullptr || !child->IsShown()) return;
    // A minimized child is restored before it is raised; raising it also makes it the active one.
    if (child->IsIconic()) child->Show(SW_RESTORE);
    child->BringWindowToTop();
}

void TMDIClient::CeListedChild(TCommandEnabler& ce) {
    TMDIChild* child = ListedChild(ce.GetId());
    ce.Enable(child != nullptr && child->IsShown());
    ce.SetCheck(child != nullptr && child == m_active ? TCommandEnabler::Checked
                                                      : TCommandEnabler::Unchecked);
}

void TMDIClient::EvSetFocus(TWindow* lost) {
    TWindow::EvSetFocus(lost);
    if (m_active != nullptr && m_active->IsWindow()) m_active->SetFocus();
}

// May be called repeatedly for the same child: each list takes it only if it isn't there yet.
// Create and ChildShown both rely on this.
void TMDIClient::ChildCreated(TMDIChild& child) {
    if (std::find(m_zorder.begin(), m_zorder.end(), &child) == m_zorder.end())
        m_zorder.insert(m_zorder.begin(), &child);
    if (std::find(m_created.begin(), m_created.end(), &child) == m_created.end())
        m_created.push_back(&child);
}

void TMDIClient::ActivateChild(TMDIChild* child) {
    // Also ends the circle in which setting the focus on a child activates it again.
    if (child == m_active) return;
    TMDIChild* old = m_active;
    // Set before any message goes out, so handlers that ask for the active child get the new one.
    m_active = child;
    if (child != nullptr) {
        m_zorder.erase(std::remove(m_zorder.begin(), m_zorder.end(), child), m_zorder.end());
        m_zorder.insert(m_zorder.begin(), child);
    }
    const auto p1 = reinterpret_cast<TParam1>(old);
    const auto p2 = reinterpret_cast<TParam2>(child);
    if (old != nullptr) old->SendMessage(WM_MDIACTIVATE, p1, p2);
    // The handler of the child that lost may have activated yet another one; then this child is no
    // longer active and mustn't be told that it won.
    if (child != nullptr && m_active == child) {
        child->SendMessage(WM_MDIACTIVATE, p1, p2);
        if (GetPeer() != nullptr) GetPeer()->ActivateChild(child);
        TWindow* focus = GetFocus();
        // A focus already inside the child stays, so a click on one of its controls isn't turned
        // into focus on the frame.
        if (focus == nullptr || !focus->IsChildOf(child)) child->SetFocus();
    }
}

void TMDIClient::ChildShown(TMDIChild& child, bool shown) {
    ChildCreated(child);
    if (shown) {
        ActivateChild(&child);
        return;
    }
    if (m_active != &child) return;
    // The successor is the shown child nearest the front, leaving out the one being hidden, which
    // is still in the list.
    TMDIChild* next = nullptr;
    for (TMDIChild* c : m_zorder)
        if (c != &child && c->IsShown()) {
            next = c;
            break;
        }
    if (next != nullptr) {
        // m_active is still the hidden child here, so ActivateChild tells it of the loss itself.
        // Without a successor the message is sent directly below.
        ActivateChild(next);
    } else {
        m_active = nullptr;
        child.SendMessage(WM_MDIACTIVATE, reinterpret_cast<TParam1>(&child), 0);
    }
}

void TMDIClient::ChildGone(TMDIChild& child) {
    const bool wasActive = m_active == &child;
    // The child leaves both lists before anyone is told, so neither the search for a successor nor
    // a handler can find it there.
    m_zorder.erase(std::remove(m_zorder.begin(), m_zorder.end(), &child), m_zorder.end());
    m_created.erase(std::remove(m_created.begin(), m_created.end(), &child), m_created.end());
    if (!wasActive) return;
    TMDIChild* next = nullptr;
    for (TMDIChild* c : m_zorder)
        if (c->IsShown()) {
            next = c;
            break;
        }
    // The child that goes hears that it lost, then the next one that it won.
    m_active = nullptr;
    child.SendMessage(WM_MDIACTIVATE, reinterpret_cast<TParam1>(&child),
                      reinterpret_cast<TParam2>(next));
    if (next != nullptr) {
        // Set directly because m_active is already null: ActivateChild would report no loser,
        // while here the next child learns which one went.
        m_active = next;
        next->SendMessage(WM_MDIACTIVATE, reinterpret_cast<TParam1>(&child),
                          reinterpret_cast<TParam2>(next));
        if (GetPeer() != nullptr) GetPeer()->ActivateChild(next);
        next->SetFocus();
    }
}

void TMDIClient::CascadeChildren() {
    // The host may arrange the children itself, and a true answer ends the work. The codes are 0
    // for cascade, 1 and 2 for tiling and 3 for icons.
    if (GetPeer() != nullptr && GetPeer()->ArrangeChildren(0)) return;
    std::vector<TMDIChild*> shown;
    // Goes from the back to the front, so the front child gets the last place, lowest and farthest
    // right, and covers no caption behind it.
    for (auto it = m_zorder.rbegin(); it != m_zorder.rend(); ++it)
        if ((*it)->IsShown() && !(*it)->IsIconic()) shown.push_back(*it);
    if (shown.empty()) return;
    const TRect area = GetClientRect();
    const int n = static_cast<int>(shown.size());
    // Sized so that the last one just ends at the edge: three children in 800 by 600 are 752 by
    // 552, and the third starts at 48,48. In a small area the least size wins and they reach past
    // it.
    const int w = std::max(kMinChildSize, area.Width() - kCascadeStep * (n - 1));
    const int h = std::max(kMinChildSize, area.Height() - kCascadeStep * (n - 1));
    for (int i = 0; i < n; ++i) {
        // Restored before the move, so that the new rectangle applies to the normal window and not
        // to the maximized one.
        if (shown[static_cast<std::size_t>(i)]->IsZoomed()) shown[static_cast<std::size_t>(i)]->Show(SW_RESTORE);
        shown[static_cast<std::size_t>(i)]->MoveWindow(TRect(TPoint(i * kCascadeStep, i * kCascadeStep), TSize(w, h)));
    }
}

void TMDIClient::TileChildren(int how) {
    if (GetPeer() != nullptr && GetPeer()->ArrangeChildren(how == MDITILE_HORIZONTAL ? 2 : 1)) return;
    std::vector<TMDIChild*> shown;
    for (TMDIChild* c : m_zorder)
        if (c->IsShown() && !c->IsIconic()) shown.push_back(c);
    if (shown.empty()) return;
    const TRect area = GetClientRect();
    const int n = static_cast<int>(shown.size());
    // Each edge is computed from the full size, so neighbours meet without gaps despite the
    // rounding: a width of 100 for three children gives 0-33, 33-66 and 66-100.
    for (int i = 0; i < n; ++i) {
        TMDIChild* c = shown[static_cast<std::size_t>(i)];
        if (c->IsZoomed()) c->Show(SW_RESTORE);
        // Horizontal tiling stacks wide windows one above the other.
        if (how == MDITILE_HORIZONTAL)
            c->MoveWindow(TRect(0, area.Height() * i / n, area.Width(), area.Height() * (i + 1) / n));
        else
            c->MoveWindow(TRect(area.Width() * i / n, 0, area.Width() * (i + 1) / n, area.Height()));
    }
}

void TMDIClient::ArrangeIcons() {
    if (GetPeer() != nullptr && GetPeer()->ArrangeChildren(3)) return;
    const TRect area = GetClientRect();
    // Minimized children stand in a row along the bottom from the left, each 160 wide and one
    // caption high.
    int x = 0;
    for (TMDIChild* c : m_zorder) {
        if (!c->IsShown() || !c->IsIconic()) continue;
        c->MoveWindow(TRect(TPoint(x, area.bottom - kCascadeStep), TSize(160, kCascadeStep)));
        x += 160;
    }
}

bool TMDIClient::CloseChildren() {
    // A copy, because ChildGone takes children out of m_zorder as they go.
    const std::vector<TMDIChild*> children = m_zorder;
    // All children are asked before the first one is destroyed, so a single refusal leaves every
    // window open.
    for (TMDIChild* c : children)
        if (!c->CanClose()) return false;
    for (TMDIChild* c : children) {
        c->Destroy();
        Condemn(c);
    }
    return true;
}

// --- TMDIChild -----------------------------------------------------------------------------

TMDIChild::TMDIChild(TMDIClient& parent, std::string_view title, TWindow* clientWnd)
    : TFrameWindow(&parent, title, clientWnd) {
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS;
    // The default marks tell Create to choose the place and size.
    Attr.X = Attr.Y = Attr.W = Attr.H = CW_USEDEFAULT;
}

// Destroyed here, while the object is still a TMDIChild, so that virtual calls can reach its own
// CleanupWindow and the client hears of the end. In a base destructor they no longer would.
TMDIChild::~TMDIChild() { Destroy(); }

// Null when the parent isn't an MDI client, which the callers have to test.
TMDIClient* TMDIChild::GetMDIClient() const { return dynamic_cast<TMDIClient*>(GetParent()); }

bool TMDIChild::Create() {
    TMDIClient* client = GetMDIClient();
    if (client == nullptr || !client->IsWindow()) return false;
    // A child without a size takes the cascade's next place.
    if (Attr.W == CW_USEDEFAULT || Attr.X == CW_USEDEFAULT) {
        const TRect area = client->GetClientRect();
        // Counts the children already there, before this one is added, and starts over after
        // eight. With three of them in an area of 800 by 600, the new one stands at 72,72 and is
        // 600 by 450.
        const int n = static_cast<int>(client->m_zorder.size()) % 8;
        Attr.X = n * kCascadeStep;
        Attr.Y = n * kCascadeStep;
        Attr.W = std::max(kMinChildSize, area.Width() * 3 / 4);
        Attr.H = std::max(kMinChildSize, area.Height() * 3 / 4);
    }
    // Entered before the window is made, so the client already knows the child if it is shown or
    // activated during creation.
    client->ChildCreated(*this);
    return TFrameWindow::Create();
}

void TMDIChild::Show(int cmd) {
    // Read before the base class changes it. Hiding is reported only for a child that was visible,
    // and a show that must not activate isn't reported at all.
    const bool wasShown = IsShown();
    TFrameWindow::Show(cmd);
    TMDIClient* client = GetMDIClient();
    if (client == nullptr || !IsWindow()) return;
    const bool shown = cmd != SW_HIDE;
    const bool activate = shown && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWNA &&
                          cmd != SW_SHOWMINNOACTIVE;
    if (activate || (wasShown && !shown)) client->ChildShown(*this, shown);
}

void TMDIChild::BringWindowToTop() {
    TFrameWindow::BringWindowToTop();
    // A hidden child is raised but doesn't become the active one.
    if (TMDIClient* client = GetMDIClient(); client != nullptr && IsWindow() && IsShown())
        client->ActivateChild(this);
}

void TMDIChild::CloseWindow(int) {
    // A refusal leaves the child untouched.
    if (!CanClose()) return;
    Destroy();
    Condemn(this);
}

void TMDIChild::CleanupWindow() {
    TFrameWindow::CleanupWindow();
    // The client may still send this child its last WM_MDIACTIVATE, so the object must be alive at
    // this point.
    if (TMDIClient* client = GetMDIClient()) client->ChildGone(*this);
}

void TMDIChild::EvSetFocus(TWindow* lost) {
    // Focus that arrives by another way, such as a click, activates the child first; the base
    // class then hands it to the window inside. The test stops a second round when ActivateChild
    // itself set the focus.
    if (TMDIClient* client = GetMDIClient(); client != nullptr && client->GetActiveMDIChild() != this)
        client->ActivateChild(this);
    TFrameWindow::EvSetFocus(lost);
}

// --- TMDIFrame -----------------------------------------------------------------------------

TMDIFrame::TMDIFrame(std::string_view title, int menuId, TMDIClient& client)
    : TFrameWindow(nullptr, title, &client), m_menuId(menuId), m_mdiClient(&client) {}

void TMDIFrame::SetupWindow() {
    TFrameWindow::SetupWindow();
    // A menu id of 0 means the frame starts without loading one.
    if (m_menuId != 0) AssignMenu(m_menuId);
}

int TrackPopupMenu(TMenu& menu, u32 flags, TPoint screen, TWindow& owner) {
    // Items are enabled before the host shows the menu, starting from the same owner that would
    // get the command.
    RunPopupEnablers(menu, owner);
    WindowHost* host = GetWindowHost();
    int id = 0;
    if (host != nullptr) {
        // The loop object lives only while the menu is open, so the chosen command runs after it
        // has ended.
        ModalLoop loop;
        id = host->TrackPopupMenu(menu, screen, owner);
    }
    // With TPM_RETURNCMD the caller gets the id and must act on it; otherwise the command is
    // routed here and 1 is returned. No choice, or no host, gives 0 either way.
    if ((flags & TPM_RETURNCMD) != 0) return id;
    if (id == 0) return 0;
    owner.RouteCommand(id);
    return 1;
}

int GetWheelScrollLines() {
    const WindowHost* host = GetWindowHost();
    const int lines = host != nullptr ? host->WheelScrollLines() : 0;
    // Three lines when there is no host or its answer isn't positive.
    return lines > 0 ? lines : 3;
}

TFrameWindow* GetMainFrame() {
    TApplication* app = TApplication::Current();
    // Null without an application, without a main window, or when that window isn't a frame.
    return app != nullptr ? dynamic_cast<TFrameWindow*>(app->GetMainWindow()) : nullptr;
}

}  // namespace pl
