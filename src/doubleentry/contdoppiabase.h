// The double-entry kind and its six variants, which differ only in the flags of their base
// data (VAT, foreign currencies, a fixed rate). The kind makes the tables of a new document,
// finds them in a loaded one and keeps its base data in the document's basic-data table.
#pragma once
#include "accounting/accountinghelpers.h"
#include "accounting/contabilitabase.h"
#include "accounting/servizicontdoppia.h"
#include "base/contcampo.h"
#include "doubleentry/tabellecontrollo.h"
#include "tables/colonnalist.h"

#include <memory>
#include <optional>
#include <vector>

class CartellaAppDes;
class KDTabDati;
class KindRegistry;
class LettoreCampi;
class ModificheRiga;
class OperazioneUndo;
class ParamDDE;
class RigaList;
class TipoContiDoppia;
class TipoMovDoppia;
class TipoRiga;

// What the new year carries into the openings of its accounts: the balances of classes 1-2,
// of classes 3-4, of classes 5-9 and of the three kinds of cost centre.
struct RiportoAnnoNuovo {
    bool riportaAperturaBilancio = false;
    bool riportaAperturaEconomico = false;
    bool riportaAperturaFB = false;
    bool riportaAperturaCC1 = false;
    bool riportaAperturaCC2 = false;
    bool riportaAperturaCCTerzo = false;

    // Whether last year's balance opens the account.
    bool Carries(const TipoContiDoppia& account) const;
};

class ContDoppiaBase : public ContabilitaBase, public ServiziContDoppia {
public:
    explicit ContDoppiaBase(KelCartella* document);

    // What completing a copy of a transaction came to.
    struct Completamento {
        bool changed = false;         // its cells
        bool markChanged = false;     // its mark, already set on the copy
        bool vatAboveAmount = false;  // owes message 5151 before its others
    };

    static constexpr int kOptionRecords = 3;

    // The saved options of the enhanced balance sheet (0 to 2); the kind keeps them as they are.
    ContCampo& GetOptionRecord(int index) { return m_opzioni[index]; }
    bool IsCurrency2RateLoaded() const { return m_cambioDivisa2Caricato != 0; }

    bool ArchiveAsHtml() override;
    bool CreateTables() override;
    void ReadBasicData() override;
    void WriteBasicData() override;
    int GetMenuId(int index) override;
    int GetMenuTitleId(int index) override;
    // The basic-data dialog; its result goes in with one undo step.
    bool EditBasicData(pl::TWindow* parent) override;
    // The currency names into the second title line of the amount columns; with a step, the
    // views are saved into it first.
    void RetitleCurrencyColumns(OperazioneUndo* step);

    // ---- menu commands ----
    bool Find(KindCommand& command) override;
    bool EnableVatReport() const;
    bool EnableLock() const;  // while the transactions are the current table
    bool EnableUnlock() const;
    void CalculatePeriod();
    void CalculatePeriodBalances(const CStringA& start, const CStringA& end);
    void ShowRepetitiveOperations();
    void ExchangeRateVariationCommand();
    void PrintAllAccountCards();
    // Marks the rows and reports where the running debit-minus-credit difference last
    // stopped returning to zero.
    void SearchTransactionDifference();
    void ShowExpiryDates();
    void OpenAccountCardCommand();
    // Reports, done by the reports subsystem, and the export, imports and year-end work, done by
    // the data exchange; nothing while the one asked is absent.
    void EditExternalReport();
    void EnhancedBalanceSheet();
    void BalanceByClasses();
    void AccountsWithBalance();
    void ExportFile();
    void ImportFile();
    void CreateNewYear();
    void ReloadBalances();
    bool RunReportCommand(int commandId);

    // ---- conversion into a new file of another variant, the new year, amount formats ----
    void ConvertToNewFile();
    // False, after saying so, when a currency target needs the basic currency this lacks.
    bool CanConvertTo(const CartellaAppDes& target);
    // The new document, adapted, rechecked and shown; this one is left as it was.
    ContDoppiaBase* ConvertTo(const CartellaAppDes& target);
    // The new document with this one's base data and rows, fitted and registered, not shown.
    ContDoppiaBase* CreateConvertedDocument(const CartellaAppDes& target);
    // The copy's rows fitted to its variant so that its figures are this book's, the lock
    // carried, the whole rechecked; false when the user, told what still changes, declines.
    bool FitConverted(ContDoppiaBase& converted) const;
    void KeepCashWithoutVat(TipoRiga& row) const override;
    // From a fixed rate into floating ones: the fixed rate becomes the table's row of the
    // second currency.
    void CarryFixedRate(ContDoppiaBase& converted) const;
    // The values a currency variant needs, in the basic currency at rate 1; the recheck
    // computes the rest.
    void ConvertToMultiCurrency(ContDoppiaBase& converted) const;
    void ConvertFromMultiCurrency(ContDoppiaBase& converted) const;
    // A copy of this document with all its tables, shown; null when none could be made.
    ContDoppiaBase* CreateNewYearDocument();
    // On the new year's kind after the tables were copied: no transactions, every account's
    // balance becomes its prior-year figure and, for the chosen classes, its opening.
    void CarryBalancesIntoNewYear(const RiportoAnnoNuovo& options);
    // The stored amounts of the accounts and transactions in the document's formats.
    void ApplyAmountFormats();
    // Zero gives the empty text.
    CStringA FormatAmount(long double value) const;
    CStringA FormatCurrencyAmount(long double value) const;
    CStringA FormatRate(long double value) const;  // 12 decimals

    // ---- command server, statistics and merging ----
    bool ExecuteDdeCommand(ParamDDE* request) override;
    void AddStatistics(KDTabDati* statistics, int option) override;
    // The table argument is not used: the lines go to the document's statistics table.
    void AddAccountStatistics(KDTabDati* statistics);
    void AddTransactionStatistics(KDTabDati* statistics);
    bool MergeRow(KDTabDati* table, TipoRiga* row) override;
    bool MergeDocument() override;

    // Column lists of the kind's tables; they read only the three flags, the document's
    // language and the two amount formats.
    ColonnaList BuildAccountColumns() const;
    ColonnaList BuildTransactionColumns() const;
    ColonnaList BuildTotalsColumns() const;
    ColonnaList BuildAccountCardColumns() const;
    ColonnaList BuildVatReportColumns() const;

    // New tables of the document, for the caller to add to it.
    std::unique_ptr<KDTabDati> CreateAccountsTable() const;
    std::unique_ptr<KDTabDati> CreateTransactionsTable() const;
    std::unique_ptr<KDTabDati> CreateTotalsTable() const;
    std::unique_ptr<KDTabDati> CreateAccountCardTable() const;
    std::unique_ptr<KDTabDati> CreateExchangeRatesTable() const;

    // Through the reports subsystem; false while it is not there.
    bool BuildAccountCard(const CStringA& account);
    bool ShowAccountCard(const CStringA& account);
    bool CalculatePeriodTotals(const CStringA& start, const CStringA& end);

    // Currency conversion with the kind's base data and rate table. Rate rows are in the
    // layout of the exchange-rate table.
    bool RoundBasicAmount(const CStringA& in, CStringA& out) const;
    // Through the euro the row's rate becomes the one that links the two amounts.
    bool ConvertToBasicAmount(TipoRiga* rateRow, const CStringA& amount, CStringA& out) const;
    // The row keeps its opening rates in place of the current ones.
    bool ConvertToBasicAmountAtOpeningRate(TipoRiga* rateRow, const CStringA& amount,
                                           CStringA& out) const;
    bool ConvertFromBasicAmount(TipoRiga* rateRow, CStringA& out, const CStringA& amount) const;
    bool LookupExchangeRate(CStringA currency, TipoRiga* rateRow);
    bool ComputeRate(CStringA mult, CStringA* out, CStringA a1, CStringA a2) const;

    // Decodes a copy of a row of accounts (not necessarily the document's own) into out,
    // which was cleared with the row's index; always true.
    bool ReadAccount(KDTabDati* accounts, TipoRiga* row, TipoContiDoppia* out);
    // One message per problem of the record at its row of accounts; true.
    bool ReportAccountErrors(KDTabDati* accounts, TipoContiDoppia* record);

    // Decodes a copy of a transaction row into out, cleared with the row's index; reads
    // only the row, the accounts, rates, VAT codes and base data; always true.
    bool ReadTransaction(TipoRiga* row, TipoMovDoppia* out);
    // The same from the cells of a row of that kind as fields reads them.
    bool ReadTransaction(const LettoreCampi& fields, u32 rowKind, TipoMovDoppia* out);
    // The same with the accounts and VAT codes read from tables (null: from the document's
    // own). Without currencies, given tables, it writes nothing of the kind, so threads may
    // decode rows with it at once, each with tables of its own.
    bool ReadTransaction(const LettoreCampi& fields, u32 rowKind, TipoMovDoppia* out,
                         const TabelleControllo* tables);
    // The same for a row read in place.
    bool ReadTransaction(const TipoRiga& row, TipoMovDoppia* out, const TabelleControllo* tables);
    bool ReportTransactionErrors(KDTabDati* transactions, TipoMovDoppia* record);
    // The VAT columns of a transaction and its debit and credit posting amounts; true.
    bool ComputeTransactionVat(TipoRiga* row, int rowIndex);
    // The same without the message: false when the VAT would exceed the amount (5151).
    bool ComputeTransactionVat(ModificheRiga& row, const TabelleControllo* tables);
    // Add the transaction to its accounts after a write, take it out before one; true.
    bool PostVat(TipoMovDoppia* record, bool after);
    bool PostDebit(TipoMovDoppia* record, bool after);
    bool PostCredit(TipoMovDoppia* record, bool after);
    bool PostCostCentreThird(TipoMovDoppia* record, bool after);
    bool PostCostCentre1(TipoMovDoppia* record, bool after);
    bool PostCostCentre2(TipoMovDoppia* record, bool after);
    bool PostCostCentre(bool after, bool isCredit, int row, const CStringA& amount,
                        const CStringA& currencyAmount);

    KDTabDati* GetAccountsTable() const override { return m_conti; }
    const DatiBaseConta& GetBaseData() const override { return m_datiBase; }
    void RefreshCurrency2Rate() override;
    bool ConvertToCurrency2(const CStringA& currency, const CStringA& amount,
                            const CStringA& basicAmount, CStringA& out) override;

    // ---- row hooks: typing keeps balances, totals and the running differences current ----
    RiferimentoData DateInputReference(int tableId, int row, int field) const override;
    bool IsRowKeyDate(int tableId, int field) const override;
    bool RefusesZero(int tableId, int field) const override;
    bool KeepsZero(int tableId, int field) const override;
    bool AdjustCellInput(int tableId, int field, CStringA& text) override;
    // All the transactions at once (an extraction, its undo): their postings go out, or the
    // rows are completed, checked and posted again, in one pass whose postings are summed per
    // account and written once, with the outcome of the hooks row by row. Other tables go row
    // by row.
    void NotifyAllRowsChanging(int tableId, int rows) override;
    void NotifyAllRowsChanged(int tableId, int rows) override;
    void SmartFill(int tableId, int row, int field, CStringA typed) override;
    // after is false before the write (the old values go out), true after it (the new ones
    // come in); column -1 is the whole row.
    void OnAccountRowChange(bool after, int row, int column);
    void OnAccountRowChangeSimple(bool after, int row, int column);
    void OnAccountRowChangeCurrency(bool after, int row, int column);
    void OnTransactionRowChange(bool after, int row, int column);
    void OnVatCodeRowChange(bool after, int row, int column);
    void OnTotalsRowChange(bool after, int row, int column);

    // ---- transaction currency cells and exchange-rate differences ----
    bool RefreshTransactionCurrency(TipoRiga* row, int rowIndex);
    bool CompleteTransactionCurrency(TipoRiga* row, TipoMovDoppia* decoded);
    bool CompleteImportedTransactionCurrency(TipoRiga* row, TipoMovDoppia* decoded);
    // Asks for the date when it is empty; false when that question is cancelled.
    bool CreateExchangeVariationTransactions(CStringA& date);
    bool BuildExchangeVariationRows(const CStringA& date, RigaList& out);

    // ---- recalculation and recheck ----
    void RecalculateAccountGroups();  // F9
    void RecheckAccounting();         // Shift+F9
    void RecheckAll() override;
    // Null means the accounts table; any table with the account columns may be given. The
    // group where the totalling found groups summing into each other, told in the Messages
    // pane and left without totals; empty when none.
    CStringA RecalculateGroups(KDTabDati* table);
    void RecalculateExchangeDifferences(KDTabDati* accounts);
    void RecheckAccounts(KDTabDati* accounts);
    bool HasExchangeDifferences();
    bool IsProfitLossUnregistered();
    bool HasAccountingImbalances();
    // True when at least one transaction has errors; those rows are marked and reported.
    bool CheckAllTransactionsForLock();
    void SortByDate();
    void ShowVatReport();
    void LockTransactionsCommand();
    void UnlockTransactionsCommand();

    // ---- row information and cell commands ----
    void ShowRowInfo(int tableId, int row, int field) override;
    void ShowAccountRowInfo(int tableId, int row, int column);
    int ShowAccountMessages(TipoContiDoppia& record);  // the next free line
    void ShowExchangeRateRowInfo(int tableId, int row, int column);
    void ShowVatCodeRowInfo(int tableId, int row, int column);
    void ShowTransactionRowInfo(int tableId, int row, int column);
    int ShowTransactionMessages(TipoMovDoppia& record);  // the next free line
    void ShowPostingLine(bool negate, const CStringA& account, CStringA amount, int line);
    bool ExecuteCellCommand(int tableId, int row, int field, CStringA command) override;
    void OpenCellDetail(KelDataWindow* window, int tableId, int row, int field) override;
    bool GetRowCaption(int tableId, int row, CStringA& text) override;

    // The first row of the accounts (VAT codes, totals) holding the key, through the key
    // index; -1 when none.
    int FindAccountRow(const CStringA& account) { return FindAccountRow(account, KeptTables()); }
    int FindVatCodeRow(const CStringA& code);
    int FindTotalsRow(const CStringA& group);

    KDTabDati* GetTransactionsTable() const { return m_registrazioni; }
    KDTabDati* GetExchangeRatesTable() const { return m_cambi; }
    KDTabDati* GetVatCodesTable() const { return m_codiciIva; }
    KDTabDati* GetVatReportTable() const { return m_riassuntoIva; }
    KDTabDati* GetAccountCardTable() const { return m_schedaConto; }
    KDTabDati* GetTotalsTable() const { return m_totali; }

protected:
    friend class RicontrolloMovimenti;
    friend class RitiroMovimenti;

    // Accounts, transactions, account card and totals always; VAT codes and report with VAT;
    // the rate table with currencies at a floating rate.
    bool HasRequiredTables() const override;
    bool CountsUndated(const TipoRiga& row) override;

    int Language() const;
    // Calculated writes into one account: DEBIT or CREDIT and BALANCE by amount, the currency
    // balance by currencyAmount; the main accounts also move the debit-minus-credit total.
    void PostToAccount(int row, bool after, bool credit, const CStringA& amount,
                       const CStringA& currencyAmount, bool mainAccount);
    void OnRowChange(bool after, int tableId, int row, int column) override;
    void WorkOutTransactions(RigaList& rows, KDTabDati* vatCodes) override;
    // The after-write part of the transaction hook for the stored row: derived cells, the
    // check, its messages and mark, written back; the decoded row is left in record.
    void CompleteTransactionRow(int row, int column, TipoMovDoppia& record);
    // Whether the row's rate, multiplier and amount come from the rate table after a change
    // of column (-1: a recheck).
    bool TakesCurrencyFromRates(const TipoRiga& row, int column) const;
    // After a write of the column into the transaction row: false only for its currency code
    // written over the same code.
    bool CurrencyCodeChanged(int row, int column);
    // The derived cells, the check and the mark of a transaction on a copy of its row,
    // without messages; the decoded row is left in record. Tables as ReadTransaction takes them.
    Completamento CompleteTransactionCopy(TipoRiga& copy, int column, TipoMovDoppia& record,
                                          const TabelleControllo* tables);
    // Message 5151 when owed, then the check's own messages.
    void ReportCompletedTransaction(TipoMovDoppia& record, bool vatAboveAmount);
    void PostTransaction(TipoMovDoppia& record, bool after);
    // Shift+F9's replay of the transactions; false when the change guard interrupted it or
    // the book changed while one of its boxes was up, with failedRow the row it stopped at.
    bool ReplayTransactionsInOnePass(int& failedRow, bool& exact);
    void AccountTotalsRowMove(const TipoRiga& account, int field, const CStringA& amount, bool add);
    // The notifications of the four tables go off for a recheck and come back on every exit.
    void SetRecheckNotifications(bool on);
    // The edits of the tables a recheck reads and rebuilds, summed. A recheck's boxes let
    // anything run; once this grew, what it read or posted before no longer matches the rows.
    u64 RecheckedTablesEdits() const;
    void RunVatSummary(const CStringA& single);
    CStringA TotalsKey(int stringId) const;

    // The accounts and VAT codes as the transaction checks read them, kept while a recheck
    // runs: its postings change neither table, so each row is read once.
    std::optional<TabelleControllo> m_tabelle;
    const TabelleControllo* KeptTables() const { return m_tabelle ? &*m_tabelle : nullptr; }
    // Keeps them for its life: a pass over the transactions.
    class TabelleTenute {
    public:
        explicit TabelleTenute(ContDoppiaBase& kind);
        ~TabelleTenute() { m_kind.m_tabelle.reset(); }
        TabelleTenute(const TabelleTenute&) = delete;
        TabelleTenute& operator=(const TabelleTenute&) = delete;

    private:
        ContDoppiaBase& m_kind;
    };
    // From tables when given (kept by a recheck, or a helper thread's own copy of them), else
    // from the document's tables. Valid until the next call: callers take a field at once.
    int FindAccountRow(const CStringA& account, const TabelleControllo* tables);
    const TabelleControllo::Conto& AccountAt(int row, const TabelleControllo* tables);
    const CodiceIvaLetto& CheckedVatCode(const CStringA& code, const TabelleControllo* tables);
    TabelleControllo::Conto m_accountRead;  // the ones read when none are kept
    // The code a write into a transaction's currency cell found there, for its hook after the
    // write: a code typed again over itself keeps the row's own rate and multiplier.
    struct CodiceDivisaPrima {
        int row = -1;
        CStringA code;
    };
    CodiceDivisaPrima m_currencyBeforeWrite;
    CodiceIvaLetto m_vatCodeRead;

    u8 m_cambioDivisa2Caricato = 0;
    CStringA m_chartSlip;  // what the accounts' last group totalling told of, for a request
    ContCampo m_opzioni[kOptionRecords];
    KDTabDati* m_conti = nullptr;        // 100
    KDTabDati* m_registrazioni = nullptr; // 103
    KDTabDati* m_codiciIva = nullptr;    // 110
    KDTabDati* m_cambi = nullptr;        // 105
    KDTabDati* m_schedaConto = nullptr;  // 120
    KDTabDati* m_riassuntoIva = nullptr; // 111
    KDTabDati* m_totali = nullptr;       // 150
};

class ContDoppiaSemplice : public ContDoppiaBase {
public:
    explicit ContDoppiaSemplice(KelCartella* d) : ContDoppiaBase(d) { SetFlags(0, 0, 0); }
};
class ContDoppiaIva : public ContDoppiaBase {
public:
    explicit ContDoppiaIva(KelCartella* d) : ContDoppiaBase(d) { SetFlags(1, 0, 0); }
};
class ContDoppiaMultiDivise : public ContDoppiaBase {
public:
    explicit ContDoppiaMultiDivise(KelCartella* d) : ContDoppiaBase(d) { SetFlags(0, 1, 0); }
};
class ContDoppiaIvaMultiDivise : public ContDoppiaBase {
public:
    explicit ContDoppiaIvaMultiDivise(KelCartella* d) : ContDoppiaBase(d) { SetFlags(1, 1, 0); }
};
class ContDoppiaMultiDiviseFisso : public ContDoppiaBase {
public:
    explicit ContDoppiaMultiDiviseFisso(KelCartella* d) : ContDoppiaBase(d) { SetFlags(0, 1, 1); }
};
class ContDoppiaIvaMultiDiviseFisso : public ContDoppiaBase {
public:
    explicit ContDoppiaIvaMultiDiviseFisso(KelCartella* d) : ContDoppiaBase(d) { SetFlags(1, 1, 1); }
};

// The six double-entry types, group 100, numbers 100 to 150.
void RegisterDoubleEntryKinds(KindRegistry& registry);
