// Arithmetic on amounts held as text in the internal number form (an empty text is 0).
// Every result is printed with the caller's DecimalFormat, and a result of 0 is the empty
// text. None of these can fail: inputs that leave nothing to compute leave the outputs as
// each function says, and no division by zero is ever attempted.
#pragma once
#include "base/contcampo.h"  // CalcOp
#include "base/cstringa.h"
#include "base/decimalformat.h"

#include <initializer_list>

// op kCalcAdd adds, kCalcSubtract subtracts, anything else reprints amount. An empty other leaves amount as is.
void AddAmount(CStringA& amount, const CStringA& other, int op, DecimalFormat fmt);
// The gross amount of which amount is what is left after percent: amount / (1 - p/100).
bool GrossUpByPercent(CStringA amount, CStringA percent, CStringA& out, DecimalFormat fmt);
// The share of percent contained in a gross amount, and the rest.
bool SplitIncludedPercent(CStringA amount, CStringA percent, CStringA& part, CStringA& rest,
                          DecimalFormat fmt);
// percent of amount (its sign ignored), and amount plus that part.
bool AddPercent(CStringA amount, CStringA percent, CStringA& part, CStringA& total,
                DecimalFormat fmt);
// amount less |percent| per cent.
bool DeductPercent(CStringA amount, CStringA percent, CStringA& out, DecimalFormat fmt);
// The amount as a whole number of units of its last decimal; false when the text has more
// decimals than that, more than 15 digits counted in those units or anything but a sign,
// digits and a point followed by digits, so that adding units can never differ from adding
// the texts.
bool AmountToUnits(const CStringA& text, int decimals, long long& out);
// Amounts summed in whole units give the texts' own sums, added one by one through the
// hooks' arithmetic in any order, while every partial sum and every cell they go into stays
// below this many units: a text of up to seventeen digits reads into a long double (64-bit
// mantissa) within one part in 2^64, so an addition of two such lands within 1/40 of a unit of
// the exact sum and prints it. Beyond, the texts' sums depend on their order.
inline constexpr long long kExactSumUnits = 100'000'000'000'000'000;  // 10^17
// The size of a cell's amount in whole units of its last decimal, for that bound: the
// bound itself when the text is no whole number of units below it.
long long UnitsMagnitude(const CStringA& text, int decimals);
// units / 10^decimals as the cells print it in fmt (0 is the empty text), worked out in
// integers.
CStringA UnitsText(long long units, DecimalFormat fmt);
// One amount of ExactSum, taken away when subtract.
struct Addendo {
    const CStringA* amount;
    bool subtract;
};
// The amounts added exactly, whatever their decimals, and the sum then written in fmt as a
// cell takes it: the empty text when they cancel out. Texts that are no plain amount of at
// most seventeen digits, counted in units of the finest decimal among them, are added as
// long doubles, in which equal texts still cancel out.
CStringA ExactSum(std::initializer_list<Addendo> amounts, DecimalFormat fmt);
// An amount as a book of format fmt holds it: a text with more decimals than fmt rounded to
// them, as typing it or a change of the format rounds it; any other text as it stands. Every
// pass that sums or compares a book's amounts reads them through this, so that each amount has
// one value in all of them and sides that balance as the book shows them balance in its sums.
// Gives amount itself, or scratch holding the rounded text.
const CStringA& AmountInFormat(const CStringA& amount, DecimalFormat fmt, CStringA& scratch);
// The same in place; true when the text changed.
bool RoundAmountToFormat(CStringA& amount, DecimalFormat fmt);
// The zeros a text carries past decimals places go, and a point left last with them; any other
// digit stays, so the value never changes. True when the text changed.
bool DropZerosPast(CStringA& amount, int decimals);
// A leading '-' becomes replacement (or goes, for 0) and the answer is true; otherwise
// replacement, when not 0, is put in front and the answer is false.
bool TakeMinusSign(CStringA& text, char replacement);

// The date in the long regional form.
CStringA LongDate(CStringA date);
// "start\end" in the short regional date form, "..." for an empty date.
CStringA FormatPeriod(CStringA start, CStringA end);

// The smallest power of ten p with |n| / (p * 60000) == 0: n / p fits a scroll range.
int GetScrollScale(int n);
