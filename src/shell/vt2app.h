// The application object: the root of the program's run. Its start-up builds the foundation,
// the application-wide objects and the main window, opens the documents named on the command
// line and asks a first run for its language; while the program runs it answers the
// application-level commands.
#pragma once
#include "base/appprinter.h"
#include "base/contcampo.h"
#include "base/cstringa.h"
#include "base/keldialogwindow.h"
#include "platform/scopedinstall.h"
#include "platform/window.h"

#include <memory>
#include <string>
#include <vector>

class CStart;
namespace pl {
class TDialog;
class TPrinter;
class PrintFileGuard;
}  // namespace pl

class Vt2App : public pl::TApplication {
public:
    static constexpr int kShowMinNoActive = 7;
    static constexpr int kIconId = 3005;
    static constexpr int kAboutDialogId = 4001;
    // Help commands keep the values the help viewer knows.
    static constexpr unsigned kHelpContext = 0x0001;
    static constexpr unsigned kHelpContents = 0x0003;

    Vt2App();
    ~Vt2App() override;  // settings saved and application-wide objects gone, then the foundation

    // Field i + 1 of the arguments holds argument i; argument 0 is the program.
    void SetArguments(int argc, const char* const* argv);
    const ContCampo& GetArguments() const { return m_arguments; }
    const CStringA& GetProgramPath() const { return m_programPath; }

    // The program's one printer, made on first use.
    pl::TPrinter* GetPrinter();
    // The print set-up dialog over the printer's settings; always true.
    bool SetupPrinter(pl::TWindow* parent);

    bool FindHelpFile(CStringA& name) const;
    // Hands the help file to the desktop's opener; the command and its context are kept for
    // whoever asks (LastHelpCommand). Without the file: message 3059 and false.
    bool ShowHelp(unsigned command, unsigned data);
    unsigned LastHelpCommand() const { return m_helpCommand; }
    unsigned LastHelpData() const { return m_helpData; }

    void AskProgramLanguage();
    void EvDropFiles(const std::vector<std::string>& utf8Paths);
    // A change of the user's settings; "intl" names the regional ones.
    void EvWinIniChange(const char* section);

    bool Find(pl::TEventInfo& ev) override;

protected:
    bool InitInstance() override;
    void InitMainWindow() override;

private:
    void OpenCommandLineDocuments();
    void OpenDocument(const std::u16string& name, bool reportUnusable);
    void OpenWebPage(const char* command);
    void ShowWindowOf(pl::TWindow* frame);

    void CmAbout();
    void CmPrinterSetup();
    void CeAbout(pl::TCommandEnabler& ce);
    void CmHelpIndex();
    void CmHelpKeyboard();
    void CmHomePage();
    void CmSupport();
    void CeQuit(pl::TCommandEnabler& ce);
    void CmQuit();
    void CmNextWindow();
    void CmPreviousWindow();

    ContCampo m_arguments;
    CStringA m_programPath;
    std::unique_ptr<CStart> m_start;
    std::unique_ptr<pl::TPrinter> m_printer;
    unsigned m_helpCommand = 0;
    unsigned m_helpData = 0;
    std::unique_ptr<DialogHelpHost> m_dialogHelp;
    std::unique_ptr<ScopedInstall<DialogHelpHost>> m_dialogHelpInstalled;
    std::unique_ptr<AppPrinterHost> m_printerHost;
    std::unique_ptr<ScopedInstall<AppPrinterHost>> m_printerHostInstalled;
    std::unique_ptr<pl::PrintFileGuard> m_printFileGuard;
    std::unique_ptr<ScopedInstall<pl::PrintFileGuard>> m_printFileGuardInstalled;
};

// The about box over the parent, not yet shown; the client shows it modeless as the splash.
std::unique_ptr<pl::TDialog> MakeAboutBox(pl::TWindow* parent);

// The program's main routine: builds the application object, gives it the arguments and runs
// it; the application object is gone when it returns.
int OwlMain(int argc, char* argv[]);
