// The options of the VAT summary: period, report kind, codes or groups, sort column.
#pragma once
#include "base/cstringa.h"
#include "tables/listacontcampo.h"

namespace pl {
class ControlValues;
class TWindow;
}  // namespace pl

class DlgCalcolaIva {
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

    explicit DlgCalcolaIva(pl::TWindow* parent) : m_parent(parent) {}

    // Modal: IDOK when one of the report buttons was pressed with valid dates. A refused
    // choice keeps the dialog open with what was typed.
    int Execute();

    CStringA firstDate, lastDate;  // of the transactions
    CStringA startDate, endDate;
    CStringA codeText;
    int reportKind = 0;
    bool onlyPeriod = false;
    int sortField = 0;
    ListaContCampo sortChoices;  // {1 field number, 2 text}

private:
    void SetupWindow(pl::ControlValues& controls);
    void SetPeriodMode(pl::ControlValues& controls, bool period);
    bool ReadChoices(const pl::ControlValues& controls);
    static int ReportKindOf(int button);

    pl::TWindow* m_parent;
};
