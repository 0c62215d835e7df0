/*
 * Decides which incoming rows of a merged document join the accounts and VAT codes tables, warns
 * after edits of a VAT code row, and adjusts the VAT and date columns of transactions. The merge
 * entry points pick a rule by table id, and rows for tables without a rule are accepted. Keys are
 * looked up in the live table, so a row added earlier counts when the next one is tested. Nothing
 * here inserts a row: the caller acts on the returned answer.
 */
#include "accounting/accountingrows.h"

#include "accounting/accountingcolumns.h"
#include "accounting/amountarithmetic.h"
#include "accounting/tableids.h"
#include "base/msgmgr.h"
#include "base/posizione.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

namespace {

constexpr int kMsgVatCodeDiffers = 5157;
constexpr int kMsgVatCodeTwice = 5296;
constexpr int kMsgVatCodeLocked = 5297;
constexpr int kLockedProtection = 2;
constexpr int kFieldAccountGroup = 10;
constexpr int kFieldAccountKey = 11;

CStringA FieldOf(const TipoRiga& row, int field) {
    CStringA text;
    row.GetFieldText(field, text);
    return text;
}

// A blank key counts as not held, so rows without an account or a group are not taken for
// duplicates of each other.
bool HasKey(KDTabDati& table, int field, const CStringA& key) {
    int found = -1;
    return key.HasText() && table.FindRowByKey(field, key, found);
}

// One match is enough to drop the row: either its account or its group is already in the table.
bool MergeAccountRow(KDTabDati& table, const TipoRiga& row) {
    return !HasKey(table, kFieldAccountKey, FieldOf(row, kFieldAccountKey)) &&
           !HasKey(table, kFieldAccountGroup, FieldOf(row, kFieldAccountGroup));
}

// A code already there with the same rate, account and side.
bool SameVatCodeThere(KDTabDati& table, const TipoRiga& row, bool& there) {
    const CStringA code = FieldOf(row, kFieldVatCodeCode);
    int found = -1;
    there = code.HasText() && table.FindRowByKey(kFieldVatCodeCode, code, found);
    if (!there) return false;
    TipoRiga existing;
    table.GetRow(found, existing);
    bool same = true;
    for (int field : {kFieldVatCodePercent, kFieldVatCodeAccount, kFieldVatCodeDue})
        same = same && FieldOf(row, field).Equals(FieldOf(existing, field));
    return same;
}

// With V1 at 8 in the table, an incoming V1 at 8 with equal account and side is dropped; at 10 it
// is announced and still joins.
bool MergeVatCode(KDTabDati& table, const TipoRiga& row) {
    bool there = false;
    if (SameVatCodeThere(table, row, there)) return false;
    if (!there) return true;
    const CStringA code = FieldOf(row, kFieldVatCodeCode);
    if (MsgMgr* messages = GetMsgMgr(); messages != nullptr)
        messages->ShowItemMessageAt(&table, code, kMsgVatCodeDiffers, Posizione(table.RowCount(), -1));
    return true;
}

}  // namespace

namespace {

bool HeldByAnotherRow(const KDTabDati& codes, int row, const CStringA& code) {
    const RigaList& rows = codes.GetRows();
    for (int r = 0; r < rows.RowCount(); ++r) {
        const TipoRiga* other = rows.RowAt(r);
        if (r != row && other != nullptr && FieldOf(*other, kFieldVatCodeCode) == code) return true;
    }
    return false;
}

// Only rows whose protection equals 2 count. The sign is taken off a copy, so a row holding "-V1"
// matches V1 and keeps its text.
bool UsedByLockedRows(const KDTabDati& transactions, const CStringA& code) {
    const RigaList& rows = transactions.GetRows();
    for (int r = 0; r < rows.RowCount(); ++r) {
        const TipoRiga* row = rows.RowAt(r);
        if (row == nullptr || row->GetProtection() != kLockedProtection) continue;
        CStringA used = FieldOf(*row, kFieldVatCode);
        TakeMinusSign(used, 0);  // a credit note uses the code too
        if (used == code) return true;
    }
    return false;
}

}  // namespace

// Reads the code from the table, so the edit must already be stored there.
void TellVatCodeEdit(KDTabDati& codes, const KDTabDati* transactions, int row, int column) {
    const TipoRiga* edited = codes.GetRows().RowAt(row);
    MsgMgr* messages = GetMsgMgr();
    if (edited == nullptr || messages == nullptr) return;
    const CStringA code = FieldOf(*edited, kFieldVatCodeCode);
    if (!code.HasText()) return;
    const bool whole = column == -1;
    if ((whole || column == kFieldVatCodeCode) && HeldByAnotherRow(codes, row, code))
        messages->ShowItemMessageAt(&codes, code, kMsgVatCodeTwice, Posizione(row, -1));
    const bool computesVat = whole || column == kFieldVatCodeDue ||
                             column == kFieldVatCodePercent || column == kFieldVatCodeAccount ||
                             column == kFieldVatCodeNet || column == kFieldVatCodeGross;
    // A transaction takes its code's first row: a later row of the same code is used by none.
    int used = -1;
    // The scan of the transactions comes last, after the cheaper tests. With the same code in rows
    // 3 and 7, an edit of row 7 finds used = 3 and gives no message about locked rows.
    if (computesVat && transactions != nullptr &&
        codes.FindRowByKey(kFieldVatCodeCode, code, used) && used == row &&
        UsedByLockedRows(*transactions, code))
        messages->ShowItemMessageAt(&codes, code, kMsgVatCodeLocked, Posizione(row, -1));
}

void ClearVatColumns(RigaList& rows) {
    // Relies on the VAT field numbers being contiguous between these two constants.
    for (int field = kFieldVatTaxable; field <= kFieldVatRateEff; ++field) rows.RemoveField(field);
}

// A value date already entered is kept.
void FillValueDateFromDocDate(TipoRiga& row) {
    const CStringA docDate = FieldOf(row, kFieldDateDoc);
    if (docDate.HasText() && !FieldOf(row, kFieldDateValue).HasText())
        row.SetFieldText(kFieldDateValue, docDate);
}

// A code present with other values gives true here too, matching the merge that adds it.
bool TakesVatCodeRow(KDTabDati& table, const TipoRiga& row) {
    bool there = false;
    switch (table.GetId()) {
    case kIdAccounts:
    case kIdOldAccounts: return MergeAccountRow(table, row);
    case kIdVatCodes: return !SameVatCodeThere(table, row, there);
    default: return true;
    }
}

bool MergeVatCodeRow(KDTabDati& table, TipoRiga& row) {
    switch (table.GetId()) {
    case kIdAccounts:
    case kIdOldAccounts: return MergeAccountRow(table, row);
    case kIdVatCodes: return MergeVatCode(table, row);
    default: return true;
    }
}
