#include "support/gridops.h"

#include "base/waittool.h"
#include "platform/scopedinstall.h"
#include "documents/kelaction.h"
#include "support/programstrings.h"
#include "support/recordingprogress.h"
#include "support/scopedglobals.h"
#include "tables/stileriga.h"
#include "tables/strurigheestrai.h"
#include "tables/tipovistelist.h"
#include "view/kdtviewcommands.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using grid::Col;

class SortOps : public grid::OpsTest {
protected:
    std::vector<std::string> Column(int field) const {
        std::vector<std::string> out;
        for (int r = 0; r < table->RowCount(); ++r) out.emplace_back(Cell(r, field).View());
        return out;
    }
    int Style(int row) { return table->GetRows().RowAt(row)->GetStyle(); }
    bool Enabled(int id, int* check = nullptr) {
        pl::TCommandEnabler ce(id);
        pl::TEventInfo ev = pl::TEventInfo::ForEnabler(ce);
        EXPECT_TRUE(view->Find(ev)) << id;
        if (check != nullptr) *check = ce.GetCheck();
        return ce.IsEnabled();
    }
};

// The rows going out of the kind's sums, the extraction and the kept rows coming back are
// one bar that only moves forward, says what it does in every drawing and ends full, with or
// without an undo step keeping the rows.
TEST_F(SortOps, TheExtractionIsOneBarThatOnlyMovesForward) {
    ProgramStrings strings;
    doc.SetAction(std::make_unique<KelAction>(&doc));  // notifies every row, a step each
    Show(300);
    for (bool steps : {true, false}) {
        History().SetMaxLevels(steps ? StoriaUndo::kDefaultLevels : 0);
        ScriptedUi ui;
        view->GoToCell(0, 0);
        ui.host.ScriptDialog(4037, [steps](pl::TDialog& d) {
            d.GetControl(11)->UserSelect(7);  // "$": contains
            d.GetControl(12)->UserSetText(steps ? "r1" : "r10");
            d.Press(pl::IDOK);
        });
        const int before = table->RowCount();
        RecordingProgress progress;
        Command(2199);
        ASSERT_LT(table->RowCount(), before) << steps;
        ASSERT_GE(progress.Drawings().size(), 10u) << steps;
        EXPECT_EQ(progress.Faults(), "") << steps;
        EXPECT_EQ(progress.Labels(), std::vector<std::string>{"Extracting rows"}) << steps;
        EXPECT_EQ(progress.GivenBack(), 1) << steps;
    }
}

TEST_F(SortOps, ExtractionRefusesATableWithALockedRowAnywhere) {
    Show(4);
    table->GetRows().RowAt(3)->SetProtection(2);
    view->GoToCell(0, 0);
    Command(2199);  // no dialog: the strict host would fail one
    EXPECT_TRUE(LastSays(3015));
    EXPECT_EQ(table->RowCount(), 4);
}

TEST_F(SortOps, ExtractionKeepsTheMatchingRowsAsOneStep) {
    Show(4);
    ScriptedUi ui;
    view->GoToCell(0, 1);
    ui.host.ScriptDialog(4037, [](pl::TDialog& d) {
        EXPECT_EQ(d.GetControl(10)->GetSelIndex(),
                  2);  // the cursor's column, after the empty entry
        d.GetControl(10)->UserSelect(1);
        d.GetControl(11)->UserSelect(7);  // "$": contains
        d.GetControl(12)->UserSetText("r2");
        d.Press(pl::IDOK);
    });
    const TipoRiga* third = table->GetRows().RowAt(2);
    Command(2199);
    EXPECT_EQ(Column(10), std::vector<std::string>{"r2c10"});
    EXPECT_EQ(History().GetUndoOp()->GetName(), kUndoExtractRows);
    // The step holds the rows themselves, the table a copy of the one it keeps.
    EXPECT_EQ(History().GetUndoOp()->GetSavedRows().RowAt(2), third);
    Command(2169);
    EXPECT_EQ(table->RowCount(), 4);
    EXPECT_EQ(table->GetRows().RowAt(2), third);
}

TEST_F(SortOps, ExtractionContainsAndEmptyTestsLookAtTheValueAsStored) {
    struct Case {
        int op;
        const char* text;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {StruRigheEstrai::Contiene, "ab", {"xaby", "abc"}},
        {StruRigheEstrai::Vuoto, "", {""}},
        {StruRigheEstrai::NonVuoto, "", {"xaby", "abc", "AB"}},
    };
    Show(4);
    const char* values[] = {"xaby", "", "abc", "AB"};
    for (int r = 0; r < 4; ++r) table->GetRows().RowAt(r)->SetFieldText(10, values[r]);
    ScriptedUi ui;
    for (const Case& c : cases) {
        view->GoToCell(0, 0);  // Text: the field the dialog starts on
        ui.host.ScriptDialog(4037, [&c](pl::TDialog& d) {
            d.GetControl(11)->UserSelect(c.op);
            d.GetControl(12)->UserSetText(c.text);
            d.Press(pl::IDOK);
        });
        Command(2199);
        EXPECT_EQ(Column(10), c.kept) << c.op;
        Command(2169);
        EXPECT_EQ(table->RowCount(), 4) << c.op;
    }
}

// The comparison text is read as a typed cell of the tested column reads it, and the rows are
// compared by the column's type: amounts and dates by their value, texts without case when
// asked, "$" too.
class TypedConditions : public SortOps {
protected:
    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    void ShowBook() {
        Show(4, {{"Text", 10}, {"Date", 11, TipoDefCampo::Date}, {"Amount", 12, TipoDefCampo::Amount}});
        const char* texts[] = {"smith", "Smith", "Jones", "SMITHY"};
        const char* dates[] = {"20260301", "20251231", "20260101", "20250615"};
        const char* amounts[] = {"100.00", "99.50", "5.00", "1000.00"};
        for (int r = 0; r < 4; ++r) {
            TipoRiga* row = table->GetRows().RowAt(r);
            row->SetFieldText(10, texts[r]);
            row->SetFieldText(11, dates[r]);
            row->SetFieldText(12, amounts[r]);
        }
    }
};

struct TypedCase {
    int column;  // the dialog's entry: 1 Text, 2 Date, 3 Amount
    int op;
    const char* text;
    bool upper;
    std::vector<std::string> kept;  // the Text column of the rows kept
};

TEST_F(TypedConditions, AnExtractionComparesByTheColumnsTypeAsTheTextReadsTyped) {
    using E = StruRigheEstrai;
    const TypedCase cases[] = {
        {3, E::Maggiore, "99", false, {"smith", "Smith", "SMITHY"}},
        {3, E::MaggioreUguale, "100.00", false, {"smith", "SMITHY"}},
        {3, E::Uguale, "100", false, {"smith"}},
        {3, E::Uguale, "1,000.00", false, {"SMITHY"}},
        {3, E::Minore, "-1", false, {}},
        {2, E::Uguale, "3/1/2026", false, {"smith"}},
        {2, E::Maggiore, "1/1/2026", false, {"smith"}},
        {2, E::MinoreUguale, "12/31/2025", false, {"Smith", "SMITHY"}},
        {1, E::Uguale, "smith", true, {"smith", "Smith"}},
        {1, E::Uguale, "smith", false, {"smith"}},
        {1, E::Contiene, "smith", true, {"smith", "Smith", "SMITHY"}},
        {1, E::Contiene, "smith", false, {"smith"}},
    };
    ShowBook();
    ScriptedUi ui;
    for (const TypedCase& c : cases) {
        view->GoToCell(0, 0);
        Extract(ui, c.column, c.op, c.text, c.upper, c.kept.empty() ? pl::IDYES : 0);
        EXPECT_EQ(Column(10), c.kept) << c.column << " " << c.op << " " << c.text;
        Command(CmUndoId);
        ASSERT_EQ(table->RowCount(), 4) << c.text;
    }
}

// What the column cannot read, and no condition at all, are refused at their field; the
// dialog stays open and no row goes.
TEST_F(TypedConditions, AnExtractionRefusesAConditionItCannotReadAtItsField) {
    const struct {
        int column, op;
        const char* text;
        std::string said;
    } cases[] = {
        {3, StruRigheEstrai::Uguale, "abc", "AMOUNT: " + std::string(LoadResString(3026).View())},
        {2, StruRigheEstrai::Maggiore, "32/13/2026",
         "DATE: " + std::string(LoadResString(3024).View())},
        {3, StruRigheEstrai::Nessuno, "5", "Condition: None chosen"},
    };
    ShowBook();
    for (const auto& c : cases) {
        ScriptedUi ui;
        bool stayed = false;
        ui.host.ScriptDialog(4037, [&](pl::TDialog& d) {
            d.GetControl(10)->UserSelect(c.column);
            d.GetControl(11)->UserSelect(c.op);
            d.GetControl(12)->UserSetText(c.text);
            d.Press(pl::IDOK);
            stayed = !d.HasEnded();
            if (stayed) d.Press(pl::IDCANCEL);
        });
        ui.host.AnswerMessageBox(pl::IDOK);
        Command(2199);
        EXPECT_TRUE(stayed) << c.text;
        ASSERT_FALSE(ui.host.MessageBoxes().empty()) << c.text;
        EXPECT_EQ(ui.host.MessageBoxes().back().text, c.said);
        EXPECT_EQ(table->RowCount(), 4) << c.text;
    }
}

// Copy data to selections reads the value it asks for as the cell's column does.
TEST_F(TypedConditions, CopyToSelectionsFindsADateOrAnAmountAsTyped) {
    const struct {
        int column;
        const char* typed;
        std::vector<std::string> found;
    } cases[] = {
        {1, "3/1/2026", {"smith"}},
        {2, "1,000", {"SMITHY"}},
        {2, "99.5", {"Smith"}},
    };
    ShowBook();
    for (const auto& c : cases) {
        ScriptedUi ui;
        view = window->ShowTable(103, -1, -1, -1);  // back from the Selections
        view->GoToCell(0, c.column);
        ui.host.ScriptDialog(4020, [&](pl::TDialog& d) {
            d.GetControl(11)->UserSetText(c.typed);
            d.Press(pl::IDOK);
        });
        Command(CmCopyToSelectionsId);
        KDTabDati* selections = doc.FindTable(kIdSelections);
        ASSERT_NE(selections, nullptr) << c.typed;
        std::vector<std::string> found;
        for (int r = 0; r < selections->RowCount(); ++r) {
            CStringA text;
            selections->GetCellText(r, 10, text);
            found.emplace_back(text.View());
        }
        EXPECT_EQ(found, c.found) << c.typed;
    }
    // A value the column cannot read is refused at the field, naming the column.
    ScriptedUi ui;
    ui.host.ScriptDialog(4020, [&](pl::TDialog& d) {
        d.GetControl(11)->UserSetText("abc");
        d.Press(pl::IDOK);
        EXPECT_FALSE(d.HasEnded());
        d.Press(pl::IDCANCEL);
    });
    ui.host.AnswerMessageBox(pl::IDOK);
    view = window->ShowTable(103, -1, -1, -1);
    view->GoToCell(0, 2);
    Command(CmCopyToSelectionsId);
    ASSERT_FALSE(ui.host.MessageBoxes().empty());
    EXPECT_EQ(ui.host.MessageBoxes().back().text,
              "AMOUNT: " + std::string(LoadResString(3026).View()));
}

// Sorted with "Number" ticked, as the dialog starts, accented initials stand with their
// letters, as they do unticked.
TEST_F(SortOps, TheNaturalOrderSortsAccentedInitialsWithTheirLetters) {
    Show(6, {{"Name", 10}});
    const char* names[] = {"Oscar", "zoe", "Zo\xEB", "\xC9mile", "\xC9va", "\xD6laf"};
    for (int r = 0; r < 6; ++r) table->GetRows().RowAt(r)->SetFieldText(10, names[r]);
    for (bool natural : {true, false}) {
        ScriptedUi ui;
        ui.host.ScriptDialog(4036, [natural](pl::TDialog& d) {
            d.GetControl(14)->UserSelect(1);
            EXPECT_EQ(d.IsDlgButtonChecked(25), 1);
            if (!natural) d.GetControl(25)->UserClick();
            d.Press(pl::IDOK);
        });
        view->GoToCell(0, 0);
        Command(CmSortRowsId);
        EXPECT_EQ(Column(10), (std::vector<std::string>{"\xC9mile", "\xC9va", "\xD6laf", "Oscar",
                                                        "zoe", "Zo\xEB"}))
            << natural;
        Command(CmUndoId);
    }
}

TEST_F(SortOps, RestoreSortKeepsAddedRowsBehindTheirPredecessorThenIsOff) {
    Show(3);
    ScriptedUi ui;
    view->GoToCell(0, 0);
    EXPECT_FALSE(Enabled(2198));
    ui.host.ScriptDialog(4036, [](pl::TDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(24), pl::BST_CHECKED);  // the order is saved by default
        d.Press(20);                                           // first key descending
        d.Press(pl::IDOK);
    });
    Command(2197);
    EXPECT_EQ(Column(10), (std::vector<std::string>{"r2c10", "r1c10", "r0c10"}));
    EXPECT_TRUE(Enabled(2198));
    TipoRiga added;
    added.SetFieldText(10, "new");
    table->InsertRow(1, added);
    Command(2198);
    EXPECT_EQ(Column(10), (std::vector<std::string>{"r0c10", "r1c10", "r2c10", "new"}));
    EXPECT_EQ(Cell(0, RigaList::kFieldFormerPosition), "");
    EXPECT_FALSE(Enabled(2198));
}

// "Selected rows only" ticked by the user sorts the rows of the selection and no other, however
// many it holds: one cell, one row, two rows.
TEST_F(SortOps, SelectedRowsOnlySortsNoRowOutsideTheSelection) {
    const struct {
        int top, bottom;
        std::vector<std::string> after;
    } cases[] = {
        {2, 2, {"r0c10", "r1c10", "r2c10", "r3c10"}},
        {1, 2, {"r0c10", "r2c10", "r1c10", "r3c10"}},
    };
    Show(4);
    for (const auto& c : cases) {
        for (bool wholeRows : {false, true}) {
            ScriptedUi ui;
            ui.host.ScriptDialog(4036, [&](pl::TDialog& d) {
                if (d.IsDlgButtonChecked(23) == 0) d.GetControl(23)->UserClick();
                d.Press(20);  // descending
                d.Press(pl::IDOK);
            });
            if (wholeRows)
                SelectRows(c.top, c.bottom);
            else
                Select(c.top, 0, c.bottom, 0);
            Command(CmSortRowsId);
            EXPECT_EQ(Column(10), c.after) << c.top << "-" << c.bottom << " " << wholeRows;
            Command(CmUndoId);
            ASSERT_EQ(Column(10), (std::vector<std::string>{"r0c10", "r1c10", "r2c10", "r3c10"}));
        }
    }
}

TEST_F(SortOps, ASortWithoutSavingTheOrderLeavesRestoreOff) {
    Show(3);
    ScriptedUi ui;
    ui.host.ScriptDialog(4036, [](pl::TDialog& d) {
        d.Press(24);  // do not save
        d.Press(20);
        d.Press(pl::IDOK);
    });
    Command(2197);
    EXPECT_EQ(Column(10).front(), "r2c10");
    EXPECT_FALSE(Enabled(2198));
    EXPECT_EQ(History().GetUndoOp()->GetName(), kUndoSortRows);
    Command(2169);
    EXPECT_EQ(Column(10).front(), "r0c10");
}

// Every row as the table holds it, in its order: its values and its entered texts unit for
// unit, and the mark of an order saved.
std::vector<std::u16string> RowsAsHeld(const KDTabDati& table) {
    std::vector<std::u16string> out;
    const RigaList& rows = table.GetRows();
    for (int r = 0; r < rows.RowCount(); ++r)
        out.emplace_back(std::u16string(rows.RowAt(r)->GetFieldStore().View()) + u'|' +
                         std::u16string(rows.RowAt(r)->GetEnteredTexts().View()));
    out.emplace_back(rows.IsOrderSaved() ? u"saved" : u"not saved");
    return out;
}

// The sort dialog answered for the cursor's column, ascending, the order saved or not.
void AnswerSort(ScriptedUi& ui, bool save) {
    ui.host.ScriptDialog(4036, [save](pl::TDialog& d) {
        if (!save) d.Press(24);
        d.Press(pl::IDOK);
    });
}

TEST_F(SortOps, UndoAndRedoOfSortsBringBackEveryRowExactly) {
    Show(6);
    constexpr int kFormer = RigaList::kFieldFormerPosition;
    const char* amounts[] = {"2", "1", "2", "1", "3", "1"};  // ties keep their order
    for (int r = 0; r < 6; ++r) table->GetRows().RowAt(r)->SetFieldText(12, amounts[r]);
    // What an earlier sort or the user left in the former-position field.
    table->GetRows().RowAt(1)->SetFieldText(kFormer, "40");
    table->GetRows().RowAt(1)->SetFieldText(11, "edited after");
    table->GetRows().RowAt(4)->SetEnteredText(kFormer, "typed");
    table->SetModified(false);
    const std::vector<std::u16string> start = RowsAsHeld(*table);
    ScriptedUi ui;

    view->GoToCell(0, 2);
    AnswerSort(ui, true);
    Command(CmSortRowsId);
    EXPECT_EQ(Column(10),
              (std::vector<std::string>{"r1c10", "r3c10", "r5c10", "r0c10", "r2c10", "r4c10"}));
    EXPECT_EQ(Column(kFormer), (std::vector<std::string>{"1", "3", "5", "0", "2", "4"}));
    // The step holds the order, not a copy of the rows.
    ASSERT_EQ(History().GetUndoOp()->GetName(), kUndoSortRows);
    EXPECT_EQ(History().GetUndoOp()->GetSavedRows().RowCount(), 0);
    const std::vector<std::u16string> byAmount = RowsAsHeld(*table);

    view->GoToCell(0, 0);
    ui.host.ScriptDialog(4036, [](pl::TDialog& d) {
        d.Press(20);  // descending
        d.Press(pl::IDOK);
    });
    Command(CmSortRowsId);
    EXPECT_EQ(Column(kFormer), (std::vector<std::string>{"2", "5", "1", "4", "0", "3"}));
    const std::vector<std::u16string> byText = RowsAsHeld(*table);

    Command(CmUndoId);
    EXPECT_EQ(RowsAsHeld(*table), byAmount);
    Command(CmUndoId);
    EXPECT_EQ(RowsAsHeld(*table), start);
    EXPECT_FALSE(table->IsModified());
    Command(CmRedoId);
    EXPECT_EQ(RowsAsHeld(*table), byAmount);
    Command(CmRedoId);
    EXPECT_EQ(RowsAsHeld(*table), byText);
    Command(CmUndoId);
    Command(CmUndoId);
    EXPECT_EQ(RowsAsHeld(*table), start);

    // Without saving the order the field goes, from the entered texts too.
    view->GoToCell(0, 2);
    AnswerSort(ui, false);
    Command(CmSortRowsId);
    EXPECT_EQ(Column(10),
              (std::vector<std::string>{"r1c10", "r3c10", "r5c10", "r0c10", "r2c10", "r4c10"}));
    EXPECT_EQ(Column(kFormer), std::vector<std::string>(6, ""));
    EXPECT_FALSE(table->GetRows().RowAt(5)->GetEnteredTexts().HasText());
    const std::vector<std::u16string> unsaved = RowsAsHeld(*table);
    Command(CmUndoId);
    EXPECT_EQ(RowsAsHeld(*table), start);
    Command(CmRedoId);
    EXPECT_EQ(RowsAsHeld(*table), unsaved);
}

// A row added by a command that records no step (here straight into the table): the sort
// can no longer be taken back. Its undo says so and leaves the history, and the table still
// reads as modified.
TEST_F(SortOps, TheUndoOfASortThatNoLongerFitsTheTableSaysSo) {
    Show(3);
    table->SetModified(false);
    ScriptedUi ui;
    view->GoToCell(0, 0);
    ui.host.ScriptDialog(4036, [](pl::TDialog& d) {
        d.Press(20);  // descending
        d.Press(pl::IDOK);
    });
    Command(CmSortRowsId);
    table->AddEmptyRow();
    const std::vector<std::string> rows{"r2c10", "r1c10", "r0c10", ""};
    ASSERT_EQ(Column(10), rows);
    const int before = Messages();

    Command(CmUndoId);
    EXPECT_EQ(Column(10), rows);
    EXPECT_TRUE(table->IsModified());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(Messages(), before + 1);
    EXPECT_TRUE(LastSays(kMsgNothingUndone));
    EXPECT_EQ(History().CountUndo(), 0);
    EXPECT_EQ(History().CountRedo(), 0);
}

// Amounts 3, 1, 4, 2 in rows r0..r3; a step on the rows made as the user makes it (the Note
// of r0 edited, or a row inserted before r1), then a sort by Amount.
class StepsBeforeASort;
struct StepCase {
    const char* what;
    void (*make)(StepsBeforeASort&);
};

class StepsBeforeASort : public SortOps, public ::testing::WithParamInterface<StepCase> {
public:
    static void EditNote(StepsBeforeASort& t) {
        t.view->GoToCell(0, 1);
        t.bar->BeginEditWith(CStringA("edited"));
        ASSERT_TRUE(t.bar->Commit());
        ASSERT_NE(t.Cell(0, 11), "r0c11");
    }
    static void InsertRow(StepsBeforeASort& t) {
        t.SelectRows(1, 1);
        t.Command(CmInsertRowsId);
        ASSERT_EQ(t.table->RowCount(), 5);
    }

protected:
    void Start(const StepCase& c) {
        Show(4);
        const char* amounts[] = {"3", "1", "4", "2"};
        for (int r = 0; r < 4; ++r) table->GetRows().RowAt(r)->SetFieldText(12, amounts[r]);
        table->SetModified(false);
        start = Rows();
        c.make(*this);
        view->GoToCell(0, 2);
        AnswerSort(ui, false);
        Command(CmSortRowsId);
    }
    // Text, Note and Amount of each row.
    std::vector<std::string> Rows() const {
        std::vector<std::string> out;
        for (int r = 0; r < table->RowCount(); ++r)
            out.push_back(std::string(Cell(r, 10).View()) + "|" +
                          std::string(Cell(r, 11).View()) + "|" + std::string(Cell(r, 12).View()));
        return out;
    }
    ScriptedUi ui;
    std::vector<std::string> start;
};

// Deleting every row and undoing it leaves the rows as the sort left them, so each undo after
// it takes back its own change: no saved row lands on another row, no other row goes.
TEST_P(StepsBeforeASort, UndoingPastADeletionOfEveryRowBringsBackTheRowsAsTheyWere) {
    Start(GetParam());
    SelectRows(0, table->RowCount() - 1);
    Command(CmDeleteRowsId);
    ASSERT_EQ(table->RowCount(), 1);
    Command(CmUndoId);
    Command(CmUndoId);
    Command(CmUndoId);
    EXPECT_EQ(Rows(), start);
    EXPECT_FALSE(table->IsModified());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(History().CountUndo(), 0);
    EXPECT_EQ(History().CountRedo(), 3);
}

// A row added by a command that records no step: the sort's undo cannot be carried out, and
// the step made before the sort, which assumes the rows the sort's undo would have given,
// leaves the history with it. Nothing is written over a row it was not recorded against.
TEST_P(StepsBeforeASort, AStepThatCannotBeCarriedOutTakesTheOlderStepsOfItsTableAlong) {
    Start(GetParam());
    table->AddEmptyRow();
    const std::vector<std::string> now = Rows();
    const int messages = Messages();
    Command(CmUndoId);
    EXPECT_EQ(Messages(), messages + 1);
    EXPECT_TRUE(LastSays(kMsgNothingUndone));
    EXPECT_EQ(History().CountUndo(), 0);
    Command(CmUndoId);
    EXPECT_EQ(Rows(), now);
    EXPECT_TRUE(table->IsModified());
    EXPECT_TRUE(doc.IsModified());
}

INSTANTIATE_TEST_SUITE_P(EditOrInsert, StepsBeforeASort,
                         ::testing::Values(StepCase{"edit", &StepsBeforeASort::EditNote},
                                           StepCase{"insert", &StepsBeforeASort::InsertRow}),
                         [](const ::testing::TestParamInfo<StepCase>& param) {
                             return std::string(param.param.what);
                         });

// What the table looks like each time the bar is drawn.
class WatchingDisplay : public WaitToolDisplay {
public:
    struct Seen {
        int position, total;
        int written;  // rows with a former position
        int moved;    // rows no longer where they stood at the start
        int rows;     // rows the table holds
        std::string label;
    };
    explicit WatchingDisplay(const KDTabDati& table) : m_table(table) {
        for (int r = 0; r < table.RowCount(); ++r) m_start.push_back(Text(r));
    }
    void Draw(const CStringA& label, int position, int total) override {
        Seen s{position, total, 0, 0, m_table.RowCount(), std::string(label.View())};
        for (int r = 0; r < m_table.RowCount(); ++r) {
            CStringA former;
            m_table.GetCellText(r, RigaList::kFieldFormerPosition, former);
            s.written += former.HasText() ? 1 : 0;
            s.moved += Text(r) != m_start[static_cast<size_t>(r)] ? 1 : 0;
        }
        seen.push_back(s);
    }
    void Clear() override { ++givenBack; }
    // A section began: what it says, drawn or not.
    void ResetLayout() override {
        if (tool != nullptr && tool->GetNesting() > 0) begun.emplace_back(tool->GetLabel().View());
    }
    // Each label drawn, once, in the order they first showed.
    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        for (const Seen& s : seen)
            if (labels.empty() || labels.back() != s.label) labels.push_back(s.label);
        return labels;
    }
    void Forget() {
        seen.clear();
        begun.clear();
        givenBack = 0;
    }
    // Whether a drawing caught a count strictly between none and all rows.
    bool SawPartly(int Seen::*count) const {
        for (const Seen& s : seen)
            if (s.*count > 0 && s.*count < m_table.RowCount()) return true;
        return false;
    }
    std::vector<Seen> seen;
    std::vector<std::string> begun;
    int givenBack = 0;  // the last section ended
    const WaitTool* tool = nullptr;

private:
    std::string Text(int r) const {
        CStringA text;
        m_table.GetCellText(r, 10, text);
        return std::string(text.View());
    }
    const KDTabDati& m_table;
    std::vector<std::string> m_start;
};

TEST_F(SortOps, TheBarMovesThroughEveryPassOfASortItsUndoAndItsRedo) {
    ProgramStrings strings;
    Show(60);
    for (int r = 0; r < 60; ++r) {
        char amount[8];
        std::snprintf(amount, sizeof amount, "%03d", 60 - r);  // every row moves
        table->GetRows().RowAt(r)->SetFieldText(12, amount);
    }
    WatchingDisplay display(*table);
    WaitTool tool(&display);
    ScopedInstall<WaitTool> installed(&tool);
    ScriptedUi ui;
    view->GoToCell(0, 2);
    AnswerSort(ui, true);
    Command(CmSortRowsId);
    ASSERT_FALSE(display.seen.empty());
    // One section from start to end: the bar never goes back.
    for (const WatchingDisplay::Seen& s : display.seen)
        EXPECT_EQ(s.total, display.seen.back().position);
    EXPECT_TRUE(display.SawPartly(&WatchingDisplay::Seen::moved));    // placing
    EXPECT_TRUE(display.SawPartly(&WatchingDisplay::Seen::written));  // the former positions
    EXPECT_EQ(display.Labels(), std::vector<std::string>{"Sorting rows"});
    EXPECT_EQ(tool.GetNesting(), 0);

    for (const auto& [command, label] :
         {std::pair{CmUndoId, "Undoing the sort"}, std::pair{CmRedoId, "Redoing the sort"}}) {
        display.Forget();
        Command(command);
        EXPECT_TRUE(display.SawPartly(&WatchingDisplay::Seen::moved)) << command;
        EXPECT_TRUE(display.SawPartly(&WatchingDisplay::Seen::written)) << command;
        EXPECT_EQ(display.Labels(), std::vector<std::string>{label}) << command;
    }
    EXPECT_EQ(tool.GetNesting(), 0);
}

// An extraction is one bar from the rows going out to the kept ones coming back, which moves
// while the rows are picked; its undo and redo say what they do too.
TEST_F(SortOps, TheExtractionIsOneNamedBarThatMovesWhileTheRowsArePicked) {
    ProgramStrings strings;
    Show(60);
    WatchingDisplay display(*table);
    WaitTool tool(&display);
    ScopedInstall<WaitTool> installed(&tool);
    ScriptedUi ui;
    view->GoToCell(0, 0);
    ui.host.ScriptDialog(4037, [](pl::TDialog& d) {
        d.GetControl(11)->UserSelect(7);  // "$": contains
        d.GetControl(12)->UserSetText("r1");
        d.Press(pl::IDOK);
    });
    Command(2199);
    ASSERT_EQ(table->RowCount(), 11);  // r1 and r10 to r19
    ASSERT_FALSE(display.seen.empty());
    EXPECT_TRUE(std::any_of(display.seen.begin(), display.seen.end(),
                            [](const WatchingDisplay::Seen& s) { return s.rows == 0; }))
        << "no drawing while the rows were picked";
    EXPECT_EQ(display.Labels(), std::vector<std::string>{"Extracting rows"});
    EXPECT_EQ(display.givenBack, 1);
    // The rows change hands at once; a kind's sums would take the time.
    display.tool = &tool;
    for (const auto& [command, label] : {std::pair{CmUndoId, "Undoing the extraction"},
                                         std::pair{CmRedoId, "Redoing the extraction"}}) {
        display.Forget();
        Command(command);
        ASSERT_FALSE(display.begun.empty()) << command;
        EXPECT_EQ(display.begun, std::vector<std::string>(display.begun.size(), label))
            << command;
    }
    EXPECT_EQ(table->RowCount(), 11);
    EXPECT_EQ(tool.GetNesting(), 0);
}

TEST_F(SortOps, BoldFollowsTheCursorRowAndKeepsEachRowsSize) {
    Show(3);
    table->GetRows().RowAt(1)->SetStyle(MakeStyleNumber(140, false, true));
    Select(0, 0, 2, 0);
    int check = -1;
    Enabled(2217, &check);
    EXPECT_EQ(check, pl::TCommandEnabler::Unchecked);  // never a mark over several rows
    Command(2217);
    EXPECT_EQ(Style(0), MakeStyleNumber(0, true, false));
    EXPECT_EQ(Style(1), MakeStyleNumber(140, true, false));  // italic follows the cursor row
    Command(2217);
    EXPECT_FALSE(IsStyleBold(Style(0)));
    EXPECT_FALSE(IsStyleBold(Style(2)));
    EXPECT_EQ(History().CountUndo(), 2);
    EXPECT_EQ(History().GetUndoOp()->GetName(), kUndoRowStyle);
}

TEST_F(SortOps, TwelvePointsBoldDropsItalic) {
    Show(2);
    table->GetRows().RowAt(0)->SetStyle(MakeStyleNumber(80, false, true));
    view->GoToCell(0, 0);
    Command(2215);
    EXPECT_EQ(Style(0), MakeStyleNumber(120, true, false));
    int check = -1;
    EXPECT_TRUE(Enabled(2213, &check));
    EXPECT_EQ(check, pl::TCommandEnabler::Checked);
}

TEST_F(SortOps, StyleAsDefaultTakesOnlyTheSize) {
    Show(2);
    table->GetRows().RowAt(1)->SetStyle(MakeStyleNumber(120, true, false));
    view->GoToCell(1, 0);
    Command(2219);
    EXPECT_EQ(doc.GetBasicData().StileDefault, 120);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(SortOps, CopyFromAboveFillsTheSelectionButNotInTheFirstRowOrProtectedColumns) {
    Show(4, {{"Text", 10}, {"Note", 11}}, 11);
    view->GoToCell(0, 0);
    Command(2551);  // F4 in the first row
    EXPECT_EQ(History().CountUndo(), 0);
    EXPECT_EQ(Cell(0, 10), "r0c10");
    Select(2, 0, 3, 1);
    Command(2551);
    EXPECT_EQ(Cell(2, 10), "r1c10");
    EXPECT_EQ(Cell(3, 10), "r1c10");
    EXPECT_EQ(Cell(3, 11), "r3c11");  // protected column
    EXPECT_EQ(History().GetUndoOp()->GetName(), kUndoEdit);
    Command(2169);
    EXPECT_EQ(Cell(3, 10), "r3c10");
}

// Set up fields, Edit data, another type: each value is read as the new type reads it typed.
// One it cannot read refuses the change, told at its cell; undo gives the texts back.
TEST_F(SortOps, ChangingAColumnsTypeReadsItsValuesAsTheNewTypeOrIsRefused) {
    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    const struct {
        u32 type;
        std::vector<std::string> values;
        std::vector<std::string> stored;  // empty: refused
        int refusedRow;
    } cases[] = {
        {TipoDefCampo::TrueFalse, {"No", "Yes", ""}, {"", "1", ""}, -1},
        {TipoDefCampo::TrueFalse, {"No", "1,234", "Yes"}, {}, 1},
        {TipoDefCampo::Number, {"1,234", "12", ""}, {"1234", "12", ""}, -1},
        {TipoDefCampo::Date, {"", "No", "x"}, {}, 1},
    };
    Show(3, {{"Text", 10}, {"Note", 11}});
    for (const auto& c : cases) {
        for (int r = 0; r < 3; ++r)
            table->GetRows().RowAt(r)->SetFieldText(11, CStringA(c.values[r].c_str()));
        ScriptedUi ui;
        view->GoToCell(0, 1);
        ui.host.ScriptDialog(4035, [](pl::TDialog& d) {
            d.Press(13);  // Edit data of the cursor's column
            d.Press(pl::IDOK);
        });
        ui.host.ScriptDialog(4040, [&c](pl::TDialog& d) {
            d.GetControl(12)->UserSelect(static_cast<int>(c.type));
            d.Press(pl::IDOK);
        });
        const int before = Messages();
        Command(220);
        TipoDefCampo def;
        ASSERT_TRUE(table->GetFieldDef(11, def));
        if (c.stored.empty()) {
            EXPECT_EQ(def.GetType(), TipoDefCampo::Text) << c.type;
            EXPECT_EQ(Column(11), c.values) << c.type;
            ASSERT_GT(Messages(), before) << c.type;
            EXPECT_EQ(gw.msgMgr->GetMessage(0)->pos, Posizione(c.refusedRow, 11)) << c.type;
            continue;
        }
        EXPECT_EQ(def.GetType(), c.type);
        EXPECT_EQ(Column(11), c.stored) << c.type;
        Command(CmUndoId);
        EXPECT_EQ(Column(11), c.values) << c.type;
        ASSERT_TRUE(table->GetFieldDef(11, def));
        ASSERT_EQ(def.GetType(), TipoDefCampo::Text);
    }
}

TEST_F(SortOps, UndoingADeletedColumnBringsItsDataAndMemorizedLinesBack) {
    Show(2);
    table->GetSecondRows().AddRow(*table->GetRows().RowAt(0));
    ScriptedUi ui;
    view->GoToCell(0, 1);
    ui.host.ScriptDialog(4035, [](pl::TDialog& d) {
        EXPECT_EQ(d.GetControl(10)->GetSelIndex(), 1);  // the cursor's column
        d.Press(15);                                    // delete it
        d.Press(pl::IDOK);
    });
    Command(220);
    EXPECT_EQ(Cell(0, 11), "");
    EXPECT_EQ(table->GetSecondRows().RowAt(0)->FieldText(11), "");
    EXPECT_EQ(view->GetColumnCount(), 2);
    EXPECT_EQ(History().GetUndoOp()->GetName(), kUndoEditView);
    Command(2169);
    EXPECT_EQ(Cell(0, 11), "r0c11");
    EXPECT_EQ(table->GetSecondRows().RowAt(0)->FieldText(11), "r0c11");
    EXPECT_EQ(view->GetColumnCount(), 3);
}

// Each column command taken back and done again with the cursor on the last column, the one it
// takes away: the cursor ends on a column the view shows, and what is typed there lands in it.
TEST_F(SortOps, RedoingAColumnCommandLeavesTheCursorOnAShownColumn) {
    auto fields = [](std::function<void(pl::TDialog&)> then) {
        return [then](ScriptedUi& ui) {
            ui.host.ScriptDialog(4035, [then](pl::TDialog& d) {
                then(d);
                d.Press(pl::IDOK);
            });
            return CmSetUpFieldsId;
        };
    };
    const struct {
        const char* name;
        std::function<int(ScriptedUi&)> command;
    } cases[] = {
        {"delete", fields([](pl::TDialog& d) { d.Press(15); })},
        {"hide",
         [&](ScriptedUi& ui) {
             const int id = fields([](pl::TDialog& d) { d.Press(16); })(ui);
             ui.host.ScriptDialog(4038, [](pl::TDialog& d) {
                 d.GetControl(24)->UserClick();
                 d.Press(pl::IDOK);
             });
             return id;
         }},
        {"move", fields([](pl::TDialog& d) { d.Press(11); })},
        {"type",
         [&](ScriptedUi& ui) {
             const int id = fields([](pl::TDialog& d) { d.Press(13); })(ui);
             ui.host.ScriptDialog(4040, [](pl::TDialog& d) {
                 d.GetControl(12)->UserSelect(static_cast<int>(TipoDefCampo::Number));
                 d.Press(pl::IDOK);
             });
             return id;
         }},
        {"view",
         [](ScriptedUi& ui) {
             ui.host.ScriptDialog(4034, [](pl::TDialog& d) {
                 d.GetControl(20)->UserSelect(1);
                 d.Press(25);
                 d.Press(pl::IDOK);
             });
             return static_cast<int>(CmSelectViewId);
         }},
    };
    Show(3);
    for (int r = 0; r < 3; ++r)
        table->GetRows().RowAt(r)->SetFieldText(12,
                                                CStringA(("0" + std::to_string(r + 5)).c_str()));
    table->GetSecondRows().AddRow(*table->GetRows().RowAt(0));
    // A second view that shows the first column alone.
    TipoVisteList views = table->GetViews();
    ColonnaList narrow;
    views.GetView(narrow, 1);
    narrow.SetViewId(kFirstUserViewId);
    narrow.SetName("Narrow", false);
    for (int field : {11, 12}) {
        int index = 0;
        TipoColonna column;
        if (narrow.FindColumn(field, index) && narrow.GetColumnAt(index, column)) {
            column.SetVisible(false);
            narrow.ReplaceColumn(column);
        }
    }
    views.StoreView(narrow);
    views.SetCurrentView(1);
    table->SetViews(views);
    view->Refresh();
    for (const auto& c : cases) {
        {
            ScriptedUi ui;
            view->GoToCell(1, 2);
            Command(c.command(ui));
        }
        ASSERT_EQ(History().GetUndoOp()->GetName(), kUndoEditView) << c.name;
        Command(CmUndoId);
        view->GoToCell(1, 2);
        Command(CmRedoId);
        ASSERT_LT(view->GetCursor().GetColumn(), view->GetColumnCount()) << c.name;
        const Posizione at = view->GetCursor().GetPosition();
        const int field = view->GetCursor().GetColumnCopy().GetFieldNumber();
        bar->BeginEditWith(CStringA("8"));
        Command(2537);
        EXPECT_EQ(Cell(at.GetRow(), field), "8") << c.name;
        Command(CmUndoId);
        Command(CmUndoId);
        // Undoing a choice of view gives the views back but leaves the grid on the one chosen.
        view = window->ShowTable(103, 1, -1, -1);
        ASSERT_EQ(view->GetColumnCount(), 3) << c.name;
        ASSERT_EQ(Cell(1, 12), "06") << c.name;
    }
}

TEST_F(SortOps, ChoosingAndRenamingAViewIsOneStepThatUndoTakesBack) {
    Show(2);
    TipoVisteList views = table->GetViews();
    ColonnaList second;
    views.GetView(second, 1);
    second.SetViewId(kFirstUserViewId);
    second.SetName("Second", false);
    views.StoreView(second);
    views.GetView(second, 1);
    views.StoreView(second);
    views.SetCurrentView(1);
    table->SetViews(views);
    view->Refresh();
    ScriptedUi ui;
    ui.host.ScriptDialog(4034, [](pl::TDialog& d) {
        d.GetControl(20)->UserSelect(1);
        EXPECT_EQ(d.GetDlgItemText(27), "Second");
        d.GetControl(27)->UserSetText("Renamed");
        d.Press(25);  // Select view
        d.Press(pl::IDOK);
    });
    Command(2201);
    EXPECT_EQ(view->GetCurrentViewId(), kFirstUserViewId);
    CStringA name;
    table->GetViews().GetViewName(kFirstUserViewId, name);
    EXPECT_EQ(name, "Renamed");
    EXPECT_TRUE(table->IsModified());
    EXPECT_EQ(History().GetUndoOp()->GetName(), kUndoEditView);
    Command(2169);
    table->GetViews().GetViewName(kFirstUserViewId, name);
    EXPECT_EQ(name, "Second");
}

}  // namespace
