// The text-entry bar: the one line across the top of the main window where every cell is
// edited. It shows the text of the current cell of the grid view it is bound to; a character
// typed in the grid, F2 or a click into the bar starts editing; Enter, or any command the bar
// does not handle, commits the text through the view; Escape cancels.
#pragma once
#include "base/cstringa.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "view/barratesto.h"

#include <memory>
#include <vector>

class KelCartella;
class KelDataView;

class WindowTestoIns : public pl::TWindow, public BarraTesto {
public:
    // Caret moves of MoveCaret and ExtendSelection.
    enum Mossa : int { Right = 1, Left = 2, Start = 7, End = 8, WordLeft = 15, WordRight = 16 };

    explicit WindowTestoIns(pl::TWindow* parent);
    ~WindowTestoIns() override;

    // --- BarraTesto ---
    bool IsEditing() const override { return m_editing; }
    bool Commit() override;
    // What the bar does is a command of the document it edits: it stays alive meanwhile.
    bool Find(pl::TEventInfo& ev) override;
    KDTView* GetView() const override;
    void Unbind(KDTView* view) override;

    KelDataView* GetBoundView() const { return m_view; }
    void ShowCellText(KelDataView* view, const CStringA& text, int maxLength, bool protectedCell);
    bool BeginEditWith(const CStringA& text);
    bool BeginEdit();
    void SetText(const CStringA& text);
    bool ExecuteCommand();
    void ReturnFocus();
    void CancelEdit();
    const CStringA& GetText() const { return m_text; }
    // The text holds characters the code page lacks, typed or pasted, each standing as
    // pl::kUnmappedAnsi: no cell may take it as it stands.
    bool HoldsLostCharacter() const { return !m_lostAt.empty(); }
    int GetSelectionStart() const { return static_cast<int>(std::min(m_anchor, m_active)); }
    int GetSelectionEnd() const { return static_cast<int>(std::max(m_anchor, m_active)); }
    int GetCaret() const { return m_caret; }
    int GetMaxLength() const { return m_maxLength; }
    bool IsProtected() const { return m_protected; }
    bool HasListFocus() const { return m_listFocus; }
    // The kind's smart fill writes here the text the typed text should become.
    CStringA& CompletionProposal() { return m_proposal; }
    int GetBarHeight() const { return m_height; }

    void EvChar(u32 key, u32 repeat, u32 flags) override;
    void MoveCaret(int code);
    void ExtendSelection(int code);
    void DeleteSelection(bool toClipboard);
    void DeleteBackward();
    void DeleteForward();
    void CopySelection();
    void PutOnClipboard(const CStringA& text);
    void PasteText();
    void InsertSpace();
    void FocusInfoList();
    int CharIndexAt(int x);
    int GetMargin() const { return m_margin; }

    void Paint(pl::TDC& dc, bool erase, pl::TRect& rect) override;

protected:
    pl::TResult DefWindowProc(u32 msg, pl::TParam1 p1, pl::TParam2 p2) override;
    void EvKeyDown(u32 key, u32 repeat, u32 flags) override;
    void EvLButtonDown(u32 modKeys, pl::TPoint p) override;
    void EvLButtonUp(u32 modKeys, pl::TPoint p) override;
    void EvLButtonDblClk(u32 modKeys, pl::TPoint p) override;
    void EvMouseMove(u32 modKeys, pl::TPoint p) override;

private:
    void TextChanged();
    void RedrawAndNotify();
    void Repaint();
    // lost: the offsets in chars of characters the code page lacks.
    void InsertAtCaret(const CStringA& chars, const std::vector<unsigned>& lost = {});
    void EraseText(int start, int count);
    void NotifyView();
    int TextWidth(pl::TDC& dc, int chars);
    int CaretAfterMove(int code) const;
    void SwallowCommand() {}
    void CmMoveRight();
    void CmLeft() { MoveCaret(Left); }
    void CmHome() { MoveCaret(Start); }
    void CmEnd() { MoveCaret(End); }
    void CmWordRight() { MoveCaret(WordRight); }
    void CmWordLeft() { MoveCaret(WordLeft); }
    void CmShiftRight() { ExtendSelection(Right); }
    void CmShiftLeft() { ExtendSelection(Left); }
    void CmShiftHome() { ExtendSelection(Start); }
    void CmShiftEnd() { ExtendSelection(End); }
    void CmShiftWordRight() { ExtendSelection(WordRight); }
    void CmShiftWordLeft() { ExtendSelection(WordLeft); }
    void CmExecute() { ExecuteCommand(); }
    bool FindHere(pl::TEventInfo& ev);
    KelCartella* EditedDocument() const;

    bool m_mouseSelecting = false;
    KelDataView* m_view = nullptr;
    pl::TFont m_font;
    int m_margin = 0;
    int m_height = 0;
    CStringA m_text;
    std::vector<unsigned> m_lostAt;  // offsets in m_text of lost characters, in order
    unsigned m_anchor = 0;
    unsigned m_active = 0;
    int m_caret = 0;
    int m_maxLength = 0;
    bool m_protected = true;
    bool m_editing = false;
    bool m_listFocus = false;
    CStringA m_proposal;
};

// The program's bar, or null while there is none (the installed BarraTesto when it is one).
WindowTestoIns* GetTextEntryBar();
