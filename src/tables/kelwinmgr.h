// The data windows of the documents and the program's list of them. A data window shows the
// tables of one document; the view subsystem implements it.
#pragma once
#include "base/cstringa.h"

#include <vector>

class KDTView;
class KelDataUnit;
class KelDataView;
class OsservaTab;
namespace pl {
class TWindow;
}

class KelDataWindow {
public:
    virtual ~KelDataWindow() = default;
    // The document shown, by its identity as the tables know it; a window above the document
    // layer may narrow the type.
    virtual OsservaTab* GetDocument() const = 0;
    virtual void ForgetDocument() = 0;
    virtual pl::TWindow*
    GetWindow() = 0;  // the frame: it parents dialogs and stands in the MDI z-order
    // Shows the table with that id at the view, row and column (-1 keeps each); null when the
    // document has no such table.
    virtual KDTView* ShowTable(int tableId, int viewId, int row, int column) = 0;
    virtual KelDataView* GetCurrentView() const = 0;
    virtual KelDataUnit* GetCurrentDataUnit() const = 0;
    virtual void UpdateCaption() = 0;
    virtual void RefreshCurrentView() = 0;
    // The text of the cell under the cursor; 0 (out empty) when the window has no cell.
    virtual int GetCurrentCellText(CStringA& out) {
        out.Clear();
        return 0;
    }
    // Prints the current view; 0 when nothing was printed (cancelled, failed, or a window
    // that cannot print).
    virtual int PrintView(int /*fromPage*/, int /*toPage*/, bool /*selectedRowsOnly*/, int /*zoom*/) {
        return 0;
    }
    // Closes the window; the manager has already taken it off its list.
    virtual void Destroy() = 0;

    // 0 while the document has this window alone, else 1, 2, ... newest first; the caption
    // carries it after a ":".
    int GetWindowNumber() const { return m_number; }
    void SetWindowNumber(int number) { m_number = number; }

private:
    int m_number = 0;
};

// Lists the windows newest first; the window tree owns them. Walks go over a copy of the list
// and pass over a window that went meanwhile.
class KelWinMgr {
public:
    // What RefreshDocumentWindows and RefreshAll bring up to date: the caption only, or view
    // and caption.
    enum RefreshCode : int { RefreshCaptionOnly = 100, RefreshViewAndCaption = 104 };

    KelWinMgr() = default;
    ~KelWinMgr();
    KelWinMgr(const KelWinMgr&) = delete;
    KelWinMgr& operator=(const KelWinMgr&) = delete;

    bool AddWindow(KelDataWindow* window);     // false for null or one listed already
    void RemoveWindow(KelDataWindow* window);  // without closing it
    bool Contains(const KelDataWindow* window) const;
    int Count() const { return static_cast<int>(m_windows.size()); }
    int CountWindows() const { return Count(); }
    int CountDocumentWindows(const OsservaTab* document) const;
    // The first window of the document in list order; null for a null document or none.
    KelDataWindow* FindDocumentWindow(const OsservaTab* document) const;
    // The window whose frame that is; null for a null frame or none.
    KelDataWindow* FindByFrame(const pl::TWindow* frame) const;

    // Among the windows of the unit's document, the first that already shows the unit, else
    // the first of that document; null for a null unit or a document without window.
    KelDataWindow* FindWindowForDataUnit(KelDataUnit* unit) const;
    // The window after or before the one whose frame is top (the MDI child in front), in the
    // order newest to oldest, wrapping; when top is no data window's frame (the Messages pane,
    // none), the newest or the oldest. Null without windows.
    KelDataWindow* NextWindow(const pl::TWindow* top) const;
    KelDataWindow* PreviousWindow(const pl::TWindow* top) const;
    // Numbers the document's windows (0 for a single one, else 1, 2, ... newest first); a
    // window whose number changed shows it in its caption.
    void NumberDocumentWindows(const OsservaTab* document);
    // With a null document: every window without one.
    void CloseDocumentWindows(const OsservaTab* document);
    // RefreshCaptionOnly rebuilds the captions; any other code refreshes the current views too.
    void RefreshDocumentWindows(const OsservaTab* document, int code, int first, int second);
    void RefreshAll(int code, int first, int second);

private:
    int PositionOfFrame(const pl::TWindow* top) const;  // -1: none
    template <class Fn>
    void ForEachWindow(Fn fn);

    std::vector<KelDataWindow*> m_windows;  // newest first
};

KelWinMgr* GetWinMgr();
KelWinMgr* SetWinMgr(KelWinMgr* manager);  // returns the previous one
inline KelWinMgr* InstallGlobal(KelWinMgr* manager) { return SetWinMgr(manager); }
