// What a new document will be: a group of file types, one type of it, and a blank file or
// one of the examples the catalogue offers for that type and the chosen country. It creates
// nothing; the document manager reads the three results after OK.
#pragma once
#include "base/keldialogwindow.h"
#include "tables/listacontcampo.h"

class DlgKelCartellaScegliNuova : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 4017;
    static constexpr int kHelpId = 2202;
    static constexpr int kGroupsId = 20;
    static constexpr int kKindsId = 21;
    static constexpr int kExamplesId = 22;
    static constexpr int kCountriesId = 23;
    static constexpr int kPropertiesId = 24;

    explicit DlgKelCartellaScegliNuova(pl::TWindow* parent);

    // Every line of every catalogue file, filled before the dialog runs.
    ListaContCampo& TemplateLines() { return m_templateLines; }

    int GetGroup() const { return m_group; }
    int GetKindNumber() const { return m_kind; }
    const CStringA& GetExampleFile() const { return m_exampleFile; }  // empty: a blank file
    const CStringA& GetCountry() const { return m_country; }

    bool Find(pl::TEventInfo& ev) override;

protected:
    void SetupWindow() override;

private:
    void SetupCountries();
    void RefreshFromGroup();
    void RefreshFromKind();
    void RefreshExamples();
    void RefreshFromExample();
    void CountryChanged();
    void GroupChosen();
    void KindChosen();
    void ExampleChosen();
    int Selected(int id) const;

    CStringA m_exampleFile;
    int m_kind = 0;
    int m_group = 0;
    CStringA m_country;
    ListaContCampo m_groups;
    ListaContCampo m_kinds;
    ListaContCampo m_examples;
    ListaContCampo m_countries;
    ListaContCampo m_templateLines;
};
