/*
 * Stands between the program and whoever answers its questions: boxes, choosers and beeps go to
 * the installed host, and without one a box or chooser is answered as cancelled. While an
 * Unattended object lives, boxes are answered here from their style and choosers are cancelled, so
 * neither reaches the host. TakeChosenFile serves the hosts in return, turning a chosen UTF-8 name
 * into a code-page name or raising a message through the same MessageBox.
 */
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

int g_unattended = 0;  // the program's one thread only
Unattended::Teller g_teller;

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

Unattended::Unattended(Teller teller) {
    // The count is compared before it rises, so the step from 0 to 1 alone stores a teller; a
    // nested object's teller is dropped, and the outermost one's stays until the count is back at
    // 0.
    if (g_unattended++ == 0) g_teller = std::move(teller);
}

Unattended::~Unattended() {
    if (--g_unattended == 0) g_teller = nullptr;
}

bool Unattended::Active() { return g_unattended > 0; }

std::vector<int> MessageBoxAnswers(unsigned style) {
    switch (style & 0x0F) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case 2: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case 5: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

// Past the last button, the first: as a box shows it.
int DefaultAnswer(unsigned style) {
    const std::vector<int> answers = MessageBoxAnswers(style);
    // MB_YESNO | MB_DEFBUTTON2 is 0x104, which gives index 1 and so IDNO. With MB_DEFBUTTON3 the
    // index 2 lies past the two answers, and IDYES is given.
    const std::size_t preferred = (style & 0xF00) >> 8;
    return answers[preferred < answers.size() ? preferred : 0];
}

int MessageBox(TWindow* parent, std::string_view text, std::string_view caption, unsigned style) {
    if (Unattended::Active()) {
        // The teller may be empty, and calling an empty std::function throws.
        if (MessageBoxAnswers(style).size() == 1 && g_teller) g_teller(text);
        return DefaultAnswer(style);
    }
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
    // Zero replaced characters means the conversion was exact; data.fileName changes in that case
    // alone.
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
    if (g_uiHost == nullptr || Unattended::Active()) return IDCANCEL;
    ModalLoop loop;
    return g_uiHost->ChooseFile(parent, data);
}

void MessageBeep(u32 type) {
    if (g_uiHost != nullptr) g_uiHost->MessageBeep(type);
}

}  // namespace pl
