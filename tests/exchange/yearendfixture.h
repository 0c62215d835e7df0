// A double-entry accounting closing its year: the exchange tests' ground with a host that
// registers and shows the copies it makes. The ledger is a rechecked year 2004.
#pragma once
#include "documents/cartellahost.h"
#include "exchangefixture.h"
#include "tables/keldataview.h"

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

class YearEnd : public ExchangeTest {
protected:
    ~YearEnd() override {
        manager->DeleteAll();
        host.Forget();
    }

    // The chart of accounts and three transactions of 2004, rechecked.
    void Open(int number) {
        ExchangeTest::Open(number);
        DatiBaseConta& base = Kind().GetDatiBase();
        base.DataInizio = "20040101";
        base.DataFine = "20041231";
        ledger->doc.GetBasicData().Intestazione1 = "Books 2004";
        ledger->doc.GetBasicData().Intestazione2 = "Year 2004 closed";
        ledger->AddStoredTransaction({{10, "20040201"}, {50, "1000"}, {51, "3000"}, {52, "500"}});
        ledger->AddStoredTransaction({{10, "20040202"}, {50, "4000"}, {51, "1000"}, {52, "120"}});
        ledger->AddStoredTransaction({{10, "20040203"}, {50, "4200"}, {51, "1000"}, {52, "108"}});
        Kind().RecheckAccounting();
        msgMgr->SetShowDialogs(false);
        ledger->doc.GetUndoHistory()->Clear();
        ForgetMessages();
    }
    std::string Account(KDTabDati& accounts, const char* account, int field) {
        int row = -1;
        if (!accounts.GetRows().FindRow(11, CStringA(account), row)) return "(none)";
        return DoubleEntryLedger::Cell(accounts, row, field);
    }

    ScopedInstall<KelDataViewMgr> viewMgr;
    ManagedHost host{*manager};
    ScopedInstall<CartellaHost> installedHost{&host};
};
