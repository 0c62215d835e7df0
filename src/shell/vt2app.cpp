/*
 * Sets up and tears down the running program and handles what belongs to no single document:
 * start-up arguments, dropped files, the language question, help, web pages, the printer and the
 * recent files in the File menu. OwlMain stores the arguments before Run, because InitInstance
 * reads them. InitInstance makes the global objects first, then picks the language, then has the
 * base class start up, and only then opens documents; InitMainWindow relies on the settings and
 * the program name being ready. The small host classes lend the application's help, printer and
 * open-document check to code below the shell, and the destructor undoes the set-up with the main
 * window first.
 */
#include "shell/vt2app.h"

#include "base/appprinter.h"
#include "base/cstart.h"
#include "base/cstringw.h"
#include "base/filepath.h"
#include "base/impostazionibase.h"
#include "base/languagedll.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "documents/kelcartmgr.h"
#include "platform/fs.h"
#include "platform/menu.h"
#include "platform/launch.h"
#include "platform/printer.h"
#include "platform/res.h"
#include "platform/text.h"
#include "platform/uihost.h"
#include "shell/appglobals.h"
#include "shell/dlgaboutkelmor.h"
#include "shell/shbaseclient.h"
#include "shell/shbasef.h"
#include "shell/vt2app_rules.h"
#include "tables/dlginputboxlista.h"
#include "tables/kelwinmgr.h"
#include "platform/clip.h"
#include "view/appclipboard.h"

#include <strings.h>

namespace {

constexpr u32 kProgramNameString = 3151;
constexpr u32 kHelpFileString = 3319;
constexpr int kFileNotFoundString = 3059;
constexpr int kNameNotUsableString = 9760;
constexpr unsigned kKeyboardHelpContext = 2420;
constexpr int kAboutCommand = 2000;
constexpr int kPrinterSetupCommand = 2161;
constexpr int kHelpIndexCommand = 2250;
constexpr int kHelpKeyboardCommand = 2252;
constexpr int kHomePageCommand = 2254;
constexpr int kSupportCommand = 2255;
constexpr int kNextWindowCommand = 2247;
constexpr int kPreviousWindowCommand = 2248;

// The help button of every dialog opens the application's help file.
class AppDialogHelp : public DialogHelpHost {
public:
    explicit AppDialogHelp(Vt2App& app) : m_app(app) {}
    void ShowHelp(unsigned command, unsigned data) override { m_app.ShowHelp(command, data); }

private:
    // A plain reference is enough: the application owns this object through m_dialogHelp.
    Vt2App& m_app;
};

// The print dialogs and printouts below the shell reach the application's printer here.
class AppPrinter : public AppPrinterHost {
public:
    explicit AppPrinter(Vt2App& app) : m_app(app) {}
    pl::TPrinter* GetPrinter() override { return m_app.GetPrinter(); }
    bool SetupPrinter(pl::TWindow* parent) override { return m_app.SetupPrinter(parent); }
    CStringA PrinterDeviceName() override {
        // Asking for the name creates the printer if there is none yet, so there are always
        // settings to read.
        return CStringA(m_app.GetPrinter()->GetSettings().deviceName.c_str());
    }
    // The PDF printer's file, when the set-up names one, as the program's text shows it.
    CStringA PrinterOutputName() override {
        std::string name;
        pl::Utf8ToAnsi(m_app.GetPrinter()->GetSettings().port, name);
        return CStringA(name.c_str());
    }

private:
    Vt2App& m_app;
};

// A PDF never takes the place of a book: its file is refused, named, as the exports refuse it.
class AppPrintFileGuard : public pl::PrintFileGuard {
public:
    bool RefuseFile(const std::string& utf8Path) override {
        // Nonzero means that the name has no exact 8-bit form, the same test that OpenDocument
        // applies to names from outside.
        std::string ansi;
        // A name the code page cannot hold is no open document's.
        if (pl::Utf8ToAnsi(utf8Path, ansi) != 0) return false;
        return RefuseOpenDocumentFile(CStringA(ansi.c_str()), nullptr);
    }
};

void ShowFileNotFound(const CStringA& item) {
    if (MsgMgr* messages = GetMsgMgr()) messages->ShowItemMessage(item, kFileNotFoundString);
}

}  // namespace

std::unique_ptr<pl::TDialog> MakeAboutBox(pl::TWindow* parent) {
    return std::make_unique<DlgAboutKelmor>(parent);
}

// Each ScopedInstall receives the raw pointer of the object made just before it. Members are
// initialised in the order the class declares them, whatever the order here, so each object must
// be declared ahead of its ScopedInstall; destruction in reverse then ends the installation while
// the object still exists.
Vt2App::Vt2App()
    : pl::TApplication("vt2"),
      m_dialogHelp(std::make_unique<AppDialogHelp>(*this)),
      m_dialogHelpInstalled(std::make_unique<ScopedInstall<DialogHelpHost>>(m_dialogHelp.get())),
      m_printerHost(std::make_unique<AppPrinter>(*this)),
      m_printerHostInstalled(std::make_unique<ScopedInstall<AppPrinterHost>>(m_printerHost.get())),
      m_printFileGuard(std::make_unique<AppPrintFileGuard>()),
      m_printFileGuardInstalled(
          std::make_unique<ScopedInstall<pl::PrintFileGuard>>(m_printFileGuard.get())) {}

Vt2App::~Vt2App() {
    // The main window goes first, so that its clean-up stores its place before the save.
    CloseMainWindow(true);
    // Must come before SetClient(nullptr): the comparison needs the client that InitMainWindow
    // registered. A clipboard owner set by anyone else stays.
    if (pl::GetClipboardOwnerWindow() == GetClient()) pl::SetClipboardOwnerWindow(nullptr);
    SetClient(nullptr);
    SetFrame(nullptr);
    // An application that is not the registered one leaves the globals alone.
    if (GetApp() == this) DestroyAppGlobals();
    // Takes out the function that InitInstance installed, so that no later resource lookup goes
    // through it.
    pl::SetCurrentResModuleSource({});
    // InitInstance made this before the globals, so it goes after them.
    m_start.reset();
    m_printer.reset();
}

// To be called before Run: InitInstance opens the documents named in m_arguments, and the search
// for the help file starts from m_programPath.
void Vt2App::SetArguments(int argc, const char* const* argv) {
    // Starts from an empty record, so a second call keeps no field of the first.
    m_arguments = ContCampo();
    StoreArguments(m_arguments, argc, argv);
    // argc may be 0, or argv[0] null; m_programPath then stays as it was.
    if (argc > 0 && argv[0] != nullptr) {
        std::string ansi;
        pl::Utf8ToAnsi(argv[0], ansi);
        m_programPath = CStringA(ansi.c_str());
    }
}

bool Vt2App::InitInstance() {
    m_start = std::make_unique<CStart>(pl::ProgramModule());
    CreateAppGlobals(this);
    if (LanguageDll* languages = TheLanguageDll()) {
        languages->SelectLanguage(GetSettings()->LangIDProgram);
        // The module is asked for at each lookup and not captured, so a language chosen later
        // takes effect without installing this again. With no language object the program's own
        // module serves.
        pl::SetCurrentResModuleSource([] {
            const LanguageDll* current = TheLanguageDll();
            return current != nullptr ? current->CurrentModule() : pl::ProgramModule();
        });
    }
    // After the language is selected, so that the name is loaded in it, and before the base class
    // starts up, because InitMainWindow gives the name to the frame.
    SetName(std::string(LoadResString(kProgramNameString).View()));
    if (!pl::TApplication::InitInstance()) return false;
    // The client and the main window exist only once the base class has started up, hence these
    // steps follow it.
    if (ShBaseClient* client = GetClient()) client->CreateMessagesPane();
    if (pl::TWindow* main = GetMainWindow()) main->DragAcceptFiles(true);
    OpenCommandLineDocuments();
    AskProgramLanguage();
    return true;
}

void Vt2App::InitMainWindow() {
    const ImpostazioniBase* settings = GetSettings();
    const bool minimized = nCmdShow == pl::SW_SHOWMINIMIZED || nCmdShow == pl::SW_MINIMIZE || nCmdShow == kShowMinNoActive;
    // The stored maximised state replaces an ordinary start only. A start as SW_SHOWNORMAL becomes
    // SW_SHOWMAXIMIZED, while a hidden or minimised one stays as the caller asked.
    if (nCmdShow != pl::SW_HIDE && !minimized && settings->MainWindowMaximized) nCmdShow = pl::SW_SHOWMAXIMIZED;
    auto* client = new ShBaseClient();  // the frame adopts it
    SetClient(client);
    pl::SetClipboardOwnerWindow(client);
    auto frame = std::make_unique<ShBaseFrame>(GetName(), ShBaseFrame::kMenuId, *client);
    // The pointer is registered before the move into SetMainWindow, which leaves the local one
    // null.
    SetFrame(frame.get());
    frame->SetIcon(kIconId, pl::ProgramModule());
    frame->BuildToolBars();
    frame->BuildStatusBar();
    SetMainWindow(std::move(frame));
}

// --- command line and drops -------------------------------------------------------------

void Vt2App::OpenCommandLineDocuments() {
    // Holds the name just tried, so only neighbours are compared: the names a, a, b open a and b,
    // while a, b, a would try a twice. Starting empty, it also skips an empty first name.
    std::u16string previous;
    for (const std::u16string& name : CommandLineDocuments(m_arguments)) {
        // A single argument is both the joined text and itself: the first try opened and
        // showed it, or told why it could not, once.
        const bool again = name == previous;
        previous = name;
        if (again) continue;
        // A name without a file is passed over in silence, since the joined text of several
        // arguments is tried as well and need not name a file.
        OpenDocument(name, false);
    }
}

// A name given from outside is used only as it stands: one the code page cannot spell is
// reported, never opened under a look-alike name.
void Vt2App::OpenDocument(const std::u16string& name, bool reportMissing) {
    ShBaseClient* client = GetClient();
    if (client == nullptr) return;
    std::string ansi;
    const bool exact = pl::WideToAnsi(name, ansi) == 0;
    if (!exact) {
        // The lookup uses the full Unicode name, because the 8-bit one is inexact and could match
        // a different file. An existing file is reported here even when missing ones are not.
        if (pl::PathExists(pl::WideToUtf8(name))) {
            if (MsgMgr* messages = GetMsgMgr())
                messages->ShowItemMessage(CStringA(ansi.c_str()), kNameNotUsableString);
        } else if (reportMissing) {
            ShowFileNotFound(CStringA(ansi.c_str()));
        }
        return;
    }
    const CStringA path(ansi.c_str());
    // With reportMissing set, a missing file still goes to the client; otherwise only an existing
    // one does.
    if (reportMissing || FileExists(path)) client->OpenFile(path);
}

void Vt2App::EvDropFiles(const std::vector<std::string>& utf8Paths) {
    for (const std::string& path : utf8Paths) OpenDocument(pl::Utf8ToWide(path), true);
}

// --- settings of the user ---------------------------------------------------------------

void Vt2App::EvWinIniChange(const char* section) {
    // strcasecmp cannot take null, so a change that names no section is ignored.
    if (section == nullptr) return;
    if (::strcasecmp(section, "intl") == 0) RegionalSettingsChanged();
    // The default printer may have changed; the desktop names no device to compare with, so
    // a printer in use starts again from the default.
    if (::strcasecmp(section, "windows") == 0 && m_printer) m_printer = std::make_unique<pl::TPrinter>();
}

void Vt2App::AskProgramLanguage() {
    LanguageDll* languages = TheLanguageDll();
    if (languages == nullptr) return;
    ImpostazioniBase* settings = GetSettings();
    LanguageQuestion question;
    // False means that there is nothing to ask, and the start goes on without a dialog.
    if (!PrepareLanguageQuestion(*settings, *languages, question)) return;
    ListaContCampo choices;
    for (const MenuEntry& choice : question.choices) {
        ContCampo record;
        CStringA key;
        // The id travels as text and is turned back into a number after the dialog: id 12 becomes
        // the key "12", and ToLong gives 12 again.
        key.SetInt(choice.id, false);  // the automatic choice has the empty key
        record.SetField(1, key);
        record.SetField(2, choice.text);
        choices.Add(record);
    }
    DlgInputBoxLista dialog(GetMainWindow(), LoadResString(kLanguagePromptString));
    dialog.SetChoices(choices);
    dialog.SetKey(question.preselected);
    dialog.SetHelpId(kLanguageHelpId);
    // Whichever button closes it, the line chosen counts; none is the automatic choice.
    dialog.Execute();
    const int answer = static_cast<int>(dialog.GetKey().ToLong());
    // The frame loads its resources again only when the answer calls for it; by then the module
    // source from InitInstance yields the language now current.
    if (ApplyLanguageAnswer(answer, *settings, *languages))
        if (ShBaseFrame* frame = GetFrame()) frame->ReloadLanguageResources();
}

// --- help and web pages -----------------------------------------------------------------

bool Vt2App::FindHelpFile(CStringA& name) const { return ::FindHelpFile(m_programPath, name); }

bool Vt2App::ShowHelp(unsigned command, unsigned data) {
    // Goes in as the bare file name and is handed to FindHelpFile by reference to be filled in,
    // which is why the message below loads the name afresh.
    CStringA file = LoadResString(kHelpFileString);
    if (!FindHelpFile(file)) {
        ShowFileNotFound(LoadResString(kHelpFileString));
        return false;
    }
    // Stored only once the file is found, so a failed call keeps the earlier values. The launch
    // itself gets the file alone, without command or data.
    m_helpCommand = command;
    m_helpData = data;
    return pl::LaunchDocument(pl::AnsiToUtf8(file.View()));
}

void Vt2App::OpenWebPage(const char* command) {
    const CStringA address = WebPageAddress(GetSettings()->WebServer, command);
    // An empty address means there is no page to open, and the command does nothing.
    if (address.HasText()) pl::LaunchDocument(pl::AnsiToUtf8(address.View()));
}

// --- commands ---------------------------------------------------------------------------

bool Vt2App::Find(pl::TEventInfo& ev) {
    // Built at the first call and shared from then on, so it holds no object: Dispatch is given
    // the application each time. The base class sees only events the table did not take.
    static const auto table = pl::TResponseTable<Vt2App>()
                                  .Command(kAboutCommand, &Vt2App::CmAbout)
                                  .Enabler(kAboutCommand, &Vt2App::CeAbout)
                                  .Command(kPrinterSetupCommand, &Vt2App::CmPrinterSetup)
                                  .Command(kHelpIndexCommand, &Vt2App::CmHelpIndex)
                                  .Command(kHelpKeyboardCommand, &Vt2App::CmHelpKeyboard)
                                  .Command(kHomePageCommand, &Vt2App::CmHomePage)
                                  .Command(kSupportCommand, &Vt2App::CmSupport)
                                  .Command(kQuitCommand, &Vt2App::CmQuit)
                                  .Enabler(kQuitCommand, &Vt2App::CeQuit)
                                  .Command(kNextWindowCommand, &Vt2App::CmNextWindow)
                                  .Command(kPreviousWindowCommand, &Vt2App::CmPreviousWindow);
    return table.Dispatch(*this, ev) || pl::TApplication::Find(ev);
}

// Made at first use and owned here. EvWinIniChange may replace the printer, so the pointer should
// be fetched again for each use and not kept.
pl::TPrinter* Vt2App::GetPrinter() {
    if (!m_printer) m_printer = std::make_unique<pl::TPrinter>();
    return m_printer.get();
}

bool Vt2App::SetupPrinter(pl::TWindow* parent) {
    GetPrinter()->Setup(parent);
    return true;
}

void Vt2App::CmPrinterSetup() { SetupPrinter(GetMainWindow()); }

void Vt2App::CmAbout() { DlgAboutKelmor(GetMainWindow()).Execute(); }

void Vt2App::CeAbout(pl::TCommandEnabler& ce) { ce.Enable(true); }
void Vt2App::CmHelpIndex() { ShowHelp(kHelpContents, 0); }
void Vt2App::CmHelpKeyboard() { ShowHelp(kHelpContext, kKeyboardHelpContext); }
void Vt2App::CmHomePage() { OpenWebPage("home"); }
void Vt2App::CmSupport() { OpenWebPage("support"); }

void Vt2App::CmQuit() {
    if (pl::TWindow* main = GetMainWindow()) main->CloseWindow();
}

// The recent files go in front of Quit each time the File menu opens, so the menu always
// shows the list as it is now.
void Vt2App::CeQuit(pl::TCommandEnabler& ce) {
    ce.Enable(true);
    // The same enabler also serves things that are not menu items; those have no menu to rebuild.
    auto* item = dynamic_cast<pl::TMenuItemEnabler*>(&ce);
    if (item == nullptr) return;
    pl::TMenu& menu = item->GetMenu();
    // Removes what the last opening inserted, the separator first and then the files by rising id,
    // and stops at the first id not found. This needs ids without gaps: after three files it
    // deletes four items and stops at the fifth id, and on the first opening it stops at once.
    for (int id = kRecentSeparatorId; id < kFirstRecentFileId + kRecentFilesInMenu; ++id)
        if (!menu.DeleteMenu(id, pl::MF_BYCOMMAND)) break;
    for (const MenuEntry& entry : RecentFileMenuItems(*GetSettings())) {
        const bool separator = !entry.text.HasText();
        // Each item goes directly in front of Quit and so behind the one inserted before it, which
        // keeps the list's order: A, then B, gives A, B, Quit.
        menu.InsertMenu(kQuitCommand, separator ? pl::MF_SEPARATOR : pl::MF_STRING, entry.id,
                        std::string(entry.text.View()));
    }
}

void Vt2App::ShowWindowOf(pl::TWindow* frame) {
    if (frame != nullptr) frame->BringWindowToTop();
}

void Vt2App::CmNextWindow() {
    ShBaseClient* client = GetClient();
    KelWinMgr* windows = GetWinMgr();
    if (client == nullptr || windows == nullptr) return;
    // The first child is the starting point for the search; with no children the manager is given
    // null. No window found leaves everything as it is.
    const std::vector<pl::TMDIChild*> children = client->Children();
    if (KelDataWindow* next = windows->NextWindow(children.empty() ? nullptr : children.front()))
        ShowWindowOf(next->GetWindow());
}

void Vt2App::CmPreviousWindow() {
    ShBaseClient* client = GetClient();
    KelWinMgr* windows = GetWinMgr();
    if (client == nullptr || windows == nullptr) return;
    const std::vector<pl::TMDIChild*> children = client->Children();
    if (KelDataWindow* previous = windows->PreviousWindow(children.empty() ? nullptr : children.front()))
        ShowWindowOf(previous->GetWindow());
}

int OwlMain(int argc, char* argv[]) {
    Vt2App app;
    app.SetArguments(argc, argv);
    // The exit code is settled before the application is destroyed, so the clean-up in the
    // destructor runs after the message loop has ended.
    return app.Run();
}
