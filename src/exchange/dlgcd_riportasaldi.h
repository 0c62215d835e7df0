// The carry-forward choices of the new year and of reloading last year's balances: which
// classes of accounts open with last year's balance, and to which accounts the year's profit
// or loss goes when only the balance sheet is carried.
#pragma once
#include "base/keldialogwindow.h"
#include "doubleentry/contdoppiabase.h"
#include "tables/listacontcampo.h"
#include "tables/parametridlg.h"

class ContDoppiaBase;

class DlgCD_RiportaSaldi_Parametri : public ParametriDlg {
public:
    static constexpr int kAllocations = 3;

    // Stored under "CONTA" and one of these in the document that closes and the one that
    // receives the balances.
    static constexpr const char* kKey1 = "CONTA";
    static constexpr const char* kKeyClosing = "RIPORTASALDI";
    static constexpr const char* kKeyReceiving = "RIPRENDISALDI";

    // Nothing is read unless the choices were stored before: the defaults stay.
    bool LoadSave(bool save, RigaList& rows, const CStringA& key1, const CStringA& key2) override;

    // The six carry flags as the kind carries them.
    RiportoAnnoNuovo Carry() const;
    // Whether the profit or loss is divided: balance sheet carried, profit and loss not.
    bool AllocationApplies() const { return riportaAperturaBilancio != 0 && riportaAperturaEconomico == 0; }

    u8 allocate = 1;  // not stored
    CStringA account[kAllocations];
    CStringA amount[kAllocations];
    CStringA total;  // the total to divide as it was when last confirmed
    u8 riportaAperturaBilancio = 1;
    u8 riportaAperturaEconomico = 0;
    u8 riportaAperturaFB = 1;
    u8 riportaAperturaCC1 = 0;
    u8 riportaAperturaCC2 = 0;
    u8 riportaAperturaCCTerzo = 1;
};

class DlgCD_RiportaSaldi : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 9020;
    static constexpr int kHelpId = 2272;
    enum : int {
        kBalanceSheet = 20,
        kOffBalance = 21,
        kProfitLoss = 22,
        kCostCentres1 = 23,
        kCostCentres2 = 24,
        kCostCentresThird = 25,
        kAllocationGroup = 30,
        kAccount0 = 33,
        kAmount0 = 36,
        kTotalLabel = 39,
        kTotal = 40,
    };

    DlgCD_RiportaSaldi(pl::TWindow* parent, ContDoppiaBase* kind);

    DlgCD_RiportaSaldi_Parametri& GetParameters() { return m_param; }
    void SetTotalToDivide(const CStringA& total) { m_total = total; }
    const ListaContCampo& GetAccountChoices() const { return m_choices; }

protected:
    bool Find(pl::TEventInfo& ev) override;
    void SetupWindow() override;
    void CmOk() override;

private:
    void FillAccountList();
    // The controls into the choices; an amount that does not read is kept as it was, and
    // with refuse said at its field: false.
    bool ReadBack(bool refuse);
    // The profit or loss is in the basic currency: an account typed in another is refused at
    // its field.
    bool AccountsInBasicCurrency();
    void UpdateAllocationEnabling();
    void CmCarryChanged();

    ContDoppiaBase* m_kind;
    CStringA m_total;
    ListaContCampo m_choices;
    DlgCD_RiportaSaldi_Parametri m_param;
};
