// The print dialog of labels: the first label on the first sheet and the copies of each
// label, with the layout, the fields and the printer set up from here. It works on copies:
// the caller's layout changes only when the dialog ends with Print or Preview.
#pragma once
#include "addressbook/strustampaetichette.h"
#include "base/keldialogwindow.h"
#include "platform/window.h"
#include "tables/colonnalist.h"

class StampaLabelDlg : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 7201;
    static constexpr int kHelpId = 2281;
    enum Control : int {
        FirstRow = 10, FirstColumn = 15, Copies = 20,
        FirstColumnLabel = 101, FirstRowLabel = 102, CopiesLabel = 103,
        PreviewButton = 30, PrinterButton = 31, LayoutButton = 32, FieldsButton = 33,
    };

    StampaLabelDlg(pl::TWindow* parent, const ColonnaList& columns, const StruStampaEtichette& layout);

    const StruStampaEtichette& GetLayout() const { return m_layout; }
    bool IsPreview() const { return m_preview; }
    // Reads the first label and the copies into the layout copy; false, with the faulty
    // edit marked and a beep, when the first label lies outside the sheet.
    bool CheckInput();

    bool Find(pl::TEventInfo& ev) override;
    static const pl::TResponseTable<StampaLabelDlg>& Responses();

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void CmPreview();
    void CmFields();
    void CmLayout();
    void CmPrinter();
    void MarkWrong(int control);

    ColonnaList m_columns;
    StruStampaEtichette m_layout;
    bool m_preview = false;
};

// Builds the response tables of the label dialogs once, at start-up.
void InitLabelDialogResponseTables();
