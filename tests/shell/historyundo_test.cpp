// The undo history of a double-entry book as the user meets it: the grid's commands, typing,
// Enter, Undo and Redo through the keys on the headless host, after an extraction and at
// random over the transactions and the accounts. An extraction can leave the table without
// rows, where a typed text finds no row.
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "platform/input.h"
#include "platform/vkeys.h"
#include "shell/shellapp.h"
#include "support/doubleentryledger.h"
#include "support/viewcolumn.h"
#include "tables/kdtabdati.h"
#include "view/finestradati.h"
#include "view/kdtview.h"
#include "view/kdtviewcommands.h"
#include "view/windowtestoins.h"
#include "view/zonaselezione.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kIdAccounts = 100, kIdTransactions = 103;
constexpr int kDescription = 12;  // in accounts and transactions alike

// Transactions posting to accounts of the chart's groups, so that the kind writes postings
// into every row the history moves.
std::string WriteBook(const std::string& path) {
    DoubleEntryLedger ledger(100);
    ledger.AddChartOfAccounts();
    ledger.Transactions().GetRows().RemoveAll();
    const struct {
        const char *date, *description, *debit, *credit, *amount;
    } rows[] = {
        {"20250105", "rent 1", "4200", "1000", "800"},
        {"20250110", "sale 24", "1100", "3000", "1200"},
        {"20250112", "stock 3", "1200", "2000", "300"},
        {"20250120", "sale 4", "1000", "3000", "450"},
        {"20250131", "fees 5", "4000", "1000", "25"},
    };
    for (const auto& r : rows)
        ledger.AddStoredTransaction({{mov::Date, r.date},
                                     {mov::Doc, "1"},
                                     {mov::Description, r.description},
                                     {mov::AcctDebit, r.debit},
                                     {mov::AcctCredit, r.credit},
                                     {mov::Amount, r.amount}});
    ledger.kind->RecheckAccounting();
    ledger.kind->WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(ledger.doc, CStringA(path.c_str())));
    return path;
}

class HistoryAfterExtraction : public ShellApp {
public:
    void Open() {
        const std::string path = WriteBook(files.File("books.ac2"));
        Start({"/opt/kelmor/kelmor", path.c_str()});
        ASSERT_EQ(GetCartMgr()->Count(), 1);
        doc = GetCartMgr()->GetAt(0);
        window = dynamic_cast<FinestraDati*>(WindowOf(path));
        ASSERT_NE(window, nullptr);
        view = window->ShowTable(kIdTransactions, -1, -1, -1);
        ASSERT_NE(view, nullptr);
        table = view->GetTabDati();
        GetMsgMgr()->SetShowDialogs(false);
    }
    // The table shown in front, as a click on its tab shows it, the cursor on the cell.
    void GoTo(int row, int field) {
        view = window->ShowTable(shown, -1, -1, -1);
        table = view->GetTabDati();
        view->GoToCell(row, ViewColumnOf(*view, field));
    }
    void SelectRows(int first, int last) {
        GoTo(first, mov::Description);
        view->GetSelection().Set(Posizione(first, 0), true, false);
        view->GetSelection().SetExtent(Posizione(last, view->GetColumnCount() - 1));
    }
    void DeleteRows(int first, int last) {
        SelectRows(first, last);
        window->RouteCommand(CmDeleteRowsId);
    }
    // Rows whose description contains the text; where none does, the user takes every row out
    // when asked.
    void Extract(const char* contains) {
        GoTo(0, mov::Description);
        ui.host.ScriptDialog(4037, [contains](pl::TDialog& d) {
            d.GetControl(11)->UserSelect(7);  // "$": contains
            d.GetControl(12)->UserSetText(contains);
            d.Press(pl::IDOK);
        });
        bool any = false;
        for (int r = 0; r < table->RowCount() && !any; ++r) {
            CStringA text;
            table->GetCellText(r, mov::Description, text);
            any = std::string(text.View()).find(contains) != std::string::npos;
        }
        if (!any && table->RowCount() > 0) ui.host.AnswerMessageBox(pl::IDYES);
        window->RouteCommand(CmExtractRowsId);
    }
    void ReplaceAll(const char* what, const char* with) {
        GoTo(0, mov::Description);
        ui.host.ScriptDialog(4031, [what, with](pl::TDialog& d) {
            d.GetControl(11)->UserSetText(what);
            d.GetControl(13)->UserSetText(with);
            d.Press(12);  // Replace all
        });
        window->RouteCommand(CmReplaceId);
    }
    void Sort() {
        GoTo(0, mov::Description);
        ui.host.ScriptDialog(4036, [](pl::TDialog& d) { d.Press(pl::IDOK); });
        window->RouteCommand(CmSortRowsId);
    }

protected:
    // Every row's fields by number, what the kind wrote into them included.
    std::vector<std::string> Rows() const { return RowsOf(*table); }
    // The accounts' figures from the balance on are the transactions', which the kind writes
    // as they post, and a transaction's account names are the accounts': no step of the
    // table holds them.
    static std::vector<std::string> RowsOf(const KDTabDati& t) {
        const int last = t.GetId() == kIdAccounts ? conto::Opening : 1 << 30;
        const auto named = [&t](int f) {
            return t.GetId() == kIdTransactions &&
                   (f == mov::AcctDebitDes || f == mov::AcctCreditDes || f == mov::VatAccountDes ||
                    f == mov::CcThirdDes);
        };
        std::vector<std::string> out;
        for (int r = 0; r < t.RowCount(); ++r) {
            TipoRiga row;
            t.GetRow(r, row);
            std::string line;
            for (int f = 1; f <= std::min<int>(row.GetFieldStore().MaxTag(), last); ++f)
                if (CStringA text = row.FieldText(f); text.HasText() && !named(f))
                    line += std::to_string(f) + "=" + text.CStr() + " ";
            out.push_back(line);
        }
        return out;
    }
    int StepsLostMessages() const {
        int n = 0;
        for (int i = 0; i < GetMsgMgr()->GetMessageCount(); ++i) {
            const std::string text(GetMsgMgr()->GetMessage(i)->text.View());
            for (int id : {kMsgNothingUndone, kMsgNothingRedone})
                if (text.find(LoadResString(id).View()) != std::string::npos) ++n;
        }
        return n;
    }
    void Keys(char key, int times) {
        for (int i = 0; i < times; ++i)
            host.PressKey(static_cast<u32>(key), pl::KeyMods{.ctrl = true});
    }

    KelCartella* doc = nullptr;
    FinestraDati* window = nullptr;
    KDTView* view = nullptr;
    KDTabDati* table = nullptr;
    int shown = kIdTransactions;  // the table GoTo shows
};

// What the user did before typing, as the random model of the history found it.
struct Before {
    const char* what;
    std::function<void(HistoryAfterExtraction&)> run;
};

class TypedAfterExtraction : public HistoryAfterExtraction,
                             public ::testing::WithParamInterface<Before> {};

// The description typed into the first row and entered; where the extraction left no row the
// text finds none, is refused and given up with Escape. Every step of the book then undoes
// back to the rows it opened with and redoes to those of after the typing, and nothing is
// said of steps removed.
TEST_P(TypedAfterExtraction, EveryStepUndoesAndRedoes) {
    Open();
    const std::vector<std::string> opened = Rows();
    GetParam().run(*this);
    const bool rows = table->RowCount() > 0;
    const int steps = doc->GetUndoHistory()->CountUndo();
    GoTo(0, mov::Description);
    host.TypeText("typed");
    host.PressKey(pl::VK_RETURN);
    WindowTestoIns* bar = GetTextEntryBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->IsEditing(), !rows);
    if (bar->IsEditing()) host.PressKey(pl::VK_ESCAPE);
    EXPECT_EQ(doc->GetUndoHistory()->CountUndo(), steps + (rows ? 1 : 0));
    const std::vector<std::string> typed = Rows();
    const int all = doc->GetUndoHistory()->CountUndo();
    Keys('Z', all);
    EXPECT_EQ(Rows(), opened);
    EXPECT_EQ(doc->GetUndoHistory()->CountRedo(), all);
    Keys('Y', all);
    EXPECT_EQ(Rows(), typed);
    EXPECT_EQ(StepsLostMessages(), 0);
}

INSTANTIATE_TEST_SUITE_P(Shrunk, TypedAfterExtraction,
                         ::testing::Values(Before{"EveryRowDeletedThenExtracted",
                                                  [](HistoryAfterExtraction& h) {
                                                      h.DeleteRows(0, 4);
                                                      h.Extract("4");
                                                  }},
                                           Before{"DeletedThenExtractedToNoRow",
                                                  [](HistoryAfterExtraction& h) {
                                                      h.DeleteRows(1, 1);
                                                      h.Extract("2");
                                                  }},
                                           Before{"ThreeExtractions",
                                                  [](HistoryAfterExtraction& h) {
                                                      h.Extract("s");
                                                      h.Extract("a");
                                                      h.Extract("3");
                                                  }},
                                           Before{"ExtractedReplacedSorted",
                                                  [](HistoryAfterExtraction& h) {
                                                      h.Extract("zz");
                                                      h.ReplaceAll("e", "x");
                                                      h.Sort();
                                                  }},
                                           Before{"DeletedThenExtractedToRows",
                                                  [](HistoryAfterExtraction& h) {
                                                      h.DeleteRows(1, 2);
                                                      h.Extract("s");
                                                  }},
                                           Before{"ExtractedReplacedSortedWithRows",
                                                  [](HistoryAfterExtraction& h) {
                                                      h.Extract("e");
                                                      h.ReplaceAll("e", "x");
                                                      h.Sort();
                                                  }}),
                         [](const ::testing::TestParamInfo<Before>& p) {
                             return std::string(p.param.what);
                         });

// Enter in the last column of a table an extraction left without rows adds the row at 0 and
// moves onto it; its undo takes that row away, back at no rows, and the extraction's undo
// then gives the book's rows.
TEST_F(HistoryAfterExtraction, EnterInATableWithoutRowsAddsARowItsUndoTakesAway) {
    Open();
    const std::vector<std::string> opened = Rows();
    Extract("zz");
    ASSERT_EQ(table->RowCount(), 0);
    view->GoToCell(0, view->GetColumnCount() - 1);
    host.PressKey(pl::VK_RETURN);
    ASSERT_EQ(table->RowCount(), 1);
    EXPECT_EQ(view->GetCursorCell().GetRow(), 0);
    Keys('Z', 1);
    EXPECT_EQ(table->RowCount(), 0);
    Keys('Z', 1);
    EXPECT_EQ(Rows(), opened);
    Keys('Y', 2);
    EXPECT_EQ(table->RowCount(), 1);
    EXPECT_EQ(StepsLostMessages(), 0);
}

// The user's commands, typing, Enter, Undo and Redo at random over the transactions and the
// accounts. The model keeps each step the history should hold with its table and that
// table's rows before and after it: an Undo in the table whose step is at the head gives the
// rows of before, a Redo those of after, anywhere else nothing changes. A command records one
// step or changes nothing.
class BookHistoryModel : public HistoryAfterExtraction,
                         public ::testing::WithParamInterface<unsigned> {
protected:
    struct Step {
        int table;
        std::vector<std::string> before, after;
    };
    int Below(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng); }
    const char* Pick(std::initializer_list<const char*> from) {
        return from.begin()[Below(static_cast<int>(from.size()))];
    }
    KDTabDati& Table(int id) const { return *doc->FindTable(id); }

    std::string Act() {
        const int rows = table->RowCount();
        switch (Below(7)) {
        case 0: {
            const int row = Below(rows);
            const char* text = Pick({"4", "r1", "typed", "sale 9"});
            GoTo(row, kDescription);
            host.TypeText(text);
            host.PressKey(pl::VK_RETURN);
            if (GetTextEntryBar()->IsEditing()) host.PressKey(pl::VK_ESCAPE);
            return std::string("type ") + text + " at " + std::to_string(row);
        }
        case 1: {
            if (rows == 0) return "nothing";
            const int first = Below(rows), last = first + Below(std::min(rows - first, 3));
            DeleteRows(first, last);
            return "delete " + std::to_string(first) + ".." + std::to_string(last);
        }
        case 2: {
            const char* contains = Pick({"4", "s", "a", "3", "zz"});
            Extract(contains);
            return std::string("extract ") + contains;
        }
        case 3: {
            const char* what = Pick({"e", "1", "a"});
            ReplaceAll(what, "x");
            return std::string("replace ") + what;
        }
        case 4: Sort(); return "sort";
        case 5: {
            GoTo(std::max(rows - 1, 0), kDescription);
            view->GoToCell(std::max(rows - 1, 0), view->GetColumnCount() - 1);
            host.PressKey(pl::VK_RETURN);
            return "enter at the end";
        }
        default: {
            if (rows == 0) return "nothing";
            const int row = Below(rows);
            SelectRows(row, row);
            window->RouteCommand(CmInsertRowsId);
            return "insert at " + std::to_string(row);
        }
        }
    }

    void Run(unsigned seed, int actions) {
        rng.seed(seed);
        const int ids[] = {kIdTransactions, kIdAccounts};
        std::vector<std::string> expected[2] = {RowsOf(Table(ids[0])), RowsOf(Table(ids[1]))};
        std::vector<Step> undo, redo;
        StoriaUndo& history = *doc->GetUndoHistory();
        std::string trace;
        for (int n = 0; n < actions; ++n) {
            const int at = Below(2);
            shown = ids[at];
            GoTo(0, kDescription);
            const int roll = Below(10);
            if (roll < 3) {
                trace += "undo in " + std::to_string(at) + "\n";
                Keys('Z', 1);
                if (!undo.empty() && undo.back().table == at) {
                    expected[at] = undo.back().before;
                    redo.push_back(undo.back());
                    undo.pop_back();
                }
            } else if (roll < 5) {
                trace += "redo in " + std::to_string(at) + "\n";
                Keys('Y', 1);
                if (!redo.empty() && redo.back().table == at) {
                    expected[at] = redo.back().after;
                    undo.push_back(redo.back());
                    redo.pop_back();
                }
            } else {
                const OperazioneUndo* head = history.GetUndoOp();
                const int count = history.CountUndo();
                const std::vector<std::string> before = Rows();
                trace += Act() + " in " + std::to_string(at) + "\n";
                if (history.GetUndoOp() != head || history.CountUndo() != count) {
                    undo.push_back({at, before, Rows()});
                    if (static_cast<int>(undo.size()) > history.GetMaxLevels())
                        undo.erase(undo.begin());
                    redo.clear();
                    expected[at] = undo.back().after;
                }
            }
            for (int i = 0; i < 2; ++i)
                ASSERT_EQ(RowsOf(Table(ids[i])), expected[i]) << "table " << ids[i] << "\n"
                                                              << trace;
            ASSERT_EQ(StepsLostMessages(), 0) << trace;
        }
    }

    std::mt19937 rng;
};

TEST_P(BookHistoryModel, EveryUndoAndRedoGivesTheRowsItMust) {
    Open();
    Run(GetParam(), 60);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BookHistoryModel, ::testing::Range(1u, 13u));

}  // namespace
