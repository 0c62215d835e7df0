// The cash-book kind and its four variants, which differ only in the flags of their base data
// (VAT, a second currency at a fixed rate). Every transaction carries an income or an
// expense for one category, optional cost centres and VAT; the kind keeps the category, cost
// centre and VAT account totals and the cash balance current as rows change, and rebuilds
// what depends on the order or the hierarchy of rows on request.
#pragma once
#include "accounting/contabilitabase.h"
#include "tables/colonnalist.h"

#include <memory>

class KDTabDati;
class KindRegistry;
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
    bool ConvertBasicToCurrency2(const CStringA& amount, CStringA& out) const;
    CStringA Currency2OfDifference(const CStringA& a, const CStringA& b) const;

    // ---- hooks of the table engine ----
    bool RowChanged(int tableId, int row, int column) override;
    bool RowChanging(int tableId, int row, int column) override;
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

    // ---- statistics ----
    void AddStatistics(KDTabDati* statistics, int option) override;
    void AddCategoryStatistics();
    void AddTransactionStatistics();

protected:
    int Language() const;
    bool HasRequiredTables() const override;

private:
    bool Dispatch(bool after, int tableId, int row, int column);
    // Calculated writes into one row of the categories: side INCREASE or DECREASE and the
    // BALANCE, by amount (a positive text), reversed when add is false.
    void PostToCategory(int row, bool increase, const CStringA& amount, bool add);

    KDTabDati* m_conti = nullptr;         // 100
    KDTabDati* m_registrazioni = nullptr; // 103
    KDTabDati* m_codiciIva = nullptr;     // 110, with VAT only
    KDTabDati* m_riassuntoIva = nullptr;  // 111, with VAT only
    KDTabDati* m_schedaConto = nullptr;   // 120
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
