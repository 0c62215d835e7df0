/*
 * Runs the whole shell on a headless window host and drives it as a user or another program would.
 * Vt2AppTest holds the settings folder, the scripted dialogs, the host and one Vt2App; a test
 * calls Start, sends commands, keys or messages, then looks at the windows, the host's transcript
 * or the settings file. Answers for a dialog have to be scripted before the step that opens it.
 * Values meant for start-up are put on disk before Start, and stored ones are read back after
 * app.reset(). A test may start the application again on the same host and folder.
 */
#include "shell/vt2app.h"

#include "accounting/dlgkelcartellasceglinuova.h"
#include "base/appprinter.h"
#include "base/dlgavvisamessaggi.h"
#include "base/cstart.h"
#include "base/impostazionibase.h"
#include "base/languagedll.h"
#include "base/loadresstring.h"
#include "base/setupinternazionale.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/storagetype.h"
#include "platform/accel.h"
#include "platform/dialog.h"
#include "platform/fs.h"
#include "platform/headless/headlesswinhost.h"
#include "platform/locale.h"
#include "platform/menu.h"
#include "platform/printer.h"
#include "platform/reg.h"
#include "platform/res.h"
#include "shell/dlgaboutkelmor.h"
#include "platform/vkeys.h"
#include "shell/appglobals.h"
#include "shell/shbaseclient.h"
#include "shell/shbasef.h"
#include "shell/vt2mdichild.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tiporiga.h"
#include "support/configfolder.h"
#include "support/doubleentryfile.h"
#include "support/doubleentryledger.h"
#include "support/kelddeclient.h"
#include "support/tempdir.h"
#include "support/programstrings.h"
#include "support/italianlibrary.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kGeneral = "Software\\Dravel\\Kelmor\\4.0\\General";

// The foundation's start-up runs once per process; here it has run before any test, so every
// application object of a test finds it done and each test sets up what it needs itself.
class FoundationStartedOnce : public ::testing::Environment {
public:
    void SetUp() override { CStart once(pl::ProgramModule()); }
};
// GoogleTest owns the registered environment and deletes it. The variable is there only so that
// the registration runs during static initialization, before the tests start.
[[maybe_unused]] ::testing::Environment* const g_started =
    ::testing::AddGlobalTestEnvironment(new FoundationStartedOnce);

std::vector<std::string> Names(const pl::SettingsStore& store, const std::string& key) {
    std::vector<std::string> names;
    if (const pl::RegKey* k = store.FindKey(key))
        for (const pl::RegValue& v : k->values) names.push_back(v.name);
    return names;
}

// The items of a menu, popups spelled out, as one text per item.
void Describe(const pl::TMenu& menu, const std::string& indent, std::vector<std::string>& out) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        const pl::TMenuItem& item = menu.Item(i);
        out.push_back(indent + std::to_string(item.id) + " " + item.text + (item.IsSeparator() ? " -" : ""));
        // Two more blanks for each level, so an item that moves into or out of a popup changes the
        // list even with the same id and text.
        if (item.IsPopup()) Describe(*item.popup, indent + "  ", out);
    }
}
std::vector<std::string> Describe(const pl::TMenu& menu) {
    std::vector<std::string> out;
    Describe(menu, "", out);
    return out;
}

class Vt2AppTest : public ::testing::Test {
protected:
    // Stores a version as an earlier start would, so that Start asks no language question; the
    // first-run test deletes the file again.
    Vt2AppTest() { EXPECT_TRUE(config.WriteStartedBefore()); }
    // Drops app by hand before the members go, so that it closes while the host and the settings
    // folder, where the window's place is stored, still exist.
    ~Vt2AppTest() override { app.reset(); }
    // What the desktop's opener was given, in order.
    std::vector<std::string> Launched() const {
        std::vector<std::string> out;
        // Only lines beginning with the 8 characters of "launch: " count; the rest of such a line
        // is what was opened. The transcript belongs to the host and so goes on over a restart of
        // the application.
        for (const std::string& line : host.Transcript())
            if (line.rfind("launch: ", 0) == 0) out.push_back(line.substr(8));
        return out;
    }
    // A failed ASSERT_TRUE leaves only this helper, not the test that called it. Flush lets the
    // work queued during start-up run before the test looks at anything.
    void Start(std::vector<const char*> argv = {"/opt/kelmor/kelmor"}) {
        app = std::make_unique<Vt2App>();
        app->SetArguments(static_cast<int>(argv.size()), argv.data());
        ASSERT_TRUE(app->Start());
        host.Flush();
    }
    ShBaseFrame* Frame() const { return GetFrame(); }
    // The message manager's warning box: its text is kept, OK pressed.
    void ExpectWarning(std::string& text) {
        // The script keeps a reference to text, so the caller's string must still exist when the
        // box comes up.
        ui.host.ScriptDialog(DlgAvvisaMessaggi::kTemplateId, [&text](pl::TDialog& d) {
            text = d.GetDlgItemText(DlgAvvisaMessaggi::kTextId);
            d.Press(pl::IDOK);
        });
    }

    ConfigFolder config;
    ProgramStrings strings;
    ScriptedUi ui;
    pl::HeadlessWinHost host;
    std::unique_ptr<Vt2App> app;
};

}  // namespace

TEST_F(Vt2AppTest, TheMainWindowShowsTheProgramMenuAndClosingStoresOnlyVersionAndPlace) {
    Start();
    ShBaseFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(GetApp(), app.get());
    EXPECT_EQ(app->GetMainWindow(), frame);
    EXPECT_EQ(frame->GetCaption(), "Kelmor");
    EXPECT_TRUE(frame->IsWindowVisible());
    const std::unique_ptr<pl::TMenu> resource = pl::TMenu::Load(3050, pl::ProgramModule());
    ASSERT_NE(resource, nullptr);
    ASSERT_NE(frame->GetMenu(), nullptr);
    EXPECT_EQ(Describe(*frame->GetMenu()), Describe(*resource));
    ASSERT_NE(GetClient(), nullptr);
    EXPECT_EQ(frame->GetClientWindow(), GetClient());
    // The only child is the Messages pane's frame, made hidden.
    ASSERT_EQ(GetClient()->Children().size(), 1u);
    EXPECT_EQ(GetClient()->Children().front(), GetClient()->GetMessagesPaneFrame());
    EXPECT_FALSE(GetClient()->Children().front()->IsWindowVisible());

    // Ctrl+N, wherever the focus is, is the frame's accelerator for New, which asks for the type.
    ui.host.PressInDialog(DlgKelCartellaScegliNuova::kTemplateId, pl::IDCANCEL);
    EXPECT_TRUE(host.PressKey('N', {.ctrl = true}));
    ASSERT_EQ(ui.host.Dialogs().size(), 1u);
    EXPECT_EQ(ui.host.Dialogs()[0].templateId, DlgKelCartellaScegliNuova::kTemplateId);

    // Corners, not sizes: left 10, top 20, right 810, bottom 620, stored as ",10,20,810,620". The
    // empty first field means not maximized.
    frame->MoveWindow(pl::TRect(10, 20, 810, 620));
    frame->CloseWindow();
    app.reset();
    const pl::SettingsStore stored = config.Read();
    // An exact list: settings still at their defaults must not be written.
    EXPECT_EQ(Names(stored, kGeneral), (std::vector<std::string>{"ProgramVersionStarted", "MainWindow"}));
    pl::u32 version = 0;
    EXPECT_TRUE(stored.GetNumber(kGeneral, "ProgramVersionStarted", version));
    EXPECT_EQ(version, 40011u);
    std::string place;
    EXPECT_TRUE(stored.GetText(kGeneral, "MainWindow", place));
    EXPECT_EQ(place, ",10,20,810,620");
    // Both globals have to be null again, because the next test makes its own application in the
    // same process.
    EXPECT_EQ(GetApp(), nullptr);
    EXPECT_EQ(GetCartMgr(), nullptr);
}

TEST_F(Vt2AppTest, TheStoredPlaceIsUsedOnlyWhenItLiesOnTheScreen) {
    struct Caso { const char* stored; pl::TRect expected; bool maximized; };
    const Caso casi[] = {
        {",100,50,700,550", {100, 50, 700, 550}, false},
        {"1,100,50,700,550", {100, 50, 700, 550}, true},
    };
    for (const Caso& c : casi) {
        pl::SettingsStore store(config.SettingsFile());
        // Loading first keeps the file's other values, such as the version stored by the fixture,
        // when Save writes it back.
        ASSERT_TRUE(store.Load());
        store.SetText(kGeneral, "MainWindow", c.stored);
        ASSERT_TRUE(store.Save());
        Start();
        EXPECT_EQ(Frame()->GetShowState() == pl::SW_SHOWMAXIMIZED, c.maximized) << c.stored;
        if (!c.maximized) {
            EXPECT_EQ(Frame()->GetWindowRect(), c.expected) << c.stored;
        }
        app.reset();
        std::string place;
        EXPECT_TRUE(config.Read().GetText(kGeneral, "MainWindow", place));
        EXPECT_EQ(place, c.stored);  // a maximized window keeps its normal place
    }
    pl::SettingsStore store(config.SettingsFile());
    ASSERT_TRUE(store.Load());
    store.SetText(kGeneral, "MainWindow", ",100,50,1100,550");  // beyond the 1024 pixels
    ASSERT_TRUE(store.Save());
    Start();
    EXPECT_NE(Frame()->GetWindowRect().right, 1100);
}

TEST_F(Vt2AppTest, TheFileMenuListsTheFiveNewestRecentFilesBeforeQuit) {
    Start();
    for (int i = 1; i <= 7; ++i) GetSettings()->AddRecentFile(CStringA(("/books/f" + std::to_string(i) + ".ac2").c_str()));
    pl::TMenu* file = host.OpenPopup(0);
    ASSERT_NE(file, nullptr);
    std::vector<int> ids;
    for (int i = 0; i < file->GetMenuItemCount(); ++i) ids.push_back(file->GetMenuItemID(i));
    // The last seven entries: the five files, newest first, the separator 2163 and Quit, 24310.
    const std::vector<int> tail(ids.end() - 7, ids.end());
    EXPECT_EQ(tail, (std::vector<int>{2164, 2165, 2166, 2167, 2168, 2163, 24310}));
    EXPECT_EQ(file->GetMenuString(2164, pl::MF_BYCOMMAND), "&1 /books/f7.ac2");
    EXPECT_EQ(file->GetMenuString(2168, pl::MF_BYCOMMAND), "&5 /books/f3.ac2");
    const int count = file->GetMenuItemCount();
    host.OpenPopup(0);  // opening again rebuilds, never adds
    EXPECT_EQ(host.OpenPopup(0)->GetMenuItemCount(), count);

    GetSettings()->RecentUsedFileList = false;
    file = host.OpenPopup(0);
    EXPECT_EQ(file->PositionOf(2163), -1);
    EXPECT_EQ(file->PositionOf(2164), -1);
    EXPECT_EQ(file->GetMenuItemCount(), count - 6);
}

TEST_F(Vt2AppTest, HelpOpensTheFileFoundOrSaysItIsMissing) {
    // The default argv[0] puts the program in /opt/kelmor, and this part counts on no help file
    // being found from there.
    Start();
    std::string warning;
    ExpectWarning(warning);  // the message manager's warning: file not found
    EXPECT_TRUE(host.Command(2250));
    EXPECT_TRUE(Launched().empty());
    EXPECT_NE(warning.find("File not found: Cannot load"), std::string::npos);

    TempDir dir;
    dir.Write("Kelmor40.hlp", "help");
    // The program's folder comes from argv[0], so this path is enough to have the file beside it
    // found; no program file needs to exist there.
    const std::string program = dir.File("kelmor");
    app.reset();
    Start({program.c_str()});
    EXPECT_TRUE(host.Command(2252));
    ASSERT_EQ(Launched().size(), 1u);
    EXPECT_EQ(Launched()[0], dir.File("Kelmor40.hlp"));
    // The opener is given just the file, so the topic wanted is read from what the application
    // keeps: context 2420 for command 2252.
    EXPECT_EQ(app->LastHelpCommand(), Vt2App::kHelpContext);
    EXPECT_EQ(app->LastHelpData(), 2420u);

    // A dialog's "&?" button reaches the same file with the dialog's context.
    ui.host.ScriptDialog(4020, [](pl::TDialog& d) {
        // Help leaves the dialog open; it takes IDCANCEL to let Execute return.
        d.Press(pl::IDHELP);
        d.Press(pl::IDCANCEL);
    });
    KelDialogWindow dialog(Frame(), 4020);
    dialog.SetHelpId(2209);
    dialog.Execute();
    EXPECT_EQ(Launched().size(), 2u);
    EXPECT_EQ(app->LastHelpCommand(), Vt2App::kHelpContext);
    EXPECT_EQ(app->LastHelpData(), 2209u);
}

TEST_F(Vt2AppTest, WebPagesGoToTheConfiguredServerOnly) {
    Start();
    EXPECT_TRUE(host.Command(2254));
    EXPECT_TRUE(Launched().empty());  // no server: nothing opens
    GetSettings()->WebServer = "www.example.org";
    EXPECT_TRUE(host.Command(2255));
    ASSERT_EQ(Launched().size(), 1u);
    const std::string address = Launched()[0];
    EXPECT_EQ(address.rfind("https://www.example.org/redirect/kelmor40.htm?&appname=kelmor40", 0), 0u);
    EXPECT_EQ(address.substr(address.size() - 12), "&cmd=support");
}

TEST_F(Vt2AppTest, QuitClosesTheMainWindow) {
    Start();
    EXPECT_TRUE(host.Command(24310));
    // The frame may be gone altogether or still be there without a window; both count as closed.
    EXPECT_FALSE(Frame() != nullptr && Frame()->IsWindow());
}

TEST_F(Vt2AppTest, AFirstRunInAnotherLanguageAsksAndTheChoiceIsStoredAndShown) {
    // A German user with only an Italian library: lacking a German one, the automatic choice is
    // English, which the first line of the list names.
    ItalianLibraryGermanUser languages;
    std::remove(config.SettingsFile().c_str());  // a first run: no version stored
    std::vector<std::string> lines;
    ui.host.ScriptDialog(4022, [&](pl::TDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(10), "Select the program language");
        pl::TControl* list = d.GetControl(13);
        ASSERT_NE(list, nullptr);
        lines = list->Items();
        EXPECT_EQ(list->GetSelIndex(), 0);  // the automatic choice, the language in use
        list->UserSelect(list->FindStringExact("Italiano"));
        d.Press(pl::IDOK);
    });
    Start();
    EXPECT_EQ(lines, (std::vector<std::string>{"Default language (English)", "English", "Italiano"}));
    EXPECT_EQ(GetSettings()->LangIDProgram, 16);
    EXPECT_EQ(Frame()->GetMenu()->Item(1).text, "&Opzioni");  // the menu of the new language
    app.reset();
    pl::u32 stored = 0;
    EXPECT_TRUE(config.Read().GetNumber(kGeneral, "LangIDProgram", stored));
    EXPECT_EQ(stored, 16u);

    Start();  // the version is stored now: no question
    EXPECT_EQ(Frame()->GetMenu()->Item(1).text, "&Opzioni");
}

TEST_F(Vt2AppTest, TheAboutBoxHidesThePicturesFrameAndClosesOnAClick) {
    Start();
    bool frameHidden = false;
    ui.host.ScriptDialog(4001, [&](pl::TDialog& d) {
        frameHidden = d.GetControl(30) != nullptr && !d.GetControl(30)->IsShown();
        EXPECT_EQ(d.GetDlgItemText(100), "Kelmor Accounting 4.0");
        d.SendMessage(pl::WM_LBUTTONDOWN, 0, 0);
    });
    EXPECT_TRUE(host.Command(2000));
    EXPECT_TRUE(frameHidden);
}

// The picture is drawn unscaled with its corner at the hidden frame's corner.
TEST_F(Vt2AppTest, TheAboutBoxPaintsItsPictureWhereTheFrameMarksIt) {
    Start();
    int matching = 0, compared = 0;
    ui.host.ScriptDialog(4001, [&](pl::TDialog& d) {
        auto& about = dynamic_cast<DlgAboutKelmor&>(d);
        const pl::TDib* picture = about.GetPicture();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Width(), 64);
        const pl::TPoint at = about.PictureOrigin();
        EXPECT_GT(at.x, 0);
        // Paints now; the pixels read below would otherwise be those from before the picture was
        // drawn.
        d.UpdateWindow();
        std::unique_ptr<pl::TDC> dc = d.GetDC();
        // Each third pixel both ways is enough: 64 columns give 22 samples a row, x = 0, 3, up to
        // 63.
        for (int y = 0; y < picture->Height(); y += 3)
            for (int x = 0; x < picture->Width(); x += 3) {
                ++compared;
                matching += dc->GetPixel(at.x + x, at.y + y) == picture->Pixel(x, y) ? 1 : 0;
            }
        d.Press(pl::IDOK);
    });
    EXPECT_TRUE(host.Command(2000));
    // Without this, a script that never ran would pass with 0 equal to 0.
    EXPECT_GT(compared, 0);
    EXPECT_EQ(matching, compared);
}

TEST_F(Vt2AppTest, AClickClosesTheSplashBeforeItsTime) {
    Start();
    pl::TDialog* splash = GetClient()->GetSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_NE(dynamic_cast<DlgAboutKelmor*>(splash), nullptr);
    splash->SendMessage(pl::WM_LBUTTONDOWN, 0, 0);
    host.Flush();
    // splash is still used after its window closed, so the object has to outlive the window. Once
    // the host's clock has moved 3000 ms on, the client has let go of it and the pointer must not
    // be used.
    EXPECT_FALSE(splash->IsWindow());
    host.Advance(3000);
    EXPECT_EQ(GetClient()->GetSplash(), nullptr);
}

TEST_F(Vt2AppTest, AChangeOfTheRegionalSettingsReachesTheApplicationAndIsReadAgain) {
    Start();
    pl::ResetUserLocale();
    CreateSetupInternazionale();
    const char before = GetSetupInternazionale()->DecimalSeparator();
    pl::LocaleValues other;
    other.lcid = 0x0407;
    // Chosen to differ from the current one, so that a new reading can be seen: a comma turns into
    // a point, anything else into a comma.
    other.decimal = before == ',' ? "." : ",";
    other.thousands = "'";
    pl::SetUserLocale(other);
    // The message's last parameter names the settings section that changed: "windows" must leave
    // the separators alone, "Intl" makes them be read again.
    Frame()->SendMessage(pl::WM_WININICHANGE, 0, reinterpret_cast<pl::TParam2>("windows"));
    EXPECT_EQ(GetSetupInternazionale()->DecimalSeparator(), before);  // not the regional settings
    Frame()->SendMessage(pl::WM_WININICHANGE, 0, reinterpret_cast<pl::TParam2>("Intl"));
    EXPECT_EQ(GetSetupInternazionale()->DecimalSeparator(), other.decimal[0]);
    // The setup object and the user's locale are global to the process and would reach later
    // tests. The checks above are EXPECT ones, which don't return early, so a failed one still
    // gets here.
    DestroySetupInternazionale();
    pl::ResetUserLocale();
}

TEST_F(Vt2AppTest, OtherProgramsOpenReadSaveAndCloseDocumentsThroughKeldde) {
    TempDir files;
    const std::string books = files.File("books.ac2");
    ASSERT_TRUE(WriteBooksWithDataValue(books, "1000"));
    Start();
    auto run = [this](std::vector<std::string> args) {
        KelddeRun c(args);
        // The client gets its answer only while the host pumps its input and output. kMaxRounds
        // bounds the wait, so a missing answer shows as a wrong result instead of a hang.
        for (int i = 0; i < kMaxRounds && !c.Finished(); ++i) host.PumpIo(kPollMs);
        return std::make_pair(c.exitCode, c.output);
    };
    using Result = std::pair<int, std::string>;
    EXPECT_EQ(run({"execute", "DOC_OPEN;" + books}), Result(0, ""));
    ASSERT_EQ(GetCartMgr()->Count(), 1);
    EXPECT_EQ(run({"request", "GETCELL;books;Data;1;VALUE"}), Result(0, "1000"));
    // Marked as changed by hand, so that the cleared mark after DOC_SAVE proves the command acted
    // on this document.
    GetCartMgr()->GetAt(0)->SetModified(true);
    EXPECT_EQ(run({"execute", "DOC_SAVE;books"}), Result(0, ""));
    EXPECT_FALSE(GetCartMgr()->GetAt(0)->IsModified());
    EXPECT_EQ(run({"execute", "DOC_CLOSE;books"}), Result(0, ""));
    EXPECT_EQ(GetCartMgr()->Count(), 0);
    // Number and text of the error are empty, and the third field repeats the last command
    // executed.
    EXPECT_EQ(run({"request", "LASTERROR"}), Result(0, "\t\tDOC_CLOSE;books\t"));
}

TEST_F(Vt2AppTest, AnotherProgramRechecksADoubleEntryDocumentThroughKeldde) {
    TempDir files;
    const std::string books = files.File("books.ac2");
    std::string table, balance;
    {
        // Stored without balances: only a recheck computes them.
        DoubleEntryLedger ledger(100);
        ledger.AddChartOfAccounts();
        ledger.AddStoredTransaction({{10, "20250201"}, {50, "1000"}, {51, "3000"}, {52, "500"}});
        table = ledger.Accounts().GetName().CStr();
        TipoColonna column;
        ASSERT_TRUE(ledger.Accounts().GetColumnList().GetColumn(25, column));
        balance = column.GetXmlName().CStr();
        ledger.doc.WriteBasicData();
        ASSERT_TRUE(SaveDocumentFile(ledger.doc, CStringA(books.c_str())));
    }
    Start();
    auto run = [this](std::vector<std::string> args) {
        KelddeRun c(args);
        for (int i = 0; i < kMaxRounds && !c.Finished(); ++i) host.PumpIo(kPollMs);
        return std::make_pair(c.exitCode, c.output);
    };
    using Result = std::pair<int, std::string>;
    const std::string sales = "GETCELL;books;" + table + ";Account=3000;" + balance;
    ASSERT_EQ(run({"execute", "DOC_OPEN;" + books}), Result(0, ""));
    // Fields 50 and 51 book 500 between 1000 and 3000. The cell of 3000 is empty until the recheck
    // and then shows -500.00, the side of field 51 counting as negative.
    EXPECT_EQ(run({"request", sales}), Result(0, ""));
    EXPECT_EQ(run({"execute", "ACC_RECALCULATEALL;books"}), Result(0, ""));
    EXPECT_EQ(run({"request", sales}), Result(0, "-500.00"));
    // An unknown command must fail without harming the open document, which the next line still
    // closes.
    EXPECT_NE(run({"execute", "ACC_NOSUCHCOMMAND;books"}).first, 0);
    EXPECT_EQ(run({"execute", "DOC_CLOSE;books"}), Result(0, ""));
}

TEST_F(Vt2AppTest, PrinterSetUpKeepsWhatTheUserChoseForLaterPrinting) {
    Start();
    ui.host.AnswerPrintSetup(pl::IDOK, [](pl::PrinterSettings& p) { p.orientation = pl::DMORIENT_LANDSCAPE; });
    EXPECT_TRUE(host.Command(2161));
    EXPECT_EQ(app->GetPrinter()->GetSettings().orientation, pl::DMORIENT_LANDSCAPE);
    // The same message that leaves the regional settings alone makes the printer fall back to its
    // default, dropping the landscape choice.
    Frame()->SendMessage(pl::WM_WININICHANGE, 0, reinterpret_cast<pl::TParam2>("windows"));
    EXPECT_EQ(app->GetPrinter()->GetSettings().orientation, pl::DMORIENT_PORTRAIT);  // the default again
}

// The print dialog's file, named in UTF-8 by the set-up, is shown in the program's own text.
TEST_F(Vt2AppTest, ThePrintFileIsShownInTheProgramsText) {
    Start();
    ui.host.AnswerPrintSetup(pl::IDOK, [](pl::PrinterSettings& p) {
        p.deviceName = pl::kPdfDevice;
        p.port = "/tmp/Z\xC3\xBCrich.pdf";
    });
    EXPECT_TRUE(host.Command(2161));
    ASSERT_NE(GetAppPrinterHost(), nullptr);
    // The two UTF-8 bytes C3 BC of the u umlaut become the single byte FC of the program's code
    // page.
    EXPECT_EQ(std::string(GetAppPrinterHost()->PrinterOutputName().CStr()), "/tmp/Z\xFCrich.pdf");
}

TEST_F(Vt2AppTest, ACommandLineNameTheCodePageCannotHoldIsReportedAndNeverOpened) {
    TempDir dir;
    // The first character has no place in the program's code page, so the warning shows it as "?".
    const std::string odd = dir.Write("\xE4\xB8\xAD.ac2", "x");
    std::string warning;
    ExpectWarning(warning);  // the message manager's warning, once
    Start({"kelmor", odd.c_str()});  // tried joined and alone: told once
    EXPECT_EQ(GetCartMgr()->Count(), 0);
    ASSERT_EQ(ui.host.Dialogs().size(), 1u);
    // The file is there: the message names it and tells why it cannot be used.
    EXPECT_NE(warning.find("?.ac2\" " + std::string(LoadResString(9760).View())), std::string::npos)
        << warning;
    EXPECT_EQ(warning.find("File not found"), std::string::npos);
}

TEST_F(Vt2AppTest, ADamagedFileOnTheCommandLineIsReportedOnce) {
    TempDir dir;
    const std::string damaged = dir.Write("damaged.ac2", "not a book at all");
    std::string warning;
    ExpectWarning(warning);
    Start({"kelmor", damaged.c_str()});  // tried joined and alone: told once
    EXPECT_EQ(GetCartMgr()->Count(), 0);
    // The warning has to name the file; its wording otherwise is left open.
    EXPECT_NE(warning.find("damaged.ac2"), std::string::npos);
    EXPECT_EQ(ui.host.Dialogs().size(), 1u);
}
