// A choice from a list: a prompt over a list box of lines, each with a key. OK or a double
// click on a line takes the line's key and index; without a line chosen the key stays as it
// was given and the index is -1.
#pragma once
#include "base/cstringa.h"
#include "base/keldialogwindow.h"
#include "tables/listacontcampo.h"

class DlgInputBoxLista : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 4022;
    static constexpr int kHelpId = 2211;
    static constexpr int kPromptId = 10;
    static constexpr int kListId = 13;

    DlgInputBoxLista(pl::TWindow* parent, const CStringA& prompt);

    // Field 1 of each record is its key, field 2 the line shown.
    void SetChoices(const ListaContCampo& choices) { m_choices = choices; }
    void SetKey(const CStringA& key) { m_key = key; }
    const CStringA& GetKey() const { return m_key; }
    int GetIndex() const { return m_index; }

    bool Find(pl::TEventInfo& ev) override;

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    CStringA m_prompt;
    ListaContCampo m_choices;
    CStringA m_key;
    int m_index = -1;
};
