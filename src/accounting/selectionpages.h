// The property pages of the account-card sheets: the accounts to print, the period, and a
// choice from a list (one account, or the sort column).
#pragma once
#include "accounting/datiselezionaperiodo.h"
#include "base/cstringa.h"
#include "platform/dialog.h"
#include "tables/listacontcampo.h"

class PP_SchedaContoStampaTutte : public pl::TPropertyPage {
public:
    static constexpr int kTemplateId = 5002;
    static constexpr int kHelpId = 2251;
    static constexpr int kList = 20;
    static constexpr int kButtonNone = 21;
    static constexpr int kButtonAll = 22;
    static constexpr int kWithoutTransactions = 24;
    static constexpr int kCostCentres = 25;

    // entries: {1 account, 2 text shown}.
    PP_SchedaContoStampaTutte(pl::TPropertySheet* sheet, const ListaContCampo& entries,
                              bool withoutTransactions, bool costCentres);

    bool CanClose() override;
    bool Find(pl::TEventInfo& ev) override;

    // After OK: the chosen accounts only.
    const ListaContCampo& GetEntries() const { return m_entries; }
    bool PrintsWithoutTransactions() const { return m_withoutTransactions; }
    bool PrintsCostCentres() const { return m_costCentres; }

protected:
    void SetupWindow() override;

private:
    void CmAll() { SelectAll(true); }
    void CmNone() { SelectAll(false); }
    void SelectAll(bool on);
    void ReadChoices();

    ListaContCampo m_entries;
    bool m_withoutTransactions = true;
    bool m_costCentres = true;
};

class PP_SelezionaPeriodo : public pl::TPropertyPage {
public:
    static constexpr int kTemplateId = 5004;
    static constexpr int kTitleId = 5221;
    static constexpr int kStartDate = 23;
    static constexpr int kEndDate = 24;
    static constexpr int kRadioPeriod = 25;
    static constexpr int kRadioAll = 26;
    static constexpr int kInformation = 101;
    static constexpr int kEndLabel = 103;

    PP_SelezionaPeriodo(pl::TPropertySheet* sheet, const DatiSelezionaPeriodo& period,
                        int helpId);

    // A bad date keeps the user on this page.
    bool KillActive() override { return Validate(); }
    bool CanClose() override { return Validate(); }
    bool Find(pl::TEventInfo& ev) override;

    const DatiSelezionaPeriodo& GetPeriod() const { return m_edited; }

protected:
    void SetupWindow() override;

private:
    void CmAll() { SetPeriodMode(false); }
    void CmPeriod() { SetPeriodMode(true); }
    void CmDateChanged() {}
    void SetPeriodMode(bool period);
    bool Validate();

    DatiSelezionaPeriodo m_passed;  // restored by "All"
    DatiSelezionaPeriodo m_edited;
    int m_helpId = 0;
};

class PP_SelezionaDaLista : public pl::TPropertyPage {
public:
    static constexpr int kTemplateId = 5005;
    static constexpr int kList = 23;
    static constexpr int kValueLabel = 24;
    static constexpr int kValue = 25;
    static constexpr int kHelpText = 26;

    // choices: {1 key, 2 text shown}; value: the key chosen so far.
    PP_SelezionaDaLista(pl::TPropertySheet* sheet, const CStringA& title,
                        const ListaContCampo& choices, const CStringA& value, int helpId);

    bool CanClose() override;
    bool Find(pl::TEventInfo& ev) override;

    // After OK: the key of the chosen entry, empty for one without a key.
    const CStringA& GetValue() const { return m_value; }

protected:
    void SetupWindow() override;

private:
    void CmListDblClk();
    void CmChanged() {}
    void FillList();

    ListaContCampo m_choices;
    CStringA m_value;
    CStringA m_helpText;
    int m_helpId = 0;
};
