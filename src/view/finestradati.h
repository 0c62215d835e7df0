// The data window: the client window of one document frame (an MDI child). It shows one table
// of its document at a time through its current view, owns the two scroll bars and the tab
// tooltips the view uses, and turns every message and command that reaches it into a call on
// the text-entry bar, the view, the document kind or the document.
//
// How the shell makes one: the window is the frame's client window, and the frame owns it.
//     auto* window = new FinestraDati(doc);                  // no parent yet
//     auto* child = new vt2MDIChild(client, caption, window);  // adopts the window
//     child->Create();
//     GetWinMgr()->AddWindow(window);
//     GetWinMgr()->NumberDocumentWindows(doc);
//     window->ShowTable(tableId, -1, -1, -1);                  // the view is made here
// The frame tells the window of activations with WM_MDIACTIVATE (activated frame in p2).
#pragma once
#include "base/cstringa.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "tables/kelwinmgr.h"

#include <vector>

class KelCartella;
class KelDataView;

class FinestraDati : public pl::TWindow, public KelDataWindow {
public:
    static constexpr int kAcceleratorsId = 2500;
    static constexpr int kVScrollId = 11;
    static constexpr int kHScrollId = 12;

    explicit FinestraDati(KelCartella* document, pl::TWindow* parent = nullptr);
    ~FinestraDati() override;

    // --- as the window manager and the document see it ------------------------------------
    OsservaTab* GetDocument() const override;
    KelCartella* GetCartella() const { return m_document; }
    void ForgetDocument() override { m_document = nullptr; }
    pl::TWindow* GetWindow() override;  // the frame; the window itself without one
    // Null when the document has no such table; otherwise the table's view in this window
    // (made the first time), activated at the view, row and column, and the frame in front.
    KDTView* ShowTable(int tableId, int viewId, int row, int column) override;
    KelDataView* GetCurrentView() const override;
    KelDataUnit* GetCurrentDataUnit() const override;
    void UpdateCaption() override;
    void RefreshCurrentView() override { RefreshView(); }
    void Destroy() override;  // closes the frame

    // Code 100: the caption only; any other code: the view, then the caption.
    void Refresh(int code, int first = 0, int second = 0);
    void RefreshView();
    int GetCurrentCellText(CStringA& out);
    int PrintView(int fromPage, int toPage, bool selectedRowsOnly, int zoom);
    int CalculateRowHeights(int option);
    bool IsActive() const { return m_active; }
    int GetLastKey() const { return m_lastKey; }

    pl::TScrollBar& GetHScrollBar() { return *m_hScroll; }
    pl::TScrollBar& GetVScrollBar() { return *m_vScroll; }

    // --- tab tooltips: the view registers a tool per painted tab -------------------------------
    struct Strumento {
        int id;
        pl::TRect rect;
    };
    void RecreateToolTip() { m_tools.clear(); }
    void AddTool(int id, const pl::TRect& rect) { m_tools.push_back({id, rect}); }
    const std::vector<Strumento>& GetTools() const { return m_tools; }
    // The current view's text for the tool under the point; empty for none.
    CStringA ToolTipTextAt(pl::TPoint p);

    // --- closing --------------------------------------------------------------------------
    // True without a document or when the document has other windows; else the document's
    // question whether to save.
    bool CanClose() override;
    void CmClose();

    // Every command and message of the window is a command of its document: the document
    // stays alive until it has returned (UsoCartella).
    bool Find(pl::TEventInfo& ev) override;

protected:
    pl::TResult DefWindowProc(u32 msg, pl::TParam1 p1, pl::TParam2 p2) override;
    void SetupWindow() override;
    bool EvCommand(int id, pl::TWindow* control, u32 notifyCode) override;
    void EvCommandEnable(pl::TCommandEnabler& ce) override;
    void Paint(pl::TDC& dc, bool erase, pl::TRect& rect) override;
    void EvSize(u32 sizeType, pl::TSize size) override;
    void EvKeyDown(u32 key, u32 repeat, u32 flags) override;
    void EvChar(u32 key, u32 repeat, u32 flags) override;
    void EvLButtonDown(u32 modKeys, pl::TPoint p) override;
    void EvLButtonUp(u32 modKeys, pl::TPoint p) override;
    void EvLButtonDblClk(u32 modKeys, pl::TPoint p) override;
    void EvRButtonDown(u32 modKeys, pl::TPoint p) override;
    void EvMouseMove(u32 modKeys, pl::TPoint p) override;
    bool EvMouseWheel(u32 modKeys, int delta, pl::TPoint p) override;
    void EvHScroll(u32 code, int pos, pl::TWindow* bar) override;
    void EvVScroll(u32 code, int pos, pl::TWindow* bar) override;
    void EvMDIActivate(pl::TWindow* activated, pl::TWindow* deactivated) override;
    void EvTimer(u32 id) override;

private:
    pl::TResult EvRButtonDblClk(pl::TParam1 keys, pl::TParam2 point);
    void CeNextWindow(pl::TCommandEnabler& ce);
    void CePreviousWindow(pl::TCommandEnabler& ce);
    // Focus to the window, then a pending edit committed; false when the commit was refused.
    bool FocusAndCommit();
    bool FindRouted(pl::TEventInfo& ev);
    // Asks the view, the document kind and the document, in that order.
    bool FindInViewKindDocument(pl::TEventInfo& ev);
    void BringFrameForward();

    KelCartella* m_document;
    KelDataView* m_view = nullptr;  // owned by the view manager; looked up before each use
    bool m_active = false;
    int m_lastKey = 0;
    pl::TScrollBar* m_hScroll;  // children: the window tree owns them
    pl::TScrollBar* m_vScroll;
    std::vector<Strumento> m_tools;
};

// Zoom after a wheel turn with Ctrl: 5 points a notch (towards the user enlarges), kept in
// 30..300.
int ZoomAfterWheel(int zoom, int delta);
