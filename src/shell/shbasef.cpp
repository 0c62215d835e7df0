#include "shell/shbasef.h"

#include "base/impostazionibase.h"
#include "base/languagedll.h"
#include "base/loadresstring.h"
#include "base/waittool.h"
#include "documents/kelcartmgr.h"
#include "platform/dib.h"
#include "platform/res.h"
#include "platform/winhost.h"
#include "shell/appglobals.h"
#include "shell/infowindow.h"
#include "shell/shbaseclient.h"
#include "shell/vt2app.h"
#include "shell/vt2mdichild.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/stilebase.h"
#include "tables/stileriga.h"
#include "view/commoncaret.h"
#include "view/windowposizione.h"
#include "view/windowtestoins.h"

#include <algorithm>

namespace {

constexpr int kMessagesTitleString = 3150;

pl::TFont BarFont() {
    // Points to pixels at the screen's resolution, as the tool bar's font is given.
    return pl::TFont("MS Sans Serif", -pl::MulDiv(ShBaseFrame::kBarFontPoints, 96, 72));
}

}  // namespace

std::unique_ptr<pl::TDib> TLangButtonGadget::GetGlyphDib() const {
    if (GetGlyphId() == 0) return nullptr;
    const LanguageDll* languages = TheLanguageDll();
    std::unique_ptr<pl::TDib> dib = pl::TDib::Load(
        GetGlyphId(), languages != nullptr ? languages->CurrentModule() : pl::ProgramModule());
    if (dib) dib->MapUIColors();
    return dib;
}

ShBaseFrame::ShBaseFrame(std::string_view title, int menuId, ShBaseClient& client)
    : pl::TMDIFrame(title, menuId, client) {}

ShBaseFrame::~ShBaseFrame() {
    if (WaitTool* tool = GetWaitTool(); tool != nullptr && m_progress) tool->SetDisplay(nullptr);
}

bool ShBaseFrame::Find(pl::TEventInfo& ev) {
    static const auto table = pl::TResponseTable<ShBaseFrame>()
                                  .Message(pl::WM_WININICHANGE, &ShBaseFrame::EvWinIniChange)
                                  .Message(pl::WM_SYSCOLORCHANGE, &ShBaseFrame::EvSysColorChange);
    return table.Dispatch(*this, ev) || pl::TMDIFrame::Find(ev);
}

// --- decorations ---------------------------------------------------------------------------

void ShBaseFrame::BuildToolBars() {
    if (m_toolBar != nullptr) return;
    const pl::TFont font = BarFont();
    m_toolBar = new pl::TControlBar(this, &font);  // the frame's child
    for (int id : kButtons) {
        if (id == 0)
            m_toolBar->Insert(std::make_unique<pl::TSeparatorGadget>(kSeparatorSize));
        else
            AddLangButton(*m_toolBar, id);
    }
    Insert(*m_toolBar, Location::Top);
    // The grids' position pop-up belongs to the frame, as does the bar under the tool bar
    // where cells are edited; the window tree owns both.
    new WindowPosizione(this);
    auto* bar = new WindowTestoIns(this);
    InsertTextEntryBar(*bar);
    SetTextBar(bar);
}

void ShBaseFrame::AddLangButton(pl::TGadgetWindow& bar, int id) {
    auto button = std::make_unique<TLangButtonGadget>(id, id, pl::TButtonGadget::Type::Command,
                                                      false, pl::TButtonGadget::State::Up);
    button->SetBorderStyle(pl::TGadget::Border::None);
    bar.Insert(std::move(button));
}

void ShBaseFrame::BuildStatusBar() {
    if (m_statusBar != nullptr) return;
    m_statusBar = new pl::TStatusBar(this, pl::TGadget::Border::Recessed,
                                     pl::TStatusBar::CapsLock | pl::TStatusBar::NumLock |
                                         pl::TStatusBar::ScrollLock | pl::TStatusBar::Overtype);
    Insert(*m_statusBar, Location::Bottom);
    m_progress = std::make_unique<StatusBarProgress>(m_statusBar);
    if (WaitTool* tool = GetWaitTool()) tool->SetDisplay(m_progress.get());
    // The information pane goes above it; the window tree owns it.
    auto* pane = new InfoWindow(this);
    InsertInfoPane(*pane);
    SetInfoWindow(pane);
}

void ShBaseFrame::DropGlyphs() {
    if (m_toolBar == nullptr) return;
    for (int i = 0; i < m_toolBar->NumGadgets(); ++i)
        if (auto* button = dynamic_cast<pl::TButtonGadget*>(m_toolBar->GadgetAt(i)))
            button->DropGlyph();
}

// --- window set-up and clean-up ------------------------------------------------------------

void ShBaseFrame::SetupWindow() {
    pl::TMDIFrame::SetupWindow();
    SetBkgndColor(pl::GetSysColor(pl::COLOR_APPWORKSPACE));
    LoadAcceleratorTable(kAcceleratorsId);
    AssignMenu(kMenuId);
    RestorePlacement();
}

// The stored rectangle is used only when it lies on the screen (a monitor since removed would
// leave the window out of reach) and the program was not started minimized.
void ShBaseFrame::RestorePlacement() {
    const ImpostazioniBase* settings = GetSettings();
    const pl::TRect stored = settings->MainWindowRect;
    const int show = GetApp() != nullptr ? GetApp()->nCmdShow : pl::SW_SHOWNORMAL;
    const bool minimized = show == pl::SW_SHOWMINIMIZED || show == pl::SW_MINIMIZE || show == Vt2App::kShowMinNoActive;
    const int screenWidth = std::max(pl::GetSystemMetrics(pl::SM_CXSCREEN), pl::GetSystemMetrics(pl::SM_CXVIRTUALSCREEN));
    const int screenHeight = std::max(pl::GetSystemMetrics(pl::SM_CYSCREEN), pl::GetSystemMetrics(pl::SM_CYVIRTUALSCREEN));
    if (stored.Width() > 0 && !minimized && stored.right < screenWidth && stored.bottom < screenHeight) {
        MoveWindow(stored);
        m_normal = stored;
    } else {
        m_normal = GetWindowRect();
    }
}

void ShBaseFrame::EvSize(pl::u32 sizeType, pl::TSize size) {
    pl::TMDIFrame::EvSize(sizeType, size);
    if (sizeType == pl::SIZE_RESTORED) m_normal = GetWindowRect();
}

void ShBaseFrame::CleanupWindow() {
    ImpostazioniBase* settings = GetSettings();
    settings->MainWindowMaximized = IsZoomed();
    if (!IsIconic()) settings->MainWindowRect = IsZoomed() ? m_normal : GetWindowRect();
    pl::TMDIFrame::CleanupWindow();
}

// --- language, activation, colours ---------------------------------------------------------

void ShBaseFrame::ReloadLanguageResources() {
    LoadAcceleratorTable(kAcceleratorsId);
    if (ShBaseClient* client = GetClient())
        if (vt2MDIChild* pane = client->GetMessagesPaneFrame())
            pane->SetCaption(LoadResString(kMessagesTitleString).View());
    DropGlyphs();
    KelWinMgr* windows = GetWinMgr();
    KelCartMgr* documents = GetCartMgr();
    pl::TMDIChild* active =
        GetClientWindow() != nullptr ? GetClientWindow()->GetActiveMDIChild() : nullptr;
    KelDataWindow* current =
        windows != nullptr && active != nullptr ? windows->FindByFrame(active) : nullptr;
    if (current != nullptr && documents != nullptr && documents->Count() > 0) {
        if (KelDataView* view = current->GetCurrentView()) view->SetMenuBar();
        windows->RefreshAll(KelWinMgr::RefreshCaptionOnly, 0, 0);
        return;
    }
    AssignMenu(kMenuId);
}

// The shared caret of the grid shows only while the program is the active one.
void ShBaseFrame::EvActivate(pl::u32 active, bool minimized, pl::TWindow* other) {
    pl::TMDIFrame::EvActivate(active, minimized, other);
    m_active = active != pl::WA_INACTIVE;
    if (CommonCaret* caret = GetCommonCaret()) {
        // Back in the program the caret returns only when the grid or the bar shows it next.
        if (!m_active) caret->Destroy();
        caret->SetEnabled(m_active);
    }
}

// New pens and brushes for the new colours; the row styles are made again when next asked for,
// and every view redraws with them. The buttons take their glyphs in the new colours.
void ShBaseFrame::EvSysColorChange() {
    if (StileBase* styles = GetStileBase())
        if (std::unique_ptr<pl::TDC> screen = pl::CreateScreenDC()) styles->Recreate(*screen);
    if (StiliList* rows = GetRowStyles()) rows->Clear();
    DropGlyphs();
    if (m_toolBar != nullptr) m_toolBar->Invalidate();
    if (m_statusBar != nullptr) m_statusBar->Invalidate();
    if (KelCartMgr* documents = GetCartMgr()) documents->RefreshAllViews();
}

// --- settings of the user and drops --------------------------------------------------------

// A change of the user's settings reaches the main window; the application object answers it.
pl::TResult ShBaseFrame::EvWinIniChange(pl::TParam1, pl::TParam2 section) {
    if (Vt2App* app = GetApp()) app->EvWinIniChange(reinterpret_cast<const char*>(section));
    return 0;
}

void ShBaseFrame::EvDropFiles(const std::vector<std::string>& utf8Paths) {
    if (Vt2App* app = GetApp()) app->EvDropFiles(utf8Paths);
}
