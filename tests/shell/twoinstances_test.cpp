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
#include "shell/msgwin.h"
#include "shell/shellapp.h"
#include "support/kelddeclient.h"
#include "support/stdstring.h"
#include "tables/dlgimpostazionibase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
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
