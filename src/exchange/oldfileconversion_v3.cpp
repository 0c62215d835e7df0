// Documents of the previous format: their tables already have today's layout but for the lock
// columns, the sign of the exchange-rate multipliers, the settings kept in the header items and
// the currency symbols of the time.
#include "exchange/oldfileconversion.h"

#include "accounting/accountingcolumns.h"
#include "accounting/storicocambi.h"
#include "base/contcampo.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "base/posizione.h"
#include "cashbook/contcassabase.h"
#include "documents/cartellahost.h"
#include "documents/kelcartella.h"
#include "documents/storagetype.h"
#include "doubleentry/contdoppiabase.h"
#include "platform/uihost.h"
#include "reports/dichiarazioneiva.h"
#include "addressbook/kelrubrica.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipovistelist.h"

#include <iterator>

namespace {

// Table 101 matters just for documents with the old kind code, whose second accounts table is
// appended to the first.
constexpr int kIdAccounts = 100;
constexpr int kIdAccounts2 = 101;
constexpr int kIdTransactions = 103;
constexpr int kIdRates = 105;
// Both ends are included in the loop over the views; a number without a table in both documents is
// passed over.
constexpr int kFirstViewTable = 100;
constexpr int kLastViewTable = 120;
// Header items of the old basic data that hold the double-entry kind's saved options.
constexpr int kFirstOptionItem = 2;
// Items 0 and 1 do not travel this way: ConvertVersion3Settings spreads their fields over named
// parameters.
constexpr int kLastOptionItem = 4;

constexpr int kMsgIncompleteConversion = 9442;
constexpr int kMsgConvertSymbols = 7434;
constexpr int kMsgProgramName = 3151;

// Transactions: debit, credit and amount of today; amount, debit, credit and the single account
// of the older layout.
constexpr int kFieldDebit = 50;
constexpr int kFieldCredit = 51;
constexpr int kFieldAmount = 52;
// The two layouts overlap: 50 is the old amount and today's debit, 51 the old debit and today's
// credit, 52 the old credit and today's amount. A row must therefore be read completely before it
// is rewritten.
constexpr int kOldAmount = 50;
constexpr int kOldDebit = 51;
constexpr int kOldCredit = 52;
constexpr int kOldSingle = 53;
// The old range runs to 55, though nothing is read from 54 and 55; the conversion just clears
// them.
constexpr int kOldLastField = 55;
constexpr int kFieldCurrency = 70;
constexpr int kFieldMultiplier = 73;
// Accounts.
constexpr int kFieldAccountCurrency = 50;
// Exchange rates.
constexpr int kRateCurrency = 10;
constexpr int kRateMultiplier = 13;
constexpr int kRateRate = 14;
constexpr int kRateOpening = 15;
constexpr int kRateDate = 19;
// Lock columns.
constexpr int kLockNumber = 13;
// The lock number and amount get new column definitions as well; for the chain and the line just
// the stored values are removed.
constexpr int kLockAmount = 48;
constexpr int kLockChain = 14;
constexpr int kLockLine = 49;

// Null stands both for a missing document and for another kind, so callers use it as their test
// for having nothing to do.
ContDoppiaBase* DoubleEntryOf(KelCartella* doc) {
    return doc != nullptr ? dynamic_cast<ContDoppiaBase*>(doc->GetAction()) : nullptr;
}

ContCassaBase* CashBookOf(KelCartella* doc) {
    return doc != nullptr ? dynamic_cast<ContCassaBase*>(doc->GetAction()) : nullptr;
}

CStringA Text(const TipoRiga& row, int field) {
    CStringA text;
    row.GetFieldText(field, text);
    return text;
}

template <class Fn>
void ForEachRow(KDTabDati& table, Fn fn) {
    RigaList& rows = table.GetRows();
    for (int i = 0; i < rows.RowCount(); ++i)
        if (TipoRiga* row = rows.RowAt(i)) fn(*row);
}

// Owner window for the question about currency symbols; null when there is no host, and the box
// then has no owner.
pl::TWindow* ClientWindow() {
    CartellaHost* host = GetCartellaHost();
    return host != nullptr ? host->GetClientWindow() : nullptr;
}

// The header items where the double-entry kind keeps its saved options.
void CarryOptionItems(KelCartella& to, const KelCartella& from) {
    // ConvertVersion3Document calls this twice, before and after writing the basic data, because
    // the writing replaces these items.
    for (int i = kFirstOptionItem; i <= kLastOptionItem; ++i)
        to.GetBasicData().extraHeader[i] = from.GetBasicData().extraHeader[i];
}

void Put(RigaList& rows, const CStringA& value, const char* k1, const char* k2, const char* k3) {
    rows.SetParameter(value, k1, k2, k3);
}

CStringA Field(const ContCampo& item, int tag) {
    CStringA text;
    item.GetField(tag, text);
    return text;
}

// One replacement: a symbol as typed in the old file and the code put in its place. Several
// symbols may share a code, as "SFR" and "FRS" both give "CHF".
struct Simbolo {
    const char* oldSymbol;
    const char* newCode;
};
// Down the first pair of columns of the old list, then the second, then the third. The codes
// are those the old program wrote, "FFR" and "NKK" included.
const Simbolo kSimboli[] = {
    {"$AU", "AUD"},  {"\xA3IR", "IEP"}, {"DKR", "DKK"}, {"DM", "DEM"},  {"ECU", "EUR"},
    {"EURO", "EUR"}, {"ESC", "PTE"},    {"FBC", "BEF"}, {"FFE", "FFR"}, {"FF", "FFR"},
    {"FIN", "FIM"},  {"HFL", "NLG"},    {"LIT", "ITL"}, {"LST", "GBP"}, {"NKR", "NKK"},
    {"OES", "ATS"},  {"PTS", "ESP"},    {"SKR", "SEK"}, {"SFR", "CHF"}, {"FRS", "CHF"},
    {"US$", "USD"},  {"US", "USD"},     {"YEN", "JPY"},
};

}  // namespace

// Dialogs are switched on before the message and stay on afterwards. Without a message manager the
// conversion goes on without a warning.
void ReportIncompleteConversion() {
    if (MsgMgr* messages = GetMsgMgr()) {
        messages->SetShowDialogs(true);
        messages->ShowMessageAt(nullptr, kMsgIncompleteConversion, Posizione());
    }
}

// Works in two halves: the old document is first brought to today's layout in place, then its
// settings, tables and views go into the new one, where the rows are worked out again. A false
// answer can leave the old document partly changed in memory.
bool ConvertVersion3Document(StorageType& driver, KelCartella* newDocument,
                             KelCartella* oldDocument) {
    if (oldDocument == nullptr || newDocument == nullptr) return false;
    bool copyViews = true;
    // The old kind code means a different transactions layout, so the display of its views is not
    // carried over; the new document keeps its own.
    if (oldDocument->HasOldKindCode()) {
        copyViews = false;
        if (!ConvertOldDoubleEntryTables(oldDocument)) return false;
    }
    // The order counts: ConvertVersion3Settings stores the base currency among the driver's
    // parameters, and ConvertCurrencySymbols then looks for it there to replace its symbol. The
    // first step to fail stops the rest.
    if (!UpgradeVersion3LockColumns(oldDocument) || !ConvertVersion3ExchangeRates(oldDocument) ||
        !ConvertVersion3Settings(driver, oldDocument) ||
        !ConvertCurrencySymbols(driver, oldDocument))
        return false;

    ContDoppiaBase* doubleEntry = DoubleEntryOf(newDocument);
    if (doubleEntry != nullptr) {
        // With foreign currencies, too, the new document keeps its own view display.
        if (doubleEntry->GetDatiBase().conDivise) copyViews = false;
        CarryOptionItems(*newDocument, *oldDocument);
    }
    // The new document's own values are written first and the old parameters copied over them, so
    // an old setting wins where both exist.
    newDocument->CreateBasicTable();
    newDocument->WriteBasicData();
    newDocument->GetBasicTable()->GetRows().CopyParameters(driver.GetOldBasicData(), CStringA(),
                                                           CStringA(), CStringA());
    // Writing the basic data gave the kind's own options their place; the old ones win.
    if (doubleEntry != nullptr) CarryOptionItems(*newDocument, *oldDocument);
    // Loads the merged parameters back into the basic data. FillTransactionMultipliers depends on
    // this for the base currency, already with its new code.
    newDocument->ReadBasicData();
    newDocument->WriteCreationData();

    const bool addressBook = dynamic_cast<KelRubrica*>(newDocument->GetAction()) != nullptr;
    // The tables are taken over after the upgrade steps, so they arrive with the new lock columns,
    // turned multipliers and replaced symbols.
    newDocument->CopyTablesFrom(oldDocument, addressBook);
    if (copyViews) {
        for (int id = kFirstViewTable; id <= kLastViewTable; ++id) {
            KDTabDati* mine = newDocument->FindTable(id);
            KDTabDati* theirs = oldDocument->FindTable(id);
            if (mine != nullptr && theirs != nullptr)
                mine->GetViews().CopyDisplayFrom(theirs->GetViews());
        }
    }
    // The old file's rows come in with the figures of its own layout: every row is worked out
    // here, those the user protected too.
    if (doubleEntry != nullptr) {
        // The multipliers must be in the transactions before the recheck works the rows out.
        FillTransactionMultipliers(newDocument);
        doubleEntry->ApplyAmountFormats();
        doubleEntry->RetitleCurrencyColumns(nullptr);
        // The object needs a name: it stays alive to the end of the block and so spans the
        // recheck, whereas an unnamed temporary would be gone before it.
        const ContabilitaBase::RigheProtetteRielaborate all(*doubleEntry);
        doubleEntry->RecheckAllInPane();
    } else if (ContCassaBase* cashBook = CashBookOf(newDocument)) {
        cashBook->ApplyAmountFormats();
        cashBook->RetitleCurrencyColumns(nullptr);
        const ContabilitaBase::RigheProtetteRielaborate all(*cashBook);
        cashBook->RecheckAllInPane();
    }
    // Written a second time because the formats, titles and recheck come after the first writing
    // and may have changed the basic data.
    newDocument->WriteBasicData();
    return true;
}

// Joins the two accounts tables and moves the transaction fields to today's places. A missing
// table answers true with nothing rearranged, so the conversion continues.
bool ConvertOldDoubleEntryTables(KelCartella* oldDocument) {
    ReportIncompleteConversion();
    if (DoubleEntryOf(oldDocument) == nullptr) return true;
    KDTabDati* accounts = oldDocument->FindTable(kIdAccounts);
    KDTabDati* accounts2 = oldDocument->FindTable(kIdAccounts2);
    KDTabDati* transactions = oldDocument->FindTable(kIdTransactions);
    if (accounts == nullptr || accounts2 == nullptr || transactions == nullptr) return true;
    // Done before the tables are copied to the new document, so its accounts table receives both
    // sets of rows.
    accounts->GetRows().AppendRows(accounts2->GetRows());
    ForEachRow(*transactions, [](TipoRiga& row) {
        // The older layout kept the amount, the debit and the credit one field further on.
        const CStringA amount = Text(row, kOldAmount);
        // All four old values are taken into locals first, since the writes below reuse the same
        // field numbers.
        CStringA debit = Text(row, kOldDebit);
        CStringA credit = Text(row, kOldCredit);
        const CStringA single = Text(row, kOldSingle);
        // Example: amount "200" in 50, debit "1000" in 51, no credit in 52, single "3000" in 53.
        // The credit becomes "3000", and the row ends with 50 "1000", 51 "3000" and 52 "200".
        if (single.HasText()) {
            if (!debit.HasText()) debit = single;
            if (!credit.HasText()) credit = single;
        }
        // Clearing the whole old range first leaves nothing behind in 53 to 55, which the three
        // writes do not reach.
        for (int field = kOldAmount; field <= kOldLastField; ++field) row.RemoveField(field);
        row.SetFieldText(kFieldAmount, amount);
        row.SetFieldText(kFieldDebit, debit);
        row.SetFieldText(kFieldCredit, credit);
    });
    return true;
}

// Applies to double entry, cash book and VAT declaration; other kinds pass unchanged. For these
// three a missing transactions table answers false and ends the conversion.
bool UpgradeVersion3LockColumns(KelCartella* oldDocument) {
    KelAction* kind = oldDocument != nullptr ? oldDocument->GetAction() : nullptr;
    if (dynamic_cast<ContDoppiaBase*>(kind) == nullptr &&
        dynamic_cast<ContCassaBase*>(kind) == nullptr &&
        dynamic_cast<DichiarazioneIva*>(kind) == nullptr)
        return true;
    KDTabDati* transactions = oldDocument->FindTable(kIdTransactions);
    if (transactions == nullptr) return false;
    const DatiBaseCartella& data = oldDocument->GetBasicData();
    // The definitions are made for the old document's own language and amount decimals.
    const ColonnaList lockColumns = AddLockColumns(data.LangID_current, data.DecimaliImporto);
    ColonnaList columns = transactions->GetViews().GetActiveColumns();
    TipoColonna lock;
    // Works on a local list of the active columns; a lock column that AddLockColumns does not
    // supply leaves the list as it is.
    for (int field : {kLockNumber, kLockAmount})
        if (lockColumns.GetColumn(field, lock)) columns.ReplaceColumn(lock);
    // The changed list takes effect in two steps, first as the table's field definitions and then
    // in the display of its views.
    transactions->GetViews().ApplyFieldDefinitions(columns);
    transactions->GetViews().MergeViewDisplay(columns, false);
    // The numbers meant something else in the older program: their values go.
    for (int field : {kLockNumber, kLockAmount, kLockChain, kLockLine})
        transactions->GetRows().RemoveField(field);
    return true;
}

// Used for both formats: on the old document in ConvertVersion3Document, on the new one in
// ConvertVersion2Data. It must run once per document, because a second run would turn the signs
// back.
bool ConvertVersion3ExchangeRates(KelCartella* document) {
    KelAction* kind = document != nullptr ? document->GetAction() : nullptr;
    const bool doubleEntry = dynamic_cast<ContDoppiaBase*>(kind) != nullptr;
    if (!doubleEntry && dynamic_cast<StoricoCambi*>(kind) == nullptr) return true;
    KDTabDati* rates = document->FindTable(kIdRates);
    if (rates == nullptr) return true;
    ForEachRow(*rates, [doubleEntry](TipoRiga& row) {
        // A row without currency, opening rate and rate counts as blank and is skipped, so it does
        // not gain a multiplier of -1.
        if (!Text(row, kRateCurrency).HasText() && !Text(row, kRateOpening).HasText() &&
            !Text(row, kRateRate).HasText())
            return;
        // The older program quoted the other way round.
        CStringA multiplier = Text(row, kRateMultiplier);
        // Zero is treated as 1 and so becomes -1; otherwise 1 gives -1, 100 gives -100 and -100
        // gives 100.
        if (multiplier.ToLongDouble() == 0)
            multiplier = "-1";
        else
            multiplier.ToggleSign();
        row.SetFieldText(kRateMultiplier, multiplier);
        // Just the double entry loses the date field; a StoricoCambi document keeps it.
        if (doubleEntry) row.RemoveField(kRateDate);
    });
    return true;
}

// Turns the numbered fields of the old header items into named parameters in the driver's old
// basic data. ConvertVersion3Document later copies those parameters into the new document, so this
// step must come first.
bool ConvertVersion3Settings(StorageType& driver, KelCartella* oldDocument) {
    if (oldDocument == nullptr) return false;
    RigaList& rows = driver.GetOldBasicData();
    const ContCampo& item0 = oldDocument->GetBasicData().extraHeader[0];
    const ContCampo& item1 = oldDocument->GetBasicData().extraHeader[1];
    Put(rows, Field(item1, 2), "CONTADATIBASE", "RIASSUNTOIVA", "PeriodoSpecificato");
    Put(rows, Field(item1, 6), "CONTADATIBASE", "RIASSUNTOIVA", "PeriodoDataInizio");
    Put(rows, Field(item1, 7), "CONTADATIBASE", "RIASSUNTOIVA", "PeriodoDataFine");
    Put(rows, Field(item1, 1), "CONTADATIBASE", "RIASSUNTOIVA", "SoloTotali");
    if (DoubleEntryOf(oldDocument) != nullptr) {
        // The old file has one number of decimals for amounts, and both currency settings start
        // from it: 2 there gives 2 in each.
        CStringA decimals;
        rows.GetParameter(decimals, "CARTELLA", "DATIBASECARTELLA", "DecimaliImporto");
        Put(rows, decimals, "CONTADATIBASE", "DIVISA", "DecimaliImportiDivisa");
        Put(rows, decimals, "CONTADATIBASE", "DIVISA", "DecimaliImportiDivisa2");
        struct Voce {
            int field;
            const char* key2;
            const char* key3;
        };
        // Each entry sends one field of header item 0 to its parameter under CONTADATIBASE. The
        // numbers hold for the double entry; the cash book uses 10 and 11 for other values.
        static const Voce kVoci[] = {
            {10, "PERIODOCONTA", "DataInizio"},
            {11, "PERIODOCONTA", "DataFine"},
            {12, "PERIODOCONTA", "Anno"},
            {30, "DIVISA", "DivisaBase"},
            {31, "DIVISA", "Arrotondamento"},
            {32, "DIVISA", "ContoUtiliDiCambio"},
            {33, "DIVISA", "ContoPerditeDiCambio"},
            {40, "CONTAVALORI", "DifferenzaSaldiIniziali"},
            {41, "CONTAVALORI", "DifferenzaDareAvere"},
            {100, "CONTAVALORI", "DeveRicalcolareTotali"},
            {20, "PERIODO_BILANCIO", "DataInizio"},
            {21, "PERIODO_BILANCIO", "DataFine"},
        };
        for (const Voce& v : kVoci)
            Put(rows, Field(item0, v.field), "CONTADATIBASE", v.key2, v.key3);
        const CStringA report0 = Field(item0, 15);
        const CStringA report1 = Field(item0, 16);
        // One file name is enough for both reports to be written and marked in use, the other then
        // with an empty name. With neither, no report parameter is added.
        if (report0.HasText() || report1.HasText()) {
            Put(rows, report0, "PROSPETTI", "0", "FileName");
            Put(rows, "15", "PROSPETTI", "0", "NcdCampoConti");
            Put(rows, "1", "PROSPETTI", "0", "InUse");
            Put(rows, report1, "PROSPETTI", "1", "FileName");
            Put(rows, "16", "PROSPETTI", "1", "NcdCampoConti");
            Put(rows, "1", "PROSPETTI", "1", "InUse");
        }
    } else if (CashBookOf(oldDocument) != nullptr) {
        // In a cash book, fields 10 and 11 of the same header item are a difference and a balance,
        // not the period dates of the double entry.
        Put(rows, Field(item0, 10), "CONTADATIBASE", "CONTAVALORI", "DifferenzaMovimenti");
        Put(rows, Field(item0, 11), "CONTADATIBASE", "CONTAVALORI", "SaldoConto");
        Put(rows, Field(item0, 100), "CONTADATIBASE", "CONTAVALORI", "DeveRicalcolareTotali");
    }
    return true;
}

// Concerns just double entry with foreign currencies; other documents pass without the question.
bool ConvertCurrencySymbols(StorageType& driver, KelCartella* oldDocument) {
    ContDoppiaBase* kind = DoubleEntryOf(oldDocument);
    if (kind == nullptr || !kind->GetDatiBase().conDivise) return true;
    const CStringA question = LoadResString(kMsgConvertSymbols);
    const CStringA caption = LoadResString(kMsgProgramName);
    // An answer other than Yes keeps the old symbols and still returns true, so the conversion
    // goes on.
    if (pl::MessageBox(ClientWindow(), question.View(), caption.View(), pl::MB_YESNO) != pl::IDYES)
        return true;
    // No new code in the list is also an old symbol. Keep it so when adding entries, or a value
    // already converted would be replaced again by a later pass.
    for (const Simbolo& s : kSimboli)
        ReplaceCurrencySymbol(driver, oldDocument, s.oldSymbol, s.newCode);
    return true;
}

// Accounts, transactions, rates and the base currency setting change together.
// FillTransactionMultipliers later looks rates up by the transaction's currency and compares it
// with the base, so a place left out would no longer match.
bool ReplaceCurrencySymbol(StorageType& driver, KelCartella* oldDocument, const CStringA& oldSymbol,
                           const CStringA& newCode) {
    if (DoubleEntryOf(oldDocument) == nullptr) return true;
    KDTabDati* transactions = oldDocument->FindTable(kIdTransactions);
    KDTabDati* accounts = oldDocument->FindTable(kIdAccounts);
    KDTabDati* rates = oldDocument->FindTable(kIdRates);
    if (transactions == nullptr || accounts == nullptr || rates == nullptr) return false;
    accounts->GetRows().ReplaceFieldValue(kFieldAccountCurrency, oldSymbol, newCode);
    transactions->GetRows().ReplaceFieldValue(kFieldCurrency, oldSymbol, newCode);
    rates->GetRows().ReplaceFieldValue(kRateCurrency, oldSymbol, newCode);
    RigaList& settings = driver.GetOldBasicData();
    CStringA base;
    settings.GetParameter(base, "CONTADATIBASE", "DIVISA", "DivisaBase");
    // Replaced when the whole text equals the old symbol. The setting is there to be found because
    // ConvertVersion3Settings has already run.
    if (base == oldSymbol) settings.SetParameter(newCode, "CONTADATIBASE", "DIVISA", "DivisaBase");
    return true;
}

// Needs the rates already turned and the base currency already set in the new document; it copies
// the multiplier as it finds it.
bool FillTransactionMultipliers(KelCartella* newDocument) {
    ContDoppiaBase* kind = DoubleEntryOf(newDocument);
    if (kind == nullptr || !kind->GetDatiBase().conDivise) return true;
    KDTabDati* transactions = newDocument->FindTable(kIdTransactions);
    if (transactions == nullptr) return true;
    const CStringA base = kind->GetDatiBase().DivisaBase;
    ForEachRow(*transactions, [kind, &base](TipoRiga& row) {
        const CStringA currency = Text(row, kFieldCurrency);
        // Rows without a currency or in the base currency are left alone. With base "CHF", a "EUR"
        // row whose rate has multiplier "-1" gets "-1" in field 73, while a "CHF" row is
        // unchanged.
        if (!currency.HasText() || currency == base) return;
        TipoRiga rate;
        // When no rate is found, the row keeps whatever multiplier it had.
        if (kind->LookupExchangeRate(currency, &rate))
            row.SetFieldText(kFieldMultiplier, Text(rate, kRateMultiplier));
    });
    return true;
}

bool ConvertitoreFileVecchi::ConvertVersion3Document(StorageType& driver, KelCartella* newDocument,
                                                     KelCartella* oldDocument) {
    // The leading :: reaches the free function; without it the name would mean this method, which
    // would call itself without end.
    return ::ConvertVersion3Document(driver, newDocument, oldDocument);
}

bool ConvertitoreFileVecchi::ConvertVersion2Data(KelCartella* newDocument, KelCartella* oldDocument,
                                                 const ContCampo& applicationData) {
    // Qualified for the same reason as the call above.
    return ::ConvertVersion2Data(newDocument, oldDocument, applicationData);
}
