// Documents of the oldest format: their tables are rebuilt column by column in the kind's new
// tables through field maps (old field -> new field); fields not mapped are dropped, the
// user's own columns keep their numbers.
#include "exchange/oldfileconversion.h"

#include "base/contcampo.h"
#include "cashbook/contcassabase.h"
#include "addressbook/kelrubrica.h"
#include "documents/kelcartella.h"
#include "documents/tablecopy.h"
#include "doubleentry/contdoppiabase.h"
#include "reports/contprosp1.h"
#include "reports/dichiarazioneiva.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipovistelist.h"

#include <initializer_list>
#include <optional>
#include <utility>

namespace {

// Tables of the new document. The old numbering differs: 110 means the VAT codes here and the
// exchange rates in kOldRates.
constexpr int kIdAccounts = 100;
constexpr int kIdTransactions = 103;
constexpr int kIdRates = 105;
constexpr int kIdVatCodes = 110;

// Old tables of the oldest format.
constexpr int kOldFirst = 100;
// What the second old table holds depends on the kind: transactions for the cash book and the
// double entry without the old kind code, further accounts for the one with it, VAT codes for the
// VAT declaration.
constexpr int kOldSecond = 101;
constexpr int kOldThird = 102;
constexpr int kOldRates = 110;

// Transactions and VAT codes of today.
constexpr int kFieldDebit = 50;
constexpr int kFieldCredit = 51;
// In the double entry with the old kind code, field 21 holds the single account between the copy
// and SpreadSingleAccount; ConvertVersion2DoubleEntry fills 21 with ordinary row data instead.
constexpr int kFieldSingleOld = 21;
constexpr int kFieldVatCode = 26;
constexpr int kFieldVatRate = 27;
constexpr int kVatCode = 11;
constexpr int kVatIsDue = 15;
constexpr int kVatRate = 16;
constexpr int kVatAccount = 17;
constexpr int kVatIsNet = 18;

using Coppie = std::initializer_list<std::pair<int, int>>;

// The array is indexed by the old field and holds the new one. The first number of a pair is used
// directly as the index, so it must be at least 0 and below kFieldMapSize.
struct Mappa {
    int map[kFieldMapSize];
    explicit Mappa(Coppie pairs) {
        ClearFieldMap(map);
        Add(pairs);
    }
    void Add(Coppie pairs) {
        for (const auto& [from, to] : pairs) map[from] = to;
    }
};

CStringA Text(const TipoRiga& row, int field) {
    CStringA text;
    row.GetFieldText(field, text);
    return text;
}

CStringA Field(const ContCampo& record, int tag) {
    CStringA text;
    record.GetField(tag, text);
    return text;
}

template <class Fn>
void ForEachRow(KDTabDati& table, Fn fn) {
    RigaList& rows = table.GetRows();
    for (int i = 0; i < rows.RowCount(); ++i)
        if (TipoRiga* row = rows.RowAt(i)) fn(*row);
}

// Rows and memorized lines take separate maps because ConvertVersion2DoubleEntry carries one field
// fewer for the memorized lines.
void CopyMapped(KDTabDati* to, const KDTabDati* from, const Mappa& rows, const Mappa& memorized) {
    CopyRowsMapped(to, from, rows.map);
    CopyMemorizedLinesMapped(to, from, memorized.map);
}

void CopyMapped(KDTabDati* to, const KDTabDati* from, const Mappa& both) {
    CopyMapped(to, from, both, both);
}

// A single account fills an empty debit and an empty credit.
void SpreadSingleAccount(TipoRiga& row, const CStringA& single) {
    CStringA debit = Text(row, kFieldDebit);
    CStringA credit = Text(row, kFieldCredit);
    // With debit "1020", an empty credit and single "4000", the credit becomes "4000" and the
    // debit stays. When both are typed, the single account has no effect.
    if (single.HasText()) {
        if (!debit.HasText()) debit = single;
        if (!credit.HasText()) credit = single;
    }
    row.SetFieldText(kFieldDebit, debit);
    row.SetFieldText(kFieldCredit, credit);
}

// The VAT code a transaction of the older program gets from its group and rate, with the VAT
// codes table row that defines it.
void MakeVatCode(TipoRiga& row, KDTabDati* vatCodes, const ContCampo& applicationData) {
    CStringA rate = Text(row, kFieldVatRate);
    // A row without a rate keeps the bare group in its code field and defines no VAT code.
    if (!rate.HasText()) return;
    const CStringA group = Text(row, kFieldVatCode);
    // A leading minus marks VAT due. Rate -6.5 with group "B" gives code "B-6.5", without a group
    // "V6.5", and the row's rate becomes 6.5; rate 6.5 gives "B6.5" or "A6.5". The two directions
    // of one rate thus get different codes.
    const bool negative = rate.StartsWith("-");
    CStringA code;
    if (negative) {
        CStringA positive = rate;
        positive.MakePositive();
        // With a group, the code is built while rate still has its minus; the positive rate
        // replaces it just afterwards.
        code = group.HasText() ? group + rate : CStringA("V") + positive;
        rate = positive;
        row.SetFieldText(kFieldVatRate, rate);
    } else {
        code = group.HasText() ? group + rate : CStringA("A") + rate;
    }
    row.SetFieldText(kFieldVatCode, code);
    // Without a VAT codes table the transaction still has its code; just the defining row is left
    // out.
    if (!code.HasText() || vatCodes == nullptr) return;
    int found = -1;
    // The first transaction with a code defines it. Later ones find that row and add nothing, so
    // an existing definition is not overwritten.
    if (vatCodes->FindRowByKey(kVatCode, code, found)) return;
    if (!vatCodes->AddEmptyRow()) return;
    // The index relies on AddEmptyRow putting the new row at the end.
    const int at = vatCodes->GetRows().RowCount() - 1;
    auto set = [&](int field, CStringA value) { (void)vatCodes->SetCellText(at, field, value); };
    set(kVatCode, code);
    // Application data field 11 gives the account for negative rates, field 10 the one for the
    // others.
    if (negative) {
        set(kVatIsDue, "1");  // the flag's own form: the column refuses any other text
        set(kVatAccount, Field(applicationData, 11));
    } else {
        set(kVatAccount, Field(applicationData, 10));
    }
    set(kVatRate, rate);
    // The code is marked net unless field 12 is above zero: 0 sets the flag, 1 leaves it unset.
    if (!(Field(applicationData, 12).ToLongDouble() > 0)) set(kVatIsNet, "1");
}

}  // namespace

// Chooses the conversion by the new document's kind. Double entry gets its finishing steps here,
// as they depend on rates and transactions together. A kind outside the list answers false, which
// differs from the steps that skip a foreign kind with true.
bool ConvertVersion2Data(KelCartella* newDocument, KelCartella* oldDocument,
                         const ContCampo& applicationData) {
    if (newDocument == nullptr || oldDocument == nullptr) return false;
    KelAction* kind = newDocument->GetAction();
    // The old rows hold only what was typed, in protected rows too: every row is worked out.
    std::optional<ContabilitaBase::RigheProtetteRielaborate> all;
    // Optional because a kind outside accounting has nothing to put in it. It lives until the
    // function returns, so it also covers the rechecks made inside the conversions called below.
    if (auto* accounting = dynamic_cast<ContabilitaBase*>(kind)) all.emplace(*accounting);
    if (auto* doubleEntry = dynamic_cast<ContDoppiaBase*>(kind)) {
        const bool copied =
            oldDocument->HasOldKindCode()
                ? ConvertVersion2OldDoubleEntry(newDocument, oldDocument)
                : ConvertVersion2DoubleEntry(newDocument, oldDocument, applicationData);
        // The order matters: the multipliers in the rates table are turned first, then
        // FillTransactionMultipliers copies them into the transactions, and the recheck comes last
        // to work from the filled rows.
        if (!copied || !ConvertVersion3ExchangeRates(newDocument)) return false;
        FillTransactionMultipliers(newDocument);
        doubleEntry->ApplyAmountFormats();
        doubleEntry->RetitleCurrencyColumns(nullptr);
        doubleEntry->RecheckAllInPane();
        return true;
    }
    if (dynamic_cast<ContCassaBase*>(kind) != nullptr)
        return ConvertVersion2CashBook(newDocument, oldDocument);
    if (dynamic_cast<ContProsp1*>(kind) != nullptr)
        return ConvertVersion2Reports(newDocument, oldDocument);
    if (dynamic_cast<DichiarazioneIva*>(kind) != nullptr)
        return ConvertVersion2VatDeclaration(newDocument, oldDocument);
    if (dynamic_cast<KelRubrica*>(kind) != nullptr)
        return ConvertVersion2AddressBook(newDocument, oldDocument);
    return false;
}

// One table is converted, with no recheck afterwards. Old field 31 arrives as 10 and old field 2
// as 12, for example.
bool ConvertVersion2Reports(KelCartella* newDocument, KelCartella* oldDocument) {
    KDTabDati* old = oldDocument->FindTable(kOldFirst);
    KDTabDati* mine = newDocument->FindTable(kIdReportDefinitions);
    if (old == nullptr || mine == nullptr) return false;
    CopyUserColumns(mine, old);
    CopyMapped(mine, old, Mappa({{2, 12}, {31, 10}, {33, 14}, {35, 18}, {36, 19}}));
    return true;
}

// Both tables and the kind are checked before anything is copied, so a false answer leaves the new
// document as it was.
bool ConvertVersion2CashBook(KelCartella* newDocument, KelCartella* oldDocument) {
    KDTabDati* oldAccounts = oldDocument->FindTable(kOldFirst);
    KDTabDati* oldTransactions = oldDocument->FindTable(kOldSecond);
    auto* kind = dynamic_cast<ContCassaBase*>(newDocument->GetAction());
    KDTabDati* accounts = newDocument->FindTable(kIdAccounts);
    KDTabDati* transactions = newDocument->FindTable(kIdTransactions);
    if (oldAccounts == nullptr || oldTransactions == nullptr || kind == nullptr ||
        accounts == nullptr || transactions == nullptr)
        return false;
    CopyUserColumns(accounts, oldAccounts);
    CopyMapped(accounts, oldAccounts,
               Mappa({{1, 10}, {2, 11}, {3, 14}, {4, 12}, {6, 26}, {7, 27}, {8, 25}, {9, 35}}));
    CopyUserColumns(transactions, oldTransactions);
    CopyMapped(
        transactions, oldTransactions,
        Mappa({{1, 10}, {2, 11}, {3, 12}, {4, 50}, {5, 51}, {6, 52}, {7, 53}, {8, 20}, {16, 26}}));
    // When called through ConvertVersion2Data, this runs while its RigheProtetteRielaborate object
    // is alive, so protected rows are worked out too.
    kind->RecheckAllInPane();
    return true;
}

// The two old accounts tables share one field map and go into today's single accounts table. The
// second may be missing; the first and the transactions may not.
bool ConvertVersion2OldDoubleEntry(KelCartella* newDocument, KelCartella* oldDocument) {
    KDTabDati* oldAccounts = oldDocument->FindTable(kOldFirst);
    KDTabDati* oldAccounts2 = oldDocument->FindTable(kOldSecond);
    KDTabDati* oldTransactions = oldDocument->FindTable(kOldThird);
    auto* kind = dynamic_cast<ContDoppiaBase*>(newDocument->GetAction());
    KDTabDati* accounts = newDocument->FindTable(kIdAccounts);
    KDTabDati* transactions = newDocument->FindTable(kIdTransactions);
    if (oldAccounts == nullptr || oldTransactions == nullptr || kind == nullptr ||
        accounts == nullptr || transactions == nullptr)
        return false;
    // The warning waits for the table checks, so a document that fails them shows none.
    ReportIncompleteConversion();
    CopyUserColumns(accounts, oldAccounts);
    CopyUserColumns(transactions, oldTransactions);
    const Mappa accountMap({{1, 10}, {2, 11}, {3, 14}, {4, 12}, {5, 24}, {9, 35}});
    CopyMapped(accounts, oldAccounts, accountMap);
    if (oldAccounts2 != nullptr) CopyMapped(accounts, oldAccounts2, accountMap);
    // Amount, debit and credit change places: old 4 goes to 52, 5 to 50 and 6 to 51. Old 7, the
    // single account, is parked in 21 for the loop below.
    CopyMapped(
        transactions, oldTransactions,
        Mappa({{1, 10}, {2, 11}, {3, 12}, {4, 52}, {5, 50}, {6, 51}, {7, 21}, {8, 20}, {20, 26}}));
    ForEachRow(*transactions, [](TipoRiga& row) {
        const CStringA single = Text(row, kFieldSingleOld);
        // The parking place is emptied because field 21 has another use in today's transactions;
        // the account would otherwise turn up there.
        row.RemoveField(kFieldSingleOld);
        SpreadSingleAccount(row, single);
    });
    kind->RecheckAllInPane();
    return true;
}

// The kind's VAT and currency settings decide which old fields come over. There is no recheck
// here: ConvertVersion2Data makes it after turning the rates and filling the multipliers.
bool ConvertVersion2DoubleEntry(KelCartella* newDocument, KelCartella* oldDocument,
                                const ContCampo& applicationData) {
    KDTabDati* oldAccounts = oldDocument->FindTable(kOldFirst);
    KDTabDati* oldTransactions = oldDocument->FindTable(kOldSecond);
    auto* kind = dynamic_cast<ContDoppiaBase*>(newDocument->GetAction());
    KDTabDati* accounts = newDocument->FindTable(kIdAccounts);
    KDTabDati* transactions = newDocument->FindTable(kIdTransactions);
    if (oldAccounts == nullptr || oldTransactions == nullptr || kind == nullptr ||
        accounts == nullptr || transactions == nullptr)
        return false;
    DatiBaseConta& base = kind->GetDatiBase();
    const bool vat = base.conIva != 0;
    const bool currencies = base.conDivise != 0;
    // base is a reference, so these go straight into the new document's data.
    // FillTransactionMultipliers later compares transaction currencies with DivisaBase to pass
    // over rows in the base currency.
    if (currencies) {
        base.DivisaBase = Field(applicationData, 20);
        base.ContoUtiliDiCambio = Field(applicationData, 21);
        base.ContoPerditeDiCambio = Field(applicationData, 22);
    }
    CopyUserColumns(accounts, oldAccounts);
    CopyUserColumns(transactions, oldTransactions);

    Mappa accountMap(
        {{1, 11}, {2, 12}, {3, 13}, {4, 15}, {5, 16}, {11, 35}, {13, 37}, {18, 10}, {19, 14}});
    // Accounts take either old 40 and 41 or old 7; the alternative not chosen is dropped.
    if (currencies)
        accountMap.Add({{40, 50}, {41, 51}});
    else
        accountMap.Add({{7, 24}});
    CopyMapped(accounts, oldAccounts, accountMap);

    Mappa rowMap({{1, 10},
                  {2, 11},
                  {3, 12},
                  {4, 50},
                  {5, 51},
                  {6, 52},
                  {7, 20},
                  {8, 21},
                  {25, 15},
                  {26, 16},
                  {27, 17}});
    // Old 13 is the VAT group. It lands in 26, where MakeVatCode reads it and then writes the
    // finished code over it.
    if (vat) rowMap.Add({{13, 26}});
    if (currencies) rowMap.Add({{40, 70}, {41, 71}, {42, 72}});
    // The memorized lines never carry a VAT rate over.
    Mappa memorizedMap = rowMap;
    // Added after the memorized map was copied from rowMap. Moved above that copy, it would give
    // the memorized lines a rate as well.
    if (vat) rowMap.Add({{9, 27}});
    CopyMapped(transactions, oldTransactions, rowMap, memorizedMap);

    // Old field 4, the multiplier, arrives in 13 with its old sign, which
    // ConvertVersion3ExchangeRates turns later. A missing rates table skips the step without
    // failing the conversion.
    if (currencies) {
        KDTabDati* oldRates = oldDocument->FindTable(kOldRates);
        KDTabDati* rates = newDocument->FindTable(kIdRates);
        if (oldRates != nullptr && rates != nullptr)
            CopyMapped(
                rates, oldRates,
                Mappa({{1, 10}, {2, 11}, {3, 12}, {4, 13}, {5, 14}, {6, 15}, {7, 16}, {8, 17}}));
    }
    KDTabDati* vatCodes = newDocument->FindTable(kIdVatCodes);
    ForEachRow(*transactions, [&](TipoRiga& row) { MakeVatCode(row, vatCodes, applicationData); });
    if (currencies) kind->RetitleCurrencyColumns(nullptr);
    return true;
}

// The old tables come in the opposite order here: transactions first, codes second. Rates are
// copied with their sign, and the loop then splits each negative one into a rate and a flag.
bool ConvertVersion2VatDeclaration(KelCartella* newDocument, KelCartella* oldDocument) {
    KDTabDati* oldTransactions = oldDocument->FindTable(kOldFirst);
    KDTabDati* oldCodes = oldDocument->FindTable(kOldSecond);
    auto* kind = dynamic_cast<DichiarazioneIva*>(newDocument->GetAction());
    if (oldTransactions == nullptr || oldCodes == nullptr || kind == nullptr) return false;
    KDTabDati* codes = kind->GetVatCodesTable();
    KDTabDati* transactions = kind->GetTransactionsTable();
    if (codes == nullptr || transactions == nullptr) return false;
    CopyUserColumns(codes, oldCodes);
    CopyUserColumns(transactions, oldTransactions);
    CopyMapped(codes, oldCodes, Mappa({{2, kVatCode}, {3, 12}, {5, kVatRate}}));
    CopyMapped(transactions, oldTransactions,
               Mappa({{1, 10}, {2, 11}, {3, 12}, {7, 50}, {14, 26}, {20, 31}}));
    // The old program marked a due rate by its minus sign; today the code says it.
    ForEachRow(*codes, [](TipoRiga& row) {
        CStringA rate = Text(row, kVatRate);
        // Rate "-6.5" becomes 6.5 with the due flag set; 6.5 stays as it is and its flag is not
        // touched.
        if (!rate.StartsWith("-")) return;
        rate.MakePositive();
        row.SetFieldText(kVatRate, rate);
        row.SetFieldText(kVatIsDue, "1");
    });
    // Follows the loop so that the recalculation starts from positive rates and set flags.
    kind->RecalculateAll();
    return true;
}

// No field map is used: the rows are taken over whole, and the fields of the old program's columns
// are then renumbered one column at a time.
bool ConvertVersion2AddressBook(KelCartella* newDocument, KelCartella* oldDocument) {
    auto* kind = dynamic_cast<KelRubrica*>(newDocument->GetAction());
    KDTabDati* old = oldDocument->FindTable(kOldFirst);
    KDTabDati* mine = kind != nullptr ? kind->GetTable() : nullptr;
    if (old == nullptr || mine == nullptr) return false;
    CopyUserColumns(mine, old);
    // The rows still carry the old field numbers here, which can clash with today's until the loop
    // has moved them.
    mine->GetRows().Assign(old->GetRows());
    mine->GetSecondRows().Assign(old->GetSecondRows());
    // The old program's own columns have no place among today's: they become user columns,
    // numbered from the first free one, and keep their data.
    ColonnaList view;
    // A local list, read after CopyUserColumns so that the search for free numbers starts from the
    // table's state with the user's columns in place.
    mine->GetViews().GetView(view, 0);
    ColonnaList theirs;
    old->GetViews().GetView(theirs, 0);
    TipoColonna c;
    for (int i = 0; theirs.GetColumnAt(i, c); ++i) {
        const int field = c.GetFieldNumber();
        // CopyUserColumns has already dealt with these, and they keep their numbers.
        if (field >= kFirstUserField) continue;
        // The number is sought in view, which receives the column at the end of the pass. Without
        // that insertion the next old column would draw the same number and its data would mix
        // with this one's.
        const int free = view.GetFreeFieldNumber();
        // Both row sets and the column definition must move to the same number; a set left behind
        // would hold data that the column does not show.
        mine->GetRows().RenumberField(field, free);
        mine->GetSecondRows().RenumberField(field, free);
        c.SetFieldNumber(free);
        c.SetVisible(true);
        view.InsertColumnAt(c, -1);
    }
    // Until this call the added columns exist just in the local list, while the rows already use
    // their numbers.
    mine->GetViews().StoreView(view);
    return true;
}
