// The tables, columns and views of a new cash book of each type, and the tables a loaded
// cash book must hold.
#include "cashbook/contcassabase.h"

#include "accounting/accountingcolumns.h"
#include "accounting/tableids.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "documents/kelcartmgr.h"
#include "documents/storagetype.h"
#include "documents/kelcartella.h"
#include "platform/scopedinstall.h"
#include "support/cashbookkinds.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"
#include "support/tempdir.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tipovistelist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Turns the tables, columns and views of a cash book into compact text and compares it with the
// strings written out below. NewDocumentDump prepares settings and program strings, creates a book
// of the given number and passes its document to Dump, which uses ColumnText and VisibleFields for
// the details. The remaining tests look at the VAT report's columns and at which tables a book
// needs, first by attaching directly and then by saving and opening files. A change to a column's
// width, flags or position therefore shows up as a text difference.
std::string Text(const CStringA& s) { return std::string(s.CStr()); }

// Lists the visible fields in column order, each after a blank, for example " 10 11 12". Fields 1
// and 2 are left out here, and Dump prints them as bare numbers.
std::string VisibleFields(const ColonnaList& list) {
    std::ostringstream out;
    for (int i = 0; i < list.GetColumnCount(); ++i) {
        TipoColonna col;
        list.GetColumnAt(i, col);
        if (col.IsVisible() && col.GetFieldNumber() > 2) out << ' ' << col.GetFieldNumber();
    }
    return out.str();
}

// field, type (Text Date Amount Number), then: ^ upper case, h hidden, p always protected,
// c centred, l left-aligned number, m multi-line, >min; then width and, for numbers, decimals.
std::string ColumnText(const TipoColonna& col) {
    const TipoDefCampo& def = col.GetFieldDef();
    std::ostringstream out;
    // For example, 34Nhp>0:150#2 is field 34, a number, hidden and always protected, with minimum
    // 0, width 150 and two decimals. The order of the tests below fixes the order of the letters,
    // so the expected strings depend on it.
    out << col.GetFieldNumber();
    switch (def.GetType()) {
        case TipoDefCampo::Text: out << 'T'; break;
        case TipoDefCampo::Date: out << 'D'; break;
        case TipoDefCampo::Amount: out << 'A'; break;
        case TipoDefCampo::Number: out << 'N'; break;
        default: out << '?'; break;
    }
    if (def.IsAllCaps()) out << '^';
    if (!col.IsVisible()) out << 'h';
    if (col.IsAlwaysProtected()) out << 'p';
    // u marks a column that is not a system column, and r below marks text aligned to the right.
    // Neither letter occurs in the expected strings, so a column that gains one of them fails the
    // comparison.
    if (!col.IsSystem()) out << 'u';
    if (col.GetAlignment() == TipoColonna::AlignCenter) out << 'c';
    if (def.IsNonText() && col.GetAlignment() == TipoColonna::AlignLeft) out << 'l';
    if (!def.IsNonText() && col.GetAlignment() == TipoColonna::AlignRight) out << 'r';
    if (col.IsMultiLine()) out << 'm';
    if (def.GetMinValue().HasText()) out << '>' << Text(def.GetMinValue());
    out << ':' << col.GetDefinedWidth();
    // Dates and texts end at the width; the decimals follow just for amounts and numbers.
    if (def.GetType() == TipoDefCampo::Amount || def.GetType() == TipoDefCampo::Number) {
        DecimalFormat format;
        def.GetDecimalFormat(format);
        out << '#' << format.decimals;
    }
    return out.str();
}

// One line per table in tab order, its first view's columns, then every view.
std::string Dump(const KelCartella& doc) {
    std::vector<const KDTabDati*> tables;
    // The ids that can appear in the output. A table the document lacks is skipped, and one with
    // an id outside this list would go unnoticed, so a new table must be added here.
    for (int id : {100, 101, 103, 105, 110, 111, 120, 150})
        if (const KDTabDati* t = doc.FindTable(id)) tables.push_back(t);
    // Sorts by tab position; the stable sort keeps tables of equal position in the order of the
    // ids above.
    std::stable_sort(tables.begin(), tables.end(),
                     [](const KDTabDati* a, const KDTabDati* b) { return a->GetOrder() < b->GetOrder(); });
    std::ostringstream out;
    for (const KDTabDati* table : tables) {
        const int id = table->GetId();
        // P stands for persistent, S for second save and V for visible; a missing letter means
        // false. The source id is 103 for tables that take their field definitions from the
        // transactions.
        out << "T" << id << " \"" << Text(table->GetName()) << "\" tab" << table->GetOrder()
            << " key" << table->GetKeyColumn() << (table->IsPersistent() ? " P" : "")
            << (table->IsSecondSave() ? " S" : "") << (table->IsVisible() ? " V" : "") << " rows"
            << table->GetRows().RowCount() << " cur" << table->GetViews().GetCurrentViewId()
            << " src" << table->GetFieldDefinitionSourceId() << "\n";
        if (id == 110 || id == 111) continue;  // built by the shared accounting columns
        const TipoVisteList& views = table->GetViews();
        ColonnaList first;
        // The column line describes view 1, so its h flags tell what that view hides. Other views
        // may show the same columns.
        views.GetView(first, 1);
        out << " C";
        for (int i = 0; i < first.GetColumnCount(); ++i) {
            TipoColonna col;
            first.GetColumnAt(i, col);
            if (col.GetFieldNumber() <= 2) out << ' ' << col.GetFieldNumber();
            else out << ' ' << ColumnText(col);
        }
        out << "\n";
        // Goes by position and not by id, so the order of the views is tested too: the categories
        // give 1, 3, 6, 10, 5.
        for (int v = 0; v < views.GetViewCount(); ++v) {
            ColonnaList view;
            views.GetView(view, views.GetViewIdAt(v));
            out << " V" << view.GetViewId() << " \"" << Text(view.GetName()) << "\" "
                << (view.GetPageSetup().landscape ? 'L' : 'P') << ":" << VisibleFields(view) << "\n";
        }
    }
    return out.str();
}

// Written from the cash book's tables of columns and views. The document keeps amounts with
// three decimals; amounts not in the basic currency keep the setting's two.
const char* const kCategoriesPlain =
    "T100 \"Categories\" tab1 key11 P V rows1 cur1 src0\n"
    " C 1 2 10T^:130 11T^:130 50T^h:130 12T:600 40Th:250 41Th:150 14T^:120 26Ap:270#3 27Ap:270#3"
    " 25Ap:270#3 35Ah:270#3 36Ahp:270#3 30Ahp:270#3 31Ahp:270#3 32Ahp:270#3 33Ahp:270#3 "
    "34Ahp:270#3\n"
    " V1 \"Basic\" P: 10 11 12 14 26 27 25\n"
    " V3 \"Budget\" P: 11 12 25 35 36\n"
    " V6 \"Print\" P: 11 12 25\n"
    " V10 \"Accounting\" P: 11 50 12 25\n"
    " V5 \"Period\" P: 11 12 30 31 32 33 34\n";

// Differs from the plain categories in the hidden columns 60, 61 and 63 at the end and in view 9,
// which stands between Budget and Print.
const char* const kCategoriesCurrency2 =
    "T100 \"Categories\" tab1 key11 P V rows1 cur1 src0\n"
    " C 1 2 10T^:130 11T^:130 50T^h:130 12T:600 40Th:250 41Th:150 14T^:120 26Ap:270#3 27Ap:270#3"
    " 25Ap:270#3 35Ah:270#3 36Ahp:270#3 30Ahp:270#3 31Ahp:270#3 32Ahp:270#3 33Ahp:270#3 34Ahp:270#3"
    " 60Ahp:270#3 61Ahp:270#3 63Ahp:270#3\n"
    " V1 \"Basic\" P: 10 11 12 14 26 27 25\n"
    " V3 \"Budget\" P: 11 12 25 35 36\n"
    " V9 \"Currency2\" P: 11 12 60 61 63\n"
    " V6 \"Print\" P: 11 12 25\n"
    " V10 \"Accounting\" P: 11 50 12 25\n"
    " V5 \"Period\" P: 11 12 30 31 32 33 34\n";

// Macros, because adjacent string literals join at compile time, which constants would not do. The
// pieces go in the order head, second currency, VAT, tail. This one opens the column line and ends
// without a line break.
#define KEL_TR_HEAD                                                                        \
    " C 1 2 10Dl:200 11T:140 19Thc:100 24Thc:100 12Tm:500 50T^:170 56Thp:300 51A>0:270#3 " \
    "52A>0:270#3 53Ap:270#3"
#define KEL_TR_CURRENCY2 " 60A:270#2 61Ap:270#2"
// Closes the column line: of the column pieces, this is the one that ends with a line break, so it
// must come last.
#define KEL_TR_TAIL \
    " 22T^h:150 47Thp:300 20T^h:150 21T^h:150 13Thpc:100 48Ahp:270#3 14Thp:380 49Thp:150\n"
// The VAT columns as the VAT view shows them (code, rate, exempt share and posted VAT), and hidden.
#define KEL_TR_VAT_SHOWN                                                                      \
    " 26T^c:100 27Np:150#2 34Nhp>0:150#2 28Nh>0:150#2 25Ahp:270#3 30Ahp>0:270#3 29T^hpc:150 " \
    "35Thp:300 31N>0:120#2 32Ap:270#3 33Th:200"
// The same columns as the shown set, with h added to 26, 27, 31 and 32. The other VAT columns are
// hidden in both.
#define KEL_TR_VAT_HIDDEN                                                                       \
    " 26T^hc:100 27Nhp:150#2 34Nhp>0:150#2 28Nh>0:150#2 25Ahp:270#3 30Ahp>0:270#3 29T^hpc:150 " \
    "35Thp:300 31Nh>0:120#2 32Ahp:270#3 33Th:200"

// The Cost Centers and Lock views keep the seven basic fields and reveal three columns each that
// view 1 hides: 22, 20, 21 and 13, 48, 14. They appear in column order, hence 22 before 20.
const char* const kTransactionsPlain =
    "T103 \"Transactions\" tab2 key0 P V rows1 cur1 src0\n"
    KEL_TR_HEAD KEL_TR_TAIL
    " V1 \"Transactions\" P: 10 11 12 50 51 52 53\n"
    " V6 \"Cost Centers\" P: 10 11 12 50 51 52 53 22 20 21\n"
    " V5 \"Lock\" P: 10 11 12 50 51 52 53 13 48 14\n";

// The card has the columns of the transactions but is not persistent, starts with no rows and
// takes its definitions from table 103.
const char* const kCardPlain =
    "T120 \"Account Card\" tab4 key0 S V rows0 cur1 src103\n"
    KEL_TR_HEAD KEL_TR_TAIL
    " V1 \"Transactions\" P: 10 11 12 50 51 52 53\n";

// With VAT, view 1 is itself the VAT view, so the column line uses the shown set. Total VAT drops
// the balance 53 to make room for the full VAT columns and is landscape.
const char* const kTransactionsVat =
    "T103 \"Transactions\" tab2 key0 P V rows1 cur1 src0\n"
    KEL_TR_HEAD KEL_TR_VAT_SHOWN KEL_TR_TAIL
    " V1 \"VAT\" P: 10 11 12 50 51 52 53 26 27 31 32\n"
    " V3 \"Total VAT\" L: 10 11 12 50 51 52 26 27 34 28 25 30 29 31 32 33\n"
    " V6 \"Cost Centers\" P: 10 11 12 50 51 52 53 22 20 21\n"
    " V5 \"Lock\" P: 10 11 12 50 51 52 53 13 48 14\n";

// Here view 1 leaves VAT out and view 4 shows it, so the column line needs the hidden set, unlike
// the transactions of the same book.
const char* const kCardVat =
    "T120 \"Account Card\" tab4 key0 S V rows0 cur1 src103\n"
    KEL_TR_HEAD KEL_TR_VAT_HIDDEN KEL_TR_TAIL
    " V1 \"Transactions\" P: 10 11 12 50 51 52 53\n"
    " V4 \"VAT\" P: 10 11 12 50 51 52 53 26 27 31 32\n";

// Fields 60 and 61 follow directly after 53 in each view, and the wider rows turn the pages to
// landscape.
const char* const kTransactionsCurrency2 =
    "T103 \"Transactions\" tab2 key0 P V rows1 cur1 src0\n"
    KEL_TR_HEAD KEL_TR_CURRENCY2 KEL_TR_TAIL
    " V1 \"Transactions\" L: 10 11 12 50 51 52 53 60 61\n"
    " V6 \"Cost Centers\" L: 10 11 12 50 51 52 53 60 61 22 20 21\n"
    " V5 \"Lock\" L: 10 11 12 50 51 52 53 60 61 13 48 14\n";

// View 7 puts 60 and 61 in the place of 51, 52 and 53.
const char* const kCardCurrency2 =
    "T120 \"Account Card\" tab4 key0 S V rows0 cur1 src103\n"
    KEL_TR_HEAD KEL_TR_CURRENCY2 KEL_TR_TAIL
    " V1 \"Transactions\" L: 10 11 12 50 51 52 53 60 61\n"
    " V7 \"Currency2\" L: 10 11 12 50 60 61\n";

// Both extensions together: the second currency comes before the VAT columns. Total VAT still
// omits 53 but keeps 60 and 61.
const char* const kTransactionsVatCurrency2 =
    "T103 \"Transactions\" tab2 key0 P V rows1 cur1 src0\n"
    KEL_TR_HEAD KEL_TR_CURRENCY2 KEL_TR_VAT_SHOWN KEL_TR_TAIL
    " V1 \"VAT\" L: 10 11 12 50 51 52 53 60 61 26 27 31 32\n"
    " V3 \"Total VAT\" L: 10 11 12 50 51 52 60 61 26 27 34 28 25 30 29 31 32 33\n"
    " V6 \"Cost Centers\" L: 10 11 12 50 51 52 53 60 61 22 20 21\n"
    " V5 \"Lock\" L: 10 11 12 50 51 52 53 60 61 13 48 14\n";

// Views 4 and 7 both appear here, VAT first, and view 1 still hides the VAT columns.
const char* const kCardVatCurrency2 =
    "T120 \"Account Card\" tab4 key0 S V rows0 cur1 src103\n"
    KEL_TR_HEAD KEL_TR_CURRENCY2 KEL_TR_VAT_HIDDEN KEL_TR_TAIL
    " V1 \"Transactions\" L: 10 11 12 50 51 52 53 60 61\n"
    " V4 \"VAT\" L: 10 11 12 50 51 52 53 60 61 26 27 31 32\n"
    " V7 \"Currency2\" L: 10 11 12 50 60 61\n";

// A header line without columns or views, since Dump stops after the header for tables 110 and
// 111.
const char* const kVatCodes = "T110 \"VAT Codes\" tab3 key11 P V rows1 cur1 src0\n";

std::string NewDocumentDump(int number) {
    // Settings and strings are in place before the book is created and outlive it, because locals
    // are destroyed in reverse order.
    ScopedSettings settings;
    // Gives the #2 of columns 60 and 61; the format with three decimals passed to the book gives
    // the #3 of the other amounts.
    settings->DecimalAmountCurrency = 2;
    ProgramStrings strings;
    NewCashBook book(number, DecimalFormat(3, true));
    // Not an ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(book.created) << number;
    return Dump(book.doc);
}

TEST(ContCassaTables, ANewDocumentOfEachTypeHasTheTablesColumnsAndViewsOfItsVariant) {
    // No V: the report is not visible. It is also not persistent and holds no rows at first.
    const std::string report = "T111 \"VAT Report\" tab5 key0 S rows0 cur1 src103\n";
    // The parts are joined in tab order. A book without VAT leaves position 3 free, so its card
    // still stands at 4.
    EXPECT_EQ(NewDocumentDump(100), std::string(kCategoriesPlain) + kTransactionsPlain + kCardPlain);
    EXPECT_EQ(NewDocumentDump(110),
              std::string(kCategoriesPlain) + kTransactionsVat + kVatCodes + kCardVat + report);
    EXPECT_EQ(NewDocumentDump(140),
              std::string(kCategoriesCurrency2) + kTransactionsCurrency2 + kCardCurrency2);
    EXPECT_EQ(NewDocumentDump(150), std::string(kCategoriesCurrency2) + kTransactionsVatCurrency2 +
                                        kVatCodes + kCardVatCurrency2 + report);
}

// Dump does not print the columns of table 111, so the hidden ones are checked here. They must
// remain in the view, merely invisible.
TEST(ContCassaTables, TheVatReportHidesTheCategoryAndAmountColumnsOfTheTransactions) {
    ProgramStrings strings;
    NewCashBook book(110);
    ASSERT_TRUE(book.created);
    ColonnaList report;
    book.doc.FindTable(kIdVatReport)->GetViews().GetView(report, 1);
    for (int field : {50, 51, 52, 53}) {
        TipoColonna col;
        ASSERT_TRUE(report.GetColumn(field, col)) << field;
        EXPECT_FALSE(col.IsVisible()) << field;
    }
    TipoColonna date;
    // Shows that the view does not simply hide everything. GetColumn has to run first, as it fills
    // date.
    EXPECT_TRUE(report.GetColumn(10, date) && date.IsVisible());
}

TEST(ContCassaTables, AttachingALoadedDocumentRefusesAMissingTableOfItsVariant) {
    ProgramStrings strings;
    struct Caso {
        int number;
        int removed;  // 0: none
        bool attaches;
    };
    // The rows with 0 attach a complete book once more, so a refusal in the other rows comes from
    // the removed table. Even a plain book needs its account card, 120.
    const Caso casi[] = {
        {100, 0, true},    {100, 120, false}, {100, 100, false}, {100, 103, false},
        {110, 0, true},    {110, 111, false}, {110, 110, false}, {150, 111, false},
    };
    for (const Caso& c : casi) {
        // A fresh book for each case, since the deletion changes the document for good.
        NewCashBook book(c.number);
        ASSERT_TRUE(book.created);
        if (c.removed != 0) book.doc.DeleteDataUnits(c.removed);
        EXPECT_EQ(book.kind->AttachTables(), c.attaches) << c.number << " without " << c.removed;
    }
}

TEST(ContCassaTables, ACashBookWithoutVatIgnoresVatTablesItsFileHolds) {
    ProgramStrings strings;
    NewCashBook withVat(110);
    NewCashBook plain(100);
    ASSERT_TRUE(withVat.created && plain.created);
    // The file brings VAT tables as a VAT cash book has them.
    plain.doc.AddDataUnit(CreateVatCodesTable(plain.doc));
    // The columns and base data come from the VAT book, while the table itself is created for the
    // plain document.
    ColonnaList report = withVat.kind->BuildVatReportColumns();
    plain.doc.AddDataUnit(CreateVatReportTable(plain.doc, report, withVat.kind->GetDatiBase()));
    // Makes sure that the table is really there, so the null pointers below mean it was ignored
    // and not that it was absent.
    ASSERT_NE(plain.doc.FindTable(kIdVatReport), nullptr);
    EXPECT_TRUE(plain.kind->AttachTables());
    EXPECT_EQ(plain.kind->GetVatCodesTable(), nullptr);
    EXPECT_EQ(plain.kind->GetVatReportTable(), nullptr);
    EXPECT_NE(plain.kind->GetCategoriesTable(), nullptr);
}

// Saves cash books to a temporary directory and opens them again through a document manager. The
// objects are declared before the guards that install them, so each guard is undone while its
// object still exists.
class ContCassaFiles : public ::testing::Test {
protected:
    ContCassaFiles() { mgr.SetKindMaker(&kinds); }
    ~ContCassaFiles() override { mgr.DeleteAll(); }  // while the managers are installed
    // A new cash book saved without one of its tables (0: whole); its header names type.
    std::string Save(int number, int withoutTable, int type, const std::string& name) {
        NewCashBook book(number);
        if (withoutTable != 0) book.doc.DeleteDataUnits(withoutTable);
        // The type in the header may differ from the number the book was made with. This lets a
        // test save the tables of one type under the name of another.
        book.doc.GetBasicData().appDes = CartellaAppDes(130, type, 100);
        const std::string path = dir.File(name);
        EXPECT_TRUE(SaveDocumentFile(book.doc, path.c_str()));
        return path;
    }
    // Looks for a part of the text, going through the messages until GetMessage returns null.
    bool MessageSays(const char* text) {
        for (int i = 0; messages.GetMessage(i) != nullptr; ++i)
            if (Text(messages.GetMessage(i)->text).find(text) != std::string::npos) return true;
        return false;
    }

    ScopedSettings freshSettings;
    ProgramStrings strings;
    ScriptedUi ui;
    MsgMgr messages;
    ScopedInstall<MsgMgr> installedMessages{&messages};
    CashBookKinds kinds;
    KelCartMgr mgr;
    ScopedInstall<KelCartMgr> installedMgr{&mgr};
    TempDir dir;
};

// What a file must hold depends on the type in its header. Tables made for 110 without the report
// 111 are refused as type 110 but open as type 100, which does not need that table.
TEST_F(ContCassaFiles, AFileWithoutATableOfItsVariantIsAnInvalidFile) {
    const struct {
        int number, without, type;
        bool opens;
    } cases[] = {
        {110, 0, 110, true},    {110, 111, 110, false}, {110, 110, 110, false},
        {100, 120, 100, false}, {110, 111, 100, true},  {150, 0, 150, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The counter gives each case its own file: f0.ac2, f1.ac2 and so on.
        const std::string path = Save(c.number, c.without, c.type, "f" + std::to_string(n++) + ".ac2");
        // The warning comes up during OpenFile, so its answer must be ready before the call, and
        // just for the files that are refused.
        if (!c.opens) ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
        KelCartella* doc = mgr.OpenFile(path.c_str(), nullptr, true);
        EXPECT_EQ(doc != nullptr, c.opens) << c.number << " without " << c.without;
        if (!c.opens) {
            EXPECT_TRUE(MessageSays("Invalid file format")) << c.number;
        }
        // A refused file has no document to ask for its kind.
        if (doc == nullptr) continue;
        auto* kind = dynamic_cast<ContCassaBase*>(doc->GetAction());
        ASSERT_NE(kind, nullptr);
        // Opened as type 100, a file that still holds the VAT codes must report none: the header
        // decides, not the tables present.
        EXPECT_EQ(kind->GetVatCodesTable() != nullptr, c.type == 110 || c.type == 150) << c.number;
    }
}

}  // namespace
