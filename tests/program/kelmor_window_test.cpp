// The program's main window on the Qt host (offscreen): what a user sees first, and what
// closing it leaves in the settings.
#include "platform/qt/qthost.h"

#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "support/doubleentryfile.h"  // before any Qt header: its tables name a member "slots"
#include "platform/dde.h"
#include "platform/menu.h"
#include "platform/qt/qtwinhost.h"
#include "platform/reg.h"
#include "platform/res.h"
#include "platform/scopedinstall.h"
#include "platform/uihost.h"
#include "platform/winhost.h"
#include "shell/appglobals.h"
#include "shell/shbaseclient.h"
#include "shell/shbasef.h"
#include "shell/tddeserver.h"
#include "shell/vt2app.h"
#include "tables/kdtabdati.h"
#include "platform/clip.h"
#include "view/appclipboard.h"
#include "support/configfolder.h"
#include "support/programstrings.h"
#include "support/qtenvironment.h"
#include "support/startedprogram.h"
#include "support/tempdir.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string kGeneral = "Software\\Dravel\\Kelmor\\4.0\\General";
const std::string kRecentFiles = "Software\\Dravel\\Kelmor\\4.0\\Recent File List";

// A menu as its titles and item texts, popups spelled out; separators as "-".
void Describe(const pl::TMenu& menu, std::vector<std::string>& out) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        const pl::TMenuItem& item = menu.Item(i);
        out.push_back(item.IsSeparator() ? "-" : item.text);
        if (item.IsPopup()) Describe(*item.popup, out);
    }
}
void Describe(const QList<QAction*>& actions, std::vector<std::string>& out) {
    for (QAction* a : actions) {
        out.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        if (a->menu() != nullptr) Describe(a->menu()->actions(), out);
    }
}

// A test that closed its main window outside any loop has left that quit waiting for the next
// loop; it goes here, so that the next loop runs.
void DropAWaitingQuit() {
    QTimer quit;
    quit.setSingleShot(true);
    QObject::connect(&quit, &QTimer::timeout, [] { pl::GetWindowHost()->Quit(0); });
    quit.start(0);
    pl::GetWindowHost()->RunLoop();
}

// Runs the program on the file until its loop ends, with what the test does once the loop
// runs (which ends it); the loop's exit code. Should nothing end the loop, the test fails
// rather than hangs.
int RunTheProgramOn(const std::string& file, const std::function<void()>& inTheLoop) {
    DropAWaitingQuit();
    Vt2App app;
    const char* argv[] = {"kelmor", file.c_str()};
    app.SetArguments(2, argv);
    QTimer::singleShot(0, inTheLoop);
    QTimer::singleShot(20000, [] { pl::GetWindowHost()->Quit(99); });
    return app.Run();
}

// Starts the program without a document, lets the test do what it likes with the main window,
// and ends the program, which writes the settings.
void StartDoAndQuit(const std::function<void(QMainWindow&)>& meanwhile) {
    Vt2App app;
    ASSERT_TRUE(StartProgram(app));
    auto* window = qobject_cast<QMainWindow*>(pl::qt::QtWinHost::WidgetOf(*GetFrame()));
    ASSERT_NE(window, nullptr);
    meanwhile(*window);
    CloseProgram();
}

}  // namespace

TEST(KelmorWindow, CaptionMenuAndAnEmptyClientAndClosingStoresOnlyVersionAndPlace) {
    ConfigFolder config;
    ASSERT_TRUE(config.WriteStartedBefore());
    ProgramStrings strings;
    StartDoAndQuit([](QMainWindow& window) {
        EXPECT_EQ(window.windowTitle().toStdString(), "Kelmor");

        const std::unique_ptr<pl::TMenu> resource = pl::TMenu::Load(3050, pl::ProgramModule());
        ASSERT_NE(resource, nullptr);
        std::vector<std::string> expected, shown;
        Describe(*resource, expected);
        Describe(window.menuBar()->actions(), shown);
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(shown.front(), "&File");

        for (pl::TMDIChild* child : GetClient()->Children()) EXPECT_FALSE(child->IsWindowVisible());

        const std::string path = ::testing::TempDir() + "kelmor_window.png";
        ASSERT_TRUE(pl::QtHost::GrabToPng(*GetFrame(), path));
        QImage png(QString::fromStdString(path));
        ASSERT_FALSE(png.isNull());
        const int barHeight = window.menuBar()->height();
        const QRgb bar = png.pixel(png.width() - 5, barHeight / 2);
        const QRgb client = png.pixel(png.width() / 2, png.height() / 2);
        EXPECT_NE(bar, client);  // the menu bar and the client area both show
        std::remove(path.c_str());
    });
    const pl::SettingsStore stored = config.Read();
    const pl::RegKey* general = stored.FindKey(kGeneral);
    ASSERT_NE(general, nullptr);
    std::vector<std::string> names;
    for (const pl::RegValue& v : general->values) names.push_back(v.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ProgramVersionStarted", "MainWindow"}));
    pl::u32 version = 0;
    EXPECT_TRUE(stored.GetNumber(kGeneral, "ProgramVersionStarted", version));
    EXPECT_EQ(version, 40011u);
}

// The desktop ends the session with SIGTERM (or SIGHUP): the program ends as on Quit, asking
// nothing; the settings are written and the command socket goes, and a document with unsaved
// changes keeps its file as it was.
TEST(KelmorWindow, TheSessionsEndWritesTheSettingsRemovesTheSocketAndAsksNothing) {
    ProgramStrings strings;
    for (const int signal : {SIGTERM, SIGHUP}) {
        ConfigFolder config;
        ASSERT_TRUE(config.WriteStartedBefore());
        TempDir files;
        const std::string books = files.File("books.ac2");
        ASSERT_TRUE(WriteBooksWithDataValue(books, "1000"));
        const std::string stored = ReadFileBytes(books);
        const std::string socket = pl::DdeSocketPath(TDDEServer::kService);
        bool changed = false, served = false;
        std::string placed;  // the frame's place as the window system has it
        auto changeAndEndTheSession = [&] {
            KelCartella* doc = GetCartMgr()->Count() == 1 ? GetCartMgr()->GetAt(0) : nullptr;
            CStringA value("2000");
            changed = doc != nullptr && doc->FindTable(200) != nullptr &&
                      doc->FindTable(200)->SetCellText(0, 10, value) && doc->IsModified();
            GetFrame()->MoveWindow(pl::TRect(10, 20, 810, 620));
            const pl::TRect r = GetFrame()->GetWindowRect();
            for (int edge : {r.left, r.top, r.right, r.bottom})
                placed += "," + std::to_string(edge);
            served = ::access(socket.c_str(), F_OK) == 0;
            ::kill(::getpid(), signal);
        };
        const int code = RunTheProgramOn(books, changeAndEndTheSession);
        EXPECT_EQ(code, 0) << signal;
        EXPECT_TRUE(changed) << signal;
        EXPECT_TRUE(served) << signal;
        EXPECT_NE(::access(socket.c_str(), F_OK), 0) << signal;
        const pl::SettingsStore settings = config.Read();
        std::string place, recent;
        EXPECT_TRUE(settings.GetText(kGeneral, "MainWindow", place)) << signal;
        EXPECT_EQ(place, placed) << signal;
        EXPECT_TRUE(settings.GetText(kRecentFiles, "File1", recent)) << signal;
        EXPECT_EQ(recent, books) << signal;
        EXPECT_EQ(ReadFileBytes(books), stored) << signal;
    }
}

// The session ends while Quit is asking whether to save: the question goes as if cancelled,
// nothing is saved, and the program still ends.
TEST(KelmorWindow, TheSessionsEndDuringTheSaveQuestionSavesNothingAndEnds) {
    ProgramStrings strings;
    ConfigFolder config;
    TempDir files;
    const std::string books = files.File("books.ac2");
    ASSERT_TRUE(WriteBooksWithDataValue(books, "1000"));
    const std::string stored = ReadFileBytes(books);
    ScopedInstall<pl::UiHost> native(QtEnvironment::Current()->GetUi());
    bool asked = false, closed = true;
    auto quitAndEndTheSessionWhileAsked = [&] {
        if (GetCartMgr()->Count() == 1) GetCartMgr()->GetAt(0)->SetModified(true);
        QTimer::singleShot(0, [&] {  // runs in the question's own loop
            asked = QApplication::activeModalWidget() != nullptr;
            ::kill(::getpid(), SIGTERM);
        });
        GetFrame()->CloseWindow();
        closed = GetFrame() == nullptr || !GetFrame()->IsWindow();
    };
    const int code = RunTheProgramOn(books, quitAndEndTheSessionWhileAsked);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(closed);  // cancelled, so the loop's end closed it
    EXPECT_EQ(ReadFileBytes(books), stored);
    std::string place;
    EXPECT_TRUE(config.Read().GetText(kGeneral, "MainWindow", place));
}

TEST(KelmorWindow, TheDesktopClipboardKeepsTextAndHtmlTogether) {
    pl::TWindow owner(nullptr);
    pl::TWindow* previous = pl::SetClipboardOwnerWindow(&owner);
    ASSERT_TRUE(ClipboardEmpty());
    ASSERT_TRUE(ClipboardSetText("a\t\xE9"));  // é in the program's code page
    ASSERT_TRUE(ClipboardSetHtml("<td>\xE9</td>"));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QString::fromUtf8("a\t\xC3\xA9"));
    EXPECT_EQ(data->html(), QString::fromUtf8("<td>\xC3\xA9</td>"));
    const QByteArray format = data->data(QStringLiteral("HTML Format"));
    EXPECT_EQ(format.size(), 100 + 10 + 2);  // the bytes of the page, not its UTF-8
    EXPECT_TRUE(format.startsWith("Version:1.0\nStartHTML:0000000100\nEndHTML:0000000110\n"));
    EXPECT_EQ(ClipboardGetText(), "a\t\xE9");
    QApplication::clipboard()->setText(QString::fromUtf8("\xE4\xB8\xAD"));  // another program's text
    EXPECT_EQ(ClipboardGetText(), "?");
    pl::SetClipboardOwnerWindow(previous);
}

// Where the main window was left, and how large, is where it comes back at the next start, as
// often as the program starts and ends: placed by the program, moved by the user, and left
// maximized.
TEST(KelmorWindow, TheMainWindowComesBackWhereAndAsLargeAsItWasLeft) {
    ConfigFolder config;
    ASSERT_TRUE(config.WriteStartedBefore());
    ProgramStrings strings;
    const pl::TRect placed(30, 40, 730, 540);
    QRect seen;  // where the window system shows it, its decorations included
    StartDoAndQuit([&](QMainWindow& window) {
        GetFrame()->MoveWindow(placed);
        pl::QtHost::ProcessEvents();
        EXPECT_EQ(GetFrame()->GetWindowRect(), placed);
        seen = window.frameGeometry();
    });
    std::string stored;
    EXPECT_TRUE(config.Read().GetText(kGeneral, "MainWindow", stored));
    EXPECT_EQ(stored, ",30,40,730,540");
    for (int run = 0; run < 2; ++run)
        StartDoAndQuit([&](QMainWindow& window) {
            EXPECT_EQ(GetFrame()->GetWindowRect(), placed) << run;
            EXPECT_EQ(window.frameGeometry(), seen) << run;
        });

    // The user moves and narrows it, as the window manager does, then leaves it maximized.
    StartDoAndQuit([&](QMainWindow& window) {
        window.windowHandle()->setFramePosition(seen.topLeft() + QPoint(25, 15));
        window.resize(window.size() - QSize(40, 30));
        pl::QtHost::ProcessEvents();
        seen = window.frameGeometry();
    });
    StartDoAndQuit([&](QMainWindow& window) {
        EXPECT_EQ(window.frameGeometry(), seen);
        window.showMaximized();
        pl::QtHost::ProcessEvents();
    });
    StartDoAndQuit([&](QMainWindow& window) {
        EXPECT_TRUE(window.isMaximized());
        window.showNormal();
        pl::QtHost::ProcessEvents();
        EXPECT_EQ(window.frameGeometry(), seen);
    });
}
