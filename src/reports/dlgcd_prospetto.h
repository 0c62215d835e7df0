// The external-report dialog: which definition file, which column of the accounts groups
// them and four options, for each of up to twenty stored reports. It works on copies: the
// caller stores the parameter rows when it ends with OK ("Calculate").
#pragma once
#include "base/keldialogwindow.h"
#include "tables/colonnalist.h"
#include "tables/rigalist.h"

struct ProspettoParam;

class DlgCD_Prospetto : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 9010;
    static constexpr int kHelpId = 2266;
    enum : int {
        kReportFile = 20,
        kColumn = 21,
        kBrowse = 22,
        kZeroBalance = 23,
        kWithoutEntries = 24,
        kTotalsOnly = 25,
        kSignalMissing = 26,
        kRemove = 27,
        kAdd = 28,
    };
    static constexpr int kMaxReports = 20;

    // columns: the accounts' columns; parameters: the "PROSPETTI" rows.
    DlgCD_Prospetto(pl::TWindow* parent, const ColonnaList& columns, const RigaList& parameters);

    const RigaList& GetParameters() const { return m_rows; }
    int GetCurrentIndex() const { return m_index; }

protected:
    bool Find(pl::TEventInfo& ev) override;
    void SetupWindow() override;
    void CmOk() override;

private:
    void Fill();
    void StoreCurrent();
    void CmReportChanged();
    void CmFileEdited();
    void CmAdd();
    void CmRemove();
    void CmBrowse();
    int ReportCount() const;

    int m_index = 0;
    CStringA m_fileText;  // the report file's text as last shown or typed, kept whole
    // The text typed holds a character the program cannot keep: no report takes it.
    bool m_fileUnkept = false;
    bool RefusesUnkeptFile();
    RigaList m_rows;
    ColonnaList m_columns;
};
