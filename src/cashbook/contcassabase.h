// The cash-book kind and its four variants, which differ only in the flags of their base data
// (VAT, a second currency at a fixed rate). Every transaction carries an income or an
// expense for one category, optional cost centres and VAT; the kind keeps the category, cost
// centre and VAT account totals and the cash balance current as rows change, and rebuilds
// what depends on the order or the hierarchy of rows on request.
#pragma once
#include "accounting/contabilitabase.h"
#include "tables/colonnalist.h"

#include <memory>

class CartellaAppDes;
class KDTabDati;
class KindRegistry;
class OperazioneUndo;
class TipoContiCassa;
class TipoMovCassa;
class TipoRiga;

class ContCassaBase : public ContabilitaBase {
public:
    explicit ContCassaBase(KelCartella* document);

    // ---- tables ----
    bool CreateTables() override;
    // False when a table the variant needs is missing; upgrades older layouts otherwise.
    bool AttachTables() override;

    // Column lists of the kind's tables; they read only the flags, the document's language
    // and the amount formats.
    ColonnaList BuildCategoryColumns() const;
    ColonnaList BuildTransactionColumns() const;
    ColonnaList BuildVatReportColumns() const;
    std::unique_ptr<KDTabDati> CreateCategoriesTable() const;
    std::unique_ptr<KDTabDati> CreateTransactionsTable() const;
    std::unique_ptr<KDTabDati> CreateAccountCardTable() const;

    KDTabDati* GetCategoriesTable() const { return m_conti; }
    KDTabDati* GetTransactionsTable() const { return m_registrazioni; }
    KDTabDati* GetVatCodesTable() const { return m_codiciIva; }
    KDTabDati* GetVatReportTable() const { return m_riassuntoIva; }
    KDTabDati* GetAccountCardTable() const { return m_schedaConto; }

    // ---- records: decode a copy of a row, then report what the checks found; all true ----
    bool ReadAccount(const TipoRiga& row, TipoContiCassa& out);
    bool ReportAccountErrors(const TipoContiCassa& record);
    bool ReadTransaction(const TipoRiga& row, TipoMovCassa& out);
    bool ReportTransactionErrors(const TipoMovCassa& record);

    // ---- one transaction row, before (after false) and after a write; column -1: the row ----
    void TransactionRowChanged(bool after, int row, int column);
    bool ComputeTransactionVat(TipoRiga& row, int rowIndex);
    bool ComputeCurrency2Amount(TipoRiga& row, int rowIndex);
    void UpdateCashTotals(const TipoMovCassa& record, bool add);
    bool UpdateCategoryTotals(const TipoMovCassa& record, bool add);
    bool UpdateVatAccountTotals(const TipoMovCassa& record, bool add);
    // which: 0 third cost centre, 1 cost centre 1, 2 cost centre 2.
    bool UpdateCostCentreTotals(const TipoMovCassa& record, int which, bool add);

    // Second currency at the document's fixed multiplier and rate.
    bool ConvertCurrency2ToBasic(const CStringA& amount, CStringA& out) const;
    // An amount in the second currency converts only at a rate: an empty or zero one gives none.
    bool HasCurrency2Rate() const { return m_datiBase.Divisa2_Cambio.ToLongDouble() != 0; }
    bool ConvertBasicToCurrency2(const CStringA& amount, CStringA& out) const;
    CStringA Currency2OfDifference(const CStringA& a, const CStringA& b) const;

    // ---- hooks of the table engine ----
    RiferimentoData DateInputReference(int tableId, int row, int field) const override;
    bool AdjustCellInput(int tableId, int column, CStringA& text) override;
    void SmartFill(int tableId, int row, int column, CStringA typed) override;
    void OnCategoryRowChange(bool after, int row, int column);
    // Stored amounts take the current numbers of decimals.
    void ApplyAmountFormats();

    // ---- recalculation ----
    void RecalculateBalances();  // F9
    void RecheckAccounting();    // Shift+F9
    void RecheckAll() override { RecheckAccounting(); }
    void RecalculateRunningBalances(bool checkRows);
    void RecalculateCategoryTotals();
    void ConvertCategoriesToCurrency2();
    void RecheckCategoryRows();

    // ---- row information in the pane under the grid ----
    void ShowRowInfo(int tableId, int row, int column) override;
    void ShowCategoryRowInfo(int row, int column);
    int ShowCategoryMessages(const TipoContiCassa& record);  // lines used
    void ShowVatCodeRowInfo(int row, int column);
    void ShowTransactionRowInfo(KDTabDati* table, int row, int column);
    int ShowTransactionMessages(const TipoMovCassa& record);  // lines used
    // Nothing (false) for a code that is not a category.
    bool ShowPostingLine(const CStringA& code, const CStringA& amount, int line);
    int ShowPostingLines(const TipoMovCassa& m, int line);  // the next line

    // ---- category card (table 120) ----
    void OpenCategoryCard(CStringA code);  // an empty code is asked for first
    void BuildAccountCard(CStringA code);  // with the current selection of the base data
    void FinishAccountCard();

    // ---- conversion to a new file of another variant ----
    void ConvertToNewFile();
    bool CheckConversionTarget(const CartellaAppDes& target);
    // The new document, fitted, rechecked and shown; this one is left as it was.
    ContCassaBase* ConvertToKind(const CartellaAppDes& target);
    // The new document with this one's base data and rows, fitted and registered, not shown.
    ContCassaBase* CreateConvertedDocument(const CartellaAppDes& target);
    // The copy's rows fitted to its variant so that its figures are this book's, the lock
    // carried, the whole rechecked; false when the user, told what still changes, declines.
    bool FitConverted(ContCassaBase& converted) const;
    void KeepCashWithoutVat(TipoRiga& row) const override;
    // On the copy that gains the second currency: every row gets its figures in it as typing
    // it would have; a recheck neither works out a row's typed amount in the second currency
    // nor anything of a locked row.
    void GiveRowsTheSecondCurrency();

    // ---- basic data, currency titles, archive, menu ----
    bool EditBasicData(pl::TWindow* parent) override;
    // With a step, the views of each retitled table are saved into it first.
    void RetitleCurrencyColumns(OperazioneUndo* step);
    bool ArchiveAsHtml() override;
    int GetMenuId(int index) override;
    int GetMenuTitleId(int index) override;

    // ---- commands of the menu ----
    bool Find(KindCommand& command) override;
    void SortByDate();
    void ShowTransactionExamples();
    void LockTransactionsCommand();
    void UnlockTransactionsCommand();
    void ShowVatReport();
    void OpenCategoryCardCommand() { OpenCategoryCard(CStringA()); }
    void PrintAllCategoryCards();
    void CreateNewYear();
    void RecalculateCurrency2Amounts();
    void CalculatePeriod();
    void CalculatePeriodBalances(const CStringA& start, const CStringA& end);
    void CalculatePeriodTotals(const CStringA& start, const CStringA& end);
    void PostPeriodAmount(bool beforePeriod, int categoryRow, bool negative, const CStringA& amount);
    // True when a transaction has errors; those rows are marked and reported.
    bool CheckAllTransactionsForLock();
    bool EnableVatReport() const;
    bool EnableLock() const;
    bool EnableUnlock() const;
    bool EnableCurrency2Recalculation() const;

    // ---- command server and merging ----
    bool ExecuteDdeCommand(ParamDDE* request) override;
    bool MergeRow(KDTabDati* table, TipoRiga* row) override;
    bool MergeDocument() override;

    // ---- cell commands, cell detail, row caption ----
    bool ExecuteCellCommand(int tableId, int row, int column, CStringA text) override;
    bool SetAmountAndCurrency2(int row, const CStringA& text, int column);
    bool SetAmountFromCurrency2(int row, const CStringA& text);
    void OpenCellDetail(KelDataWindow* window, int tableId, int row, int column) override;
    bool GetRowCaption(int tableId, int row, CStringA& text) override;

    // ---- statistics ----
    void AddStatistics(KDTabDati* statistics, int option) override;
    void AddCategoryStatistics();
    void AddTransactionStatistics();

protected:
    int Language() const;
    bool HasRequiredTables() const override;
    bool CountsUndated(const TipoRiga& row) override;

private:
    void OnRowChange(bool after, int tableId, int row, int column) override;
    void WorkOutTransactions(RigaList& rows, KDTabDati* vatCodes) override;
    bool IsRunningFigure(int field) const override;
    // The row's VAT from the codes given, its gross and net and their second currency;
    // false with the error of ComputeRowVat where no VAT came of its code.
    bool WorkOutTransaction(TipoRiga& row, KDTabDati* vatCodes, int& error) const;
    // Calculated writes into one row of the categories: side INCREASE or DECREASE and the
    // BALANCE, by amount (a positive text), reversed when add is false.
    void PostToCategory(int row, bool increase, const CStringA& amount, bool add);
    // Shows table 120 in the main window with its row heights recomputed, and refreshes the
    // document's windows.
    void ShowAccountCardTable(KelDataWindow* window);
    // The VAT summary with its dialog; its choices are kept in the base data.
    void RunVatSummary(const CStringA& single);
    // Removes the currency-2 columns' values (and, without VAT, the VAT values) that the
    // variant does not carry.
    void DropValuesOfMissingOptions();

    KDTabDati* m_conti = nullptr;         // 100
    KDTabDati* m_registrazioni = nullptr; // 103
    KDTabDati* m_codiciIva = nullptr;     // 110, with VAT only
    KDTabDati* m_riassuntoIva = nullptr;  // 111, with VAT only
    KDTabDati* m_schedaConto = nullptr;   // 120
    CStringA m_chartSlip;  // what the categories' last group totalling told of, for a request
};

class ContCassaSenzaIva : public ContCassaBase {
public:
    explicit ContCassaSenzaIva(KelCartella* d) : ContCassaBase(d) { SetFlags(0, 0, 0); }
};
class ContCassaConIva : public ContCassaBase {
public:
    explicit ContCassaConIva(KelCartella* d) : ContCassaBase(d) { SetFlags(1, 0, 0); }
};
class ContCassaSenzaIvaMultiFisso : public ContCassaBase {
public:
    explicit ContCassaSenzaIvaMultiFisso(KelCartella* d) : ContCassaBase(d) { SetFlags(0, 1, 1); }
};
class ContCassaConIvaMultiFisso : public ContCassaBase {
public:
    explicit ContCassaConIvaMultiFisso(KelCartella* d) : ContCassaBase(d) { SetFlags(1, 1, 1); }
};

// The four cash-book types, group 130.
void RegisterCashBookKinds(KindRegistry& registry);
