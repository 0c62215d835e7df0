// Files of the two older formats opened through the document manager: converted into new
// documents of their kind, modified, with the old path, saved in the current format on Yes.
#include "exchange/oldfileconversion.h"

#include "accounting/kindregistry.h"
#include "accounting/storicocambi.h"
#include "addressbook/kelrubrica.h"
#include "base/dlgavvisamessaggi.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "cashbook/contcassabase.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "doubleentry/contdoppiabase.h"
#include "platform/scopedinstall.h"
#include "reports/contprosp1.h"
#include "support/oldfilewriter.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"
#include "support/stdstring.h"
#include "support/tempdir.h"
#include "tables/dlgimpostazioninuova.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/stacknotifychange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using oldfile::Row;
using TableSpec = oldfile::TableSpec;

namespace {

class AllKinds : public KindRegistry {
public:
    AllKinds() {
        RegisterDoubleEntryKinds(*this);
        RegisterCashBookKinds(*this);
        RegisterReportKinds(*this);
        RegisterExchangeRateKinds(*this);
        RegisterAddressBookKinds(*this);
    }
};

class OldFiles : public ::testing::Test {
protected:
    OldFiles() {
        mgr.SetKindMaker(&kinds);
        mgr.SetOldFileConverter(&converter);
        messages.SetShowDialogs(true);
    }
    ~OldFiles() override { mgr.DeleteAll(); }

    KelCartella* Open(const std::string& bytes) {
        path = dir.Write("old.ac2", bytes);
        bool already = false;
        return mgr.OpenFile(CStringA(path.c_str()), &already, false);
    }
    void ConfirmSettings(int button = pl::IDOK) {
        ui.host.PressInDialog(DlgImpostazioniNuova::kTemplateId, button);
    }
    void ExpectMessage() { ui.host.PressInDialog(DlgAvvisaMessaggi::kTemplateId, pl::IDOK); }
    static std::string Cell(KDTabDati* t, int row, int field) {
        CStringA text;
        t->GetCellText(row, field, text);
        return S(text);
    }
    std::string Value(KelCartella* doc, const char* k1, const char* k2, const char* k3) {
        CStringA text;
        doc->GetBasicValue(text, k1, k2, k3);
        return S(text);
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (int i = messages.GetMessageCount() - 1; i >= 0; --i)
            out.push_back(S(messages.GetMessage(i)->text));
        return out;
    }

    ScopedSettings freshSettings;
    ProgramStrings strings;
    ScriptedUi ui;
    MsgMgr messages;
    ScopedInstall<MsgMgr> installedMessages{&messages};
    StackNotifyChange guard;
    ScopedInstall<StackNotifyChange> installedGuard{&guard};
    AllKinds kinds;
    ConvertitoreFileVecchi converter;
    KelCartMgr mgr;
    ScopedInstall<KelCartMgr> installedMgr{&mgr};
    TempDir dir;
    std::string path;
};

TableSpec TableOf(int id, std::vector<oldfile::Column> columns, std::vector<Row> rows,
                  std::vector<Row> memorized = {}) {
    TableSpec t;
    t.id = id;
    t.columns = std::move(columns);
    t.rowLists = {std::move(memorized), std::move(rows)};
    return t;
}

}  // namespace

TEST_F(OldFiles, AVersion300DoubleEntryOpensConvertedAndSavesInTheCurrentFormat) {
    const std::string bytes = oldfile::Document300(
        100, 110, {{10, "Firm"}, {11, "Year 1999"}, {20, "2"}},
        {{{10, "19990101"}, {11, "19991231"}}, {{2, "1"}}},
        {TableOf(100, {{"Account", 11}},
                 {{{}, {{11, "1000"}, {12, "Cash"}}}, {{}, {{11, "3000"}, {12, "Sales"}}}}),
         TableOf(103, {{"Date", 10}, {"Lock", 13}},
                 {{{{3, "2"}},
                   {{10, "19990105"},
                    {12, "Sale"},
                    {13, "old lock"},
                    {14, "x"},
                    {50, "1000"},
                    {51, "3000"},
                    {52, "100"}}}})});
    ConfirmSettings();
    KelCartella* doc = Open(bytes);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(mgr.Count(), 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->IsConverted());
    CStringA docPath;
    doc->GetPath(docPath);
    EXPECT_EQ(S(docPath), path);
    EXPECT_NE(dynamic_cast<ContDoppiaBase*>(doc->GetAction()), nullptr);
    EXPECT_EQ(S(doc->GetBasicData().Intestazione1), "Firm");
    EXPECT_EQ(Value(doc, "CONTADATIBASE", "PERIODOCONTA", "DataInizio"), "19990101");
    EXPECT_EQ(Value(doc, "CONTADATIBASE", "RIASSUNTOIVA", "PeriodoSpecificato"), "1");
    KDTabDati* accounts = doc->FindTable(100);
    ASSERT_NE(accounts, nullptr);
    ASSERT_GE(accounts->GetRows().RowCount(), 2);
    EXPECT_EQ(Cell(accounts, accounts->GetRows().RowCount() - 1, 11), "3000");
    KDTabDati* transactions = doc->FindTable(103);
    ASSERT_NE(transactions, nullptr);
    const int last = transactions->GetRows().RowCount() - 1;
    EXPECT_EQ(Cell(transactions, last, 12), "Sale");
    EXPECT_EQ(Cell(transactions, last, 13), "");  // the old lock values are dropped
    EXPECT_EQ(Cell(transactions, last, 14), "");
    EXPECT_EQ(transactions->GetRows().RowAt(last)->GetProtection(), 0);

    // Save asks before it replaces the old file; No leaves it as it was.
    ui.host.AnswerMessageBox(pl::IDNO);
    doc->Save();
    EXPECT_EQ(ReadFileBytes(path), bytes);
    ui.host.AnswerMessageBox(pl::IDYES);
    doc->Save();
    EXPECT_FALSE(doc->IsModified());
    const std::string saved = ReadFileBytes(path);
    ASSERT_GT(saved.size(), 16u);
    EXPECT_EQ(saved.substr(12, 4), std::string("\x90\x01\0\0", 4));  // version 400

    mgr.DeleteAll();
    KelCartella* again = Open(saved);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsConverted());
    EXPECT_FALSE(again->IsModified());
    EXPECT_EQ(S(again->GetBasicData().Intestazione1), "Firm");
    EXPECT_EQ(Cell(again->FindTable(103), last, 12), "Sale");
}

TEST_F(OldFiles, ARefusedSettingsDialogOpensNothingAndSaysNothing) {
    ConfirmSettings(pl::IDCANCEL);
    EXPECT_EQ(Open(oldfile::Document300(100, 110, {}, {}, {TableOf(100, {}, {})})), nullptr);
    EXPECT_EQ(mgr.Count(), 0);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(OldFiles, OldDoubleEntryTablesAreJoinedAndASingleAccountIsBothSides) {
    const std::string bytes = oldfile::Document300(
        110, 110, {{20, "2"}}, {},
        {TableOf(100, {{"Account", 11}}, {{{}, {{11, "1000"}}}}),
         TableOf(101, {{"Account", 11}}, {{{}, {{11, "2000"}}}}),
         TableOf(103, {{"Date", 10}},
                 {{{}, {{10, "19990105"}, {50, "55.5"}, {53, "1000"}}},
                  {{}, {{10, "19990106"}, {50, "7"}, {51, "1000"}, {52, "2000"}}}})});
    ConfirmSettings();
    // The conversion is incomplete; the warnings of the recheck after it are not wanted.
    ui.host.PressInDialog(DlgAvvisaMessaggi::kTemplateId, DlgAvvisaMessaggi::kDontWarnId);
    KelCartella* doc = Open(bytes);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown().front(),
              "Careful: conversion of accounting to double-entry.\nIncomplete data");
    KDTabDati* accounts = doc->FindTable(100);
    std::vector<std::string> codes;
    for (int i = 0; i < accounts->GetRows().RowCount(); ++i) codes.push_back(Cell(accounts, i, 11));
    EXPECT_NE(std::find(codes.begin(), codes.end(), "1000"), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), "2000"), codes.end());
    KDTabDati* tr = doc->FindTable(103);
    const int n = tr->GetRows().RowCount();
    ASSERT_GE(n, 2);
    EXPECT_EQ(Cell(tr, n - 2, 52), "55.50");
    EXPECT_EQ(Cell(tr, n - 2, 50), "1000");
    EXPECT_EQ(Cell(tr, n - 2, 51), "1000");
    EXPECT_EQ(Cell(tr, n - 1, 52), "7.00");
    EXPECT_EQ(Cell(tr, n - 1, 50), "1000");
    EXPECT_EQ(Cell(tr, n - 1, 51), "2000");
}
