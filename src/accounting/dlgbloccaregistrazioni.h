// The dialog of the lock command: shows the actual lock date and asks for the new one.
#pragma once
#include "base/cstringa.h"

namespace pl {
class ControlValues;
class TWindow;
}  // namespace pl

class DlgBloccaRegistrazioni {
public:
    static constexpr int kTemplateId = 5006;
    static constexpr int kHelpId = 2252;
    static constexpr int kActualDate = 23;  // static text
    static constexpr int kNewDate = 24;     // edit

    DlgBloccaRegistrazioni(pl::TWindow* parent, const CStringA& actualDate,
                           const CStringA& earliestDate)
        : m_parent(parent), m_actualDate(actualDate), m_earliestDate(earliestDate) {}

    // Modal: IDOK with a valid date later than the actual lock date; any other date keeps
    // the dialog open as it was typed.
    int Execute();
    const CStringA& GetNewDate() const { return m_newDate; }

private:
    void SetupWindow(pl::ControlValues& controls) const;
    bool CmOk(const pl::ControlValues& controls);

    pl::TWindow* m_parent;
    CStringA m_actualDate;
    CStringA m_newDate;
    CStringA m_earliestDate;
};
