// A period of two dates, either of them open ("yyyymmdd" or empty); one that ends before it
// starts is refused at its end.
#pragma once
#include "base/keldialogwindow.h"

class DlgDatePeriodo : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 4023;
    static constexpr int kHelpId = 2203;
    static constexpr int kStartId = 10;
    static constexpr int kEndId = 11;
    static constexpr int kEndLabel = 102;

    explicit DlgDatePeriodo(pl::TWindow* parent);

    void SetPeriod(const CStringA& start, const CStringA& end) {
        m_start = start;
        m_end = end;
    }
    const CStringA& GetStart() const { return m_start; }
    const CStringA& GetEnd() const { return m_end; }

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    CStringA m_start, m_end;
};
