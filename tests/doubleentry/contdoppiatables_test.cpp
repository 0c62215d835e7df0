// The tables, columns and views of a new double-entry document of each type.
#include "support/doubleentrykinds.h"
#include "base/impostazionibase.h"
#include "documents/kelcartella.h"
#include "doubleentry/contdoppiabase.h"
#include "support/programstrings.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/stileriga.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Turns the tables of a new double-entry document into text and compares it with a complete
// expected listing, so that a change to a table's settings, columns or views shows up as a
// differing line. Dump walks the tables in a fixed order and uses ColumnFlags for the column line
// and VisibleFields for each view line. NewDocument builds the document, and the tests compare
// variants 100 and 130 with one listing each. Variant 150 reuses the listing of 130 with the rate
// table cut out.
std::string Text(const CStringA& s) { return std::string(s.CStr()); }

// Visible fields in order, then the fields whose display differs from the base list.
std::string VisibleFields(const ColonnaList& list) {
    // Each number is written with a space before it, which supplies the gap after the colon in a
    // view line such as "P: 10 11 12".
    std::ostringstream out;
    for (int i = 0; i < list.GetColumnCount(); ++i) {
        TipoColonna col;
        list.GetColumnAt(i, col);
        // Fields 1 and 2 are left out of the views, as they belong to every document and say
        // nothing about this kind.
        if (col.IsVisible() && col.GetFieldNumber() > 2) out << ' ' << col.GetFieldNumber();
    }
    return out.str();
}

// The letters come in the fixed order h, p, u, c, m, so a hidden, protected, centred column reads
// "hpc". The expected listings depend on this order; a new flag needs its own letter and a
// matching change in both of them.
std::string ColumnFlags(const TipoColonna& col) {
    std::string flags;
    if (!col.IsVisible()) flags += 'h';
    if (col.IsAlwaysProtected()) flags += 'p';
    // The test is reversed here: u marks a column that is not a system column, so the usual case
    // adds no letter.
    if (!col.IsSystem()) flags += 'u';
    if (col.GetAlignment() == TipoColonna::AlignCenter) flags += 'c';
    if (col.IsMultiLine()) flags += 'm';
    return flags;
}

// One line per table, base column and view, in the order a reader of the tables would check.
std::string Dump(const KelCartella& doc) {
    std::ostringstream out;
    // Ordered by id and not by tab position, which is printed separately: table 105 comes third
    // here but has tab 6.
    for (int id : {100, 103, 105, 110, 111, 120, 150}) {
        const KDTabDati* table = doc.FindTable(id);
        // A variant without this table simply has no block for it, so one function serves all
        // variants, and a table missing by mistake shows as a missing block.
        if (table == nullptr) continue;
        // Produces for example "T100 tab1 key11 P V rows1 lines1 cur1". The letters appear only
        // when set: P persistent, S second save, R protected, V visible.
        out << "T" << id << " tab" << table->GetOrder() << " key" << table->GetKeyColumn()
            << (table->IsPersistent() ? " P" : "") << (table->IsSecondSave() ? " S" : "")
            << (table->IsProtected() ? " R" : "") << (table->IsVisible() ? " V" : "")
            << " rows" << table->GetRows().RowCount()
            << " lines" << table->GetViews().GetHeaderLines()
            << " cur" << table->GetViews().GetCurrentViewId() << "\n";
        // For these two tables the summary line is all that is compared; a change to their columns
        // or views goes unnoticed here.
        if (id == 110 || id == 111) continue;  // built by the shared accounting columns
        const TipoVisteList& views = table->GetViews();
        ColonnaList base;
        // View 1 is read with its hidden columns as well and serves as the base line. The h flag
        // therefore means hidden in view 1, and another view may show the same column, as view 2
        // of table 100 does with 26 and 27.
        views.GetView(base, 1);
        out << " C";
        for (int i = 0; i < base.GetColumnCount(); ++i) {
            TipoColonna col;
            base.GetColumnAt(i, col);
            out << ' ' << col.GetFieldNumber();
            if (col.GetFieldNumber() <= 2) continue;  // RowID and SysCod are the documents' own
            const std::string flags = ColumnFlags(col);
            if (!flags.empty()) out << ':' << flags;
        }
        out << "\n";
        // Goes by position and asks for the id at each one, because the ids are not in sequence:
        // in table 100 view 8 stands before view 6.
        for (int v = 0; v < views.GetViewCount(); ++v) {
            ColonnaList view;
            views.GetView(view, views.GetViewIdAt(v));
            // L or P is the page orientation of the view, which differs between views of one
            // table: in variant 130 the account card prints landscape but its currency views
            // portrait.
            out << " V" << view.GetViewId() << " \"" << Text(view.GetName()) << "\" "
                << (view.GetPageSetup().landscape ? 'L' : 'P') << ":" << VisibleFields(view) << "\n";
        }
    }
    return out.str();
}

// Keeps the result of CreateTables in created, so a test can tell tables that failed to build from
// a listing that differs. It stays false when no double-entry kind was made.
struct NewDocument {
    explicit NewDocument(int number) {
        CartellaAppDes type(100, number, 100);
        doc.CreateBasicTable();
        kind = dynamic_cast<ContDoppiaBase*>(CreateDocumentKind(&doc, type));
        if (kind != nullptr) created = kind->CreateTables();
    }
    KelCartella doc;
    ContDoppiaBase* kind = nullptr;
    bool created = false;
};

// Written from the column and view tables of the double-entry kind: base columns with
// h hidden, p always protected, u user, c centred, m multi-line.
const char* const kSimple =
    "T100 tab1 key11 P V rows1 lines1 cur1\n"
    " C 1 2 10 11 12 40:h 41:h 13 14 15:h 16:h 24 26:hp 27:hp 25:p 35:h 36:hp 37:h 38:hp 30:hp 31:hp 32:hp 33:hp 34:hp\n"
    " V1 \"Accounts\" P: 10 11 12 13 14 24 25\n"
    " V2 \"Transaction\" P: 11 12 24 26 27 25\n"
    " V3 \"Budget\" P: 11 12 25 35 36\n"
    " V4 \"Previous\" P: 11 12 25 37 38\n"
    " V5 \"Period\" P: 11 12 30 31 32 33 34\n"
    " V8 \"Other\" P: 10 11 12 40 41 13 14 25\n"
    " V6 \"Print\" P: 11 12 25\n"
    "T103 tab2 key0 P V rows1 lines1 cur1\n"
    " C 1 2 10 11:c 19:hc 24:hc 12:m 50 56:hp 51 57:hp 52 22:hc 47:hp 20:hc 21:hc 15:h 16:h 17:h 18:h 13:hpc 48:hp 14:hp 49:hp\n"
    " V1 \"Transactions\" P: 10 11 12 50 51 52\n"
    " V5 \"Cost Centers\" P: 10 11 12 50 51 52 20 21\n"
    " V2 \"Expiry Date\" P: 10 11 12 50 51 52 15 16 17\n"
    " V3 \"Lock\" P: 10 11 12 50 51 52 13 48 14\n"
    "T120 tab7 key0 S V rows0 lines1 cur1\n"
    " C 1 2 10 11:c 19:hc 24:hc 12:m 62:p 61:p 60:p 58:hp 55:p 50:h 56:hp 51:h 57:hp 52:h 22:hc 47:hp 20:hc 21:hc 15:h 16:h 17:h 18:h 13:hpc 48:hp 14:hp 49:hp\n"
    " V1 \"Account card\" P: 10 11 12 62 61 60 55\n"
    " V5 \"Cost Centers\" P: 10 11 12 62 61 60 55 20 21\n"
    "T150 tab3 key10 P R V rows13 lines2 cur1\n"
    " C 1 2 10:p 50:h 12 14:pc 24:p 25:p 18:hu 19:hu 20:hu\n"
    " V1 \"Totals\" P: 10 12 14 24 25\n"
    " V2 \"Complete\" P: 10 50 12 14 24 25 18 19 20\n";

// The listing for variant 130, in the same notation. The order of the blocks matters beyond the
// comparison: the fixed-rate test cuts out the text from "T105" up to "T110", so the block of 105
// must stay directly before that of 110.
const char* const kVatCurrencies =
    "T100 tab1 key11 P V rows1 lines2 cur1\n"
    " C 1 2 10 11 12 40:h 41:h 13 14 15:h 16:h 50 51 24:p 26:hp 27:hp 52:p 25:p 53:p 54:hp 55:hp 56:hp 57:hp 58:hp 59:hp 35:h 36:hp 37:h 38:hp 30:hp 31:hp 32:hp 33:hp 34:hp\n"
    " V1 \"Accounts\" L: 10 11 12 13 14 50 51 24 52 25 53\n"
    " V2 \"Transaction\" L: 11 12 24 26 27 25\n"
    " V7 \"Balances\" L: 11 12 50 52 25 53 54 58\n"
    " V9 \"Currency2\" L: 11 12 50 25 55 56 57 58 59\n"
    " V3 \"Budget\" L: 11 12 25 35 36\n"
    " V4 \"Previous\" L: 11 12 25 37 38\n"
    " V5 \"Period\" L: 11 12 30 31 32 33 34\n"
    " V8 \"Other\" L: 10 11 12 40 41 13 14 50 51 52 25 53\n"
    " V6 \"Print\" L: 11 12 25\n"
    "T103 tab2 key0 P V rows1 lines1 cur1\n"
    " C 1 2 10 11:c 19:hc 24:hc 12:m 50 56:hp 51 57:hp 71 70 72 73:hp 52 22:hc 47:hp 20:hc 21:hc 26:c 27:p 34:hp 28:h 25:hp 30:hp 29:hpc 35:hp 31 32:p 33:h 15:h 16:h 17:h 18:h 13:hpc 48:hp 14:hp 49:hp\n"
    " V1 \"VAT\" L: 10 11 12 50 51 71 70 72 52 26 27 31 32\n"
    " V4 \"Total VAT\" L: 10 11 12 50 51 71 70 72 52 26 27 34 28 25 30 29 31 32 33\n"
    " V5 \"Cost Centers\" L: 10 11 12 50 51 71 70 72 52 20 21 26 27 31 32\n"
    " V2 \"Expiry Date\" L: 10 11 12 50 51 71 70 72 52 26 27 31 32 15 16 17\n"
    " V3 \"Lock\" L: 10 11 12 50 51 71 70 72 52 26 27 31 32 13 48 14\n"
    "T105 tab6 key10 P V rows1 lines2 cur1\n"
    " C 1 2 19:h 18 10 11 20 12:h 13 14 15 16:h 17:h 22 21:h\n"
    " V1 \"Foreign Exchange\" P: 18 10 11 20 13 14 15 22\n"
    " V2 \"Full\" P: 19 18 10 11 20 13 14 15 16 17 22\n"
    "T110 tab5 key11 P V rows1 lines2 cur1\n"
    "T111 tab8 key0 S rows0 lines2 cur1\n"
    "T120 tab7 key0 S V rows0 lines2 cur1\n"
    " C 1 2 10 11:c 19:hc 24:hc 12:m 80:hp 79:hp 78:hp 77:p 76:p 75:p 62:p 61:p 60:p 58:hp 55:p 50:h 56:hp 51:h 57:hp 71:h 70:h 72:h 73:hp 52:h 22:hc 47:hp 20:hc 21:hc 26:hc 27:hp 34:hp 28:h 25:hp 30:hp 29:hpc 35:hp 31:h 32:hp 33:h 15:h 16:h 17:h 18:h 13:hpc 48:hp 14:hp 49:hp\n"
    " V1 \"Account card\" L: 10 11 12 77 76 75 62 61 60 55\n"
    " V6 \"Basic Currency\" P: 10 11 12 62 61 60 55\n"
    " V7 \"Currency\" P: 10 11 12 77 76 75 55\n"
    " V8 \"Currency2\" P: 10 11 12 80 79 78 55\n"
    " V4 \"VAT\" L: 10 11 12 77 76 75 62 61 60 55 26 27 34 28 25 31 32 33\n"
    " V5 \"Cost Centers\" L: 10 11 12 77 76 75 62 61 60 55 20 21\n"
    " V2 \"Expiry Date\" L: 10 11 12 77 76 75 62 61 60 55 15 16 17\n"
    "T150 tab3 key10 P R V rows13 lines2 cur1\n"
    " C 1 2 10:p 50:h 12 14:pc 24:p 25:p 18:hu 19:hu 20:hu\n"
    " V1 \"Totals\" P: 10 12 14 24 25\n"
    " V2 \"Complete\" P: 10 50 12 14 24 25 18 19 20\n";

}  // namespace

TEST(ContDoppiaTables, ANewSimpleDocumentHasTheTablesColumnsAndViewsOfItsKind) {
    ScopedSettings fresh;  // the defaults, and the settings before back at the end
    ProgramStrings strings;
    NewDocument d(100);
    ASSERT_NE(d.kind, nullptr);
    // Checked before the listing, since a failed build would otherwise appear only as a long text
    // difference.
    ASSERT_TRUE(d.created);
    EXPECT_EQ(Dump(d.doc), kSimple);
    // Tables 100, 103, 120 and 150 plus Basic. Dump looks only for the ids it knows, so this count
    // is what would reveal an extra table.
    EXPECT_EQ(d.doc.CountDataUnits(), 5);  // with the Basic table
}

TEST(ContDoppiaTables, ANewVatDocumentWithCurrenciesHasTheTablesColumnsAndViewsOfItsKind) {
    ScopedSettings fresh;  // the defaults, and the settings before back at the end
    ProgramStrings strings;
    // 130 has all seven tables that Dump looks for, so no block is skipped.
    NewDocument d(130);
    ASSERT_NE(d.kind, nullptr);
    ASSERT_TRUE(d.created);
    EXPECT_EQ(Dump(d.doc), kVatCurrencies);
}

// The fixed-rate variants hold the rate in the base data: the same tables without 105.
TEST(ContDoppiaTables, AFixedRateDocumentHasNoRateTable) {
    ScopedSettings fresh;  // the defaults, and the settings before back at the end
    ProgramStrings strings;
    NewDocument d(150);
    ASSERT_NE(d.kind, nullptr);
    std::string expected = kVatCurrencies;
    // Both marks must be present in the listing, as erase throws when its start position is npos.
    // Only the block of 105 goes; the other tables keep their tab positions, so 150 has a gap at
    // tab 6.
    const size_t from = expected.find("T105"), to = expected.find("T110");
    expected.erase(from, to - from);
    EXPECT_EQ(Dump(d.doc), expected);
}
