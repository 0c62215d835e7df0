#include "platform/uihost.h"

#include "platform/dialog.h"
#include "platform/modalloops.h"
#include "platform/winhost.h"

namespace pl {

namespace {
UiHost* g_uiHost = nullptr;
}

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

int ChooseFile(TWindow* parent, FileDialogData& data) {
    if (g_uiHost == nullptr) return IDCANCEL;
    ModalLoop loop;
    return g_uiHost->ChooseFile(parent, data);
}

void MessageBeep(u32 type) {
    if (g_uiHost != nullptr) g_uiHost->MessageBeep(type);
}

}  // namespace pl
