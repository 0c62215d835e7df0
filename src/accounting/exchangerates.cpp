/*
 * Converts amounts with rate rows and finds or builds the row that links two currencies.
 * LookupExchangeRate takes either the fixed rate of the base data or searches the table: first a
 * direct row, then a reversed one, then two legs through a third currency that are divided into
 * one combined row. The searches fetch a row into a variable of their own before reversing or
 * normalizing it, so the given table keeps its quotations. ConvertFixedRateToBasic depends on the
 * leg fields that FindRateThroughThirdCurrency leaves in the combined row. Values pass between the
 * steps as text, where an empty rate counts as 0, meaning none.
 */
#include "accounting/exchangerates.h"

#include "accounting/accountingcolumns.h"
#include "accounting/datibaseconta.h"
#include "accounting/eachrow.h"
#include "accounting/storicocambi.h"
#include "base/contcampo.h"
#include "base/filepath.h"
#include "base/loadresstring.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "platform/fs.h"
#include "tables/kdtabdati.h"
#include "tables/listacontcampo.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <cmath>

namespace {

// Rates are written with 12 decimals whatever format the caller passes; RateFormat takes just the
// rounding mode from it.
constexpr int kRateDecimals = 12;
constexpr int kIdEuroCode = 5149;
constexpr int kIdEuroFile = 5148;
constexpr DecimalFormat kEuroFormat(3, true);  // the triangulation's fixed euro amount

CStringA Get(const TipoRiga& row, int field) {
    CStringA text;
    row.GetFieldText(field, text);
    return text;
}

long double Number(const TipoRiga& row, int field) { return Get(row, field).ToLongDouble(); }

// The multiplier of a row: empty or 0 counts as 1.
long double Multiplier(const TipoRiga& row) {
    const long double m = Number(row, kFieldRateMult);
    return m == 0 ? 1 : m;
}

CStringA Print(long double value, DecimalFormat format) {
    CStringA text;
    text.SetNumber(value, format, false);
    return text;
}

DecimalFormat RateFormat(DecimalFormat format) { return DecimalFormat(kRateDecimals, format.RoundsHalfUp()); }

void SetRate(TipoRiga& row, int field, long double value, DecimalFormat format) {
    row.SetFieldText(field, Print(value, RateFormat(format)));
}

// Each rate field of a row under a new quotation: f(old rate); empty rates stay empty.
template <class F> void RescaleRates(TipoRiga& row, std::initializer_list<int> fields, F f,
                                     DecimalFormat format) {
    for (int field : fields) {
        const long double r = Number(row, field);
        // Skipping 0 also protects the caller whose function divides by the old rate, as
        // NormalizeRateRow does for negative multipliers.
        if (r == 0) continue;
        SetRate(row, field, f(r), format);
    }
}

void SwapSides(TipoRiga& row) {
    const CStringA currency = Get(row, kFieldRateCurrency);
    row.SetFieldText(kFieldRateCurrency, Get(row, kFieldRateReference));
    row.SetFieldText(kFieldRateReference, currency);
}

// Reverses a row whose multiplier is 1 or -1: the rate keeps its value.
void ReverseUnitRow(TipoRiga& row) {
    // With multiplier 1 and rate 2, 10 of the currency are 10 / 2 = 5 of the reference. After the
    // swap the multiplier is -1, and 5 of the former reference become 5 * 2 = 10 again. An empty
    // or 0 multiplier counts as 1, so its reverse is written as -1 outright.
    CStringA mult = Get(row, kFieldRateMult);
    if (mult.ToLongDouble() == 0)
        mult = "-1";
    else
        mult.ToggleSign();
    row.SetFieldText(kFieldRateMult, mult);
    SwapSides(row);
}

// A multiplier other than 1 or -1 folded into the rates, so that the row can be reversed
// without changing what it converts to.
void FoldMultiplier(TipoRiga& row) {
    // The sign stays and the size goes into the rates. Rate 0.5 with multiplier 100 becomes 50
    // with 1, since a / 0.5 / 100 is a / 50; rate 25 with -100 becomes 0.25 with -1, since a * 25
    // / 100 is a * 0.25.
    const long double m = Multiplier(row);
    if (std::fabs(m) == 1) return;
    const DecimalFormat format;
    if (m > 0) {
        RescaleRates(row, {kFieldRate, kFieldRateOpening, kFieldRateMin, kFieldRateMax},
                     [m](long double r) { return r * m; }, format);
        row.SetFieldText(kFieldRateMult, "1");
    } else {
        RescaleRates(row, {kFieldRate, kFieldRateOpening, kFieldRateMin, kFieldRateMax},
                     [m](long double r) { return r / -m; }, format);
        row.SetFieldText(kFieldRateMult, "-1");
    }
}

template <class Pred> bool FindFirst(const RigaList* rows, Pred match, TipoRiga& out) {
    if (rows == nullptr) return false;
    for (int r = 0; r < rows->RowCount(); ++r) {
        TipoRiga row;
        if (rows->GetRow(r, row) && match(row)) {
            // The first match in table order wins. out is written on a match alone, so a failed
            // search leaves the caller's row as it was.
            out = row;
            return true;
        }
    }
    return false;
}

void SetDecimalsOf(const RigaList* rows, const CStringA& currency, TipoRiga& out) {
    CStringA decimals;
    // When the currency has no row, the decimals field of out is left as it is.
    if (GetCurrencyDecimals(rows, currency, decimals)) out.SetFieldText(kFieldRateDecimals, decimals);
}

// A quotient of two rates, empty when the divisor is 0.
void SetQuotient(TipoRiga& out, int field, long double a, long double b, DecimalFormat format) {
    out.SetFieldText(field, b == 0 ? CStringA() : Print(a / b, RateFormat(format)));
}

bool FixedRate(const DatiBaseConta& base, CStringA currency, TipoRiga& out) {
    // Emptied before the test, so a currency that is not the base data's second one leaves an
    // empty row.
    out = TipoRiga();
    currency.MakeUpper();
    if (currency.NotEquals(base.Divisa2)) return false;
    out.SetFieldText(kFieldRateFixed, "1");
    out.SetFieldText(kFieldRateReference, base.DivisaBase);
    out.SetFieldText(kFieldRateCurrency, base.Divisa2);
    out.SetFieldText(kFieldRateMult, base.Divisa2_Molt);
    out.SetFieldText(kFieldRate, base.Divisa2_Cambio);
    // The base data holds a single rate, which serves as the opening rate as well.
    out.SetFieldText(kFieldRateOpening, base.Divisa2_Cambio);
    CStringA decimals;
    decimals.SetInt(base.formatoDivisa2.decimals, false);
    out.SetFieldText(kFieldRateDecimals, decimals);
    return true;
}

}  // namespace

CStringA EuroCode() {
    CStringA code = LoadResString(kIdEuroCode);
    return code.HasText() ? code : CStringA("EUR");
}

bool ConvertToBasicCurrency(DecimalFormat format, const TipoRiga& rate, CStringA amount,
                            CStringA& out) {
    out.Clear();
    // Tested before the rate, so an empty amount succeeds with an empty result even when the row
    // has no rate.
    if (!amount.HasText()) return true;
    const long double r = Number(rate, kFieldRate);
    if (r == 0) return false;
    const long double a = amount.ToLongDouble();
    // The sign of the multiplier picks the direction. Rate 0.5 with multiplier 100 turns 100 into
    // 100 / 0.5 / 100 = 2; rate 25 with -100 turns 200 into 200 * 25 / 100 = 50.
    const long double m = Multiplier(rate);
    out = Print(m > 0 ? a / r / m : a * r / -m, format);
    return true;
}

bool ConvertFromBasicCurrency(DecimalFormat format, const TipoRiga& rate, CStringA& out,
                              CStringA amount) {
    out.Clear();
    const long double r = Number(rate, kFieldRate);
    if (!amount.HasText() || r == 0) return true;
    const long double b = amount.ToLongDouble();
    // Undoes ConvertToBasicCurrency branch by branch: with rate 25 and multiplier -100, 50 gives
    // 50 / 25 * 100 = 200.
    const long double m = Multiplier(rate);
    out = Print(m > 0 ? b * r * m : b / r * -m, format);
    return true;
}

bool ComputeCrossRate(DecimalFormat format, CStringA multiplier, CStringA& out, CStringA foreign,
                      CStringA converted) {
    out.Clear();
    // An empty amount is no failure and gives an empty rate, whereas an amount of 0 is refused,
    // because no rate can be derived from it.
    if (!foreign.HasText() || !converted.HasText()) return true;
    const long double x = foreign.ToLongDouble();
    const long double y = converted.ToLongDouble();
    if (x == 0 || y == 0) return false;
    // For 200 converted to 50 under multiplier -100 the result is 50 * 100 / 200 = 25; for 100
    // converted to 2 under 100 it is 100 / (2 * 100) = 0.5.
    long double m = multiplier.ToLongDouble();
    if (m == 0) m = 1;
    // The rate under which ConvertToBasicCurrency turns x into y, for every multiplier.
    out = Print(m > 0 ? x / (y * m) : y * -m / x, RateFormat(format));
    return true;
}

bool ConvertFixedRateToBasic(DecimalFormat format, TipoRiga& rate, CStringA amount, CStringA& out) {
    out.Clear();
    // The third currency code is set by FindRateThroughThirdCurrency; a row without it, or one
    // through another currency, is refused with out empty.
    if (Get(rate, kFieldThirdCurrency).NotEquals(EuroCode())) return false;
    TipoRiga work;
    // One scratch row serves both steps: the multiplier stays while the rate of each leg is put in
    // turn. In a combined row the multiplier is 1, as the legs already contain theirs.
    work.SetFieldText(kFieldRateMult, Get(rate, kFieldRateMult));
    work.SetFieldText(kFieldRate, Get(rate, kFieldLegCurrencyRate));
    CStringA euro;
    ConvertToBasicCurrency(kEuroFormat, work, amount, euro);
    work.SetFieldText(kFieldRate, Get(rate, kFieldLegReferenceRate));
    // With leg rates 3 for the currency and 4 for the reference, an amount of 10 gives 3.333 euros
    // and then 13.332, or 13.33 at two decimals.
    ConvertFromBasicCurrency(format, work, out, euro);
    CStringA cross;
    // Derived from the rounded amounts, so the row gets 10 / 13.33 in that example and not the
    // plain quotient 3 / 4.
    ComputeCrossRate(format, Get(rate, kFieldRateMult), cross, amount, out);
    rate.SetFieldText(kFieldRate, cross);
    return true;
}

bool LookupExchangeRate(DatiBaseConta& base, KDTabDati* rates, CStringA currency, TipoRiga& out) {
    const DecimalFormat format = base.formatoDivise;
    // A fixed rate left empty gives none, as a table's row without a rate does.
    if (base.cambioFisso)
        return FixedRate(base, currency, out) && Get(out, kFieldRate).ToLongDouble() > 0;
    if (rates == nullptr) return false;
    const RigaList* rows = &rates->GetRows();
    const CStringA current;
    // The first search finds rows that name no reference, the second those that name the basic
    // currency. The order matters when both exist. The basic currency itself needs no row: the
    // second search gives it rate 1.
    bool found = FindRateBetweenCurrencies(rows, current, CStringA(), currency, out) ||
                 FindRateBetweenCurrencies(rows, current, base.DivisaBase, currency, out);
    if (!found) {
        // The legs through a third currency compare references as written.
        RigaList quoted(*rows);
        // This writes into the rows it is given, hence the local list and not the table's own.
        ReadEmptyReferencesAs(quoted, base.DivisaBase);
        found =
            FindRateThroughThirdCurrency(&quoted, current, base.DivisaBase, currency, out, format);
    }
    // A currency's row without a rate gives none: converted at 0, the row would post its
    // currency amount and nothing in the basic currency.
    return found && Get(out, kFieldRate).ToLongDouble() > 0;
}

void ReadEmptyReferencesAs(RigaList& rows, const CStringA& basicCurrency) {
    if (!basicCurrency.HasText()) return;
    // ForEachRowOf hands out each row in place, so the write reaches the list; a row fetched with
    // GetRow would have to be stored back.
    ForEachRowOf(rows, [&](TipoRiga& row, int) {
        if (Get(row, kFieldRateCurrency).HasText() && !Get(row, kFieldRateReference).HasText())
            row.SetFieldText(kFieldRateReference, basicCurrency);
    });
}

bool FindRateBetweenCurrencies(const RigaList* rows, CStringA date, CStringA reference,
                               CStringA currency, TipoRiga& out) {
    // Equal codes need no row in the table and get rate 1, and two empty codes count as equal.
    if (reference.Equals(currency)) {
        out = TipoRiga();
        out.SetFieldText(kFieldRate, "1");
        out.SetFieldText(kFieldRateReference, reference);
        out.SetFieldText(kFieldRateCurrency, currency);
        SetDecimalsOf(rows, currency, out);
        return true;
    }
    // A reversed row is looked for when the table has no direct one for that date.
    return FindDirectRate(rows, date, reference, currency, out) ||
           FindInverseRate(rows, date, reference, currency, out);
}

bool FindDirectRate(const RigaList* rows, CStringA date, CStringA reference, CStringA currency,
                    TipoRiga& out) {
    // An empty currency would match any row that has none. The reference may be empty, which is
    // how LookupExchangeRate finds rows naming no reference.
    if (!currency.HasText()) return false;
    return FindFirst(rows, [&](const TipoRiga& row) {
        return Get(row, kFieldRateDate).Equals(date) && Get(row, kFieldRateReference).Equals(reference) &&
               Get(row, kFieldRateCurrency).Equals(currency);
    }, out);
}

bool FindInverseRate(const RigaList* rows, CStringA date, CStringA reference, CStringA currency,
                     TipoRiga& out) {
    // Unlike the direct search this one also refuses an empty reference, since here it is compared
    // with the row's currency.
    if (!reference.HasText() || !currency.HasText()) return false;
    const bool found = FindFirst(rows, [&](const TipoRiga& row) {
        return Get(row, kFieldRateDate).Equals(date) && Get(row, kFieldRateCurrency).Equals(reference) &&
               Get(row, kFieldRateReference).Equals(currency);
    }, out);
    if (!found) return false;
    // A row quoting USD against EUR at 1.25 serves a search for EUR against USD: reversed, it has
    // currency EUR, reference USD, rate 1.25 and multiplier -1, so 10 EUR give 12.5 USD.
    OrientRateRow(reference, out);
    // The decimals the row carried were those of the other side.
    out.RemoveField(kFieldRateDecimals);
    SetDecimalsOf(rows, currency, out);
    return true;
}

bool OrientRateRow(CStringA reference, TipoRiga& row) {
    // A row already quoted against the reference is accepted untouched, its multiplier included.
    if (Get(row, kFieldRateReference).Equals(reference)) return true;
    if (Get(row, kFieldRateCurrency).NotEquals(reference)) return false;
    // Folding must come first, because ReverseUnitRow just flips the sign and that is right for 1
    // and -1 alone. Rate 0.5 with multiplier 100 becomes 50 with 1, then 50 with -1 after the
    // swap.
    FoldMultiplier(row);
    ReverseUnitRow(row);
    return true;
}

bool NormalizeRateRow(DecimalFormat format, CStringA reference, TipoRiga& row) {
    if (Get(row, kFieldRateReference).NotEquals(reference) && Get(row, kFieldRateCurrency).NotEquals(reference))
        return false;
    if (Get(row, kFieldRateCurrency).Equals(reference)) OrientRateRow(reference, row);
    const CStringA mult = Get(row, kFieldRateMult);
    if (mult.HasText()) {
        // A positive multiplier scales the rate, a negative one also inverts it. Rate 25 with -100
        // becomes 100 / 25 = 4, and 200 / 4 = 50 equals the former 200 * 25 / 100.
        const long double m = mult.ToLongDouble();
        // After folding the row converts as with a multiplier of 1: a / r'.
        if (m > 0)
            RescaleRates(row, {kFieldRate, kFieldRateOpening}, [m](long double r) { return r * m; }, format);
        else if (m < 0)
            RescaleRates(row, {kFieldRate, kFieldRateOpening}, [m](long double r) { return -m / r; }, format);
    }
    // A missing multiplier counts as 1, which is what the folded rates now assume.
    row.RemoveField(kFieldRateMult);
    return true;
}

bool FindThirdCurrencyPair(const RigaList* rows, CStringA date, CStringA reference,
                           CStringA currency, TipoRiga& legToReference, TipoRiga& legToCurrency) {
    if (!reference.HasText() || !currency.HasText() || rows == nullptr) return false;
    for (int r = 0; r < rows->RowCount(); ++r) {
        TipoRiga row;
        // Both legs must carry the same date; the search for the second leg below gets it too.
        if (!rows->GetRow(r, row) || Get(row, kFieldRateDate).NotEquals(date)) continue;
        bool found = false;
        // A row with the reference on one side offers its other side as the third currency. It is
        // usable if the table also links that one with the wanted currency, directly or reversed.
        if (Get(row, kFieldRateReference).Equals(reference))
            found = FindRateBetweenCurrencies(rows, date, currency, Get(row, kFieldRateCurrency), legToCurrency);
        if (Get(row, kFieldRateCurrency).Equals(reference))
            found = FindRateBetweenCurrencies(rows, date, currency, Get(row, kFieldRateReference), legToCurrency) ||
                    found;
        if (!found) continue;
        legToReference = row;
        // After this the third currency stands in the currency field, where
        // FindRateThroughThirdCurrency reads it.
        OrientRateRow(reference, legToReference);
        return true;
    }
    return false;
}

bool FindRateThroughThirdCurrency(const RigaList* rows, CStringA date, CStringA reference,
                                  CStringA currency, TipoRiga& out, DecimalFormat format) {
    TipoRiga a, b;
    if (!FindThirdCurrencyPair(rows, date, reference, currency, a, b)) return false;
    const CStringA third = Get(a, kFieldRateCurrency);
    // The legs are normalized as copies, because a still supplies the combined row and its fixed
    // mark.
    TipoRiga legA(a), legB(b);
    // Turns both legs to the third currency as reference, so each rate says how many units make
    // one unit of it. The division below needs both in this same direction.
    NormalizeRateRow(format, third, legA);
    NormalizeRateRow(format, third, legB);
    // Starting from A keeps its date and its reference; the fields that describe the third
    // currency are replaced or removed below.
    out = a;
    out.SetFieldText(kFieldThirdCurrency, third);
    out.SetFieldText(kFieldLegReferenceRate, Get(legA, kFieldRate));
    out.SetFieldText(kFieldLegReferenceOpening, Get(legA, kFieldRateOpening));
    out.SetFieldText(kFieldLegCurrencyRate, Get(legB, kFieldRate));
    out.SetFieldText(kFieldLegCurrencyOpening, Get(legB, kFieldRateOpening));
    out.SetFieldText(kFieldRateCurrency, currency);
    out.RemoveField(kFieldRateMin);
    out.RemoveField(kFieldRateMax);
    // The combined rate counts as fixed when both legs are; one variable leg makes the whole
    // variable.
    const bool fixed = Get(a, kFieldRateFixed).HasText() && Get(b, kFieldRateFixed).HasText();
    if (!fixed) out.RemoveField(kFieldRateFixed);
    // Both legs now quote against the third currency with their multipliers folded in, so
    // the combined row needs none.
    out.SetFieldText(kFieldRateMult, "1");
    // If one unit of the third currency is 2 of the currency and 4 of the reference, the rate is 2
    // / 4 = 0.5, and 10 of the currency give 20 of the reference. A missing reference leg leaves
    // the rate empty, which LookupExchangeRate then refuses.
    SetQuotient(out, kFieldRate, Number(legB, kFieldRate), Number(legA, kFieldRate), format);
    SetQuotient(out, kFieldRateOpening, Number(legB, kFieldRateOpening), Number(legA, kFieldRateOpening),
                format);
    out.RemoveField(kFieldRateDecimals);  // A's were those of the third currency
    SetDecimalsOf(rows, currency, out);
    return true;
}

int CurrencyDecimals(const CStringA& cell) { return cell.HasText() ? cell.ToInt() : 2; }

bool GetCurrencyDecimals(const RigaList* rows, CStringA currency, CStringA& decimals) {
    decimals.Clear();
    if (!currency.HasText()) return false;
    // The euro is answered without a row, so its decimals do not depend on the table.
    if (currency.Equals(EuroCode())) {
        decimals = "2";
        return true;
    }
    TipoRiga row;
    // The date is not compared, so the first row of the currency decides even if it is not a
    // current rate.
    if (!FindFirst(rows, [&](const TipoRiga& r) { return Get(r, kFieldRateCurrency).Equals(currency); }, row))
        return false;
    decimals.SetInt(CurrencyDecimals(Get(row, kFieldRateDecimals)), false);
    return true;
}

bool LoadEuroRates(RigaList* out) {
    if (out == nullptr) return false;
    // Emptied before anything can fail, so a false result leaves no rows of an earlier load.
    out->RemoveAll();
    CStringA folder;
    FromFileSystemPath(pl::ExecutableDirectory(), folder);
    const CStringA path = folder + LoadResString(kIdEuroFile);
    KelCartMgr* manager = GetCartMgr();
    // Existence is tested first, so a missing file is never passed to OpenFile.
    if (!FileExists(path) || manager == nullptr) return false;
    bool alreadyOpen = false;
    KelCartella* doc = manager->OpenFile(path, &alreadyOpen, true);
    if (doc == nullptr) return false;
    // A document of another kind gives null here and ends in false, but still passes the closing
    // step below.
    const auto* history = dynamic_cast<const StoricoCambi*>(doc->GetAction());
    const KDTabDati* rates = history != nullptr ? history->GetRateTable() : nullptr;
    // The rows are taken over before the document is closed, as the table belongs to it.
    if (rates != nullptr) out->Assign(rates->GetRows());
    // A document that was open beforehand stays open; one opened just for this reading is closed
    // again.
    if (!alreadyOpen) manager->Close(doc);
    return rates != nullptr;
}

bool ListCurrencies(const RigaList* rows, ListaContCampo* out) {
    if (out == nullptr) return false;
    out->RemoveAll();
    if (rows == nullptr) return true;
    auto add = [&](const CStringA& code, const CStringA& shown) {
        // The first entry for a code stays, and later rows with the same code are passed over.
        if (out->FindByField(1, code) >= 0) return;
        ContCampo entry;
        entry.SetField(1, code);
        entry.SetField(2, shown);
        entry.SetField(3, code);
        out->Add(entry);
    };
    // Currencies go before references, so a code found on both sides is listed with its
    // description; a code found just as a reference shows the bare code.
    for (int r = 0; r < rows->RowCount(); ++r) {
        TipoRiga row;
        rows->GetRow(r, row);
        const CStringA code = Get(row, kFieldRateCurrency);
        add(code, code + " " + Get(row, kFieldRateDescription));
    }
    for (int r = 0; r < rows->RowCount(); ++r) {
        TipoRiga row;
        rows->GetRow(r, row);
        const CStringA code = Get(row, kFieldRateReference);
        add(code, code);
    }
    out->SortByTag3(true);
    return true;
}
