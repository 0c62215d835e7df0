// The VAT declaration: a document of taxable transactions, each an amount with a VAT code,
// and no accounts. The kind computes the VAT columns of every transaction from the VAT codes,
// marks the rows whose code is missing, and hands the transactions to the VAT summary.
#pragma once
#include "accounting/contabilitabase.h"
#include "base/cstringa.h"
#include "tables/colonnalist.h"

#include <memory>

class KDTabDati;
class TipoRiga;

// One transaction decoded for its checks.
struct TipoMovDicIva {
    explicit TipoMovDicIva(int rowIndex) : row(rowIndex) {}
    void Clear(int rowIndex) { *this = TipoMovDicIva(rowIndex); }

    i32 mark = 0;       // 2 when the VAT code is not in the VAT codes
    i32 row = -1;       // -1: decoded for display only
    CStringA amount;
    CStringA vatCode;   // without a leading '-'
    i32 vatCodeRow = -1;
    u8 codeMissing = 0;
};

class DichiarazioneIva : public ContabilitaBase {
public:
    explicit DichiarazioneIva(KelCartella* document);

    // ---- tables ----
    bool CreateTables() override;
    ColonnaList BuildTransactionColumns() const;
    ColonnaList BuildVatReportColumns() const;
    std::unique_ptr<KDTabDati> CreateTransactionsTable() const;

    KDTabDati* GetTransactionsTable() const { return m_registrazioni; }
    KDTabDati* GetVatCodesTable() const { return m_codiciIva; }
    KDTabDati* GetVatReportTable() const { return m_riassuntoIva; }

    // ---- hooks of the table engine ----
    bool AdjustCellInput(int tableId, int column, CStringA& text) override;

    // ---- one transaction, before (after false) and after a write; column -1: the row ----
    void ProcessTransactionRow(bool after, int row, int column);
    // Always true: a row whose VAT cannot be computed is left without VAT values.
    bool ComputeVat(TipoRiga& row, int rowIndex);
    void DecodeTransaction(const TipoRiga& row, TipoMovDicIva& out) const;
    void ReportTransactionErrors(const TipoMovDicIva& record);
    // Shift+F9, the recheck and the conversion of older files: every transaction again.
    void RecalculateAll();
    void RecheckAll() override { RecalculateAll(); }

    // ---- what the grid asks for its current cell ----
    void ShowRowInfo(int tableId, int row, int column) override;
    void ShowTransactionInfo(KDTabDati* table, int row, int column);
    void SmartFill(int tableId, int row, int column, CStringA typed) override;
    bool ExecuteCellCommand(int tableId, int row, int column, CStringA text) override;
    void OpenCellDetail(KelDataWindow* window, int tableId, int row, int column) override;
    bool GetRowCaption(int tableId, int row, CStringA& text) override;

    // ---- menu and commands ----
    int GetMenuId(int index) override;
    int GetMenuTitleId(int index) override;
    bool Find(KindCommand& command) override;
    bool MergeDocument() override;
    void CmVatReport() { RunVatSummary(CStringA()); }
    void CmTransactionExamples();
    void CmRecalculateBalances() {}  // F9 has nothing to recalculate here
    void CmSortByDate();
    void CmLockTransactions();
    bool CeLockTransactions() const;

protected:
    bool HasRequiredTables() const override;
    bool KeepsVat() const override { return true; }

private:
    int Language() const;
    void OnRowChange(bool after, int tableId, int row, int column) override;
    // The summary with its dialog, preset to a code when one is given; its choices are kept.
    void RunVatSummary(const CStringA& code);

    KDTabDati* m_registrazioni = nullptr;  // 103
    KDTabDati* m_riassuntoIva = nullptr;   // 111
    KDTabDati* m_codiciIva = nullptr;      // 110
};
