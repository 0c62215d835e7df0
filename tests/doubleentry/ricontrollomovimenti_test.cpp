// Shift+F9 on helper threads: the rows, marks, balances and messages (their order included)
// are those of the recheck on the calling thread alone, whatever the rows hold.
#include "doubleentry/ricontrollomovimenti.h"

#include "support/doubleentryledger.h"
#include "support/programstrings.h"
#include "support/scopedhelpers.h"
#include "support/scriptedui.h"

#include "base/dlgavvisamessaggi.h"
#include "base/lavoroinblocchi.h"
#include "base/msgmgr.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "platform/dialog.h"
#include "platform/scopedinstall.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/stacknotifychange.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Ledger = DoubleEntryLedger;

// Everything a recheck leaves behind.
struct Outcome {
    std::vector<std::string> transactions, accounts, totals, messages;
    std::string difference, openingDifference;
    int helpersStarted = 0;
    // Where the two first part, for the failure's message.
    std::string FirstDifference(const Outcome& o) const {
        auto first = [](const char* what, const std::vector<std::string>& a,
                        const std::vector<std::string>& b) -> std::string {
            for (size_t i = 0; i < a.size() || i < b.size(); ++i) {
                const std::string x = i < a.size() ? a[i] : "(none)";
                const std::string y = i < b.size() ? b[i] : "(none)";
                if (x != y) return std::string(what) + " " + std::to_string(i) + ": " + x + " / " + y;
            }
            return "";
        };
        return first("transactions", transactions, o.transactions) +
               first("accounts", accounts, o.accounts) + first("totals", totals, o.totals) +
               first("messages", messages, o.messages) + " difference " + difference + " / " +
               o.difference;
    }
    bool operator==(const Outcome& o) const {
        return transactions == o.transactions && accounts == o.accounts && totals == o.totals &&
               messages == o.messages && difference == o.difference &&
               openingDifference == o.openingDifference;
    }
};

// What a recheck of the ledger left: its tables, the messages of the list from its end, the
// differences it found, and the helpers started since started helpers had been.
Outcome After(Ledger& ledger, MsgMgr& messages, int started) {
    Outcome out;
    out.transactions = Ledger::Dump(ledger.Transactions());
    out.accounts = Ledger::Dump(ledger.Accounts());
    out.totals = Ledger::Dump(ledger.Totals());
    for (int i = messages.GetMessageCount() - 1; i >= 0; --i)
        out.messages.push_back(messages.GetMessage(i)->text.CStr());
    out.difference = ledger.kind->GetDatiBase().DifferenzaDareAvere.CStr();
    out.openingDifference = ledger.kind->GetDatiBase().DifferenzaSaldiIniziali.CStr();
    out.helpersStarted = LavoroInBlocchi::HelpersStarted() - started;
    return out;
}

std::string Text(unsigned n) { return std::to_string(n); }

// A transaction of every sort a book may hold, drawn from the seed: good rows, rows naming
// what does not exist, rows outside the year or without a date, VAT above the amount, cost
// centres, locked rows, rows the user protected, stray lock values, typed texts kept beside
// the values, rows already completed, and amounts finer than the format (which the recheck
// posts through the hooks).
class Books {
public:
    explicit Books(unsigned seed) : m_rng(seed) {}

    std::vector<std::pair<TipoRiga, int>> Rows(int count, bool fineAmounts) {
        std::vector<std::pair<TipoRiga, int>> rows;
        for (int i = 0; i < count; ++i) rows.push_back(Draw(i, fineAmounts && i == count * 2 / 3));
        return rows;
    }

private:
    unsigned Pick(unsigned n) { return m_rng() % n; }

    std::pair<TipoRiga, int> Draw(int i, bool fine) {
        static const char* accounts[] = {"1000", "1100", "2000", "3000", "4000",
                                         "4200", "2800", "9999", ""};
        static const char* codes[] = {"", "", "V1", "V2", "-V1", "XX"};
        TipoRiga row;
        auto set = [&](int field, const std::string& text) {
            row.SetFieldText(field, text.c_str());
        };
        const unsigned sort = Pick(40);
        char date[16];
        std::snprintf(date, sizeof date, "2025%02u%02u", 1 + Pick(12), 1 + Pick(28));
        if (sort != 1) set(10, sort == 2 ? "20241231" : date);
        set(11, Text(static_cast<unsigned>(i)));
        set(12, "Row " + Text(static_cast<unsigned>(i)));
        set(50, accounts[sort < 30 ? Pick(7) : Pick(9)]);
        set(51, accounts[sort < 30 ? Pick(7) : Pick(9)]);
        set(52, fine ? "10.005" : Text(1 + Pick(90000) / 7) + "." + Text(10 + Pick(90)));
        set(26, codes[Pick(6)]);
        if (sort == 3) set(26, "V1"), set(28, "99");  // VAT above the amount
        if (sort == 4) set(20, Pick(2) ? "10" : "-20");
        if (sort == 5) set(21, "30"), set(22, "-40");
        if (sort == 6) set(20, "77");
        if (sort == 7) set(13, "4"), set(48, "1.00");  // lock values without the lock
        int protection = 0;
        if (sort == 8) set(13, "5"), protection = 2;
        if (sort == 13) protection = 1;
        if (sort == 9) row.SetEnteredText(52, "typed");
        if (sort == 10) set(53, "1"), set(54, "2"), set(56, "Stale"), set(23, "1");
        if (sort == 11) row.SetMark(2);
        if (sort == 12) row = TipoRiga();
        row.SetProtection(protection);
        return {row, protection};
    }

    std::mt19937 m_rng;
};

class HelperRecheck : public ::testing::Test {
protected:
    // The book of the variant with count rows drawn from the seed, rechecked with that many
    // helper threads; with boxes, the warning box stays on and is answered OK that many times.
    Outcome Recheck(int number, unsigned seed, int count, int threads, bool fineAmounts = false,
                    int boxes = 0) {
        ScopedHelpers helpers(threads);
        Ledger ledger(number);
        EXPECT_NE(ledger.kind, nullptr);
        ledger.AddChartOfAccounts();
        ledger.kind->GetDatiBase().DataMaxBloccoRegistrazioni = "20250115";
        for (auto& [row, protection] : Books(seed).Rows(count, fineAmounts))
            ledger.Transactions().GetRows().AddRow(row);
        ScopedInstall<MsgMgr> msgMgr;  // the messages of this recheck alone
        std::vector<std::string> shown;
        for (int i = 0; i < boxes; ++i)
            ui.host.ScriptDialog(DlgAvvisaMessaggi::kTemplateId, [&](pl::TDialog& d) {
                shown.push_back(d.GetControl(DlgAvvisaMessaggi::kTextId)->GetText());
                d.Press(pl::IDOK);
            });
        if (boxes == 0)
            ui.host.AnswerDialog(DlgAvvisaMessaggi::kTemplateId,
                                 DlgAvvisaMessaggi::kDontWarnResult);
        const int started = LavoroInBlocchi::HelpersStarted();
        ledger.kind->RecheckAccounting();
        Outcome out = After(ledger, *msgMgr, started);
        out.messages.insert(out.messages.end(), shown.begin(), shown.end());
        return out;
    }

    ScopedSettings freshSettings;
    ProgramStrings strings;
    ScopedInstall<StackNotifyChange> changeGuard;
    ScriptedUi ui;
};

}  // namespace

TEST_F(HelperRecheck, GivesWhatTheCallingThreadAloneGives) {
    struct Case {
        int number;  // the variant
        unsigned seed;
        int rows;
        bool fineAmounts;
    };
    const Case cases[] = {
        {100, 1, 700, false},  {110, 2, 700, false},
        {110, 3, 900, true},  // from two thirds on, the hooks post
        {100, 4, 65, false},  // a block or two
        {110, 5, 2000, false},
    };
    for (const Case& c : cases) {
        const Outcome alone = Recheck(c.number, c.seed, c.rows, 0, c.fineAmounts);
        EXPECT_EQ(alone.helpersStarted, 0);
        ASSERT_GT(alone.messages.size(), 5u) << "the book must have findings";
        for (int threads : {1, 4}) {
            const Outcome helped = Recheck(c.number, c.seed, c.rows, threads, c.fineAmounts);
            EXPECT_GT(helped.helpersStarted, 0) << c.number << " seed " << c.seed;
            EXPECT_TRUE(helped == alone) << c.number << " seed " << c.seed << " on " << threads
                                         << ": " << helped.FirstDifference(alone);
        }
    }
}

// Each warning box comes at its row, and while it is up no helper reads a row.
TEST_F(HelperRecheck, WarningBoxesComeInRowOrder) {
    const int boxes = static_cast<int>(Recheck(110, 6, 300, 0).messages.size());
    ASSERT_GT(boxes, 5);
    const Outcome alone = Recheck(110, 6, 300, 0, false, boxes);
    const Outcome helped = Recheck(110, 6, 300, 4, false, boxes);
    EXPECT_GT(helped.helpersStarted, 0);
    EXPECT_EQ(alone.messages.size(), 2u * static_cast<size_t>(boxes));  // each in a box too
    EXPECT_TRUE(helped == alone) << helped.FirstDifference(alone);
}

namespace {

// A change made while a warning box of the recheck is up, as a road that can reach the book
// then (the server, a timer, another window) would make it.
struct ChangeInTheBox {
    const char* what;
    void (*make)(Ledger& ledger);
    // The row it leaves changed and what that row must hold afterwards.
    bool inAccounts;
    int row;
    std::vector<std::pair<int, std::string>> cells;
    // Shift+F9 still finds something to warn of once the change is in.
    bool warningsLeft;
};

constexpr int kBookRows = 300;
constexpr int kFaultyTransaction = 2;

class ChangeDuringABox : public ::testing::Test {
protected:
    // Three hundred good transactions, one of which (when asked) names no account, and the
    // chart with, when asked, an account totalled into a group that does not exist.
    std::unique_ptr<Ledger> Book(bool faultyTransaction, bool faultyAccount) {
        auto ledger = std::make_unique<Ledger>(110);
        ledger->AddChartOfAccounts();
        if (faultyAccount)
            ledger->Accounts().GetRows().AddRow(Ledger::Row({{conto::Account, "5000"},
                                                             {conto::Description, "Orphan"},
                                                             {conto::BClass, "3"},
                                                             {conto::Gr, "99"}}));
        for (int i = 0; i < kBookRows; ++i) {
            const std::string date =
                "202503" + std::string(i % 28 < 9 ? "0" : "") + std::to_string(1 + i % 28);
            const std::string doc = std::to_string(i), text = "Row " + doc,
                              amount = std::to_string(10 + i) + ".25";
            const bool faulty = faultyTransaction && i == kFaultyTransaction;
            ledger->AddStoredTransaction({{mov::Date, date.c_str()},
                                          {mov::Doc, doc.c_str()},
                                          {mov::Description, text.c_str()},
                                          {mov::AcctDebit, faulty ? "9999" : "1000"},
                                          {mov::AcctCredit, "3000"},
                                          {mov::Amount, amount.c_str()}});
        }
        return ledger;
    }

    // Shift+F9 on that many helper threads; the first warning box makes the change and asks
    // not to be warned again, so it is the only box.
    Outcome Recheck(Ledger& ledger, int threads, const ChangeInTheBox* change, bool warnings) {
        ScopedHelpers helpers(threads);
        ScopedInstall<MsgMgr> msgMgr;
        if (change != nullptr)
            ui.host.ScriptDialog(DlgAvvisaMessaggi::kTemplateId, [&](pl::TDialog& d) {
                msgMgr->SetShowDialogs(false);  // what the change has to say goes to the list
                change->make(ledger);
                d.Press(DlgAvvisaMessaggi::kDontWarnId);
            });
        else if (warnings)
            ui.host.AnswerDialog(DlgAvvisaMessaggi::kTemplateId,
                                 DlgAvvisaMessaggi::kDontWarnResult);
        const int started = LavoroInBlocchi::HelpersStarted();
        ledger.kind->RecheckAccounting();
        return After(ledger, *msgMgr, started);
    }

    // The change is kept, the recheck says it stopped and leaves the book asking for another,
    // on any number of threads alike; that other recheck gives what a book made with the
    // change from the start gives.
    void Check(const ChangeInTheBox& c, bool faultyTransaction, bool faultyAccount) {
        SCOPED_TRACE(c.what);
        Outcome alone;
        for (int threads : {0, 1, 4}) {
            SCOPED_TRACE(threads);
            auto ledger = Book(faultyTransaction, faultyAccount);
            const Outcome interrupted = Recheck(*ledger, threads, &c, true);
            if (threads == 0) alone = interrupted;
            EXPECT_TRUE(interrupted == alone) << interrupted.FirstDifference(alone);
            if (threads > 0 && faultyTransaction) {
                EXPECT_GT(interrupted.helpersStarted, 0);  // the box came on the helpers' pass
            }
            KDTabDati& table = c.inAccounts ? ledger->Accounts() : ledger->Transactions();
            for (const auto& [field, text] : c.cells)
                EXPECT_EQ(Ledger::Cell(table, c.row, field), text) << "field " << field;
            TipoRiga changed;
            ASSERT_TRUE(table.GetRow(c.row, changed));
            EXPECT_EQ(changed.GetStatus(), 0) << "the mark of the row as it is now";
            EXPECT_EQ(ledger->kind->GetDatiBase().DeveRicalcolareTutto, 1);
            ASSERT_FALSE(interrupted.messages.empty());
            EXPECT_NE(interrupted.messages.back().find("Recalculation interrupted"),
                      std::string::npos);

            const Outcome after = Recheck(*ledger, threads, nullptr, c.warningsLeft);
            auto made = Book(faultyTransaction, faultyAccount);
            {
                ScopedInstall<MsgMgr> quiet;
                quiet->SetShowDialogs(false);
                c.make(*made);
            }
            const Outcome fresh = Recheck(*made, threads, nullptr, c.warningsLeft);
            EXPECT_TRUE(after == fresh) << after.FirstDifference(fresh);
            EXPECT_EQ(ledger->kind->GetDatiBase().DeveRicalcolareTutto, 0);
        }
    }

    ScopedSettings freshSettings;
    ProgramStrings strings;
    ScopedInstall<StackNotifyChange> changeGuard;
    ScriptedUi ui;
};

void Type(Ledger& ledger, KDTabDati& table, int row, int field, const char* text) {
    EXPECT_TRUE(ledger.Commit(table, row, field, text)) << row << "," << field << " " << text;
}

}  // namespace

// Rows the helpers completed before the box are never written back over what changed while
// it was up, nor are the rows the calling thread alone was at.
TEST_F(ChangeDuringABox, OfATransactionIsKeptAndTheRecheckStopsAskingForAnother) {
    const ChangeInTheBox changes[] = {
        {"a cell typed in the next row",
         [](Ledger& l) {
             Type(l, l.Transactions(), 3, mov::Amount, "1234.50");
             Type(l, l.Transactions(), 3, mov::Description, "Typed during the box");
         },
         false,
         3,
         {{mov::Amount, "1234.50"}, {mov::Description, "Typed during the box"}},
         true},
        {"the row in the box put right",
         [](Ledger& l) { Type(l, l.Transactions(), kFaultyTransaction, mov::AcctDebit, "1100"); },
         false,
         kFaultyTransaction,
         {{mov::AcctDebit, "1100"}, {mov::Description, "Row 2"}},
         false},
        {"a row deleted and another added in its place",
         [](Ledger& l) {
             l.DeleteRows(l.Transactions(), 3, 3);
             l.InsertEmptyRows(l.Transactions(), 3, 1);
             Type(l, l.Transactions(), 3, mov::Date, "20250402");
             Type(l, l.Transactions(), 3, mov::Description, "Added during the box");
             Type(l, l.Transactions(), 3, mov::AcctDebit, "1100");
             Type(l, l.Transactions(), 3, mov::AcctCredit, "3000");
             Type(l, l.Transactions(), 3, mov::Amount, "77");
         },
         false,
         3,
         {{mov::Description, "Added during the box"}, {mov::Amount, "77.00"}},
         true},
    };
    for (const ChangeInTheBox& c : changes) Check(c, true, false);
}

// The accounts are replayed first, and their boxes let the same roads in.
TEST_F(ChangeDuringABox, OfAnAccountBoxIsKeptAndTheRecheckStopsAskingForAnother) {
    static constexpr int orphan = 20;  // the account after the chart
    const ChangeInTheBox changes[] = {
        {"an amount typed in a transaction",
         [](Ledger& l) { Type(l, l.Transactions(), 5, mov::Amount, "999.00"); },
         false,
         5,
         {{mov::Amount, "999.00"}},
         true},
        {"the account in the box put right",
         [](Ledger& l) { Type(l, l.Accounts(), orphan, conto::Gr, "31"); },
         true,
         orphan,
         {{conto::Account, "5000"}, {conto::Gr, "31"}},
         false},
    };
    for (const ChangeInTheBox& c : changes) Check(c, false, true);
}
