// The grid view's find, replace and go to. The request is one for the whole program: each
// Search or Replace starts from the last one and leaves its own, and Search next repeats it
// in whatever view it is given.
#include "view/kdtview.h"

#include "platform/text.h"
#include "tables/dlgfindreplaceprendidati.h"
#include "tables/dlgreplacesingle.h"
#include "tables/rigalist.h"
#include "tables/strufindreplace.h"
#include "tables/strurighesort.h"
#include "tables/tiporiga.h"
#include "view/cursore.h"
#include "view/finestradati.h"
#include "view/gridops.h"
#include "view/statoricerca.h"
#include "view/zonaselezione.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace gridops;

namespace {

void NotFound(KDTabDati* table, const CStringA& findText) {
    if (MsgMgr* messages = GetMsgMgr())
        messages->ShowItemMessageAt(table, findText, kMsgNotFound, Posizione(-1, -1));
}

void* PassWord(u32 pass) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(pass)); }

// A stored text a replacement made, turned into the text the cell would then show; false, the
// text as it stands, when the column would not take it as stored.
bool ShowsAsCell(const TipoDefCampo& def, int language, CStringA& text) {
    CStringA read = text;
    if (def.ReadIncoming(read, Provenienza::CopiedFrom(def, language)) != FieldOk) return false;
    def.FormatForDisplay(read, language);
    text = read;
    return true;
}

}  // namespace

// Most cells hold no match: they are turned down on a reused buffer, and only a cell that
// holds the key is judged by the request's own rule.
bool KDTView::SearchBlock(Posizione from, Posizione to, StruFindReplace& request) {
    const std::string_view key = request.key.View();
    if (key.empty()) return false;
    std::vector<int> fields;
    for (int c = from.GetColumn(); c <= to.GetColumn(); ++c) {
        int field = 0;
        m_columns.GetFieldNumberAt(c, field);
        fields.push_back(field);
    }
    if (fields.empty()) return false;
    const RigaList& rows = m_table->GetRows();
    std::string cell;
    for (int r = std::max(from.GetRow(), 0); r <= to.GetRow(); ++r) {
        const TipoRiga* row = rows.RowAt(r);
        if (row == nullptr) return false;
        for (size_t i = 0; i < fields.size(); ++i) {
            ReadFieldText(row->GetFieldStore(), fields[i], cell);
            if (cell.size() < key.size()) continue;
            if (request.ignoreCase) pl::CharUpperBuff(cell.data(), cell.size());
            if (memmem(cell.data(), cell.size(), key.data(), key.size()) == nullptr) continue;
            if (!request.MatchCell(row->FieldText(fields[i]))) continue;
            request.lastMatch = Posizione(r, from.GetColumn() + static_cast<int>(i));
            return true;
        }
    }
    return false;
}

// From the current position to the range's end, then (wrapping) from its start; the current
// cell itself comes last, so a single match is found again by every search.
bool KDTView::SearchRange(StruFindReplace& request, bool noWrap) {
    const Posizione s = request.areaFirst, e = request.areaLast, c = request.start;
    if (SearchBlock(c, Posizione(c.GetRow(), e.GetColumn()), request)) return true;
    if (SearchBlock(Posizione(c.GetRow() + 1, s.GetColumn()), e, request)) return true;
    if (noWrap) return false;
    if (SearchBlock(s, Posizione(c.GetRow() - 1, e.GetColumn()), request)) return true;
    return SearchBlock(Posizione(c.GetRow(), s.GetColumn()), c, request);
}

namespace {

// A cell's stored text as the grid shows it for editing.
CStringA ShownText(const KDTView& view, int column, const CStringA& stored) {
    CStringA shown = stored;
    TipoDefCampo def;
    if (view.GetColumns().GetFieldDefAt(column, def)) def.FormatForDisplay(shown, view.GetLanguage());
    return shown;
}

// A new request from the cursor cell's text, with the options of the last one.
StruFindReplace NewRequest(const KDTView& view, bool replace) {
    const StruFindReplace last = GetFindReplace();
    StruFindReplace request(view.GetTabDati()->GetId(), replace);
    request.wholeWords = last.wholeWords;
    request.ignoreCase = last.ignoreCase;
    request.findHistory = last.findHistory;
    request.replaceHistory = last.replaceHistory;
    const Posizione cursor = view.GetCursorCell();
    view.GetCellTextAt(cursor.GetRow(), cursor.GetColumn(), request.findText);
    // The search goes through stored texts; the replacement is read as typed, so it is
    // proposed as the grid shows the cell ("1,250" where "1.250" is stored), never in a form
    // that typing would read as another value.
    if (replace) request.replaceText = ShownText(view, cursor.GetColumn(), request.findText);
    request.selectedAreaOnly = !view.GetSelection().IsSingleCell();
    return request;
}

// The selected block, or the whole view.
void SetRange(const KDTView& view, StruFindReplace& request) {
    if (request.selectedAreaOnly) {
        request.areaFirst = view.GetSelection().GetTopLeft();
        request.areaLast = view.GetSelection().GetBottomRight();
    } else {
        request.areaFirst = Posizione(0, 0);
        request.areaLast = Posizione(view.GetRowCount() - 1, view.GetColumnCount() - 1);
    }
}

}  // namespace

void KDTView::Search() {
    StruFindReplace request = NewRequest(*this, false);
    DlgFindReplacePrendiDati dialog(m_window, request);
    if (dialog.Execute() == 0) return;
    request = dialog.GetSearch();
    SetRange(*this, request);
    request.start = Posizione(m_cursor->GetRow(), m_cursor->GetColumn() + 1);
    if (SearchRange(request, false))
        GoToCell(request.lastMatch.GetRow(), request.lastMatch.GetColumn());
    else
        NotFound(m_table, request.findText);
    SetFindReplace(request);
}

void KDTView::SearchNext() {
    StruFindReplace request = GetFindReplace();
    if (request.selectedAreaOnly && request.table == m_table->GetId()) {
        request.start = Posizione(request.lastMatch.GetRow(), request.lastMatch.GetColumn() + 1);
    } else {
        request.areaFirst = Posizione(0, 0);
        request.areaLast = Posizione(GetRowCount() - 1, GetColumnCount() - 1);
        request.start = Posizione(m_cursor->GetRow(), m_cursor->GetColumn() + 1);
    }
    if (SearchRange(request, false)) {
        GoToCell(request.lastMatch.GetRow(), request.lastMatch.GetColumn());
        m_cursor->Update();
    } else {
        NotFound(m_table, request.findText);
    }
    SetFindReplace(request);
}

void KDTView::Replace() {
    const u32 pass = NextReplacePass();
    StruFindReplace request = NewRequest(*this, true);
    int answer = 0;
    {
        DlgFindReplacePrendiDati dialog(m_window, request);
        answer = dialog.Execute();
        if (answer == 0) return;
        request = dialog.GetSearch();
    }
    SetFindReplace(request);
    SetRange(*this, request);
    request.start = request.areaFirst;  // from the range's first cell, not from the cursor
    std::unique_ptr<OperazioneUndo> step;
    if (KeepsSteps(*this))
        step = NewStep(*this, OperazioneUndo::PutRowsBack, m_cursor->GetRow(), 0, kUndoReplace);
    DlgReplaceSingle confirm(m_window);  // one for the command: it reopens where it was
    bool found = false;
    RigaList& rows = m_table->GetRows();
    while (SearchRange(request, true)) {
        found = true;
        const Posizione at = request.lastMatch;
        TipoDefCampo def;
        const bool known = m_columns.GetFieldDefAt(at.GetColumn(), def);
        // A whole cell replaced is typed; a piece replaced inside a stored text leaves the rest
        // stored, so the result is read as a copy of a cell of the column: "1.250" with its 2
        // made 3 is 1.35 under any settings, and a stored date with its year replaced stays a
        // stored date.
        bool typed = request.wholeCell || !known;
        if (answer != DlgReplaceSingle::kResultReplaceAll) {
            GoToCell(at.GetRow(), at.GetColumn());
            // Both as the grid would show them; an edit of the replacement is read in the form
            // it was shown in.
            CStringA proposal = request.replacedText;
            const bool shown = typed || ShowsAsCell(def, GetLanguage(), proposal);
            confirm.SetCellText(ShownText(*this, at.GetColumn(), request.cellText));
            confirm.SetReplaceText(proposal);
            answer = confirm.Execute();
            if (answer == 0) break;  // what was replaced so far stays one undo step
            if (confirm.GetReplaceText() != proposal) {
                request.replacedText = confirm.GetReplaceText();
                typed = shown;
            }
        }
        if (answer == DlgReplaceSingle::kResultReplace ||
            answer == DlgReplaceSingle::kResultReplaceAll) {
            if (IsCellProtected(at.GetRow(), at.GetColumn())) {
                int field = 0;
                m_columns.GetFieldNumberAt(at.GetColumn(), field);
                if (MsgMgr* messages = GetMsgMgr())
                    messages->TellRefusal(m_table, CStringA(), kMsgProtectedCell,
                                          Posizione(at.GetRow(), field));
            } else if (request.replacedText != request.cellText &&
                       !(typed && request.replacedText ==
                                      ShownText(*this, at.GetColumn(), request.cellText))) {
                TipoRiga* row = rows.RowAt(at.GetRow());
                // Each row is saved once per command, before its first change.
                if (step != nullptr && row != nullptr && row->GetContext() != PassWord(pass)) {
                    row->SetContext(PassWord(pass));
                    step->SaveRow(*row, at.GetRow());
                }
                (void)SetCellTextAt(at.GetRow(), at.GetColumn(), request.replacedText,
                                    typed ? Provenienza::TypedIn(GetLanguage())
                                          : Provenienza::CopiedFrom(def, GetLanguage()));
            }
        }
        request.start = Posizione(at.GetRow(), at.GetColumn() + 1);
    }
    // A replace that changed no cell leaves no step for the undo to take back.
    if (step != nullptr && step->GetSavedRows().RowCount() > 0) Push(*this, std::move(step));
    if (!found) NotFound(m_table, request.findText);
}
