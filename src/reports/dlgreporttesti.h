// The report texts of the enhanced balance sheet: a list of every text with its default in
// brackets, one edited at a time, Default putting them all back.
#pragma once
#include "base/contcampo.h"
#include "base/keldialogwindow.h"
#include "tables/listacontcampo.h"

class Dlg_ReportTesti : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 9008;
    static constexpr int kHelpId = 2262;
    enum : int { kList = 20, kEdit = 23, kApply = 24, kDefault = 25 };

    Dlg_ReportTesti(pl::TWindow* parent, const ContCampo& defaults, const ContCampo& texts);

    const ContCampo& GetTexts() const { return m_texts; }

    void FillList(int selected);
    // False, the text refused at its field, when it cannot be stored as typed.
    bool StoreText();

protected:
    bool Find(pl::TEventInfo& ev) override;
    void SetupWindow() override;
    void CmOk() override;

private:
    void CmApply();
    void CmDefault();
    void ListSelChange();
    void EditChange();
    int SelectedTag() const;  // 0: no line chosen

    ContCampo m_defaults;
    ContCampo m_texts;
    ListaContCampo m_lines;  // tag 1 of each entry: the text's tag
};
