#include "support/gridops.h"

#include "tables/tipodefcampo.h"

#include <functional>
#include <string>

namespace {

using grid::Col;

class SearchOps : public grid::OpsTest {
protected:
    void Put(int row, int field, const char* text) {
        ASSERT_EQ(table->GetRows().SetCellText(row, field, text), 0);
    }
    Posizione Cursor() const { return view->GetCursor().GetPosition(); }
    // The find dialog answered with a text and one of its buttons.
    static void Find(ScriptedUi& ui, std::string text, int button = 10, std::string with = {}) {
        ui.host.ScriptDialog(4031, [=](pl::TDialog& d) {
            d.GetControl(11)->UserSetText(text);
            if (pl::TControl* replace = d.GetControl(13); replace != nullptr && !with.empty())
                replace->UserSetText(with);
            d.Press(button);
        });
    }
};

// A long find text is searched whole: a cell holding only its beginning is no match.
TEST_F(SearchOps, ALongFindTextIsSearchedWhole) {
    Show(3);
    std::string text;
    for (int i = 0; i < 70; ++i) text += "word " + std::to_string(100 + i) + ' ';
    ASSERT_GT(text.size(), 600u);
    Put(1, 10, text.substr(0, 511).c_str());
    Put(2, 10, text.c_str());
    ScriptedUi ui;
    view->GoToCell(0, 0);
    Find(ui, text);
    Command(2190);
    EXPECT_EQ(Cursor(), Posizione(2, 0));
}

TEST_F(SearchOps, SearchWrapsAndFindsALoneMatchAgainTestingTheCurrentCellLast) {
    Show(4);
    Put(1, 11, "the Needle here");
    ScriptedUi ui;
    view->GoToCell(2, 0);
    Find(ui, "needle");  // case is ignored unless asked
    Command(2190);
    EXPECT_EQ(Cursor(), Posizione(1, 1));
    Command(2191);  // F3
    EXPECT_EQ(Cursor(), Posizione(1, 1));
    Command(2191);
    EXPECT_EQ(Cursor(), Posizione(1, 1));
}

// A match left of the cursor in the cursor's own row is found once the search has wrapped
// past the rows above: by Find, by F3, and in a selected block.
TEST_F(SearchOps, AMatchLeftOfTheCursorInItsOwnRowIsFoundAfterTheRowsAbove) {
    Show(4);
    Put(2, 10, "the needle");
    ScriptedUi ui;
    view->GoToCell(2, 2);
    Find(ui, "needle");
    Command(2190);
    EXPECT_EQ(Cursor(), Posizione(2, 0));
    view->GoToCell(2, 1);
    Command(2191);  // F3
    EXPECT_EQ(Cursor(), Posizione(2, 0));

    Put(0, 11, "a needle too");
    view->GoToCell(2, 1);
    Command(2191);
    EXPECT_EQ(Cursor(), Posizione(0, 1));
    Command(2191);
    EXPECT_EQ(Cursor(), Posizione(2, 0));

    // The block of rows 2 and 3, the cursor on its right end.
    Select(2, 2, 3, 0);
    Find(ui, "needle");
    Command(2190);
    EXPECT_EQ(Cursor(), Posizione(2, 0));
}

TEST_F(SearchOps, ADateIsFoundByItsStoredDigitsNotByItsDisplayForm) {
    Show(3, {{"Date", 10, TipoDefCampo::Date}, {"Text", 11}});
    Put(2, 10, "20260115");
    ScriptedUi ui;
    view->GoToCell(0, 1);
    Find(ui, "15.01.2026");
    Command(2190);
    EXPECT_TRUE(LastSays(3018));
    EXPECT_NE(std::string(gw.msgMgr->GetMessage(0)->text.View()).find("\"15.01.2026\""),
              std::string::npos);
    EXPECT_EQ(Cursor(), Posizione(0, 1));
    Find(ui, "20260115");
    Command(2190);
    EXPECT_EQ(Cursor(), Posizione(2, 0));
}

TEST_F(SearchOps, WholeWordsJudgeOnlyTheFirstOccurrence) {
    Show(3);
    Put(0, 10, "xabc abc");
    Put(2, 12, "an abc");
    ScriptedUi ui;
    view->GoToCell(1, 0);
    ui.host.ScriptDialog(4031, [](pl::TDialog& d) {
        d.GetControl(11)->UserSetText("abc");
        d.Press(18);  // whole words only
        d.Press(10);
    });
    Command(2190);
    EXPECT_EQ(Cursor(), Posizione(2, 2));
    Command(2191);  // row 0's cell never matches
    EXPECT_EQ(Cursor(), Posizione(2, 2));
}

TEST_F(SearchOps, ReplaceAllChangesEachCellsFirstOccurrenceSkipsProtectedCellsAndIsOneStep) {
    Show(3, {{"Text", 10}, {"Note", 11}}, 11);
    Put(0, 10, "abcabc");
    Put(2, 10, "xabc");
    Put(1, 11, "abc");
    ScriptedUi ui;
    view->GoToCell(2, 1);
    Find(ui, "abc", 12, "Z");
    Command(2192);
    EXPECT_EQ(Cell(0, 10), "Zabc");
    EXPECT_EQ(Cell(2, 10), "xZ");
    EXPECT_EQ(Cell(1, 11), "abc");
    EXPECT_TRUE(LastSays(3013));
    ASSERT_EQ(History().CountUndo(), 1);
    EXPECT_EQ(History().GetUndoOp()->GetName(), kUndoReplace);
    Command(2169);
    EXPECT_EQ(Cell(0, 10), "abcabc");
    EXPECT_EQ(Cell(2, 10), "xabc");
}

TEST_F(SearchOps, ReplaceConfirmsFromTheTopLeftAndCancelKeepsOneUndoStep) {
    Show(3);
    Put(0, 11, "abc one");
    Put(2, 11, "abc two");
    ScriptedUi ui;
    view->GoToCell(2, 2);
    Find(ui, "abc", 10, "Z");
    ui.host.ScriptDialog(4032, [](pl::TDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(21), "abc one");  // the first cell of the range comes first
        EXPECT_EQ(d.GetDlgItemText(22), "Z one");
        d.Press(25);  // Replace
    });
    ui.host.ScriptDialog(4032, [](pl::TDialog& d) { d.Press(pl::IDCANCEL); });
    Command(2192);
    EXPECT_EQ(Cell(0, 11), "Z one");
    EXPECT_EQ(Cell(2, 11), "abc two");
    ASSERT_EQ(History().CountUndo(), 1);
    Command(2169);
    EXPECT_EQ(Cell(0, 11), "abc one");
}

TEST_F(SearchOps, SearchNextIsOffAfterAReplace) {
    Show(2);
    Put(0, 10, "abc");
    ScriptedUi ui;
    auto enabled = [&] {
        pl::TCommandEnabler ce(2191);
        pl::TEventInfo ev = pl::TEventInfo::ForEnabler(ce);
        EXPECT_TRUE(view->Find(ev));
        return ce.IsEnabled();
    };
    EXPECT_FALSE(enabled());  // nothing searched yet
    Find(ui, "abc");
    Command(2190);
    EXPECT_TRUE(enabled());
    Find(ui, "abc", 12, "abc");
    Command(2192);
    EXPECT_FALSE(enabled());
}

// A field holding a typed character the program cannot keep refuses OK, never the ways out
// that drop what it holds: Cancel, Escape and the close box end Find, Replace and the
// confirmation of one replacement, nothing asked and every cell as it was.
TEST_F(SearchOps, CancelEscapeAndTheCloseBoxEndADialogWhoseFieldHoldsACharacterItCannotKeep) {
    Show(3);
    Put(0, 11, "abc one");
    const std::string lodz = "\u0141\u00f3d\u017a";
    const struct {
        const char* how;
        std::function<void(pl::TDialog&)> leave;
    } ways[] = {
        {"Cancel", [](pl::TDialog& d) { d.Press(pl::IDCANCEL); }},
        {"Escape",
         [](pl::TDialog&) {
             pl::DeliverKeyDown(pl::VK_ESCAPE, {});
             pl::DeliverKeyUp(pl::VK_ESCAPE, {});
         }},
        {"close box", [](pl::TDialog& d) { d.SendMessage(pl::WM_CLOSE); }},
    };
    const auto typeInto = [&](pl::TDialog& d, int field) {
        pl::TControl* control = d.GetControl(field);
        ASSERT_NE(control, nullptr);
        control->SetFocus();
        EXPECT_TRUE(control->UserType(lodz));
        EXPECT_TRUE(control->HoldsUnkeptText());
    };
    for (const auto& way : ways) {
        for (const int command : {2190, 2192}) {  // Find, Replace
            ScriptedUi ui;
            bool ended = false;
            ui.host.ScriptDialog(4031, [&](pl::TDialog& d) {
                typeInto(d, 11);
                if (command == 2192) typeInto(d, 13);
                way.leave(d);
                ended = d.HasEnded();
            });
            Command(command);
            EXPECT_TRUE(ended) << way.how << " " << command;
            EXPECT_EQ(Cell(0, 11), "abc one") << way.how << " " << command;
        }
        ScriptedUi ui;
        bool ended = false;
        Find(ui, "abc", 10, "Z");
        ui.host.ScriptDialog(4032, [&](pl::TDialog& d) {
            typeInto(d, 22);
            way.leave(d);
            ended = d.HasEnded();
        });
        Command(2192);
        EXPECT_TRUE(ended) << way.how << " one replacement";
        EXPECT_EQ(Cell(0, 11), "abc one") << way.how << " one replacement";
    }
    EXPECT_EQ(Messages(), 0);
}

// A text picked from the find history replaces what was typed in the field: a character the
// program cannot keep, typed before the pick, no longer holds the search back.
TEST_F(SearchOps, AHistoryTextPickedOverAnUnkeptCharacterIsSearched) {
    Show(3);
    Put(2, 11, "abc");
    ScriptedUi ui;
    view->GoToCell(0, 0);
    Find(ui, "abc");
    Command(2190);
    ASSERT_EQ(Cursor(), Posizione(2, 1));
    view->GoToCell(0, 0);
    ui.host.ScriptDialog(4031, [](pl::TDialog& d) {
        pl::TControl* combo = d.GetControl(11);
        EXPECT_TRUE(combo->UserType("\u0141\u00f3d\u017a"));
        const int abc = combo->FindStringExact("abc");
        ASSERT_GE(abc, 0);
        combo->UserSelect(abc);
        d.Press(10);
    });
    Command(2190);
    EXPECT_EQ(Cursor(), Posizione(2, 1));
}

TEST_F(SearchOps, GoToTakesRowsNumberedFromOne) {
    Show(4);
    ScriptedUi ui;
    for (const auto& [typed, row] :
         std::vector<std::pair<const char*, int>>{{"4", 3}, {"2", 1}, {"0", 1}}) {
        ui.host.ScriptDialog(4020, [typed = std::string(typed)](pl::TDialog& d) {
            d.GetControl(11)->UserSetText(typed);
            d.Press(pl::IDOK);
        });
        Command(2193);
        EXPECT_EQ(Cursor().GetRow(), row) << typed;
    }
}

}  // namespace
