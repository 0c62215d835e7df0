// The command service of the program on the Qt host (offscreen), with a client of its own
// process: what it does while the user answers a box.
#include "platform/qt/qthost.h"

#include "base/dlgavvisamessaggi.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/storagetype.h"
#include "platform/dialog.h"
#include "platform/qt/qtwinhost.h"
#include "shell/appglobals.h"
#include "shell/shbaseclient.h"
#include "shell/vt2app.h"
#include "support/configfolder.h"
#include "support/doubleentryledger.h"
#include "support/kelddeclient.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"
#include "support/slowclient.h"
#include "support/startedprogram.h"
#include "support/stdstring.h"
#include "support/tempdir.h"
#include "support/viewcolumn.h"
#include "tables/colonnalist.h"
#include "view/finestradati.h"
#include "view/kdtview.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

void Key(QWidget* w, int key, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &up);
}

// A double-entry book of the chart of accounts, with one sale or none, written at path.
bool WriteBooks(const std::string& path, bool withSale) {
    DoubleEntryLedger ledger(100);
    ledger.AddChartOfAccounts();
    if (withSale)
        ledger.AddStoredTransaction(
            {{10, "20250201"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "10"}});
    ledger.doc.WriteBasicData();
    return SaveDocumentFile(ledger.doc, CStringA(path.c_str()));
}

// Qt's loop for a moment, as the program's loop runs while the client's bytes arrive.
void Turn() {
    QEventLoop loop;
    QTimer::singleShot(kPollMs, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

// A DOC_CLOSE sent while the warning box of a cell write is up waits for the box to be answered
// and the write to end; the loop then carries it out and the client hears it was done.
TEST(KelmorService, ACloseSentWhileABoxIsUpIsCarriedOutOnceItsCommandHasEnded) {
    ConfigFolder config;
    ASSERT_TRUE(config.WriteStartedBefore());
    ProgramStrings strings;
    TempDir files;
    const std::string books = files.File("books.ac2");
    ASSERT_TRUE(WriteBooks(books, true));
    Vt2App app;
    ASSERT_TRUE(StartProgram(app, {books}));
    ASSERT_EQ(GetCartMgr()->Count(), 1);
    auto* window = dynamic_cast<FinestraDati*>(GetCartMgr()->GetAt(0)->GetMainWindow());
    ASSERT_NE(window, nullptr);
    KDTView* view = window->ShowTable(103, -1, -1, -1);
    ASSERT_NE(view, nullptr);
    const int credit = ViewColumnOf(*view, 51);
    ASSERT_GE(credit, 0);
    view->GoToCell(0, credit);
    pl::DdeServerSocket* socket = GetClient()->DdeSocket();
    ASSERT_NE(socket, nullptr);

    ScriptedUi ui;
    std::unique_ptr<KelddeRun> client;
    bool held = false;
    ui.host.ScriptDialog(DlgAvvisaMessaggi::kTemplateId, [&](pl::TDialog& d) {
        client = std::make_unique<KelddeRun>(std::vector<std::string>{"execute", "DOC_CLOSE;books"});
        for (int i = 0; i < kMaxRounds && socket->PendingCount() == 0; ++i) Turn();
        for (int i = 0; i < 5; ++i) Turn();
        held = socket->PendingCount() > 0 && !client->Finished() && GetCartMgr()->Count() == 1;
        d.Press(pl::IDOK);
    });
    QWidget* grid = pl::qt::QtWinHost::WidgetOf(*window);
    ASSERT_NE(grid, nullptr);
    Key(grid, Qt::Key_9, "9");
    Key(grid, Qt::Key_Return, "\r");
    ASSERT_NE(client, nullptr) << "the cell write showed no warning box";
    EXPECT_TRUE(held);
    for (int i = 0; i < kMaxRounds && !client->Finished(); ++i) Turn();
    EXPECT_EQ(client->exitCode, 0);
    EXPECT_EQ(GetCartMgr()->Count(), 0);
    CloseProgram();
}

// File › Close of a changed book, answered No; a DOC_OPEN of the same file, sent meanwhile on a
// conversation another program holds open, waits for the box and is served once it has gone,
// before the loop carries the close out. The close goes first and the file opens again as it
// is on disk: the program that heard it was opened finds it open.
TEST(KelmorService, AnOpenSentWhileTheCloseQuestionIsUpFindsTheFileOpenAgain) {
    ConfigFolder config;
    ASSERT_TRUE(config.WriteStartedBefore());
    ProgramStrings strings;
    TempDir files;
    const std::string books = files.File("books.ac2");
    ASSERT_TRUE(WriteBooks(books, false));
    Vt2App app;
    ASSERT_TRUE(StartProgram(app, {books}));
    ASSERT_EQ(GetCartMgr()->Count(), 1);
    KelCartella* doc = GetCartMgr()->GetAt(0);
    doc->GetBasicData().Intestazione1 = "not saved";
    doc->SetModified(true);
    pl::DdeServerSocket* socket = GetClient()->DdeSocket();
    ASSERT_NE(socket, nullptr);
    SlowClient other(socket->SocketPath());
    auto turnUntil = [&](auto done) {
        for (int i = 0; i < kMaxRounds && !done(); ++i) {
            ASSERT_TRUE(other.Flush());
            Turn();
            other.Receive();
        }
    };
    turnUntil([&] { return !other.answers.empty(); });
    ASSERT_EQ(other.answers.size(), 1u) << "not connected";

    ScriptedUi ui;
    bool held = false;
    ui.host.AnswerMessageBox(pl::IDNO, [&] {
        other.Send(pl::XTYP_EXECUTE, "", "DOC_OPEN;" + books);
        turnUntil([&] { return socket->PendingCount() > 0; });
        held = socket->PendingCount() > 0 && other.answers.size() == 1;
    });
    constexpr int kCmClose = 2143;  // File › Close
    ASSERT_TRUE(GetFrame()->DispatchCommand(kCmClose));
    EXPECT_TRUE(held);
    turnUntil([&] { return other.answers.size() == 2; });
    ASSERT_EQ(other.answers.size(), 2u);
    EXPECT_NE(other.answers[1].value & pl::DDE_FACK, 0u);
    Turn();
    EXPECT_EQ(GetCartMgr()->Count(), 1);
    if (const KelCartella* again = GetCartMgr()->FindByPath(CStringA(books.c_str()), false)) {
        EXPECT_FALSE(again->IsModified());
        EXPECT_NE(S(again->GetBasicData().Intestazione1), "not saved");
        EXPECT_NE(again->GetMainWindow(), nullptr);
    } else {
        ADD_FAILURE() << "the file is not open";
    }
    CloseProgram();
}
