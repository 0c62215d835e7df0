// The choices of taking a cash book's transactions into a double-entry accounting: the
// period, the account of the cash or bank, the document number and how transactions are
// summed per period.
#pragma once
#include "base/keldialogwindow.h"
#include "tables/parametridlg.h"

class DlgCD_RiprendiCassa_Parametri : public ParametriDlg {
public:
    static constexpr const char* kKey1 = "IMPORTACONTA_MOV";
    // The second key is this prefix followed by the importing document's path.
    static constexpr const char* kKey2Prefix = "FILENAME_";

    // Every stored key is read; a missing one gives the empty text or 0.
    bool LoadSave(bool save, RigaList& rows, const CStringA& key1, const CStringA& key2) override;

    CStringA firstDate;  // the cash book's earliest and latest dates, as proposals; not stored
    CStringA lastDate;
    CStringA startDate;  // yyyymmdd; empty: no limit
    CStringA endDate;
    CStringA destinationAccount;  // the cash or bank account of the accounting
    CStringA documentNumber;      // empty: each transaction keeps its own, unless grouped
    CStringA nextDocumentNumber;  // proposal; not stored
    u8 onePerCategory = 0;
    u8 costCentres = 0;
    i32 monthsPerGroup = 0;  // 0: one by one; 1, 3, 6 or 12 months summed
};

class DlgCD_RiprendiCassa : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 9002;
    static constexpr int kHelpId = 2264;
    enum : int {
        kStartDate = 20,
        kEndDate = 21,
        kAllTransactions = 22,
        kMonthly = 23,
        kQuarterly = 24,
        kBySemester = 25,
        kYearly = 26,
        kDestinationAccount = 27,
        kDocumentNumber = 28,
        kOnePerCategory = 29,
        kCostCentres = 30,
        kEndLabel = 104,
    };

    explicit DlgCD_RiprendiCassa(pl::TWindow* parent);

    DlgCD_RiprendiCassa_Parametri& GetParameters() { return m_param; }

protected:
    bool Find(pl::TEventInfo& ev) override;
    void SetupWindow() override;
    void CmOk() override;

private:
    void UpdateGrouping();
    void CmGroupingButton(int id);
    void CmGrouping(int months);
    void CmToggleCheck(int id);

    DlgCD_RiprendiCassa_Parametri m_param;
};
