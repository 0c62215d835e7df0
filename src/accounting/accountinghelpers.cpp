/*
 * Computes the VAT of transaction rows and holds smaller helpers for choice lists, captions, locks
 * and statistics. A VAT code is read either straight from its table or from CodiciIvaLetti, a
 * snapshot loaded once for many rows; both ways go through ReadVatCodeRow, so they yield the same
 * fields. ComputeRowVat takes the code, splits the amount into taxable and VAT, settles the sign
 * and writes the result into a ModificheRiga, which reaches the row when it is applied. The
 * snapshot does not follow later edits of the table and has to be loaded again after them.
 */
#include "accounting/accountinghelpers.h"

#include "accounting/accountingcolumns.h"
#include "accounting/amountarithmetic.h"
#include "accounting/datibaseconta.h"
#include "accounting/eachrow.h"
#include "accounting/modificheriga.h"
#include "accounting/tableids.h"
#include "base/contcampo.h"
#include "base/indicecampi.h"
#include "documents/kelcartella.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/listacontcampo.h"
#include "tables/osservatab.h"
#include "tables/rigalist.h"
#include "tables/stileriga.h"
#include "tables/strurighesort.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tiporiga.h"

#include <initializer_list>

namespace {

// Transactions (and the VAT report and account card, which share their layout).
constexpr int kDescription = 12;
// Accounts.
constexpr int kAccount = 11;
// Field numbers hold within one table: 11 is the account here, but the document number in a
// transactions row.
constexpr int kAccountDescription = 12;
// Both ends are included: ClearPeriodColumns empties the five fields 30 to 34.
constexpr int kFirstPeriodColumn = 30;
constexpr int kLastPeriodColumn = 34;

constexpr int kIdNone = 5112;
// The statistics block of the VAT codes.
constexpr int kIdTransactionsTitle = 5380;
constexpr int kIdRowCount = 3747;
constexpr int kIdChainDigest = 3752;
constexpr int kIdErrorRows = 3748;
constexpr int kIdMessageRows = 3749;
constexpr int kIdProtectedRows = 3751;
constexpr u32 kChoiceKeyWidth = 15;

// Lengthens and does not cut: with a width of 15 a 4-character account grows to 15, while one of
// 20 characters stays whole.
CStringA Padded(CStringA text, u32 width) {
    if (text.Length() < width) text.PadToLength(width, true);
    return text;
}

CStringA Negated(CStringA text) {
    text.MakeNegative();
    return text;
}

// Names the same eight fields that ComputeRowVat writes on success; one missing here would leave
// an old value beside a code that no longer yields it. The code, the two input percentages and the
// VAT number are kept, so the user can correct the row.
void RemoveComputedVat(ModificheRiga& row) {
    for (int f : std::initializer_list<int>{kFieldVatRate, kFieldVatRateEff, kFieldVatTaxable,
                                            kFieldVatAmount, kFieldVatAccount, kFieldVatPosted,
                                            kFieldVatIsDueCopy, kFieldVatIsNetCopy})
        row.RemoveField(f);
}

// A percentage of the gross amount is turned into the rate on the net amount; 100 % or more,
// and nothing at all, leave no rate to compute with.
void NetRateOfGross(CStringA& rate, CStringA& netRate, DecimalFormat fmt) {
    const long double r = rate.ToLongDouble();
    // The test is written as !(r > 0) so that zero, negative values and a NaN all end here, and
    // 100 or more would make the divisor below zero or negative. The rate is cleared along with
    // the net rate, so the row shows none.
    if (r >= 100 || !(r > 0)) {
        rate.Clear();
        netRate.Clear();
        return;
    }
    // 20 % of the gross is 20 / 80 * 100 = 25 % of the net. Twelve decimals are kept since the
    // figure is seldom round: 15 % gives 17.647058823529, and cutting it to 2 decimals would shift
    // the VAT of large amounts.
    netRate.SetNumber(r / (100 - r) * 100, DecimalFormat(12, fmt.RoundsHalfUp()), false);
}

struct VatResult {
    CStringA taxable;
    CStringA vat;
};

// Splits a positive amount, first raised by cc, into taxable and VAT. For a net code the amount is
// the taxable and the VAT comes on top: 110 at 10 % gives 11. Otherwise the VAT is inside it: 110
// gives 100 and 10. The base must not be negative, since the closing test compares plain values.
bool SplitVat(const CStringA& base, const CStringA& cc, const CStringA& netRate, bool net,
              DecimalFormat fmt, VatResult& out) {
    CStringA grossed, total;
    GrossUpByPercent(base, cc, grossed, fmt);
    if (net) {
        out.taxable = grossed;
        AddPercent(grossed, netRate, out.vat, total, fmt);
    } else {
        SplitIncludedPercent(grossed, netRate, out.vat, out.taxable, fmt);
    }
    // Measured against the amount before cc was applied. A net code of 120 % on 100 gives a VAT of
    // 120 and is refused.
    return out.vat.ToLongDouble() <= base.ToLongDouble();
}

// A column missing from the active view gives an empty heading, not a failure.
CStringA ColumnHeader(KDTabDati& table, int field) {
    TipoColonna col;
    return table.GetColumnList().GetColumn(field, col) ? col.GetHeader() : CStringA();
}

CStringA TableText(const KDTabDati& table, int id) {
    if (const OsservaTab* doc = table.GetDocumentLinks()) return doc->LoadString(id);
    return CStringA();
}

// The first character alone decides. An empty text has none, and ListAccountChoices drops empty
// accounts before asking.
bool IsCostCentre(const CStringA& account) {
    const char c = account.CharAt(0);
    return c == '.' || c == ',' || c == ';';
}

}  // namespace

namespace {

// The code's row, whose fields are read in one walk.
void ReadVatCodeRow(const TipoRiga* codeCells, CodiceIvaLetto& out) {
    // A null row is read as a row without cells, which leaves the texts empty and the flags false.
    // The code, its row number and found are the caller's to set.
    const ContCampo noCells;
    const IndiceCampi fields(codeCells != nullptr ? codeCells->GetFieldStore() : noCells);
    out.rate = fields.FieldText(kFieldVatCodePercent);
    out.gross = fields.FieldText(kFieldVatCodeGross).HasText();
    out.account = fields.FieldText(kFieldVatCodeAccount);
    // Due and net stay texts, because ComputeRowVat copies them into the row; gross and noWarn are
    // needed just as yes or no.
    out.due = fields.FieldText(kFieldVatCodeDue);
    out.net = fields.FieldText(kFieldVatCodeNet);
    out.noWarn = fields.FieldText(kFieldVatCodeNoWarn).HasText();
    out.percent = out.rate.ToLongDouble();
}

// Resets the result first, so that a reused one carries nothing over from an earlier code. When
// the code is not found, just its text is filled in.
void ReadVatCode(KDTabDati& vatCodes, const CStringA& code, CodiceIvaLetto& out) {
    out = CodiceIvaLetto();
    out.code = code;
    int codeRow = -1;
    out.found = vatCodes.FindRowByKey(kFieldVatCodeCode, code, codeRow);
    if (!out.found) return;
    out.row = codeRow;
    ReadVatCodeRow(vatCodes.GetRows().RowAt(codeRow), out);
}

}  // namespace

// Replaces an earlier snapshot. The index gives a position in m_codes, not a table row; the row is
// kept apart in the entry. With the rows empty, V10, V10, V20 the entries are V10 (position 0, row
// 1) and V20 (position 1, row 3).
void CodiciIvaLetti::Load(KDTabDati& vatCodes) {
    m_codes.clear();
    m_index = IndiceTesti();
    const RigaList& rows = vatCodes.GetRows();
    for (int i = 0; i < rows.RowCount(); ++i) {
        const TipoRiga* row = rows.RowAt(i);
        if (row == nullptr) continue;
        CStringA code;
        row->GetFieldText(kFieldVatCodeCode, code);
        // Rows without a code are left out, and of duplicates the first row wins.
        if (!code.HasText() || m_index.Find(code.View()) >= 0) continue;
        CodiceIvaLetto& read = m_codes.emplace_back();
        read.code = code;
        read.found = true;
        read.row = i;
        ReadVatCodeRow(row, read);
        m_index.Add(code.View(), static_cast<int>(m_codes.size() - 1));
    }
}

// The entries are copied in the same order, so the copied index still points at the right ones.
// Members are copied one by one: a new member of CodiceIvaLetto has to be added here, or copies
// would silently lose it.
CodiciIvaLetti CodiciIvaLetti::Copy() const {
    CodiciIvaLetti copy;
    copy.m_index = m_index;
    copy.m_codes.reserve(m_codes.size());
    // The original is only read, so a copy may be made on any thread.
    for (const CodiceIvaLetto& c : m_codes) {
        CodiceIvaLetto& to = copy.m_codes.emplace_back();
        to.code.AssignCopy(c.code);
        to.found = c.found;
        to.row = c.row;
        to.noWarn = c.noWarn;
        to.rate.AssignCopy(c.rate);
        to.account.AssignCopy(c.account);
        to.due.AssignCopy(c.due);
        to.net.AssignCopy(c.net);
        to.gross = c.gross;
        to.percent = c.percent;
    }
    return copy;
}

// An empty or unknown code gives the shared m_missing entry, so callers test found and not a null.
// The reference points into this object and does not outlast it or the next Load. The code is
// expected without its minus sign.
const CodiceIvaLetto& CodiciIvaLetti::Find(const CStringA& code) const {
    const int at = code.HasText() ? m_index.Find(code.View()) : -1;
    return at >= 0 ? m_codes[static_cast<size_t>(at)] : m_missing;
}

bool ComputeRowVat(KDTabDati* vatCodes, TipoRiga& row, CStringA amount,
                   DecimalFormat amountFormat, int& error) {
    ModificheRiga edit(row);
    const bool done = ComputeRowVat(vatCodes, edit, amount, amountFormat, error);
    // Applied even when the computation failed, because the removal of the old VAT cells is then
    // the change to be made.
    edit.Apply();
    return done;
}

// Returns true when the VAT was written. A false with error 0 means no codes table, which leaves
// the row untouched, or no code in the row, which clears its computed cells. The table has to be
// given even when codes supplies the data.
bool ComputeRowVat(KDTabDati* vatCodes, ModificheRiga& row, CStringA amount,
                   DecimalFormat amountFormat, int& error, const CodiciIvaLetti* codes) {
    error = 0;
    if (vatCodes == nullptr) return false;
    // The amount's own sign is dropped: -110 is computed as 110, and the sign of the result comes
    // from the code and its due flag further down.
    CStringA base = amount;
    base.MakePositive();
    CStringA code = row.FieldText(kFieldVatCode);
    bool negativeCode = false;
    // Declared outside the branch because codeRead may point at it until the end of the method.
    CodiceIvaLetto read;
    const CodiceIvaLetto* codeRead = nullptr;
    if (code.HasText()) {
        // Removed from the local copy for the lookup: "-V10" finds V10, while the row's cell keeps
        // its minus.
        negativeCode = TakeMinusSign(code, 0);
        if (codes != nullptr) {
            codeRead = &codes->Find(code);
        } else {
            ReadVatCode(*vatCodes, code, read);
            codeRead = &read;
        }
        if (!codeRead->found) error = kVatCodeNotFound;
    }
    if (codeRead == nullptr || !codeRead->found) {
        RemoveComputedVat(row);
        return false;
    }
    const CStringA cc = row.FieldText(kFieldVatPercCc);
    const CStringA exempt = row.FieldText(kFieldVatPercExempt);
    CStringA rate = codeRead->rate;
    const bool gross = codeRead->gross;
    CStringA account = codeRead->account;
    const CStringA dueText = codeRead->due;
    const CStringA netText = codeRead->net;

    // The row shows the code's own rate; netRate is the one computed with. They differ for codes
    // whose percentage refers to the gross amount.
    CStringA netRate = rate;
    if (gross && rate.HasText()) NetRateOfGross(rate, netRate, amountFormat);

    VatResult vat;
    if (!SplitVat(base, cc, netRate, netText.HasText(), amountFormat, vat)) {
        error = kVatAboveAmount;
        RemoveComputedVat(row);
        return false;
    }
    CStringA posted;
    DeductPercent(vat.vat, exempt, posted, amountFormat);
    // The two signs cancel out: a due code or a minus alone makes the results negative, both
    // together leave them positive. A due code with 10 % included in 110 gives rate -10 and VAT
    // -10, while the taxable stays 100. The exempt share is deducted before this, on positive
    // figures.
    if (dueText.HasText() != negativeCode) {
        account = Negated(account);
        rate = Negated(rate);
        vat.vat = Negated(vat.vat);
        posted = Negated(posted);
    }
    // Starts as the code's rate and keeps it when there is no taxable to divide by. For 20 % of a
    // gross 100 the VAT is 20 on 80, so the effective rate is 25.00 beside a rate of 20. Computed
    // after the sign change, it carries the same sign as the VAT.
    CStringA effective = rate;
    if (vat.vat.HasText() && vat.taxable.HasText()) {
        const long double taxable = vat.taxable.ToLongDouble();
        if (taxable != 0)
            effective.SetNumber(vat.vat.ToLongDouble() / taxable * 100,
                                DecimalFormat(2, amountFormat.RoundsHalfUp()), false);
    }
    row.SetFieldText(kFieldVatRate, rate);
    row.SetFieldText(kFieldVatRateEff, effective);
    row.SetFieldText(kFieldVatTaxable, vat.taxable);
    row.SetFieldText(kFieldVatAmount, vat.vat);
    row.SetFieldText(kFieldVatPosted, posted);
    row.SetFieldText(kFieldVatAccount, account);
    row.SetFieldText(kFieldVatIsDueCopy, dueText);
    row.SetFieldText(kFieldVatIsNetCopy, netText);
    return true;
}

void ListAccountChoices(KDTabDati* accounts, ListaContCampo& out) {
    if (accounts == nullptr) return;
    ForEachRowOf(accounts->GetRows(), [&](const TipoRiga& row, int) {
        const CStringA account = row.FieldText(kAccount);
        if (!account.HasText()) return;
        ContCampo entry;
        entry.SetField(1, account);
        entry.SetField(2, Padded(account, kChoiceKeyWidth) + row.FieldText(kAccountDescription));
        // The sort key: a space comes before '.', ',' and ';' in character order, so the leading
        // space puts ordinary accounts ahead of the cost centres.
        entry.SetField(3, IsCostCentre(account) ? account : " " + account);
        out.Add(entry);
    });
    StruRigheSort spec;
    spec.keyField[0] = 3;
    // Sorts the whole list, including entries the caller had put in before.
    out.Sort(spec);
}

// The first entry has no field 1, which marks the choice of no column; the others carry the
// column's field number there. Hidden columns are listed too, since visibility is not tested, and
// the order is that of the columns.
void ListDateColumns(KDTabDati* table, ListaContCampo& out) {
    if (table == nullptr) return;
    ContCampo none;
    none.SetField(2, TableText(*table, kIdNone));
    out.Add(none);
    const ColonnaList& cols = table->GetColumnList();
    for (int i = 0; i < cols.GetColumnCount(); ++i) {
        TipoColonna col;
        if (!cols.GetColumnAt(i, col) || col.GetFieldDef().GetType() != TipoDefCampo::Date)
            continue;
        CStringA number;
        number.SetInt(col.GetFieldNumber(), true);
        ContCampo entry;
        entry.SetField(1, number);
        entry.SetField(2, Padded(col.GetName(), kChoiceKeyWidth) + col.GetDescription());
        out.Add(entry);
    }
}

// Appends to the text, beginning with a line break, and leaves it as it was when it returns false.
bool GetTransactionCaption(KDTabDati* table, int row, CStringA& text) {
    if (table == nullptr) return false;
    TipoRiga r;
    table->GetRow(row, r);
    const int id = table->GetId();
    // These tables get a caption even when date and document are empty; accounts and exchange
    // rates need their key cell filled.
    if (id == kIdTransactions || id == kIdVatReport || id == kIdAccountCard) {
        CStringA date = r.FieldText(kFieldTransDate);
        date.FormatDateLong();
        text += "\n" + ColumnHeader(*table, kFieldTransDate) + ": " + date + "   " +
                ColumnHeader(*table, kFieldTransDoc) + ": " + r.FieldText(kFieldTransDoc);
        return true;
    }
    if ((id == kIdAccounts || id == kIdOldAccounts) && r.FieldText(kAccount).HasText()) {
        text += "\n" + ColumnHeader(*table, kAccount) + ": " + r.FieldText(kAccount) + "  " +
                r.FieldText(kAccountDescription);
        return true;
    }
    if (id == kIdExchangeRates && r.FieldText(kFieldRateCurrency).HasText()) {
        text += "\n" + ColumnHeader(*table, kFieldRateCurrency) + ": " + r.FieldText(kFieldRateCurrency) + "  " +
                r.FieldText(kFieldRateDescription);
        return true;
    }
    return false;
}

// The second heading goes with the values, or it would stay above an emptied column.
void ClearPeriodColumns(KDTabDati& accounts) {
    RigaList& rows = accounts.GetRows();
    for (int f = kFirstPeriodColumn; f <= kLastPeriodColumn; ++f) {
        rows.RemoveField(f);
        accounts.GetViews().SetColumnHeader2(f, CStringA());
    }
}

// Undoes the lock in three places: the lock cells, the rows' protection and the lock date in the
// base data. Without a transactions table the date is kept as well.
void ClearTransactionLock(DatiBaseConta& base, KDTabDati* transactions) {
    if (transactions == nullptr) return;
    RigaList& rows = transactions->GetRows();
    for (int f : std::initializer_list<int>{kFieldLockNum, kFieldLockAmt, kFieldLockCrcProgr, kFieldLockCrcLine}) rows.RemoveField(f);
    ForEachRowOf(rows, [](TipoRiga& row, int) {
        // Just level 2 belongs to the lock; rows with another protection, such as the level 1
        // counted in AddTableStatistics, keep it.
        if (row.GetProtection() == 2) row.SetProtection(0);
    });
    base.DataMaxBloccoRegistrazioni.Clear();
}

// Removes leftover lock cells from a row that is not locked itself. A row at protection 2 is left
// alone, and so is one without a lock number, even if it has other lock cells. True means that
// cells were removed.
bool ClearRowLock(TipoRiga& row) {
    if (row.GetProtection() == 2 || !row.FieldText(kFieldLockNum).HasText()) return false;
    for (int f : std::initializer_list<int>{kFieldLockNum, kFieldLockAmt, kFieldLockCrcProgr, kFieldLockCrcLine}) row.RemoveField(f);
    return true;
}

// The result says that the field is one of those handled, not that the text changed. After it
// "-V10" and "V10" are the same code, and any two rates are equal because both become empty.
bool NormalizeVatCellValue(int tableId, int field, CStringA& text) {
    const bool rowTable = tableId == kIdTransactions || tableId == kIdVatReport ||
                          tableId == kIdAccountCard;
    if ((rowTable && field == kFieldVatCode) || (tableId == kIdVatCodes && field == kFieldVatCodeCode)) {
        TakeMinusSign(text, 0);
        return true;
    }
    if ((rowTable && field == kFieldVatRate) || (tableId == kIdVatCodes && field == kFieldVatCodePercent)) {
        text.Clear();
        return true;
    }
    return false;
}

// A negative accountRow stands for no account and empties the field. Returns true just when the
// text differs, so a repeated call reports no change.
bool CopyAccountDescription(KDTabDati* accounts, int accountRow, TipoRiga& row, int field) {
    if (accounts == nullptr) return false;
    CStringA description;
    if (accountRow >= 0) accounts->GetCellText(accountRow, kAccountDescription, description);
    if (row.FieldText(field) == description) return false;
    row.SetFieldText(field, description);
    return true;
}

// Adds a block for the VAT codes table, whose field numbers the digest uses. Does nothing for a
// table that belongs to no document.
void AddTableStatistics(int, KDTabDati* table) {
    if (table == nullptr) return;
    KelCartella* document = CartellaOf(table);
    if (document == nullptr) return;
    int errors = 0, messages = 0, protectedRows = 0;
    ForEachRowOf(table->GetRows(), [&](const TipoRiga& row, int) {
        if (row.GetStatus() == 2) ++errors;
        if (row.GetStatus() == 1) ++messages;
        if (row.GetProtection() == 1) ++protectedRows;
    });
    auto count = [](int n) {
        CStringA text;
        text.SetInt(n, false);
        return text;
    };
    // Lists the columns that enter the digest: code, due flag and percentage. The description is
    // not among them.
    ContCampo digested;
    digested.SetFieldInt(1, kFieldVatCodeCode);
    digested.SetFieldInt(2, kFieldVatCodeDue);
    digested.SetFieldInt(3, kFieldVatCodePercent);
    CStringA chain = table->GetRows().ChainDigest(digested, false);
    // Shortened to its first 8 characters for display; a shorter one is left as it is.
    if (chain.Length() > 8) chain.SetLength(8);
    // An empty row sets the block apart from what precedes it, so it has to be added before the
    // title.
    document->AddStatisticsRow(0, CStringA(), 0);
    document->AddStatisticsRow(kIdTransactionsTitle, CStringA(), BoldStyleNumber());
    document->AddStatisticsRow(kIdRowCount, count(table->RowCount()), 0);
    document->AddStatisticsRow(kIdChainDigest, chain, 0);
    document->AddStatisticsRow(kIdErrorRows, count(errors), 0);
    document->AddStatisticsRow(kIdMessageRows, count(messages), 0);
    document->AddStatisticsRow(kIdProtectedRows, count(protectedRows), 0);
}
