/*
 * Runs the find and replace dialog over m_search. Set-up fills the controls from it, and both
 * action buttons end in Close, which reads the controls back, updates the histories and prepares
 * the search key before the dialog ends. Cancel skips all that, so m_search stays as it was passed
 * in.
 */
#include "tables/dlgfindreplaceprendidati.h"

#include <vector>

namespace {

constexpr int kMaxText = 512;  // at most 511 characters of a replacement are kept
// A find text is searched whole: as much as an edit holds.
constexpr int kWholeText = 0x8000;

std::vector<CStringA> Texts(ListaCString& list) {
    // The copies let FillCombo walk the texts backwards. The cast holds only while the list stores
    // CStringA elements.
    std::vector<CStringA> out;
    list.ForEachElement([&out](void* e) { out.push_back(*static_cast<CStringA*>(e)); });
    return out;
}

// The current text first, then the history from the newest to the oldest.
void FillCombo(pl::TControl* combo, const CStringA& current, ListaCString& history) {
    if (combo == nullptr) return;
    combo->ClearList();
    if (current.HasText()) combo->AddString(current.View());
    const std::vector<CStringA> texts = Texts(history);
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) combo->AddString(it->View());
    // With no current text, entry 0 is the newest one of the history, so the last search is
    // offered again.
    if (combo->GetCount() > 0) {
        combo->SetSelIndex(0);
        combo->SetText(combo->GetString(0));
    }
}

// An entered text moves to the newest place of its history, once.
void Remember(ListaCString& history, const CStringA& text) {
    if (!text.HasText()) return;
    // Removing before adding avoids a second copy: a, b, c with a entered becomes b, c, a, which
    // FillCombo lists as a, c, b.
    history.Remove(text);
    history.Add(text);
}

}  // namespace

DlgFindReplacePrendiDati::DlgFindReplacePrendiDati(pl::TWindow* parent, const StruFindReplace& search)
    : KelDialogWindow(parent, kTemplateId), m_search(search) {
    SetHelpId(search.replaceMode ? kHelpReplace : kHelpFind);
}

bool DlgFindReplacePrendiDati::Find(pl::TEventInfo& ev) {
    using Self = DlgFindReplacePrendiDati;
    static const auto table = pl::TResponseTable<Self>()
                                  .Command(kFindButton, &Self::CmFind)
                                  .Command(kReplaceAllButton, &Self::CmReplaceAll);
    return table.Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

void DlgFindReplacePrendiDati::SetupWindow() {
    KelDialogWindow::SetupWindow();
    CheckButton(kWholeWordsId, m_search.wholeWords);
    CheckButton(kIgnoreCaseId, m_search.ignoreCase);
    CheckButton(kSelectedAreaId, m_search.selectedAreaOnly);
    FillCombo(GetControl(kFindId), m_search.findText, m_search.findHistory);
    if (m_search.replaceMode) {
        // The edit holds no more than the replacement keeps.
        if (pl::TControl* replace = GetControl(kReplaceId)) replace->LimitText(kMaxText - 1);
        FillCombo(GetControl(kReplaceId), m_search.replaceText, m_search.replaceHistory);
        return;
    }
    // Close leaves the replacement and its history alone in this mode.
    for (int id : {kReplaceLabelId, kReplaceAllButton, kReplaceId}) ShowItem(id, false);
}

void DlgFindReplacePrendiDati::Close(int result) {
    m_search.wholeWords = IsButtonChecked(kWholeWordsId);
    m_search.ignoreCase = IsButtonChecked(kIgnoreCaseId);
    m_search.selectedAreaOnly = IsButtonChecked(kSelectedAreaId);
    m_search.findText = GetItemText(kFindId, kWholeText);
    Remember(m_search.findHistory, m_search.findText);
    if (m_search.replaceMode) {
        m_search.replaceText = GetItemText(kReplaceId, kMaxText);
        Remember(m_search.replaceHistory, m_search.replaceText);
    }
    // Runs after the texts and options are stored, so the key is prepared from this dialog's
    // values.
    m_search.PrepareKey();
    // Even when the result is kResultEmpty, the options and the replacement have already been
    // stored.
    EndDialog(m_search.findText.HasText() ? result : kResultEmpty);
}
