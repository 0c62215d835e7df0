// The double-entry kind's tables by variant, totals rows, refusals on load, base data and
// option records, menus and currency conversion.
#include "support/doubleentrykinds.h"
#include "base/dlgavvisamessaggi.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/storagetype.h"
#include "doubleentry/contdoppiabase.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"
#include "support/tempdir.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/stileriga.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Builds double-entry documents of the variants 100 to 150 and checks what their kind makes of
// them: its tables, totals rows, menus, account columns, saved base data and currency conversions.
// Most tests make a NewDocument and then work through its kind pointer, reading rows back with
// Cell. The file tests save such a document to a temporary folder and open it again through a
// KelCartMgr, so refusals and stored data are seen as a user's file would show them. The
// conversion tests set decimals, rates or base data first, because the conversions read them from
// the document, the kind or the row passed in.
std::string Text(const CStringA& s) { return std::string(s.CStr()); }

// The Basic table is created before the kind, and Tables() depends on it to know which id to leave
// out. kind stays null when CreateDocumentKind returns something other than a ContDoppiaBase, so
// tests of several variants check it first.
struct NewDocument {
    explicit NewDocument(int number) {
        CartellaAppDes type(100, number, 100);
        doc.CreateBasicTable();
        kind = dynamic_cast<ContDoppiaBase*>(CreateDocumentKind(&doc, type));
        if (kind != nullptr) kind->CreateTables();
    }
    // A set makes the comparison independent of the order in which the tables were created. The
    // Basic table is erased so that the expected lists name only the tables of the kind.
    std::set<int> Tables() const {
        std::set<int> ids;
        for (int i = 0; i < doc.CountDataUnits(); ++i) ids.insert(doc.GetDataUnitAt(i)->GetId());
        ids.erase(doc.GetBasicTable()->GetId());
        return ids;
    }
    KelCartella doc;
    ContDoppiaBase* kind = nullptr;
};

std::string Cell(const KDTabDati& table, int row, int field) {
    TipoRiga r;
    table.GetRow(row, r);
    CStringA text;
    r.GetFieldText(field, text);
    return Text(text);
}

}  // namespace

TEST(ContDoppiaKind, EachVariantCreatesItsTables) {
    ScopedSettings fresh;  // the defaults, and the settings before back at the end
    ProgramStrings strings;
    // 110 and 111 come as a pair in 110, 130 and 150, while 105 comes with 120 and 130. 140 has
    // the same set as 100, and 150 the same as 110.
    const struct {
        int number;
        std::set<int> tables;
    } cases[] = {
        {100, {100, 103, 150, 120}},
        {110, {100, 103, 150, 120, 110, 111}},
        {120, {100, 103, 150, 120, 105}},
        {130, {100, 103, 150, 120, 110, 105, 111}},
        {140, {100, 103, 150, 120}},
        {150, {100, 103, 150, 120, 110, 111}},
    };
    for (const auto& c : cases) {
        NewDocument d(c.number);
        ASSERT_NE(d.kind, nullptr) << c.number;
        EXPECT_EQ(d.Tables(), c.tables) << c.number;
        EXPECT_EQ(d.kind->GetTotalsTable(), d.doc.FindTable(150));
        // For variants without table 105 FindTable gives null, so this also requires the getter to
        // return null there.
        EXPECT_EQ(d.kind->GetExchangeRatesTable(), d.doc.FindTable(105));
    }
}

TEST(ContDoppiaKind, TotalsRowsAreBoldKeptAndFoundByGroup) {
    ScopedSettings fresh;  // the defaults, and the settings before back at the end
    ProgramStrings strings;
    NewDocument d(100);
    const KDTabDati& totals = *d.kind->GetTotalsTable();
    // An assertion that stops the test, since the loop below reads rows 0 to 12 by number.
    ASSERT_EQ(totals.GetRows().RowCount(), 13);
    // One entry per row, in row order: groups is field 10, the key of the totals table, and grs is
    // field 14. Row 0, for example, is group "1" and totals into "01", which is row 2 and in turn
    // totals into "00" in row 6.
    const char* groups[] = {"1", "2", "01", "3", "4", "02", "00", "5", "6", "7", "8", "9", ""};
    const char* grs[] = {"01", "01", "00", "02", "02", "00", "", "", "", "", "", "", ""};
    for (int i = 0; i < 13; ++i) {
        TipoRiga row;
        totals.GetRow(i, row);
        EXPECT_TRUE(IsStyleBold(row.GetStyle())) << i;
        EXPECT_EQ(Cell(totals, i, 10), groups[i]) << i;
        EXPECT_EQ(Cell(totals, i, 14), grs[i]) << i;
        // The first twelve rows carry the mark; the last one, which has no group either, must not.
        EXPECT_EQ(Cell(totals, i, 19), i < 12 ? "1" : "") << i;
    }
    EXPECT_EQ(Cell(totals, 0, 50), "1");
    EXPECT_EQ(Cell(totals, 2, 50), "");
    EXPECT_EQ(Cell(totals, 6, 12), "Difference should be = 0 (nil)");
    // Starting from -1, the 6 expected below can come only from the search: "00" is the seventh
    // entry of groups.
    int row = -1;
    EXPECT_TRUE(const_cast<KDTabDati&>(totals).FindRowByKey(10, CStringA("00"), row));
    EXPECT_EQ(row, 6);
}

TEST(ContDoppiaKind, MenusAndTitles) {
    ScopedSettings fresh;  // the defaults, and the settings before back at the end
    NewDocument d(130);
    // Index 3 is past the end of both lists and index 2 past the end of the menus; a position
    // without an entry must give 0.
    const int menus[] = {9010, 9017, 0, 0};
    const int titles[] = {9001, 9002, 9003, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d.kind->GetMenuId(i), menus[i]) << i;
        EXPECT_EQ(d.kind->GetMenuTitleId(i), titles[i]) << i;
    }
    EXPECT_FALSE(d.kind->ArchiveAsHtml());  // no reports installed
}

TEST(ContDoppiaKind, OpeningIsTypedOnlyWithoutCurrencies) {
    ScopedSettings fresh;  // the defaults, and the settings before back at the end
    ProgramStrings strings;
    // One variant without currencies and one with them. Field 24 is open for typing in 100 and
    // always protected in 120, which the column list shows without reading a table.
    for (int number : {100, 120}) {
        NewDocument d(number);
        TipoColonna opening;
        ASSERT_TRUE(d.kind->BuildAccountColumns().GetColumn(24, opening));
        EXPECT_EQ(opening.IsAlwaysProtected(), number == 120) << number;
    }
}

class ContDoppiaFiles : public ::testing::Test {
protected:
    // The manager needs the kind maker before the first OpenFile, or it could not give a loaded
    // file its double-entry kind.
    ContDoppiaFiles() { mgr.SetKindMaker(&kinds); }
    // The body of a destructor runs before the members are destroyed, so the documents still find
    // both installed managers when they go.
    ~ContDoppiaFiles() override { mgr.DeleteAll(); }  // while the managers are installed
    // A new document of the type saved as it is, or without one of its tables; type then
    // names the type the file's header claims.
    std::string Save(int number, int withoutTable, int type, const char* name) {
        // The tables follow number while the header follows type, so a file can claim a variant it
        // was not built as. With 120, 105 and 140 the result is a currency document without its
        // rate table that presents itself as 140.
        NewDocument d(number);
        if (withoutTable != 0) d.doc.DeleteDataUnits(withoutTable);
        d.doc.GetBasicData().appDes = CartellaAppDes(100, type, 100);
        const std::string path = dir.File(name);
        // EXPECT and not ASSERT, because the fatal form needs a function that returns void.
        EXPECT_TRUE(SaveDocumentFile(d.doc, path.c_str()));
        return path;
    }
    // Looks for the text anywhere inside a message, so wording around it, such as a file name,
    // does not matter. The list ends at the first null message.
    bool MessageSays(const char* text) {
        for (int i = 0; messages.GetMessage(i) != nullptr; ++i)
            if (Text(messages.GetMessage(i)->text).find(text) != std::string::npos) return true;
        return false;
    }

    // Members are destroyed in reverse order. kinds stands before mgr, which holds a pointer to
    // it, and each manager stands before the ScopedInstall that refers to it; keep that order when
    // adding members.
    ScopedSettings freshSettings;
    ProgramStrings strings;
    ScriptedUi ui;
    MsgMgr messages;
    ScopedInstall<MsgMgr> installedMessages{&messages};
    DoubleEntryKinds kinds;
    KelCartMgr mgr;
    ScopedInstall<KelCartMgr> installedMgr{&mgr};
    TempDir dir;
};

TEST_F(ContDoppiaFiles, AFileWithoutARequiredTableIsRefused) {
    // The same missing table can matter or not depending on the claimed type: without 105 a file
    // is refused as 120 but opens as 140. The rows with without equal to 0 show that the complete
    // documents do open.
    const struct {
        int number, without, type;
        bool opens;
    } cases[] = {
        {120, 0, 120, true},    {120, 105, 120, false}, {120, 105, 140, true},
        {110, 110, 110, false}, {110, 111, 110, false}, {110, 0, 110, true},
        {100, 150, 100, false}, {100, 120, 100, false}, {100, 100, 100, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = Save(c.number, c.without, c.type, ("f" + std::to_string(n++) + ".ac2").c_str());
        // Emptied for each case, otherwise the message of an earlier refusal would satisfy the
        // check for this one.
        messages.ClearMessages();
        // The answer has to be ready before OpenFile, since the warning box comes up inside that
        // call. It is given only for files that should be refused.
        if (!c.opens) ui.host.PressInDialog(DlgAvvisaMessaggi::kTemplateId, pl::IDOK);
        KelCartella* doc = mgr.OpenFile(path.c_str(), nullptr, true);
        EXPECT_EQ(doc != nullptr, c.opens) << c.number << " without " << c.without;
        if (!c.opens) {
            EXPECT_TRUE(MessageSays("Invalid file format")) << c.number;
        }
    }
}

TEST_F(ContDoppiaFiles, BaseDataAndOptionRecordsSurviveSaveAndReload) {
    NewDocument d(130);
    DatiBaseConta& base = d.kind->GetDatiBase();
    base.DataInizio = "20250101";
    base.DivisaBase = "CHF";
    base.Divisa2 = "EUR";
    base.ContoUtiliDiCambio = "6900";
    base.DeveRicalcolareTutto = 1;
    for (int i = 0; i < ContDoppiaBase::kOptionRecords; ++i)
        d.kind->GetOptionRecord(i).SetField(3, CStringA(("option" + std::to_string(i)).c_str()));
    // Copies the kind's values into the document. The header checks that follow read the document,
    // so they would see nothing of the changes above without this call.
    d.kind->WriteBasicData();
    // The records go into header items 4, 2 and 3.
    CStringA stored;
    // Record 0 lands in item 4 and record 1 in item 2, so the order is not that of the item
    // numbers. The remaining record is checked after the reload.
    d.doc.GetBasicData().extraHeader[4].GetField(3, stored);
    EXPECT_EQ(Text(stored), "option0");
    d.doc.GetBasicData().extraHeader[2].GetField(3, stored);
    EXPECT_EQ(Text(stored), "option1");
    const std::string path = dir.File("base.ac2");
    ASSERT_TRUE(SaveDocumentFile(d.doc, path.c_str()));

    KelCartella* loaded = mgr.OpenFile(path.c_str(), nullptr, true);
    ASSERT_NE(loaded, nullptr);
    auto* kind = dynamic_cast<ContDoppiaBase*>(loaded->GetAction());
    ASSERT_NE(kind, nullptr);
    const DatiBaseConta& back = kind->GetDatiBase();
    EXPECT_EQ(Text(back.DataInizio), "20250101");
    EXPECT_EQ(Text(back.DivisaBase), "CHF");
    EXPECT_EQ(Text(back.Divisa2), "EUR");
    EXPECT_EQ(Text(back.ContoUtiliDiCambio), "6900");
    EXPECT_EQ(back.DeveRicalcolareTutto, 1);
    // The test sets neither of these two flags; they follow from variant 130, which has both VAT
    // and currencies.
    EXPECT_EQ(back.conIva, 1);
    EXPECT_EQ(back.conDivise, 1);
    for (int i = 0; i < ContDoppiaBase::kOptionRecords; ++i) {
        kind->GetOptionRecord(i).GetField(3, stored);
        EXPECT_EQ(Text(stored), "option" + std::to_string(i)) << i;
    }
    EXPECT_NE(kind->GetExchangeRatesTable(), nullptr);
    EXPECT_NE(kind->GetVatReportTable(), nullptr);
}

namespace {

// Fields 13 and 14 hold the multiplier and the rate. Everything else stays empty, so a conversion
// has nothing but these two to go on unless the test adds more.
TipoRiga RateRow(const char* mult, const char* rate) {
    TipoRiga row;
    row.SetFieldText(13, CStringA(mult));
    row.SetFieldText(14, CStringA(rate));
    return row;
}

}  // namespace

TEST(ContDoppiaConversion, TheMultiplierChoosesTheDirection) {
    ScopedSettings fresh;  // the defaults, and the settings before back at the end
    NewDocument d(120);
    d.doc.GetBasicData().DecimaliImporto.decimals = 2;
    // A positive multiplier divides: 1000 / (2 * 100) = 5.00. A negative one multiplies by the
    // rate: 1000 * 2 / 100 = 20.00. Zero and empty count as 1, giving 1000 / 2 = 500.00. An empty
    // amount is no failure and gives an empty result.
    const struct {
        const char* mult;
        const char* rate;
        const char* amount;
        const char* basic;
    } cases[] = {
        {"100", "2", "1000", "5.00"}, {"-100", "2", "1000", "20.00"}, {"0", "2", "1000", "500.00"},
        {"", "2", "1000", "500.00"},  {"1", "4", "", ""},
    };
    for (const auto& c : cases) {
        TipoRiga row = RateRow(c.mult, c.rate);
        CStringA out;
        EXPECT_TRUE(d.kind->ConvertToBasicAmount(&row, CStringA(c.amount), out)) << c.mult;
        EXPECT_EQ(Text(out), c.basic) << c.mult;
    }
    TipoRiga noRate = RateRow("1", "");
    // Filled beforehand to show that a failed conversion empties the output and does not leave the
    // old text standing.
    CStringA out("x");
    EXPECT_FALSE(d.kind->ConvertToBasicAmount(&noRate, CStringA("10"), out));
    EXPECT_EQ(Text(out), "");
}

TEST(ContDoppiaConversion, ComputedRatesGiveBackTheBasicAmount) {
    ScopedSettings fresh;  // the defaults, and the settings before back at the end
    NewDocument d(120);
    d.doc.GetBasicData().DecimaliImporto.decimals = 2;
    // To turn 1000 into 5 the rate must be 200 with multiplier 1, 0.5 with -100 and 2 with 100.
    // Only the way back is compared, so the test does not depend on how the rate is written.
    for (const char* mult : {"1", "-100", "100"}) {
        CStringA rate;
        ASSERT_TRUE(d.kind->ComputeRate(CStringA(mult), &rate, CStringA("1000"), CStringA("5"))) << mult;
        TipoRiga row = RateRow(mult, rate.CStr());
        CStringA basic;
        ASSERT_TRUE(d.kind->ConvertToBasicAmount(&row, CStringA("1000"), basic)) << mult;
        EXPECT_EQ(Text(basic), "5.00") << mult << " rate " << Text(rate);
    }
}

TEST(ContDoppiaConversion, OpeningRatesAndTheEuroPath) {
    ScopedSettings fresh;  // the defaults, and the settings before back at the end
    NewDocument d(120);
    d.doc.GetBasicData().DecimaliImporto.decimals = 2;
    TipoRiga row = RateRow("1", "2");
    // Field 15 is the opening rate. 100 / 4 gives 25.00, where the ordinary rate of 2 would have
    // given 50.00.
    row.SetFieldText(15, CStringA("4"));
    CStringA out;
    ASSERT_TRUE(d.kind->ConvertToBasicAmountAtOpeningRate(&row, CStringA("100"), out));
    EXPECT_EQ(Text(out), "25.00");
    CStringA rate;
    row.GetFieldText(14, rate);
    EXPECT_EQ(Text(rate), "4");  // the caller's row keeps the opening rate

    // With EUR in field 30 and values in 31 and 32 the conversion works out its own rate and
    // writes it over the 9 in field 14. A plain row with that computed rate must then give the
    // same amount, which ties the two paths together without a fixed figure.
    TipoRiga tied = RateRow("1", "9");
    tied.SetFieldText(30, CStringA("EUR"));
    tied.SetFieldText(31, CStringA("0.5"));
    tied.SetFieldText(32, CStringA("2"));
    ASSERT_TRUE(d.kind->ConvertToBasicAmount(&tied, CStringA("100"), out));
    ASSERT_TRUE(out.HasText());
    tied.GetFieldText(14, rate);
    EXPECT_NE(Text(rate), "9");
    TipoRiga direct = RateRow("1", rate.CStr());
    CStringA again;
    ASSERT_TRUE(d.kind->ConvertToBasicAmount(&direct, CStringA("100"), again));
    EXPECT_EQ(Text(again), Text(out));
}

TEST(ContDoppiaConversion, CurrencyTwoNeedsItsRateAndRoundsToItsDecimalsFirst) {
    ScopedSettings fresh;  // the defaults, and the settings before back at the end
    NewDocument d(140);  // fixed rate: currency 2 as stored in the base data
    DatiBaseConta& base = d.kind->GetDatiBase();
    base.DivisaBase = "CHF";
    base.Divisa2 = "GBP";
    base.Divisa2_Molt = "1";
    base.Divisa2_Cambio = "1.234";
    base.formatoDivise.decimals = 2;
    base.formatoDivisa2.decimals = 0;
    CStringA out("x");
    // The rate is in the base data already, but it does not count until RefreshCurrency2Rate has
    // loaded it; until then the conversion fails and empties the output.
    EXPECT_FALSE(d.kind->ConvertToCurrency2(CStringA("USD"), CStringA("3"), CStringA("10"), out));
    EXPECT_EQ(Text(out), "");
    d.kind->RefreshCurrency2Rate();
    ASSERT_TRUE(d.kind->IsCurrency2RateLoaded());
    // For USD the basic amount is converted, 10 * 1.234 = 12.34, and the 3 is not used. For GBP
    // the amount itself is taken, 7.6 becoming 8, and the 99 is not used. Without a currency or an
    // amount the result is empty, yet the call succeeds.
    const struct {
        const char* currency;
        const char* amount;
        const char* basic;
        const char* expected;
    } cases[] = {
        {"USD", "3", "10", "12.00"},   // 12.34 rounded to whole units first
        {"GBP", "7.6", "99", "8.00"},  // already in currency 2
        {"", "7", "10", ""},
        {"USD", "", "10", ""},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(d.kind->ConvertToCurrency2(CStringA(c.currency), CStringA(c.amount), CStringA(c.basic), out));
        EXPECT_EQ(Text(out), c.expected) << c.currency << " " << c.amount;
    }
}

TEST(ContDoppiaConversion, RefreshTakesCurrencyTwoFromTheRateTable) {
    ScopedSettings fresh;  // the defaults, and the settings before back at the end
    NewDocument d(120);
    DatiBaseConta& base = d.kind->GetDatiBase();
    base.DivisaBase = "CHF";
    base.Divisa2 = "USD";
    // A value that must disappear, which proves that the rate table wins over the stored base data
    // in this variant.
    base.Divisa2_Cambio = "stale";
    KDTabDati& rates = *d.kind->GetExchangeRatesTable();
    TipoRiga usd = RateRow("-1", "0.9");
    usd.SetFieldText(10, CStringA("USD"));
    usd.SetFieldText(18, CStringA("CHF"));
    usd.SetFieldText(22, CStringA("3"));
    rates.GetRows().SetRow(0, usd);
    // The row was put straight into the row list, so the key index is brought up to date before
    // the currency is looked up.
    rates.UpdateKeyIndex(true);
    d.kind->RefreshCurrency2Rate();
    EXPECT_TRUE(d.kind->IsCurrency2RateLoaded());
    EXPECT_EQ(Text(base.Divisa2_Cambio), "0.9");
    EXPECT_EQ(Text(base.Divisa2_Molt), "-1");
    // Taken from the text "3" in field 22 of the rate row.
    EXPECT_EQ(base.formatoDivisa2.decimals, 3);

    base.Divisa2 = "JPY";  // no rate: loaded, with an empty rate
    d.kind->RefreshCurrency2Rate();
    EXPECT_TRUE(d.kind->IsCurrency2RateLoaded());
    EXPECT_EQ(Text(base.Divisa2_Cambio), "");

    // A variant without currencies never reports the rate as loaded, unlike the JPY case above,
    // where it is loaded but empty.
    NewDocument plain(100);
    plain.kind->RefreshCurrency2Rate();
    EXPECT_FALSE(plain.kind->IsCurrency2RateLoaded());
}
