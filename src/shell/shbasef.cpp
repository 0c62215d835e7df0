#include "shell/shbasef.h"

#include "base/impostazionibase.h"
#include "platform/winhost.h"
#include "shell/appglobals.h"
#include "shell/shbaseclient.h"
#include "shell/vt2app.h"

#include <algorithm>

ShBaseFrame::ShBaseFrame(std::string_view title, int menuId, ShBaseClient& client)
    : pl::TMDIFrame(title, menuId, client) {}

bool ShBaseFrame::Find(pl::TEventInfo& ev) {
    static const auto table =
        pl::TResponseTable<ShBaseFrame>().Message(pl::WM_WININICHANGE, &ShBaseFrame::EvWinIniChange);
    return table.Dispatch(*this, ev) || pl::TMDIFrame::Find(ev);
}

// A change of the user's settings reaches the main window; the application object answers it.
pl::TResult ShBaseFrame::EvWinIniChange(pl::TParam1, pl::TParam2 section) {
    if (Vt2App* app = GetApp()) app->EvWinIniChange(reinterpret_cast<const char*>(section));
    return 0;
}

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

void ShBaseFrame::ReloadLanguageResources() {
    LoadAcceleratorTable(kAcceleratorsId);
    AssignMenu(kMenuId);
}

void ShBaseFrame::EvDropFiles(const std::vector<std::string>& utf8Paths) {
    if (Vt2App* app = GetApp()) app->EvDropFiles(utf8Paths);
}
