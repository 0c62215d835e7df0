// The dialog of the lock command: shows the actual lock date and asks for the new one.
#pragma once
#include "base/cstringa.h"
#include "base/keldialogwindow.h"

class DlgBloccaRegistrazioni : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 5006;
    static constexpr int kHelpId = 2252;
    static constexpr int kActualDate = 23;  // static text
    static constexpr int kNewDate = 24;     // edit

    DlgBloccaRegistrazioni(pl::TWindow* parent, const CStringA& actualDate,
                           const CStringA& earliestDate)
        : KelDialogWindow(parent, kTemplateId), m_actualDate(actualDate), m_earliestDate(earliestDate) {
        SetHelpId(kHelpId);
    }

    // After IDOK: a valid date later than the actual lock date.
    const CStringA& GetNewDate() const { return m_newDate; }

protected:
    void SetupWindow() override;
    // A date not later than the actual one keeps the dialog open without a message; a text
    // that is no date is refused as "Invalid date" at the field.
    void CmOk() override;

private:
    CStringA m_actualDate;
    CStringA m_newDate;
    CStringA m_earliestDate;
};
