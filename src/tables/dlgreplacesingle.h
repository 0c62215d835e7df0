// The confirmation a replace command shows for each match: the cell as it stands and the
// replacement, which the user may still change for this one cell. One dialog object serves a
// whole command, so it comes back where the user last moved it.
#pragma once
#include "base/keldialogwindow.h"

class DlgReplaceSingle : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 4032;
    static constexpr int kHelpId = 2206;
    static constexpr int kCellTextId = 21;
    static constexpr int kReplaceTextId = 22;
    static constexpr int kFindButton = 23;
    static constexpr int kReplaceAllButton = 24;
    static constexpr int kReplaceButton = 25;
    // Results: 0 Cancel, 1 Find (skip this match), 2 Replace, 3 Replace all.
    static constexpr int kResultFind = 1;
    static constexpr int kResultReplace = 2;
    static constexpr int kResultReplaceAll = 3;

    explicit DlgReplaceSingle(pl::TWindow* parent);

    // Set before each run.
    void SetCellText(const CStringA& text) { m_cellText = text; }
    void SetReplaceText(const CStringA& text) { m_replaceText = text; }
    // After a run other than Cancel: the replacement as the user left it.
    const CStringA& GetReplaceText() const { return m_replaceText; }

    bool Find(pl::TEventInfo& ev) override;

protected:
    void SetupWindow() override;
    void CmCancel() override { EndDialog(0); }

private:
    void CmFind() { Close(kResultFind); }
    void CmReplace() { Close(kResultReplace); }
    void CmReplaceAll() { Close(kResultReplaceAll); }
    void Close(int result);

    CStringA m_cellText;
    CStringA m_replaceText;
    pl::TRect m_lastRect;  // empty until the first run ends
};
