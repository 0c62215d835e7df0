// A double-entry accounting closing its year in a program of its own: the document manager with
// the double-entry kinds, a host that registers and shows the copies it makes, the message
// list and the scripted dialogs. The closing year is a rechecked ledger of 2004 with a window.
#pragma once
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "documents/cartellahost.h"
#include "documents/kelcartmgr.h"
#include "doubleentry/contdoppiabase.h"
#include "platform/scopedinstall.h"
#include "support/doubleentrykinds.h"
#include "support/doubleentryledger.h"
#include "support/programstrings.h"
#include "support/recordingview.h"
#include "support/scopedglobals.h"
#include "support/scriptedui.h"
#include "support/tempdir.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/stacknotifychange.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Makes documents through the manager and gives each new one a window of its own.
class ManagedHost : public CartellaHost {
public:
    explicit ManagedHost(KelCartMgr& manager) : m_manager(manager) {}
    pl::TWindow* GetClientWindow() override { return nullptr; }
    bool AskInputValue(pl::TWindow*, const CStringA&, int, CStringA&) override { return false; }
    KelCartella* CreateDocument(const CartellaAppDes& type) override {
        return m_manager.CreateDocument(type).release();
    }
    void AddDocument(KelCartella* document) override {
        m_manager.Add(std::unique_ptr<KelCartella>(document));
    }
    KelDataWindow* NewDocumentWindow(KelCartella* document) override {
        windows.push_back(std::make_unique<RecordingWindow>(document));
        if (KelWinMgr* all = GetWinMgr()) all->AddWindow(windows.back().get());
        document->SetMainWindow(windows.back().get());
        return windows.back().get();
    }
    void Forget() {
        for (auto& w : windows)
            if (KelWinMgr* all = GetWinMgr()) all->RemoveWindow(w.get());
        windows.clear();
    }
    std::vector<std::unique_ptr<RecordingWindow>> windows;

private:
    KelCartMgr& m_manager;
};

class YearEnd : public ::testing::Test {
protected:
    YearEnd() : locale(DottedDates()) { manager.SetKindMaker(&kinds); }
    ~YearEnd() override {
        manager.DeleteAll();
        host.Forget();
        Drop(ledger, window);
        Drop(previous, previousWindow);
    }

    // A closing year of the variant, rechecked and shown in a window: the chart of accounts
    // and three transactions of 2004.
    std::unique_ptr<DoubleEntryLedger> MakeYear(int number, std::unique_ptr<RecordingWindow>& shown) {
        auto year = std::make_unique<DoubleEntryLedger>(number);
        if (year->kind == nullptr) return year;
        year->AddChartOfAccounts();
        DatiBaseConta& base = year->kind->GetDatiBase();
        base.DataInizio = "20040101";
        base.DataFine = "20041231";
        year->doc.GetBasicData().Intestazione1 = "Books 2004";
        year->doc.GetBasicData().Intestazione2 = "Year 2004 closed";
        year->AddStoredTransaction({{10, "20040201"}, {50, "1000"}, {51, "3000"}, {52, "500"}});
        year->AddStoredTransaction({{10, "20040202"}, {50, "4000"}, {51, "1000"}, {52, "120"}});
        year->AddStoredTransaction({{10, "20040203"}, {50, "4200"}, {51, "1000"}, {52, "108"}});
        year->kind->RecheckAccounting();
        shown = std::make_unique<RecordingWindow>(&year->doc);
        winMgr->AddWindow(shown.get());
        year->doc.SetMainWindow(shown.get());
        msgMgr->SetShowDialogs(false);
        return year;
    }
    void Open(int number) {
        Drop(ledger, window);
        ResetSettings();
        ledger = MakeYear(number, window);
        ASSERT_NE(ledger->kind, nullptr);
        ForgetMessages();
    }
    void Drop(std::unique_ptr<DoubleEntryLedger>& year, std::unique_ptr<RecordingWindow>& shown) {
        if (shown != nullptr) winMgr->RemoveWindow(shown.get());
        shown.reset();
        year.reset();
    }

    ContDoppiaBase& Kind() { return *ledger->kind; }
    std::string Account(KDTabDati& accounts, const char* account, int field) {
        int row = -1;
        if (!accounts.GetRows().FindRow(11, CStringA(account), row)) return "(none)";
        return DoubleEntryLedger::Cell(accounts, row, field);
    }
    void ForgetMessages() { m_seen = msgMgr->GetMessageCount(); }
    std::vector<std::string> Said() {
        std::vector<std::string> out;
        for (int i = msgMgr->GetMessageCount() - m_seen - 1; i >= 0; --i)
            out.push_back(msgMgr->GetMessage(i)->text.CStr());
        return out;
    }
    static pl::LocaleValues DottedDates() {
        pl::LocaleValues values;
        values.shortDate = "dd.MM.yyyy";
        values.decimal = ".";
        values.thousands = "'";
        return values;
    }

    ScopedSettings freshSettings;
    ScopedUserLocale locale;
    ScopedSetupInternazionale regional;
    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<StackNotifyChange> changeGuard;
    ScopedInstall<KelDataViewMgr> viewMgr;
    ScopedInstall<KelWinMgr> winMgr;
    DoubleEntryKinds kinds;
    KelCartMgr manager;
    ScopedInstall<KelCartMgr> installedManager{&manager};
    ManagedHost host{manager};
    ScopedInstall<CartellaHost> installedHost{&host};
    ScriptedUi ui;
    TempDir dir;
    std::unique_ptr<DoubleEntryLedger> ledger;
    std::unique_ptr<RecordingWindow> window;
    std::unique_ptr<DoubleEntryLedger> previous;
    std::unique_ptr<RecordingWindow> previousWindow;

private:
    int m_seen = 0;
};
