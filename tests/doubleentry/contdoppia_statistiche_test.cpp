// The double-entry lines of the document statistics against a whole document: base data with
// a second currency at a fixed rate, accounts with their digests, locked transactions.
#include "doubleentry/contdoppiabase.h"

#include "accounting/transactionlock.h"
#include "base/contcampo.h"
#include "base/md5hex.h"
#include "base/msgmgr.h"
#include "platform/scopedinstall.h"
#include "support/doubleentryledger.h"
#include "support/programstrings.h"
#include "support/recordingview.h"
#include "support/scriptedui.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/stacknotifychange.h"
#include "tables/stileriga.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct Line {
    std::string text, value;
    bool bold;
    bool operator==(const Line&) const = default;
};
using Lines = std::vector<Line>;

std::ostream& operator<<(std::ostream& out, const Line& l) {
    return out << "{\"" << l.text << "\", \"" << l.value << "\"" << (l.bold ? ", bold" : "") << "}";
}

std::string LongDate(const char* date) {
    CStringA text(date);
    text.FormatDateLong();
    return text.CStr();
}

std::string Short(CStringA digest) {
    if (digest.Length() > 8) digest.SetLength(8);
    return digest.CStr();
}

class Statistics : public ::testing::Test {
protected:
    explicit Statistics(int number = 150) : ledger(number) {
        ResetSettings();
        msgMgr->SetShowDialogs(false);
        ledger.AddChartOfAccounts();
        winMgr->AddWindow(&window);
        ledger.doc.SetMainWindow(&window);
    }
    ~Statistics() override { winMgr->RemoveWindow(&window); }

    // The kind's lines: from its first heading through the transactions block.
    Lines KindLines(int option) {
        KDTabDati* table = ledger.doc.BuildStatistics(option);
        Lines out;
        bool started = false;
        for (int r = 0; r < table->RowCount(); ++r) {
            TipoRiga row;
            table->GetRow(r, row);
            CStringA text, value;
            row.GetFieldText(10, text);
            row.GetFieldText(11, value);
            started = started || text == "Accounting data base";
            if (started)
                out.push_back({text.CStr(), value.CStr(), row.GetStyle() == BoldStyleNumber()});
            if (text == "Date of latest transaction") break;
        }
        return out;
    }

    // The two account chains as the statistics define them, over the rows as they stand.
    void AccountDigests(std::string& balances, std::string& openings) const {
        CStringA b, o;
        const KDTabDati& accounts = ledger.Accounts();
        for (int r = 0; r < accounts.RowCount(); ++r) {
            auto cell = [&](int f) {
                return CStringA(DoubleEntryLedger::Cell(accounts, r, f).c_str());
            };
            if (!cell(11).HasText()) continue;
            const CStringA key = cell(11) + cell(10) + cell(13) + cell(50);
            if (cell(24).HasText() || cell(51).HasText())
                o = Md5Hex(o + key + cell(24) + cell(51), false);
            if (cell(25).HasText() || cell(52).HasText())
                b = Md5Hex(b + key + cell(25) + cell(52), false);
        }
        balances = Short(b);
        openings = Short(o);
    }

    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<StackNotifyChange> changeGuard;
    ScopedInstall<KelDataViewMgr> viewMgr;
    ScopedInstall<KelWinMgr> winMgr;
    DoubleEntryLedger ledger;
    RecordingWindow window{&ledger.doc};
};

// A book without currencies or VAT.
class PlainBookStatistics : public Statistics {
protected:
    PlainBookStatistics() : Statistics(100) {}
};

}  // namespace

TEST_F(Statistics, AFixedRateDocumentWithLockedTransactionsAndAOneSidedOne) {
    ledger.AddStoredTransaction(
        {{10, "20250201"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "500"}});
    ledger.AddStoredTransaction(
        {{10, "20250202"}, {12, "Goods"}, {50, "4000"}, {51, "1000"}, {52, "120"}});
    ledger.AddStoredTransaction({{10, "20250210"}, {12, "Rent"}, {50, "4200"}, {52, "1234"}});
    ledger.AddStoredTransaction(
        {{10, "20250212"}, {12, "Unknown"}, {50, "9999"}, {51, "1000"}, {52, "5"}});
    DatiBaseConta& base = ledger.kind->GetDatiBase();
    ScriptedUi ui;
    ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);  // the unknown account is reported
    ledger.kind->RecheckAccounting();
    msgMgr->SetShowDialogs(false);
    ASSERT_TRUE(ApplyTransactionLock(base, ledger.Transactions(), "20250205", 52, 0));
    base.DataRegistrazioneObbligatoria = 1;

    ui.host.AnswerMessageBox(pl::IDNO);  // the answer changes nothing: it always rechecks
    Lines lines = KindLines(-1);  // its findings go to the Messages pane, not a box each

    std::string balances, openings;
    AccountDigests(balances, openings);
    ContCampo fields;
    int tag = 1;
    for (int field : {10, 12, 52, 50, 51, 70, 71, 26}) fields.SetFieldInt(tag++, field);
    const std::string all = Short(ledger.Transactions().GetRows().ChainDigest(fields, false));
    const std::string locked = Short(ledger.Transactions().GetRows().ChainDigest(fields, true));
    // The USD cash opens at 555.56 francs against 500 in francs; the rent has no credit side.
    CStringA openingDifference = base.DifferenzaSaldiIniziali,
             difference = base.DifferenzaDareAvere;
    ASSERT_TRUE(openingDifference.HasText());
    ASSERT_TRUE(difference.HasText());
    openingDifference.InsertThousands();
    difference.InsertThousands();
    const Lines expected = {
        {"Accounting data base", "", true},
        {"Entire recalculation", "Yes", true},
        {"Opening date", LongDate("20250101"), false},
        {"Closure date", LongDate("20251231"), false},
        {"Locked transactions date", LongDate("20250205"), false},
        {"Obligatory transaction date", "Yes", false},
        {"Accounting fixed exchange rate", "Yes", false},
        {"Basic Currency", "CHF", false},
        {"Currency 2", "USD", false},
        {"Decimal points amounts not in basic currency", "2", false},
        {"Decimal points amounts currency2", "2", false},
        {"Currency2 multiplier", "1", false},
        {"Currency2 exchange rate", "0.9", false},
        {"Profit account for foreign exchange", "3100", false},
        {"Loss account for foreign exchange", "4100", false},
        {"Valid exchange rate even for basic currency", "Yes", false},
        {"There are accounting imbalances", "", false},
        {"Difference on initial balance", openingDifference.CStr(), false},
        {"Debit/credit difference", difference.CStr(), false},
        {"Profit/Loss not registered", "", false},
        {"", "", false},
        {"Accounts", "", true},
        {"Number of rows", "20", false},
        {"Rows with errors", "0", false},
        {"Rows with messages", "0", false},
        {"Number of groups", "4", false},
        {"Number of accounts", "16", false},
        {"Number of accounts with a balance", "8", false},
        {"CRC actual balance", balances, false},
        {"Accounts with initial balance", "5", false},
        {"CRC initial balances", openings, false},
        {"", "", false},
        {"Transactions", "", true},
        {"Number of rows", "4", false},
        {"CRC complete", all, false},
        {"Rows with errors", "1", false},
        {"Rows with messages", "0", false},
        {"Protected rows", "0", false},
        {"Locked rows", "2", false},
        {"CRC rows locked", locked, false},
        {"Transaction lock is valid", "Yes", false},
        {"Date of earliest transaction", LongDate("20250201"), false},
        {"Date of latest transaction", LongDate("20250212"), false},
    };
    EXPECT_EQ(lines, expected);
    EXPECT_NE(all, locked);
    EXPECT_NE(balances, "");
    ASSERT_FALSE(ui.host.MessageBoxes().empty());
    EXPECT_EQ(ui.host.MessageBoxes()[0].text, "Recalculate entire account?");
}

// A row left without a date is not registered and names no day: the earliest transaction is
// the earliest dated one, wherever the undated row stands.
TEST_F(Statistics, TheEarliestTransactionIsTheEarliestDatedOne) {
    ledger.AddStoredTransaction(
        {{10, "20250212"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "500"}});
    ledger.AddStoredTransaction({{12, "Undated receipt"}, {50, "1000"}, {51, "3000"}, {52, "20"}});
    ledger.AddStoredTransaction(
        {{10, "20250203"}, {12, "Goods"}, {50, "4000"}, {51, "1000"}, {52, "120"}});
    ScriptedUi ui;
    const Lines lines = KindLines(1);  // the undated row is told in the Messages pane
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], (Line{"Date of earliest transaction", LongDate("20250203"), false}));
    EXPECT_EQ(lines.back(), (Line{"Date of latest transaction", LongDate("20250212"), false}));
}

// A row with an error and one with a message only are counted apart, of the accounts and of
// the transactions: an account in a group the chart lacks is wrong, one without a class that
// holds an opening is told; a transaction to an account the chart lacks is wrong, one dated
// after the closure is told.
TEST_F(PlainBookStatistics, RowsWithErrorsAndRowsWithMessagesAreCountedApart) {
    RigaList& accounts = ledger.Accounts().GetRows();
    accounts.AddRow(
        DoubleEntryLedger::Row({{11, "1300"}, {12, "Prepaid"}, {14, "11"}, {24, "100"}}));
    for (const char* account : {"1400", "1410"})
        accounts.AddRow(
            DoubleEntryLedger::Row({{11, account}, {12, "Loan"}, {13, "2"}, {14, "99"}}));
    ledger.Accounts().UpdateKeyIndex(true);
    ledger.AddStoredTransaction(
        {{10, "20250201"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "500"}});
    ledger.AddStoredTransaction(
        {{10, "20260115"}, {12, "Sale next year"}, {50, "1000"}, {51, "3000"}, {52, "80"}});
    for (const char* date : {"20250301", "20250302"})
        ledger.AddStoredTransaction(
            {{10, date}, {12, "Unknown"}, {50, "9999"}, {51, "1000"}, {52, "5"}});

    std::vector<std::string> counts;
    for (const Line& l : KindLines(1))
        if (l.text == "Rows with errors" || l.text == "Rows with messages")
            counts.push_back(l.text + " " + l.value);
    EXPECT_EQ(counts, (std::vector<std::string>{"Rows with errors 2", "Rows with messages 1",
                                                "Rows with errors 2", "Rows with messages 1"}));
}
