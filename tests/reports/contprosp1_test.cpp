// The report-definition kind: its table in a new document, trimmed input, refusing a file
// without its table, and the change guard.
#include "reports/contprosp1.h"

#include "accounting/kindregistry.h"
#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "platform/dialog.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"
#include "support/tempdir.h"
#include "tables/kdtabdati.h"
#include "tables/stacknotifychange.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

namespace {

// The kinds are registered in the constructor, so a manager given this object can make
// report-definition documents from the first New().
class Definitions : public KindRegistry {
public:
    Definitions() { RegisterReportKinds(*this); }
};

// Members are built top to bottom and destroyed in reverse, so the kinds outlive the manager that
// holds their address. The destructor's DeleteAll runs before any member goes, so open documents
// close while the guard, the messages and the kinds still exist.
class ReportDefinition : public ::testing::Test {
protected:
    ReportDefinition() { manager->SetKindMaker(&kinds); }
    ~ReportDefinition() override { manager->DeleteAll(); }
    // The manager keeps the document; tests end it through Close or the fixture's DeleteAll, not
    // with delete.
    KelCartella* New() { return manager->NewDocument(CartellaAppDes(100, 500, 100)); }

    ProgramStrings strings;
    ScriptedUi ui;
    ScopedInstall<MsgMgr> messages;
    ScopedInstall<StackNotifyChange> guard;
    Definitions kinds;
    ScopedInstall<KelCartMgr> manager;
    TempDir dir;
};

TEST_F(ReportDefinition, ANewDocumentShowsTheReportTableWithOneEmptyRow) {
    KelCartella* doc = New();
    ASSERT_NE(doc, nullptr);
    auto* kind = dynamic_cast<ContProsp1*>(doc->GetAction());
    ASSERT_NE(kind, nullptr);
    KDTabDati* table = doc->FindTable(kIdReportDefinitions);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(kind->GetReportTable(), table);
    EXPECT_EQ(std::string(table->GetName().CStr()), "Report");
    EXPECT_EQ(table->RowCount(), 1);
    EXPECT_EQ(table->GetKeyColumn(), 10);
    EXPECT_EQ(table->GetOrder(), 1);
    EXPECT_TRUE(table->IsPersistent());
    EXPECT_EQ(doc->GetFirstTableId(), kIdReportDefinitions);
    // Each of these fields must have a definition in the new table; a failure names the field.
    for (int field : {10, 12, 14, 18, 19, 20}) {
        TipoDefCampo def;
        EXPECT_TRUE(table->GetFieldDef(field, def)) << field;
    }
}

TEST_F(ReportDefinition, BlanksAroundATypedTextGoSoTheGroupIsFound) {
    KelCartella* doc = New();
    ASSERT_NE(doc, nullptr);
    KDTabDati* table = doc->FindTable(kIdReportDefinitions);
    // The key column also turns to capitals: "  a1 " is stored as "A1". The description in field
    // 12 loses only its outer blanks and keeps its case and the two inner ones.
    CStringA typed = "  a1 ";
    ASSERT_TRUE(table->SetCellText(0, 10, typed));
    CStringA description = " Fixed  assets ";
    ASSERT_TRUE(table->SetCellText(0, 12, description));
    CStringA stored;
    table->GetCellText(0, 10, stored);
    EXPECT_EQ(std::string(stored.CStr()), "A1");
    table->GetCellText(0, 12, stored);
    EXPECT_EQ(std::string(stored.CStr()), "Fixed  assets");
    // Starting from -1 shows that the search itself set row 0.
    int row = -1;
    EXPECT_TRUE(table->FindRowByKey(10, "A1", row));
    EXPECT_EQ(row, 0);
}

TEST_F(ReportDefinition, AChangeTheGuardRefusesIsRefused) {
    KelCartella* doc = New();
    ASSERT_NE(doc, nullptr);
    KDTabDati* table = doc->FindTable(kIdReportDefinitions);
    // While this entry is on the guard, writing field 12 of row 0 fails. The same text goes in
    // after Pop, so the refusal comes from the guard and not from the value.
    ASSERT_TRUE(guard->Push(table, 0, 12, 0));
    // Set before the write, because the warning comes up inside SetCellText.
    ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);  // the guard says why
    CStringA text = "Loop";
    EXPECT_FALSE(table->SetCellText(0, 12, text));
    guard->Pop();
    EXPECT_TRUE(table->SetCellText(0, 12, text));
}

TEST_F(ReportDefinition, AFileWithoutTheReportTableIsAnInvalidFile) {
    KelCartella* doc = New();
    ASSERT_NE(doc, nullptr);
    const std::string path = dir.File("bare.ac2");
    // Taking the table out before saving gives a file that lacks only that.
    doc->DeleteDataUnits(kIdReportDefinitions);
    ASSERT_TRUE(doc->SaveToFile(CStringA(path)));
    // Closed before reopening, so the final count of 0 shows that the refused file left no
    // document behind.
    manager->Close(doc);
    ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
    bool wasOpen = false;
    EXPECT_EQ(manager->OpenFile(CStringA(path), &wasOpen, true), nullptr);
    ASSERT_GT(messages->GetMessageCount(), 0);
    EXPECT_EQ(std::string(messages->GetMessage(0)->text.CStr()),
              "\"" + path + "\" Invalid file format");
    EXPECT_EQ(manager->Count(), 0);
}

}  // namespace
