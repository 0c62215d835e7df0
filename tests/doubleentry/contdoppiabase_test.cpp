// The double-entry kind as it attaches the tables of a loaded file.
#include "doubleentry/contdoppiabase.h"

#include "base/dlgavvisamessaggi.h"
#include "accounting/kindregistry.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/storagetype.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"
#include "support/tempdir.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/tipocolonna.h"
#include "tables/rigalist.h"
#include "tables/tipodefcampo.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A double-entry file of an older version: transactions without the document number of
// 4.00.05 and without the lock columns.
std::string WriteOldFile(const TempDir& dir, bool current) {
    KelCartella doc;
    doc.GetBasicData().appDes = CartellaAppDes(100, 110, 100);
    doc.CreateBasicTable();
    auto* table = new KDTabDati(&doc, 103);
    ColonnaList view(CStringA("Transactions"));
    view.SetViewId(1);
    // These three fields stand for the old layout. None of them is among the fields the upgrade is
    // expected to add.
    for (int field : {10, 11, 12}) view.InsertColumnAt(TipoColonna(CStringA("F"), field, TipoDefCampo(), 100), -1);
    if (current) {
        // Fields 19 and 48 are enough for the file to count as up to date. Field 24 is left out on
        // purpose, so the test can tell that no upgrade ran.
        for (int field : {19, 48}) view.InsertColumnAt(TipoColonna(CStringA("G"), field, TipoDefCampo(), 100), -1);
    }
    table->GetViews().StoreView(view);
    table->SetPersistent(true);
    doc.AddDataUnit(table);
    // The other tables a VAT accounting needs, so that the file is not refused.
    for (int id : {100, 110, 111, 120, 150}) {
        // These tables just have to exist, so they reuse the view built for the transactions,
        // whatever its fields mean there.
        auto* other = new KDTabDati(&doc, id);
        other->GetViews().StoreView(view);
        other->SetPersistent(true);
        doc.AddDataUnit(other);
    }
    const std::string path = dir.File(current ? "current.ac2" : "old.ac2");
    EXPECT_TRUE(SaveDocumentFile(doc, path.c_str()));
    return path;
}

// FindColumn wants somewhere to put the position, which is not needed here. The document must have
// table 103, since the pointer is used unchecked.
bool HasField(const KelCartella& doc, int field) {
    int index = 0;
    return doc.FindTable(103)->GetColumnList().FindColumn(field, index);
}

}  // namespace

TEST(ContDoppiaBase, AnOlderFileIsUpgradedWhenOpenedAndStaysMarkedModified) {
    ScopedSettings fresh;  // the defaults, and the settings before back at the end
    ProgramStrings strings;
    ScriptedUi ui;
    ScopedInstall<MsgMgr> messages;
    ScopedInstall<KelCartMgr> mgr;
    KindRegistry kinds;
    // The kinds are registered before any file is opened, because the manager asks this registry
    // for the accounting kind of a document.
    RegisterDoubleEntryKinds(kinds);
    mgr->SetKindMaker(&kinds);
    TempDir dir;

    // The answer is set up before OpenFile, which may show the upgrade message in a dialog while
    // it is still running.
    ui.host.PressInDialog(DlgAvvisaMessaggi::kTemplateId, pl::IDOK);
    KelCartella* old = mgr->OpenFile(WriteOldFile(dir, false).c_str(), nullptr, true);
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(old->IsModified());
    // The old file was written with none of these five fields, so finding them shows that the
    // upgrade added them.
    for (int field : {19, 24, 47, 48, 49}) EXPECT_TRUE(HasField(*old, field)) << field;
    ASSERT_EQ(messages->GetMessageCount(), 1);
    EXPECT_EQ(std::string(messages->GetMessage(0)->text.CStr()), "Added new fields for version 4.00.05");

    KelCartella* current = mgr->OpenFile(WriteOldFile(dir, true).c_str(), nullptr, true);
    ASSERT_NE(current, nullptr);
    EXPECT_FALSE(current->IsModified());
    EXPECT_FALSE(HasField(*current, 24));
    // Still the one message from the first file: opening the current one added none.
    EXPECT_EQ(messages->GetMessageCount(), 1);
    // Closes the documents while the registry is still alive. It is declared after the manager and
    // so is destroyed before it.
    mgr->DeleteAll();
}

TEST(ContDoppiaBase, MergingLeavesOutVatCodesAndAccountsAlreadyThere) {
    ScopedSettings fresh;  // the defaults, and the settings before back at the end
    ContDoppiaIva kind(nullptr);
    KelCartella doc;
    KDTabDati codes(&doc, 110);
    TipoRiga code;
    code.SetFieldText(11, "V8");
    code.SetFieldText(16, "8.00");
    codes.GetRows().AddRow(code);
    // The copy carries the same code in field 11 and must be left out, while "V2" is new to the
    // table and may be merged.
    TipoRiga same(code), other;
    other.SetFieldText(11, "V2");
    EXPECT_FALSE(kind.MergeRow(&codes, &same));
    EXPECT_TRUE(kind.MergeRow(&codes, &other));
    KDTabDati accounts(&doc, 100);
    TipoRiga account;
    account.SetFieldText(11, "1000");
    accounts.GetRows().AddRow(account);
    EXPECT_FALSE(kind.MergeRow(&accounts, &account));
    // With no table to compare against there can be no duplicate, so the row is accepted.
    EXPECT_TRUE(kind.MergeRow(nullptr, &account));
}
