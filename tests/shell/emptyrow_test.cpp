// The grid's new row in a book of every accounting kind: a row the user left empty holds
// nothing, in the table, in the saved file and in the text export of each table.
#include "base/msgmgr.h"
#include "platform/dialog.h"
#include "shell/shellapp.h"
#include "support/viewcolumn.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/tiporiga.h"
#include "view/cursore.h"
#include "view/dlgdatitabexport.h"
#include "view/kdtview.h"
#include "view/kdtviewcommands.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using EmptyRowTest = ShellApp;

// True only for a row that exists and has no stored field at all. A field stored as "0" makes it
// false, and so does a null row, so a missing row cannot pass for an empty one.
bool HoldsNothing(const KDTabDati& table, int row) {
    const TipoRiga* r = table.GetRows().RowAt(row);
    return r != nullptr && r->GetFieldStore().NextField(nullptr) == nullptr;
}

// Splits at the line feed only, so a carriage return before it stays at the end of the line. Blank
// lines are kept, and a final line feed adds no extra line, so the result can be counted against
// table rows.
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(EmptyRowTest, ARowLeftEmptyHoldsNoZeroInAnyKind) {
    struct Kind {
        int group, number;
        int amountField;  // AMOUNT, or INCREASE of a cash book
    };
    const Kind kinds[] = {{100, 100, 52}, {100, 110, 52}, {100, 120, 52}, {100, 130, 52},
                          {100, 140, 52}, {100, 150, 52}, {130, 100, 51}, {130, 110, 51},
                          {130, 140, 51}, {130, 150, 51}};
    Start();
    GetMsgMgr()->SetShowDialogs(false);
    // Runs on across the kinds, so that no export is pointed at a file an earlier one wrote.
    int n = 0;
    for (const Kind& k : kinds) {
        const std::string what = std::to_string(k.group) + "/" + std::to_string(k.number);
        KelCartella* doc = GetCartMgr()->NewDocument(CartellaAppDes(k.group, k.number, 100));
        ASSERT_NE(doc, nullptr) << what;
        KelDataWindow* window = Client()->NewDocumentWindow(doc);
        ASSERT_NE(window, nullptr) << what;
        KDTView* view = window->ShowTable(103, -1, -1, -1);
        ASSERT_NE(view, nullptr) << what;
        // One transaction as typed, then Enter in the last column opens the grid's new row.
        ASSERT_TRUE(view->SetCellTextAt(0, ViewColumnOf(*view, 10), CStringA("20250110"))) << what;
        ASSERT_TRUE(view->SetCellTextAt(0, ViewColumnOf(*view, 12), CStringA("Rent"))) << what;
        ASSERT_TRUE(view->SetCellTextAt(0, ViewColumnOf(*view, k.amountField), CStringA("50"))) << what;
        view->GoToCell(0, view->GetColumns().GetColumnCount() - 1);
        view->GetCursor().Move(Cursore::NextEditable);
        KDTabDati& transactions = *doc->FindTable(103);
        // Row 0 is the typed transaction and row 1 the new one, which nothing has been typed into.
        ASSERT_EQ(transactions.RowCount(), 2) << what;
        EXPECT_TRUE(HoldsNothing(transactions, 1)) << what;

        for (KelDataUnit* unit = doc->NextDataUnit(nullptr); unit != nullptr;
             unit = doc->NextDataUnit(unit)) {
            if (!unit->IsVisible()) continue;
            const std::string table = what + " table " + std::to_string(unit->GetId());
            ASSERT_NE(window->ShowTable(unit->GetId(), -1, -1, -1), nullptr) << table;
            const std::string path = files.File("export" + std::to_string(++n) + ".txt");
            // The answer is scripted before the command, since the dialog runs inside it. The path
            // is captured by reference and is still alive then.
            ui.host.ScriptDialog(DlgDatiTabExport::kTemplateId, [&](pl::TDialog& d) {
                d.GetControl(DlgDatiTabExport::kFileName)->UserSetText(path);
                d.Press(pl::IDOK);
            });
            ASSERT_TRUE(host.Command(CmExportDataId)) << table;
            const std::vector<std::string> lines = Lines(ReadFileBytes(path));
            const auto& rows = static_cast<KDTabDati*>(unit)->GetRows();
            // Line r is read as row r below, so a different count has to stop the test before the
            // indexing.
            ASSERT_EQ(static_cast<int>(lines.size()), rows.RowCount()) << table;
            for (int r = 0; r < rows.RowCount(); ++r) {
                if (!HoldsNothing(*static_cast<KDTabDati*>(unit), r)) continue;
                // An empty row may give only the tabs between its columns and the carriage return.
                // A line such as tab, tab, "0" would be found at position 2 and fail.
                EXPECT_EQ(lines[r].find_first_not_of("\t\r"), std::string::npos)
                    << table << " row " << r;
            }
        }

        const std::string saved = files.File("book" + std::to_string(n) + ".ac2");
        ASSERT_TRUE(doc->SaveToFile(CStringA(saved.c_str()))) << what;
        // Closed before the file is opened again, so that the row checked next is the one read
        // from disk.
        ASSERT_TRUE(GetCartMgr()->Close(doc)) << what;
        KelCartella* reopened = GetCartMgr()->OpenFile(CStringA(saved.c_str()), nullptr, false);
        ASSERT_NE(reopened, nullptr) << what;
        // The empty row has to come back as a row of its own: two rows again, with the second
        // still without fields.
        ASSERT_EQ(reopened->FindTable(103)->RowCount(), 2) << what;
        EXPECT_TRUE(HoldsNothing(*reopened->FindTable(103), 1)) << what;
        GetCartMgr()->Close(reopened);
    }
}

}  // namespace
