// The double-entry basic-data dialog: headers, period, basic currency, the obligatory date and,
// with foreign currencies, the exchange-rate profit and loss accounts and the second currency
// with its fixed rate.
#pragma once
#include "accounting/dlgdatibaseconta.h"

class ContDoppiaBase;

class DlgDatiBase_ContDoppiaBase : public DlgDatiBaseConta {
public:
    static constexpr int kTemplateId = 9000;
    static constexpr int kHelpId = 2263;
    static constexpr int kForeignGroup = 46;
    static constexpr int kCurrency2Group = 49;
    static constexpr int kProfitAccount = 44;
    static constexpr int kLossAccount = 45;

    DlgDatiBase_ContDoppiaBase(pl::TWindow* parent, ContDoppiaBase* kind);

    void FillControls();
    void OnCurrencyChanged() override;
    // False keeps the dialog open.
    bool ReadControls() override;
    // Upper case without leading '.' and ','; an account the accounts table lacks is only
    // warned about.
    void CheckFxAccount(CStringA& account);

protected:
    void SetupWindow() override;

private:
    void SelectCurrency(int comboId, const CStringA& code);

    ContDoppiaBase* m_doppia;
};
