// Rate lookup and conversion.
#include "accounting/exchangerates.h"

#include "accounting/accountingcolumns.h"
#include "accounting/datibaseconta.h"
#include "accounting/storicocambi.h"
#include "accounting/tableids.h"
#include "base/contcampo.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "platform/fs.h"
#include "platform/scopedinstall.h"
#include "support/accountingkinds.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"
#include "support/stdstring.h"
#include "support/tempdir.h"
#include "tables/kdtabdati.h"
#include "tables/listacontcampo.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the cell into a std::string, so that a failed EXPECT_EQ prints the text itself.
std::string Get(const TipoRiga& row, int field) {
    CStringA text;
    row.GetFieldText(field, text);
    return S(text);
}

// One row of the rates table in short form. Tests fill it by position, so the order of the members
// matters. The members with a default may be left out; they are then written as empty text, which
// for the multiplier counts as 1.
struct Rate {
    const char* currency;
    const char* reference;
    const char* rate;
    const char* mult = "";
    const char* date = "";
    const char* decimals = "";
};

// Sets six cells and no others: the opening rate, the fixed mark and the third currency stay
// unset, and a test that needs them writes them itself.
TipoRiga RowOf(const Rate& r) {
    TipoRiga row;
    row.SetFieldText(kFieldRateCurrency, r.currency);
    row.SetFieldText(kFieldRateReference, r.reference);
    row.SetFieldText(kFieldRate, r.rate);
    row.SetFieldText(kFieldRateMult, r.mult);
    row.SetFieldText(kFieldRateDate, r.date);
    row.SetFieldText(kFieldRateDecimals, r.decimals);
    return row;
}

RigaList RowsOf(const std::vector<Rate>& rates) {
    RigaList rows;
    for (const Rate& r : rates) rows.AddRow(RowOf(r));
    return rows;
}

// Amounts in these tests are rounded to two decimals and written with them, as in "100.00". Rates
// are not bound by it: a computed rate comes out with twelve.
constexpr DecimalFormat kTwo(2, true);

// Returns the converted text even when the conversion fails, because ASSERT_TRUE can't be used in
// a function that returns a value. A failure therefore shows up twice, here with the amount and
// again at the caller's comparison.
std::string ToBasic(const TipoRiga& row, const char* amount, DecimalFormat format = kTwo) {
    CStringA out;
    EXPECT_TRUE(ConvertToBasicCurrency(format, row, amount, out)) << amount;
    return S(out);
}

// The foreign amount is the third argument and the basic amount the fourth in both conversion
// functions; what changes is which of them is the output. That is why out comes before amount here
// and after it in ToBasic.
std::string FromBasic(const TipoRiga& row, const char* amount) {
    CStringA out;
    EXPECT_TRUE(ConvertFromBasicCurrency(kTwo, row, out, amount)) << amount;
    return S(out);
}

// Restores the program folder that the Euro rate file is read from.
class ProgramFolder {
public:
    explicit ProgramFolder(const std::string& dir) { pl::SetExecutableDirectory(dir); }
    ~ProgramFolder() { pl::SetExecutableDirectory(""); }
    // A copy would reset the program folder when it is destroyed, while the first object still
    // needs it.
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;
};

}  // namespace

// With a positive multiplier, basic = foreign / (rate x multiplier): 1000 / (2 x 100) = 5.00. With
// a negative one, basic = foreign x rate / |multiplier|: 1000 x 2 / 100 = 20.00. An empty or zero
// multiplier counts as 1, so 150 at 1.5 gives 100.00.
TEST(ExchangeRates, TheMultiplierSignGivesTheDirectionOfTheQuote) {
    struct Caso {
        const char* rate;
        const char* mult;
        const char* foreign;
        const char* basic;
    };
    const Caso casi[] = {
        {"1.5", "", "150", "100.00"},
        {"1.5", "0", "150", "100.00"},
        {"1.5", "1", "150", "100.00"},
        {"1.5", "-1", "100", "150.00"},
        {"2", "100", "1000", "5.00"},
        {"2", "-100", "1000", "20.00"},
    };
    for (const Caso& c : casi) {
        const TipoRiga row = RowOf({"USD", "CHF", c.rate, c.mult});
        SCOPED_TRACE(std::string(c.rate) + " x " + c.mult);
        EXPECT_EQ(ToBasic(row, c.foreign), c.basic);
        // The way back must give the starting amount. The foreign amounts in the table are whole
        // numbers, so adding ".00" gives the text expected with two decimals.
        EXPECT_EQ(FromBasic(row, c.basic), std::string(c.foreign) + ".00");
    }
}

TEST(ExchangeRates, MissingRatesAndEmptyAmounts) {
    // The output starts as "x" so that the comparison with "" proves the call cleared it and
    // didn't just leave it alone. It is set again before the calls whose output is checked.
    CStringA out = "x";
    EXPECT_FALSE(ConvertToBasicCurrency(kTwo, RowOf({"USD", "CHF", ""}), "10", out));
    EXPECT_EQ(S(out), "");
    out = "x";
    EXPECT_FALSE(ConvertToBasicCurrency(kTwo, RowOf({"USD", "CHF", "0"}), "10", out));
    EXPECT_EQ(S(out), "");
    out = "x";
    // An empty amount is not a failure: there is nothing to convert, and the result is empty as
    // well.
    EXPECT_TRUE(ConvertToBasicCurrency(kTwo, RowOf({"USD", "CHF", "2"}), "", out));
    EXPECT_EQ(S(out), "");
    out = "x";
    // A missing rate is a failure towards the basic currency but not in this direction, where the
    // call answers true and leaves the amount empty. Callers can't tell a missing rate from the
    // return value here.
    EXPECT_TRUE(ConvertFromBasicCurrency(kTwo, RowOf({"USD", "CHF", ""}), out, "10"));
    EXPECT_EQ(S(out), "");
    out = "x";
    // A cross rate is a quotient of the two amounts. An empty foreign amount gives an empty rate
    // and true, while a zero on either side gives false, since it yields no usable rate.
    EXPECT_TRUE(ComputeCrossRate(kTwo, "", out, "", "5"));
    EXPECT_EQ(S(out), "");
    EXPECT_FALSE(ComputeCrossRate(kTwo, "", out, "0", "5"));
    EXPECT_FALSE(ComputeCrossRate(kTwo, "", out, "5", "0"));
}

// The rate is worked out from a pair of amounts and a given multiplier. For a positive one it is
// foreign / converted / multiplier, so 655.96 / 195.58 = 3.353921668882; for a negative one it is
// converted x |multiplier| / foreign, so 20 x 100 / 1000 = 2.
TEST(ExchangeRates, TheCrossRateConvertsTheForeignAmountIntoTheConvertedOne) {
    struct Caso {
        const char* mult;
        const char* foreign;
        const char* converted;
        const char* rate;  // pinned where the multiplier is 1 or -1
    };
    const Caso casi[] = {
        {"", "150", "100", "1.500000000000"},
        {"1", "655.96", "195.58", "3.353921668882"},
        {"-1", "100", "150", "1.500000000000"},
        {"100", "1000", "5", ""},
        {"-100", "1000", "20", ""},
        {"100", "1234.56", "987.65", ""},
        {"-100", "1234.56", "987.65", ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.mult) + ": " + c.foreign + " -> " + c.converted);
        CStringA rate;
        ASSERT_TRUE(ComputeCrossRate(kTwo, c.mult, rate, c.foreign, c.converted));
        // An empty expected rate means the digits are not pinned; such a case is checked by the
        // conversion below alone.
        if (*c.rate != '\0') {
            EXPECT_EQ(S(rate), c.rate);
        }
        // The computed rate is put into a row with the same multiplier, and converting the foreign
        // amount must give the converted one again. Twelve decimals are enough for that: 1234.56 /
        // 987.65 / 100 is about 0.0125, so an error in the last decimal moves the result by far
        // less than a cent.
        TipoRiga row = RowOf({"USD", "CHF", "", c.mult});
        row.SetFieldText(kFieldRate, rate);
        CStringA back;
        // Formats the expected amount the way the conversion does, so that "5" is compared as
        // "5.00".
        back.SetNumber(CStringA(c.converted).ToLongDouble(), kTwo, false);
        EXPECT_EQ(ToBasic(row, c.foreign), S(back));
    }
}

// Turning a row round swaps its two currencies and must keep the relation between them. The
// amounts come out even at two decimals, so rounding can't hide or cause a difference: with a
// multiplier of 12.5, 1000 USD / (2 x 12.5) = 40.00 CHF, and 40.00 CHF must give 1000.00 USD.
TEST(ExchangeRates, AReversedRowConvertsBackExactly) {
    for (const char* mult : {"", "1", "-1", "100", "-100", "12.5"}) {
        SCOPED_TRACE(mult);
        const TipoRiga row = RowOf({"USD", "CHF", "2", mult});
        // The copy is turned and the first row kept, because both are needed for the comparison.
        TipoRiga reversed(row);
        ASSERT_TRUE(OrientRateRow("USD", reversed));
        EXPECT_EQ(Get(reversed, kFieldRateCurrency), "CHF");
        EXPECT_EQ(Get(reversed, kFieldRateReference), "USD");
        const std::string chf = ToBasic(row, "1000");
        EXPECT_EQ(ToBasic(reversed, chf.c_str()), "1000.00");
        // In the reversed row USD is the basic side, so converting 1000 from basic must give the
        // CHF amount of the first row.
        EXPECT_EQ(FromBasic(reversed, "1000"), chf);
    }
    // With a multiplier of 1 or -1 the rate keeps its value and the sign turns.
    TipoRiga row = RowOf({"USD", "CHF", "2"});
    ASSERT_TRUE(OrientRateRow("USD", row));
    // The rate is still the text "2", not a recomputed "2.000000000000", so turning a row this way
    // loses no digits.
    EXPECT_EQ(Get(row, kFieldRate), "2");
    EXPECT_EQ(Get(row, kFieldRateMult), "-1");
    ASSERT_TRUE(OrientRateRow("CHF", row));
    // Turning it back gives an explicit "1" where the row had an empty multiplier at first. Both
    // mean the same, but the text is not restored.
    EXPECT_EQ(Get(row, kFieldRateMult), "1");
    EXPECT_TRUE(OrientRateRow("CHF", row));  // already so
    // EUR stands on neither side of the row, so the row can't be turned to it.
    EXPECT_FALSE(OrientRateRow("EUR", row));
}

// After normalizing, the row is quoted against the given reference and needs no multiplier. A
// positive one is multiplied in (2 x 100 = 200) and a negative one inverts the rate (100 / 120 =
// 0.833333333333). EUR/USD 1.2 with -1 becomes USD/EUR 1.2 with 1 once turned, so its digits stay.
TEST(ExchangeRates, NormalizingFoldsTheMultiplierIntoTheRates) {
    struct Caso {
        Rate in;
        const char* reference;
        const char* rate;
    };
    const Caso casi[] = {
        {{"USD", "EUR", "2", "100"}, "EUR", "200.000000000000"},
        {{"USD", "EUR", "120", "-100"}, "EUR", "0.833333333333"},
        {{"EUR", "USD", "1.2", "-1"}, "EUR", "1.200000000000"},
        {{"EUR", "USD", "1.2", ""}, "EUR", "0.833333333333"},  // reversed, then -1 folded
    };
    for (const Caso& c : casi) {
        TipoRiga row = RowOf(c.in);
        // The opening rate gets the same text as the rate, so it must go through the same folding;
        // the comparison of the two cells below rests on this.
        row.SetFieldText(kFieldRateOpening, c.in.rate);
        ASSERT_TRUE(NormalizeRateRow(DecimalFormat(2, true), c.reference, row));
        EXPECT_EQ(Get(row, kFieldRateReference), c.reference);
        EXPECT_EQ(Get(row, kFieldRateMult), "");
        // Whatever the form, the row now converts as the original did.
        const std::string viaOriginal = [&] {
            TipoRiga original = RowOf(c.in);
            // This row is at most turned to the reference, never folded, so it converts by its
            // multiplier and gives an independent value to compare with: 600 at 120 and -100 is
            // 600 x 1.2 = 720.00, as is 600 / 0.833333333333.
            if (Get(original, kFieldRateReference) != c.reference) OrientRateRow(c.reference, original);
            return ToBasic(original, "600");
        }();
        EXPECT_EQ(ToBasic(row, "600"), viaOriginal) << c.in.currency << " " << c.in.mult;
        EXPECT_EQ(Get(row, kFieldRateOpening), Get(row, kFieldRate));
        EXPECT_EQ(Get(row, kFieldRate), c.rate);
    }
    // A row with the reference on neither side can't be normalized.
    TipoRiga other = RowOf({"USD", "GBP", "2"});
    EXPECT_FALSE(NormalizeRateRow(kTwo, "EUR", other));
}

TEST(ExchangeRates, ThroughAThirdCurrencyHoweverEachLegIsStored) {
    // 1 EUR = 1.1 CHF = 1.2 USD; the basic currency is CHF.
    const std::vector<Rate> chfLegs = {
        {"EUR", "CHF", "1.1", "-1"},
        {"CHF", "EUR", "1.1", ""},
        {"EUR", "CHF", "110", "-100"},
        {"CHF", "EUR", "90.909090909091", "-100"},
        // A row that names no reference quotes against the basic currency.
        {"EUR", "", "1.1", "-1"},
        {"EUR", "", "110", "-100"},
    };
    // The same rate of 1.2 USD for 1 EUR in three forms. Each is paired with the six CHF forms,
    // eighteen pairs in total.
    const std::vector<Rate> usdLegs = {
        {"EUR", "USD", "1.2", "-1"},
        {"USD", "EUR", "1.2", ""},
        {"EUR", "USD", "120", "-100"},
    };
    DatiBaseConta base;
    base.DivisaBase = "CHF";
    base.formatoDivise = kTwo;
    for (const Rate& a : chfLegs) {
        for (const Rate& b : usdLegs) {
            SCOPED_TRACE(std::string(a.currency) + "/" + a.reference + " " + a.mult + " with " + b.currency +
                         "/" + b.reference + " " + b.mult);
            // A new table for each pair holds just the two legs. Neither row joins USD and CHF, so
            // the lookup has to find EUR as the currency they share.
            KDTabDati table(nullptr, kIdExchangeRates);
            table.GetRows().AddRow(RowOf(a));
            table.GetRows().AddRow(RowOf(b));
            TipoRiga row;
            ASSERT_TRUE(LookupExchangeRate(base, &table, "USD", row));
            EXPECT_EQ(Get(row, kFieldRateCurrency), "USD");
            EXPECT_EQ(Get(row, kFieldRateReference), "CHF");
            EXPECT_EQ(Get(row, kFieldThirdCurrency), "EUR");
            // 120 USD / 1.2 = 100 EUR, and 100 EUR x 1.1 = 110 CHF, whichever way the legs are
            // written.
            EXPECT_EQ(ToBasic(row, "120"), "110.00");
            EXPECT_EQ(FromBasic(row, "110"), "120.00");
            CStringA out;
            // The conversion that goes through the two leg rates must agree with the one that uses
            // the row's combined rate.
            ASSERT_TRUE(ConvertFixedRateToBasic(kTwo, row, "120", out));
            EXPECT_EQ(S(out), "110.00");
        }
    }
}

TEST(ExchangeRates, TheEuroTriangulationRoundsTheEuroAmountToThreeDecimals) {
    DatiBaseConta base;
    base.DivisaBase = "DEM";
    base.formatoDivise = kTwo;
    KDTabDati table(nullptr, kIdExchangeRates);
    table.GetRows().AddRow(RowOf({"EUR", "DEM", "1.95583", "-1"}));
    table.GetRows().AddRow(RowOf({"EUR", "FRF", "6.55957", "-1"}));
    TipoRiga row;
    ASSERT_TRUE(LookupExchangeRate(base, &table, "FRF", row));
    // A row made of the multiplier and the currency's leg rate alone, to check the first step by
    // itself: 655.96 / 6.55957 = 100.0005 is 100.000 at three decimals. The second step is then
    // 100.000 x 1.95583 = 195.58.
    TipoRiga euroLeg;
    euroLeg.SetFieldText(kFieldRateMult, Get(row, kFieldRateMult).c_str());
    euroLeg.SetFieldText(kFieldRate, Get(row, kFieldLegCurrencyRate).c_str());
    EXPECT_EQ(ToBasic(euroLeg, "655.96", DecimalFormat(3, true)), "100.000");
    CStringA dem;
    ASSERT_TRUE(ConvertFixedRateToBasic(kTwo, row, "655.96", dem));
    EXPECT_EQ(S(dem), "195.58");
    // The conversion writes into the row the rate between the two rounded amounts, 655.96 /
    // 195.58. The quotient of the two leg rates would be 3.353855, so the row's rate belongs to
    // this amount and not to the currencies in general.
    EXPECT_EQ(Get(row, kFieldRate), "3.353921668882");

    // The row has a usable rate of its own, but its third currency is not the euro, so the fixed
    // conversion refuses it.
    TipoRiga notEuro = RowOf({"FRF", "DEM", "3"});
    notEuro.SetFieldText(kFieldThirdCurrency, "USD");
    EXPECT_FALSE(ConvertFixedRateToBasic(kTwo, notEuro, "10", dem));
}

TEST(ExchangeRates, LookupFirstTriesTheImpliedBasicCurrencyThenTheNamedOne) {
    DatiBaseConta base;
    base.DivisaBase = "CHF";
    KDTabDati table(nullptr, kIdExchangeRates);
    TipoRiga row;
    // The table is still empty here: an empty currency gets a rate of 1 without any row, and both
    // currency cells stay empty.
    EXPECT_TRUE(LookupExchangeRate(base, &table, "", row));  // the empty currency at once
    EXPECT_EQ(Get(row, kFieldRate), "1");
    EXPECT_EQ(Get(row, kFieldRateCurrency), "");
    EXPECT_EQ(Get(row, kFieldRateReference), "");

    // The basic currency also needs no row; it gets a rate of 1 against itself, this time with
    // both cells named.
    ASSERT_TRUE(LookupExchangeRate(base, &table, "CHF", row));
    EXPECT_EQ(Get(row, kFieldRate), "1");
    EXPECT_EQ(Get(row, kFieldRateCurrency), "CHF");
    EXPECT_EQ(Get(row, kFieldRateReference), "CHF");

    // USD is stored twice, first against CHF by name and then with no reference. The lookup takes
    // 0.8 from the second row, so the order of the rows does not decide.
    table.GetRows().AddRow(RowOf({"USD", "CHF", "0.9", "", "", "2"}));
    table.GetRows().AddRow(RowOf({"USD", "", "0.8"}));
    table.GetRows().AddRow(RowOf({"CHF", "", "1.01"}));
    ASSERT_TRUE(LookupExchangeRate(base, &table, "USD", row));
    EXPECT_EQ(Get(row, kFieldRate), "0.8");
    // A stored row for the basic currency goes before the built-in rate of 1.
    ASSERT_TRUE(LookupExchangeRate(base, &table, "CHF", row));
    EXPECT_EQ(Get(row, kFieldRate), "1.01");
    EXPECT_FALSE(LookupExchangeRate(base, &table, "GBP", row));
    // Without a table there is nothing to search, and the call answers false.
    EXPECT_FALSE(LookupExchangeRate(base, nullptr, "USD", row));
}

TEST(ExchangeRates, DatedRatesAndRatesStoredTheOtherWay) {
    // One dated row, one stored the opposite way round, and a GBP row that has no rate and gives
    // just the decimals of GBP.
    const RigaList rows = RowsOf({{"USD", "CHF", "0.9", "", "20250101"},
                                  {"CHF", "GBP", "0.85", "-1", "", "2"},
                                  {"GBP", "", "", "", "", "3"}});
    TipoRiga row;
    // The reference comes before the currency in these calls. A search without a date passes over
    // the dated row; the same search with its date finds it.
    EXPECT_FALSE(FindDirectRate(&rows, "", "CHF", "USD", row));
    ASSERT_TRUE(FindDirectRate(&rows, "20250101", "CHF", "USD", row));
    EXPECT_EQ(Get(row, kFieldRate), "0.9");
    EXPECT_FALSE(FindDirectRate(&rows, "", "CHF", "", row));

    // The stored row quotes CHF against GBP with -1. It is returned turned round, as GBP against
    // CHF with 1, and the rate keeps its digits.
    ASSERT_TRUE(FindInverseRate(&rows, "", "CHF", "GBP", row));
    EXPECT_EQ(Get(row, kFieldRateCurrency), "GBP");
    EXPECT_EQ(Get(row, kFieldRateReference), "CHF");
    EXPECT_EQ(Get(row, kFieldRateMult), "1");
    EXPECT_EQ(Get(row, kFieldRate), "0.85");
    // Decimals belong to the currency and not to the pair: the stored row says 2 for CHF, but the
    // result is about GBP and takes 3 from the row of GBP.
    EXPECT_EQ(Get(row, kFieldRateDecimals), "3");
    EXPECT_FALSE(FindInverseRate(&rows, "", "", "GBP", row));
    // No row quotes GBP against CHF directly, so this search ends with the inverse one.
    ASSERT_TRUE(FindRateBetweenCurrencies(&rows, "", "CHF", "GBP", row));
    EXPECT_EQ(Get(row, kFieldRateMult), "1");
}

TEST(ExchangeRates, FixedRateDocumentsTakeTheRowFromTheirBaseData) {
    DatiBaseConta base;
    base.cambioFisso = 1;
    base.DivisaBase = "CHF";
    base.Divisa2 = "EUR";
    base.Divisa2_Molt = "-1";
    base.Divisa2_Cambio = "1.1";
    base.formatoDivisa2 = DecimalFormat(3, true);
    KDTabDati table(nullptr, kIdExchangeRates);
    table.GetRows().AddRow(RowOf({"EUR", "CHF", "9.99"}));
    TipoRiga row;
    // The fixed rate wins over the 9.99 in the table. The currency is matched without regard to
    // case, and the row gets the spelling of the base data, "EUR".
    ASSERT_TRUE(LookupExchangeRate(base, &table, "eur", row));
    EXPECT_EQ(Get(row, kFieldRate), "1.1");
    EXPECT_EQ(Get(row, kFieldRateOpening), "1.1");
    EXPECT_EQ(Get(row, kFieldRateMult), "-1");
    EXPECT_EQ(Get(row, kFieldRateFixed), "1");
    EXPECT_EQ(Get(row, kFieldRateReference), "CHF");
    EXPECT_EQ(Get(row, kFieldRateCurrency), "EUR");
    EXPECT_EQ(Get(row, kFieldRateDecimals), "3");
    EXPECT_EQ(ToBasic(row, "100"), "110.00");
    // With a fixed rate just the second currency can be looked up. USD fails and the row is
    // emptied, so no cell of the earlier result is left to be taken for a rate.
    EXPECT_FALSE(LookupExchangeRate(base, &table, "USD", row));
    EXPECT_EQ(Get(row, kFieldRate), "");
    // Even the empty currency fails here, whereas without a fixed rate it gets a rate of 1.
    EXPECT_FALSE(LookupExchangeRate(base, &table, "", row));
}

TEST(ExchangeRates, CurrencyDecimals) {
    ProgramStrings strings;
    const RigaList rows = RowsOf({{"EUR", "CHF", "1.1", "", "", "4"}, {"JPY", "CHF", "0.006", "", "", ""},
                                  {"USD", "CHF", "0.9", "", "", "2"}});
    struct Caso {
        const char* currency;
        bool found;
        const char* decimals;
    };
    // An empty cell is two decimals, as the currency-2 figures read it too.
    const Caso casi[] = {{"EUR", true, "2"},
                         {"USD", true, "2"},
                         {"JPY", true, "2"},
                         {"GBP", false, ""},
                         {"", false, ""}};
    for (const Caso& c : casi) {
        // A value from before must not survive a currency that isn't found. EUR's cell holds 4,
        // but the expected answer is 2, so the cell is not handed on as it stands.
        CStringA decimals = "x";
        EXPECT_EQ(GetCurrencyDecimals(&rows, c.currency, decimals), c.found) << c.currency;
        EXPECT_EQ(S(decimals), c.decimals) << c.currency;
    }
}

// Codes come from the currency column and the reference column alike: CHF occurs just as a
// reference and is still listed. USD has two rows and gives one entry. The list starts with an
// empty entry, which lets a user choose no currency.
TEST(ExchangeRates, EachCurrencyIsListedOnceInOrder) {
    const RigaList rows = RowsOf({{"USD", "CHF", "0.9"}, {"EUR", "CHF", "1.1"}, {"USD", "", "0.9", "", "20250101"},
                                  {"GBP", "EUR", "0.85"}});
    ListaContCampo list;
    ASSERT_TRUE(ListCurrencies(&rows, &list));
    std::vector<std::string> codes, shown;
    for (int i = 0; i < static_cast<int>(list.Count()); ++i) {
        ContCampo entry;
        list.GetAt(i, entry);
        CStringA code, text;
        // Field 1 of an entry is the code and field 2 the text shown for it; they may differ, as
        // "USD" and "USD " do below.
        entry.GetField(1, code);
        entry.GetField(2, text);
        codes.push_back(S(code));
        shown.push_back(S(text));
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"", "CHF", "EUR", "GBP", "USD"}));
    EXPECT_EQ(shown[1], "CHF");
    EXPECT_EQ(shown[4], "USD ");
}

namespace {

// The order of the members matters. The managers exist before they are installed, and the
// temporary folder exists before it becomes the program folder. Destruction runs the other way, so
// the program folder is reset before the temporary one goes.
class EuroRates : public ::testing::Test {
protected:
    EuroRates() { mgr.SetKindMaker(&kinds); }
    // Open documents are deleted in the destructor's body, while the kinds, the messages and the
    // installed managers still exist.
    ~EuroRates() override { mgr.DeleteAll(); }

    // Saves a new document of the type as the program folder's rate file and closes it.
    void WriteRateFile(CartellaAppDes type) {
        // An ASSERT in this helper ends the helper but not the test that called it; the test goes
        // on and fails at its own checks.
        KelCartella* doc = mgr.NewDocument(type);
        ASSERT_NE(doc, nullptr);
        // A document type without a rates table is saved as it is, with no rows written.
        if (KDTabDati* table = doc->FindTable(kIdExchangeRates); table != nullptr) {
            // Drops whatever rows a new document starts with, so that the file holds exactly the
            // two below.
            table->GetRows().RemoveAll();
            table->GetRows().AddRow(RowOf({"EUR", "DEM", "1.95583", "-1"}));
            table->GetRows().AddRow(RowOf({"EUR", "FRF", "6.55957", "-1"}));
        }
        ASSERT_TRUE(doc->SaveToFile(dir.File("exchange.ac2").c_str()));
        // Closing leaves the manager empty, so the loading under test has to open the file itself.
        ASSERT_TRUE(mgr.Close(doc));
    }

    ScopedSettings freshSettings;
    ProgramStrings strings;
    ScriptedUi ui;
    MsgMgr messages;
    AccountingKinds kinds;
    KelCartMgr mgr;
    ScopedInstall<MsgMgr> installedMessages{&messages};
    ScopedInstall<KelCartMgr> installedManager{&mgr};
    TempDir dir;
    ProgramFolder folder{dir.Path()};
};

}  // namespace

TEST_F(EuroRates, TheRateFileOfTheProgramFolderIsReadAndClosedAgain) {
    WriteRateFile(CartellaAppDes(100, 200, 100));
    RigaList rows;
    // A row that is already in the list must be replaced, not added to; a count of 3 would show
    // that it stayed.
    rows.AddRow(RowOf({"old", "", ""}));
    ASSERT_TRUE(LoadEuroRates(&rows));
    ASSERT_EQ(rows.RowCount(), 2);
    TipoRiga row;
    rows.GetRow(1, row);
    EXPECT_EQ(Get(row, kFieldRate), "6.55957");
    // The document opened for reading must be gone from the manager again.
    EXPECT_EQ(mgr.Count(), 0);
    EXPECT_EQ(messages.GetMessageCount(), 0);
}

TEST_F(EuroRates, AMissingFileGivesNothingAndSaysNothing) {
    RigaList rows;
    rows.AddRow(RowOf({"old", "", ""}));
    EXPECT_FALSE(LoadEuroRates(&rows));
    // The list is emptied even though the call fails, so a caller must not count on its earlier
    // rows.
    EXPECT_EQ(rows.RowCount(), 0);
    EXPECT_EQ(messages.GetMessageCount(), 0);
}

TEST_F(EuroRates, AFileOfAnotherKindGivesNothing) {
    // The file has the right name and place but another document type, so it opens and yet gives
    // no rates. It must be closed again all the same.
    WriteRateFile(CartellaAppDes(100, 100, 100));
    RigaList rows;
    EXPECT_FALSE(LoadEuroRates(&rows));
    EXPECT_EQ(rows.RowCount(), 0);
    EXPECT_EQ(mgr.Count(), 0);
}

TEST_F(EuroRates, AnOpenRateFileStaysOpen) {
    WriteRateFile(CartellaAppDes(100, 200, 100));
    // Opened before the rates are loaded, as when a user has the rate file on screen. Loading must
    // read it without closing it, and must not leave a second document behind.
    KelCartella* open = mgr.OpenFile(dir.File("exchange.ac2").c_str(), nullptr, true);
    ASSERT_NE(open, nullptr);
    RigaList rows;
    ASSERT_TRUE(LoadEuroRates(&rows));
    EXPECT_EQ(rows.RowCount(), 2);
    ASSERT_EQ(mgr.Count(), 1);
    EXPECT_EQ(mgr.GetAt(0), open);
}
