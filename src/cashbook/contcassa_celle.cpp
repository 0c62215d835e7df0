// What the grid asks of a cash book for its current cell: F6, the double click and the
// caption shown while the scroll box is dragged.
#include "accounting/accountingcolumns.h"
#include "accounting/accountinghelpers.h"
#include "accounting/amountarithmetic.h"
#include "accounting/tableids.h"
#include "base/contcampo.h"
#include "cashbook/cassafields.h"
#include "cashbook/cassatext.h"
#include "cashbook/contcassabase.h"
#include "documents/kelcartella.h"
#include "tables/kdtabdati.h"
#include "tables/tiporiga.h"

using namespace cassa;

namespace {

// An amount in the stored form as one of that format, without sign.
CStringA Unsigned(const CStringA& amount, DecimalFormat format) {
    CStringA out;
    out.SetNumber(amount.ToLongDouble(), format, false);
    out.MakePositive();
    return out;
}

// An empty value takes the field out of the row instead of storing an empty text;
// SetAmountFromCurrency2 empties the opposite amount column this way.
void Put(TipoRiga& row, int field, const CStringA& value) {
    if (value.HasText()) row.SetFieldText(field, value);
    else row.RemoveField(field);
}

// The prefix a cost-centre column gives its code; 0 for the category columns; -1 for a cell
// that names no category.
int CategoryCellPrefix(int tableId, int column) {
    if (tableId == kIdAccounts) return column == kCatAccount ? 0 : -1;
    if (tableId != kIdTransactions && tableId != kIdAccountCard) return -1;
    switch (column) {
        // 0 still means a category, whose code has no prefix, so callers test for >= 0 and not for
        // a nonzero result.
        case kTrCategory: return 0;
        case kTrCc1: return '.';
        case kTrCc2: return ',';
        case kTrCcThird: return ';';
        default: return -1;
    }
}

}  // namespace

// F6 works on the transactions alone; for another table, or a column not handled below, the result
// is false. The amount columns are handled only in a book with a second currency.
bool ContCassaBase::ExecuteCellCommand(int tableId, int row, int column, CStringA text) {
    if (tableId != kIdTransactions || m_registrazioni == nullptr) return false;
    if (column == kFieldTransDoc) return FillProgressiveNumber(*m_registrazioni, row, text);
    if (m_datiBase.conDivise && column == kTrCurrency2Amt) return SetAmountFromCurrency2(row, text);
    if (m_datiBase.conDivise && (column == kTrIncrease || column == kTrDecrease))
        return SetAmountAndCurrency2(row, text, column);
    if (column == kTrDescription) {
        ContCampo fields;
        for (int f : {kTrCategory, kTrIncrease, kTrDecrease}) fields.SetField(f, "1");
        return FillFromSimilarRow(m_registrazioni, row, text, fields, m_datiBase.conIva != 0);
    }
    return false;
}

// Works on a copy of the row, so an entry that can't be read leaves the table untouched and
// ReplaceRow changes all three amounts at once.
bool ContCassaBase::SetAmountAndCurrency2(int row, const CStringA& text, int column) {
    TipoRiga copy;
    if (!m_registrazioni->GetRow(row, copy)) return false;
    CStringA increase = copy.FieldText(kTrIncrease), decrease = copy.FieldText(kTrDecrease);
    // Read as typing reads the cell: by its first digits "1.234,50" would be 1.23.
    CStringA value;
    if (!ReadCommandNumber(*m_registrazioni, row, column, text, true, Language(), value))
        return false;
    (column == kTrIncrease ? increase : decrease) = value;
    Put(copy, kTrIncrease, increase);
    Put(copy, kTrDecrease, decrease);
    // Worked out from both columns, not just the one typed: the amount already in the other column
    // counts too.
    Put(copy, kTrCurrency2Amt, Currency2OfDifference(increase, decrease));
    return ReplaceRow(m_registrazioni, row, copy);
}

// The reverse of SetAmountAndCurrency2: the sign of the second-currency amount chooses the column.
// If 50 is typed, its basic amount goes to the increase; if -50, the same amount without sign goes
// to the decrease.
bool ContCassaBase::SetAmountFromCurrency2(int row, const CStringA& text) {
    TipoRiga copy;
    if (!m_registrazioni->GetRow(row, copy)) return false;
    CStringA amount2;
    if (!ReadCommandNumber(*m_registrazioni, row, kTrCurrency2Amt, text, false, Language(),
                           amount2))
        return false;
    CStringA basic;
    ConvertCurrency2ToBasic(amount2, basic);
    basic = Unsigned(basic, GetAmountFormat());
    // Taken from the amount as typed, since the basic one has just lost its sign. Zero counts as
    // an increase.
    const bool negative = amount2.ToLongDouble() < 0;
    // One of the two columns is always emptied, whatever it held before, so the row keeps a single
    // basic amount.
    Put(copy, kTrIncrease, negative ? CStringA() : basic);
    Put(copy, kTrDecrease, negative ? basic : CStringA());
    Put(copy, kTrCurrency2Amt, amount2);
    return ReplaceRow(m_registrazioni, row, copy);
}

// Tries a category first, then a VAT code, and leaves other cells to the base class. Without a
// document or the table nothing opens.
void ContCassaBase::OpenCellDetail(KelDataWindow* window, int tableId, int row, int column) {
    KDTabDati* table = GetCartella() != nullptr ? GetCartella()->FindTable(tableId) : nullptr;
    if (table == nullptr) return;
    CStringA text;
    table->GetCellText(row, column, text);
    if (const int prefix = CategoryCellPrefix(tableId, column); prefix >= 0) {
        // Only a cost-centre code is treated with its column's prefix; a category code goes to the
        // card as the cell shows it.
        if (prefix != 0) TakeMinusSign(text, static_cast<char>(prefix));
        OpenCategoryCard(text);
        return;
    }
    // The conIva test comes first: in a book without VAT the cell goes straight on to the base
    // class.
    if (m_datiBase.conIva && NormalizeVatCellValue(tableId, column, text)) {
        RunVatSummary(text);
        return;
    }
    KelAction::OpenCellDetail(window, tableId, row, column);
}

// An unknown table is left to the base class, while a known one that does not list transactions
// gets no caption.
bool ContCassaBase::GetRowCaption(int tableId, int row, CStringA& text) {
    KDTabDati* table = GetCartella() != nullptr ? GetCartella()->FindTable(tableId) : nullptr;
    if (table == nullptr) return KelAction::GetRowCaption(tableId, row, text);
    if (tableId != kIdTransactions && tableId != kIdVatReport && tableId != kIdAccountCard) return false;
    return GetTransactionCaption(table, row, text);
}
