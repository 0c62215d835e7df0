// All the transactions told at once, as an extraction and its undo tell them: their postings
// go out, or the rows are completed and posted again, in one pass each, leaving the accounts,
// totals, rows and messages byte for byte as the hooks row by row leave them, on any number
// of helper threads; and each account cell is written once a pass, not once a transaction.
#include "doubleentry/ritiromovimenti.h"

#include "support/doubleentryledger.h"
#include "support/largeamounts.h"
#include "support/programstrings.h"
#include "support/recordingview.h"
#include "support/scopedhelpers.h"

#include "accounting/tableids.h"
#include "base/lavoroinblocchi.h"
#include "base/msgmgr.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "platform/scopedinstall.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/rigalist.h"
#include "tables/stacknotifychange.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Ledger = DoubleEntryLedger;

// Every row as held: its mark and protection, then the units of its values and typed texts in
// the order the records keep them, so that a cell written elsewhere in a record shows.
std::vector<std::u16string> Held(const KDTabDati& table) {
    std::vector<std::u16string> out;
    for (int r = 0; r < table.RowCount(); ++r) {
        const TipoRiga& row = *table.GetRows().RowAt(r);
        std::u16string line = u"mark " + std::u16string(1, char16_t('0' + row.GetStatus())) + u" ";
        line += std::u16string(row.GetFieldStore().View()) + u"|";
        line += std::u16string(row.GetEnteredTexts().View());
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> Messages(const MsgMgr& messages) {
    std::vector<std::string> out;
    for (int i = messages.GetMessageCount() - 1; i >= 0; --i) {
        const TipoMessaggio* m = messages.GetMessage(i);
        out.push_back(std::to_string(m->pos.GetRow()) + " " + m->text.CStr());
    }
    return out;
}

struct Books {
    std::vector<std::u16string> accounts, totals, transactions;
    std::vector<std::string> messages;
    std::string difference, openingDifference;
    int recalculateTotals = 0;
    bool operator==(const Books&) const = default;
};

// A book of every sort of row: complete ones, VAT, cost centres on either side, a side alone
// (a group), an unknown account, no date, a date within the lock, the same account twice,
// typed texts kept beside the values, an empty row, and, when asked, one amount finer than the
// format, from which the postings go the hooks' way.
class Book {
public:
    Book(int number, int rows, bool fineAmount) : ledger(number) {
        ledger.AddChartOfAccounts();
        ledger.kind->GetDatiBase().DataMaxBloccoRegistrazioni = "20250115";
        for (int i = 0; i < rows; ++i)
            ledger.AddStoredTransaction(Cells(i, fineAmount && i == rows * 3 / 4));
        for (int i = 0; i < rows; i += 13)
            ledger.Transactions().GetRows().RowAt(i)->SetEnteredText(52, "typed");
        // Posted as typing posts them.
        MsgMgr quiet;
        quiet.SetShowDialogs(false);
        ScopedInstall<MsgMgr> installed(&quiet);
        for (int r = 0; r < ledger.Transactions().RowCount(); ++r)
            ledger.kind->NotifyRowChanged(kIdTransactions, r);
        // Cells that no transaction explains, as a book that wants a recheck holds them: they
        // stay when the postings go, where the last write left them.
        RigaList& accounts = ledger.Accounts().GetRows();
        for (const char* account : {"1000", "3000", "2000"}) {
            const int row = ledger.kind->FindAccountRow(account);
            accounts.SetCellText(row, conto::Debit, "5");
            accounts.SetCellText(row, conto::Credit, "7.5");
            accounts.SetCellText(row, conto::Balance, "1");
        }
    }

    Books Now(const MsgMgr& messages) const {
        const DatiBaseConta& base = ledger.kind->GetDatiBase();
        return {Held(ledger.Accounts()),         Held(ledger.Totals()),
                Held(ledger.Transactions()),     Messages(messages),
                base.DifferenzaDareAvere.CStr(), base.DifferenzaSaldiIniziali.CStr(),
                base.DeveRicalcolareTotali};
    }

    Ledger ledger;

private:
    static Ledger::Cells Cells(int i, bool fine) {
        static const char* const dates[] = {"20250210", "20250210", "20250301", "20250110", ""};
        const char* amount = fine ? "10.005" : kAmounts[i % 7];
        const char* date = dates[i % 5];
        switch (i % 11) {
        case 0: return {{10, date}, {50, "1000"}, {51, "3000"}, {52, amount}};
        case 1: return {{10, date}, {50, "4000"}, {51, "1000"}, {52, amount}, {26, "V1"}};
        case 2: return {{10, date}, {50, "4200"}, {51, "2000"}, {52, amount}, {26, "-V1"}};
        case 3: return {{10, date}, {50, "1100"}, {51, "3000"}, {52, amount}, {20, "10"}};
        case 4:
            return {{10, date},  {50, "4200"}, {51, "1000"}, {52, amount},
                    {20, "-20"}, {21, "30"},   {22, "-40"}};
        case 5: return {{10, date}, {50, "9999"}, {51, "3000"}, {52, amount}};
        case 6: return {{10, date}, {50, "1000"}, {52, amount}};
        case 7: return {{10, date}, {51, "3000"}, {52, amount}};
        case 8: return {{10, date}, {50, "1000"}, {51, "1000"}, {52, amount}};
        case 9: return {{10, date}, {50, "2800"}, {51, "1100"}, {52, amount}, {26, "V2"}};
        default: return {};
        }
    }
    static constexpr const char* kAmounts[] = {"100", "12.5",  "0.05", "1234.56",
                                               "7",   "99.99", "3.1"};
};

class AllRowsAtOnce : public ::testing::TestWithParam<int> {
protected:
    ProgramStrings strings;
    ScopedInstall<StackNotifyChange> changeGuard;
};

// Both ways on twin books: the kind's one pass, and the hooks row by row.
TEST_P(AllRowsAtOnce, GiveTheBooksOfTheHooksRowByRow) {
    const int helpers = GetParam();
    for (int number : {100, 110}) {
        for (bool fine : {false, true}) {
            ScopedHelpers threads(helpers);
            Book once(number, 230, fine), oneByOne(number, 230, fine);
            MsgMgr onceSaid, oneByOneSaid;
            onceSaid.SetShowDialogs(false);
            oneByOneSaid.SetShowDialogs(false);
            const std::string what =
                std::to_string(number) + (fine ? " fine" : "") + " " + std::to_string(helpers);
            auto both = [&](auto step) {
                {
                    ScopedInstall<MsgMgr> said(&onceSaid);
                    step(*once.ledger.kind, false);
                }
                ScopedInstall<MsgMgr> said(&oneByOneSaid);
                step(*oneByOne.ledger.kind, true);
                EXPECT_EQ(once.Now(onceSaid), oneByOne.Now(oneByOneSaid)) << what;
            };
            const int started = LavoroInBlocchi::HelpersStarted();
            both([](ContDoppiaBase& kind, bool hooks) {
                const int rows = kind.GetTransactionsTable()->RowCount();
                if (hooks)
                    kind.AzioniTabella::NotifyAllRowsChanging(kIdTransactions, rows);
                else
                    kind.NotifyAllRowsChanging(kIdTransactions, rows);
            });
            // What an extraction keeps, told again.
            both([](ContDoppiaBase& kind, bool hooks) {
                RigaList& rows = kind.GetTransactionsTable()->GetRows();
                for (int r = rows.RowCount() - 1; r >= 0; r -= 3) rows.RemoveRow(r);
                if (hooks)
                    kind.AzioniTabella::NotifyAllRowsChanged(kIdTransactions, rows.RowCount());
                else
                    kind.NotifyAllRowsChanged(kIdTransactions, rows.RowCount());
            });
            if (helpers > 0) { EXPECT_GT(LavoroInBlocchi::HelpersStarted(), started) << what; }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Helpers, AllRowsAtOnce, ::testing::Values(0, 1, 4));

class LargeAmountsAtOnce : public AllRowsAtOnce {};

// Sums that would leave the range where whole units give the texts' figures go the hooks'
// way: an extraction that keeps no row, and its undo, leave the books as the hooks row by row
// leave them.
TEST_P(LargeAmountsAtOnce, GiveTheBooksOfTheHooksRowByRow) {
    ScopedHelpers threads(GetParam());
    const int started = LavoroInBlocchi::HelpersStarted();
    for (const largeamounts::Case& c : largeamounts::Cases()) {
        // The helpers stop at the first row past the range and this thread goes on from
        // there: on helpers the long run shows both.
        if (c.longRun && GetParam() == 0) continue;
        SCOPED_TRACE(c.what);
        std::unique_ptr<Ledger> books[2];
        MsgMgr said[2];
        for (int b = 0; b < 2; ++b) {
            books[b] = std::make_unique<Ledger>(100);
            books[b]->AddChartOfAccounts();
            largeamounts::AddRows(*books[b], c);
            said[b].SetShowDialogs(false);
            ScopedInstall<MsgMgr> quiet(&said[b]);
            for (int r = 0; r < books[b]->Transactions().RowCount(); ++r)
                books[b]->kind->NotifyRowChanged(kIdTransactions, r);
        }
        auto now = [&](int b) {
            const DatiBaseConta& base = books[b]->kind->GetDatiBase();
            return Books{Held(books[b]->Accounts()),      Held(books[b]->Totals()),
                         Held(books[b]->Transactions()),  Messages(said[b]),
                         base.DifferenzaDareAvere.CStr(), base.DifferenzaSaldiIniziali.CStr(),
                         base.DeveRicalcolareTotali};
        };
        // Book 0 through the kind's passes, book 1 through the hooks.
        auto tell = [&](bool changing, int rows) {
            for (int b = 0; b < 2; ++b) {
                ScopedInstall<MsgMgr> quiet(&said[b]);
                ContDoppiaBase& kind = *books[b]->kind;
                if (changing)
                    b == 0 ? kind.NotifyAllRowsChanging(kIdTransactions, rows)
                           : kind.AzioniTabella::NotifyAllRowsChanging(kIdTransactions, rows);
                else
                    b == 0 ? kind.NotifyAllRowsChanged(kIdTransactions, rows)
                           : kind.AzioniTabella::NotifyAllRowsChanged(kIdTransactions, rows);
            }
            EXPECT_EQ(now(0), now(1)) << (changing ? "taken out" : "put in");
        };
        const int count = books[0]->Transactions().RowCount();
        RigaList kept[2];
        // The extraction: every row out, none kept.
        tell(true, count);
        for (int b = 0; b < 2; ++b) {
            kept[b].AppendRows(books[b]->Transactions().GetRows());
            books[b]->Transactions().GetRows().RemoveAll();
        }
        tell(false, 0);
        // Its undo: the rows back.
        tell(true, 0);
        for (int b = 0; b < 2; ++b) books[b]->Transactions().GetRows().AppendRows(kept[b]);
        tell(false, count);
    }
    if (GetParam() > 0) { EXPECT_GT(LavoroInBlocchi::HelpersStarted(), started); }
}

INSTANTIATE_TEST_SUITE_P(Helpers, LargeAmountsAtOnce, ::testing::Values(0, 4));

// Inside another change the guard could refuse the summed postings: the hooks take the rows.
TEST(AllRowsAtOnceAlone, InsideAnotherChangeLeavesTheRowsToTheHooks) {
    ProgramStrings strings;
    ScopedInstall<StackNotifyChange> changeGuard;
    Book book(100, 20, false);
    MsgMgr said;
    said.SetShowDialogs(false);
    ScopedInstall<MsgMgr> installed(&said);
    ASSERT_TRUE(changeGuard->Push(&book.ledger.Accounts(), 0, 11, 0));
    EXPECT_FALSE(RitiroMovimenti(*book.ledger.kind).Run());
    changeGuard->Pop();
    EXPECT_TRUE(RitiroMovimenti(*book.ledger.kind).Run());
}

// The accounts' views hear of each cell a pass writes: once per account, however many
// transactions post to it.
TEST(AllRowsAtOnceAlone, WriteEachAccountCellOnceAPass) {
    ProgramStrings strings;
    ScopedInstall<StackNotifyChange> changeGuard;
    ScopedInstall<KelDataViewMgr> views;
    MsgMgr said;
    said.SetShowDialogs(false);
    ScopedInstall<MsgMgr> installed(&said);
    Ledger ledger(100);
    ledger.AddChartOfAccounts();
    for (int i = 0; i < 100; ++i)
        ledger.AddStoredTransaction({{10, "20250210"}, {50, "1000"}, {51, "3000"}, {52, "10"}});
    ledger.kind->RecheckAccounting();
    said.SetShowDialogs(false);
    RecordingView accounts(&ledger.Accounts(), nullptr);
    auto cellWrites = [&] {
        int n = 0;
        for (const Hint& h : accounts.hints) n += h.code == HintCellChanged;
        accounts.hints.clear();
        return n;
    };
    ledger.kind->NotifyAllRowsChanging(kIdTransactions, 100);
    EXPECT_EQ(cellWrites(), 4);  // DEBIT and BALANCE of 1000, CREDIT and BALANCE of 3000
    ledger.kind->NotifyAllRowsChanged(kIdTransactions, 100);
    EXPECT_EQ(cellWrites(), 4);
    EXPECT_EQ(Ledger::Cell(ledger.Accounts(), ledger.kind->FindAccountRow("1000"), 25), "2000.00");
}

}  // namespace
