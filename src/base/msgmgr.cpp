/*
 * Turns a reported problem into one line, stores it, mirrors it in the pane and may raise the
 * warning box. The reporting calls all lead to AddMessage, which puts the position in front, trims
 * the list and ends in ShowAlert. The guards work through counters and flags in the manager that
 * was global when they were made, and ShowAlert reads these before it opens a box. RefreshWindow
 * and GoToMessage ask the links whether a unit is still open before relying on it.
 */
#include "base/msgmgr.h"

#include "base/dlgavvisamessaggi.h"

#include "base/loadresstring.h"
#include "base/systemhelpers.h"
#include "platform/uihost.h"

#include <cstdio>

namespace {
MsgMgr* g_msgMgr = nullptr;

CStringA Decimal(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return CStringA(text);
}
}  // namespace

MsgMgr* GetMsgMgr() { return g_msgMgr; }

MsgMgr* SetMsgMgr(MsgMgr* manager) {
    MsgMgr* previous = g_msgMgr;
    g_msgMgr = manager;
    return previous;
}

MsgMgr::~MsgMgr() {
    if (m_window != nullptr) m_window->SetMsgMgr(nullptr);
    if (g_msgMgr == this) g_msgMgr = nullptr;
}

void MsgMgr::ReleaseWindow(MsgPane* window) {
    // A late call from a pane already replaced leaves its successor attached.
    if (window == m_window) m_window = nullptr;
}

CStringA MsgMgr::ItemPrefix(const CStringA& item) {
    if (!item.HasText()) return CStringA();
    return CStringA("\"") + item + CStringA("\" ");
}

void MsgMgr::ShowMessage(int resId) { AddMessage(nullptr, LoadResString(resId), Posizione()); }

void MsgMgr::ShowMessageAt(KelDataUnit* unit, int resId, Posizione pos) {
    AddMessage(unit, LoadResString(resId), pos);
}

void MsgMgr::ShowItemMessageAt(KelDataUnit* unit, const CStringA& item, int resId,
                               Posizione pos) {
    AddMessage(unit, ItemPrefix(item) + LoadResString(resId), pos);
}

void MsgMgr::ShowItemMessage(const CStringA& item, int resId) {
    ShowItemMessageAt(nullptr, item, resId, Posizione());
}

void MsgMgr::ShowItemTextAt(KelDataUnit* unit, const CStringA& item, const CStringA& text,
                            Posizione pos) {
    AddMessage(unit, ItemPrefix(item) + text, pos);
}

void MsgMgr::ShowItemText(const CStringA& item, const CStringA& text) {
    ShowItemTextAt(nullptr, item, text, Posizione());
}

void MsgMgr::AddMessage(KelDataUnit* unit, const CStringA& text, Posizione pos) {
    m_last = FormatPosition(unit, pos) + text;
    // Room is made before the insertion, so the list never passes MaxMessages. After pop_back the
    // count is the index of the line just dropped: from 30000 messages it falls to 29999, the
    // pane's last line.
    while (GetMessageCount() >= MaxMessages) {
        m_messages.pop_back();
        if (m_window != nullptr) m_window->DeleteLine(GetMessageCount());
    }
    if (m_last.HasText()) {
        ++m_told;
        m_messages.push_front({unit, pos, m_last});
        if (m_window != nullptr) m_window->InsertLine(m_last);
    }
    // A copy: the dialog may bring further messages that replace the last one.
    CStringA shown = m_last;
    ShowAlert(unit, shown);
}

void MsgMgr::TellRefusal(KelDataUnit* unit, const CStringA& typed, int resId, Posizione pos) {
    ShowItemMessageAt(unit, typed, resId, pos);
}

void MsgMgr::TellRefusal(KelDataUnit* unit, const CStringA& typed, const CStringA& why,
                         Posizione pos) {
    ShowItemTextAt(unit, typed, why, pos);
}

void MsgMgr::NoteBoxShown() {
    if (m_oneBox > 0) m_boxSpent = true;
}

// Rows and columns count from 0 and are shown from 1; a negative one is left out. For a unit named
// T at row 4, column 2 the result is "[T : R 5,C 3] ", with texts 3202 and 3201 in place of R and
// C.
CStringA MsgMgr::FormatPosition(const KelDataUnit* unit, Posizione pos) const {
    if (unit == nullptr) return CStringA();
    CStringA result = m_links != nullptr ? m_links->GetUnitName(*unit) : CStringA();
    const int row = pos.GetRow(), column = pos.GetColumn();
    if (result.HasText() && (row >= 0 || column >= 0)) result += CStringA(" : ");
    if (row >= 0) {
        result += LoadResString(3202) + CStringA(" ") + Decimal(row + 1);
        if (column >= 0) result += CStringA(",");
    }
    if (column >= 0) {
        result += LoadResString(3201) + CStringA(" ") + Decimal(column + 1);
    }
    if (!result.HasText()) return result;
    return CStringA("[") + result + CStringA("] ");
}

void MsgMgr::ShowAlert(const KelDataUnit* unit, const CStringA& text) {
    pl::TWindow* parent = m_links != nullptr ? m_links->FindAlertParent(unit) : nullptr;
    if (m_beep) PlayMessageBeep(pl::MB_OK);
    if (!m_showDialogs || m_held > 0 || pl::Unattended::Active()) return;
    if (m_oneBox > 0) {
        if (m_boxSpent || m_dontWarn) return;
        // Set before the dialog runs: a message arriving from inside its loop would otherwise open
        // a second box.
        m_boxSpent = true;
    }
    DlgAvvisaMessaggi dialog(parent, text);
    dialog.SetAcousticSignal(m_beep);
    const int result = dialog.Execute();
    if (result == DlgAvvisaMessaggi::kDontWarnResult) {
        m_showDialogs = false;
        // Kept apart from m_showDialogs, which code run later under the same guard may switch on
        // again.
        if (m_oneBox > 0) m_dontWarn = true;
    }
    // Cancel gives back the signal as it was when the dialog started.
    m_beep = dialog.GetAcousticSignal();
}

template <BoxPoi poi>
SoloNelPannello<poi>::SoloNelPannello() : m_messages(GetMsgMgr()) {
    if (m_messages == nullptr) return;
    m_shown = m_messages->m_showDialogs;
    // A count, not a flag, so that nested guards keep the box shut until the last one ends.
    ++m_messages->m_held;
}

template <BoxPoi poi>
SoloNelPannello<poi>::~SoloNelPannello() {
    // A manager replaced meanwhile (a test's) is not this one's to touch.
    if (m_messages == nullptr || GetMsgMgr() != m_messages) return;
    --m_messages->m_held;
    // Only ComeUtente puts back the setting saved at construction; otherwise whatever was set
    // meanwhile stands.
    if constexpr (poi == BoxPoi::ComeUtente) m_messages->m_showDialogs = m_shown;
}

// The member definitions are in this file alone, so another BoxPoi value needs its own
// instantiation here.
template class SoloNelPannello<BoxPoi::ComeUtente>;
template class SoloNelPannello<BoxPoi::ComeLasciati>;

UnSoloAvviso::UnSoloAvviso() : m_messages(GetMsgMgr()) {
    if (m_messages == nullptr) return;
    // An inner guard only counts itself: resetting the flags would grant a second box.
    if (m_messages->m_oneBox++ > 0) return;
    m_messages->m_boxSpent = false;
    // Boxes already off count as "Don't warn", so code that switches them on cannot bring one.
    m_messages->m_dontWarn = !m_messages->m_showDialogs;
}

UnSoloAvviso::~UnSoloAvviso() {
    // A manager replaced meanwhile (a test's) is not this one's to touch.
    if (m_messages == nullptr || GetMsgMgr() != m_messages) return;
    if (--m_messages->m_oneBox > 0) return;
    // The user's choice outlasts the guards, even if the code run under them turned the boxes back
    // on.
    if (m_messages->m_dontWarn) m_messages->m_showDialogs = false;
}

const TipoMessaggio* MsgMgr::GetMessage(int index) const {
    if (index < 0 || index >= GetMessageCount()) return nullptr;
    return &m_messages[static_cast<size_t>(index)];
}

void MsgMgr::GoToMessage(int index) {
    if (index < 0) return;
    const TipoMessaggio* message = GetMessage(index);
    // A stored unit may have gone with its document, so ContainsDataUnit must agree before
    // ShowTableAt gets it.
    if (message == nullptr || message->unit == nullptr || m_links == nullptr ||
        !m_links->ContainsDataUnit(*message->unit)) {
        PlayMessageBeep(pl::MB_OK);
        return;
    }
    if (message->pos.GetRow() >= 0) m_links->ShowTableAt(*message->unit, message->pos);
}

void MsgMgr::RefreshWindow() {
    if (m_window == nullptr) return;
    m_window->Clear();
    // Without links no unit can be confirmed as open, so every message is dropped.
    std::erase_if(m_messages, [this](const TipoMessaggio& m) {
        return m.unit == nullptr || !m.text.HasText() || m_links == nullptr ||
               !m_links->ContainsDataUnit(*m.unit);
    });
    // InsertLine puts each line on top, so going from oldest to newest leaves the newest first, as
    // in the list.
    for (auto it = m_messages.rbegin(); it != m_messages.rend(); ++it)
        m_window->InsertLine(it->text);
}

void MsgMgr::ClearMessages() {
    if (m_window == nullptr) return;
    m_window->Clear();
    m_messages.clear();
}
