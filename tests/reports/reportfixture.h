// A double-entry ledger with the reports installed, the program's strings, a message manager
// and the change guard: the shared ground of the report tests.
#pragma once
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "platform/scopedinstall.h"
#include "reports/reportcontdoppia.h"
#include "support/doubleentryledger.h"
#include "support/programstrings.h"
#include "support/scopedglobals.h"
#include "support/scriptedui.h"
#include "tables/stacknotifychange.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class ReportTest : public ::testing::Test {
protected:
    ReportTest() : locale(DottedDates()) {}

    void Open(int number) {
        ResetSettings();
        ledger = std::make_unique<DoubleEntryLedger>(number);
        ASSERT_NE(ledger->kind, nullptr);
        msgMgr->SetShowDialogs(false);
        ledger->AddChartOfAccounts();
        ForgetMessages();
    }
    // The manager keeps its list without a Messages pane: tests read from a mark.
    void ForgetMessages() { m_seen = msgMgr->GetMessageCount(); }
    ContDoppiaBase& Kind() { return *ledger->kind; }
    DatiBaseConta& Base() { return ledger->kind->GetDatiBase(); }
    // Shift+F9: postings, balances and groups from the stored rows; its messages are past.
    void Recheck() {
        ledger->kind->RecheckAccounting();
        msgMgr->SetShowDialogs(false);
        ForgetMessages();
    }
    std::string Account(const char* account, int field) {
        return DoubleEntryLedger::Cell(ledger->Accounts(), ledger->kind->FindAccountRow(account), field);
    }
    // The messages since the mark, oldest first.
    std::vector<std::string> Said() {
        std::vector<std::string> out;
        for (int i = msgMgr->GetMessageCount() - m_seen - 1; i >= 0; --i) out.push_back(msgMgr->GetMessage(i)->text.CStr());
        return out;
    }

    static pl::LocaleValues DottedDates() {
        pl::LocaleValues values;
        values.shortDate = "dd.MM.yyyy";
        return values;
    }

    ScopedSettings freshSettings;
    ScopedUserLocale locale;
    ScopedSetupInternazionale regional;
    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<StackNotifyChange> changeGuard;
    ScopedInstall<ServiziReportContDoppia> reports{std::make_unique<ReportContDoppia>()};
    ScriptedUi ui;
    std::unique_ptr<DoubleEntryLedger> ledger;

private:
    int m_seen = 0;
};
