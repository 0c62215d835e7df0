// Two instances of the program on one home folder. The program runs on the headless host;
// the other instance is played by what it holds in this process: its settings record, read
// from the same file at its start, the lock on the book it has open, and the command socket
// it serves.
#include "base/dlgavvisamessaggi.h"
#include "base/impostazionibase.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "platform/dde.h"
#include "platform/dialog.h"
#include "platform/fs.h"
#include "platform/vkeys.h"
#include "shell/msgwin.h"
#include "shell/shellapp.h"
#include "support/doubleentryledger.h"
#include "support/kelddeclient.h"
#include "support/viewcolumn.h"
#include "support/stdstring.h"
#include "tables/dlgimpostazionibase.h"
#include "view/kdtview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kGeneral = "Software\\Dravel\\Kelmor\\4.0\\General";

std::vector<std::string> Paths(const ImpostazioniBase& s) {
    std::vector<std::string> out;
    for (const CStringA& p : s.RecentFiles()) out.emplace_back(p.CStr(), p.Length());
    return out;
}

std::string Canonical(const std::string& path) { return std::filesystem::canonical(path).string(); }

class TwoInstances : public ShellApp {
protected:
    ~TwoInstances() override {
        if (m_bookLock >= 0) pl::CloseHandle(m_bookLock);
    }

    // The other instance has the book open, so this one starts on it read-only, told so.
    void StartOnTheOthersBook(const std::string& book) {
        m_bookLock = pl::OpenReadLock(book);
        ASSERT_GE(m_bookLock, 0);
        ui.host.ScriptDialog(DlgAvvisaMessaggi::kTemplateId,
                             [](pl::TDialog& d) { d.Press(pl::IDOK); });
        Start({"/opt/kelmor/kelmor", book.c_str()});
        ASSERT_EQ(GetCartMgr()->Count(), 1);
        EXPECT_TRUE(GetCartMgr()->GetAt(0)->IsReadOnly());
    }

    // The command service of the first instance, started before this one.
    static std::unique_ptr<pl::DdeServerSocket> FirstServes() {
        auto socket = std::make_unique<pl::DdeServerSocket>(
            [](const pl::DdeTransaction&) { return pl::DdeAnswer{}; });
        socket->Start("KELWIN");
        return socket;
    }

    std::vector<std::string> PaneLines() const {
        auto* pane = dynamic_cast<MsgWin*>(Client()->GetMessagesPane());
        return pane != nullptr ? pane->GetList().Items() : std::vector<std::string>{};
    }

    // A keldde run served by this instance's loop.
    void Serve(KelddeRun& client) {
        for (int i = 0; i < kMaxRounds && !client.Finished(); ++i) host.PumpIo(kPollMs);
    }
    // A request's exit code and what it printed, then LASTERROR's answer.
    std::pair<int, std::string> Run(const std::vector<std::string>& args) {
        KelddeRun client(args);
        Serve(client);
        return {client.exitCode, client.output};
    }
    std::string LastError() {
        KelddeRun client({"request", "LASTERROR"});
        Serve(client);
        return client.output;
    }

    // A double entry whose cash (1000) opens at 460.00; with the sale of 116.00 paid in cash
    // its balance is 576.00.
    std::string WriteLedger(const std::string& name, bool withSale) {
        const std::string path = files.File(name);
        DoubleEntryLedger ledger(100);
        ledger.AddChartOfAccounts();
        int cash = -1;
        EXPECT_TRUE(ledger.Accounts().GetRows().FindRow(11, "1000", cash));
        ledger.Accounts().GetRows().SetCellText(cash, 24, "460.00");
        if (withSale)
            ledger.AddStoredTransaction({{10, "20250115"},
                                         {12, "Sale"},
                                         {50, "1000"},
                                         {51, "3000"},
                                         {52, "116.00"}});
        {
            const AvvisiNelPannello pane;
            ledger.kind->RecheckAll();
        }
        ledger.doc.WriteBasicData();
        EXPECT_TRUE(SaveDocumentFile(ledger.doc, CStringA(path.c_str())));
        return path;
    }
    // The first instance has the book open and serves; this one starts on it read-only and
    // takes the service over once the first, after whatever it did to the file, has quit.
    void FirstQuitsAfter(const std::string& book, const std::function<void()>& done) {
        std::unique_ptr<pl::DdeServerSocket> firstsService = FirstServes();
        StartOnTheOthersBook(book);
        GetMsgMgr()->SetShowDialogs(false);
        done();
        pl::CloseHandle(m_bookLock);
        m_bookLock = -1;
        firstsService.reset();
        host.Advance(ShBaseClient::kServiceRetryMs);
        ASSERT_EQ(Client()->DdeSocket()->GetState(), pl::DdeServerSocket::State::Serving);
    }

    int m_bookLock = -1;
};

}  // namespace

// The user's settings accepted in the second instance outlive the first quitting after it,
// and the recent files of both stay, on the user's own roads: Basic setup in one, the exit of
// the other.
TEST_F(TwoInstances, WhatTheUserAcceptedInTheSecondOutlivesTheFirstQuittingLast) {
    const std::string books = WriteBooks("books.ac2");
    const std::string ledger = WriteBooks("ledger.ac2");
    ImpostazioniBase first;  // started before this instance, with ledger open
    first.Load();
    StartOnTheOthersBook(books);

    ui.host.ScriptDialog(DlgImpostazioniBase::kTemplateId, [](pl::TDialog& d) {
        d.Press(DlgImpostazioniBase::kAutosaveId);
        d.GetControl(DlgImpostazioniBase::kIntervalId)->UserSetText("1");
        d.GetControl(DlgImpostazioniBase::kMaxUndoId)->UserSetText("25");
        d.Press(pl::IDOK);
    });
    EXPECT_TRUE(host.Command(2233));  // Options > Basic setup...
    pl::u32 number = 0;
    ASSERT_TRUE(config.Read().GetNumber(kGeneral, "MaxUndo", number));
    EXPECT_EQ(number, 25u);

    // The first closes ledger as it quits.
    first.AddRecentFile(CStringA(ledger.c_str()));
    ASSERT_TRUE(first.Save());
    {
        ImpostazioniBase next;
        next.Load();
        EXPECT_TRUE(next.SaveAutomatically);
        EXPECT_EQ(next.SaveInterval, 1);
        EXPECT_EQ(next.MaxUndo, 25);
        EXPECT_EQ(Paths(next), std::vector<std::string>{Canonical(ledger)});
    }

    // This one quits too, closing books: nothing the first stored goes.
    app.reset();
    ImpostazioniBase next;
    next.Load();
    EXPECT_TRUE(next.SaveAutomatically);
    EXPECT_EQ(next.SaveInterval, 1);
    EXPECT_EQ(next.MaxUndo, 25);
    EXPECT_EQ(Paths(next), (std::vector<std::string>{Canonical(books), Canonical(ledger)}));
}

// The same the other way round: this instance quits last, after the other accepted its
// settings and stored its recent files.
TEST_F(TwoInstances, TheInstanceQuittingLastKeepsWhatTheOtherAccepted) {
    const std::string books = WriteBooks("books.ac2");
    const std::string cash = WriteBooks("cash.ac2");
    KelCartella* book = nullptr;
    KelDataWindow* shown = nullptr;
    StartOn(books, book, shown);
    ImpostazioniBase second;  // started after this one
    second.Load();
    second.SaveAutomatically = true;
    second.SaveInterval = 1;
    second.MaxUndo = 25;
    second.KeepAccepted();
    second.AddRecentFile(CStringA(cash.c_str()));  // closed there
    ASSERT_TRUE(second.Save());

    app.reset();  // closes books
    ImpostazioniBase next;
    next.Load();
    EXPECT_TRUE(next.SaveAutomatically);
    EXPECT_EQ(next.SaveInterval, 1);
    EXPECT_EQ(next.MaxUndo, 25);
    EXPECT_EQ(Paths(next), (std::vector<std::string>{Canonical(books), Canonical(cash)}));
}

// The second instance says in its Messages pane that the other serves the requests, keeps
// asking while the other runs, and once it has ended serves them itself and says so: a request
// then reaches the book this instance holds.
TEST_F(TwoInstances, TheSecondSaysTheFirstServesAndTakesTheServiceOverWhenItEnds) {
    const std::string books = WriteBooks("books.ac2");
    std::unique_ptr<pl::DdeServerSocket> firstsService = FirstServes();
    ASSERT_EQ(firstsService->GetState(), pl::DdeServerSocket::State::Serving);
    StartOnTheOthersBook(books);
    GetMsgMgr()->SetShowDialogs(false);

    const std::string waits(LoadResString(9975).View());
    const std::vector<std::string> atStart = PaneLines();
    EXPECT_NE(std::find(atStart.begin(), atStart.end(), waits), atStart.end());
    ASSERT_NE(Client()->DdeSocket(), nullptr);
    u64 told = GetMsgMgr()->GetToldCount();
    host.Advance(5 * ShBaseClient::kServiceRetryMs);
    EXPECT_EQ(Client()->DdeSocket()->GetState(), pl::DdeServerSocket::State::OtherInstance);
    EXPECT_EQ(GetMsgMgr()->GetToldCount(), told);

    firstsService.reset();  // the first quits
    host.Advance(ShBaseClient::kServiceRetryMs);
    EXPECT_EQ(Client()->DdeSocket()->GetState(), pl::DdeServerSocket::State::Serving);
    ASSERT_FALSE(PaneLines().empty());
    EXPECT_EQ(PaneLines().front(), std::string(LoadResString(9976).View()));
    KelddeRun close({"execute", "DOC_CLOSE;books"});
    Serve(close);
    EXPECT_EQ(close.exitCode, 0);
    EXPECT_EQ(GetCartMgr()->Count(), 0);
    told = GetMsgMgr()->GetToldCount();
    host.Advance(5 * ShBaseClient::kServiceRetryMs);
    EXPECT_EQ(GetMsgMgr()->GetToldCount(), told);
    EXPECT_FALSE(host.QuitRequested());
}

// When the service cannot be had once the first has ended, the second says why and goes on
// with its user's work: no box, no end of the program.
TEST_F(TwoInstances, TheSecondSaysWhyItCannotTakeTheServiceOver) {
    const std::string books = WriteBooks("books.ac2");
    std::unique_ptr<pl::DdeServerSocket> firstsService = FirstServes();
    ASSERT_EQ(firstsService->GetState(), pl::DdeServerSocket::State::Serving);
    StartOnTheOthersBook(books);
    GetMsgMgr()->SetShowDialogs(true);
    firstsService.reset();
    // The service's folder is no longer one of ours: a plain file stands in its place.
    const std::string folder = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/kelmor";
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "x";

    host.Advance(ShBaseClient::kServiceRetryMs);
    EXPECT_EQ(Client()->DdeSocket()->GetState(), pl::DdeServerSocket::State::Failed);
    CStringA why = LoadResString(9977);
    why.Replace("@1", "no private folder for the socket");
    ASSERT_FALSE(PaneLines().empty());
    EXPECT_EQ(PaneLines().front(), S(why));
    EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
    EXPECT_FALSE(host.QuitRequested());
    EXPECT_EQ(GetCartMgr()->Count(), 1);
    const u64 told = GetMsgMgr()->GetToldCount();
    host.Advance(5 * ShBaseClient::kServiceRetryMs);
    EXPECT_EQ(GetMsgMgr()->GetToldCount(), told);
}

// The book this instance holds read-only changes on the disk before it takes the service over:
// the first saves it anew as it quits (a new file put in its place), or another program writes
// over it. A request about the book reads the file again and answers what it holds, 576.00 for
// the cash, not the 460.00 read at the start; so does DOC_OPEN of its path. The book read again
// is no longer held by another, so it is open for writing; the pane says it was read again.
TEST_F(TwoInstances, ARequestAboutABookChangedOnTheDiskReadsItAgain) {
    const std::string next = WriteLedger("next.ac2", true);
    const std::string balance = "GETCELL;books;100;ACCOUNT=1000;BALANCE";
    struct Road {
        const char* name;
        std::function<void(const std::string& book)> change;
        std::vector<std::string> first;  // the request sent first, which reads the book again
    };
    const Road roads[] = {
        {"saved anew by the first",
         [&next](const std::string& book) {
             std::filesystem::copy_file(next, book + ".new");
             std::filesystem::rename(book + ".new", book);
         },
         {"request", balance}},
        {"written over by another program",
         [&next](const std::string& book) {
             std::filesystem::copy_file(next, book,
                                        std::filesystem::copy_options::overwrite_existing);
         },
         {"execute", "DOC_OPEN;"}},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const std::string book = WriteLedger("books.ac2", false);
        FirstQuitsAfter(book, [&] { road.change(book); });
        if (HasFatalFailure()) return;
        ASSERT_EQ(GetCartMgr()->Count(), 1);
        ASSERT_TRUE(GetCartMgr()->GetAt(0)->IsReadOnly());
        std::vector<std::string> first = road.first;
        if (first[1] == "DOC_OPEN;") first[1] += book;
        EXPECT_EQ(Run(first).first, 0);
        EXPECT_EQ(Run({"request", balance}), std::make_pair(0, std::string("576.00")));
        ASSERT_EQ(GetCartMgr()->Count(), 1);
        KelCartella* now = GetCartMgr()->GetAt(0);
        EXPECT_FALSE(now->IsReadOnly());
        EXPECT_FALSE(now->IsModified());
        EXPECT_NE(WindowOf(book), nullptr);
        const std::vector<std::string> pane = PaneLines();
        EXPECT_NE(std::find_if(pane.begin(), pane.end(),
                               [](const std::string& line) {
                                   return line.find(LoadResString(9943).CStr()) !=
                                          std::string::npos;
                               }),
                  pane.end());
        app.reset();
    }
}

// A read-only copy the user typed into is his work: it is not read again behind his back, and a
// request about the book it no longer is is refused, naming the book, by every road (a cell, a
// command, DOC_OPEN); so too when the file is gone. The copy keeps his typing.
TEST_F(TwoInstances, ACopyNoLongerOnTheDiskIsNoAnswerAndKeepsWhatWasTyped) {
    const std::string next = WriteLedger("next.ac2", true);
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed" : "typed into, then saved anew by the first");
        const std::string book = WriteLedger("books.ac2", false);
        const std::string named = Canonical(book);
        FirstQuitsAfter(book, [&] {
            if (!removed) {
                KDTView* view = WindowOf(book)->ShowTable(100, -1, -1, -1);
                ASSERT_NE(view, nullptr);
                view->GoToCell(0, ViewColumnOf(*view, 12));
                host.TypeText("Typed");
                host.PressKey(pl::VK_RETURN);
                host.Flush();
                ASSERT_TRUE(GetCartMgr()->GetAt(0)->IsModified());
                std::filesystem::copy_file(next, book + ".new");
                std::filesystem::rename(book + ".new", book);
            } else {
                std::filesystem::remove(book);
            }
        });
        if (HasFatalFailure()) return;
        const std::string said =
            "7\t007: DDE ERROR:Open read-only, and its file on the disk has changed since it was "
            "read here: this copy is not the book on the disk: " +
            named;
        for (const std::vector<std::string>& request :
             {std::vector<std::string>{"request", "GETCELL;books;100;ACCOUNT=1000;BALANCE"},
              std::vector<std::string>{"execute", "DOC_STATISTICS;books;1"},
              std::vector<std::string>{"execute", "DOC_OPEN;" + book}}) {
            EXPECT_EQ(Run(request).first, 1) << request[1];
            EXPECT_EQ(LastError(), said + "\t" + request[1] + "\t") << request[1];
        }
        ASSERT_EQ(GetCartMgr()->Count(), 1);
        KelCartella* copy = GetCartMgr()->GetAt(0);
        EXPECT_TRUE(copy->IsReadOnly());
        EXPECT_EQ(copy->FindTable(1000), nullptr);  // no statistics made on it
        EXPECT_EQ(copy->IsModified(), !removed);
        copy->SetModified(false);
        app.reset();
    }
}

// The user's own road to the same file, File › Open of its path, reads it again as a request
// does, once nothing of his is in the copy.
TEST_F(TwoInstances, FileOpenOfABookChangedOnTheDiskReadsItAgain) {
    const std::string next = WriteLedger("next.ac2", true);
    const std::string book = WriteLedger("books.ac2", false);
    FirstQuitsAfter(book, [&] {
        std::filesystem::copy_file(next, book + ".new");
        std::filesystem::rename(book + ".new", book);
    });
    if (HasFatalFailure()) return;
    constexpr int kCmOpen = 2142;
    ui.host.AnswerFileDialog(pl::IDOK, book);
    ASSERT_TRUE(host.Command(kCmOpen));
    host.Flush();
    ASSERT_EQ(GetCartMgr()->Count(), 1);
    KelCartella* now = GetCartMgr()->GetAt(0);
    EXPECT_FALSE(now->IsReadOnly());
    const KDTabDati& accounts = *now->FindTable(100);
    int cash = -1;
    ASSERT_TRUE(accounts.GetRows().FindRow(11, "1000", cash));
    CStringA balance;
    accounts.GetCellText(cash, 25, balance);
    EXPECT_EQ(balance, "576.00");
    EXPECT_NE(WindowOf(book), nullptr);
    EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
}
