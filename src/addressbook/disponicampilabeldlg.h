// The field list of a label layout: columns and separators are appended in turn, and the
// label as composed so far is shown line by line. Edits a copy of the layout.
#pragma once
#include "addressbook/strustampaetichette.h"
#include "base/keldialogwindow.h"
#include "platform/window.h"

class ColonnaList;

class DisponiCampiLabelDlg : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 4052;
    static constexpr int kHelpId = 2284;
    enum Control : int {
        FieldList = 10, Preview = 20, SeparatorList = 30, DeleteLast = 40, DeleteAll = 50,
        AddField = 60, AddSeparator = 70,
    };
    // The separator list's texts, in the order of their codes 1000, 1010, 1020.
    static constexpr int kSeparatorStrings[] = {7216, 7217, 7218};

    // columns must outlive the dialog.
    DisponiCampiLabelDlg(pl::TWindow* parent, const ColonnaList& columns,
                         const StruStampaEtichette& layout);
    const StruStampaEtichette& GetLayout() const { return m_layout; }

    // Rebuilds the preview list from the field list.
    void RefreshPreview();

    bool Find(pl::TEventInfo& ev) override;
    static const pl::TResponseTable<DisponiCampiLabelDlg>& Responses();

protected:
    void SetupWindow() override;

private:
    void CmAddField();
    void CmAddSeparator();
    void CmDeleteLast();
    void CmDeleteAll();

    const ColonnaList& m_columns;
    StruStampaEtichette m_layout;
};
