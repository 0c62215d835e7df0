// The options of the VAT summary: period, report kind, codes or groups, sort column.
#pragma once
#include "base/cstringa.h"
#include "base/keldialogwindow.h"
#include "tables/listacontcampo.h"

class DlgCalcolaIva : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 5001;
    static constexpr int kHelpId = 2250;
    // Controls and buttons of the template.
    static constexpr int kStartDate = 20;
    static constexpr int kEndDate = 21;
    static constexpr int kRadioPeriod = 23;
    static constexpr int kRadioAll = 24;
    static constexpr int kCodeText = 28;
    static constexpr int kSortColumn = 30;
    static constexpr int kButtonComplete = 1;
    static constexpr int kButtonTotals = 26;
    static constexpr int kButtonCodes = 27;
    static constexpr int kButtonGroups = 29;

    explicit DlgCalcolaIva(pl::TWindow* parent) : KelDialogWindow(parent, kTemplateId) {
        SetHelpId(kHelpId);
    }

    bool Find(pl::TEventInfo& ev) override;

    CStringA firstDate, lastDate;  // of the transactions
    CStringA startDate, endDate;
    CStringA codeText;
    int reportKind = 0;
    bool onlyPeriod = false;
    int sortField = 0;
    ListaContCampo sortChoices;  // {1 field number, 2 text}

protected:
    void SetupWindow() override;

private:
    // Each report button starts its kind when the choices are valid; otherwise the dialog
    // stays open as it was typed.
    void CmComplete() { Choose(0); }
    void CmTotals() { Choose(1); }
    void CmCodes() { Choose(2); }
    void CmGroups() { Choose(3); }
    void CmAll() { SetPeriodMode(false); }
    void CmPeriod() { SetPeriodMode(true); }
    void Choose(int kind);
    void SetPeriodMode(bool period);
    bool ReadChoices();
};
