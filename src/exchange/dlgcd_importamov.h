// The options of a transactions import: the period of the rows taken, whether rows whose date
// and amount the table already holds are left out and, for receipts and payments, the account
// they go to.
#pragma once
#include "base/keldialogwindow.h"
#include "tables/parametridlg.h"

class DlgCD_ImportaMov_Parametri : public ParametriDlg {
public:
    CStringA fileName;            // shown; the source path
    u32 rowCount = 0;             // shown, nothing for 0
    CStringA destinationAccount;  // the account of receipts and payments
    CStringA startDate, endDate;  // yyyymmdd; empty: open
    u8 skipExisting = 1;

    // Only the skip flag is kept ("escludiDoppi"); a file never seen keeps the default.
    bool LoadSave(bool save, RigaList& rows, const CStringA& key1, const CStringA& key2) override;
};

class DlgCD_ImportaMov : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 9013;
    static constexpr int kHelpId = 2270;
    enum : int {
        kFileName = 20,
        kRowCount = 21,
        kSingleAccountGroup = 29,
        kDestinationAccount = 30,
        kStartDate = 33,
        kEndDate = 34,
        kSkipExisting = 36,
        kEndLabel = 103,
    };

    DlgCD_ImportaMov(pl::TWindow* parent, const DlgCD_ImportaMov_Parametri& options, bool singleAccount);

    const DlgCD_ImportaMov_Parametri& GetOptions() const { return m_options; }

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    bool ReadBack();
    bool ReadDate(int id, const CStringA& current, CStringA& date);
    bool m_singleAccount;
    DlgCD_ImportaMov_Parametri m_options;
};
