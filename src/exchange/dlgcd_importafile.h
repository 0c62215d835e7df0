// The import dialog: transactions, accounts or exchange rates, from which kind of file and
// which file, with the file name last used for each kind.
#pragma once
#include "exchange/dlgcd_sceltafile.h"

class DlgCD_ImportaFile : public DlgCD_SceltaFile {
public:
    static constexpr int kTemplateId = 9011;
    static constexpr int kHelpId = 2267;
    enum : int {
        kTypes = 20,
        kBrowse = 22,
        kFileName = 23,
        kRates = 25,
        kAccounts = 26,
        kTransactions = 27,
        kFileLabel = 103,
    };
    enum : int { kModeAccounts = 0, kModeTransactions = 1, kModeRates = 2 };
    enum : int {
        kTypeTransactionsFile = 100,
        kTypeCashBook = 101,
        kTypeTransactionsText = 102,
        kTypeReceiptsText = 103,
        kTypeAccountsFile = 200,
        kTypeAccountsText = 201,
        kTypeRatesAccounting = 300,
        kTypeRatesHistory = 301,
    };

    DlgCD_ImportaFile(pl::TWindow* parent, ContDoppiaBase* kind);

protected:
    bool Find(pl::TEventInfo& ev) override;
    void SetupWindow() override;
    void BuildTypes(int mode, ListaContCampo& types) const override;
    bool SelectsFirstType() const override { return false; }

private:
    bool HasRateTable() const;
    void CmAccounts() { SetMode(kModeAccounts); }
    void CmTransactions() { SetMode(kModeTransactions); }
    void CmRates() { SetMode(HasRateTable() ? kModeRates : kModeAccounts); }
    void CmBrowseFile() { CmBrowse(false, true); }
    void CmTypeChanged() { TypeChanged(); }
};

// The import command: the dialog, then the importer of the chosen type.
bool ImportAccountingFile(ContDoppiaBase& kind);

// Imports that take their data from another document file, opened through the document
// manager and closed again unless the user had it open.
bool ImportTransactionsFromFile(ContDoppiaBase* kind, CStringA path);
bool ImportCashBookFile(ContDoppiaBase* kind, CStringA path);
bool ImportAccountsFromFile(ContDoppiaBase* kind, CStringA path);
bool ImportRatesFromFile(ContDoppiaBase* kind, CStringA path);
