// The column sets and the two whole tables that every accounting kind shares: exchange
// rates, the lock columns, the extra dates, the VAT columns of a transactions table, the VAT
// codes (110) and the VAT report (111). Each builder takes the document's language.
#pragma once
#include "base/decimalformat.h"
#include "tables/colonnalist.h"

#include <memory>

class DatiBaseConta;
class KDTabDati;
class KelCartella;

// Fields of an exchange-rate row (table 105).
enum : int {
    kFieldRateCurrency = 10,
    kFieldRateDescription = 11,
    kFieldRateRounding = 12,
    kFieldRateMult = 13,
    kFieldRate = 14,
    kFieldRateOpening = 15,
    kFieldRateMin = 16,
    kFieldRateMax = 17,
    kFieldRateReference = 18,
    kFieldRateDate = 19,
    kFieldRateFixed = 20,
    kFieldRateCountry = 21,
    kFieldRateDecimals = 22,
};

// The cell rules of a rate table, the same in every kind that holds one (tableId the table
// asked about): a dated rate's 0 is refused, since without its value it would become the
// current rate; a 0 in Decimal Points stays one, apart from an empty cell (2 decimals), so a
// currency without decimals can be set up; a rate's date is its row's key.
bool RateTableRefusesZero(int tableId, int field);
bool RateTableKeepsZero(int tableId, int field);
bool RateTableKeyDate(int tableId, int field);

// Fields of a transactions row that the shared columns define.
enum : int {
    kFieldTransDate = 10,
    kFieldTransDoc = 11,
    kFieldLockNum = 13,
    kFieldLockCrcProgr = 14,
    kFieldDateDoc = 15,
    kFieldDateExp = 16,
    kFieldDatePay = 17,
    kFieldDateValue = 18,
    kFieldDocProt = 19,
    kFieldDocOriginal = 24,
    kFieldVatTaxable = 25,
    kFieldVatCode = 26,
    kFieldVatRate = 27,
    kFieldVatPercCc = 28,
    kFieldVatAccount = 29,
    kFieldVatAmount = 30,
    kFieldVatPercExempt = 31,
    kFieldVatPosted = 32,
    kFieldVatNumber = 33,
    kFieldVatRateEff = 34,
    kFieldVatAccountDes = 35,
    kFieldVatIsDueCopy = 36,  // no column: the VAT code's ISDUE, for the row checks
    kFieldVatIsNetCopy = 37,  // no column: the VAT code's ISNET_AMOUNT
    kFieldCcThirdDes = 47,
    kFieldLockAmt = 48,
    kFieldLockCrcLine = 49,
};

// Fields of the VAT report beyond those of the transactions.
enum : int {
    kFieldReportRecover = 38,
    kFieldReportDue = 39,
    kFieldReportBalance = 40,
    kFieldReportGroup = 41,
    kFieldReportGr = 42,
    kFieldReportTaxable2 = 43,
    kFieldReportRecover2 = 44,
    kFieldReportDue2 = 45,
    kFieldReportBalance2 = 46,
};

// Fields of a VAT code row (table 110).
enum : int {
    kFieldVatCodeGroup = 10,
    kFieldVatCodeCode = 11,
    kFieldVatCodeDescription = 12,
    kFieldVatCodeGr = 13,
    kFieldVatCodeDue = 15,
    kFieldVatCodePercent = 16,
    kFieldVatCodeAccount = 17,
    kFieldVatCodeNet = 18,
    kFieldVatCodeGross = 19,
    kFieldVatCodeNoWarn = 20,
};

// history: the exchange-rate history kind (a visible DATE, no opening rate) rather than the
// rate table of double entry.
ColonnaList AddExchangeRateColumns(int language, bool history);
ColonnaList AddLockColumns(int language, DecimalFormat amountFormat);
ColonnaList AddDateColumns(int language);
ColonnaList AddVatColumns(int language, DecimalFormat amountFormat);
ColonnaList AddVatCodeColumns(int language);
// Extends, in place, a copy of the transactions columns into those of the VAT report.
void AddVatReportColumns(int language, ColonnaList& columns, DecimalFormat amountFormat,
                         const DatiBaseConta& base);
void SetVatViewColumns(ColonnaList& columns);
void SetPartialVatViewColumns(ColonnaList& columns);
void SetTotalVatViewColumns(ColonnaList& columns);

// New tables of the document, for the caller to add to it.
std::unique_ptr<KDTabDati> CreateVatCodesTable(KelCartella& doc);
// columns: built with AddVatReportColumns.
std::unique_ptr<KDTabDati> CreateVatReportTable(KelCartella& doc, ColonnaList& columns,
                                                const DatiBaseConta& base);

// View 1 of the table becomes its active columns again after further views were stored
// (storing a view makes it the active one), and its current view.
void MakeFirstViewCurrent(KDTabDati& table);
