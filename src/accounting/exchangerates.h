// Exchange rates: converting amounts with a rate row, finding the row to use for a currency
// (directly, reversed, through a third currency, or the fixed rate of the base data), the
// Euro triangulation, the Euro rate file and the choice list of currencies.
//
// A row with currency K, reference R, rate r and multiplier m (empty or 0 counts as 1)
// relates amounts so: with m > 0 an amount a in K is a / r / m in R; with m < 0 it is
// a * r / |m|. Amounts and rates are numeric texts; a result of 0 is the empty text.
#pragma once
#include "base/cstringa.h"
#include "base/decimalformat.h"

class DatiBaseConta;
class KDTabDati;
class ListaContCampo;
class RigaList;
class TipoRiga;

// Working fields of a row found through a third currency X: the code of X, then the rate
// and opening rate of the leg between X and the reference and of the leg between X and the
// currency, each quoted with X as reference and its multiplier folded in.
enum : int {
    kFieldThirdCurrency = 30,
    kFieldLegReferenceRate = 31,
    kFieldLegCurrencyRate = 32,
    kFieldLegReferenceOpening = 33,
    kFieldLegCurrencyOpening = 34,
};

// Amount in the row's currency to its reference currency; false for a missing or zero rate.
bool ConvertToBasicCurrency(DecimalFormat format, const TipoRiga& rate, CStringA amount,
                            CStringA& out);
// The reverse; a missing or zero rate gives an empty result, never false.
bool ConvertFromBasicCurrency(DecimalFormat format, const TipoRiga& rate, CStringA& out,
                              CStringA amount);
// The Euro triangulation of a row found through the euro: the amount goes to euros (three
// decimals, half up) and on to the reference; the row's rate becomes the one that links the
// two amounts.
bool ConvertFixedRateToBasic(DecimalFormat format, TipoRiga& rate, CStringA amount, CStringA& out);
// The rate (12 decimals) under which ConvertToBasicCurrency turns foreign into converted.
bool ComputeCrossRate(DecimalFormat format, CStringA multiplier, CStringA& out, CStringA foreign,
                      CStringA converted);

// The current rate row to use for a currency in a document with that base data.
bool LookupExchangeRate(DatiBaseConta& base, KDTabDati* rates, CStringA currency, TipoRiga& out);

// A rate row that names no reference quotes against its book's basic currency (a rate
// history's, against the book it serves): each such row with a currency is given that one, so
// that the lookups below, which compare references as written, read it as the book does.
void ReadEmptyReferencesAs(RigaList& rows, const CStringA& basicCurrency);

// Lookups over the rows of a rate table for one date (empty: the current rates).
bool FindRateBetweenCurrencies(const RigaList* rows, CStringA date, CStringA reference,
                               CStringA currency, TipoRiga& out);
bool FindDirectRate(const RigaList* rows, CStringA date, CStringA reference, CStringA currency,
                    TipoRiga& out);
bool FindInverseRate(const RigaList* rows, CStringA date, CStringA reference, CStringA currency,
                     TipoRiga& out);
// Reverses the row when its currency is the reference; false when neither side is.
bool OrientRateRow(CStringA reference, TipoRiga& row);
// Orients the row to the reference and folds its multiplier into the rates.
bool NormalizeRateRow(DecimalFormat format, CStringA reference, TipoRiga& row);
// legToReference quotes the third currency against the reference, legToCurrency against the
// currency wanted.
bool FindThirdCurrencyPair(const RigaList* rows, CStringA date, CStringA reference,
                           CStringA currency, TipoRiga& legToReference, TipoRiga& legToCurrency);
bool FindRateThroughThirdCurrency(const RigaList* rows, CStringA date, CStringA reference,
                                  CStringA currency, TipoRiga& out, DecimalFormat format);
// The decimals of a currency as its rate row's "Decimal Points" cell gives them: an empty cell
// is the usual two, never whole units (0 is typed for those).
int CurrencyDecimals(const CStringA& cell);
// The same, read from the currency's first row and given as text; false without a row.
bool GetCurrencyDecimals(const RigaList* rows, CStringA currency, CStringA& decimals);

// The rows of the Euro rate file in the program's folder; false, with nothing read, when the
// file is missing or holds no exchange-rate history.
bool LoadEuroRates(RigaList* out);
// {1 code, 2 code and description, 3 code} for each currency and reference currency once.
bool ListCurrencies(const RigaList* rows, ListaContCampo* out);

// The euro's code (text 5149).
CStringA EuroCode();
