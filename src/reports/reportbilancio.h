// The enhanced balance sheet: the accounts of a double-entry document turned into report
// items, one section per class with its heading, accounts, total and result. The builder works
// on its own copy of the accounts and never changes the document.
#pragma once
#include "base/contcampo.h"
#include "base/cstringa.h"
#include "reports/reportbilancioopzioni.h"
#include "tables/rigalist.h"

class ContDoppiaBase;
class ReportItemList;
struct ReportItem;

class ReportBilancio {
public:
    static constexpr int kClasses = 10;

    ReportBilancio(ContDoppiaBase* kind, ReportItemList* target);

    ReportBilancioOpzioni& Options() { return m_options; }
    // Appends the whole report; false when the user stopped at a question, the list then
    // holding no section.
    bool Build();

    void ApplyMargins();
    void DefineStyles();
    void AddFirstPage();
    void AddPageHeader();
    void CollectClassSums();
    void ComputeResults();
    void ComputeBalanceSheetResult(int column);
    void ComputeProfitLossResult(int column);
    void CheckTotalsTable();
    void ComputeShares();
    void AddSections();
    void AddAssetsSection();
    void AddLiabilitiesSection();
    void AddExpensesSection();
    void AddRevenuesSection();
    void AddOffBalanceAssetsSection();
    void AddOffBalanceLiabilitiesSection();
    void AddSectionHeading(int klass, bool secondOnPage);
    void AddAccountRows(int klass);
    void AddResultLine(int which);  // 1: the loss, 2: the profit
    void AddClassTotal(int klass);
    void AddProfitLossResult();
    // One decimal, halves away from zero; "****" or "-****" from the limit on (0: none).
    static CStringA FormatPercent(const CStringA& numerator, const CStringA& denominator,
                                  int limit);

    bool IsCancelled() const { return m_cancelled != 0; }
    const ContCampo& ClassSum(int klass) const { return m_classSums[klass]; }
    const ContCampo& BalanceSheetTotal() const { return m_balanceTotal; }
    const ContCampo& Profit() const { return m_profit; }
    const ContCampo& Loss() const { return m_loss; }
    const ContCampo& BalanceSheetResult() const { return m_balanceResult; }
    const ContCampo& ProfitLossResult() const { return m_profitLossResult; }

private:
    void Add(const ReportItem& item);
    void Ask(int stringId);
    void Step();
    CStringA Text(int tag) const;
    // The amount with thousands separators, or the placeholder when empty.
    CStringA AmountOrPlaceholder(const ContCampo& record, int field) const;
    CStringA SpacingOffset() const;
    void AddTitledSection(int klass, bool secondOnPage, bool breakAfter);

    ContDoppiaBase* m_kind;
    ReportItemList* m_target;
    RigaList m_accounts;
    ContCampo m_classSums[kClasses];
    ContCampo m_balanceTotal;
    ContCampo m_profit;
    ContCampo m_loss;
    ContCampo m_balanceResult;
    ContCampo m_profitLossResult;
    u8 m_cancelled = 0;
    ReportBilancioOpzioni m_options;
};
