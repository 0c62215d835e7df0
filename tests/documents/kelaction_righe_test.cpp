/*
 * Checks what the actions of a document kind do to a document and what they leave in its undo
 * history. Fixture builds a document, has NeutralKinds create its kind and adds one table; the
 * tests call the kind and then look at that table and at the document's history. Undo runs through
 * the same history, so a step is judged both by its fields and by the rows it brings back. Dialog
 * answers are queued before the call that opens the dialog, and the window used for cell details
 * only records what it is asked to show.
 */
#include "documents/kelaction.h"

#include "base/dlgdatibase.h"

#include "documents/kelcartella.h"
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "tables/kdtabdati.h"
#include "tables/kelwinmgr.h"
#include "tables/rigalist.h"
#include "support/neutralkinds.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A double-entry document with a transactions table of rows "r0".."r<n-1>" in field 10.
struct Fixture {
    // The kind is created on the still empty document, and the table with id 103 is added after
    // it. A test that passes rows = 0 fills the table itself.
    explicit Fixture(int rows) {
        CartellaAppDes type(100, 100, 100);
        kind = NeutralKinds().CreateDocumentKind(&doc, type);
        table = new KDTabDati(&doc, 103);
        doc.AddDataUnit(table);
        for (int i = 0; i < rows; ++i) table->GetRows().AddRow(Row(("r" + std::to_string(i)).c_str()));
        // Clears the mark after the rows are added, so that a later IsModified tells only of the
        // edit under test.
        table->SetModified(false);
    }
    // Static, so that Rows can make rows without a Fixture.
    static TipoRiga Row(const char* text) {
        TipoRiga row;
        row.SetFieldText(10, text);
        return row;
    }
    std::vector<std::string> Column() const {
        std::vector<std::string> out;
        for (int i = 0; i < table->RowCount(); ++i) {
            CStringA text;
            table->GetCellText(i, 10, text);
            out.emplace_back(text.CStr(), text.Length());
        }
        return out;
    }
    KelCartella doc;
    KelAction* kind = nullptr;
    KDTabDati* table = nullptr;
};

RigaList Rows(std::initializer_list<const char*> texts) {
    RigaList list;
    for (const char* t : texts) list.AddRow(Fixture::Row(t));
    return list;
}

}  // namespace

TEST(KelActionRows, InsertedRowsAreOneUndoStepThatRemovesThemAgain) {
    Fixture f(5);
    ASSERT_NE(f.kind, nullptr);
    RigaList rows = Rows({"a", "b", "c"});
    // Position 2 puts the new rows before "r2", which moves down to index 5.
    ASSERT_TRUE(f.kind->InsertRows(f.table, kUndoImport, false, &rows, 2));
    EXPECT_EQ(f.Column(), (std::vector<std::string>{"r0", "r1", "a", "b", "c", "r2", "r3", "r4"}));
    EXPECT_TRUE(f.table->IsModified());
    OperazioneUndo* step = f.doc.GetUndoHistory()->GetUndoOp();
    ASSERT_NE(step, nullptr);
    // The step is named after what undoing does: an insert is kept as RemoveRows, a replaced row
    // as PutRowsBack.
    EXPECT_EQ(step->GetKind(), static_cast<u32>(OperazioneUndo::RemoveRows));
    EXPECT_EQ(step->GetStartRow(), 2);
    // Three rows went in, yet the count is 2: it is the last new row less the first, 4 - 2. The
    // undo below still removes all three.
    EXPECT_EQ(step->GetCount(), 2);
    EXPECT_EQ(step->GetName(), kUndoImport);
    EXPECT_EQ(step->GetUnit(), f.table);  // no main window: recorded on the table itself
    ASSERT_TRUE(f.doc.GetUndoHistory()->Undo(f.table));
    EXPECT_EQ(f.Column(), (std::vector<std::string>{"r0", "r1", "r2", "r3", "r4"}));
}

TEST(KelActionRows, APositionOutOfRangeAppendsAndTheWholeDocumentFlagNamesTheDocument) {
    // Below zero, equal to the row count and far beyond it: each ends up after the last row, at
    // index 3.
    for (int position : {-1, 3, 99}) {
        Fixture f(3);
        RigaList rows = Rows({"x"});
        ASSERT_TRUE(f.kind->InsertRows(f.table, kUndoImport, true, &rows, position));
        EXPECT_EQ(f.Column(), (std::vector<std::string>{"r0", "r1", "r2", "x"})) << position;
        ASSERT_NE(f.doc.GetUndoHistory()->GetUndoOp(), nullptr);
        EXPECT_EQ(f.doc.GetUndoHistory()->GetUndoOp()->GetDocument(), &f.doc);
    }
}

TEST(KelActionRows, NothingToInsertOrNoUndoLevelsKeepNoStep) {
    Fixture f(2);
    RigaList empty;
    // An empty list counts as success, but the table stays unmodified and no step is kept.
    EXPECT_TRUE(f.kind->InsertRows(f.table, kUndoImport, false, &empty, 0));
    EXPECT_FALSE(f.table->IsModified());
    EXPECT_EQ(f.doc.GetUndoHistory()->GetUndoOp(), nullptr);
    // With no levels the rows still go in; they just cannot be undone.
    f.doc.GetUndoHistory()->SetMaxLevels(0);
    RigaList rows = Rows({"a"});
    EXPECT_TRUE(f.kind->InsertRows(f.table, kUndoImport, false, &rows, 0));
    EXPECT_EQ(f.Column(), (std::vector<std::string>{"a", "r0", "r1"}));
    EXPECT_EQ(f.doc.GetUndoHistory()->GetUndoOp(), nullptr);
}

TEST(KelActionRows, AReplacedRowComesBackWithUndo) {
    Fixture f(3);
    ASSERT_TRUE(f.kind->ReplaceRow(f.table, 1, Fixture::Row("new")));
    EXPECT_EQ(f.Column(), (std::vector<std::string>{"r0", "new", "r2"}));
    EXPECT_TRUE(f.table->IsModified());
    OperazioneUndo* step = f.doc.GetUndoHistory()->GetUndoOp();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->GetKind(), static_cast<u32>(OperazioneUndo::PutRowsBack));
    // ReplaceRow takes no name from its caller and always records its step as an edit.
    EXPECT_EQ(step->GetName(), kUndoEdit);
    ASSERT_TRUE(f.doc.GetUndoHistory()->Undo(f.table));
    EXPECT_EQ(f.Column(), (std::vector<std::string>{"r0", "r1", "r2"}));
    // Row 7 does not exist in a table of three, so the call is refused.
    EXPECT_FALSE(f.kind->ReplaceRow(f.table, 7, Fixture::Row("x")));
}

TEST(KelActionBasicData, TheHeaderLinesDialogChangesTheDocumentOnlyOnOk) {
    ScriptedUi ui;
    KelCartella doc;
    CartellaAppDes type(400, 110, 100);  // a kind without its own dialog
    KelAction* kind = NeutralKinds().CreateDocumentKind(&doc, type);
    ASSERT_NE(kind, nullptr);
    doc.GetBasicData().Intestazione1 = "one";
    // The text is typed before Cancel is pressed, so the test shows that typed text is thrown away
    // and not merely that nothing was entered.
    ui.host.ScriptDialog(DlgDatiBase::kTemplateId, [](pl::TDialog& d) {
        d.GetControl(DlgDatiBase::kHeader1Id)->UserSetText("lost");
        d.Press(pl::IDCANCEL);
    });
    EXPECT_FALSE(kind->EditBasicData(nullptr));
    EXPECT_STREQ(doc.GetBasicData().Intestazione1.CStr(), "one");
    EXPECT_FALSE(doc.IsModified());
    std::string shown;
    int helpId = 0;
    // Reads the field before typing into it: "one" there proves that "lost" from the cancelled
    // dialog left no trace. The lambda holds shown and helpId by reference and runs only inside
    // EditBasicData.
    ui.host.ScriptDialog(DlgDatiBase::kTemplateId, [&](pl::TDialog& d) {
        shown = d.GetDlgItemText(DlgDatiBase::kHeader1Id);
        // A cast to a reference throws when the dialog is of another type, so a wrong dialog
        // cannot pass unnoticed.
        helpId = dynamic_cast<KelDialogWindow&>(d).GetHelpId();
        d.GetControl(DlgDatiBase::kHeader1Id)->UserSetText("Addresses");
        d.GetControl(DlgDatiBase::kHeader2Id)->UserSetText("2026");
        d.Press(pl::IDOK);
    });
    EXPECT_TRUE(kind->EditBasicData(nullptr));
    EXPECT_STREQ(doc.GetBasicData().Intestazione1.CStr(), "Addresses");
    EXPECT_STREQ(doc.GetBasicData().Intestazione2.CStr(), "2026");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(shown, "one");  // as it came in
    EXPECT_EQ(helpId, 1106);
}

namespace {

// Records the arguments of each ShowTable call and has no real window or view behind it, so the
// kind must get by with null from those getters.
class ShowingWindow : public KelDataWindow {
public:
    explicit ShowingWindow(KelCartella* doc) : m_doc(doc) {}
    KelCartella* GetDocument() const override { return m_doc; }
    void ForgetDocument() override { m_doc = nullptr; }
    pl::TWindow* GetWindow() override { return nullptr; }
    KDTView* ShowTable(int tableId, int viewId, int row, int column) override {
        shown.push_back({tableId, viewId, row, column});
        return nullptr;
    }
    KelDataView* GetCurrentView() const override { return nullptr; }
    KelDataUnit* GetCurrentDataUnit() const override { return nullptr; }
    void UpdateCaption() override {}
    void RefreshCurrentView() override {}
    void Destroy() override {}
    std::vector<std::vector<int>> shown;

private:
    KelCartella* m_doc;
};

}  // namespace

TEST(KelActionCellDetail, ADoubleClickShowsTheRowsWithTheSameValue) {
    Fixture f(0);
    for (const char* t : {"a", "b", "a"}) f.table->GetRows().AddRow(Fixture::Row(t));
    ShowingWindow window(&f.doc);
    // Row 2 holds "a" in field 10, as does row 0, so the selection table gets two rows; "b" is
    // left out.
    f.kind->OpenCellDetail(&window, 103, 2, 10);
    ASSERT_EQ(window.shown.size(), 1u);
    // The selection table is shown as a whole: -1 stands for view, row and column.
    EXPECT_EQ(window.shown[0], (std::vector<int>{kIdSelections, -1, -1, -1}));
    KDTabDati* selection = f.doc.FindTable(kIdSelections);
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->RowCount(), 2);
    f.kind->OpenCellDetail(&window, 103, 0, 0);   // no field: nothing
    f.kind->OpenCellDetail(&window, 999, 0, 10);  // no table: nothing
    EXPECT_EQ(window.shown.size(), 1u);
}
