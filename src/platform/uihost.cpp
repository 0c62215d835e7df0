#include "platform/uihost.h"

#include "platform/dialog.h"
#include "platform/modalloops.h"
#include "platform/res.h"
#include "platform/text.h"
#include "platform/window.h"
#include "platform/winhost.h"

namespace pl {

namespace {

UiHost* g_uiHost = nullptr;

constexpr u32 kNameNotUsable = 9760;

std::string TableText(u32 id) {
    const ResModule* module = CurrentResModule();
    std::u16string wide;
    if (module == nullptr || !module->FindString(id, 0, wide)) return {};
    std::string text;
    WideToAnsi(wide, text);
    return text;
}

}  // namespace

UiHost* SetUiHost(UiHost* host) {
    UiHost* previous = g_uiHost;
    g_uiHost = host;
    return previous;
}

UiHost* GetUiHost() { return g_uiHost; }

int MessageBox(TWindow* parent, std::string_view text, std::string_view caption, unsigned style) {
    if (g_uiHost == nullptr) return IDCANCEL;
    ModalLoop loop;
    return g_uiHost->MessageBox(parent, text, caption, style);
}

int UiHost::ChooseFile(TWindow*, FileDialogData&) { return IDCANCEL; }

int UiHost::PrintSetup(TWindow*, PrinterSettings&) { return IDCANCEL; }

int UiHost::RunModalDialog(TDialog& dialog) {
    WindowHost* host = GetWindowHost();
    return host != nullptr ? host->RunModal(dialog) : IDCANCEL;  // the dialog counts the loop
}

bool TakeChosenFile(TWindow* parent, FileDialogData& data, std::string_view chosen) {
    std::string ansi;
    if (Utf8ToAnsi(chosen, ansi) == 0) {
        data.fileName = std::move(ansi);
        return true;
    }
    // The name as the code page shows it, its missing characters as '?'.
    const std::string text = "\"" + ansi + "\" " + TableText(kNameNotUsable);
    const TApplication* app = TApplication::Current();
    MessageBox(parent, text, app != nullptr ? std::string_view(app->GetName()) : std::string_view(),
               MB_OK | MB_ICONEXCLAMATION);
    return false;
}

int ChooseFile(TWindow* parent, FileDialogData& data) {
    if (g_uiHost == nullptr) return IDCANCEL;
    ModalLoop loop;
    return g_uiHost->ChooseFile(parent, data);
}

void MessageBeep(u32 type) {
    if (g_uiHost != nullptr) g_uiHost->MessageBeep(type);
}

}  // namespace pl
