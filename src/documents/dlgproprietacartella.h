// The language of one open document: the current one can be changed, the creation language
// is only shown. The dialog edits a copy of the document's basic data.
#pragma once
#include "base/keldialogwindow.h"
#include "documents/datibasecartella.h"
#include "tables/listacontcampo.h"

class KelCartella;

class DlgProprietaCartella : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 4026;
    static constexpr int kHelpId = 2214;
    static constexpr int kLanguageId = 24;
    static constexpr int kCreationLanguageId = 23;

    DlgProprietaCartella(pl::TWindow* parent, KelCartella* document);

    const DatiBaseCartella& GetBasicData() const { return m_datiBase; }

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    DatiBaseCartella m_datiBase;
    ListaContCampo m_languages;
    KelCartella* m_document;
};
