// The cash book's basic-data dialog: headers, period, basic currency, the obligatory date and,
// in the variants with a second currency, that currency with its fixed rate.
#pragma once
#include "accounting/dlgdatibaseconta.h"

class ContCassaBase;

class DlgDatiBase_ContCassa : public DlgDatiBaseConta {
public:
    static constexpr int kTemplateId = 6010;
    static constexpr int kHelpId = 2278;
    static constexpr int kCurrency2Group = 49;

    DlgDatiBase_ContCassa(pl::TWindow* parent, ContCassaBase* kind);

    void FillControls();
    void OnCurrencyChanged() override;
    // False keeps the dialog open.
    bool ReadControls() override;

protected:
    void SetupWindow() override;

private:
    ContCassaBase* m_cassa;
};
