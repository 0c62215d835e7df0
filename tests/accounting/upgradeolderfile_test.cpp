// The upgrade that the accounting kinds run on the tables of a loaded file.
#include "accounting/upgradeolderfile.h"

#include "base/dlgavvisamessaggi.h"
#include "base/lavoroinblocchi.h"
#include "accounting/tableids.h"
#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/storiaundo.h"
#include "support/accountingkinds.h"
#include "support/programstrings.h"
#include "support/scopedhelpers.h"
#include "support/scriptedui.h"
#include "support/stdstring.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tipovistelist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A transactions-like table of an older file: date, document, description, cost centre 3
// and, as asked, the lock number and digest and the document number of 4.00.05. Views 1 and 3.
KDTabDati* AddOldTable(KelCartella& doc, int id, std::vector<int> fields) {
    // The caller gets the pointer only to look into the table; AddDataUnit hands the table to the
    // document, and nothing here deletes it.
    auto* table = new KDTabDati(&doc, id);
    ColonnaList view(CStringA("Base"));
    view.SetViewId(1);
    for (int field : fields) {
        // Only field 10 is a date and every other number is text, so {10, 11} gives a Date column
        // F10 and a Text column F11. A test that needs amounts has to build its columns itself.
        const u32 type = field == 10 ? TipoDefCampo::Date : TipoDefCampo::Text;
        CStringA name;
        name.SetInt(field, true);
        TipoColonna col(CStringA("F") + name, field, TipoDefCampo(type), 100);
        // Columns start hidden, so a column found visible after an upgrade was shown by the
        // upgrade and not by this helper.
        col.SetVisible(false);
        view.InsertColumnAt(col, -1);
    }
    // View 3 is a copy of view 1 under another id, so both start with the same columns in the same
    // order.
    ColonnaList lockView(view);
    lockView.SetViewId(3);
    table->GetViews().StoreView(lockView);
    // View 1 has to be stored after view 3, because the view stored last gives the table its
    // active columns.
    table->GetViews().StoreView(view);
    table->GetViews().SetCurrentView(1);
    doc.AddDataUnit(table);
    return table;
}

// Returns the field numbers in column order, so a comparison with it checks where a column was
// inserted as well as that it exists.
std::vector<int> FieldsOf(const ColonnaList& list) {
    std::vector<int> out;
    for (int i = 0; i < list.GetColumnCount(); ++i) {
        int field = 0;
        list.GetFieldNumberAt(i, field);
        out.push_back(field);
    }
    return out;
}

// Every view's fields, names and visibility as one text, to see that nothing changed.
std::string Describe(const KDTabDati& table) {
    std::string out;
    const TipoVisteList& views = table.GetViews();
    // Pass -1 stands for the active columns, which are kept apart from the stored views. A table
    // with two views therefore gives three parts, each closed by a bar. A hidden column 10 with
    // the XML name F10 adds "10F10-". Widths and types are not in the text, so a change to them
    // goes unseen here.
    for (int v = -1; v < views.GetViewCount(); ++v) {
        ColonnaList list;
        if (v < 0) list = views.GetActiveColumns();
        else views.GetView(list, views.GetViewIdAt(v));
        for (int i = 0; i < list.GetColumnCount(); ++i) {
            TipoColonna c;
            list.GetColumnAt(i, c);
            out += std::to_string(c.GetFieldNumber()) + S(c.GetXmlName()) + (c.IsVisible() ? "+" : "-");
        }
        out += "|";
    }
    return out;
}

// False means either hidden or absent, since a missing column ends the test before c is read.
// Where the difference matters, check the field list as well.
bool Visible(const KDTabDati& table, int viewId, int field) {
    ColonnaList view;
    table.GetViews().GetView(view, viewId);
    TipoColonna c;
    return view.GetColumn(field, c) && c.IsVisible();
}

// Puts its own message manager and document manager in the place of the global ones for each test
// and puts the previous ones back afterwards. The tests work on doc, which is not made by mgr, so
// mgr counts only documents that the upgrade itself opens.
class Upgrade : public ::testing::Test {
protected:
    Upgrade() : m_previousMsg(SetMsgMgr(&messages)), m_previousMgr(SetCartMgr(&mgr)) {
        mgr.SetKindMaker(&kinds);
        doc.CreateBasicTable();
    }
    ~Upgrade() override {
        // Documents still held by mgr go while both of the test's managers are installed. The
        // member doc is destroyed only after this body, when the previous managers are already
        // back.
        mgr.DeleteAll();
        SetCartMgr(m_previousMgr);
        SetMsgMgr(m_previousMsg);
    }

    // Reads the entry at index 0 and gives an empty text when there is none, so a test that
    // expects a message fails on the comparison instead of reading past the list.
    std::string LastMessage() const {
        return messages.GetMessageCount() > 0 ? S(messages.GetMessage(0)->text) : std::string();
    }

    ProgramStrings strings;
    ScriptedUi ui;
    MsgMgr messages;
    AccountingKinds kinds;
    KelCartMgr mgr;
    KelCartella doc;

private:
    // These two are declared last, and members are built in order of declaration, so messages, mgr
    // and doc exist in full before the managers are swapped.
    MsgMgr* m_previousMsg;
    KelCartMgr* m_previousMgr;
};

}  // namespace

TEST_F(Upgrade, LongTransactionDatesAreCutToEightCharacters) {
    // Field 19 is among the columns, which keeps the upgrade from adding new ones; what remains to
    // see is the cutting of the dates.
    KDTabDati* t = AddOldTable(doc, kIdTransactions, {10, 11, 12, 19, 22});
    // The lengths are 12, 8, 7 and 0. Only the first exceeds eight and loses its last four
    // characters; the seven-character text is neither filled up nor cleared.
    for (const char* date : {"202612141234", "20261214", "2026121", ""}) {
        TipoRiga row;
        row.SetFieldText(10, date);
        t->GetRows().AddRow(row);
    }
    UpgradeOlderFile(doc);
    const char* const want[] = {"20261214", "20261214", "2026121", ""};
    for (int r = 0; r < 4; ++r) {
        CStringA date;
        t->GetCellText(r, 10, date);
        EXPECT_EQ(S(date), want[r]) << r;
    }
    // Cutting dates is silent: the document does not count as modified, no undo step is recorded
    // and no message is given.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetUndoHistory()->CountUndo(), 0);
    EXPECT_EQ(messages.GetMessageCount(), 0);
}

// A long table's dates are looked at on helper threads: every long one is cut, wherever it
// lies, and nothing else changes.
TEST_F(Upgrade, LongDatesOfALongTableAreCutOnEveryHelpersShare) {
    ScopedHelpers threads(3);
    KDTabDati* t = AddOldTable(doc, kIdTransactions, {10, 11, 12, 19, 22});
    const int rows = 100000;
    // Rows 5, 9978 and so on up to 99735 make 11 long dates, and the very last row, 99999, is a
    // twelfth. The step does not line up with round block sizes, and the last row covers the end
    // of the last share.
    auto isLong = [](int r) { return r % 9973 == 5 || r == rows - 1; };
    for (int r = 0; r < rows; ++r) {
        TipoRiga row;
        row.SetFieldText(10, isLong(r) ? "20261214 12:34" : "20261214");
        // Field 12 marks the rows whose date was long, because after the cut all dates read alike.
        row.SetFieldText(12, isLong(r) ? "long" : "");
        t->GetRows().AddRow(row);
    }
    // The count of started helpers is taken just before the upgrade, so the later comparison shows
    // that this run went through helper threads and not only through the calling one.
    const int started = LavoroInBlocchi::HelpersStarted();
    UpgradeOlderFile(doc);
    EXPECT_GT(LavoroInBlocchi::HelpersStarted(), started);
    int cut = 0;
    for (int r = 0; r < rows; ++r) {
        const TipoRiga& row = *t->GetRows().RowAt(r);
        // ASSERT stops at the first wrong row; EXPECT could report up to 100000 of them.
        ASSERT_EQ(S(row.FieldText(10)), "20261214") << r;
        // Counts the marks left in field 12, not the cuts themselves: 12 means that the
        // neighbouring field came through untouched.
        cut += row.FieldText(12).HasText() ? 1 : 0;
    }
    EXPECT_EQ(cut, 12);
}

TEST_F(Upgrade, AFileWithoutTheDocumentNumberGetsTheNewColumnsAndIsTold) {
    KDTabDati* t = AddOldTable(doc, kIdTransactions, {10, 11, 12, 22});
    KDTabDati* card = AddOldTable(doc, kIdAccountCard, {10, 11, 12, 22});
    KDTabDati* report = AddOldTable(doc, kIdVatReport, {10, 11, 22, 33});
    // The answer must be scripted before the call, since the dialog opens and has to be closed
    // while UpgradeOlderFile is still running.
    ui.host.PressInDialog(DlgAvvisaMessaggi::kTemplateId, pl::IDOK);
    UpgradeOlderFile(doc);
    for (KDTabDati* table : {t, card}) {
        // Fields 19 and 24 go in behind 11, and 47 behind 22. The new columns reach view 3 too, in
        // the same places.
        EXPECT_EQ(FieldsOf(table->GetColumnList()), (std::vector<int>{10, 11, 19, 24, 12, 22, 47}));
        ColonnaList view3;
        table->GetViews().GetView(view3, 3);
        EXPECT_EQ(FieldsOf(view3), FieldsOf(table->GetColumnList()));
    }
    // The VAT report gets the same three and also 41 and 42 behind its field 33.
    EXPECT_EQ(FieldsOf(report->GetColumnList()), (std::vector<int>{10, 11, 19, 24, 22, 47, 33, 41, 42}));
    TipoColonna prot;
    ASSERT_TRUE(t->GetColumnList().GetColumn(19, prot));
    EXPECT_EQ(S(prot.GetXmlName()), "DOC_PROT");
    EXPECT_EQ(prot.GetAlignment(), TipoColonna::AlignCenter);
    // New columns are added hidden, so the user's view looks as before although the document now
    // counts as modified.
    EXPECT_FALSE(prot.IsVisible());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(LastMessage(), "Added new fields for version 4.00.05");
    // Starts at 0 so that the 10 can only come from the parameter stored in the basic table.
    int sortField = 0;
    EXPECT_TRUE(doc.GetBasicTable()->GetRows().GetParameterInt(sortField, "CONTADATIBASE", "RIASSUNTOIVA",
                                                               "NcdCampoPerSort"));
    EXPECT_EQ(sortField, 10);
}

TEST_F(Upgrade, AFileWithTheDocumentNumberIsLeftAsItIs) {
    // Fields 24 and 47 are missing here as well, yet nothing is added: the presence of 19 alone is
    // enough for the table to be left alone.
    KDTabDati* t = AddOldTable(doc, kIdTransactions, {10, 11, 19, 12, 22});
    const std::string before = Describe(*t);
    UpgradeOlderFile(doc);
    EXPECT_EQ(Describe(*t), before);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(messages.GetMessageCount(), 0);
}

TEST_F(Upgrade, AccountsGetThePeriodColumnsInTheAmountFormatOfTheirBalance) {
    // This table lacks field 19, the state in which the upgrade adds its new columns.
    AddOldTable(doc, kIdTransactions, {10, 11, 12, 22});
    auto* accounts = new KDTabDati(&doc, kIdAccounts);
    ColonnaList view(CStringA("Accounts"));
    view.SetViewId(5);
    TipoDefCampo amount(TipoDefCampo::Amount);
    // All three amounts share this format, so the new column 34 can be checked against it.
    amount.SetDecimalFormat(3, false);
    for (int field : {31, 32, 33}) view.InsertColumnAt(TipoColonna(CStringA("A"), field, amount, 100), -1);
    accounts->GetViews().StoreView(view);
    doc.AddDataUnit(accounts);
    ui.host.PressInDialog(DlgAvvisaMessaggi::kTemplateId, pl::IDOK);
    UpgradeOlderFile(doc);
    // 34 is placed behind 32 and before 33, not at the end.
    EXPECT_EQ(FieldsOf(accounts->GetColumnList()), (std::vector<int>{31, 32, 34, 33}));
    // 33 was in the table already and 34 is new; both must end up with the same format, protected
    // and visible.
    for (int field : {33, 34}) {
        TipoColonna c;
        ASSERT_TRUE(accounts->GetColumnList().GetColumn(field, c));
        DecimalFormat f;
        c.GetFieldDef().GetDecimalFormat(f);
        EXPECT_EQ(f, DecimalFormat(3, false)) << field;
        EXPECT_TRUE(c.IsAlwaysProtected());
        EXPECT_TRUE(Visible(*accounts, 5, field));
    }
}

TEST_F(Upgrade, LockColumnsAreAddedOnceAndShownInTheLockView) {
    // Here 13 and 14 exist, so 48 follows 13 and 49 follows 14. The account card has neither, so
    // 48 and 49 go to its end, and 13 and 14 are not created for it.
    KDTabDati* t = AddOldTable(doc, kIdTransactions, {10, 13, 14, 12});
    KDTabDati* card = AddOldTable(doc, kIdAccountCard, {10, 12});
    doc.GetBasicData().DecimaliImporto = DecimalFormat(2, true);
    UpgradeLockColumns(doc);
    EXPECT_EQ(FieldsOf(t->GetColumnList()), (std::vector<int>{10, 13, 48, 14, 49, 12}));
    EXPECT_EQ(FieldsOf(card->GetColumnList()), (std::vector<int>{10, 12, 48, 49}));
    TipoColonna lockNum;
    ASSERT_TRUE(t->GetColumnList().GetColumn(13, lockNum));
    // The column was made as F13, so the upgrade also renames an existing lock column instead of
    // only adding the missing ones.
    EXPECT_EQ(S(lockNum.GetXmlName()), "LOCK_NUM");
    EXPECT_TRUE(lockNum.IsAlwaysProtected());
    // In view 3 the upgrade shows 13, 48 and 14, which the helper had hidden. Field 49 stays
    // hidden even there, and view 1 shows none of the four.
    for (int field : {13, 48, 14}) EXPECT_TRUE(Visible(*t, 3, field)) << field;
    for (int field : {13, 48, 14, 49}) EXPECT_FALSE(Visible(*t, 1, field)) << field;
    EXPECT_FALSE(Visible(*t, 3, 49));
    EXPECT_FALSE(doc.IsModified());

    const std::string once = Describe(*t) + Describe(*card);
    // A second run must find its own columns and add nothing, so the text of both tables has to
    // stay the same.
    UpgradeLockColumns(doc);
    EXPECT_EQ(Describe(*t) + Describe(*card), once);
}

TEST_F(Upgrade, MissingXmlNamesComeFromANewDocumentOfTheSameType) {
    doc.GetBasicData().appDes = CartellaAppDes(100, 200, 100);  // its new documents have table 105
    KDTabDati* t = AddOldTable(doc, kIdTransactions, {10, 11, 19});
    t->GetViews().SetColumnAttribute(11, 4, CStringA());
    // Field 14 also exists in the template's table and 600 does not, so one column takes its name
    // from there and the other keeps its own.
    KDTabDati* rates = AddOldTable(doc, kIdExchangeRates, {14, 600});
    // A name that is present but differs from the template's is replaced too; it need not be
    // empty.
    rates->SetXmlName("OLD");
    UpgradeOlderFile(doc);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(S(rates->GetXmlName()), "EXCHANGE_RATE_HISTORY");
    TipoColonna c;
    ASSERT_TRUE(rates->GetColumnList().GetColumn(14, c));
    EXPECT_EQ(S(c.GetXmlName()), "RATE");
    // Stored views hold their own copies of the columns, so the new name has to reach view 3 as
    // well as the active columns.
    ColonnaList view3;
    rates->GetViews().GetView(view3, 3);
    ASSERT_TRUE(view3.GetColumn(14, c));
    EXPECT_EQ(S(c.GetXmlName()), "RATE");
    ASSERT_TRUE(rates->GetColumnList().GetColumn(600, c));
    EXPECT_EQ(S(c.GetXmlName()), "F600");  // the template has no such column: its own name
    ASSERT_TRUE(t->GetColumnList().GetColumn(11, c));
    EXPECT_EQ(S(c.GetXmlName()), "");  // the template has no table 103
    EXPECT_EQ(mgr.Count(), 0);        // the template is closed again
    EXPECT_EQ(messages.GetMessageCount(), 0);
}

// Earlier versions stored the Doc column at 13 mm, where a six-character code prints cut: the
// program's own Doc column is raised to 14 mm in every view of the tables that hold it. A
// column the user added, an account number of the accounts (field 11 there too), a hidden
// column and a wider one keep their widths.
TEST_F(Upgrade, TheProgramsDocColumnBelowFourteenMillimetresIsRaisedInEveryView) {
    struct Column {
        int field, width;
        bool system;
    };
    // Widths are in tenths of a millimetre, so 130 is 13 mm. Fields 10, 12 and 40 are below 14 mm
    // too and must keep their widths, which shows that the field number decides and not the width
    // alone.
    const std::vector<Column> columns = {
        {10, 130, true}, {11, 130, true}, {12, 90, true}, {40, 100, false}};
    for (int id : {kIdTransactions, kIdAccountCard, kIdVatReport, kIdAccounts}) {
        // The empty list gives the table its views 1 and 3 without columns; the loop below fills
        // them and stores them again.
        KDTabDati* table = AddOldTable(doc, id, {});
        for (int viewId : {3, 1}) {  // the view stored last gives the active columns
            ColonnaList view;
            table->GetViews().GetView(view, viewId);
            for (const Column& c : columns) {
                TipoColonna col(CStringA("C"), c.field, TipoDefCampo(TipoDefCampo::Text), 0);
                col.SetSystem(c.system);
                // In view 3 the Doc column is hidden by a width of 0.
                col.SetDefinedWidth(viewId == 3 && c.field == 11 && id == kIdVatReport ? 0 : c.width);
                view.InsertColumnAt(col, -1);
            }
            table->GetViews().StoreView(view);
        }
        table->GetViews().SetCurrentView(1);
    }
    RaiseNarrowDocColumns(doc);
    for (int id : {kIdTransactions, kIdAccountCard, kIdVatReport, kIdAccounts}) {
        const KDTabDati& table = *doc.FindTable(id);
        for (int v = -1; v < table.GetViews().GetViewCount(); ++v) {
            ColonnaList list;
            if (v < 0) list = table.GetViews().GetActiveColumns();
            else table.GetViews().GetView(list, table.GetViews().GetViewIdAt(v));
            // The active columns are held to what is expected of view 1, the view that was stored
            // last and made current.
            const int viewId = v < 0 ? 1 : table.GetViews().GetViewIdAt(v);
            for (const Column& c : columns) {
                TipoColonna col;
                ASSERT_TRUE(list.GetColumn(c.field, col)) << id << " " << c.field;
                int expected = c.width;
                // The hidden column has to be tested first, or the next branch would expect 140
                // for it. Field 11 of the accounts falls through both and keeps 130.
                if (c.field == 11 && id == kIdVatReport && viewId == 3) expected = 0;
                else if (c.field == 11 && id != kIdAccounts) expected = 140;
                EXPECT_EQ(col.GetDefinedWidth(), expected)
                    << "table " << id << " view " << viewId << " field " << c.field;
            }
        }
    }
}
