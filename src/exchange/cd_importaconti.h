// Merges accounts into the accounts table of a double-entry document, from an accounts text
// file or another double-entry document: existing accounts can take the new description and
// opening balance, new ones can be added after the account that precedes them in the source.
// One undo step restores the table.
#pragma once
#include "base/keldialogwindow.h"
#include "documents/cifrearrotondate.h"
#include "exchange/opzioniimporta.h"
#include "tables/listacontcampo.h"
#include "tables/parametridlg.h"
#include "tables/rigalist.h"

class ContDoppiaBase;
class KDTabDati;

class DlgCD_ImportaConti_Parametri : public ParametriDlg {
public:
    CStringA fileName;
    u8 replaceDescription = 1;  // "SostituisciDescrizione"
    u8 replaceOpening = 1;      // "SostituisciApertura"
    u8 addNew = 1;              // "AggiungiNuovi"
    u8 costCentres = 1;         // "AncheCC"
    u8 alwaysAsk = 1;           // "ChiediSempre": kept, without effect

    // All five, read only when the first one was ever stored.
    bool LoadSave(bool save, RigaList& rows, const CStringA& key1, const CStringA& key2) override;
};

class DlgCD_ImportaConti : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 9016;
    static constexpr int kHelpId = 2268;
    enum : int {
        kFileName = 20,
        kReplaceDescription = 24,
        kReplaceOpening = 25,
        kAddNew = 26,
        kCostCentres = 27,
        kAlwaysAsk = 28,
    };

    DlgCD_ImportaConti(pl::TWindow* parent, const DlgCD_ImportaConti_Parametri& options);
    const DlgCD_ImportaConti_Parametri& GetOptions() const { return m_options; }

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    DlgCD_ImportaConti_Parametri m_options;
};

class CD_ImportaConti {
public:
    CD_ImportaConti(ContDoppiaBase* kind, CStringA path);

    bool ImportTextFile();
    bool ImportFromDocument(ContDoppiaBase* source);
    void MapAccountRecords(const ListaContCampo& records);
    bool EditOptions();
    bool Merge();

    DlgCD_ImportaConti_Parametri& GetOptions() { return m_options; }
    const RigaList& GetRows() const { return m_rows; }

private:
    // The openings of another book the merge would write rounded, named to the user; true
    // when there are none or he will have them all the same.
    bool ConfirmRoundedOpenings(const KDTabDati& table);

    ContDoppiaBase* m_kind;
    DlgCD_ImportaConti_Parametri m_options;
    RigaList m_rows;
    CStringA m_path;
    std::vector<CifraArrotondata> m_rounded;  // openings of another book taken rounded
    std::vector<DettoDueModi> m_twoWays;      // columns of the file read one of two ways
};
