// The shared accounting column sets and the VAT tables built from them.
#include "accounting/accountingcolumns.h"

#include "accounting/datibaseconta.h"
#include "accounting/tableids.h"
#include "documents/kelcartella.h"
#include "support/programstrings.h"
#include "tables/kdtabdati.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tipovistelist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Compares the shared column builders with literal tables, field by field, then checks the VAT
// codes and VAT report tables built on them. An expected column is a Col, and ExpectColumns
// matches a run of a list against such rows from a given index, so one check serves lists with
// system columns in front, bare lists and columns appended to an existing list. Visible serves the
// tests that care only about what a view shows. Each test creates a ProgramStrings before it
// builds any columns.
constexpr u32 T = TipoDefCampo::Text, N = TipoDefCampo::Number, A = TipoDefCampo::Amount,
              D = TipoDefCampo::Date, B = TipoDefCampo::TrueFalse;
constexpr int L = TipoColonna::AlignLeft, R = TipoColonna::AlignRight, C = TipoColonna::AlignCenter;
// Bits, so one column can carry several. ExpectColumns compares each bit both ways: leaving Prot
// out asserts that the column is not always protected.
enum : unsigned { Hid = 1, Prot = 2, Caps = 4 };

// One expected column. The members with defaults are compared even when a row omits them, so a
// short row also asserts 0 decimals, no limits and no format. The format stands between the two
// limits, so a row with a maximum must spell it out, as field 31 does with "0", "", "100".
struct Col {
    int field;
    u32 type;
    int width;
    unsigned flags;
    int align;
    const char* xml;
    int decimals = 0;
    const char* min = "";
    const char* format = "";
    const char* max = "";
};

constexpr DecimalFormat kAmount(3, false);  // not the default, so that passing it on shows
// Has 4 decimals where kAmount has 3, so the decimals of a column tell which of the two formats
// reached it.
constexpr DecimalFormat kForeign(4, true);

// Checks a list from index 'from' to its end. A failed ASSERT leaves only this function; the
// calling test goes on to its next list.
void ExpectColumns(const ColonnaList& list, int from, const std::vector<Col>& want,
                   const std::string& what) {
    // The total must match exactly, so an extra column at the end fails too: 2 system columns and
    // 13 rate columns have to make 15.
    ASSERT_EQ(list.GetColumnCount(), from + static_cast<int>(want.size())) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        const Col& w = want[i];
        TipoColonna c;
        ASSERT_TRUE(list.GetColumnAt(from + static_cast<int>(i), c));
        SCOPED_TRACE(what + " field " + std::to_string(w.field));
        EXPECT_EQ(c.GetFieldNumber(), w.field);
        const TipoDefCampo& def = c.GetFieldDef();
        EXPECT_EQ(def.GetType(), w.type);
        EXPECT_EQ(c.GetDefinedWidth(), w.width);
        EXPECT_EQ(!c.IsVisible(), (w.flags & Hid) != 0);
        EXPECT_EQ(c.IsAlwaysProtected(), (w.flags & Prot) != 0);
        EXPECT_EQ(def.IsAllCaps(), (w.flags & Caps) != 0);
        // Has no flag in Col because every column given to this check must be a system one.
        EXPECT_TRUE(c.IsSystem());
        EXPECT_EQ(c.GetAlignment(), w.align);
        EXPECT_EQ(std::string(c.GetXmlName().CStr()), w.xml);
        // Amount columns take the decimals of the format handed to their builder, 3 with kAmount,
        // while the VAT rates expect 2 whatever the caller passes.
        DecimalFormat f;
        def.GetDecimalFormat(f);
        EXPECT_EQ(f.decimals, w.decimals);
        EXPECT_EQ(std::string(def.GetMinValue().CStr()), w.min);
        EXPECT_EQ(std::string(def.GetMaxValue().CStr()), w.max);
        EXPECT_EQ(std::string(c.GetFormat().CStr()), w.format);
    }
}

// Fields 1 and 2 must occupy indexes 0 and 1, which is why the lists checked here are then
// compared from index 2.
void ExpectSystemColumnsFirst(const ColonnaList& list) {
    int field = 0;
    ASSERT_TRUE(list.GetFieldNumberAt(0, field));
    EXPECT_EQ(field, 1);
    ASSERT_TRUE(list.GetFieldNumberAt(1, field));
    EXPECT_EQ(field, 2);
    EXPECT_EQ(list.GetViewId(), 1);
}

// False for a missing column as well as for a hidden one; a test that must tell the two apart uses
// FindColumn.
bool Visible(const ColonnaList& list, int field) {
    TipoColonna c;
    return list.GetColumn(field, c) && c.IsVisible();
}

const char* const kSixDecimals = "0.000000";

}  // namespace

TEST(AccountingColumns, EachBuilderGivesTheColumnsInOrderWithTheirSettings) {
    ProgramStrings strings;
    const ColonnaList rates = AddExchangeRateColumns(9, false);
    EXPECT_EQ(std::string(rates.GetName().CStr()), "Foreign Exchange");
    ExpectSystemColumnsFirst(rates);
    ExpectColumns(rates, 2,
                  {{19, D, 190, Hid, L, "DATE"},
                   {18, T, 200, Caps, L, "CURRENCY_REFER"},
                   {10, T, 200, Caps, L, "FOREIGN_CURRENCY"},
                   {11, T, 500, 0, L, "DESCRIPTION"},
                   {20, B, 100, 0, R, "ISFIXED"},
                   {12, N, 200, Hid, R, "ROUNDING", 12, "0", kSixDecimals},
                   {13, N, 200, 0, R, "MULT", 12, "", "0.00"},
                   {14, N, 200, 0, R, "RATE", 12, "0", kSixDecimals},
                   {15, N, 200, 0, R, "RATE_OPENING", 12, "0", kSixDecimals},
                   {16, N, 200, Hid, R, "RATE_MIN", 12, "0", kSixDecimals},
                   {17, N, 200, Hid, R, "RATE_MAX", 12, "0", kSixDecimals},
                   {22, N, 200, 0, R, "DECIMALPOINTS", 0, "0"},
                   {21, N, 200, Hid, R, "COUNTRY", 0, "0"}},
                  "rates");

    // The lock, date and VAT builders return their own columns without the system ones, so these
    // comparisons start at index 0.
    ExpectColumns(AddLockColumns(9, kAmount), 0,
                  {{13, T, 100, Hid | Prot, C, "LOCK_NUM"},
                   {48, A, 270, Hid | Prot, R, "LOCK_AMT", 3},
                   {14, T, 380, Hid | Prot, L, "LOCK_CRCPROGR"},
                   {49, T, 150, Hid | Prot, L, "LOCK_CRCLINE"}},
                  "lock");

    ExpectColumns(AddDateColumns(9), 0,
                  {{15, D, 190, Hid, L, "DATE_DOC"},
                   {16, D, 190, Hid, L, "DATE_EXP"},
                   {17, D, 190, Hid, L, "DATE_PAY"},
                   {18, D, 190, Hid, L, "DATE_VALUE"}},
                  "dates");

    ExpectColumns(AddVatColumns(9, kAmount), 0,
                  {{26, T, 100, Hid | Caps, C, "VAT_CODE"},
                   {27, N, 150, Hid | Prot, R, "VAT_RATE", 2},
                   {34, N, 150, Hid | Prot, R, "VAT_RATE_EFF", 2, "0"},
                   {28, N, 150, Hid, R, "VAT_PERC_CC", 2, "0"},
                   {25, A, 270, Hid | Prot, R, "VAT_TAXABLE", 3},
                   {30, A, 270, Hid | Prot, R, "VAT_AMOUNT", 3, "0"},
                   {29, T, 150, Hid | Prot | Caps, C, "VAT_ACCT"},
                   {35, T, 300, Hid | Prot, L, "VAT_ACCT_DES"},
                   {31, N, 120, Hid, R, "VAT_PERC_EXEMPT", 2, "0", "", "100"},
                   {32, A, 270, Hid | Prot, R, "VAT_POSTED", 3},
                   {33, T, 200, Hid, L, "VAT_NUMBER"}},
                  "vat");

    const ColonnaList codes = AddVatCodeColumns(9);
    EXPECT_EQ(std::string(codes.GetName().CStr()), "VAT Codes");
    ExpectSystemColumnsFirst(codes);
    ExpectColumns(codes, 2,
                  {{10, T, 125, Caps, L, "GROUP"},
                   {11, T, 125, Caps, L, "CODE"},
                   {12, T, 500, 0, L, "DESCRIPTION"},
                   {13, T, 125, Caps, L, "GR"},
                   {15, B, 200, 0, R, "ISDUE"},
                   {18, B, 150, 0, R, "ISNET_AMOUNT"},
                   {16, N, 150, 0, R, "PERC_RATE", 2, "0"},
                   {19, B, 150, 0, R, "PERC_ISGROSS"},
                   {17, T, 200, Caps, L, "ACCOUNT"},
                   {20, B, 200, 0, R, "NO_WARN"}},
                  "vat codes");
    // The comparison is exact, so the blank at the start of the header is part of what is
    // expected.
    TipoColonna noWarn;
    ASSERT_TRUE(codes.GetColumn(20, noWarn));
    EXPECT_EQ(std::string(noWarn.GetHeader().CStr()), " Don't Warn");

    // The report takes its second format from here: fields 43 to 46 expect the 4 decimals of
    // kForeign, fields 38 to 40 the 3 of the kAmount argument.
    DatiBaseConta base;
    base.conDivise = 1;
    base.formatoDivise = kForeign;
    ColonnaList report = AddVatColumns(9, kAmount);
    // Taken before the report columns are appended, so it is the index of the first of them: 11,
    // after the eleven VAT columns.
    const int before = report.GetColumnCount();
    AddVatReportColumns(9, report, kAmount, base);
    EXPECT_EQ(std::string(report.GetName().CStr()), "VAT Report");
    EXPECT_EQ(std::string(report.GetPageSetup().header1.CStr()), "VAT Report");
    // The report builder also changes columns that were already in the list: these three come
    // hidden from AddVatColumns.
    for (int field : {26, 25, 27}) EXPECT_TRUE(Visible(report, field)) << field;
    ExpectColumns(report, before,
                  {{41, T, 125, Hid | Prot | Caps, L, "GROUP"},
                   {42, T, 125, Hid | Prot | Caps, L, "GR"},
                   {38, A, 270, Prot, R, "VAT_RECOVER", 3},
                   {39, A, 270, Prot, R, "VAT_DUE", 3},
                   {40, A, 270, Prot, R, "VAT_BALANCE", 3},
                   {43, A, 270, Hid | Prot, R, "VAT_CURRENCY2_TAXABLE", 4},
                   {44, A, 270, Hid | Prot, R, "VAT_CURRENCY2_RECOVER", 4},
                   {45, A, 270, Hid | Prot, R, "VAT_CURRENCY2_DUE", 4},
                   {46, A, 270, Hid | Prot, R, "VAT_CURRENCY2_BALANCE", 4}},
                  "report");
}

TEST(AccountingColumns, TheHistoryShowsTheDateAndHasNoOpeningRate) {
    ProgramStrings strings;
    const ColonnaList history = AddExchangeRateColumns(9, true);
    const ColonnaList doubleEntry = AddExchangeRateColumns(9, false);
    EXPECT_TRUE(Visible(history, 19));
    EXPECT_FALSE(Visible(doubleEntry, 19));
    int index = 0;
    // FindColumn shows that field 15 is absent, not just hidden, and the count below that the
    // history is exactly one column shorter.
    EXPECT_FALSE(history.FindColumn(15, index));
    EXPECT_TRUE(doubleEntry.FindColumn(15, index));
    EXPECT_EQ(history.GetColumnCount() + 1, doubleEntry.GetColumnCount());
}

TEST(AccountingColumns, TheVatViewsShowTheirFields) {
    struct Caso {
        void (*set)(ColonnaList&);
        // Used as a set: the order of the fields is not checked.
        std::vector<int> shown;
    };
    const Caso casi[] = {
        {SetVatViewColumns, {26, 27, 31, 32}},
        {SetPartialVatViewColumns, {26, 28, 27, 25, 31, 32, 33, 34}},
        {SetTotalVatViewColumns, {26, 28, 30, 25, 27, 34, 29, 31, 32, 33}},
    };
    ProgramStrings strings;
    for (const Caso& c : casi) {
        // A new list for each case, so visibility set for one view cannot leak into the next.
        ColonnaList list = AddVatColumns(9, kAmount);
        c.set(list);
        // Walks the whole VAT range, so a field missing from 'shown' must be hidden: field 35 is
        // in none of the three lists and has to stay hidden in all of them.
        for (int field = 25; field <= 35; ++field) {
            const bool want = std::find(c.shown.begin(), c.shown.end(), field) != c.shown.end();
            EXPECT_EQ(Visible(list, field), want) << field;
        }
    }
}

TEST(AccountingColumns, TheVatCodesTableIsKeyedByCodeWithOneEmptyRow) {
    ProgramStrings strings;
    KelCartella doc;
    const std::unique_ptr<KDTabDati> table = CreateVatCodesTable(doc);
    EXPECT_EQ(table->GetId(), kIdVatCodes);
    EXPECT_EQ(std::string(table->GetName().CStr()), "VAT Codes");
    // Field 11 is the CODE column of AddVatCodeColumns.
    EXPECT_EQ(table->GetKeyColumn(), 11);
    EXPECT_EQ(table->RowCount(), 1);
    EXPECT_TRUE(table->IsPersistent());
    EXPECT_TRUE(table->IsVisible());
    const TipoVisteList& views = table->GetViews();
    EXPECT_EQ(views.GetViewCount(), 1);
    EXPECT_EQ(views.GetCurrentViewId(), 1);
    EXPECT_EQ(views.GetHeaderLines(), 2);
    CStringA name;
    ASSERT_TRUE(views.GetViewName(1, name));
    EXPECT_EQ(std::string(name.CStr()), "Code");
}

TEST(AccountingColumns, TheVatReportHasItsViewsInOrderAndCurrencyViewOnlyWithCurrencies) {
    ProgramStrings strings;
    for (bool currencies : {false, true}) {
        SCOPED_TRACE(currencies ? "with currencies" : "without");
        KelCartella doc;
        DatiBaseConta base;
        base.conDivise = currencies ? 1 : 0;
        ColonnaList columns = AddVatColumns(9, kAmount);
        AddVatReportColumns(9, columns, kAmount, base);
        const std::unique_ptr<KDTabDati> table = CreateVatReportTable(doc, columns, base);
        EXPECT_EQ(table->GetId(), kIdVatReport);
        EXPECT_TRUE(table->IsSecondSave());
        EXPECT_EQ(table->GetFieldDefinitionSourceId(), kIdTransactions);
        EXPECT_FALSE(table->IsPersistent());
        EXPECT_FALSE(table->IsVisible());
        const TipoVisteList& views = table->GetViews();
        std::vector<int> ids;
        for (int i = 0; i < views.GetViewCount(); ++i) ids.push_back(views.GetViewIdAt(i));
        // The order matters, not only the ids: view 5, the totals, comes second, and view 6 is
        // added at the end only with currencies.
        const std::vector<int> want = currencies ? std::vector<int>{1, 5, 2, 3, 4, 6} : std::vector<int>{1, 5, 2, 3, 4};
        EXPECT_EQ(ids, want);
        EXPECT_EQ(views.GetCurrentViewId(), 1);
        EXPECT_EQ(views.GetActiveColumns().GetViewId(), 1);
        EXPECT_EQ(views.GetHeaderLines(), 2);
        int index = 0;
        // Without currencies the second-currency columns are not in the list at all, so a view
        // could not show them.
        EXPECT_EQ(views.GetActiveColumns().FindColumn(43, index), currencies);

        ColonnaList v;
        views.GetView(v, 5);
        EXPECT_EQ(std::string(v.GetName().CStr()), "Totals");
        // Both were made visible by AddVatReportColumns, so the totals view has to hide them in
        // its own columns.
        for (int field : {26, 27}) EXPECT_FALSE(Visible(v, field)) << field;
        views.GetView(v, 2);
        EXPECT_TRUE(Visible(v, 31));
        views.GetView(v, 4);
        EXPECT_EQ(v.GetPageSetup().landscape, 1);
        EXPECT_TRUE(Visible(v, 30));
        // Read after view 4 into the same list, so a landscape setting left over from that view
        // would fail here.
        views.GetView(v, 3);
        EXPECT_EQ(v.GetPageSetup().landscape, 0);
        if (currencies) {
            views.GetView(v, 6);
            EXPECT_EQ(std::string(v.GetName().CStr()), "Currency2");
            EXPECT_EQ(v.GetPageSetup().landscape, 1);
            // The builder adds these hidden; only this view is checked to turn them on.
            for (int field : {43, 44, 45, 46}) EXPECT_TRUE(Visible(v, field)) << field;
        }
    }
}
