// The box that shows a message the moment it is reported. Besides acknowledging it the user
// can switch the beep on or off and ask not to be warned by such boxes again.
#pragma once
#include "base/keldialogwindow.h"

class DlgAvvisaMessaggi : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 4015;
    static constexpr int kHelpId = 2201;
    static constexpr int kTextId = 10;
    static constexpr int kDontWarnId = 20;
    static constexpr int kBeepCheckId = 21;
    // The code of "Don't warn".
    static constexpr int kDontWarnResult = 10;

    DlgAvvisaMessaggi(pl::TWindow* parent, const CStringA& text);

    // In: the check box's first state; out, after OK or "Don't warn": its last one.
    void SetAcousticSignal(bool on) { m_acousticSignal = on; }
    bool GetAcousticSignal() const { return m_acousticSignal; }

    bool Find(pl::TEventInfo& ev) override;

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void CmDontWarn();

    CStringA m_text;
    bool m_acousticSignal = true;
};
