// A document whose command waits in a box: whatever that box's loop runs (another program's
// DOC_CLOSE among it) never frees the document under the command. A close asked for meanwhile
// is carried out once the command has ended, and the command service holds its clients until
// then.
#include "accounting/dlgbloccaregistrazioni.h"
#include "accounting/rowinfopane.h"
#include "accounting/smartfill.h"
#include "base/dlgavvisamessaggi.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "exchange/dlgcd_importafile.h"
#include "exchange/dlgcd_importamov.h"
#include "platform/dialog.h"
#include "platform/vkeys.h"
#include "shell/infowindow.h"
#include "shell/shellapp.h"
#include "support/viewcolumn.h"
#include "shell/tddeserver.h"
#include "support/doubleentryledger.h"
#include "support/kelddeclient.h"
#include "support/scopedhelpers.h"
#include "support/slowclient.h"
#include "support/stdstring.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "view/kdtview.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace {

enum : int { kCmRecheck = 2259, kCmImport = 9042, kCmLock = 5000 };

class DocumentInUse : public ShellApp {
public:  // the cases below reach into the fixture
    using ShellApp::files;
    using ShellApp::Frame;
    using ShellApp::host;
    using ShellApp::ui;
    using ShellApp::WindowOf;

    // Books of rows transactions (enough for the recheck's helper threads); with a faulty row,
    // one of them names an account the chart does not have, so that a recheck stops at it with
    // its warning box.
    void OpenBooks(int rows, bool faultyRow = true) {
        path = files.File("books.ac2");
        {
            DoubleEntryLedger ledger(100);
            ledger.AddChartOfAccounts();
            for (int i = 0; i < rows; ++i) {
                const std::string number = std::to_string(i + 1);
                ledger.AddStoredTransaction({{10, "20250201"},
                                             {11, number.c_str()},
                                             {12, "Sale"},
                                             {50, "1000"},
                                             {51, faultyRow && i == rows / 2 ? "9999" : "3000"},
                                             {52, "10"}});
            }
            ledger.doc.WriteBasicData();
            ASSERT_TRUE(SaveDocumentFile(ledger.doc, CStringA(path.c_str())));
        }
        Start({"/opt/kelmor/kelmor", path.c_str()});
        ASSERT_EQ(GetCartMgr()->Count(), 1);
        doc = GetCartMgr()->GetAt(0);
        KelDataWindow* window = WindowOf(path);
        ASSERT_NE(window, nullptr);
        view = window->ShowTable(103, -1, -1, -1);
        ASSERT_NE(view, nullptr);
    }

    // The warning box of the command closes the document as the command service does, and
    // notes whether the document was still there when the box was answered.
    void CloseFromTheWarningBox() {
        ui.host.ScriptDialog(DlgAvvisaMessaggi::kTemplateId, [this](pl::TDialog& d) {
            CloseAsTheServerDoes();
            d.Press(DlgAvvisaMessaggi::kDontWarnId);  // no more boxes for the rows after it
        });
    }
    void CloseAsTheServerDoes() {
        ++closesAsked;
        closeAcknowledged = GetCartMgr()->Close(doc);
        stillOpenAfterTheClose = GetCartMgr()->Count() == 1;
    }

    // One choice in the information pane's list, which has the keyboard.
    void ShowChoice(const char* shown, const char* value) {
        InfoWindow* pane = GetInfoWindow();
        ASSERT_NE(pane, nullptr);
        pane->SetMode(RowInfoPane::ModeList);
        pane->Clear();
        ContCampo item;
        item.SetField(kTagItemShown, shown);
        item.SetField(kTagItemInsert, value);
        ListaContCampo items;
        items.Add(item);
        pane->SetListItems(items);
        pane->FillListBox();
        ASSERT_TRUE(pane->FocusList());
    }

    // The autosave on at every tick of its timer.
    static void AutoSaveAtEveryTick(bool withoutAsking) {
        ImpostazioniBase settings = *GetSettings();
        settings.SaveAutomatically = true;
        settings.SaveWithoutAsking = withoutAsking;
        settings.SaveInterval = 0;
        settings.CreateBackup = false;
        SetSettings(settings);
    }
    // A close asked by a command that has ended, to be carried out on the loop's next turn.
    void CloseAsACommandDoes() {
        UsoCartella uso(doc);
        EXPECT_TRUE(GetCartMgr()->Close(doc));
    }

    // Sends what the client has written and lets the service answer until it holds answers
    // in all.
    void ServeUntil(SlowClient& client, std::size_t answers) {
        for (int i = 0; i < kMaxRounds && client.answers.size() < answers; ++i) {
            ASSERT_TRUE(client.Flush());
            host.PumpIo(kPollMs);
            client.Receive();
        }
    }

    std::string path;
    KelCartella* doc = nullptr;
    KDTView* view = nullptr;
    int closesAsked = 0;
    bool closeAcknowledged = false;
    bool stillOpenAfterTheClose = false;
};

// Each command runs to its end on a live document, then the close is carried out.
TEST_F(DocumentInUse, ACloseFromABoxOfItsCommandWaitsForTheCommandToEnd) {
    struct Case {
        const char* name;
        std::function<void(DocumentInUse&)> run;
        bool faultyRow = true;
    };
    const Case cases[] = {
        {"cell write",
         [](DocumentInUse& t) {
             t.CloseFromTheWarningBox();
             t.view->GoToCell(0, ViewColumnOf(*t.view, 51));
             t.host.TypeText("9999");
             t.host.PressKey(pl::VK_RETURN);
         }},
        {"recheck",
         [](DocumentInUse& t) {
             t.CloseFromTheWarningBox();
             EXPECT_TRUE(t.host.Command(kCmRecheck));
         }},
        {"import",
         [](DocumentInUse& t) {
             std::string lines;
             // A date it cannot read is said at its row in a box; what its recheck finds goes
             // to the Messages pane.
             for (int i = 0; i < 5000; ++i)
                 lines += std::string(i == 2500 ? "20251345" : "20250110") + "\t\tImported\t1000\t3000\t5\r\n";
             const std::string file = t.files.File("import.txt");
             FILE* f = std::fopen(file.c_str(), "wb");
             ASSERT_NE(f, nullptr);
             std::fwrite(lines.data(), 1, lines.size(), f);
             std::fclose(f);
             t.ui.host.ScriptDialog(DlgCD_ImportaFile::kTemplateId, [file](pl::TDialog& d) {
                 d.GetControl(DlgCD_ImportaFile::kTransactions)->UserClick();
                 d.GetControl(DlgCD_ImportaFile::kTypes)->UserSelect(2);
                 d.GetControl(DlgCD_ImportaFile::kFileName)->UserSetText(file);
                 d.Press(pl::IDOK);
             });
             t.ui.host.PressInDialog(DlgCD_ImportaMov::kTemplateId, pl::IDOK);
             t.CloseFromTheWarningBox();
             EXPECT_TRUE(t.host.Command(kCmImport));
         }},
        {"pick from the information pane",
         [](DocumentInUse& t) {
             t.view->GoToCell(0, ViewColumnOf(*t.view, 51));
             t.host.TypeText("9");
             t.ShowChoice("Unknown", "9999");
             t.CloseFromTheWarningBox();
             t.host.PressKey(pl::VK_RETURN);  // in the pane's list: its own road to the cell
         }},
        {"lock",
         [](DocumentInUse& t) {
             t.ui.host.ScriptDialog(DlgBloccaRegistrazioni::kTemplateId, [&t](pl::TDialog& d) {
                 t.CloseAsTheServerDoes();
                 d.GetControl(DlgBloccaRegistrazioni::kNewDate)->UserSetText("28.02.2025");
                 d.Press(pl::IDOK);
             });
             EXPECT_TRUE(t.host.Command(kCmLock));
         },
         false},
    };
    for (const Case& c : cases) {
        for (int helpers : {0, 4}) {
            SCOPED_TRACE(std::string(c.name) + ", helpers " + std::to_string(helpers));
            ScopedHelpers threads(helpers);
            OpenBooks(600, c.faultyRow);
            if (HasFatalFailure()) return;
            closesAsked = 0;
            c.run(*this);
            EXPECT_EQ(closesAsked, 1);
            EXPECT_TRUE(closeAcknowledged);
            EXPECT_TRUE(stillOpenAfterTheClose);
            EXPECT_EQ(GetCartMgr()->Count(), 0);  // the loop carried the close out
            EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
            app.reset();
            host.Flush();
        }
    }
}

// Another program's DOC_CLOSE while the user answers the box of a cell write: the service holds
// it until the write has ended, then closes the document and acknowledges.
TEST_F(DocumentInUse, TheCommandServiceHoldsAClientWhileABoxIsUp) {
    OpenBooks(3);
    TDDEServer* server = GetDdeServer();
    ASSERT_NE(server, nullptr);
    std::unique_ptr<KelddeRun> client;
    bool heldWhileTheBoxWasUp = false;
    ui.host.ScriptDialog(DlgAvvisaMessaggi::kTemplateId, [&](pl::TDialog& d) {
        client = std::make_unique<KelddeRun>(std::vector<std::string>{"execute", "DOC_CLOSE;books"});
        // Until the service has read the command: then it holds it.
        bool read = false;
        for (int i = 0; i < kMaxRounds && !read; ++i) {
            host.PumpIo(kPollMs);
            read = Client()->DdeSocket() != nullptr && Client()->DdeSocket()->PendingCount() == 1;
        }
        for (int i = 0; i < 5; ++i) host.PumpIo(kPollMs);
        heldWhileTheBoxWasUp = read && !client->Finished() && GetCartMgr()->Count() == 1;
        d.Press(pl::IDOK);
    });
    view->GoToCell(0, ViewColumnOf(*view, 51));
    host.TypeText("9999");
    host.PressKey(pl::VK_RETURN);
    EXPECT_TRUE(heldWhileTheBoxWasUp);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(GetCartMgr()->Count(), 1);  // nothing ran since the box went
    for (int i = 0; i < kMaxRounds && !client->Finished(); ++i) host.PumpIo(kPollMs);
    EXPECT_EQ(client->exitCode, 0);
    EXPECT_EQ(GetCartMgr()->Count(), 0);
}

// The autosave's timer runs a document's code from the loop: a close asked meanwhile (from one
// of its boxes, or by a command that ended just before) never frees the document under the
// save, and a document whose close waits is not saved, whatever the user answered to it.
TEST_F(DocumentInUse, TheAutoSaveHoldsItsDocumentAndLeavesOneWhoseCloseWaits) {
    enum Close { BeforeTheTick, FromTheReplaceQuestion, FromTheSaveQuestion };
    struct Case {
        const char* name;
        Close close;
        bool written;
    };
    const Case cases[] = {
        {"a close waiting from a command that has ended", BeforeTheTick, false},
        {"a close from the question before replacing a converted file", FromTheReplaceQuestion,
         true},
        {"a close from the autosave's own question", FromTheSaveQuestion, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenBooks(3, false);
        if (HasFatalFailure()) return;
        AutoSaveAtEveryTick(c.close != FromTheSaveQuestion);
        const std::string original = ReadFileBytes(path);
        doc->GetBasicData().Intestazione1 = "changed";
        doc->SetModified(true);
        closesAsked = 0;
        if (c.close == BeforeTheTick) {
            CloseAsACommandDoes();
        } else {
            doc->SetConverted(c.close == FromTheReplaceQuestion);
            ui.host.AnswerMessageBox(pl::IDYES, [this] { CloseAsTheServerDoes(); });
        }
        // The tick, as the host delivers it, before the loop's next turn.
        Client()->SendMessage(pl::WM_TIMER, ShBaseClient::kAutoSaveTimer);
        host.Flush();
        if (c.close != BeforeTheTick) {
            EXPECT_EQ(closesAsked, 1);
            EXPECT_TRUE(closeAcknowledged);
            EXPECT_TRUE(stillOpenAfterTheClose);
        }
        EXPECT_EQ(GetCartMgr()->Count(), 0);
        EXPECT_EQ(ReadFileBytes(path) != original, c.written);
        app.reset();
        host.Flush();
    }
}

// Close All and the close box of a document's frame ask about the document from outside its
// window: a close carried out by the loop that the question runs waits for the answer.
TEST_F(DocumentInUse, TheCloseQuestionHoldsTheDocumentItAsksAbout) {
    enum : int { kCmCloseAll = 2144 };
    struct Case {
        const char* name;
        std::function<void(DocumentInUse&)> close;
    };
    const Case cases[] = {
        {"Close All", [](DocumentInUse& t) { EXPECT_TRUE(t.host.Command(kCmCloseAll)); }},
        {"the close box of its frame",
         [](DocumentInUse& t) {
             pl::TWindow* frame = t.WindowOf(t.path)->GetWindow();
             frame->SendMessage(pl::WM_SYSCOMMAND, pl::SC_CLOSE);
             t.host.Flush();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenBooks(3, false);
        if (HasFatalFailure()) return;
        doc->SetModified(true);
        CloseAsACommandDoes();
        bool heldThroughTheLoop = false;
        ui.host.AnswerMessageBox(pl::IDNO, [&] {
            host.Flush();  // the close noted before runs here
            heldThroughTheLoop = GetCartMgr()->Count() == 1 && doc->IsClosePending();
        });
        c.close(*this);
        EXPECT_TRUE(heldThroughTheLoop);
        EXPECT_EQ(GetCartMgr()->Count(), 0);
        app.reset();
        host.Flush();
    }
}

// A file whose close was asked for (its question answered) and waits for the loop's next turn,
// opened meanwhile: the close goes first and the file opens again as it is on disk, with its
// window. Whoever asked finds it open afterwards.
TEST_F(DocumentInUse, AnOpenOfAFileWhoseCloseWaitsOpensItAgainFromTheFile) {
    for (bool overTheService : {false, true}) {
        SCOPED_TRACE(overTheService ? "asked for by another program" : "dropped on the frame");
        OpenBooks(3, false);
        if (HasFatalFailure()) return;
        // Another program's conversation, open before the close as it may stay open for long.
        std::optional<SlowClient> other;
        if (overTheService) {
            other.emplace(Client()->DdeSocket()->SocketPath());
            ServeUntil(*other, 1);
        }
        doc->GetBasicData().Intestazione1 = "not saved";
        doc->SetModified(true);
        CloseAsACommandDoes();
        if (overTheService) {
            other->Send(pl::XTYP_EXECUTE, "", "DOC_OPEN;" + path);
            ServeUntil(*other, 2);  // served before the loop's next turn, as a box's end serves it
            ASSERT_EQ(other->answers.size(), 2u);
            EXPECT_NE(other->answers[1].value & pl::DDE_FACK, 0u);
        } else {
            host.DropFiles(*Frame(), {path});
        }
        host.Flush();  // the loop's next turn
        EXPECT_EQ(GetCartMgr()->Count(), 1);
        if (const KelCartella* again = GetCartMgr()->FindByPath(CStringA(path.c_str()), false)) {
            EXPECT_FALSE(again->IsModified());
            EXPECT_NE(S(again->GetBasicData().Intestazione1), "not saved");
            EXPECT_NE(WindowOf(path), nullptr);
        } else {
            ADD_FAILURE() << "the file is not open";
        }
        app.reset();
        host.Flush();
    }
}

}  // namespace
