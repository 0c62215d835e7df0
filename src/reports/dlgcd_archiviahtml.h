// The choices of the HTML archive of an accounting: the file, its headings and border,
// whether it opens at once, and which parts it holds. The parts are kept in the document
// beside the HTML options.
#pragma once
#include "base/keldialogwindow.h"
#include "tables/convertabellatohtml.h"
#include "tables/parametridlg.h"

class DlgCD_ArchiviaHtml_parametri : public ParametriDlg {
public:
    u8 statistics = 1;
    u8 accountsTable = 1;
    u8 transactionsTable = 1;
    u8 totalsTable = 1;
    u8 accountCards = 1;
    u8 vatReport = 1;
    u8 exchangeRatesTable = 1;

    // Saving writes all seven rows and answers whether any changed. Loading reads all seven,
    // a missing row as off, and answers whether the statistics row was there.
    bool LoadSave(bool save, RigaList& rows, const CStringA& key1, const CStringA& key2) override;
};

class DlgCD_ArchiviaHtml : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 5018;
    static constexpr int kHelpId = 2265;
    enum : int {
        kFileName = 20,
        kBrowse = 21,
        kOpenAfter = 22,
        kHeading1 = 23,
        kHeading2 = 24,
        kHeading3 = 25,
        kBorder = 26,
        kAccounts = 30,
        kTransactions = 31,
        kTotals = 32,
        kStatistics = 33,
        kAccountCards = 34,
        kVatReport = 35,
        kExchangeRates = 36,
    };

    explicit DlgCD_ArchiviaHtml(pl::TWindow* parent);

    // Set by the caller before the dialog runs: the parts a document without them cannot have
    // are hidden and stored off.
    u8 withVat = 0;
    u8 withCurrencies = 0;
    u8 doubleEntry = 0;
    ConvertTabellaToHtml_Parametri options;
    DlgCD_ArchiviaHtml_parametri parts;

protected:
    bool Find(pl::TEventInfo& ev) override;
    void SetupWindow() override;
    void CmOk() override;

private:
    void CmBrowse();
};
