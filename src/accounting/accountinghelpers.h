// Helpers the accounting kinds (cash book, double entry, VAT declaration) share: the VAT of one
// transaction row, sorting by date, the two F6 cell commands, date completion, the statistics
// of the VAT codes table, the choice lists of the account cards, row captions and the clearing
// of period and lock columns. None keeps state of its own.
#pragma once
#include "base/cstringa.h"
#include "base/datetime.h"
#include "base/decimalformat.h"
#include "base/indicetesti.h"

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

// A VAT code's row as the VAT of a transaction row and the transaction's check read it.
struct CodiceIvaLetto {
    CStringA code;  // as looked up: without its sign
    bool found = false;
    i32 row = -1;         // the first row holding the code; -1 when not found
    bool noWarn = false;  // NO_WARN is filled
    CStringA rate, account, due, net;
    long double percent = 0;  // rate as a number
    bool gross = false;
};

// Every VAT code read once, for a pass over many rows during which the codes table does not
// change; it goes with the pass. A copy shares no text with the original, so each thread of
// a pass may read one of its own.
class CodiciIvaLetti {
public:
    // Through the table's own row access, so on the thread that owns the table.
    void Load(KDTabDati& vatCodes);
    CodiciIvaLetti Copy() const;
    // What the table's first row holding the code gives; not found when none does.
    const CodiceIvaLetto& Find(const CStringA& code) const;

private:
    std::vector<CodiceIvaLetto> m_codes;
    IndiceTesti m_index;
    CodiceIvaLetto m_missing;
};

// Fills the VAT columns of row from its VAT code and the entered amount; false (and the
// computed fields removed) when there is no code, the code is unknown or the VAT would exceed
// the amount.
bool ComputeRowVat(KDTabDati* vatCodes, TipoRiga& row, CStringA amount,
                   DecimalFormat amountFormat, int& error);
// The same, its writes gathered for one pass over the row, its code taken from codes when
// given.
bool ComputeRowVat(KDTabDati* vatCodes, ModificheRiga& row, CStringA amount,
                   DecimalFormat amountFormat, int& error, const CodiciIvaLetti* codes = nullptr);

// By DATE, ascending, with one undo step; empty rows that sort first are dropped.
void SortTransactionsByDate(KDTabDati& table);

// F6 in a DOC cell: the next document number, or the memorized lines of that name pasted
// with it. True when the table changed.
bool FillProgressiveNumber(KDTabDati& table, int row, CStringA cellText);
// F6 in a DESCRIPTION cell: the listed fields of the row whose description begins with what
// was typed. True when the table changed.
bool FillFromSimilarRow(KDTabDati* table, int row, CStringA typed, ContCampo fields,
                        bool withVat);
// F6 in an amount or rate cell: the text it was given, read as typing reads it into that cell of
// table, in out's stored form; with unsigned, the value is written without its sign, so the
// column's lower bound is not asked of the sign. False, the text told refused at the cell as
// typing tells it, for a text typing would refuse.
bool ReadCommandNumber(KDTabDati& table, int row, int field, const CStringA& typed, bool unsigned_,
                       int language, CStringA& out);

// The date a DATE cell typed in that row completes its left-out parts from: the nearest date
// above it, else the start of the accounting period.
RiferimentoData DateInputReference(KDTabDati* transactions, const DatiBaseConta& base, int row);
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
