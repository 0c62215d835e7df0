/*
 * Runs the one-line bar in which a cell's text is edited. ShowCellText binds a view and its text;
 * keys, pastes and the mouse then change m_text, m_caret and the selection, whose m_anchor stays
 * while m_active follows the caret. NotifyView reports to the view, and TextChanged may append a
 * proposal received meanwhile. Commit and ExecuteCommand end the edit only when the view accepts,
 * CancelEdit without asking. m_lostAt lists, in ascending order, the characters the code page
 * lacks, so insertions and deletions go through InsertAtCaret and EraseText, which keep it in
 * step.
 */
#include "view/windowtestoins.h"

#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "base/setupinternazionale.h"
#include "documents/kelcartella.h"
#include "platform/fonts.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "platform/uihost.h"
#include "platform/vkeys.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/stileriga.h"
#include "view/appclipboard.h"
#include "view/commoncaret.h"
#include "view/finestradati.h"
#include "view/gridops.h"
#include "view/infolist.h"
#include "view/kdtview.h"
#include "view/sorgentecopy.h"

#include <algorithm>

namespace {

// Set while a commit runs: a commit reached again from a message loop inside it does nothing.
bool g_committing = false;

// The command numbers that the response table in FindHere ties to the bar's methods.
enum : int {
    kCmPaste = 2147,
    kCmCut = 2172,
    kCmCopy = 2173,
    kCmRight = 2523,
    kCmWordRight = 2524,
    kCmLeft = 2525,
    kCmWordLeft = 2526,
    kCmHome = 2533,
    kCmEnd = 2534,
    kCmBackspace = 2548,
    kCmEscape = 2549,
    kCmDelete = 2550,
    kCmExecute = 2553,
    kCmShiftRight = 2560,
    kCmShiftWordRight = 2561,
    kCmShiftLeft = 2562,
    kCmShiftWordLeft = 2563,
    kCmShiftHome = 2570,
    kCmShiftEnd = 2571,
    kCmShiftSpace = 2576,
    kCmCtrlSpace = 2577,
};

constexpr int kProtectedCellMsg = 3013;
constexpr int kBarPoints = 10;

// An index outside the text is no word character, so the word moves may probe -1 or the length.
// The cast to u8 keeps characters above 127 from turning negative.
bool IsWordChar(const CStringA& text, int i) {
    if (i < 0 || i >= static_cast<int>(text.Length())) return false;
    return pl::IsCharAlphaNumeric(static_cast<u8>(text.View()[static_cast<std::size_t>(i)]));
}

// Without settings the face name is empty, and the pitch and family flags are what is left to
// choose the font by.
pl::TFont BarFont() {
    const ImpostazioniBase* settings = GetSettings();
    const CStringA face = settings != nullptr ? settings->FontName : CStringA();
    const std::string name(face.View());
    return pl::TFont(name.c_str(), PointsToScreenHeight(kBarPoints, 100), 0, 0, 0, pl::FW_NORMAL,
                     pl::VARIABLE_PITCH | pl::FF_SWISS);
}

}  // namespace

// Null also when the registered text bar is of another class.
WindowTestoIns* GetTextEntryBar() { return dynamic_cast<WindowTestoIns*>(GetTextBar()); }

WindowTestoIns::WindowTestoIns(pl::TWindow* parent) : pl::TWindow(parent), m_font(BarFont()) {
    Attr.Style = pl::WS_CHILD | pl::WS_VISIBLE;
    if (std::unique_ptr<pl::TDC> dc = pl::CreateScreenDC()) {
        dc->SelectObject(m_font);
        pl::TTextMetric tm;
        dc->GetTextMetrics(tm);
        dc->RestoreFont();
        // The margin left of the text and the bar's height both follow the font, so they are
        // measured on a screen DC before the window exists.
        m_margin = 6 * tm.tmMaxCharWidth;
        m_height = tm.tmHeight + tm.tmExternalLeading + 4;
    }
    Attr.H = m_height;
}

WindowTestoIns::~WindowTestoIns() {
    // The shared caret and the registered bar pointer would otherwise outlive this window.
    if (CommonCaret* caret = GetCommonCaret()) caret->DestroyFor(this);
    if (GetTextBar() == this) SetTextBar(nullptr);
}

// Null when no view is bound or when the bound one is not a KDTView.
KDTView* WindowTestoIns::GetView() const { return dynamic_cast<KDTView*>(m_view); }

// A view that is no longer the bound one changes nothing here. The edit is dropped first, without
// a commit, because ShowCellText refuses to replace the text while m_editing is set.
void WindowTestoIns::Unbind(KDTView* view) {
    if (m_view != view) return;
    m_editing = false;
    ShowCellText(nullptr, CStringA(), 0, true);
}

// UpdateWindow paints at once instead of waiting for the message loop. Paint also places the
// caret, so this is what moves it on the screen.
void WindowTestoIns::Repaint() {
    if (IsWindow()) {
        Invalidate(true);
        UpdateWindow();
    }
}

void WindowTestoIns::ShowCellText(KelDataView* view, const CStringA& text, int maxLength,
                                  bool protectedCell) {
    // Cleared even when an edit is running; the return below then keeps that edit's view, text and
    // selection.
    m_listFocus = false;
    if (m_editing) return;
    m_mouseSelecting = false;
    m_view = view;
    m_maxLength = maxLength;
    m_text = text;
    m_lostAt.clear();
    m_caret = 0;
    m_anchor = m_active = 0;
    m_protected = protectedCell;
    Repaint();
}

// Starts with the caret after the text and nothing selected; false when an edit is already
// running, which is left alone. TextChanged may then complete the text from a proposal.
bool WindowTestoIns::BeginEditWith(const CStringA& text) {
    if (m_editing) return false;
    m_text = text;
    m_lostAt.clear();
    m_caret = static_cast<int>(m_text.Length());
    m_anchor = m_active = static_cast<unsigned>(m_caret);
    m_editing = true;
    m_listFocus = false;
    if (CommonCaret* caret = GetCommonCaret()) caret->Hide();
    TextChanged();
    return true;
}

// A copy is passed because BeginEditWith assigns its argument to m_text, and would otherwise be
// handed a reference to m_text itself.
bool WindowTestoIns::BeginEdit() { return BeginEditWith(CStringA(m_text)); }

// Replaces the text of a running edit and puts the caret at its start. The view is told, but no
// proposal is appended.
void WindowTestoIns::SetText(const CStringA& text) {
    if (!m_editing) return;
    m_mouseSelecting = false;
    m_caret = 0;
    m_anchor = m_active = 0;
    m_text = text;
    m_lostAt.clear();
    RedrawAndNotify();
}

// These two are also called from outside the bar (the information pane's list): the edited
// document is held here, whoever calls, since a box of the edit runs the loop.
bool WindowTestoIns::ExecuteCommand() {
    if (!m_editing || m_view == nullptr) return false;
    UsoCartella uso(EditedDocument());
    if (!m_view->ExecuteCommand(CStringA(m_text))) return false;
    // Reached only when the view accepted the command; a refused one leaves the edit open with its
    // text.
    m_editing = false;
    return true;
}

void WindowTestoIns::ReturnFocus() {
    // Cleared before the repaint, so that Paint shows the caret again if an edit is running.
    m_listFocus = false;
    Repaint();
    if (m_view != nullptr)
        if (auto* window = dynamic_cast<pl::TWindow*>(m_view->GetDataWindow())) window->SetFocus();
}

void WindowTestoIns::CancelEdit() {
    // The flag goes first, so that a view answering the hint with ShowCellText is not turned away.
    m_editing = false;
    if (m_view != nullptr) m_view->DataChanged(HintEditCancelled, 0, 0);
    Repaint();
}

bool WindowTestoIns::Commit() {
    // True here means only that nothing stands in the caller's way: the outer commit is still
    // running and decides the outcome.
    if (g_committing) return true;
    // Taken while m_editing is still set, since EditedDocument gives null once it is cleared.
    UsoCartella uso(EditedDocument());
    g_committing = true;
    if (m_view != nullptr && !m_view->CommitEdit()) {
        // Both ways out reset the flag, or later commits would return at the top without doing
        // anything. A refusal leaves m_editing set, so the user can correct the text.
        g_committing = false;
        return false;
    }
    m_editing = false;
    g_committing = false;
    return true;
}

// --- typing -------------------------------------------------------------------------------------

void WindowTestoIns::EvChar(u32 key, u32 repeat, u32) {
    // Backspace, Tab, Enter and Esc also arrive as characters (8, 9, 13, 27); they must not enter
    // the text.
    if (key <= 27) return;
    // A character the code page lacks stands marked in the text, so that the commit refuses
    // the text naming it rather than keep what is left.
    const bool lost = key == pl::kCharNotInCodePage;
    char ch = lost ? pl::kUnmappedAnsi : static_cast<char>(key);
    if (m_view != nullptr && ch == '.' && GetSetupInternazionale() != nullptr) {
        auto* window = dynamic_cast<FinestraDati*>(m_view->GetDataWindow());
        // Only the numeric pad's decimal key gives the regional separator; a full stop typed on
        // the main keys stays one.
        if (window != nullptr && window->GetLastKey() == pl::VK_DECIMAL)
            ch = RegionalDecimalSeparator();
    }
    // The text as it comes out is bounded: a key over a selection takes its place when the
    // result fits; one that does not fit leaves the text, selection and all, as it was, and
    // says so as a paste that does not fit does.
    CStringA chars;
    const int length =
        static_cast<int>(m_text.Length()) - (GetSelectionEnd() - GetSelectionStart());
    const u32 keys = std::max(repeat, 1u);
    for (u32 i = 0; i < keys; ++i) {
        // With m_maxLength 10, a text of 8 and 1 character selected, length is 7: of 5 repeats 3
        // are taken, and the beep below tells of the rest.
        if (length + static_cast<int>(chars.Length()) >= m_maxLength) break;
        chars += ch;
    }
    if (chars.Length() < keys) pl::MessageBeep(pl::MB_OK);
    if (chars.Length() == 0) return;
    // Positions here count from the start of chars; InsertAtCaret adds the caret to them.
    std::vector<unsigned> lostAt;
    for (unsigned i = 0; lost && i < chars.Length(); ++i) lostAt.push_back(i);
    // Done only once something is known to fit. It leaves the caret at the selection's start,
    // where the insertion goes.
    DeleteSelection(false);
    InsertAtCaret(chars, lostAt);
    TextChanged();
}

// Inserts at the caret and leaves it behind the new characters with nothing selected; callers
// remove the selection and check the length beforehand. lost must be ascending. With marks at 1
// and 4, inserting 3 characters at 2, the first of them lost, moves 4 to 7 and adds 2, giving 1,
// 2, 7.
void WindowTestoIns::InsertAtCaret(const CStringA& chars, const std::vector<unsigned>& lost) {
    std::string s(m_text.View());
    const auto at = static_cast<unsigned>(m_caret);
    s.insert(at, std::string(chars.View()));
    m_text = CStringA(s);
    // lower_bound also catches a mark exactly at the caret, because that character moves right
    // too.
    const auto after = std::lower_bound(m_lostAt.begin(), m_lostAt.end(), at);
    for (auto it = after; it != m_lostAt.end(); ++it) *it += chars.Length();
    std::vector<unsigned> added;
    for (unsigned i : lost) added.push_back(at + i);
    m_lostAt.insert(after, added.begin(), added.end());
    m_caret += static_cast<int>(chars.Length());
    m_anchor = m_active = static_cast<unsigned>(m_caret);
}

// Removes characters and their marks, but leaves the caret and selection to the caller. With marks
// at 1, 3 and 6, erasing 3 characters from 2 drops the mark at 3 and moves 6 to 3, giving 1 and 3.
void WindowTestoIns::EraseText(int start, int count) {
    if (count <= 0) return;
    std::string s(m_text.View());
    s.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(count));
    m_text = CStringA(s);
    const auto from = static_cast<unsigned>(start), to = static_cast<unsigned>(start + count);
    std::erase_if(m_lostAt, [&](unsigned at) { return at >= from && at < to; });
    for (unsigned& at : m_lostAt)
        if (at >= to) at -= static_cast<unsigned>(count);
}

void WindowTestoIns::NotifyView() {
    if (m_view == nullptr) return;
    // Emptied before the view is told, so that a proposal made for an earlier text cannot complete
    // this one.
    m_proposal = CStringA();
    m_view->DataChanged(HintEditedTextChanged, m_caret, -1);
}

// Completes the text only when the caret is at its end and the proposal begins with it, letter
// case aside. Typing "ro" with the proposal "Rome" gives "rome": the typed letters keep their
// case, and "me" is selected from 2 to 4, so the next key replaces it.
void WindowTestoIns::TextChanged() {
    NotifyView();
    const int length = static_cast<int>(m_text.Length());
    if (length > 0 && static_cast<int>(m_proposal.Length()) >= length && m_caret == length) {
        CStringA head(
            std::string(m_proposal.View().substr(0, static_cast<std::size_t>(length))).c_str());
        CStringA typed = m_text;
        head.MakeUpper();
        typed.MakeUpper();
        if (head == typed) {
            m_text += CStringA(
                std::string(m_proposal.View().substr(static_cast<std::size_t>(length))).c_str());
            m_anchor = static_cast<unsigned>(length);
            m_caret = static_cast<int>(m_text.Length());
            m_active = static_cast<unsigned>(m_caret);
        }
    }
    Repaint();
}

void WindowTestoIns::RedrawAndNotify() {
    Repaint();
    NotifyView();
}

// --- deleting and the clipboard -----------------------------------------------------------------

void WindowTestoIns::DeleteSelection(bool toClipboard) {
    const int start = GetSelectionStart(), end = GetSelectionEnd();
    // Copied out before the erase, which takes it from m_text.
    const std::string removed(m_text.View().substr(static_cast<std::size_t>(start),
                                                   static_cast<std::size_t>(end - start)));
    EraseText(start, end - start);
    m_caret = start;
    m_anchor = m_active = static_cast<unsigned>(start);
    if (toClipboard) PutOnClipboard(CStringA(removed.c_str()));
}

// As the grid's copy puts a cell, so that the grid's paste gives back this very text (a quote
// that begins it is no quoted cell); the grid's copied block is no longer what a paste takes.
void WindowTestoIns::PutOnClipboard(const CStringA& text) {
    DropCopySource();
    ClipboardEmpty();
    if (text.HasText()) ClipboardSetText(ClipboardCellText(text));
}

void WindowTestoIns::DeleteBackward() {
    if (GetSelectionStart() != GetSelectionEnd()) {
        DeleteSelection(false);
    } else if (m_caret > 0) {
        EraseText(m_caret - 1, 1);
        --m_caret;
        m_anchor = m_active = static_cast<unsigned>(m_caret);
    }
    // TextChanged is not used here: after "ro" was completed to "rome", removing "me" would only
    // bring the same completion back.
    RedrawAndNotify();
}

// Serves the Delete key and the cut and delete commands alike. A selection goes to the clipboard
// as it is removed; without one the character after the caret is removed and the clipboard is left
// alone.
void WindowTestoIns::DeleteForward() {
    if (GetSelectionStart() != GetSelectionEnd()) {
        DeleteSelection(true);
    } else if (m_caret < static_cast<int>(m_text.Length())) {
        EraseText(m_caret, 1);
    }
    RedrawAndNotify();
}

void WindowTestoIns::CopySelection() {
    const int start = GetSelectionStart(), end = GetSelectionEnd();
    PutOnClipboard(CStringA(std::string(m_text.View().substr(
        static_cast<std::size_t>(start), static_cast<std::size_t>(std::max(end - start, 0))))));
}

void WindowTestoIns::PasteText() {
    // Held here: the loop reads the text, which a temporary would no longer hold. A character
    // another program's text held and the code page lacks is marked where it stands.
    std::vector<u32> unmapped;
    const CStringA clipboard = ClipboardGetText(unmapped);
    // What ends the copied text is no part of it; a break inside goes to no cell, joined.
    std::string_view whole = clipboard.View();
    // The line feed is tested first, as it stands last in a CR LF pair. At most one such ending is
    // removed, so a further break is still found below.
    if (!whole.empty() && whole.back() == '\n') whole.remove_suffix(1);
    if (!whole.empty() && whole.back() == '\r') whole.remove_suffix(1);
    // One cell, read as the grid's paste reads the clipboard's cells: a quoted one (as the
    // grid's copy or a spreadsheet puts a cell that begins with a quote) is its text.
    CellaAppunti cell{0, whole.size(), false};
    const bool one = FindClipboardCell(whole, cell);
    const std::string_view text = whole.substr(cell.begin, cell.end - cell.begin);
    if (!one || gridops::HoldsBreak(text)) {
        if (KDTView* view = GetView())
            view->TellAtEditedCell(gridops::OnOneLine(text), gridops::kMsgBreakInCell);
        else
            pl::MessageBeep(pl::MB_OK);
        return;
    }
    std::string pasted;
    std::vector<unsigned> lost;
    auto next = unmapped.begin();
    // Only the end of the clipboard text was cut off, so i is also a position in it and can be
    // compared with the ascending entries of unmapped.
    for (std::size_t i = cell.begin; i < cell.end; ++i) {
        const char c = whole[i];
        while (next != unmapped.end() && *next < i) ++next;
        // Control characters are skipped, so positions in pasted may fall behind i; that is why a
        // lost character is recorded by the size of pasted.
        if (static_cast<u8>(c) <= 31 && c != 0) continue;
        if (next != unmapped.end() && *next == i)
            lost.push_back(static_cast<unsigned>(pasted.size()));
        pasted += c;
        // Inside a quoted cell a doubled quote stands for one: the content a""b is pasted as a"b.
        if (cell.quoted && c == '"' && i + 1 < cell.end && whole[i + 1] == '"') ++i;
    }
    // Checked before the selection is deleted, so a refused paste changes nothing. A paste goes in
    // whole or not at all, whereas repeated keys are taken as far as they fit.
    const int kept =
        static_cast<int>(m_text.Length()) - (GetSelectionEnd() - GetSelectionStart());
    if (kept + static_cast<int>(pasted.size()) > m_maxLength) {
        pl::MessageBeep(pl::MB_OK);
        return;
    }
    DeleteSelection(false);
    InsertAtCaret(CStringA(pasted.c_str()), lost);
    // Told without TextChanged, so pasted text is not completed from a proposal.
    RedrawAndNotify();
}

void WindowTestoIns::InsertSpace() {
    DeleteSelection(false);
    InsertAtCaret(CStringA(" "));
    TextChanged();
}

// The keyboard moves into the pane's list of choices when it shows one; the bar then draws no
// caret until the focus comes back (ReturnFocus).
void WindowTestoIns::FocusInfoList() {
    InfoList* list = GetInfoList();
    if (list == nullptr || !list->FocusList()) return;
    m_listFocus = true;
    if (CommonCaret* caret = GetCommonCaret()) caret->Hide();
    Repaint();
}

// --- caret moves ---------------------------------------------------------------------------------

int WindowTestoIns::CaretAfterMove(int code) const {
    const int length = static_cast<int>(m_text.Length());
    switch (code) {
    case Right: return m_caret < length ? m_caret + 1 : m_caret;
    case Left: return m_caret > 0 ? m_caret - 1 : m_caret;
    case Start: return 0;
    case End: return length;
    // Passes the rest of the current word, then whatever separates it from the next. In "ab cd"
    // the caret goes from 0 to 3, and from 3 to the end at 5. The do loop may step one past the
    // end, which the min takes back.
    case WordRight: {
        int i = m_caret;
        if (IsWordChar(m_text, i))
            while (IsWordChar(m_text, i) && i < length) ++i;
        do ++i;
        while (!IsWordChar(m_text, i) && i < length);
        i = std::min(i, length);
        return i > m_caret ? i : m_caret;
    }
    // Goes to the start of the current word, or of the one before when already there. In "ab cd"
    // the caret goes from 5 to 3, then to 0. The loops stop on the character before the word,
    // hence the step forward unless the text's start was reached.
    case WordLeft: {
        int n = m_caret;
        if (IsWordChar(m_text, n)) --n;
        if (!IsWordChar(m_text, n))
            while (!IsWordChar(m_text, n) && n > 0) --n;
        while (IsWordChar(m_text, n) && n > 0) --n;
        if (n > 0) ++n;
        n = std::max(n, 0);
        return n < m_caret ? n : m_caret;
    }
    default: return m_caret;
    }
}

void WindowTestoIns::MoveCaret(int code) {
    m_caret = CaretAfterMove(code);
    m_anchor = m_active = static_cast<unsigned>(m_caret);
    RedrawAndNotify();
}

// The anchor stays where the selection began: from a caret at 2, two steps right select 2 to 4,
// and one step back leaves 2 to 3. MoveCaret, by contrast, brings both ends to the caret.
void WindowTestoIns::ExtendSelection(int code) {
    m_caret = CaretAfterMove(code);
    m_active = static_cast<unsigned>(m_caret);
    RedrawAndNotify();
}

// At the end of the text, moving right leads into the list of choices instead.
void WindowTestoIns::CmMoveRight() {
    if (m_caret >= static_cast<int>(m_text.Length()))
        FocusInfoList();
    else
        MoveCaret(Right);
}

// Only an edit reaches the document (its commit), and only while editing is the bound view
// sure to be alive.
KelCartella* WindowTestoIns::EditedDocument() const {
    KelDataWindow* window = m_editing && m_view != nullptr ? m_view->GetDataWindow() : nullptr;
    return window != nullptr ? dynamic_cast<KelCartella*>(window->GetDocument()) : nullptr;
}

bool WindowTestoIns::Find(pl::TEventInfo& ev) {
    // A probe does not run the command, so the document is held only for a real one.
    const bool command = ev.kind == pl::TEventInfo::Kind::Command && !ev.probe;
    UsoCartella uso(command ? EditedDocument() : nullptr);
    return FindHere(ev);
}

// The user's input may commit the edit; other messages (the window's own end among them, when
// the view may be gone already) never reach the document.
pl::TResult WindowTestoIns::DefWindowProc(u32 msg, pl::TParam1 p1, pl::TParam2 p2) {
    const bool input = msg == pl::WM_KEYDOWN || msg == pl::WM_CHAR || msg == pl::WM_LBUTTONDOWN ||
                       msg == pl::WM_LBUTTONUP || msg == pl::WM_LBUTTONDBLCLK || msg == pl::WM_COMMAND;
    UsoCartella uso(input ? EditedDocument() : nullptr);
    return pl::TWindow::DefWindowProc(msg, p1, p2);
}

bool WindowTestoIns::FindHere(pl::TEventInfo& ev) {
    using W = WindowTestoIns;
    // Built once and shared, since it holds member pointers and is given the object at each
    // dispatch. Events it does not answer go on to the base class.
    static const auto table = pl::TResponseTable<W>()
                                  .Command(kCmBackspace, &W::DeleteBackward)
                                  .Command(kCmCopy, &W::CopySelection)
                                  .Command(kCmCut, &W::DeleteForward)
                                  .Command(kCmDelete, &W::DeleteForward)
                                  .Command(kCmPaste, &W::PasteText)
                                  .Command(kCmExecute, &W::CmExecute)
                                  .Command(kCmEscape, &W::CancelEdit)
                                  .Command(kCmShiftSpace, &W::InsertSpace)
                                  .Command(kCmCtrlSpace, &W::SwallowCommand)
                                  .Command(kCmRight, &W::CmMoveRight)
                                  .Command(kCmLeft, &W::CmLeft)
                                  .Command(kCmHome, &W::CmHome)
                                  .Command(kCmEnd, &W::CmEnd)
                                  .Command(kCmWordRight, &W::CmWordRight)
                                  .Command(kCmWordLeft, &W::CmWordLeft)
                                  .Command(kCmShiftRight, &W::CmShiftRight)
                                  .Command(kCmShiftLeft, &W::CmShiftLeft)
                                  .Command(kCmShiftHome, &W::CmShiftHome)
                                  .Command(kCmShiftEnd, &W::CmShiftEnd)
                                  .Command(kCmShiftWordRight, &W::CmShiftWordRight)
                                  .Command(kCmShiftWordLeft, &W::CmShiftWordLeft);
    return table.Dispatch(*this, ev) || pl::TWindow::Find(ev);
}

// --- the bar's own keys and mouse ---------------------------------------------------------------

void WindowTestoIns::EvKeyDown(u32 key, u32 repeat, u32 flags) {
    // A negative state has the high bit set, which means the key is down now.
    const bool shift = pl::GetAsyncKeyState(pl::VK_SHIFT) < 0;
    auto move = [&](int code) { shift ? ExtendSelection(code) : MoveCaret(code); };
    switch (key) {
    case pl::VK_BACK: DeleteBackward(); return;
    case pl::VK_DELETE: DeleteForward(); return;
    case pl::VK_END: move(End); return;
    case pl::VK_HOME: move(Start); return;
    case pl::VK_LEFT: move(Left); return;
    case pl::VK_RIGHT:
        // At the end of the text the key opens the list whether or not Shift is down, and then
        // still goes on to the base class.
        if (m_caret >= static_cast<int>(m_text.Length())) {
            FocusInfoList();
            break;
        }
        move(Right);
        return;
    default: break;
    }
    pl::TWindow::EvKeyDown(key, repeat, flags);
}

// Callers must have selected m_font into dc, or the width would be that of another font.
int WindowTestoIns::TextWidth(pl::TDC& dc, int chars) {
    return dc.GetTextExtent(m_text.View().substr(0, static_cast<std::size_t>(chars))).cx;
}

// Walks back from the end of the text, taking off one character's width at a time, until x falls
// in the right half of a character or beyond it. With three characters 10 wide, 14 pixels past the
// margin gives index 1 and 16 gives 2. Left of the margin, or without a DC, it is 0.
int WindowTestoIns::CharIndexAt(int x) {
    if (x < m_margin) return 0;
    std::unique_ptr<pl::TDC> dc = IsWindow() ? GetDC() : pl::CreateScreenDC();
    if (dc == nullptr) return 0;
    dc->SelectObject(m_font);
    int index = static_cast<int>(m_text.Length());
    int width = TextWidth(*dc, index);
    const int rel = x - m_margin;
    while (rel < width && index > 0) {
        const int w =
            dc->GetTextExtent(m_text.View().substr(static_cast<std::size_t>(index - 1), 1)).cx;
        width -= w;
        if (rel < width + w / 2 + 1)
            --index;
        else
            break;
    }
    dc->RestoreFont();
    return index;
}

void WindowTestoIns::EvLButtonDown(u32, pl::TPoint p) {
    // The press on a protected cell is refused before the caret, the selection or m_editing is
    // touched.
    if (m_protected) {
        // At its table and cell, as typing into the grid tells it.
        if (m_view != nullptr)
            m_view->TellProtectedCell();
        else if (MsgMgr* messages = GetMsgMgr())
            messages->TellRefusal(nullptr, CStringA(), kProtectedCellMsg, Posizione());
        return;
    }
    m_mouseSelecting = true;
    m_caret = CharIndexAt(p.x);
    // The press fixes the anchor; a drag then moves only m_active.
    m_anchor = m_active = static_cast<unsigned>(m_caret);
    // A press starts the edit directly rather than through BeginEdit, which would put the caret at
    // the end instead of at the mouse.
    m_editing = true;
    RedrawAndNotify();
    // Keeps the moves and the release coming when the mouse leaves the bar during a drag;
    // EvLButtonUp gives the capture back.
    SetCapture();
}

void WindowTestoIns::EvMouseMove(u32, pl::TPoint p) {
    if (!m_mouseSelecting || !m_editing) return;
    const int i = CharIndexAt(p.x);
    // Movement within one character position causes no repaint and no notice to the view.
    if (i == m_caret) return;
    m_caret = i;
    m_active = static_cast<unsigned>(i);
    RedrawAndNotify();
}

void WindowTestoIns::EvLButtonUp(u32, pl::TPoint p) {
    m_mouseSelecting = false;
    ReleaseCapture();
    const int i = CharIndexAt(p.x);
    if (i == m_caret) return;
    m_caret = i;
    m_active = static_cast<unsigned>(i);
    RedrawAndNotify();
}

void WindowTestoIns::EvLButtonDblClk(u32, pl::TPoint p) {
    m_mouseSelecting = false;
    if (!m_editing || !GetClientRect().Contains(p)) return;
    const int i = CharIndexAt(p.x);
    if (i == m_caret) return;
    m_caret = i;
    m_active = static_cast<unsigned>(i);
}

void WindowTestoIns::Paint(pl::TDC& dc, bool, pl::TRect&) {
    const pl::TRect client = GetClientRect();
    dc.FillRect(client, pl::TBrush(pl::GetSysColor(pl::COLOR_BTNFACE)));
    // A one-pixel divider just left of the text: with a margin of 60 it covers x 55.
    dc.FillRect(pl::TRect(m_margin - 5, 0, m_margin - 4, client.bottom),
                pl::TBrush(pl::GetSysColor(pl::COLOR_BTNSHADOW)));
    dc.SelectObject(m_font);
    if (m_text.Length() != 0) {
        dc.SetTextColor(pl::GetSysColor(pl::COLOR_WINDOWTEXT));
        dc.SetBkMode(pl::TRANSPARENT);
        dc.TextOut(m_margin + 2, 1, m_text.View());
    }
    if (CommonCaret* caret = GetCommonCaret()) {
        // The caret stands before its character; it leaves the bar when the edit ends.
        if (m_editing && !m_listFocus)
            caret->Show(this, client.Height(), pl::TPoint(m_margin + 1 + TextWidth(dc, m_caret), 0), false);
        else
            caret->DestroyFor(this);
    }
    const int start = GetSelectionStart(), end = GetSelectionEnd();
    if (m_editing && start != end) {
        // The offset of 2 matches the TextOut above. With a margin of 60 and characters 7 wide,
        // selecting 1 to 3 inverts from 69 up to 84, one pixel more than the text's 14.
        const int left = m_margin + 2 + TextWidth(dc, start);
        const int width = TextWidth(dc, end) - TextWidth(dc, start) + 1;
        // Must follow the text, since it inverts the pixels already drawn.
        dc.InvertRect(pl::TRect(left, 0, left + width, client.bottom));
    }
    // Last, because the TextWidth calls for the caret and the selection measure with the selected
    // font.
    dc.RestoreFont();
}
