// The two header lines of a document. Derived dialogs change what is shown and read through
// the two virtual operations, without touching set-up or OK.
#pragma once
#include "base/keldialogwindow.h"

class DlgDatiBase : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 4024;
    static constexpr int kHelpId = 2204;
    static constexpr int kHeader1Id = 12;
    static constexpr int kHeader2Id = 14;

    explicit DlgDatiBase(pl::TWindow* parent, int templateId = kTemplateId);

    void SetHeaders(const CStringA& header1, const CStringA& header2) {
        m_header1 = header1;
        m_header2 = header2;
    }
    const CStringA& GetHeader1() const { return m_header1; }
    const CStringA& GetHeader2() const { return m_header2; }

    virtual void FillControls();
    // False keeps the dialog open.
    virtual bool ReadControls();

    bool Find(pl::TEventInfo& ev) override;

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void CmNothing() {}

    CStringA m_header1, m_header2;
};
