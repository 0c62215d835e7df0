/*
 * Receives the events of a document's window and hands them to the current view, after settling
 * what concerns the window itself: activation, focus and a pending edit in the text bar. ShowTable
 * finds or makes the view and stores it in m_view; the handlers then fetch it through
 * GetCurrentView and skip the call when it is null. Commands take a longer path, from Find through
 * FindRouted to the bar, the view, the document kind and the document. The destructor takes the
 * window out of the managers and closes the document when no other window shows it.
 */
#include "view/finestradati.h"

#include "view/commoncaret.h"

#include "base/impostazionibase.h"
#include "documents/kelaction.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "platform/frame.h"
#include "platform/messages.h"
#include "platform/vkeys.h"
#include "platform/winhost.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/stileriga.h"
#include "view/barratesto.h"
#include "view/kdtview.h"

#include <algorithm>

namespace {

enum : int { kCmClose = 2143, kCmNextWindow = 2247, kCmPreviousWindow = 2248 };
constexpr int kZoomMin = 30, kZoomMax = 300, kZoomStep = 5;
constexpr u32 SBS_VERT = 1;

}  // namespace

// The sign is turned because a negative delta, towards the user, enlarges. With 120 units a notch,
// a delta of -240 is two notches and takes 100 to 110; from 298 one notch gives 303, which is held
// at 300.
int ZoomAfterWheel(int zoom, int delta) {
    const int notches = pl::MulDiv(-delta, 1, pl::WHEEL_DELTA);
    return std::clamp(zoom + notches * kZoomStep, kZoomMin, kZoomMax);
}

FinestraDati::FinestraDati(KelCartella* document, pl::TWindow* parent)
    : pl::TWindow(parent), m_document(document) {
    Attr.Style = pl::WS_CHILD | pl::WS_VISIBLE;
    // Squares of the system's scroll-bar size; the view lays them out.
    m_hScroll = new pl::TScrollBar(this, kHScrollId);
    const int hh = pl::GetSystemMetrics(pl::SM_CYHSCROLL);
    m_hScroll->Attr.W = m_hScroll->Attr.H = hh;
    m_vScroll = new pl::TScrollBar(this, kVScrollId);
    m_vScroll->Attr.Style |= SBS_VERT;
    const int wv = pl::GetSystemMetrics(pl::SM_CXVSCROLL);
    m_vScroll->Attr.W = m_vScroll->Attr.H = wv;
    LoadAcceleratorTable(kAcceleratorsId, pl::CurrentResModule());
}

// The order matters. m_view is cleared first, so that a call back into the window during the
// teardown finds no current view. The window leaves the window manager before its document's
// windows are counted, so the count holds only the others: with one left the rest are renumbered,
// with none the document is closed. The views are deleted before that, while the document is still
// there.
FinestraDati::~FinestraDati() {
    m_view = nullptr;
    if (CommonCaret* caret = GetCommonCaret()) caret->DestroyFor(this);
    if (KelWinMgr* windows = GetWinMgr()) windows->RemoveWindow(this);
    if (KelDataViewMgr* views = GetDataViewMgr()) views->DeleteViewsOfWindow(this);
    KelCartella* doc = m_document;
    // Null after ForgetDocument or when the window was made without a document; there is nothing
    // to renumber or close.
    if (doc == nullptr) return;
    KelWinMgr* windows = GetWinMgr();
    KelCartMgr* documents = GetCartMgr();
    // Closing the last window of a document closes the document.
    if (windows != nullptr && windows->CountDocumentWindows(doc) > 0)
        windows->NumberDocumentWindows(doc);
    else if (documents != nullptr)
        documents->Close(doc);
}

void FinestraDati::SetupWindow() {
    pl::TWindow::SetupWindow();
    m_tools.clear();
}

OsservaTab* FinestraDati::GetDocument() const { return m_document; }

pl::TWindow* FinestraDati::GetWindow() {
    pl::TWindow* parent = GetParent();
    return parent != nullptr ? parent : this;
}

// Use this instead of reading m_view: the pointer is not reset when the manager deletes the view,
// so it has to be checked against the manager before it is followed.
KelDataView* FinestraDati::GetCurrentView() const {
    // The view manager owns the views: one deleted with its table is no longer the current.
    KelDataViewMgr* views = GetDataViewMgr();
    return m_view != nullptr && views != nullptr && views->ContainsView(m_view) ? m_view : nullptr;
}

KelDataUnit* FinestraDati::GetCurrentDataUnit() const {
    KelDataView* view = GetCurrentView();
    return view != nullptr ? view->GetDataUnit() : nullptr;
}

// In an MDI frame the frame is closed and takes this client window with it; destroying only the
// client would leave an empty frame.
void FinestraDati::Destroy() {
    if (auto* child = dynamic_cast<pl::TMDIChild*>(GetParent()))
        child->CloseWindow(0);
    else
        pl::TWindow::Destroy(0);
}

// --- showing a table ----------------------------------------------------------------------------

KDTView* FinestraDati::ShowTable(int tableId, int viewId, int row, int column) {
    if (m_document == nullptr) return nullptr;
    // Called from outside the window too: the messages pane, the open of a file already open.
    UsoCartella uso(m_document);
    KelDataUnit* unit = m_document->FindDataUnit(tableId);
    if (unit == nullptr) return nullptr;
    KelDataViewMgr* views = GetDataViewMgr();
    // The search is by table and window together, so a table shown in two windows has a view in
    // each, while showing it again in this window reuses the first one.
    KelDataView* view = views != nullptr ? views->FindView(unit, this) : nullptr;
    if (view == nullptr) {
        KDTabDati* table = m_document->FindTable(tableId);
        if (table == nullptr || views == nullptr) return nullptr;
        table->SetVisible(true);
        view = new KDTView(table, this);
        // The manager owns the view from here on. Without this step GetCurrentView would not find
        // it there and would return null.
        views->AddView(view);
    }
    auto* grid = dynamic_cast<KDTView*>(view);
    // A view that is not a grid ends the call before m_view changes, so the window keeps the view
    // it had.
    if (grid == nullptr) return nullptr;
    m_document->SetMainWindow(this);
    // Set before Activate, so that code which asks the window for its current view during the
    // activation already gets the new one.
    m_view = view;
    grid->Activate(viewId, row, column);
    LoadAcceleratorTable(kAcceleratorsId, pl::CurrentResModule());
    Invalidate(true);
    BringFrameForward();
    SetFocus();
    return grid;
}

void FinestraDati::BringFrameForward() {
    pl::TWindow* frame = GetParent();
    if (frame == nullptr) return;
    // Bringing a minimised window to the top does not open it, so it is restored first.
    if (frame->IsIconic()) frame->Show(pl::SW_RESTORE);
    frame->BringWindowToTop();
}

void FinestraDati::Refresh(int code, int, int) {
    if (code == KelWinMgr::RefreshCaptionOnly)
        UpdateCaption();
    else
        RefreshView();
}

void FinestraDati::RefreshView() {
    if (KelDataView* view = GetCurrentView()) view->Refresh();
    UpdateCaption();
}

void FinestraDati::UpdateCaption() {
    pl::TWindow* frame = GetParent();
    if (frame == nullptr || m_document == nullptr) return;
    CStringA caption;
    m_document->GetCaption(caption);
    // Only a numbered window gets a suffix: number 2 adds ":2" to the document's caption, number 0
    // adds nothing.
    if (GetWindowNumber() > 0) {
        caption += ':';
        caption += CStringA(std::to_string(GetWindowNumber()));
    }
    frame->SetCaption(caption.View());
}

int FinestraDati::GetCurrentCellText(CStringA& out) {
    // Emptied first, so that without a view the caller gets an empty text and 0, not what the
    // string held before.
    out = CStringA();
    KelDataView* view = GetCurrentView();
    return view != nullptr ? view->GetCurrentCellText(out) : 0;
}

int FinestraDati::PrintView(int fromPage, int toPage, bool selectedRowsOnly, int zoom) {
    KelDataView* view = GetCurrentView();
    return view != nullptr ? view->Print(fromPage, toPage, selectedRowsOnly, zoom) : 0;
}

int FinestraDati::CalculateRowHeights(int option) {
    KelDataView* view = GetCurrentView();
    return view != nullptr ? view->CalculateRowHeights(option) : 0;
}

// Tools are tried in the order they were added and the first whose rectangle holds the point gives
// the text. The rectangles are those the view registered, so they are valid only until it lays out
// its tabs anew.
CStringA FinestraDati::ToolTipTextAt(pl::TPoint p) {
    KelDataView* view = GetCurrentView();
    if (view == nullptr) return {};
    for (const Strumento& tool : m_tools)
        if (tool.rect.Contains(p)) return view->GetToolTipText(tool.id);
    return {};
}

// --- closing ------------------------------------------------------------------------------------

// Asked from outside this window (its frame's close box, the closing of every window), not
// through its own table.
bool FinestraDati::CanClose() {
    if (m_document == nullptr) return true;
    KelWinMgr* windows = GetWinMgr();
    // This window is still registered here and counts itself, so 2 means that another one keeps
    // the document open. The destructor compares with 0 because it has removed the window by then.
    if (windows != nullptr && windows->CountDocumentWindows(m_document) >= 2) return true;
    UsoCartella uso(m_document);  // the question runs the loop
    return m_document->QuerySave();
}

// Closes the document and not just this window, so the question is asked however many windows it
// has. A refusal leaves everything open.
void FinestraDati::CmClose() {
    if (m_document == nullptr || !m_document->QuerySave()) return;
    if (KelCartMgr* documents = GetCartMgr()) documents->Close(m_document);
}

// --- routing ------------------------------------------------------------------------------------

bool FinestraDati::FindInViewKindDocument(pl::TEventInfo& ev) {
    // The first of the three to answer ends the search, so a view can take over a command that the
    // kind or the document also knows.
    KelDataView* view = GetCurrentView();
    if (view != nullptr && view->Find(ev)) return true;
    KelAction* kind = m_document != nullptr ? m_document->GetAction() : nullptr;
    if (kind != nullptr) {
        // The kind does not run anything itself: it fills in the handler or the enabler for this
        // id, and the code below picks the one that fits the event. When the fitting one is empty,
        // the document is asked next.
        KindCommand command{ev.id, {}, {}};
        if (kind->Find(command)) {
            if (ev.kind == pl::TEventInfo::Kind::Enabler && command.enabler) {
                command.enabler(*ev.enabler);
                return true;
            }
            if (ev.kind == pl::TEventInfo::Kind::Command && command.handler) {
                // A probe only wants to know whether a handler exists; running it would carry out
                // the command while a menu is merely being updated.
                if (!ev.probe) command.handler();
                return true;
            }
        }
    }
    return m_document != nullptr && m_document->Find(ev);
}

// The guard stands out here so that it covers every return of FindRouted, including those after a
// handler that closed the document.
bool FinestraDati::Find(pl::TEventInfo& ev) {
    UsoCartella uso(m_document);
    return FindRouted(ev);
}

pl::TResult FinestraDati::DefWindowProc(u32 msg, pl::TParam1 p1, pl::TParam2 p2) {
    UsoCartella uso(m_document);
    return pl::TWindow::DefWindowProc(msg, p1, p2);
}

bool FinestraDati::FindRouted(pl::TEventInfo& ev) {
    // Built once and shared by every data window: it holds only member pointers, and Dispatch
    // supplies the window they are called on.
    static const auto table = pl::TResponseTable<FinestraDati>()
                                  .Command(kCmClose, &FinestraDati::CmClose)
                                  .Enabler(kCmNextWindow, &FinestraDati::CeNextWindow)
                                  .Enabler(kCmPreviousWindow, &FinestraDati::CePreviousWindow)
                                  .Message(pl::WM_RBUTTONDBLCLK, &FinestraDati::EvRButtonDblClk);
    // Messages never go to the view, the kind or the document by this route. A window without a
    // view takes the same short way, so its close command still works.
    if (ev.kind == pl::TEventInfo::Kind::Message || GetCurrentView() == nullptr)
        return table.Dispatch(*this, ev) || pl::TWindow::Find(ev);
    if (ev.kind == pl::TEventInfo::Kind::Command) {
        // While the bar edits it answers first; a command it does not know commits the edit,
        // and a refused commit swallows the command.
        BarraTesto* bar = GetTextBar();
        // Probes pass by the bar, since asking whether a command is available must not commit an
        // edit.
        if (!ev.probe && bar != nullptr && bar->IsEditing()) {
            // The bar gets an event of its own, so that ev goes on unchanged to the view, the kind
            // and the document when the bar does not know the command.
            pl::TEventInfo asked = pl::TEventInfo::ForCommand(ev.id, ev.notifyCode);
            if (bar->Find(asked)) return true;
            if (!bar->Commit()) return true;
        }
        return FindInViewKindDocument(ev) || table.Dispatch(*this, ev) || pl::TWindow::Find(ev);
    }
    // Enablers: view, kind and document decide first; then this window's own; then a command
    // one of the three would handle is enabled.
    if (FindInViewKindDocument(ev) || table.Dispatch(*this, ev)) return true;
    // The same id is asked again as a command, because a handler may exist without an enabler. The
    // probe mark keeps it from being run by the kind's branch; the view and the document receive
    // the mark with the event.
    pl::TEventInfo probe = pl::TEventInfo::ForCommand(ev.id);
    probe.probe = true;
    if (FindInViewKindDocument(probe)) {
        ev.enabler->Enable(true);
        return true;
    }
    return pl::TWindow::Find(ev);
}

// Routing is done in Find; what comes here nobody of this window handled.
bool FinestraDati::EvCommand(int, pl::TWindow*, u32) { return false; }
void FinestraDati::EvCommandEnable(pl::TCommandEnabler&) {}

void FinestraDati::CeNextWindow(pl::TCommandEnabler& ce) {
    KelWinMgr* windows = GetWinMgr();
    ce.Enable(windows != nullptr && windows->Count() > 1);
}

// Previous needs a third window: with two, Next already reaches the other one.
void FinestraDati::CePreviousWindow(pl::TCommandEnabler& ce) {
    KelWinMgr* windows = GetWinMgr();
    ce.Enable(windows != nullptr && windows->Count() > 2);
}

// --- messages -----------------------------------------------------------------------------------

void FinestraDati::Paint(pl::TDC& dc, bool erase, pl::TRect& rect) {
    // The base class paints first and the view draws over it; without a view only the base
    // painting remains.
    pl::TWindow::Paint(dc, erase, rect);
    if (KelDataView* view = GetCurrentView()) view->Paint(dc, erase, rect);
}

void FinestraDati::EvSize(u32 sizeType, pl::TSize size) {
    pl::TWindow::EvSize(sizeType, size);
    if (KelDataView* view = GetCurrentView()) view->EvSize(sizeType, size);
}

void FinestraDati::EvKeyDown(u32 key, u32 repeat, u32 flags) {
    // Stored before the key is passed on, so that code run by the view for this key already reads
    // it from GetLastKey.
    m_lastKey = static_cast<int>(key);
    pl::TWindow::EvKeyDown(key, repeat, flags);
    if (KelDataView* view = GetCurrentView()) view->EvKeyDown(key, repeat, flags);
}

void FinestraDati::EvChar(u32 key, u32 repeat, u32 flags) {
    if (KelDataView* view = GetCurrentView()) view->EvChar(key, repeat, flags);
}

// True also when no edit is pending. Callers drop the click on false, so a refused text stays in
// the bar and the cursor stays on its cell.
bool FinestraDati::FocusAndCommit() {
    SetFocus();
    BarraTesto* bar = GetTextBar();
    return bar == nullptr || !bar->IsEditing() || bar->Commit();
}

// The first click into a window that is not active only makes it active.
void FinestraDati::EvLButtonDown(u32 modKeys, pl::TPoint p) {
    // The commit comes before the test of m_active, so even a click that only activates the window
    // ends a pending edit. A refused commit leaves the window inactive.
    if (!FocusAndCommit()) return;
    if (!m_active) {
        m_active = true;
        return;
    }
    if (KelDataView* view = GetCurrentView()) view->EvLButtonDown(modKeys, p);
}

void FinestraDati::EvLButtonUp(u32 modKeys, pl::TPoint p) {
    if (KelDataView* view = GetCurrentView()) view->EvLButtonUp(modKeys, p);
}

void FinestraDati::EvLButtonDblClk(u32 modKeys, pl::TPoint p) {
    SetFocus();
    if (!m_active) {
        m_active = true;
        return;
    }
    // Unlike a single click, a double click does not commit: while the bar is editing it is
    // dropped and the edit goes on.
    if (BarraTesto* bar = GetTextBar(); bar != nullptr && bar->IsEditing()) return;
    if (KelDataView* view = GetCurrentView()) view->EvLButtonDblClk(modKeys, p);
}

void FinestraDati::EvRButtonDown(u32 modKeys, pl::TPoint p) {
    // A right click into an inactive window does nothing at all: it neither activates the window,
    // as a left click does, nor commits an edit.
    if (!m_active) return;
    if (!FocusAndCommit()) return;
    if (KelDataView* view = GetCurrentView()) view->EvRButtonDown(modKeys, p);
}

// Reached through the response table with the raw message parameters, so the point is unpacked
// here. As with the left button, an inactive window only becomes active.
pl::TResult FinestraDati::EvRButtonDblClk(pl::TParam1 keys, pl::TParam2 point) {
    if (!m_active) {
        m_active = true;
        return 0;
    }
    pl::TPoint p = pl::PointFrom(point);
    if (KelDataView* view = GetCurrentView()) view->EvRButtonDblClk(static_cast<u32>(keys), p);
    return 0;
}

// Over a tab the host shows the name of its table or view by the pointer.
void FinestraDati::EvMouseMove(u32 modKeys, pl::TPoint p) {
    // Set at every move, also when the text is empty, so that the name of a tab does not stay
    // after the pointer has left it.
    SetToolTipText(ToolTipTextAt(p).View());
    if (KelDataView* view = GetCurrentView()) view->EvMouseMove(modKeys, p);
}

void FinestraDati::EvHScroll(u32 code, int pos, pl::TWindow* bar) {
    // The first use of the horizontal bar in an inactive window only activates it; the vertical
    // bar below scrolls at once.
    if (!m_active) {
        m_active = true;
        return;
    }
    if (KelDataView* view = GetCurrentView()) view->EvHScroll(code, pos, bar);
}

void FinestraDati::EvVScroll(u32 code, int pos, pl::TWindow* bar) {
    if (KelDataView* view = GetCurrentView()) view->EvVScroll(code, pos, bar);
}

// Ctrl with the wheel zooms every view of every document; without Ctrl the view scrolls.
bool FinestraDati::EvMouseWheel(u32 modKeys, int delta, pl::TPoint p) {
    if ((modKeys & pl::MK_CONTROL) == 0) {
        if (KelDataView* view = GetCurrentView()) view->EvMouseWheel(modKeys, delta, p);
        return true;
    }
    // The settings are replaced as a whole, so a copy is changed and handed back; the other
    // settings keep their values.
    ImpostazioniBase copy = *GetSettings();
    const int zoom = ZoomAfterWheel(copy.Zoom, delta);
    // At a limit the zoom stays the same, for instance 300 turned further up, and the costly
    // refresh of all documents is spared.
    if (zoom == copy.Zoom) return true;
    copy.Zoom = zoom;
    SetSettings(copy);
    // The styles are dropped after the new zoom is stored and before the views refresh, so that a
    // style made during the refresh is made with the new settings in force.
    if (StiliList* styles = GetRowStyles()) styles->Clear();
    if (KelCartMgr* documents = GetCartMgr()) documents->RefreshAllViews();
    return true;
}

// The grid's drag goes on at every tick while the button is held.
void FinestraDati::EvTimer(u32 id) {
    if (id != KDTView::kDragTimer) return;
    // When the current view is gone or is not a grid, no drag is left to end the ticks, so the
    // timer is stopped here.
    if (auto* grid = dynamic_cast<KDTView*>(GetCurrentView()))
        grid->DragTick();
    else
        KillTimer(id);
}

// Runs for the frame that gains the front and for the one that loses it. Comparing with the own
// frame tells them apart: going from frame A to frame B gives false in A's window and true in B's.
void FinestraDati::EvMDIActivate(pl::TWindow* activated, pl::TWindow*) {
    // The flag follows the frame even before the first table is shown: a document opens in a
    // frame activated while its window had no view yet, and its first click is a click.
    m_active = activated != nullptr && activated == GetParent();
    KelDataView* view = GetCurrentView();
    // Without a view only the flag changes. ShowTable later makes this the document's main window
    // and loads the accelerators itself.
    if (view == nullptr) return;
    if (m_active) {
        // The document's main window follows the activation, so with several windows on one
        // document it is the one last in front or last given a table.
        if (m_document != nullptr) m_document->SetMainWindow(this);
        view->SetActive(true);
        view->SetMenuBar();
        LoadAcceleratorTable(kAcceleratorsId, pl::CurrentResModule());
    } else {
        view->SetActive(false);
    }
}
