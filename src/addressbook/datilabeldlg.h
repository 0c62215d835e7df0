// The sheet and label geometry of a label layout and its font choice; edits a copy, which
// the caller takes after OK.
#pragma once
#include "addressbook/strustampaetichette.h"
#include "base/keldialogwindow.h"
#include "platform/window.h"

class DatiLabelDlg : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 7200;
    static constexpr int kHelpId = 2280;
    // SetupWindow and CmOk reach the controls by these ids, so they must match those in the
    // template.
    enum Control : int {
        PageLeft = 10, PageRight = 15, PageTop = 20, PageBottom = 25, Across = 30, Down = 35,
        LabelLeft = 40, LabelRight = 45, LabelTop = 50, LabelBottom = 55,
        CentreHorizontally = 70, CentreVertically = 75,
        SizeAutomatic = 80, Size10 = 85, Size12 = 90, Landscape = 91,
    };

    DatiLabelDlg(pl::TWindow* parent, const StruStampaEtichette& layout);
    // Differs from the layout passed in only after CmOk has read every field; after a cancel it is
    // still the original.
    const StruStampaEtichette& GetLayout() const { return m_layout; }

    bool Find(pl::TEventInfo& ev) override;
    static const pl::TResponseTable<DatiLabelDlg>& Responses();

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    // Checks one size button and clears the other two. It leaves m_layout alone, since CmOk reads
    // the buttons itself.
    void ChooseSize(int control);
    void CmSize10() { ChooseSize(Size10); }
    void CmSize12() { ChooseSize(Size12); }
    void CmSizeAutomatic() { ChooseSize(SizeAutomatic); }

    StruStampaEtichette m_layout;
};
