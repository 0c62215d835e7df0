// Brings exchange rates from another document into the rate table of a double-entry document
// with foreign currencies: the current rates take the source's rates of one chosen date, and
// currencies the table lacks can be added. One undo step restores the table.
#pragma once
#include "base/keldialogwindow.h"
#include "tables/listacontcampo.h"
#include "tables/parametridlg.h"
#include "tables/rigalist.h"

class ContDoppiaBase;

class DlgCD_ImportaCambi_Parametri : public ParametriDlg {
public:
    CStringA fileName;
    u8 substituteRates = 1;  // "AggiornaCambi"
    u8 addRows = 0;          // "AggiungiRighe"
    CStringA date;           // yyyymmdd; empty: the undated, most recent rates; not kept

    // Both flags, read only when the first one was ever stored.
    bool LoadSave(bool save, RigaList& rows, const CStringA& key1, const CStringA& key2) override;
};

class DlgCD_ImportaCambi : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 9018;
    static constexpr int kHelpId = 2269;
    enum : int { kFileName = 20, kSubstitute = 24, kAddRows = 26, kDates = 27 };

    // dates: entries of 1 date, 2 label, 3 sort key, in the order shown.
    DlgCD_ImportaCambi(pl::TWindow* parent, const DlgCD_ImportaCambi_Parametri& options,
                       const ListaContCampo& dates);
    const DlgCD_ImportaCambi_Parametri& GetOptions() const { return m_options; }

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    ListaContCampo m_dates;
    DlgCD_ImportaCambi_Parametri m_options;
};

class CD_ImportaCambi {
public:
    CD_ImportaCambi(ContDoppiaBase* kind, CStringA path);

    // The source's rate rows, filled before Run.
    RigaList& GetRates() { return m_rates; }
    // The basic currency of the book the rates come from, which its rows that name no
    // reference quote against; a rate history has none, and its rows quote against this book's.
    void SetSourceBasicCurrency(const CStringA& currency) { m_sourceBasic = currency; }
    // True when the rate table changed.
    bool Run();
    bool EditOptions();
    bool UpdateRates();
    bool AddRows();

    DlgCD_ImportaCambi_Parametri& GetOptions() { return m_options; }

private:
    // The source's rows, each reference read as its book reads it.
    RigaList QuotedRates() const;

    ContDoppiaBase* m_kind;
    DlgCD_ImportaCambi_Parametri m_options;
    CStringA m_path;
    RigaList m_rates;
    CStringA m_sourceBasic;
};
