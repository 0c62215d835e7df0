// What asks or tells the user: message boxes, modal dialogs from templates, beeps. The engine
// reaches the user only through here, so that tests can answer by script.
#pragma once
#include "platform/core.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pl {

class TWindow;
class TDialog;
struct PrinterSettings;

// Message-box styles and answers keep their values: stored settings and old code quote them.
enum : unsigned {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_ICONHAND = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONASTERISK = 0x40,
    MB_DEFBUTTON1 = 0x000,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Flags of the open and save dialogs keep their values.
enum : u32 {
    OFN_OVERWRITEPROMPT = 0x00000002,
    OFN_HIDEREADONLY = 0x00000004,
    OFN_FILEMUSTEXIST = 0x00001000,
};

// What an open or save dialog starts from, and on IDOK the file chosen.
struct FileDialogData {
    bool save = false;
    u32 flags = 0;
    std::string fileName;    // preset; the full path chosen after IDOK (see TakeChosenFile)
    std::string initialDir;  // where it starts when no file name is preset
    std::string filter;      // "description|patterns|description|patterns|"
    std::string defaultExt;  // without the dot
};

class UiHost {
public:
    virtual ~UiHost() = default;
    virtual int MessageBox(TWindow* parent, std::string_view text, std::string_view caption,
                           unsigned style) = 0;
    virtual void MessageBeep(u32 type) = 0;
    // An open or save dialog; IDOK or IDCANCEL. A host without one cancels.
    virtual int ChooseFile(TWindow* parent, FileDialogData& data);
    // A dialog of the window model, made and set up, run until it ends: the window host's
    // modal loop by default, a script in tests.
    virtual int RunModalDialog(TDialog& dialog);
    // The print set-up dialog over the settings; IDOK or IDCANCEL. A host without one cancels.
    virtual int PrintSetup(TWindow* parent, PrinterSettings& settings);
};

// For hosts: takes the name the user chose in a file dialog (UTF-8) into data.fileName. A name
// the code page cannot hold is never used under another spelling: the user is told which and
// why, the answer is false and the dialog stays open for another name.
bool TakeChosenFile(TWindow* parent, FileDialogData& data, std::string_view chosen);

// Without an installed host nothing is shown: questions are cancelled, beeps are silent.
UiHost* SetUiHost(UiHost* host);  // returns the previous one
UiHost* GetUiHost();
inline UiHost* InstallGlobal(UiHost* host) { return SetUiHost(host); }

int MessageBox(TWindow* parent, std::string_view text, std::string_view caption, unsigned style);
// The answers of a box's buttons in their order on the screen, and the one Enter gives.
std::vector<int> MessageBoxAnswers(unsigned style);
int DefaultAnswer(unsigned style);
void MessageBeep(u32 type);
int ChooseFile(TWindow* parent, FileDialogData& data);

// While one lives the program works for another program and nobody is taken to be at the
// screen, whatever the code it runs asks for: no box, dialog, chooser or modal window opens,
// so nothing waits for a click. A message (a box of one button) goes to the teller; a question
// is answered as Enter would answer it; a dialog, chooser or modal window is cancelled. Inner
// ones keep the outermost's teller.
class Unattended {
public:
    using Teller = std::function<void(std::string_view text)>;
    explicit Unattended(Teller teller = {});
    ~Unattended();
    Unattended(const Unattended&) = delete;
    Unattended& operator=(const Unattended&) = delete;
    static bool Active();
};

}  // namespace pl
