// The grid view: one table of a document shown as a spreadsheet in a data window. It divides
// the window into the tab strips, the grid (corner, column titles, row numbers, cells) and the
// first- and last-row buttons, measures columns and rows at the program's zoom, answers which
// cell lies under a point and which rows and columns are visible, keeps the scroll ranges,
// and paints what an update touches with the cell painters.
//
// Rows are row indexes of the table, columns indexes into the view's visible columns (its
// working copy of the current view); -1 means none. The cursor, the selection, the copy
// zone, editing, the mouse, the keyboard and the grid's commands build on this class; they
// override its slots and add their own members.
#pragma once
#include "base/cstringa.h"
#include "base/posizione.h"
#include "platform/core.h"
#include "tables/colonnalist.h"
#include "tables/kelcursorview.h"
#include "tables/keldataview.h"
#include "tables/tipodefcampo.h"
#include "view/kdtviewcommands.h"

#include <memory>
#include <string_view>
#include <vector>

class Cursore;
struct DefStrutDatiExport;
class TipoFileExport;
class TipoDefCampo;
struct RiferimentoData;
class WindowPosizione;
class ZonaCopia;
class ZonaSelezione;
class FinestraDati;
class KDTabDati;
class KelAction;
class KelCartella;
class RigaList;
class StileRiga;
class StoriaUndo;
namespace pl {
class TFrameWindow;
class TMenu;
}  // namespace pl
class TipoRiga;
struct StruFindReplace;
struct StampaTabella;
namespace pl {
class TPrinter;
}

class KDTView : public KelDataView, public KelCursorView {
public:
    // Tooltip tools of the tabs: the table tabs from 100, the view tabs from 200.
    static constexpr int kFirstTableTool = 100;
    static constexpr int kFirstViewTool = 200;
    static constexpr int kDefaultTitleRowHeight = 20;

    // Nothing is measured until Activate.
    KDTView(KDTabDati* table, FinestraDati* window);
    ~KDTView() override;

    // --- the view's slots ---------------------------------------------------------------
    // Loads the view (a negative id keeps the current one), lays the window out and scrolls
    // to the row and column (-1 keeps where the view stands).
    void Activate(int viewId, int row, int column) override;
    // The menu bar, the layout, the columns and the scroll ranges anew, then a full repaint.
    void Refresh() override;
    // Repaints what a change of the table touched; only the window's current view reacts.
    void DataChanged(int code, int first, int second) override;
    bool CalculateRowHeights(int) override;
    void Paint(pl::TDC& dc, bool erase, pl::TRect& update) override;
    void EvSize(u32 sizeType, pl::TSize& size) override;
    // The name of the table or view whose tab is that tool.
    CStringA GetToolTipText(int toolId) override;
    int GetCurrentCellText(CStringA& out) override;

    // --- columns, layout, measures ----------------------------------------------------------
    bool LoadView(int viewId);
    void MeasureAndLayout();
    void ComputeAreas();
    bool UpdateRowHeaderWidth(pl::TDC& dc);
    void CalculateRowLines(int firstRow, int lastRow);

    pl::TRect GetGridArea() const { return m_gridArea; }
    pl::TRect GetColumnsArea() const;
    pl::TRect GetRowsArea() const;
    pl::TRect GetCellArea() const;
    pl::TRect GetCornerRect() const;
    pl::TRect GetTableTabArea() const { return m_tableTabs; }
    pl::TRect GetViewTabArea() const { return m_viewTabs; }
    pl::TRect GetFirstRowButtonRect() const;
    pl::TRect GetLastRowButtonRect() const;
    int GetTabStripHeight() const { return m_tabHeight; }
    int GetTitleRowHeight() const { return m_titleHeight; }
    int GetRowHeaderWidth() const { return m_rowHeaderWidth; }
    int GetTableTabWidth() const { return m_tableTabWidth; }
    int GetViewTabWidth() const { return m_viewTabWidth; }
    int GetRowHeight(const TipoRiga& row) const;
    int GetRowHeight(int row) const;  // 0 for a row that does not exist
    // The style of a code from the program's row styles; a code without a size takes the
    // document's default size. Null without row styles.
    StileRiga* GetRowStyle(int code) const;
    int GetLanguage() const;  // the document's
    int ClipToGridBottom(int y) const;
    int ClipToGridRight(int x) const;

    // --- hit tests and visible ranges ---------------------------------------------------
    bool IsInCells(pl::TPoint p) const;
    bool IsInColumnTitles(pl::TPoint p) const;
    bool IsInRowHeaders(pl::TPoint p) const;
    // A point on the boundary between two columns or rows belongs to the earlier one.
    Posizione GetCellAtPoint(int x, int y) const;
    pl::TRect GetColumnRect(int column) const;  // (x, 0, x + width, 0); empty when not shown
    pl::TRect GetRowRect(int row) const;        // (0, y, 0, y + height); empty when not shown
    bool GetCellRect(Posizione cell, pl::TRect& out) const;
    int GetLastVisibleColumn(bool whole) const;
    int GetLastVisibleRow(bool whole) const;
    int GetPageLeftColumn(int end, bool whole) const;
    int GetPageUpRow(int end, bool whole) const;
    // Width or height from min(a, b) up to max(a, b) exclusive; false (total 0) past limit.
    bool MeasureColumns(int a, int b, int limit, int& total) const;
    bool MeasureRows(int a, int b, int limit, int& total) const;
    bool IsCellProtected(int row, int column) const;

    // --- first visible row and column, scroll ranges ---------------------------------------
    void ScrollToColumn(int column);
    void ScrollToRow(int row);
    void SetColumnScrollRange();
    void SetRowScrollRange();
    int GetRowScrollScale() const;

    // --- accessors ------------------------------------------------------------------------
    KDTabDati* GetTabDati() const { return m_table; }
    KelCartella* GetDocument() const;
    KelAction* GetAction() const;
    FinestraDati* GetWindow() const { return m_window; }
    const ColonnaList& GetColumns() const { return m_columns; }
    const RigaList& GetRows() const;
    int GetColumnCount() const { return static_cast<int>(m_widths.size()); }
    int GetRowCount() const;
    int GetFirstVisibleRow() const { return m_firstRow; }
    int GetFirstVisibleColumn() const { return m_firstColumn; }
    int GetCurrentViewId() const { return m_viewId; }
    int GetHeaderLines() const { return m_headerLines; }
    int GetDefaultRowStyle() const { return m_columns.GetExtraValue(); }
    int GetColumnWidth(int column) const;  // 0 for a column the view does not have
    // Whether the window is the document window in front (a window outside any MDI client
    // is): only that one tells the program's bars and pane about its cell.
    bool IsInFront() const;
    // The cell the cursor stands on; the cursor keeps it current.
    Posizione GetCursorCell() const override { return m_cursorCell; }
    void SetCursorCell(Posizione cell) { m_cursorCell = m_lastReported = cell; }
    Cursore& GetCursor() const { return *m_cursor; }
    ZonaSelezione& GetSelection() const { return *m_selection; }

    // Text export and import of the shown table through the view's columns.
    void ExportData();
    void ImportData();
    // Appends a row per record of a file opened for reading, whose fields are named after the
    // view's columns, as one undo step; a read error is reported and leaves that step.
    void ReadTextFile(TipoFileExport& file);
    // True when the file was written.
    bool ExportHtml();
    ZonaCopia& GetCopyZone() const { return *m_copyZone; }
    // The cell the text-entry bar was last given, where a commit writes.
    Posizione GetEditPosition() const { return m_lastReported; }

    // --- editing, keys and scroll bars -------------------------------------------------------
    // Writes the bar's text into the edited cell as one undo step; false when refused.
    bool CommitEdit() override;
    // Shift+F2 and the right double click: the cell's text in a dialog of several lines.
    void EditCellInDialog();
    // Tells that the cursor's cell is protected, at its table and cell as a replace there does.
    void TellProtectedCell() override;
    // A text refused for the cell being edited, told there with the message's words.
    void TellAtEditedCell(const CStringA& text, int messageId);
    void EvRButtonDblClk(u32 modKeys, pl::TPoint& point) override;
    void EvChar(u32 key, u32 repeat, u32 flags) override;
    void EvKeyDown(u32, u32, u32) override {}
    void EvHScroll(u32 code, int position, pl::TWindow* bar) override;
    void EvVScroll(u32 code, int position, pl::TWindow* bar) override;
    void SetActive(bool active) override;
    void HideSelection() override;
    void ShowSelection() override;
    bool Find(pl::TEventInfo& ev) override;

    // --- commands (kdtview_commands.cpp) ------------------------------------------------------
    // Fills the response table shared by every grid view; later calls do nothing.
    static void BuildCommandTable();
    // Puts the document menus up when this view's window is the active document window:
    // 0 when the frame took them, 1 otherwise.
    int SetMenuBar() override;
    // The document kind runs the text as a command of the cursor's cell (an empty text: what
    // the cell holds); true when it did.
    bool ExecuteCommand(CStringA command) override;
    // Erases the marquee of the program's copy source and empties the row clipboard with it;
    // false when there was none.
    bool DropCopyZone();
    // The context-menu key's menu of cell commands.
    void ShowContextMenu();
    void NextTable();
    void PreviousTable();
    void NextView();
    void PreviousView();
    StoriaUndo* GetUndoHistory() const;  // the document's; null without one
    void EnableUndo(pl::TCommandEnabler& ce);
    void EnableRedo(pl::TCommandEnabler& ce);
    void EnableAddRow(pl::TCommandEnabler& ce);
    void EnablePasteRows(pl::TCommandEnabler& ce);
    void EnablePaste(pl::TCommandEnabler& ce);
    void EnableOriginalRow(pl::TCommandEnabler& ce);
    void EnableMemorizedLines(pl::TCommandEnabler& ce);
    void EnableFromMemorized(pl::TCommandEnabler& ce);
    void EnablePageBreak(pl::TCommandEnabler& ce);
    void EnableRowStyle(pl::TCommandEnabler& ce);

    // --- the mouse (kdtview_mouse.cpp) ---------------------------------------------------------
    // The data window's timer that keeps a drag going while the pointer stands still.
    static constexpr u32 kDragTimer = 1;
    void EvLButtonDown(u32 modKeys, pl::TPoint& point) override;
    void EvLButtonUp(u32 modKeys, pl::TPoint& point) override;
    void EvMouseMove(u32 modKeys, pl::TPoint& point) override;
    void EvLButtonDblClk(u32 modKeys, pl::TPoint& point) override;
    void EvRButtonDown(u32 modKeys, pl::TPoint& point) override;
    void EvMouseWheel(u32 modKeys, int delta, pl::TPoint& point) override;
    void ClickTableTab(pl::TPoint point);
    void ClickViewTab(pl::TPoint point);
    // One step of a left-button drag towards the point, scrolling when it lies outside.
    void DragTo(pl::TPoint point);
    void DragTick();
    void DragScrollUp(int n);
    void DragScrollDown(int n);
    void DragScrollLeft();
    void DragScrollRight();
    bool IsDragging() const { return m_buttonDown; }
    bool IsResizingColumn() const { return m_resizingColumn; }

    // --- scrolling ------------------------------------------------------------------------
    // False when nothing moved.
    bool ScrollColumnsRight(int n);
    bool ScrollColumnsLeft(int n);
    bool ScrollRowsDown(int n);
    bool ScrollRowsUp(int n);
    void PageRight();
    void PageLeft();
    void PageDown();
    void PageUp();
    bool ScrollToCell(int row, int column);
    bool GoToCell(int row, int column) override;
    void RedrawCell(int row, int column);
    // The selection becomes that one cell.
    void SetSelectionCell(int row, int column);
    // "Count=n  Sum=s" over the selection's number and amount cells, in the status bar.
    void ShowSelectionSum();
    CStringA SelectionSumText() const;
    // The program's position window (null before the first thumb drag when none was made).
    WindowPosizione* GetPositionWindow() const;

    // --- cells through view columns ------------------------------------------------------
    bool GetCellTextAt(int row, int columnIndex, CStringA& out) const;
    // The text read as its road brings it (see TipoDefCampo::ReadIncoming).
    bool SetCellTextAt(int row, int columnIndex, const CStringA& text,
                       const Provenienza& from = Provenienza());
    bool HasProtectedColumns(int fromIndex, int toIndex) const;

    // --- the grid's operations: clipboard and undo, rows, search, sorting and styles -------
    bool Undo();
    bool Redo();
    bool Copy();
    bool Paste();  // from the program's copy source, else from the clipboard's text
    bool PasteFromCopySource();
    bool PasteFromClipboard();
    bool Cut();  // also Delete
    void EditViews();
    // The rows from the selection's top row to work on; 0 when cancelled.
    int AskRowCount(int& start, int promptId, int helpId, int max);
    void InsertRows(bool after, bool ask);
    void AddOneRow();  // Ctrl+Enter: one row below the selection, the cursor on it
    void CopyRows();
    void PasteRows(bool after);
    void DeleteRows();
    void DuplicateRows();
    void ProtectRows(bool protect);
    bool CopyRowsToMemorized();
    bool CopyRowsFromMemorized();
    bool ShowMemorizedLines();
    void GoToOriginalRow();
    // Shows the report's base table at the row the line leads to; a line whose row the base
    // no longer keeps in its place is told so, and nothing is shown.
    void ShowOriginalRowOf(int line);
    void CopyToSelections();
    void Search();
    void SearchNext();
    void Replace();
    void GoToRow();
    bool SearchRange(StruFindReplace& request, bool noWrap);
    bool SearchBlock(Posizione from, Posizione to, StruFindReplace& request);
    void ExtractRows();
    void SortRows();
    void RestoreSort();
    void SetRowSize(int size);
    void SetRowStyle(int style);
    void SetRowBold(bool bold);
    void SetRowItalic(bool italic);
    void StyleAsDefault();
    void CalculateRowHeight();
    void CalculateAllRowHeights();
    bool CopyFromAbove();
    void SetUpFields();
    // A value that a change of its column's type or decimals rewrites, in the rows or the
    // memorized lines.
    struct Retyped {
        bool memorized;
        int row;
        int field;
        CStringA text;
    };
    // Each value of those columns read by its new definition as a copy of a cell of its old
    // one; false, told at the first cell, when one cannot be read or would be rounded.
    bool ReadAsNewTypes(const std::vector<TipoColonna>& retyped, std::vector<Retyped>& values) const;
    // The display attributes of the view's column c through the column dialog (a double click
    // on its title); OK is one "Edit view" step.
    void EditColumnDisplay(int c);
    // Puts the operations' commands into the grid's response table.
    static void AddOperationCommands(pl::TResponseTable<KDTView>& table);
    void EnableSearchNext(pl::TCommandEnabler& ce);
    void EnableRestoreSort(pl::TCommandEnabler& ce);
    // --- printing -------------------------------------------------------------------------
    // The print dialog, then printing or the preview; 1 when done.
    int PrintDialog() override;
    // Prints without a dialog (zoom 0: the page setup's); 1 when every page printed. Pages
    // that hold no row print nothing, and the user is told so.
    int Print(int fromPage, int toPage, bool selectedRowsOnly, int zoom) override;
    // Shows the preview; 0 without a printer, or when the first page chosen holds no row (the
    // user is told so). printRequested: print was pressed in it.
    int PrintOrPreview(int fromPage, int toPage, bool selectedRowsOnly, int zoom, bool& printRequested);
    void PrintPreview();
    // The current view's page setup in its dialog, as one undo step.
    void PageSetup() override;
    // Sets or clears the page-break mark of the cursor's row, as one undo step.
    void TogglePageBreak();
    void CmPrintDialog() { PrintDialog(); }

    // --- painting ---------------------------------------------------------------------------
    void PaintCorner(pl::TDC& dc);
    void PaintColumnTitles(pl::TDC& dc, const pl::TRect& update);
    void PaintRowHeaders(pl::TDC& dc, const pl::TRect& update);
    void PaintCells(pl::TDC& dc, const pl::TRect& update);
    void PaintTableTabs(pl::TDC& dc);
    void PaintViewTabs(pl::TDC& dc);
    void PaintFirstRowButton(pl::TDC& dc);
    void PaintLastRowButton(pl::TDC& dc);
    void PaintCursor(pl::TDC& dc);

protected:
    const TipoRiga* RowAt(int row) const;
    void InvalidateGrid();

    bool m_buttonDown = false;
    bool m_resizingColumn = false;
    int m_resizedColumn = 0;
    Posizione m_cursorCell{0, 0};
    Posizione m_lastReported{0, 0};

private:
    void PaintTitleButton(pl::TDC& dc, const pl::TRect& r, const char* text);
    int TabWidth(pl::TDC& dc, const pl::TRect& strip, int count) const;
    int ScrollBarWidth() const;   // the vertical bar's width
    int ScrollBarHeight() const;  // the horizontal bar's height

    KDTabDati* m_table;
    FinestraDati* m_window;
    pl::TRect m_gridArea;
    pl::TRect m_tableTabs;
    pl::TRect m_viewTabs;
    int m_tabHeight = 0;
    ColonnaList m_columns;
    std::vector<int> m_widths;  // the columns' pixel widths, for the loops over columns
    int m_viewId;
    int m_firstRow = 0;
    int m_firstColumn = 0;
    int m_rowHeaderWidth = 0;
    int m_tableTabWidth = 0;
    int m_viewTabWidth = 0;
    int m_titleHeight = kDefaultTitleRowHeight;
    int m_headerLines = 1;
    std::unique_ptr<Cursore> m_cursor;
    std::unique_ptr<ZonaSelezione> m_selection;
    std::unique_ptr<ZonaCopia> m_copyZone;

    void RowsChanged(int first, int count);
    // True when it scrolled.
    bool ScrollBackFromPastTheEnd(int keptRow);
    void EditedTextChanged();
    void ClampCursorAndSelection();
    // The printer, and the run described, for Print and PrintOrPreview; null without a printer.
    pl::TPrinter* PreparePrint(int fromPage, int toPage, bool selectedRowsOnly, int zoom,
                               StampaTabella& run) const;
    void CmMove(int id);
    void CmExtend(int id);
    // Writes a text into the edited cell; one "Edit" step when the row changed, by the text or
    // by what the kind wrote into the row for it.
    bool WriteEditedCell(CStringA text);
    // Whether the row holds other fields than before, whatever wrote them.
    bool RowChangedSince(int row, const TipoRiga& before) const;
    void TrackThumb(int position, int scale);
    void ScrollColumnsTo(int first);
    void ScrollRowsTo(int first);
    void CmEditCell();
    void CmUndo();
    void CmRedo();
    // Commands marked to drop the copy marquee run through this.
    template <void (KDTView::*Op)()>
    void DropThen() {
        DropCopyZone();
        (this->*Op)();
    }
    void CmNothing() {}
    void CmEscape();
    void CmMergeFile();
    void CmExportHtml();
    bool MayOverwrite(const CStringA& path);
    void StoreFileName(const CStringA& key, const CStringA& name);
    bool WriteTextFile(const DefStrutDatiExport& values);
    void TellLostCharacter(int row, int columnIndex, const CStringA& value);
    // The value told at its cell, with the message's words.
    void TellAtCell(int row, int columnIndex, const CStringA& value, int messageId);
    // How a file's text that reads two ways was read in a column nothing of the file decides
    // (see TwoWaysColumnText), at its cell.
    void TellTwoWays(int row, int columnIndex, std::string_view text);
    void WriteImportedCell(int row, int columnIndex, const CStringA& value, Provenienza from);
    bool RefusesKeyDate(TipoFileExport& file, int row, const std::vector<int>& keyDates,
                        const std::vector<CStringA>& names) const;
    // The date a date typed into that row and view column takes its left-out parts from.
    RiferimentoData DateReferenceAt(int row, int columnIndex) const;
    void CmExecute();
    void ShowNeighbourTable(bool forward);
    void SelectAtPoint(pl::TPoint point);
    bool IsOnSizingEdge(pl::TPoint point, int column) const;
    void StartDrag(pl::TPoint point);
    void EndDrag();
    void ExtendTo(Posizione extent, const ZonaSelezione& old);
    void SetColumnWidth(int column, int width);
    void GoToCellWithoutScrolling(int row, int column);
    void AppendCellItems(pl::TMenu& menu);
    pl::TFrameWindow* GetFrame() const;
    pl::TPoint m_lastMouse;
    void ShowNeighbourView(bool forward);
    // The grid's operations, with the copy mark dropped first where the command asks it.
    void CmOperation(int id);
};
