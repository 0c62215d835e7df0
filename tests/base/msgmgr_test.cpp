#include "base/msgmgr.h"

#include "base/dlgavvisamessaggi.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "platform/vkeys.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The manager never looks inside a unit; these stand for two tables.
alignas(8) char g_units[2];
// Only the addresses matter: two different bytes give two units that compare unequal. Neither
// pointer may be dereferenced.
KelDataUnit* const Accounts = reinterpret_cast<KelDataUnit*>(&g_units[0]);
KelDataUnit* const Nameless = reinterpret_cast<KelDataUnit*>(&g_units[1]);

// Keeps its lines in the same order as the manager's list, so an index means the same message in
// both.
class RecordingPane : public MsgPane {
public:
    void InsertLine(const CStringA& text) override { lines.insert(lines.begin(), text.CStr()); }
    void DeleteLine(int index) override {
        // A failed assertion returns from this function, so an index out of range is reported and
        // never reaches the erase.
        ASSERT_GE(index, 0);
        ASSERT_LT(index, static_cast<int>(lines.size()));
        lines.erase(lines.begin() + index);
    }
    void Clear() override { lines.clear(); }
    void SetMsgMgr(MsgMgr* m) override { manager = m; }

    std::deque<std::string> lines;  // newest first: inserting at the front must stay cheap
    // Starts as a marker that is neither null nor a real manager, so a pane that was set to null
    // can be told from one that was never touched.
    MsgMgr* manager = reinterpret_cast<MsgMgr*>(1);
};

class FakeLinks : public MsgMgrLinks {
public:
    // Every unit but Accounts has an empty name, which is how the tests reach the prefix without a
    // table name.
    CStringA GetUnitName(const KelDataUnit& unit) const override {
        return &unit == Accounts ? CStringA("Accounts") : CStringA();
    }
    bool ContainsDataUnit(const KelDataUnit& unit) const override { return open.count(&unit) != 0; }
    pl::TWindow* FindAlertParent(const KelDataUnit*) const override { return nullptr; }
    void ShowTableAt(KelDataUnit& unit, Posizione pos) override { shown.push_back({&unit, pos}); }

    // The tables that count as open. It starts empty, so a test must add a unit before the manager
    // will go to it or keep its messages in a refresh.
    std::set<const KelDataUnit*> open;
    std::vector<std::pair<KelDataUnit*, Posizione>> shown;
};

class MsgMgrTest : public ::testing::Test {
protected:
    MsgMgrTest() {
        mgr.SetLinks(&links);
        mgr.SetWindow(&pane);
    }
    // Most tests are about the list, not the warning dialog.
    void Quiet() { mgr.SetShowDialogs(false); }

    ProgramStrings strings;
    ScriptedUi ui;
    RecordingPane pane;
    FakeLinks links;
    // Declared last and so destroyed first, while the pane that its destructor detaches still
    // exists.
    MsgMgr mgr;
};

TEST_F(MsgMgrTest, PrefixNamesTableRowAndColumnCountingFromOne) {
    struct Case {
        KelDataUnit* unit;
        int row, column;
        const char* prefix;
    };
    // Positions count from zero and the text from one, so (4, 2) reads Row 5,Column 3. A -1 leaves
    // out its part, and a null unit gives no prefix even with a valid position.
    const Case cases[] = {
        {Accounts, 4, 2, "[Accounts : Row 5,Column 3] "},
        {Accounts, -1, 2, "[Accounts : Column 3] "},
        {Accounts, 0, -1, "[Accounts : Row 1] "},
        {Accounts, -1, -1, "[Accounts] "},
        {Nameless, 0, -1, "[Row 1] "},
        {Nameless, 2, 0, "[Row 3,Column 1] "},
        {Nameless, -1, -1, ""},
        {nullptr, 4, 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(mgr.FormatPosition(c.unit, Posizione(c.row, c.column)).CStr(), c.prefix)
            << c.row << "," << c.column;
}

TEST_F(MsgMgrTest, ItemStandsInQuotesAheadOfTheTextAndPrefix) {
    Quiet();
    mgr.ShowItemText("Cash", "is not an account");
    mgr.ShowItemTextAt(Accounts, "1000", "duplicate", Posizione(1, 0));
    mgr.ShowItemTextAt(Accounts, "", "no item", Posizione(1, -1));
    ASSERT_EQ(mgr.GetMessageCount(), 3);
    // Index 0 is the newest message, so the first one told stands at 2. An empty item, as in the
    // third, brings no quotes.
    EXPECT_STREQ(mgr.GetMessage(2)->text.CStr(), "\"Cash\" is not an account");
    EXPECT_STREQ(mgr.GetMessage(1)->text.CStr(), "[Accounts : Row 2,Column 1] \"1000\" duplicate");
    EXPECT_STREQ(mgr.GetMessage(0)->text.CStr(), "[Accounts : Row 2] no item");
    EXPECT_STREQ(mgr.GetLast().CStr(), "[Accounts : Row 2] no item");
    EXPECT_EQ(mgr.GetMessage(1)->unit, Accounts);
    EXPECT_EQ(mgr.GetMessage(1)->pos, Posizione(1, 0));
}

TEST_F(MsgMgrTest, StringTableMessageCarriesItsText) {
    Quiet();
    mgr.ShowMessageAt(Accounts, 3029, Posizione(0, 5));
    EXPECT_STREQ(mgr.GetLast().CStr(),
                 "[Accounts : Row 1,Column 6] Data field not found: probably relates to a "
                 "previously filed version");
}

TEST_F(MsgMgrTest, NewestFirstAndTheLimitDropsTheOldestFromListAndPane) {
    Quiet();
    // Goes one past the limit of 30000: message 30001 enters at the front and message 1 drops out,
    // which leaves 2 as the oldest.
    for (int i = 1; i <= MsgMgr::MaxMessages + 1; ++i)
        mgr.ShowItemText("", CStringA(std::to_string(i).c_str()));
    ASSERT_EQ(mgr.GetMessageCount(), MsgMgr::MaxMessages);
    ASSERT_EQ(pane.lines.size(), static_cast<size_t>(MsgMgr::MaxMessages));
    EXPECT_STREQ(mgr.GetMessage(0)->text.CStr(), "30001");
    EXPECT_STREQ(mgr.GetMessage(MsgMgr::MaxMessages - 1)->text.CStr(), "2");
    EXPECT_EQ(pane.lines.front(), "30001");
    EXPECT_EQ(pane.lines.back(), "2");
    // The index just past the end gives null and not the dropped message.
    EXPECT_EQ(mgr.GetMessage(MsgMgr::MaxMessages), nullptr);
}

TEST_F(MsgMgrTest, WarningDialogShowsTheLineWithTheBeepBoxSet) {
    std::string text;
    bool beepChecked = false;
    ui.host.ScriptDialog(DlgAvvisaMessaggi::kTemplateId, [&](pl::TDialog& d) {
        text = d.GetDlgItemText(DlgAvvisaMessaggi::kTextId);
        beepChecked = d.IsDlgButtonChecked(DlgAvvisaMessaggi::kBeepCheckId) == pl::BST_CHECKED;
        d.Press(pl::IDOK);
    });
    // The script has to be registered before this call, since the dialog opens and closes within
    // it.
    mgr.ShowItemTextAt(Accounts, "", "check failed", Posizione(3, -1));
    ASSERT_EQ(ui.host.Dialogs().size(), 1u);
    EXPECT_EQ(text, "[Accounts : Row 4] check failed");
    EXPECT_TRUE(beepChecked);
    EXPECT_EQ(ui.host.Beeps(), std::vector<pl::u32>{pl::MB_OK});
}

// While a guard lives, what the manager is told goes to the pane alone, whatever the code under
// it switches on (no box is scripted: one would fail the test). Afterwards the boxes are what
// the guard's parameter says: as the user had them, or as the code left them.
TEST_F(MsgMgrTest, TheGuardsKeepBoxesShutAndGiveBackWhatTheirParameterSays) {
    // The guard below takes no argument and finds the manager through the global accessor, so this
    // one must be installed.
    ScopedInstall<MsgMgr> installed{&mgr};
    // The guard's parameter is a template argument, so the lambda is a template too and is called
    // through operator() with the value spelled out.
    const auto run = [&]<BoxPoi poi>(bool user, bool code) {
        mgr.SetShowDialogs(user);
        {
            // Saves the user's choice before the code under it makes its own, and gives back one
            // of the two when the inner block ends.
            const SoloNelPannello<poi> guard;
            mgr.SetShowDialogs(code);
            mgr.ShowItemText("", "told");
        }
        return mgr.GetShowDialogs();
    };
    for (const bool user : {true, false}) {
        for (const bool code : {true, false}) {
            // With user true and code false, ComeUtente returns true and ComeLasciati returns
            // false.
            EXPECT_EQ(run.operator()<BoxPoi::ComeUtente>(user, code), user) << user << code;
            EXPECT_EQ(run.operator()<BoxPoi::ComeLasciati>(user, code), code) << user << code;
        }
    }
    // Four combinations for each of two guards make eight messages, and each one reached the pane.
    EXPECT_EQ(pane.lines.size(), 8u);
    EXPECT_TRUE(ui.host.Dialogs().empty());
}

TEST_F(MsgMgrTest, DontWarnLeavesLaterMessagesOnlyCollectedUntilSwitchedOnAgain) {
    // Scripted once: if the second or third message opened a dialog, it would have no script to
    // answer it.
    ui.host.PressInDialog(DlgAvvisaMessaggi::kTemplateId, DlgAvvisaMessaggi::kDontWarnId);
    mgr.ShowItemText("", "first");
    EXPECT_FALSE(mgr.GetShowDialogs());
    mgr.ShowItemText("", "second");
    mgr.ShowItemText("", "third");
    EXPECT_EQ(ui.host.Dialogs().size(), 1u);
    // Switching off the dialogs does not silence the manager, so all three messages beep.
    EXPECT_EQ(ui.host.Beeps().size(), 3u);
    EXPECT_EQ(mgr.GetMessageCount(), 3);
    EXPECT_EQ(pane.lines.front(), "third");

    mgr.SetShowDialogs(true);
    ui.host.PressInDialog(DlgAvvisaMessaggi::kTemplateId, pl::IDOK);
    mgr.ShowItemText("", "fourth");
    EXPECT_EQ(ui.host.Dialogs().size(), 2u);
}

TEST_F(MsgMgrTest, BeepFollowsTheCheckBoxOnOkButNotOnEscape) {
    // Builds a script that clears the beep box and then leaves by the given button. Cancel goes
    // through the Escape key, as that way out is the one under test.
    auto uncheckThen = [](int button) {
        return [button](pl::TDialog& d) {
            d.Press(DlgAvvisaMessaggi::kBeepCheckId);  // the automatic box toggles off
            if (button == pl::IDCANCEL)
                d.PreProcessKey(pl::VK_ESCAPE, false, false, false);
            else
                d.Press(button);
        };
    };
    ui.host.ScriptDialog(DlgAvvisaMessaggi::kTemplateId, uncheckThen(pl::IDCANCEL));
    mgr.ShowItemText("", "one");
    // Escape discards the change to the box, so the beep stays on although the box was cleared.
    EXPECT_TRUE(mgr.GetBeep());
    ui.host.ScriptDialog(DlgAvvisaMessaggi::kTemplateId, uncheckThen(pl::IDOK));
    mgr.ShowItemText("", "two");
    EXPECT_FALSE(mgr.GetBeep());
    // Starts true, so the false expected at the end can only have come from the dialog.
    bool beepChecked = true;
    ui.host.ScriptDialog(DlgAvvisaMessaggi::kTemplateId, [&](pl::TDialog& d) {
        beepChecked = d.IsDlgButtonChecked(DlgAvvisaMessaggi::kBeepCheckId) == pl::BST_CHECKED;
        d.Press(pl::IDOK);
    });
    mgr.ShowItemText("", "three");
    // The second message still beeped, because its own dialog switched the sound off only after
    // the beep.
    EXPECT_EQ(ui.host.Beeps().size(), 2u);  // the third came silently
    EXPECT_FALSE(beepChecked);
}

TEST(DlgAvvisaMessaggi, EachWayOutGivesItsCodeAndTheSignal) {
    struct Caso { int button; int result; bool signal; };
    // The script clears the box, which starts out checked, in each case. Two ways out keep the
    // change and give false, while Escape gives back the original true.
    const Caso casi[] = {
        {pl::IDOK, pl::IDOK, false},
        {DlgAvvisaMessaggi::kDontWarnId, DlgAvvisaMessaggi::kDontWarnResult, false},
        {pl::IDCANCEL, pl::IDCANCEL, true},  // Escape drops the change of the box
    };
    for (const Caso& c : casi) {
        // A fresh host for each case, so no script is left over from the one before.
        ScriptedUi ui;
        ui.host.ScriptDialog(DlgAvvisaMessaggi::kTemplateId, [&](pl::TDialog& d) {
            d.Press(DlgAvvisaMessaggi::kBeepCheckId);
            if (c.button == pl::IDCANCEL)
                d.PreProcessKey(pl::VK_ESCAPE, false, false, false);
            else
                d.Press(c.button);
        });
        DlgAvvisaMessaggi dialog(nullptr, "text");
        EXPECT_EQ(dialog.Execute(), c.result) << c.button;
        EXPECT_EQ(dialog.GetAcousticSignal(), c.signal) << c.button;
    }
}

TEST_F(MsgMgrTest, GoToMessageShowsAnOpenTableAndBeepsForTheRest) {
    Quiet();
    mgr.ShowItemTextAt(Accounts, "", "at a cell", Posizione(4, 2));    // index 3
    mgr.ShowItemTextAt(Accounts, "", "whole column", Posizione(-1, 2)); // index 2
    mgr.ShowItemText("", "no table");                                 // index 1
    mgr.ShowItemTextAt(Nameless, "", "closed", Posizione(0, 0));        // index 0
    // Pushes the earlier messages back by one: "at a cell" ends at index 4, "whole column" at 3,
    // "no table" at 2 and "closed" at 1.
    mgr.ShowItemText("", "last");                                     // index 0
    links.open.insert(Accounts);
    // Collecting the messages has already beeped, so only the beeps added from here on are
    // compared.
    size_t beeps = ui.host.Beeps().size();

    mgr.GoToMessage(4);
    ASSERT_EQ(links.shown.size(), 1u);
    EXPECT_EQ(links.shown[0].first, Accounts);
    EXPECT_EQ(links.shown[0].second, Posizione(4, 2));
    // A position without a row is passed over in silence, and so is index -1. A beep is kept for
    // messages whose table cannot be shown.
    mgr.GoToMessage(3);  // no row: nothing
    mgr.GoToMessage(-1);
    EXPECT_EQ(links.shown.size(), 1u);
    EXPECT_EQ(ui.host.Beeps().size(), beeps);

    mgr.GoToMessage(2);   // no table
    mgr.GoToMessage(1);   // document closed
    mgr.GoToMessage(99);  // no such message
    EXPECT_EQ(links.shown.size(), 1u);
    EXPECT_EQ(ui.host.Beeps().size(), beeps + 3);
}

TEST_F(MsgMgrTest, RefreshKeepsOnlyMessagesOfOpenTablesInOrder) {
    Quiet();
    links.open.insert(Accounts);
    mgr.ShowItemTextAt(Accounts, "", "a", Posizione(0, -1));
    mgr.ShowItemText("", "general");
    mgr.ShowItemTextAt(Nameless, "", "b", Posizione(1, -1));
    mgr.ShowItemTextAt(Accounts, "", "c", Posizione(2, -1));
    // Drops the messages of closed tables and also the general one, which has no table at all. The
    // pane is then expected to match the shortened list line by line.
    mgr.RefreshWindow();
    ASSERT_EQ(mgr.GetMessageCount(), 2);
    EXPECT_STREQ(mgr.GetMessage(0)->text.CStr(), "[Accounts : Row 3] c");
    EXPECT_STREQ(mgr.GetMessage(1)->text.CStr(), "[Accounts : Row 1] a");
    EXPECT_EQ(pane.lines, (std::deque<std::string>{"[Accounts : Row 3] c", "[Accounts : Row 1] a"}));
}

TEST_F(MsgMgrTest, WithoutAPaneClearAndRefreshLeaveTheListAlone) {
    Quiet();
    mgr.ShowItemText("", "kept");
    mgr.ReleaseWindow(&pane);
    // Without a pane both calls do nothing, so messages collected meanwhile are not lost.
    mgr.ClearMessages();
    mgr.RefreshWindow();
    EXPECT_EQ(mgr.GetMessageCount(), 1);
    mgr.ShowItemText("", "collected without pane");
    EXPECT_EQ(mgr.GetMessageCount(), 2);
    // Releasing the pane neither empties it nor sends it further lines, so it still shows just
    // "kept".
    EXPECT_EQ(pane.lines.size(), 1u);

    mgr.SetWindow(&pane);
    mgr.ClearMessages();
    EXPECT_EQ(mgr.GetMessageCount(), 0);
    EXPECT_TRUE(pane.lines.empty());
}

TEST(MsgMgr, ReleasingAnotherPaneKeepsTheAttachedOneAndTheEndDetachesIt) {
    RecordingPane attached, other;
    {
        // The inner block ends the manager while its pane lives on, which lets the test see what
        // its destructor does to the pane.
        MsgMgr mgr;
        mgr.SetWindow(&attached);
        mgr.ReleaseWindow(&other);
        EXPECT_EQ(mgr.GetWindow(), &attached);
    }
    EXPECT_EQ(attached.manager, nullptr);
    // The other pane still has its starting marker, so releasing it without its being attached did
    // not touch it.
    EXPECT_NE(other.manager, nullptr);
}

TEST(MsgMgr, AccessorIsNullUntilOneIsInstalled) {
    // Returns the manager installed until now, which is put back at the end for the tests that
    // follow.
    MsgMgr* before = SetMsgMgr(nullptr);
    EXPECT_EQ(GetMsgMgr(), nullptr);
    {
        MsgMgr mgr;
        SetMsgMgr(&mgr);
        EXPECT_EQ(GetMsgMgr(), &mgr);
    }
    // Nobody cleared the accessor by hand: the manager's destructor must do it, or this would be a
    // dangling pointer.
    EXPECT_EQ(GetMsgMgr(), nullptr);
    SetMsgMgr(before);
}

}  // namespace
