// The export dialog: accounts or transactions as a text file, or the whole accounting as HTML,
// with the file name last used for each.
#pragma once
#include "exchange/dlgcd_sceltafile.h"

class DlgCD_EsportaFile : public DlgCD_SceltaFile {
public:
    static constexpr int kTemplateId = 9012;
    static constexpr int kHelpId = 2271;
    enum : int {
        kTypes = 20,
        kBrowse = 21,
        kFileName = 22,
        kFileLabel = 23,
        kAccounts = 24,
        kTransactions = 25,
        kAccounting = 26,
    };
    enum : int { kModeAccounts = 0, kModeTransactions = 1, kModeAccounting = 2 };
    enum : int { kTypeTransactions = 100, kTypeAccounts = 201, kTypeHtml = 300 };

    DlgCD_EsportaFile(pl::TWindow* parent, ContDoppiaBase* kind);

    bool NeedsNoFile() const { return m_noFile; }

protected:
    bool Find(pl::TEventInfo& ev) override;
    void BuildTypes(int mode, ListaContCampo& types) const override;
    bool SelectsFirstType() const override { return true; }
    void TypeChanged() override;

private:
    void CmAccounts() { SetMode(kModeAccounts); }
    void CmTransactions() { SetMode(kModeTransactions); }
    void CmAccounting() { SetMode(kModeAccounting); }
    void CmBrowseFile() { CmBrowse(true, false); }
    void CmTypeChanged() { TypeChanged(); }

    bool m_noFile = false;
};

// The export command: the dialog, then the chosen export. False when cancelled or not written.
bool ExportAccountingFile(ContDoppiaBase& kind);
