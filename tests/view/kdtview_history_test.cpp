// The undo history as the user meets it in the grid: commands, typing, Undo and Redo over two
// tables of one document, every state an Undo or a Redo gives compared with the one it must
// give. After an extraction a typed edit is a step like any other.
#include "support/gridops.h"

#include "documents/kelaction.h"
#include "view/kdtviewcommands.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using grid::Col;

// Every row of a table as its cells' texts, in order.
using Rows = std::vector<std::vector<std::string>>;

class HistoryOps : public grid::OpsTest {
public:
    // The cases below drive the grid from outside the fixture.
    using grid::OpsTest::Command;
    using grid::OpsTest::view;
    using grid::OpsTest::window;
    static constexpr int kFields[] = {10, 11, 12};

    Rows RowsOf(const KDTabDati& t) const {
        Rows out;
        for (int r = 0; r < t.RowCount(); ++r) {
            std::vector<std::string> cells;
            for (int field : kFields) {
                CStringA text;
                t.GetCellText(r, field, text);
                cells.emplace_back(text.View());
            }
            out.push_back(std::move(cells));
        }
        return out;
    }
    // The window of the view in front, as a click on it brings it.
    void Front(KDTView* v) {
        gw.client->ActivateChild(dynamic_cast<pl::TMDIChild*>(v->GetWindow()->GetParent()));
    }
    // Typed into the cell as the user types: the characters, then Enter, which moves on to
    // the next cell the user may type into (past the last row, a new one).
    void Type(KDTView* v, int row, int column, const std::string& text) {
        Front(v);
        v->GoToCell(row, column);
        bar->BeginEditWith(CStringA(text.c_str()));
        v->GetWindow()->RouteCommand(kCmEnter);
        ASSERT_FALSE(bar->IsEditing());
    }
    // The same without the move: Enter's two steps, the typing's and that of a row it adds
    // past the last, are then seen one at a time.
    void TypeOnly(KDTView* v, int row, int column, const std::string& text) {
        Front(v);
        v->GoToCell(row, column);
        bar->BeginEditWith(CStringA(text.c_str()));
        ASSERT_TRUE(bar->Commit());
    }
    // Typed where the commit is refused, and given up with Escape as the user does.
    void TypeRefused(KDTView* v, int row, int column, const std::string& text) {
        Front(v);
        v->GoToCell(row, column);
        bar->BeginEditWith(CStringA(text.c_str()));
        v->GetWindow()->RouteCommand(kCmEnter);
        ASSERT_TRUE(bar->IsEditing());
        v->GetWindow()->RouteCommand(CmEscapeId);
        ASSERT_FALSE(bar->IsEditing());
    }
    static constexpr int kCmEnter = 2537;
    void SelectRowsOf(KDTView* v, int r1, int r2) {
        v->GoToCell(r1, 0);
        v->GetSelection().Set(Posizione(r1, 0), true, false);
        v->GetSelection().SetExtent(Posizione(r2, v->GetColumnCount() - 1));
    }
    // Extract rows whose Text contains the text; where none of the rows does, the user takes
    // every row out when asked.
    void Extract(FinestraDati* w, KDTView* v, const std::string& contains) {
        v->GoToCell(0, 0);
        ui.host.ScriptDialog(4037, [contains](pl::TDialog& d) {
            d.GetControl(10)->UserSelect(1);  // Text
            d.GetControl(11)->UserSelect(7);  // "$": contains
            d.GetControl(12)->UserSetText(contains);
            d.Press(pl::IDOK);
        });
        const KDTabDati* t = v->GetTabDati();
        int field = 0;
        t->GetColumnList().GetFieldNumberAt(0, field);
        bool any = false;
        for (int r = 0; r < t->RowCount() && !any; ++r) {
            CStringA text;
            t->GetCellText(r, field, text);
            any = std::string(text.View()).find(contains) != std::string::npos;
        }
        if (!any && t->RowCount() > 0) ui.host.AnswerMessageBox(pl::IDYES);
        w->RouteCommand(CmExtractRowsId);
    }
    void ReplaceAll(FinestraDati* w, KDTView* v, const std::string& what, const std::string& with) {
        v->GoToCell(0, 0);
        ui.host.ScriptDialog(4031, [what, with](pl::TDialog& d) {
            d.GetControl(11)->UserSetText(what);
            d.GetControl(13)->UserSetText(with);
            d.Press(12);  // Replace all
        });
        w->RouteCommand(2192);
    }
    void Sort(FinestraDati* w, KDTView* v, bool descending) {
        v->GoToCell(0, 0);
        ui.host.ScriptDialog(4036, [descending](pl::TDialog& d) {
            if (descending) d.Press(20);
            d.Press(pl::IDOK);
        });
        w->RouteCommand(CmSortRowsId);
    }
protected:
    int NothingUndoneMessages() const {
        int n = 0;
        for (int i = 0; i < gw.msgMgr->GetMessageCount(); ++i) {
            const std::string text(gw.msgMgr->GetMessage(i)->text.View());
            if (text.find(LoadResString(kMsgNothingUndone).View()) != std::string::npos ||
                text.find(LoadResString(kMsgNothingRedone).View()) != std::string::npos)
                ++n;
        }
        return n;
    }

    ScriptedUi ui;
};

// What the user did before the edit, each found by a random model of the history and shrunk.
struct Before {
    const char* what;
    std::function<void(HistoryOps&)> run;
};

class EditAfterExtraction : public HistoryOps, public ::testing::WithParamInterface<Before> {};

// The typed edit after an extraction is undone to the rows of before it and redone again,
// and nothing is said of steps removed.
TEST_P(EditAfterExtraction, IsUndoneAndRedoneLikeAnyStep) {
    doc.SetAction(std::make_unique<KelAction>(&doc));  // told of every row, as a kind is
    Show(6);
    GetParam().run(*this);
    const Rows before = RowsOf(*table);
    ASSERT_GT(view->GetRowCount(), 0);
    Type(view, 0, 1, "typed");
    const Rows after = RowsOf(*table);
    ASSERT_NE(after, before);
    Command(CmUndoId);
    EXPECT_EQ(RowsOf(*table), before);
    Command(CmRedoId);
    EXPECT_EQ(RowsOf(*table), after);
    EXPECT_EQ(NothingUndoneMessages(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shrunk, EditAfterExtraction,
    ::testing::Values(
        Before{"DeleteThenExtractTheLastLeft",
               [](HistoryOps& ops) {
                   ops.SelectRowsOf(ops.view, 0, 3);
                   ops.Command(CmDeleteRowsId);
                   ops.Extract(ops.window, ops.view, "4");
               }},
        Before{"DeleteThenExtract",
               [](HistoryOps& ops) {
                   ops.SelectRowsOf(ops.view, 1, 2);
                   ops.Command(CmDeleteRowsId);
                   ops.Extract(ops.window, ops.view, "r");
               }},
        Before{"ThreeExtractions",
               [](HistoryOps& ops) {
                   ops.Extract(ops.window, ops.view, "r");
                   ops.Extract(ops.window, ops.view, "c");
                   ops.Extract(ops.window, ops.view, "1");
               }},
        Before{"ExtractReplaceSort",
               [](HistoryOps& ops) {
                   ops.Extract(ops.window, ops.view, "r");
                   ops.ReplaceAll(ops.window, ops.view, "c", "x");
                   ops.Sort(ops.window, ops.view, true);
               }}),
    [](const ::testing::TestParamInfo<Before>& p) { return std::string(p.param.what); });

// ---- a model of the history ----------------------------------------------------------------

// Each row as held: every field's text and what was typed into it, so that an undo that gives
// the cells back but not the rest of the row is seen. The order the fields are stored in is
// no part of it.
std::vector<std::string> Held(const KDTabDati& t) {
    std::vector<std::string> out;
    const RigaList& rows = t.GetRows();
    for (int r = 0; r < rows.RowCount(); ++r) {
        const TipoRiga& row = *rows.RowAt(r);
        std::string line;
        const int last = std::max(row.GetFieldStore().MaxTag(), row.GetEnteredTexts().MaxTag());
        for (int tag = 1; tag <= last; ++tag) {
            CStringA value, typed;
            row.GetFieldStore().GetField(tag, value);
            row.GetEnteredTexts().GetField(tag, typed);
            if (value.HasText() || typed.HasText())
                line += std::to_string(tag) + "=" + value.CStr() + "/" + typed.CStr() + " ";
        }
        out.push_back(line);
    }
    return out;
}

// The user's commands, Undo and Redo, at random over two tables of one document, each in a
// window of its own. The model keeps, for each step the history should hold, its table and
// the rows before and after it: an Undo in a table whose step is at the head must give the
// rows of before, a Redo those of after; anywhere else they change nothing. A command either
// records one step or changes nothing; typing and the Enter after it are seen apart.
class HistoryModel : public HistoryOps, public ::testing::WithParamInterface<unsigned> {
protected:
    struct Side {
        KDTabDati* table;
        FinestraDati* window;
        KDTView* view;
    };
    struct Step {
        int side;
        std::vector<std::string> before, after;
    };

    void SetUp() override {
        doc.SetAction(std::make_unique<KelAction>(&doc));
        Show(6);
        KDTabDati* other = grid::AddTable(doc, 104, "Other", {{"Text", 10}, {"Note", 11}, {"Amount", 12}}, 20);
        grid::FillRows(*other, 5);
        other->SetPersistent(true);
        FinestraDati* second = gw.Open(doc);
        sides = {{table, window, view}, {other, second, second->ShowTable(104, -1, -1, -1)}};
        ASSERT_NE(sides[1].view, nullptr);
    }

    std::string Pick(const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
    }
    int Below(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng); }

    // One command of the user's on a side; its name for the trace.
    std::string Act(Side& s) {
        KDTView* v = s.view;
        const int rows = s.table->RowCount();
        switch (Below(7)) {
        case 0: {
            const int row = Below(v->GetRowCount()), column = Below(3);
            const std::string text = Pick({"4", "r1", "x", "c12", "typed"});
            const std::string at = " at " + std::to_string(row) + "," + std::to_string(column);
            if (v->GetRowCount() == 0) {
                // An extraction left no row: the text finds none and is given up.
                TypeRefused(v, row, column, text);
                return "type " + text + at + " into no row, then Escape";
            }
            TypeOnly(v, row, column, text);
            enterFollows = true;
            return "type " + text + at;
        }
        case 1: {
            if (rows == 0) return "nothing";
            const int r1 = Below(rows), r2 = r1 + Below(rows - r1);
            SelectRowsOf(v, r1, r2);
            s.window->RouteCommand(CmDeleteRowsId);
            return "delete " + std::to_string(r1) + ".." + std::to_string(r2);
        }
        case 2: {
            if (v->GetRowCount() == 0) return "nothing";
            const int r = Below(v->GetRowCount());
            SelectRowsOf(v, r, r);
            s.window->RouteCommand(CmInsertRowsId);
            return "insert at " + std::to_string(r);
        }
        case 3: {
            if (rows == 0) return "nothing";
            const std::string contains = Pick({"4", "r", "1", "c1", "x"});
            Extract(s.window, v, contains);
            return "extract " + contains;
        }
        case 4: {
            if (rows == 0) return "nothing";
            const std::string what = Pick({"c", "1", "r2"}), with = Pick({"x", "9", ""});
            ReplaceAll(s.window, v, what, with.empty() ? "z" : with);
            return "replace " + what;
        }
        case 6: {
            // Enter in the last column of the last row (of no row at all) adds a row.
            Front(v);
            v->GoToCell(std::max(v->GetRowCount() - 1, 0), v->GetColumnCount() - 1);
            s.window->RouteCommand(kCmEnter);
            return "enter at the end";
        }
        default: {
            if (rows == 0) return "nothing";
            const bool descending = Below(2) == 1;
            Sort(s.window, v, descending);
            return descending ? "sort descending" : "sort";
        }
        }
    }

    void Check(const std::string& trace) {
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(Held(*sides[i].table), expected[i]) << "table " << i << "\n" << trace;
        ASSERT_EQ(NothingUndoneMessages(), 0) << trace;
    }

    // A command on a side: the step it recorded, if any, goes onto the model.
    void Observed(int at, const std::function<void()>& command) {
        const OperazioneUndo* head = History().GetUndoOp();
        const int count = History().CountUndo();
        const std::vector<std::string> before = Held(*sides[at].table);
        command();
        if (History().GetUndoOp() == head && History().CountUndo() == count) return;
        undo.push_back({at, before, Held(*sides[at].table)});
        if (static_cast<int>(undo.size()) > History().GetMaxLevels()) undo.erase(undo.begin());
        redo.clear();
        expected[at] = undo.back().after;
    }

    void Run(unsigned seed, int actions) {
        rng.seed(seed);
        for (int i = 0; i < 2; ++i) expected[i] = Held(*sides[i].table);
        std::string trace;
        for (int n = 0; n < actions; ++n) {
            const int at = Below(2);
            Side& s = sides[at];
            const int roll = Below(10);
            Front(s.view);
            if (roll < 2) {
                trace += "undo in " + std::to_string(at) + "\n";
                s.window->RouteCommand(CmUndoId);
                if (!undo.empty() && undo.back().side == at) {
                    expected[at] = undo.back().before;
                    redo.push_back(undo.back());
                    undo.pop_back();
                }
            } else if (roll < 4) {
                trace += "redo in " + std::to_string(at) + "\n";
                s.window->RouteCommand(CmRedoId);
                if (!redo.empty() && redo.back().side == at) {
                    expected[at] = redo.back().after;
                    undo.push_back(redo.back());
                    redo.pop_back();
                }
            } else {
                Observed(at, [&] { trace += Act(s) + " in " + std::to_string(at) + "\n"; });
                if (enterFollows) {
                    Check(trace);
                    if (::testing::Test::HasFatalFailure()) return;
                    Observed(at, [&] {
                        trace += "enter in " + std::to_string(at) + "\n";
                        s.window->RouteCommand(kCmEnter);
                    });
                    enterFollows = false;
                }
            }
            Check(trace);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }

    std::mt19937 rng;
    bool enterFollows = false;
    std::vector<Side> sides;
    std::vector<std::string> expected[2];
    std::vector<Step> undo, redo;  // newest last
};

TEST_P(HistoryModel, EveryUndoAndRedoGivesTheRowsItMust) { Run(GetParam(), 120); }

INSTANTIATE_TEST_SUITE_P(Seeds, HistoryModel, ::testing::Range(1u, 25u));

}  // namespace
