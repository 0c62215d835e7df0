/*
 * Shows the message manager's lines in a child list box that fills the pane, and passes the focus
 * on to it. The manager inserts and deletes lines through the MsgPane methods; a double-click
 * sends the selected index back to it. A change of selection, or activation of the window around
 * the pane, writes the position to the status bar.
 */
#include "shell/msgwin.h"

#include "shell/appglobals.h"
#include "shell/shbasef.h"
#include "tables/kelwinmgr.h"

namespace {

constexpr int kMessageWindowCommand = 2244;
constexpr int kNextWindowCommand = 2247;
constexpr int kPreviousWindowCommand = 2248;

int DocumentWindowCount() {
    const KelWinMgr* windows = GetWinMgr();
    return windows != nullptr ? windows->Count() : 0;
}

}  // namespace

MsgWin::MsgWin(pl::TWindow* parent) : pl::TWindow(parent), m_list(new pl::TListBox(this, kListId)) {
    Attr.Style = pl::WS_CHILD | pl::WS_VISIBLE;
    Attr.X = Attr.Y = Attr.W = Attr.H = 0;
    // Unsorted: line i is the manager's message i.
    m_list->Attr.Style = pl::WS_CHILD | pl::WS_VISIBLE | pl::WS_VSCROLL;
}

MsgWin::~MsgWin() {
    if (m_manager != nullptr) m_manager->ReleaseWindow(this);
}

bool MsgWin::Find(pl::TEventInfo& ev) {
    static const auto table =
        pl::TResponseTable<MsgWin>()
            .Notify(kListId, pl::LBN_DBLCLK, &MsgWin::GoToSelected)
            .Notify(kListId, pl::LBN_SELCHANGE, &MsgWin::ShowStatus)
            .Message(pl::WM_MDIACTIVATE, &MsgWin::EvMDIActivateMsg)
            .Enabler(kNextWindowCommand, &MsgWin::CeNextWindow)
            .Enabler(kPreviousWindowCommand, &MsgWin::CePreviousWindow)
            .Enabler(kMessageWindowCommand, &MsgWin::CeMessageWindow);
    return table.Dispatch(*this, ev) || pl::TWindow::Find(ev);
}

void MsgWin::SetupWindow() {
    pl::TWindow::SetupWindow();
    m_list->MoveWindow(GetClientRect());
}

// The list fills the pane.
void MsgWin::EvSize(u32 sizeType, pl::TSize size) {
    pl::TWindow::EvSize(sizeType, size);
    // The list box may not have its window yet when a size arrives; SetupWindow fits it to the
    // pane later.
    if (m_list->IsWindow()) m_list->MoveWindow(pl::TRect(0, 0, size.cx, size.cy));
}

// The keyboard belongs to the list.
void MsgWin::EvSetFocus(pl::TWindow* lost) {
    pl::TWindow::EvSetFocus(lost);
    if (m_list->IsWindow()) m_list->SetFocus();
}

void MsgWin::InsertLine(const CStringA& text) {
    // Inserting at 0 keeps the newest line first and moves the others down by one, in step with
    // the manager's numbering.
    m_list->InsertString(text.HasText() ? text.View() : std::string_view(" "), 0);
}

void MsgWin::DeleteLine(int index) { m_list->DeleteString(index); }

void MsgWin::Clear() { m_list->ClearList(); }

void MsgWin::GoToSelected() {
    if (m_manager != nullptr) m_manager->GoToMessage(m_list->GetSelIndex());
}

// The list counts from 0 and the user from 1: index 2 of 5 lines reads "3/5". With nothing
// selected it is "/5", and with an empty list "/".
std::string MsgWin::StatusText() const {
    const int selected = m_list->GetSelIndex() + 1;
    const int count = m_list->GetCount();
    std::string text = selected > 0 ? std::to_string(selected) : std::string();
    text += "/";
    if (count > 0) text += std::to_string(count);
    return text;
}

void MsgWin::ShowStatus() {
    if (ShBaseFrame* frame = GetFrame())
        if (pl::TStatusBar* status = frame->GetStatusBar()) status->SetText(StatusText());
}

pl::TResult MsgWin::EvMDIActivateMsg(pl::TParam1, pl::TParam2 activated) {
    // The activated window is the one that holds the pane, hence the comparison with the parent;
    // when another window is activated the status bar is left alone.
    if (reinterpret_cast<pl::TWindow*>(activated) == GetParent()) ShowStatus();
    return 0;
}

// One document window is enough here, while the previous-window command needs two. Without a
// window manager the count is 0 and both are disabled.
void MsgWin::CeNextWindow(pl::TCommandEnabler& ce) { ce.Enable(DocumentWindowCount() > 0); }

void MsgWin::CePreviousWindow(pl::TCommandEnabler& ce) { ce.Enable(DocumentWindowCount() > 1); }
