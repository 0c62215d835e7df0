// The grid's commands at random, row and column commands alike, from the states where they are
// likeliest to break: no rows, rows all taken by an extraction, every column hidden, the cursor
// at either end, a cell at its length bound. Each seed runs in a bounded child, so a command that crashes or runs away fails
// its seed instead of ending the test program; the steps go to a file the parent reads back, so
// a failure names its seed and the sequence that replays it.
#include "support/boundedrun.h"
#include "support/gridops.h"

#include "platform/headless/scripteduihost.h"
#include "tables/dlgcoldativis.h"
#include "tables/dlgcoldefdati.h"
#include "tables/dlglistacampi.h"
#include "tables/dlglistaviste.h"
#include "view/kdtviewcommands.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

constexpr int kFields[] = {10, 11, 12};
constexpr size_t kMaxLength = 100;  // the length bound the support gives a text column
constexpr int kCmEnter = 2537;

// A fresh host of dialogs and boxes for each step: a script a command did not use never
// answers the next one's; a box no script answers is cancelled.
struct StepUi {
    pl::ScriptedUiHost host;
    ScopedInstall<pl::UiHost> install{&host};
};

class RandomCommands : public grid::OpsTest, public ::testing::WithParamInterface<unsigned> {
protected:
    pl::ScriptedUiHost& Host() { return ui->host; }
    void ExtractContaining(const std::string& what) {
        Host().ScriptDialog(4037, [what](pl::TDialog& d) {
            d.GetControl(11)->UserSelect(7);  // "$": contains
            d.GetControl(12)->UserSetText(what);
            d.Press(pl::IDOK);
        });
        Command(CmExtractRowsId);
    }
    Rows RowsOf() const {
        Rows out;
        for (int r = 0; r < table->RowCount(); ++r) {
            std::vector<std::string> cells;
            for (int field : kFields) cells.emplace_back(Cell(r, field).View());
            out.push_back(std::move(cells));
        }
        return out;
    }
    int Below(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng); }
    template <class T>
    const T& Pick(const std::vector<T>& from) {
        return from[static_cast<size_t>(Below(static_cast<int>(from.size())))];
    }

    void HideEveryColumn() {
        TipoVisteList views = table->GetViews();
        ColonnaList columns;
        views.GetView(columns, 1);
        for (int field : kFields) {
            int index = 0;
            TipoColonna column;
            if (columns.FindColumn(field, index) && columns.GetColumnAt(index, column)) {
                column.SetVisible(false);
                columns.ReplaceColumn(column);
            }
        }
        views.StoreView(columns);
        table->SetViews(views);
    }

    // The starting state of a seed; its name for the trace.
    std::string Start() {
        switch (Below(6)) {
        case 0:
            Show(0);
            return "empty table";
        case 1:
            Show(4);
            view->GoToCell(0, 0);
            ExtractContaining("zzz");
            return "table emptied by an extraction";
        case 2:
            Show(0);
            HideEveryColumn();
            view = window->ShowTable(103, -1, -1, -1);
            return "every column hidden";
        case 3: {
            Show(5);
            const std::string full(kMaxLength, 'm');
            EXPECT_EQ(table->GetRows().SetCellText(2, 11, CStringA(full.c_str())), 0);
            known.insert(full);
            view->GoToCell(2, 1);
            return "a cell at its length bound";
        }
        case 4:
            Show(6);
            Key(pl::VK_END, {false, true, false});
            return "cursor at the end";
        default:
            Show(6);
            Key(pl::VK_HOME, {false, true, false});
            return "cursor at the start";
        }
    }

    // The texts the support fills rows with, those an extraction took away too: an undo
    // brings them back.
    void RememberRows() {
        for (int r = 0; r < 6; ++r)
            for (int field : kFields)
                known.insert("r" + std::to_string(r) + "c" + std::to_string(field));
    }

    // What a command may do to the cells: keep every row as it was,
    // reorder them, keep some of them in order, write the one cell at target (no cell when
    // no column is shown), write the target's column alone, or write texts of those the user
    // gave anywhere.
    enum class Reach { None, Reorder, Subsequence, OneCell, OneField, Writes };
    int targetRow = 0, targetField = 0;

    // The field under a column of the view; 0 when the view shows no such column.
    int FieldAt(int column) const {
        TipoColonna shown;
        if (column >= view->GetColumnCount() || !view->GetColumns().GetColumnAt(column, shown))
            return 0;
        return shown.GetFieldNumber();
    }

    // The field at that entry of Data > Set up fields' list: the view's columns, hidden ones
    // too; 0 past the list.
    int FieldInList(int entry) const {
        ColonnaList list;
        table->GetViews().GetView(list, view->GetCurrentViewId());
        TipoColonna column;
        return list.GetColumnAt(entry, column) ? column.GetFieldNumber() : 0;
    }

    // Data > Set up fields with the list's entry selected, then what the script does there.
    void SetUpFields(int entry, std::function<void(pl::TDialog&)> then) {
        Host().ScriptDialog(DlgListaCampi::kTemplateId, [entry, then](pl::TDialog& d) {
            d.GetControl(DlgListaCampi::kListId)->UserSelect(entry);
            then(d);
            if (!d.HasEnded()) d.Press(pl::IDOK);
            if (!d.HasEnded()) d.Press(pl::IDCANCEL);
        });
        Command(CmSetUpFieldsId);
    }

    // A column's attributes: visibility switched, or a width typed.
    static void Attributes(pl::TDialog& d, const std::string& width) {
        if (width.empty())
            d.GetControl(DlgColDatiVis::kVisibleId)->UserClick();
        else
            d.GetControl(DlgColDatiVis::kWidthId)->UserSetText(width);
        d.Press(pl::IDOK);
        if (!d.HasEnded()) d.Press(pl::IDCANCEL);
    }

    // The middle of a shown column's title; false when the column is not on screen.
    bool TitleOf(int column, pl::TPoint& at) {
        if (column >= view->GetColumnCount()) return false;
        const pl::TRect r = view->GetColumnRect(column);
        if (r.right <= r.left) return false;
        at = pl::TPoint((r.left + r.right) / 2,
                        view->GetColumnsArea().top + view->GetTitleRowHeight() / 2);
        // The first click into a window that is not active only makes it active.
        if (!window->IsActive()) gw.host.Click(*window, at);
        return true;
    }

    std::string Field() const { return " (field " + std::to_string(targetField) + ")"; }

    // One of the column commands; its name for the trace.
    std::string ActOnColumns(Reach& reach, int column, const std::string& at) {
        ColonnaList list;
        table->GetViews().GetView(list, view->GetCurrentViewId());
        const int entry = Below(list.GetColumnCount());
        const std::string of = " of entry " + std::to_string(entry);
        pl::TPoint title;
        switch (Below(10)) {
        case 0: {
            const bool up = Below(2) == 0;
            SetUpFields(entry, [up](pl::TDialog& d) {
                d.Press(up ? DlgListaCampi::kUpId : DlgListaCampi::kDownId);
            });
            return std::string("Set up fields, move ") + (up ? "up" : "down") + of;
        }
        case 1:
        case 2: {
            const std::string width =
                Below(2) == 0 ? "" : Pick<std::string>({"0", "0.01", "2.5", "300", "-1", "x"});
            Host().ScriptDialog(DlgColDatiVis::kTemplateId,
                                [width](pl::TDialog& d) { Attributes(d, width); });
            SetUpFields(entry, [](pl::TDialog& d) { d.Press(DlgListaCampi::kEditAttributesId); });
            return "Set up fields, " + (width.empty() ? "show/hide" : "width " + width) + of;
        }
        case 3: {
            // The column's values are read as the new type reads them, or the change refused.
            reach = Reach::OneField;
            targetField = FieldInList(entry);
            const int type = Below(6);
            Host().ScriptDialog(DlgColDefDati::kTemplateId, [type](pl::TDialog& d) {
                d.GetControl(DlgColDefDati::kTypeId)->UserSelect(type);
                d.Press(pl::IDOK);
                if (!d.HasEnded()) d.Press(pl::IDCANCEL);
            });
            SetUpFields(entry, [](pl::TDialog& d) { d.Press(DlgListaCampi::kEditDataId); });
            return "Set up fields, type " + std::to_string(type) + of + Field();
        }
        case 4:
            reach = Reach::OneField;
            targetField = FieldInList(entry);
            SetUpFields(entry, [](pl::TDialog& d) { d.Press(DlgListaCampi::kDeleteId); });
            return "Set up fields, delete" + of + Field();
        case 5: {
            const std::string width =
                Below(2) == 0 ? "" : Pick<std::string>({"0", "1", "99", "x"});
            if (!TitleOf(column, title)) return "nothing";
            Host().ScriptDialog(DlgColDatiVis::kTemplateId,
                                [width](pl::TDialog& d) { Attributes(d, width); });
            gw.host.DoubleClick(*window, title);
            return "Double click on the title, " + (width.empty() ? "show/hide" : "width " + width) +
                   at;
        }
        case 6: {
            // Released left of the column, on its edge, or far to the right.
            const int to = Pick<int>({-30, 0, 1, 40, 3000});
            if (!TitleOf(column, title)) return "nothing";
            const pl::TRect r = view->GetColumnRect(column);
            const pl::TPoint edge(r.right - 2, title.y);
            pl::DeliverMouse(*window, pl::WM_MOUSEMOVE, edge, 0);
            pl::DeliverMouse(*window, pl::WM_LBUTTONDOWN, edge, pl::MK_LBUTTON);
            pl::DeliverMouse(*window, pl::WM_LBUTTONUP, pl::TPoint(r.left + to, title.y), 0);
            return "Drag the width to " + std::to_string(to) + at;
        }
        case 7: {
            // A whole column selected on its title, then emptied.
            if (!TitleOf(column, title)) return "nothing";
            reach = Reach::OneField;
            gw.host.Click(*window, pl::TPoint(view->GetColumnRect(column).left + 5, title.y));
            targetField = FieldAt(view->GetCursor().GetColumn());
            Command(Below(2) == 0 ? CmCutId : CmDeleteId);
            return "Click the title, Cut/Delete" + at;
        }
        case 8:
            Command(Below(2) == 0 ? CmNextViewId : CmPreviousViewId);
            return "Next/previous view";
        default:
            Host().ScriptDialog(DlgListaViste::kTemplateId, [](pl::TDialog& d) {
                d.Press(pl::IDOK);
                if (!d.HasEnded()) d.Press(pl::IDCANCEL);
            });
            Command(CmSelectViewId);
            return "Views, OK";
        }
    }

    // One command of the user's; its name for the trace.
    std::string Act(Reach& reach) {
        const int rows = view->GetRowCount();
        const int columns = view->GetColumnCount();
        const int row = Below(std::max(rows, 1)), column = Below(std::max(columns, 1));
        const std::string at = " at " + std::to_string(row) + "," + std::to_string(column);
        reach = Reach::None;
        targetRow = row;
        targetField = FieldAt(column);
        switch (Below(30)) {
        case 26:
        case 27:
        case 28:
        case 29:
            return ActOnColumns(reach, column, at);
        case 22:
            reach = Reach::OneCell;
            Select(row, column, row, column);
            Command(CmCutId);
            return "Cut" + at;
        case 23:
            reach = Reach::OneCell;
            Select(row, column, row, column);
            Command(CmDeleteId);
            return "Delete" + at;
        case 24:
            reach = Reach::Reorder;
            Command(CmRestoreSortId);
            return "Restore sort";
        case 25:
            view->GoToCell(row, column);
            Command(CmGoToOriginalRowId);
            return "Go to original row" + at;
        case 0:
            Key(pl::VK_END, {false, true, false});
            return "Ctrl+End";
        case 1:
            Key(pl::VK_HOME, {false, true, false});
            return "Ctrl+Home";
        case 2: {
            const std::string to = Pick<std::string>({"0", "1", "-1", "3", "99", "x"});
            Host().ScriptDialog(4020, [to](pl::TDialog& d) {
                d.GetControl(11)->UserSetText(to);
                d.Press(pl::IDOK);
                if (!d.HasEnded()) d.Press(pl::IDCANCEL);
            });
            Command(CmGoToId);
            return "Go to " + to;
        }
        case 3: {
            const std::string what = Pick<std::string>({"r1", "c11", "zzz", "*", "m"});
            Host().ScriptDialog(4031, [what](pl::TDialog& d) {
                d.GetControl(11)->UserSetText(what);
                d.Press(10);
            });
            Command(CmSearchId);
            Command(CmSearchNextId);
            return "Find " + what + ", F3";
        }
        case 4:
            SelectRows(row, row + Below(2));
            Command(CmCopyRowsId);
            return "Copy rows" + at;
        case 5:
            SelectRows(row, row);
            Command(CmProtectRowsId);
            return "Protect rows" + at;
        case 6:
            SelectRows(row, row);
            Command(CmUnprotectRowsId);
            return "Unprotect rows" + at;
        case 7:
            Select(row, column, row, column);
            Command(CmCopyId);
            return "Copy" + at;
        case 8:
            reach = Reach::Reorder;
            Host().ScriptDialog(4036, [desc = Below(2) == 1](pl::TDialog& d) {
                if (desc) d.Press(20);
                d.Press(pl::IDOK);
                if (!d.HasEnded()) d.Press(pl::IDCANCEL);
            });
            Command(CmSortRowsId);
            if (Host().Unexpected().size() > 0) return "Sort, refused";
            return "Sort";
        case 9: {
            reach = Reach::Subsequence;
            const std::string what = Pick<std::string>({"r", "1", "zzz", "c10", "m"});
            view->GoToCell(0, 0);
            ExtractContaining(what);
            return "Extract $ " + what;
        }
        case 10:
            reach = Reach::Subsequence;
            SelectRows(row, row);
            Command(CmDeleteRowsId);
            return "Delete rows" + at;
        case 11:
            reach = Reach::Writes;
            view->GoToCell(row, column);
            Command(CmAddRowId);
            return "Add row" + at;
        case 12:
            reach = Reach::Writes;
            view->GoToCell(row, column);
            Host().ScriptDialog(4020, [count = 1 + Below(2)](pl::TDialog& d) {
                d.GetControl(11)->UserSetText(std::to_string(count));
                d.Press(pl::IDOK);
            });
            Command(Below(2) == 0 ? CmAddRowsId : CmInsertRowsId);
            return "Add/Insert rows" + at;
        case 13:
            reach = Reach::Writes;
            Select(row, column, row, column);
            Command(CmDuplicateRowsId);
            return "Duplicate" + at;
        case 14:
            reach = Reach::Writes;
            view->GoToCell(row, 0);
            Command(CmPasteRowsId);
            return "Paste rows" + at;
        case 15: {
            reach = Reach::OneCell;
            // One character over the bound is refused: no cell may come to hold it, whole or cut.
            const std::string text = Pick<std::string>(
                {"p", "Short", std::string(kMaxLength, 'q'), std::string(kMaxLength + 1, 'o')});
            if (text.size() <= kMaxLength) known.insert(text);
            clipboard.SetText(text);
            Select(row, column, row, column);
            Command(CmPasteId);
            return "Paste " + std::to_string(text.size()) + " chars" + at;
        }
        case 16:
        case 17:
            reach = Reach::Writes;
            Command(CmUndoId);
            return "Undo";
        case 18:
        case 19:
            reach = Reach::Writes;
            Command(CmRedoId);
            return "Redo";
        case 20: {
            reach = Reach::OneCell;
            const std::string text =
                Pick<std::string>({"t", "typed", std::string(kMaxLength + 1, 'u')});
            if (rows == 0 || columns == 0) return "nothing";
            if (text.size() <= kMaxLength) known.insert(text);
            view->GoToCell(row, column);
            bar->BeginEditWith(CStringA(text.c_str()));
            Command(kCmEnter);
            if (bar->IsEditing()) Command(CmEscapeId);
            return "type " + std::to_string(text.size()) + " chars" + at;
        }
        default:
            Select(row, column, row, column);
            Command(CmCopyFromAboveId);
            reach = Reach::OneCell;
            return "Copy from above" + at;
        }
    }

    void Check(Reach reach, const Rows& before, const std::string& trace) {
        const int cursor = view->GetCursor().GetRow();
        ASSERT_GE(cursor, 0) << trace;
        ASSERT_TRUE(cursor == 0 || cursor < view->GetRowCount()) << "cursor " << cursor << " of " << view->GetRowCount() << " rows\n" << trace;
        const int column = view->GetCursor().GetColumn();
        ASSERT_TRUE(column == 0 || (column > 0 && column < view->GetColumnCount()))
            << "cursor on column " << column << " of " << view->GetColumnCount() << "\n"
            << trace;
        ASSERT_GE(view->GetSelection().GetTopLeft().GetRow(), 0) << trace;
        const Rows after = RowsOf();
        for (const auto& row : after)
            for (const auto& cell : row) {
                ASSERT_LE(cell.size(), kMaxLength) << trace;
                ASSERT_TRUE(known.count(cell) == 1) << "a cell holds \"" << cell << "\"\n" << trace;
            }
        switch (reach) {
        case Reach::None:
            ASSERT_EQ(after, before) << trace;
            break;
        case Reach::Reorder: {
            Rows a = after, b = before;
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            ASSERT_EQ(a, b) << trace;
            break;
        }
        case Reach::Subsequence: {
            // The table's one empty row may stand for rows all taken.
            size_t i = 0;
            for (const auto& row : before)
                if (i < after.size() && row == after[i]) ++i;
            const bool blank = after.size() == 1 &&
                               after[0] == std::vector<std::string>(std::size(kFields));
            ASSERT_TRUE(i == after.size() || blank) << trace;
            break;
        }
        case Reach::OneCell: {
            // Enter past the last column of the last row adds an empty row.
            Rows written = after;
            if (written.size() == before.size() + 1 &&
                written.back() == std::vector<std::string>(std::size(kFields)))
                written.pop_back();
            ASSERT_EQ(written.size(), before.size()) << trace;
            for (size_t r = 0; r < written.size(); ++r)
                for (size_t f = 0; f < std::size(kFields); ++f)
                    if (static_cast<int>(r) != targetRow || kFields[f] != targetField) {
                        ASSERT_EQ(written[r][f], before[r][f])
                            << "row " << r << ", field " << kFields[f] << "\n" << trace;
                    }
            break;
        }
        case Reach::OneField: {
            ASSERT_EQ(after.size(), before.size()) << trace;
            for (size_t r = 0; r < after.size(); ++r)
                for (size_t f = 0; f < std::size(kFields); ++f)
                    if (kFields[f] != targetField) {
                        ASSERT_EQ(after[r][f], before[r][f])
                            << "row " << r << ", field " << kFields[f] << "\n" << trace;
                    }
            break;
        }
        case Reach::Writes:
            break;
        }
    }

    void Run(unsigned seed, int steps, const std::string& tracePath) {
        rng.seed(seed);
        known = {""};
        ui = std::make_unique<StepUi>();
        const std::string start = Start();
        ui.reset();
        RememberRows();
        std::string trace = "seed " + std::to_string(seed) + ", " + start + "\n";
        std::ofstream out(tracePath);
        out << trace << std::flush;
        for (int n = 0; n < steps; ++n) {
            const Rows before = RowsOf();
            Reach reach = Reach::None;
            ui = std::make_unique<StepUi>();
            // Written before the step runs, so that a crash leaves its number in the file.
            out << "step " << n << ": " << std::flush;
            const std::string step = Act(reach);
            ui.reset();
            trace += step + "\n";
            out << step << "\n" << std::flush;
            Check(reach, before, trace);
            if (HasFatalFailure()) return;
        }
    }

    std::unique_ptr<StepUi> ui;
    std::mt19937 rng;
    std::set<std::string> known;  // every text a cell may hold
};

TEST_P(RandomCommands, EveryCommandAnswersKeepsTheCursorOnARowAndTouchesOnlyItsReach) {
    char path[] = "/tmp/kelrandomcmdXXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const unsigned seed = GetParam();
    const std::string outcome = bounded::Run([&] { Run(seed, 120, path); }, 256, 30);
    std::ifstream in(path);
    std::stringstream steps;
    steps << in.rdbuf();
    ::unlink(path);
    EXPECT_EQ(outcome, "") << "replay with seed " << seed << ":\n" << steps.str();
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomCommands, ::testing::Range(1u, 17u));

}  // namespace
