/*
 * Draws the information pane in one of two modes. In text mode AddItem and AddText store records,
 * and Paint draws them at character and line positions. In list mode AddListItem collects choices
 * and clears m_listFilled, so that the next Paint calls FillListBox, which sorts them, fills the
 * child list box and notes the value of each line. Picking a line hands a value to the text entry
 * bar and gives the focus back. Clear empties the data of both modes.
 */
#include "shell/infowindow.h"

#include "base/impostazionibase.h"
#include "platform/drawtext.h"
#include "platform/vkeys.h"
#include "shell/appglobals.h"
#include "tables/stileriga.h"
#include "tables/strurighesort.h"
#include "view/windowtestoins.h"

namespace {

constexpr pl::TColor kRed(255, 0, 0);
constexpr pl::TColor kBlue(0, 0, 255);

// Without settings the face name is empty and the choice of face is left to the family and pitch
// flags.
pl::TFont PaneFont() {
    const ImpostazioniBase* settings = GetSettings();
    const std::string face(settings != nullptr ? settings->FontName.View() : std::string_view());
    return pl::TFont(face.c_str(), PointsToScreenHeight(InfoWindow::kFontPoints, 100), 0, 0, 0,
                     pl::FW_NORMAL, pl::VARIABLE_PITCH | pl::FF_SWISS);
}

CStringA Field(const ContCampo& record, int tag) {
    CStringA text;
    record.GetField(tag, text);
    return text;
}

bool HasField(const ContCampo& record, int tag) { return record.HasAnyTag(tag, tag, tag); }

}  // namespace

// --- the list box ----------------------------------------------------------------------------

ListBoxInfoWindow::ListBoxInfoWindow(InfoWindow& pane) : pl::TListBox(&pane, kId), m_pane(pane) {
    Attr.Style = pl::WS_CHILD | pl::WS_VSCROLL;  // no LBS_SORT: lines stay in the pane's order
}

// The list box has the focus while the user chooses, so Enter and Escape arrive here and not at
// the pane; both are used up before the base class sees them.
void ListBoxInfoWindow::EvKeyDown(u32 key, u32 repeat, u32 flags) {
    switch (key) {
    case pl::VK_RETURN: m_pane.ChooseSelected(); return;
    case pl::VK_ESCAPE: m_pane.LeaveList(); return;
    default: pl::TListBox::EvKeyDown(key, repeat, flags);
    }
}

// --- the pane ----------------------------------------------------------------------------------

InfoWindow::InfoWindow(pl::TWindow* parent)
    : pl::TWindow(parent), m_font(PaneFont()), m_list(new ListBoxInfoWindow(*this)) {
    Attr.Style = pl::WS_CHILD | pl::WS_VISIBLE;
    // Items are placed in characters and lines, not pixels, so the pane's font is measured once
    // here for DrawItem to multiply by.
    if (std::unique_ptr<pl::TDC> dc = pl::CreateScreenDC()) {
        dc->SelectObject(m_font);
        pl::TTextMetric tm;
        dc->GetTextMetrics(tm);
        dc->RestoreFont();
        m_lineHeight = tm.tmHeight + tm.tmExternalLeading;
        m_charWidth = tm.tmAveCharWidth;
    }
    const ImpostazioniBase* settings = GetSettings();
    // Needs the line height measured above: with no settings and lines of 15 pixels the pane is 6
    // * 15 = 90 pixels high.
    Attr.H = (settings != nullptr ? settings->LinesInfoWin : 6) * m_lineHeight;
    LoadAcceleratorTable(kAcceleratorsId);
}

InfoWindow::~InfoWindow() {
    // Only the registered pane clears the entry; if another pane has taken its place, that one
    // stays registered.
    if (GetInfoWindow() == this) SetInfoWindow(nullptr);
}

bool InfoWindow::Find(pl::TEventInfo& ev) {
    static const auto table =
        pl::TResponseTable<InfoWindow>()
            .Command(kCellCommand, &InfoWindow::CmCellCommand)
            .Notify(ListBoxInfoWindow::kId, pl::LBN_DBLCLK, &InfoWindow::ChooseSelected);
    return table.Dispatch(*this, ev) || pl::TWindow::Find(ev);
}

void InfoWindow::SetupWindow() {
    pl::TWindow::SetupWindow();
    // The pane starts in text mode, where a visible list would cover the drawn lines.
    m_list->Show(pl::SW_HIDE);
    PlaceList();
}

void InfoWindow::EvSize(u32 sizeType, pl::TSize size) {
    pl::TWindow::EvSize(sizeType, size);
    PlaceList();
}

// The list covers the whole pane.
void InfoWindow::PlaceList() {
    // A size message can arrive before the list box has its window; SetupWindow places it then.
    if (m_list->IsWindow()) m_list->MoveWindow(GetClientRect());
}

void InfoWindow::SetMode(int mode) {
    // Any value other than ModeList counts as text mode.
    m_mode = mode == ModeList ? ModeList : ModeText;
    if (m_mode == ModeList) {
        m_list->Show(pl::SW_SHOW);
        Repaint();
    } else {
        Repaint();
        m_list->Show(pl::SW_HIDE);
    }
}

void InfoWindow::Clear() {
    if (m_list->IsWindow()) m_list->ClearList();
    m_items.RemoveAll();
    m_listItems.RemoveAll();
    m_lineValues.clear();
    m_firstEntry = CStringA();
    // The list box is already empty, so Paint has nothing to fill until AddListItem clears the
    // flag again.
    m_listFilled = true;
    Repaint();
}

void InfoWindow::Repaint() {
    if (IsWindow()) Invalidate(true);
}

// --- text mode ----------------------------------------------------------------------------------

void InfoWindow::AddItem(const ContCampo& item) { m_items.Add(item); }

// Nothing is invalidated here; the item shows at the next paint, which Repaint asks for.
void InfoWindow::AddText(int line, int left, int width, const CStringA& text, bool number,
                         const CStringA& colour) {
    ContCampo item;
    item.SetFieldInt(TagLine, line);
    item.SetFieldInt(TagLeft, left);
    item.SetFieldInt(TagWidth, width);
    item.SetField(TagText, text);
    // Set only for numbers, because DrawItem tests whether the tag is present and not what it
    // holds.
    if (number) item.SetFieldInt(TagNumber, 1);
    item.SetField(TagColour, colour);
    m_items.Add(item);
}

void InfoWindow::Paint(pl::TDC& dc, bool, pl::TRect&) {
    dc.FillRect(GetClientRect(), pl::TBrush(pl::GetSysColor(pl::COLOR_WINDOW)));
    if (m_mode == ModeList) {
        // Filling waits for the paint, so a run of AddListItem calls costs one sort and one fill.
        if (!m_listFilled) FillListBox();
        return;
    }
    dc.SelectObject(m_font);
    dc.SetBkMode(pl::TRANSPARENT);
    for (int i = 0; i < static_cast<int>(m_items.Count()); ++i) {
        ContCampo item;
        if (m_items.GetAt(i, item)) DrawItem(dc, item);
    }
    dc.RestoreFont();
}

void InfoWindow::DrawItem(pl::TDC& dc, const ContCampo& item) {
    const int left = item.GetFieldInt(TagLeft) * m_charWidth;
    const int top = item.GetFieldInt(TagLine) * m_lineHeight;
    pl::TRect rect(left, top, left + item.GetFieldInt(TagWidth) * m_charWidth, top + m_lineHeight);
    CStringA text = Field(item, TagText);
    pl::TColor colour = pl::GetSysColor(pl::COLOR_WINDOWTEXT);
    u32 align = pl::DT_LEFT;
    if (HasField(item, TagNumber)) {
        u32 at = 0;
        // A minus sign anywhere in the text makes the number red.
        if (text.FindChar('-', at)) colour = kRed;
        text.InsertThousands();
        align = pl::DT_RIGHT;
    }
    // A named colour comes last and so overrides the red of a negative number: -5 with kInfoBlue
    // is drawn blue. Any other word leaves the colour as it is.
    const CStringA word = Field(item, TagColour);
    if (word == kInfoRed) colour = kRed;
    else if (word == kInfoBlue) colour = kBlue;
    dc.SetTextColor(colour);
    pl::DrawText(dc, text.View(), rect, align | pl::DT_SINGLELINE | pl::DT_NOPREFIX);
}

// --- list mode ----------------------------------------------------------------------------------

void InfoWindow::AddListItem(const ContCampo& item) {
    // An item with no text tag is dropped here; one whose text is present but empty is stored and
    // then passed over by FillListBox.
    if (!HasField(item, TagText)) return;
    m_listItems.Add(item);
    m_listFilled = false;
}

void InfoWindow::SetListItems(const ListaContCampo& items) {
    m_listItems = items;
    // Marked as filled, so Paint does not fill the list box from these items; the caller does it
    // with FillListBox.
    m_listFilled = true;
}

void InfoWindow::FillListBox() {
    m_listFilled = true;
    StruRigheSort order;
    order.keyField[0] = TagText;
    order.ascending[0] = 1;
    // Sorts m_listItems itself by text, so the order in which the items were added is lost.
    m_listItems.Sort(order);
    if (m_list->IsWindow()) m_list->ClearList();
    m_lineValues.clear();
    for (int i = 0; i < static_cast<int>(m_listItems.Count()); ++i) {
        ContCampo item;
        m_listItems.GetAt(i, item);
        const CStringA text = Field(item, TagText);
        if (!text.HasText()) continue;
        m_list->AddString(text.View());
        m_lineValues.push_back(Field(item, TagValue));
        // Takes the first value that has text; once set, it stays through later fills until Clear.
        if (!m_firstEntry.HasText()) m_firstEntry = m_lineValues.back();
    }
}

void InfoWindow::ProposeFirstItem() { ProposeText(m_firstEntry); }

void InfoWindow::ProposeText(const CStringA& text) {
    if (WindowTestoIns* bar = GetTextEntryBar()) bar->CompletionProposal() = text;
}

bool InfoWindow::FocusList() {
    // False tells the caller that there is no line to move to and that the focus has not changed.
    if (m_mode != ModeList || m_list->GetCount() == 0) return false;
    m_list->SetFocus();
    m_list->SetSelIndex(0);
    return true;
}

void InfoWindow::ChooseSelected() {
    const int selected = m_list->GetSelIndex();
    if (selected < 0) return;
    const CStringA text(m_list->GetString(selected).c_str());
    // Looks the item up by its text, since the line number may not be the item number. If two
    // lines read "Rent" with values 10 and 20, either one yields 10; CmCellCommand uses the line's
    // own value instead.
    const int found = m_listItems.FindByField(TagText, text);
    if (found < 0) return;
    ContCampo item;
    m_listItems.GetAt(found, item);
    WindowTestoIns* bar = GetTextEntryBar();
    if (bar == nullptr) return;
    bar->SetText(Field(item, TagValue));
    bar->Commit();
    bar->ReturnFocus();
}

// F6 in the list: the selected line's own value, run as the cell's command first.
void InfoWindow::CmCellCommand() {
    if (m_mode != ModeList || m_list->GetCount() == 0) return;
    const int selected = m_list->GetSelIndex();
    // GetSelIndex is negative when no line is selected, and the upper check keeps the index inside
    // m_lineValues.
    if (selected < 0 || selected >= static_cast<int>(m_lineValues.size())) return;
    WindowTestoIns* bar = GetTextEntryBar();
    if (bar == nullptr) return;
    bar->SetText(m_lineValues[static_cast<std::size_t>(selected)]);
    // The value is committed as ordinary cell text only when ExecuteCommand reports false.
    if (!bar->ExecuteCommand()) bar->Commit();
    bar->ReturnFocus();
}

void InfoWindow::LeaveList() {
    m_list->SetSelIndex(-1);
    if (WindowTestoIns* bar = GetTextEntryBar()) bar->ReturnFocus();
}

// Enter on the pane itself picks, as it does in the list.
void InfoWindow::EvKeyDown(u32 key, u32 repeat, u32 flags) {
    if (key == pl::VK_RETURN && m_mode == ModeList) {
        ChooseSelected();
        return;
    }
    pl::TWindow::EvKeyDown(key, repeat, flags);
}
