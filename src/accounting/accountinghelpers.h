// Helpers the accounting kinds (cash book, double entry, VAT declaration) share: the VAT of one
// transaction row, sorting by date, the two F6 cell commands, date completion, the statistics
// of the VAT codes table, the choice lists of the account cards, row captions and the clearing
// of period and lock columns. None keeps state of its own.
#pragma once
#include "base/cstringa.h"
#include "base/decimalformat.h"

#include <vector>

class ContCampo;
class DatiBaseConta;
class KDTabDati;
class ListaContCampo;
class ModificheRiga;
class TipoRiga;

// Results of ComputeRowVat besides 0.
inline constexpr int kVatCodeNotFound = 1;
inline constexpr int kVatAboveAmount = 2;  // the row checks report it with 5151

// A VAT code's row as the VAT of a transaction row reads it.
struct CodiceIvaLetto {
    CStringA code;  // as looked up: without its sign
    bool found = false;
    CStringA rate, account, due, net;
    bool gross = false;
};

// VAT codes read once each, for a pass over many rows during which the codes table does not
// change; it goes with the pass.
class CodiciIvaLetti {
public:
    const CodiceIvaLetto& Find(KDTabDati& vatCodes, const CStringA& code);

private:
    static constexpr size_t kMaxKept = 64;  // a book has a few dozen; beyond, each is read again
    std::vector<CodiceIvaLetto> m_kept;
    CodiceIvaLetto m_read;
};

// Fills the VAT columns of row from its VAT code and the entered amount; false (and the
// computed fields removed) when there is no code, the code is unknown or the VAT would exceed
// the amount.
bool ComputeRowVat(KDTabDati* vatCodes, TipoRiga& row, CStringA amount,
                   DecimalFormat amountFormat, int& error);
// The same, its writes gathered for one pass over the row, its code taken from codes when
// given.
bool ComputeRowVat(KDTabDati* vatCodes, ModificheRiga& row, CStringA amount,
                   DecimalFormat amountFormat, int& error, CodiciIvaLetti* codes = nullptr);

// By DATE, ascending, with one undo step; empty rows that sort first are dropped.
void SortTransactionsByDate(KDTabDati& table);

// F6 in a DOC cell: the next document number, or the memorized lines of that name pasted
// with it. True when the table changed.
bool FillProgressiveNumber(KDTabDati& table, int row, CStringA cellText);
// F6 in a DESCRIPTION cell: the listed fields of the row whose description begins with what
// was typed. True when the table changed.
bool FillFromSimilarRow(KDTabDati* table, int row, CStringA typed, ContCampo fields,
                        bool withVat);

// The completion the text-entry bar proposes while a DATE cell is typed.
void CompleteDateInput(KDTabDati* transactions, const DatiBaseConta& base, CStringA typed,
                       int row);

// The statistics block of the VAT codes table; option is not used.
void AddTableStatistics(int option, KDTabDati* table);

// {1 account, 2 account and description, 3 sort key}, accounts before cost centres.
void ListAccountChoices(KDTabDati* accounts, ListaContCampo& out);
// "None" first, then {1 field number, 2 name and description} of each date column.
void ListDateColumns(KDTabDati* table, ListaContCampo& out);

// The tip shown while the scroll box is dragged; true when text was appended.
bool GetTransactionCaption(KDTabDati* table, int row, CStringA& text);

// Computed period columns of the accounts go, with their second header lines.
void ClearPeriodColumns(KDTabDati& accounts);
// Every lock value and the lock date go, without undo.
void ClearTransactionLock(DatiBaseConta& base, KDTabDati* transactions);
// A row carrying lock values without being locked loses them; true when it did.
bool ClearRowLock(TipoRiga& row);

// A VAT code cell loses its '-', a rate cell is emptied; false for any other cell.
bool NormalizeVatCellValue(int tableId, int field, CStringA& text);
// The row's field takes the description of that account row; true when it changed.
bool CopyAccountDescription(KDTabDati* accounts, int accountRow, TipoRiga& row, int field);
