// Files of the two older formats opened through the document manager: converted into new
// documents of their kind, modified, with the old path, saved in the current format on Yes.
#include "exchange/oldfileconversion.h"

#include "accounting/accountingcolumns.h"
#include "accounting/kindregistry.h"
#include "accounting/storicocambi.h"
#include "addressbook/kelrubrica.h"
#include "base/dlgavvisamessaggi.h"
#include "base/dlginputbox.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "cashbook/contcassabase.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/passworddigest.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "platform/scopedinstall.h"
#include "reports/contprosp1.h"
#include "reports/dichiarazioneiva.h"
#include "support/oldfilewriter.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"
#include "support/stdstring.h"
#include "support/tempdir.h"
#include "tables/dlgimpostazioninuova.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/stacknotifychange.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tipovistelist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using oldfile::Row;
using TableSpec = oldfile::TableSpec;

namespace {

// The older files opened here turn into double-entry books, cash books, report definitions, a VAT
// declaration and an address book. The manager makes its documents through these registered kinds,
// so their families all have to be known to it.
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

// A test builds the bytes of an old file in memory, queues the answers to the dialogs that opening
// it will raise, and calls Open, which writes the bytes to the scratch folder and sends them
// through the manager with the converter attached. The dialogs run inside that call, so the
// answers have to be queued before it. Message boxes start switched on; a test that switches them
// off gets its file converted without the settings dialog.
class OldFiles : public ::testing::Test {
protected:
    // Both are handed over by address and are declared above the manager, so they still exist when
    // it is destroyed.
    OldFiles() {
        mgr.SetKindMaker(&kinds);
        mgr.SetOldFileConverter(&converter);
        messages.SetShowDialogs(true);
    }
    // The documents go here, while the manager, the message list and the change guard are still
    // installed; the members are destroyed only after this body.
    ~OldFiles() override { mgr.DeleteAll(); }

    // The file name is the same each time, so a second Open in one test overwrites the first file.
    // The path stays in the member for tests that compare it with the document's path or look for
    // it in a message.
    KelCartella* Open(const std::string& bytes) {
        path = dir.Write("old.ac2", bytes);
        bool already = false;
        return mgr.OpenFile(CStringA(path.c_str()), &already, false);
    }
    // Needed before Open wherever boxes are on and the conversion gets as far as its settings.
    // Files refused earlier as damaged or unknown need no such answer.
    void ConfirmSettings(int button = pl::IDOK) {
        ui.host.PressInDialog(DlgImpostazioniNuova::kTemplateId, button);
    }
    // One call answers one box, so a test makes as many calls as it expects messages.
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
        // Index 0 is the newest message, so counting down gives them oldest first.
        for (int i = messages.GetMessageCount() - 1; i >= 0; --i)
            out.push_back(S(messages.GetMessage(i)->text));
        return out;
    }

    ScopedSettings freshSettings;
    ProgramStrings strings;
    ScriptedUi ui;
    MsgMgr messages;
    // The object comes before its installation here, as it does for the guard and the manager
    // below: destruction runs backwards, so the installation ends before the object it points to.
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
    // The memorized lines are the first list and the ordinary rows the second, the other way round
    // from the parameters. Swapping them would put the test's rows among the memorized lines.
    t.rowLists = {std::move(memorized), std::move(rows)};
    return t;
}

}  // namespace

TEST_F(OldFiles, AVersion300DoubleEntryOpensConvertedAndSavesInTheCurrentFormat) {
    // Field numbers belong to their own list: 10 is the heading Firm in the first one and the
    // start date 19990101 in the next, whose second block sets field 2 and comes back as
    // PeriodoSpecificato. A table row is a pair too, first the row's own attributes, then its
    // cells.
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
    // One document, so the conversion leaves nothing behind beside the new book.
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
    // The file's last account has to be the last row of the table. The total is left open apart
    // from the minimum of 2, which keeps the index valid.
    EXPECT_EQ(Cell(accounts, accounts->GetRows().RowCount() - 1, 11), "3000");
    KDTabDati* transactions = doc->FindTable(103);
    ASSERT_NE(transactions, nullptr);
    const int last = transactions->GetRows().RowCount() - 1;
    EXPECT_EQ(Cell(transactions, last, 12), "Sale");
    EXPECT_EQ(Cell(transactions, last, 13), "");  // the old lock values are dropped
    EXPECT_EQ(Cell(transactions, last, 14), "");
    // The row came with attribute 3 set to 2 and ends up unprotected. A row that has 1 there keeps
    // its protection, as the last test shows.
    EXPECT_EQ(transactions->GetRows().RowAt(last)->GetProtection(), 0);

    // Save asks before it replaces the old file; No leaves it as it was.
    ui.host.AnswerMessageBox(pl::IDNO);
    doc->Save();
    EXPECT_EQ(ReadFileBytes(path), bytes);
    // The question comes again at the second Save, so that call has an answer of its own.
    ui.host.AnswerMessageBox(pl::IDYES);
    doc->Save();
    EXPECT_FALSE(doc->IsModified());
    const std::string saved = ReadFileBytes(path);
    ASSERT_GT(saved.size(), 16u);
    // The four bytes from offset 12 hold the number with its low byte first: 0x90 is 144, and 1
    // times 256 makes 400. The length is passed because the literal contains zero bytes, at which
    // it would otherwise end.
    EXPECT_EQ(saved.substr(12, 4), std::string("\x90\x01\0\0", 4));  // version 400

    // This destroys the document and its tables, so the pointers taken above must not be used from
    // here on. The row number in last is a plain value and still fits the reopened book.
    mgr.DeleteAll();
    KelCartella* again = Open(saved);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsConverted());
    EXPECT_FALSE(again->IsModified());
    EXPECT_EQ(S(again->GetBasicData().Intestazione1), "Firm");
    EXPECT_EQ(Cell(again->FindTable(103), last, 12), "Sale");
}

// A column of the user's own comes through the conversion under its number (the old format
// kept a column's number above 127 less 384), with its values in the rows and in the memorized
// lines, beside the kind's columns of today.
TEST_F(OldFiles, AVersion300BooksOwnColumnsComeThroughTheConversionWithTheirValues) {
    // The column list gives the user's column as 128 while the cells carry 512; 128 plus 384 is
    // 512, so the two meet only once the conversion has raised the column's number.
    const std::string bytes =
        oldfile::Document300(100, 110, {{10, "Firm"}}, {{{10, "19990101"}, {11, "19991231"}}},
                             {TableOf(100, {{"Account", 11}}, {{{}, {{11, "1000"}, {12, "Cash"}}}}),
                              TableOf(103, {{"Date", 10}, {"Ref", 128}},
                                      {{{},
                                        {{10, "19990105"},
                                         {12, "Sale"},
                                         {50, "1000"},
                                         {51, "3000"},
                                         {52, "100"},
                                         {512, "INV-7"}}}},
                                      {{{}, {{12, "Line"}, {52, "5"}, {512, "INV-0"}}}})});
    ConfirmSettings();
    KelCartella* doc = Open(bytes);
    ASSERT_NE(doc, nullptr);
    KDTabDati* transactions = doc->FindTable(103);
    ASSERT_NE(transactions, nullptr);
    TipoColonna column;
    ASSERT_TRUE(transactions->GetColumnList().GetColumn(512, column));
    // The heading Ref comes back as a name in capitals.
    EXPECT_EQ(S(column.GetName()), "REF");
    // The file's own column list has just Date and Ref, so the amount column can come only from
    // the kind of today.
    EXPECT_TRUE(transactions->GetColumnList().GetColumn(mov::Amount, column));
    const int last = transactions->GetRows().RowCount() - 1;
    EXPECT_EQ(Cell(transactions, last, 512), "INV-7");
    EXPECT_EQ(Cell(transactions, last, 12), "Sale");
    CStringA line;
    // Exactly one memorized line went in, so a copy that ended up twice, or among the ordinary
    // rows, fails here.
    ASSERT_EQ(transactions->GetSecondRows().RowCount(), 1);
    transactions->GetSecondRows().GetCellText(0, 512, line);
    EXPECT_EQ(S(line), "INV-0");
}

TEST_F(OldFiles, ARefusedSettingsDialogOpensNothingAndSaysNothing) {
    ConfirmSettings(pl::IDCANCEL);
    // Cancel counts as the user's decision and not as a failure: no document, and no message
    // either.
    EXPECT_EQ(Open(oldfile::Document300(100, 110, {}, {}, {TableOf(100, {}, {})})), nullptr);
    EXPECT_EQ(mgr.Count(), 0);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(OldFiles, OldDoubleEntryTablesAreJoinedAndASingleAccountIsBothSides) {
    // This old variant splits its accounts over tables 100 and 101 and keeps the amount in field
    // 50 of a transaction, with the accounts in 51 and 52, or a single one in 53. Today's amount
    // is in 52 and the accounts are in 50 and 51, so the cells have to change places without
    // overwriting one another.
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
    // Exactly one message: the button pressed above suppresses what the recheck would have added.
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown().front(),
              "Careful: conversion of accounting to double-entry.\nIncomplete data");
    // Accounts of both old tables are looked for in table 100, at no fixed position.
    KDTabDati* accounts = doc->FindTable(100);
    std::vector<std::string> codes;
    for (int i = 0; i < accounts->GetRows().RowCount(); ++i) codes.push_back(Cell(accounts, i, 11));
    EXPECT_NE(std::find(codes.begin(), codes.end(), "1000"), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), "2000"), codes.end());
    KDTabDati* tr = doc->FindTable(103);
    const int n = tr->GetRows().RowCount();
    ASSERT_GE(n, 2);
    // The file's two transactions are the last two rows. The first had 55.5 in field 50 and
    // account 1000 in 53: the amount goes to 52 as 55.50 and the account to both 50 and 51. The
    // second had 7, 1000 and 2000 in 50, 51 and 52, and they come out as 1000, 2000 and 7.00.
    EXPECT_EQ(Cell(tr, n - 2, 52), "55.50");
    EXPECT_EQ(Cell(tr, n - 2, 50), "1000");
    EXPECT_EQ(Cell(tr, n - 2, 51), "1000");
    EXPECT_EQ(Cell(tr, n - 1, 52), "7.00");
    EXPECT_EQ(Cell(tr, n - 1, 50), "1000");
    EXPECT_EQ(Cell(tr, n - 1, 51), "2000");
}

namespace {

// Finds the first row whose cell equals the value exactly, or gives -1. Looking rows up by content
// spares the tests from knowing where a conversion puts them among the rows a new document may
// already have.
int FindRow(KDTabDati* t, int field, const char* value) {
    CStringA text;
    for (int i = 0; i < t->GetRows().RowCount(); ++i)
        if (t->GetCellText(i, field, text) && text == value) return i;
    return -1;
}

}  // namespace

TEST_F(OldFiles, AVersion2DoubleEntryGetsItsVatCodesFromGroupAndRate) {
    oldfile::Document2Spec spec;  // 100/100: double entry with VAT today
    // These are the two VAT accounts. As the codes checked below show, field 10 serves the
    // positive rates and field 11 the negative ones.
    spec.applicationData = {{10, "2200"}, {11, "2210"}};
    spec.header1 = "Firm";
    spec.password = "";
    // Version 2 has other numbers for tables and fields: its transactions are table 101 and become
    // 103, the date moves from field 1 to 10, the first account from 4 to 50. Fields 13 and 9 hold
    // the VAT group and the rate. With a group, the code is the two joined, so IVA and -7.6 give
    // IVA-7.6. Without one the sign picks the letter: 7.6 gives A7.6 and -2.4 gives V2.4.
    spec.tables = {
        TableOf(100, {{"Account", 1}},
                {{{}, {{1, "1000"}, {2, "Cash"}}},
                 {{}, {{1, "3000"}, {2, "Sales"}}},
                 {{}, {{1, "2200"}}},
                 {{}, {{1, "2210"}}}}),
        TableOf(
            101, {{"Date", 1}},
            {{{},
              {{1, "19980105"}, {4, "1000"}, {5, "3000"}, {6, "100"}, {13, "IVA"}, {9, "-7.6"}}},
             {{}, {{1, "19980106"}, {4, "1000"}, {5, "3000"}, {6, "200"}, {9, "7.6"}}},
             {{}, {{1, "19980107"}, {4, "1000"}, {5, "3000"}, {6, "300"}, {9, "-2.4"}}}}),
    };
    messages.SetShowDialogs(false);
    KelCartella* doc = Open(oldfile::Document2(spec));
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->IsConverted());
    // The old type 100/100 becomes 100/110 today, so the type cannot simply be carried over.
    EXPECT_EQ(doc->GetBasicData().appDes, CartellaAppDes(100, 110, 100));
    EXPECT_EQ(S(doc->GetBasicData().Intestazione1), "Firm");
    KDTabDati* tr = doc->FindTable(103);
    ASSERT_NE(tr, nullptr);
    const int a = FindRow(tr, 10, "19980105");
    ASSERT_GE(a, 0);
    EXPECT_EQ(Cell(tr, a, 26), "IVA-7.6");
    EXPECT_EQ(Cell(tr, a, 50), "1000");
    EXPECT_EQ(Cell(tr, FindRow(tr, 10, "19980106"), 26), "A7.6");
    EXPECT_EQ(Cell(tr, FindRow(tr, 10, "19980107"), 26), "V2.4");
    KDTabDati* codes = doc->FindTable(110);
    ASSERT_NE(codes, nullptr);
    struct Codice {
        const char* code;
        const char* isDue;
        const char* rate;
        const char* account;
    };
    // The due flag is written in the flag column's own form.
    for (const Codice& c :
         {Codice{"IVA-7.6", "1", "7.6", "2210"}, Codice{"A7.6", "", "7.6", "2200"},
          Codice{"V2.4", "1", "2.4", "2210"}}) {
        // One code is expected per combination used in the transactions. The minus of the old rate
        // turns into the due flag in field 15, and the rate itself is stored without a sign.
        const int row = FindRow(codes, 11, c.code);
        ASSERT_GE(row, 0) << c.code;
        EXPECT_EQ(Cell(codes, row, 15), c.isDue) << c.code;
        // The comparison covers just the beginning of the cell, so further decimal places shown by
        // the column do no harm.
        EXPECT_EQ(Cell(codes, row, 16).substr(0, std::string(c.rate).size()), c.rate) << c.code;
        EXPECT_EQ(Cell(codes, row, 17), c.account) << c.code;
        EXPECT_EQ(Cell(codes, row, 18), "1") << c.code;  // application-data field 12 not above 0
    }

    ui.host.AnswerMessageBox(pl::IDYES);  // the old file is replaced by the current format
    doc->Save();
    EXPECT_FALSE(doc->IsModified());
    const std::string saved = ReadFileBytes(path);
    // The counts are taken now because DeleteAll destroys both tables; the reopened book has to
    // match them.
    const int transactions = tr->GetRows().RowCount();
    const int codeRows = codes->GetRows().RowCount();
    mgr.DeleteAll();
    KelCartella* again = Open(saved);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsConverted());
    EXPECT_FALSE(again->IsModified());
    EXPECT_EQ(again->FindTable(103)->GetRows().RowCount(), transactions);
    EXPECT_EQ(again->FindTable(110)->GetRows().RowCount(), codeRows);
    EXPECT_EQ(Cell(again->FindTable(103), a, 26), "IVA-7.6");
}

TEST_F(OldFiles, AVersion2AddressBookGetsItsOldColumnsAsUserColumnsWithTheirData) {
    oldfile::Document2Spec spec;
    spec.group = 400;
    spec.number = 100;
    // These column numbers, 10 and 11, are the old file's own. The conversion gives them new ones
    // from 512 on, in the order of the columns.
    spec.tables = {
        TableOf(100, {{"Name", 10}, {"Town", 11}}, {{{}, {{10, "Anna"}, {11, "Lugano"}}}})};
    ConfirmSettings();
    KelCartella* doc = Open(oldfile::Document2(spec));
    ASSERT_NE(doc, nullptr);
    auto* kind = dynamic_cast<KelRubrica*>(doc->GetAction());
    ASSERT_NE(kind, nullptr);
    KDTabDati* t = kind->GetTable();
    ASSERT_EQ(t->GetRows().RowCount(), 1);
    EXPECT_EQ(Cell(t, 0, 512), "Anna");
    EXPECT_EQ(Cell(t, 0, 513), "Lugano");
    // The old Name must not slip into the field that has number 10 in today's address book.
    EXPECT_EQ(Cell(t, 0, 10), "");
    ColonnaList view;
    t->GetViews().GetView(view, 0);
    TipoColonna c;
    ASSERT_TRUE(view.GetColumn(512, c));
    // Unlike the column's name, which comes back in capitals elsewhere, the header keeps its
    // spelling.
    EXPECT_EQ(S(c.GetHeader()), "Name");
    EXPECT_TRUE(c.IsVisible());
    ASSERT_TRUE(view.GetColumn(513, c));
    EXPECT_TRUE(c.IsVisible());
}

TEST_F(OldFiles, AVersion2CashBookWithoutItsSecondTableKeepsEmptyTables) {
    oldfile::Document2Spec spec;
    spec.group = 130;
    spec.tables = {TableOf(100, {{"Account", 1}}, {{{}, {{1, "SALES"}}}})};
    ConfirmSettings();
    KelCartella* doc = Open(oldfile::Document2(spec));
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(dynamic_cast<ContCassaBase*>(doc->GetAction()), nullptr);
    // A new cash book of the same type is the yardstick: the converted one may have as many rows
    // as this and no more.
    KelCartella* fresh = mgr.NewDocument(CartellaAppDes(130, 100, 100));
    ASSERT_NE(fresh, nullptr);
    // Even the account from the table that is present stays out; with the second table absent,
    // neither is taken over.
    EXPECT_EQ(FindRow(doc->FindTable(100), 11, "SALES"), -1);
    for (int id : {100, 103})
        EXPECT_EQ(doc->FindTable(id)->GetRows().RowCount(),
                  fresh->FindTable(id)->GetRows().RowCount())
            << id;
}

TEST_F(OldFiles, AVersion2FileOfNoKnownTypeSays3057Then3060) {
    // Two boxes, one for the type that cannot be created and one for the file that could not be
    // opened because of it.
    ExpectMessage();
    ExpectMessage();
    EXPECT_EQ(Open(oldfile::Records(6).Raw(1114, 0, "").Raw(1, 1, "").bytes), nullptr);
    EXPECT_EQ(mgr.Count(), 0);
    const std::vector<std::string> shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    // Shown lists the oldest first, so the reason comes before the general message, and the path
    // is looked for in the latter alone.
    EXPECT_EQ(shown[0], "Cannot create file: Incompatible type or version");
    EXPECT_NE(shown[1].find("Invalid file format"), std::string::npos);
    EXPECT_NE(shown[1].find(path), std::string::npos);
}

TEST_F(OldFiles, DamagedOldFilesSay3060OnceWithThePathAndLeaveNoDocument) {
    oldfile::Document2Spec spec;
    spec.group = 100;
    spec.number = 120;  // report definitions
    spec.tables = {TableOf(100, {{"Group", 2}}, {{{}, {{2, "G1"}, {31, "Total"}}}})};
    const std::string v2 = oldfile::Document2(spec);
    // The same content with only the end record left out, so a refusal can have no other cause.
    spec.withEnd = false;
    const std::string v2NoEnd = oldfile::Document2(spec);
    const std::string v300 = oldfile::Document300(
        100, 500, {{10, "Firm"}}, {}, {TableOf(100, {{"Group", 12}}, {{{}, {{12, "G1"}}}})});
    std::string v300BadLength = v300;
    v300BadLength[100 + 4] = '\x7F';  // the first record's length, far past the end
    std::string v300NoDocument = v300;
    // 1102 is 0x044E and 1103 is 0x044F, so changing the low byte, which is stored first, is
    // enough to turn one record type into the other.
    v300NoDocument[100] = '\x4F';  // the first record is 1103, not the document block 1102
    const struct {
        const char* what;
        std::string bytes;
    } casi[] = {
        {"version 2 cut short", v2.substr(0, v2.size() / 2)},
        {"version 2 without its end record", v2NoEnd},
        {"version 300 cut short", v300.substr(0, v300.size() - 3)},
        {"version 300 length past the end", v300BadLength},
        {"version 300 without its document block", v300NoDocument},
    };
    for (const auto& c : casi) {
        ExpectMessage();
        // Messages pile up over the cases, so each case is measured from the count before it. One
        // more than that means the failure was told once, and index 0 is then its message.
        const int before = messages.GetMessageCount();
        EXPECT_EQ(Open(c.bytes), nullptr) << c.what;
        EXPECT_EQ(mgr.Count(), 0) << c.what;
        ASSERT_EQ(messages.GetMessageCount(), before + 1) << c.what;
        const std::string said = S(messages.GetMessage(0)->text);
        EXPECT_NE(said.find("Invalid file format"), std::string::npos) << c.what;
        EXPECT_NE(said.find(path), std::string::npos) << c.what;
    }
}

TEST_F(OldFiles, ARefusedPasswordOfAVersion2FileEndsWithoutInvalidFileFormat) {
    oldfile::Document2Spec spec;
    spec.password = "SECRET";
    spec.tables = {TableOf(100, {{"Account", 1}}, {})};
    // Each wrong password takes two answers, one for the password dialog and one for the message
    // that follows it. The fourth dialog is cancelled, and that too is followed by a message.
    for (int i = 0; i < 3; ++i) {
        ui.host.ScriptDialog(DlgInputBoxPassword::kTemplateId, [](pl::TDialog& d) {
            d.GetControl(DlgInputBoxPassword::kEditId)->UserSetText("wrong");
            d.Press(pl::IDOK);
        });
        ExpectMessage();
    }
    ui.host.PressInDialog(DlgInputBoxPassword::kTemplateId, pl::IDCANCEL);
    ExpectMessage();
    EXPECT_EQ(Open(oldfile::Document2(spec)), nullptr);
    EXPECT_EQ(mgr.Count(), 0);
    for (const std::string& said : Shown())
        EXPECT_EQ(said.find("Invalid file format"), std::string::npos) << said;
    // Three wrong tries and one cancelled dialog make 4 messages.
    EXPECT_EQ(Shown().size(), 4u);
}

TEST_F(OldFiles, TheRightPasswordInAnyCaseImportsIntoADocumentKeptByTheSamePassword) {
    oldfile::Document2Spec spec;
    spec.password = "SECRET";
    spec.tables = {TableOf(100, {{"Account", 1}}, {})};
    ui.host.ScriptDialog(DlgInputBoxPassword::kTemplateId, [](pl::TDialog& d) {
        // The file was written with SECRET; typing it in small letters has to open it as well.
        d.GetControl(DlgInputBoxPassword::kEditId)->UserSetText("secret");
        d.Press(pl::IDOK);
    });
    // This silences the message boxes and the settings dialog, but the password is still asked
    // for, so the script above is needed.
    messages.SetShowDialogs(false);
    KelCartella* doc = Open(oldfile::Document2(spec));
    ASSERT_NE(doc, nullptr);
    // The new document holds a digest and not the password's text. The checks after it make sure
    // that the digest belongs to SECRET and that an empty password does not pass for it.
    EXPECT_TRUE(IsPasswordDigest(doc->GetBasicData().PW));
    EXPECT_TRUE(PasswordMatches(doc->GetBasicData().PW, "SECRET"));
    EXPECT_FALSE(PasswordMatches(doc->GetBasicData().PW, ""));
    doc->WriteBasicData();
    // The stored value has to be the digest too, character for character.
    EXPECT_EQ(Value(doc, "CARTELLA", "DATIBASECARTELLA", "PW"), S(doc->GetBasicData().PW));
}

TEST_F(OldFiles, AVersion300MultiCurrencyBookGetsIsoCodesAndTheRatesTheOtherWayRound) {
    // Old symbols stand in four places: the base currency DM in the book's data, the accounts, the
    // transactions and the rates table. All of them have to change together, or an account or
    // transaction would name a currency the rates table no longer has. The lines with lit in small
    // letters test that no looser comparison is used.
    const std::string bytes = oldfile::Document300(
        100, 120, {{20, "2"}}, {{{10, "19990101"}, {11, "19991231"}, {30, "DM"}}},
        {TableOf(100, {{"Account", 11}},
                 {{{}, {{11, "1000"}, {50, "DM"}}},
                  {{}, {{11, "2000"}, {50, "LIT"}}},
                  {{}, {{11, "3000"}, {50, "lit"}}}}),
         TableOf(103, {{"Date", 10}},
                 {{{}, {{10, "19990105"}, {50, "1000"}, {51, "2000"}, {70, "LIT"}}}}),
         TableOf(105, {{"Currency", 10}},
                 {{{}, {{10, "LIT"}, {13, "100"}, {14, "1.2"}, {19, "19990101"}}},
                  {{}, {{10, "US$"}, {14, "1.5"}}},
                  {{}, {{10, "lit"}, {14, "1"}}}})});
    ConfirmSettings();
    // This question comes in addition to the settings dialog, so the test needs both answers.
    ui.host.AnswerMessageBox(pl::IDYES);  // the ISO codes
    KelCartella* doc = Open(bytes);
    ASSERT_NE(doc, nullptr);
    auto* kind = dynamic_cast<ContDoppiaBase*>(doc->GetAction());
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(S(kind->GetDatiBase().DivisaBase), "DEM");
    KDTabDati* accounts = doc->FindTable(100);
    EXPECT_EQ(Cell(accounts, FindRow(accounts, 11, "2000"), 50), "ITL");
    EXPECT_EQ(Cell(accounts, FindRow(accounts, 11, "3000"), 50), "lit");  // only the exact symbol
    KDTabDati* rates = doc->FindTable(105);
    const int lit = FindRow(rates, 10, "ITL");
    ASSERT_GE(lit, 0);
    // The multiplier 100 keeps its size and changes its sign, which marks the opposite direction
    // of the quotation.
    EXPECT_EQ(Cell(rates, lit, 13), "-100");
    EXPECT_EQ(Cell(rates, lit, 19), "");  // the date goes with the old quotation
    const int usd = FindRow(rates, 10, "USD");
    ASSERT_GE(usd, 0);
    // US$ had no multiplier in the file; it counts as 1 and turns into -1.
    EXPECT_EQ(Cell(rates, usd, 13), "-1");
    KDTabDati* tr = doc->FindTable(103);
    const int row = FindRow(tr, 10, "19990105");
    ASSERT_GE(row, 0);
    EXPECT_EQ(Cell(tr, row, 70), "ITL");
    // The transaction had no multiplier of its own. It takes the one of its currency after the
    // turn, so both tables agree on -100.
    EXPECT_EQ(Cell(tr, row, 73), "-100");  // the multiplier of the currency's rate
}

TEST_F(OldFiles, AnsweringNoKeepsTheOldCurrencySymbols) {
    // The same kind of book as in the test before, with DM as the base currency and LIT in the
    // accounts and the rates, so that the answer to the question makes the difference.
    const std::string bytes =
        oldfile::Document300(100, 120, {{20, "2"}}, {{{30, "DM"}}},
                             {TableOf(100, {{"Account", 11}}, {{{}, {{11, "1000"}, {50, "LIT"}}}}),
                              TableOf(103, {{"Date", 10}}, {}),
                              TableOf(105, {{"Currency", 10}}, {{{}, {{10, "LIT"}, {14, "1"}}}})});
    ConfirmSettings();
    ui.host.AnswerMessageBox(pl::IDNO);
    KelCartella* doc = Open(bytes);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(S(dynamic_cast<ContDoppiaBase*>(doc->GetAction())->GetDatiBase().DivisaBase), "DM");
    EXPECT_EQ(Cell(doc->FindTable(100), FindRow(doc->FindTable(100), 11, "1000"), 50), "LIT");
}

TEST_F(OldFiles, TheOldLockColumnsGiveWayToTodaysAndTheirValuesGo) {
    // The upgrade step is called directly here, on a document put together by hand, so no file and
    // no dialog are involved.
    std::unique_ptr<KelCartella> old = mgr.CreateDocument(CartellaAppDes(100, 110, 100));
    ASSERT_NE(old, nullptr);
    auto table = std::make_unique<KDTabDati>(old.get(), 103);
    ColonnaList view;
    view.SetViewId(1);
    // Two of the lock columns, 13 and 48, are in the view under an old name, next to the ordinary
    // column 10, which has to come through untouched.
    for (int field : {10, 13, 48})
        view.InsertColumnAt(TipoColonna("Old", field, TipoDefCampo(), 50), -1);
    table->GetViews().StoreView(view);
    TipoRiga row;
    // Fields 14 and 49 get a value although the view has no column for them: clearing must go by
    // field number and not by the visible columns.
    for (int field : {10, 13, 14, 48, 49}) row.SetFieldText(field, "v");
    table->GetRows().AddRow(row);
    // Kept as a plain pointer because the next line hands the table over to the document, which
    // owns it from then on.
    KDTabDati* transactions = table.get();
    old->AddDataUnit(std::move(table));

    ASSERT_TRUE(UpgradeVersion3LockColumns(old.get()));
    // Today's lock columns, built with the document's own language and decimals, serve as the
    // pattern for the names the upgraded view must show.
    const ColonnaList lock =
        AddLockColumns(old->GetBasicData().LangID_current, old->GetBasicData().DecimaliImporto);
    const ColonnaList& active = transactions->GetViews().GetActiveColumns();
    for (int field : {13, 48}) {
        TipoColonna mine, theirs;
        ASSERT_TRUE(active.GetColumn(field, mine)) << field;
        ASSERT_TRUE(lock.GetColumn(field, theirs)) << field;
        EXPECT_EQ(S(mine.GetName()), S(theirs.GetName())) << field;
    }
    TipoColonna plain;
    ASSERT_TRUE(active.GetColumn(10, plain));
    EXPECT_EQ(S(plain.GetName()), "OLD");
    EXPECT_EQ(Cell(transactions, 0, 10), "v");
    for (int field : {13, 14, 48, 49}) EXPECT_EQ(Cell(transactions, 0, field), "") << field;

    // A kind with transactions but without their table cannot be upgraded.
    old->DeleteDataUnits(103);
    EXPECT_FALSE(UpgradeVersion3LockColumns(old.get()));
}

TEST_F(OldFiles, AVersion300CashBookOpensConvertedWithItsRows) {
    const std::string bytes = oldfile::Document300(
        130, 100, {{10, "Shop"}, {20, "2"}}, {{{10, "12.50"}, {11, "99"}}},
        {TableOf(100, {{"Account", 11}}, {{{}, {{11, "SALES"}, {12, "Sales"}}}}),
         TableOf(103, {{"Date", 10}},
                 {{{}, {{10, "19990105"}, {12, "Sale"}, {50, "SALES"}, {51, "10"}}}})});
    ConfirmSettings();
    KelCartella* doc = Open(bytes);
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(dynamic_cast<ContCassaBase*>(doc->GetAction()), nullptr);
    EXPECT_TRUE(doc->IsConverted());
    EXPECT_EQ(S(doc->GetBasicData().Intestazione1), "Shop");
    // A version 300 cash book already numbers these fields as today's does: the account code stays
    // in 11, the date in 10 and the text in 12.
    EXPECT_GE(FindRow(doc->FindTable(100), 11, "SALES"), 0);
    KDTabDati* tr = doc->FindTable(103);
    const int row = FindRow(tr, 10, "19990105");
    ASSERT_GE(row, 0);
    EXPECT_EQ(Cell(tr, row, 12), "Sale");
}

TEST_F(OldFiles, AVersion2ReportDefinitionGoesThroughItsFieldMap) {
    oldfile::Document2Spec spec;
    spec.number = 120;  // report definitions today
    // Each field here has a different fate: 2 goes to 12, 31 to 10 and 33 to 14, while 40 has no
    // place in the map and is dropped.
    spec.tables = {TableOf(100, {{"Group", 2}},
                           {{{}, {{2, "G1"}, {31, "Total"}, {33, "x"}, {40, "dropped"}}}})};
    ConfirmSettings();
    KelCartella* doc = Open(oldfile::Document2(spec));
    ASSERT_NE(doc, nullptr);
    auto* kind = dynamic_cast<ContProsp1*>(doc->GetAction());
    ASSERT_NE(kind, nullptr);
    KDTabDati* t = kind->GetReportTable();
    const int row = FindRow(t, 12, "G1");
    ASSERT_GE(row, 0);
    EXPECT_EQ(Cell(t, row, 10), "Total");
    EXPECT_EQ(Cell(t, row, 14), "x");
    // Field 40 is asked for under its old number, to show that an unmapped value is not simply
    // copied across.
    EXPECT_EQ(Cell(t, row, 40), "");
}

TEST_F(OldFiles, AVersion2VatDeclarationGetsItsCodesDueByTheirMinusAndItsVatComputed) {
    oldfile::Document2Spec spec;
    spec.group = 135;
    spec.number = 100;
    // The third transaction uses ZZ, a code missing from the codes table, to see what happens when
    // no rate can be found. No VAT amounts are in the file, so those checked below have to be
    // worked out by the conversion.
    spec.tables = {
        TableOf(100, {{"Date", 1}},
                {{{}, {{1, "19980105"}, {2, "7"}, {3, "Sale"}, {7, "1000"}, {14, "V1"}}},
                 {{}, {{1, "19980106"}, {3, "Purchase"}, {7, "500"}, {14, "A2"}}},
                 {{}, {{1, "19980107"}, {7, "80"}, {14, "ZZ"}}}}),
        TableOf(101, {{"Code", 2}},
                {{{}, {{2, "V1"}, {3, "Sales"}, {5, "-7.6"}}},
                 {{}, {{2, "A2"}, {3, "Purchases"}, {5, "2.4"}}}}),
    };
    messages.SetShowDialogs(false);
    KelCartella* doc = Open(oldfile::Document2(spec));
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsConverted());
    auto* kind = dynamic_cast<DichiarazioneIva*>(doc->GetAction());
    ASSERT_NE(kind, nullptr);

    KDTabDati* codes = kind->GetVatCodesTable();
    const int due = FindRow(codes, 11, "V1");
    const int recoverable = FindRow(codes, 11, "A2");
    ASSERT_GE(due, 0);
    ASSERT_GE(recoverable, 0);
    EXPECT_EQ(Cell(codes, due, 12), "Sales");
    // The file says -7.6: the minus becomes the due flag 1 in field 15 and the rate loses its
    // sign. The positive 2.4 leaves the flag empty.
    EXPECT_EQ(Cell(codes, due, 16).substr(0, 3), "7.6");
    EXPECT_EQ(Cell(codes, due, 15), "1");
    EXPECT_EQ(Cell(codes, recoverable, 16).substr(0, 3), "2.4");
    EXPECT_EQ(Cell(codes, recoverable, 15), "");

    KDTabDati* tr = kind->GetTransactionsTable();
    struct Atteso {
        const char* date;
        const char* code;
        const char* vat;  // computed from gross amounts; due VAT is negative
    };
    // The tax is contained in the amount: 1000 times 7.6 divided by 107.6 is 70.63, negative
    // because V1 is due, and 500 times 2.4 divided by 102.4 is 11.72. The row with ZZ keeps its
    // code and gets an empty VAT cell, not a zero.
    for (const Atteso& e : {Atteso{"19980105", "V1", "-70.63"}, Atteso{"19980106", "A2", "11.72"},
                            Atteso{"19980107", "ZZ", ""}}) {
        const int row = FindRow(tr, 10, e.date);
        ASSERT_GE(row, 0) << e.date;
        EXPECT_EQ(Cell(tr, row, 26), e.code) << e.date;
        EXPECT_EQ(Cell(tr, row, 30), e.vat) << e.date;
    }
    const int sale = FindRow(tr, 10, "19980105");
    EXPECT_EQ(Cell(tr, sale, 11), "7");
    EXPECT_EQ(Cell(tr, sale, 12), "Sale");
    EXPECT_EQ(Cell(tr, sale, 50).substr(0, 4), "1000");
}

// The recheck of a converted older book, of either kind, tells the rows it finds wrong in the
// Messages pane, as every long command does: boxes on, not one box per row.
TEST_F(OldFiles, AConvertedBooksRecheckListsItsRowsInThePaneWithoutABoxEach) {
    // The first transaction is correct and the other two name an account that does not exist, 9991
    // in field 50 and 9992 in field 51, so both account fields are covered.
    const std::string doubleEntry = oldfile::Document300(
        100, 110, {{10, "Firm"}, {20, "2"}}, {{{10, "19990101"}, {11, "19991231"}}, {}},
        {TableOf(100, {{"Account", 11}},
                 {{{}, {{11, "1000"}, {12, "Cash"}}}, {{}, {{11, "3000"}, {12, "Sales"}}}}),
         TableOf(103, {{"Date", 10}},
                 {{{}, {{10, "19990105"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "100"}}},
                  {{}, {{10, "19990106"}, {12, "Lost"}, {50, "9991"}, {51, "3000"}, {52, "20"}}},
                  {{}, {{10, "19990107"}, {12, "Lost"}, {50, "1000"}, {51, "9992"}, {52, "30"}}}})});
    const std::string cashBook = oldfile::Document300(
        130, 100, {{10, "Shop"}, {20, "2"}}, {{{10, "12.50"}, {11, "99"}}},
        {TableOf(100, {{"Account", 11}}, {{{}, {{11, "SALES"}, {12, "Sales"}}}}),
         TableOf(103, {{"Date", 10}},
                 {{{}, {{10, "19990105"}, {12, "Sale"}, {50, "SALES"}, {51, "10"}}},
                  {{}, {{10, "19990106"}, {12, "Lost"}, {50, "NONE1"}, {51, "20"}}},
                  {{}, {{10, "19990107"}, {12, "Lost"}, {50, "NONE2"}, {51, "30"}}}})});
    const std::pair<std::string, std::vector<const char*>> books[] = {
        {doubleEntry, {"9991", "9992"}}, {cashBook, {"NONE1", "NONE2"}}};
    for (const auto& [bytes, unknown] : books) {
        // The book and the messages of the pass before are removed, so a code found below can only
        // come from this book.
        mgr.DeleteAll();
        messages.ClearMessages();
        const int before = messages.GetMessageCount();
        // The settings dialog is the single dialog answered here, so a box for a wrong row would
        // be one the test has not prepared for.
        ConfirmSettings();
        ASSERT_NE(Open(bytes), nullptr) << unknown.front();
        EXPECT_TRUE(messages.GetShowDialogs());
        std::string told;
        for (int i = messages.GetMessageCount() - 1; i >= 0; --i)
            told += S(messages.GetMessage(i)->text) + "\n";
        EXPECT_GT(messages.GetMessageCount(), before) << unknown.front();
        // Every unknown code has to be named, so a recheck that stopped at the first wrong row
        // would fail.
        for (const char* code : unknown)
            EXPECT_NE(told.find(code), std::string::npos) << code << " not told in:\n" << told;
    }
}

// An older file holds what was typed into a row and nothing worked out of it: converted, a row
// the user protected is worked out as every other row (its postings, the cash it moved, its
// VAT) and counts, and it stays protected.
TEST_F(OldFiles, AProtectedRowOfAnOlderBookIsWorkedOutAndStaysProtected) {
    // The first list holds the row's attributes, where 3 with the value 1 is the protection; the
    // second holds the cells. The two number their entries separately.
    const Row protectedSale = {{{3, "1"}}, {{10, "19990105"}, {12, "Sale"}}};
    // Adds cells to a copy, so each book starts from the same protected row.
    auto with = [&](std::vector<std::pair<int, std::string>> cells) {
        Row row = protectedSale;
        for (const auto& [field, text] : cells) row.values.push_back({field, text});
        return row;
    };
    oldfile::Document2Spec declaration;
    declaration.group = 135;
    declaration.number = 100;
    // Number 3 occurs twice in this row, once as the attribute for the protection and once as the
    // cell with the text Sale.
    declaration.tables = {
        TableOf(100, {{"Date", 1}},
                {{{{3, "1"}}, {{1, "19980105"}, {3, "Sale"}, {7, "1000"}, {14, "V1"}}}}),
        TableOf(101, {{"Code", 2}}, {{{}, {{2, "V1"}, {3, "Sales"}, {5, "-7.6"}}}}),
    };
    const struct {
        const char* name;
        std::string bytes;
        int field;
        const char* workedOut;
    } books[] = {
        // 100.00 from the cash to the sales: posted on both sides.
        {"double entry",
         oldfile::Document300(
             100, 110, {{10, "Firm"}, {20, "2"}}, {{{10, "19990101"}, {11, "19991231"}}, {}},
             {TableOf(100, {{"Account", 11}},
                      {{{}, {{11, "1000"}, {12, "Cash"}}}, {{}, {{11, "3000"}, {12, "Sales"}}}}),
              TableOf(103, {{"Date", 10}}, {with({{50, "1000"}, {51, "3000"}, {52, "100"}})})}),
         54, "100.00"},
        // 10.00 into the cash.
        {"cash book",
         oldfile::Document300(
             130, 100, {{10, "Shop"}, {20, "2"}}, {{{10, "12.50"}, {11, "99"}}},
             {TableOf(100, {{"Account", 11}}, {{{}, {{11, "SALES"}, {12, "Sales"}}}}),
              TableOf(103, {{"Date", 10}}, {with({{50, "SALES"}, {51, "10"}})})}),
         54, "10.00"},
        // 1,000.00 with 7.6 % due within it: 70.63.
        {"VAT declaration", oldfile::Document2(declaration), 30, "-70.63"},
    };
    for (const auto& b : books) {
        SCOPED_TRACE(b.name);
        mgr.DeleteAll();
        messages.SetShowDialogs(false);  // converted on the settings as they are
        KelCartella* doc = Open(b.bytes);
        ASSERT_NE(doc, nullptr);
        KDTabDati* transactions = doc->FindTable(103);
        ASSERT_NE(transactions, nullptr);
        // The text is in field 12 for all three books: version 300 has it there already, and the
        // declaration's field 3 is converted to it.
        const int row = FindRow(transactions, 12, "Sale");
        ASSERT_GE(row, 0);
        // None of the files contains this field, so a row skipped for its protection would show an
        // empty cell here.
        EXPECT_EQ(Cell(transactions, row, b.field), b.workedOut);
        // The protection must still be set after the calculation; working the row out is no reason
        // to unlock it.
        EXPECT_EQ(transactions->GetRows().RowAt(row)->GetProtection(), 1);
    }
}
