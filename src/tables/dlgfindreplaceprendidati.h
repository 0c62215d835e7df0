// What the grid's find and replace commands look for: the texts with their histories and the
// options, edited on the dialog's own copy of the search state.
#pragma once
#include "base/keldialogwindow.h"
#include "tables/strufindreplace.h"

class DlgFindReplacePrendiDati : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 4031;
    static constexpr int kHelpFind = 2206;
    static constexpr int kHelpReplace = 2207;
    static constexpr int kFindId = 11;
    static constexpr int kReplaceId = 13;
    static constexpr int kReplaceLabelId = 15;
    static constexpr int kWholeWordsId = 18;
    static constexpr int kIgnoreCaseId = 19;
    static constexpr int kSelectedAreaId = 20;
    static constexpr int kFindButton = 10;
    static constexpr int kReplaceAllButton = 12;
    // Results: 0 Cancel, 1 Find, 3 Replace all, 2 either with an empty find text.
    static constexpr int kResultFind = 1;
    static constexpr int kResultEmpty = 2;
    static constexpr int kResultReplaceAll = 3;

    DlgFindReplacePrendiDati(pl::TWindow* parent, const StruFindReplace& search);
    const StruFindReplace& GetSearch() const { return m_search; }

    bool Find(pl::TEventInfo& ev) override;

protected:
    void SetupWindow() override;
    void CmCancel() override { EndDialog(0); }

private:
    void CmFind() { Close(kResultFind); }
    void CmReplaceAll() { Close(kResultReplaceAll); }
    void Close(int result);

    StruFindReplace m_search;
};
