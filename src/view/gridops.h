// What the grid view's operations share: refusals told for the view's table without a
// position, the progress steps and the document's undo history.
#pragma once
#include "base/msgmgr.h"
#include "base/posizione.h"
#include "base/waittool.h"
#include "documents/kelcartella.h"
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "tables/kdtabdati.h"
#include "view/kdtview.h"

#include <memory>
#include <string>
#include <string_view>

namespace gridops {

// Messages of the grid's refusals.
enum : int {
    kMsgBlocksDiffer = 3011,
    kMsgBeyondTable = 3012,
    kMsgProtectedCell = 3013,
    kMsgProtectedBlock = 3014,
    kMsgProtectedRows = 3015,
    kMsgLockedRows = 3016,
    kMsgNotFound = 3018,
    kMsgProtectedTable = 3019,
    kMsgBreakInCell = 9821,  // "The text holds a line break or a tab, which a cell cannot keep"
    kMsgReportOutOfDate = 9941,
    kLabelCopyRows = 3141,
    kLabelDeleteRows = 3143,
    kLabelRedoRows = 3144,
    kLabelPleaseWait = 3145,
    kLabelExtracting = 3158,
};

inline void Tell(KDTabDati* table, int id) {
    if (MsgMgr* messages = GetMsgMgr()) messages->ShowMessageAt(table, id, Posizione(-1, -1));
}

// Another program's text may hold a tab or a line break inside what goes to one cell, which a
// cell cannot keep: read as typed, its words would join.
inline bool HoldsBreak(std::string_view text) {
    return text.find_first_of("\t\r\n") != std::string_view::npos;
}

// Such a text as its refusal shows it, on one line.
inline CStringA OnOneLine(std::string_view text) {
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        line += c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
    }
    return CStringA(line);
}

inline void Step() {
    if (WaitTool* tool = GetWaitTool()) tool->Step(1);
}

inline StoriaUndo* History(const KDTView& view) {
    KelCartella* doc = view.GetDocument();
    return doc != nullptr ? doc->GetUndoHistory() : nullptr;
}

// Whether the document's history keeps steps at all.
inline bool KeepsSteps(const KDTView& view) {
    StoriaUndo* history = History(view);
    return history != nullptr && history->IsEnabled();
}

inline std::unique_ptr<OperazioneUndo> NewStep(KDTView& view, int kind, int start, int count,
                                               int name) {
    auto step = std::make_unique<OperazioneUndo>(kind, &view, start, count);
    step->SetName(name);
    return step;
}

inline void Push(const KDTView& view, std::unique_ptr<OperazioneUndo> step) {
    if (step == nullptr) return;
    if (StoriaUndo* history = History(view)) history->Push(std::move(step));
}

}  // namespace gridops
