// The cash book's lines of the document statistics.
#include "cashbook/contcassabase.h"

#include "base/contcampo.h"
#include "base/md5hex.h"
#include "support/cashbookdocument.h"
#include "support/recordingview.h"
#include "support/scriptedui.h"
#include "tables/stileriga.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the document statistics over a small cash book and compares the lines that begin at
// "Accounting data base". The fixture types two dated rows and gives the document a main window.
// KindLines builds the table and turns its rows into Line values, so one comparison covers text,
// value, bold style and order. With option -1 a question may come up, so a test scripts the answer
// before it asks for the lines. The last test of the namespace does without a window and expects
// no such lines.
struct Line {
    std::string text, value;
    bool bold;
    bool operator==(const Line&) const = default;
};
using Lines = std::vector<Line>;

// Found by argument-dependent lookup, so it must stay in the namespace of Line. A failed
// comparison then prints readable lines such as {"Accounts", "", bold}.
std::ostream& operator<<(std::ostream& out, const Line& l) {
    return out << "{\"" << l.text << "\", \"" << l.value << "\"" << (l.bold ? ", bold" : "") << "}";
}

// Expected dates go through FormatDateLong as well, so the tests do not fix the wording of a long
// date.
std::string LongDate(const char* date) {
    CStringA text(date);
    text.FormatDateLong();
    return text.CStr();
}

class ContCassaStatistics : public ::testing::Test {
protected:
    ContCassaStatistics() {
        d.winMgr->AddWindow(&window);
        d.book.doc.SetMainWindow(&window);
        d.Base().DataInizio = "20260101";
        d.Base().DataFine = "20261231";
        // The later date stands in the first row, so the earliest transaction cannot be found by
        // taking row 0. Income 100 less expense 30 gives the balance of 70.00 expected below.
        Type(0, "20260110", "SALES", 51, "100");
        Type(1, "20260105", "COSTS", 52, "30");
    }
    // Members are destroyed in reverse order, window before d. Without this call the manager would
    // still list a window that is already gone.
    ~ContCassaStatistics() override { d.winMgr->RemoveWindow(&window); }

    // ASSERT_TRUE returns from the function around it, so this must return void. A failed write
    // ends this call but not the constructor that made it.
    void Type(int row, const char* date, const char* category, int field, const char* amount) {
        ASSERT_TRUE(d.Write(row, 10, date));
        ASSERT_TRUE(d.Write(row, 50, category));
        ASSERT_TRUE(d.Write(row, field, amount));
    }

    // The lines the kind added: from its first empty line on.
    Lines KindLines(int option) {
        KDTabDati* table = d.book.doc.BuildStatistics(option);
        Lines out;
        // A latch: once the heading is met it stays true, so the heading and the rows after it are
        // kept. Without the heading the result is empty, which is why tests check the size before
        // they index.
        bool started = false;
        for (int r = 0; r < table->RowCount(); ++r) {
            TipoRiga row;
            table->GetRow(r, row);
            CStringA text, value;
            row.GetFieldText(10, text);
            row.GetFieldText(11, value);
            started = started || text == "Accounting data base";
            if (started) out.push_back({text.CStr(), value.CStr(), row.GetStyle() == BoldStyleNumber()});
        }
        return out;
    }

    // Must come before window, which is built from the address of this document.
    CashBookDocument d{100};
    RecordingWindow window{&d.book.doc};
};

TEST_F(ContCassaStatistics, BaseDataCountsAndDigestsOfACashBook) {
    ScriptedUi ui;
    ui.host.AnswerMessageBox(pl::IDYES);
    // The digest chains every category with a balance: account, group, class and balance.
    CStringA accounts = Md5Hex(CStringA("SALES") + "" + "" + "100.00", false);
    // The second digest takes in the full first one; the cut to eight characters comes last.
    // Cutting earlier would change the result. The expense enters with a minus sign.
    accounts = Md5Hex(accounts + "COSTS" + "" + "" + "-30.00", false);
    accounts.SetLength(8);
    ContCampo fields;
    int tag = 1;
    // Slots 1 to 7 receive the field numbers in this order: slot 1 holds 10, slot 2 holds 12, slot
    // 7 holds 26.
    for (int field : {10, 12, 51, 52, 50, 60, 26}) fields.SetFieldInt(tag++, field);
    // Taken before the statistics run, so a recheck that altered one of these fields would show as
    // a different digest.
    CStringA all = d.transactions->GetRows().ChainDigest(fields, false);
    all.SetLength(8);
    const Lines expected = {
        {"Accounting data base", "", true},
        {"Entire recalculation", "Yes", true},
        {"Opening date", LongDate("20260101"), false},
        {"Closure date", LongDate("20261231"), false},
        {"Obligatory transaction date", "Yes", false},
        {"Account balance", "70.00", false},
        {"", "", false},
        {"Accounts", "", true},
        {"Number of rows", "7", false},
        {"Rows with errors", "0", false},
        {"Rows with messages", "0", false},
        {"Number of groups", "1", false},
        {"Number of accounts", "6", false},
        {"Number of accounts with a balance", "2", false},
        {"CRC actual balance", accounts.CStr(), false},
        {"", "", false},
        {"Transactions", "", true},
        {"Number of rows", "2", false},
        {"CRC complete", all.CStr(), false},
        {"Rows with errors", "0", false},
        {"Rows with messages", "0", false},
        {"Protected rows", "0", false},
        {"Locked rows", "0", false},
        {"CRC rows locked", "", false},
        {"Transaction lock is valid", "Yes", false},
        {"Date of earliest transaction", LongDate("20260105"), false},
        {"Date of latest transaction", LongDate("20260110"), false},
    };
    EXPECT_EQ(KindLines(-1), expected);
    // Fatal, because the next line reads element 0.
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.host.MessageBoxes()[0].text, "Recalculate entire account?");
}

TEST_F(ContCassaStatistics, NoToTheQuestionStillRechecks) {
    ScriptedUi ui;
    ui.host.AnswerMessageBox(pl::IDNO);
    // Stale values on purpose: 70.00 and an empty difference afterwards prove that the recheck ran
    // despite the answer.
    d.Base().SaldoConto = "1";
    d.Base().DifferenzaMovimenti = "5";
    const Lines lines = KindLines(-1);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[1], (Line{"Entire recalculation", "Yes", true}));
    EXPECT_EQ(lines[5], (Line{"Account balance", "70.00", false}));
    EXPECT_FALSE(d.Base().DifferenzaMovimenti.HasText());
}

TEST_F(ContCassaStatistics, WithoutBalancesTheAccountsDigestIsEightBlanks) {
    // The one row has text in field 12 but no category and no amount, so no account gets a
    // balance.
    CashBookDocument::SetRows(d.transactions, {{{12, "only a note"}}});
    const Lines lines = KindLines(1);  // no question with an option
    const Line* crc = nullptr;
    for (const Line& l : lines)
        if (l.text == "CRC actual balance") crc = &l;
    ASSERT_NE(crc, nullptr);
    EXPECT_EQ(crc->value, "        ");
}

TEST_F(ContCassaStatistics, ASecondCurrencyAndALockDateAddTheirLines) {
    CashBookDocument c(150);
    RecordingWindow other{&c.book.doc};
    c.winMgr->AddWindow(&other);
    c.book.doc.SetMainWindow(&other);
    c.Base().DivisaBase = "EUR";
    c.Base().Divisa2 = "CHF";
    c.Base().Divisa2_Molt = "1";
    c.Base().Divisa2_Cambio = "1.5";
    c.Base().DataMaxBloccoRegistrazioni = "20260131";
    KDTabDati* table = c.book.doc.BuildStatistics(1);
    std::vector<std::string> texts;
    for (int r = 0; r < table->RowCount(); ++r) {
        CStringA text, value;
        table->GetCellText(r, 10, text);
        table->GetCellText(r, 11, value);
        texts.push_back(std::string(text.CStr()) + "=" + value.CStr());
    }
    // Entries are matched as prefixes of "text=value". The lock date ends at the equals sign,
    // which leaves its long form open.
    for (const char* wanted : {"Locked transactions date=", "Accounting fixed exchange rate=Yes",
                               "Basic Currency=EUR", "Currency 2=CHF", "Currency2 multiplier=1",
                               "Currency2 exchange rate=1.5",
                               "Valid exchange rate even for basic currency=Yes"}) {
        bool found = false;
        for (const std::string& t : texts) found = found || t.rfind(wanted, 0) == 0;
        // Not fatal, so that the window is still removed from the manager below.
        EXPECT_TRUE(found) << wanted;
    }
    c.winMgr->RemoveWindow(&other);
}

TEST(ContCassaStatisticsWithoutWindow, AddNothingAndDoNotRecheck) {
    CashBookDocument d(100);
    // A wrong balance that a recheck would replace; finding it unchanged at the end shows that
    // none took place.
    d.Base().SaldoConto = "1";
    KDTabDati* table = d.book.doc.BuildStatistics(-1);
    for (int r = 0; r < table->RowCount(); ++r) {
        CStringA text;
        table->GetCellText(r, 10, text);
        EXPECT_NE(std::string(text.CStr()), "Accounting data base");
    }
    EXPECT_STREQ(d.Base().SaldoConto.CStr(), "1");
}

}  // namespace

// A row typed without a date is not registered and names no day: the earliest transaction is
// the earliest dated one, as in double entry.
TEST_F(ContCassaStatistics, TheEarliestTransactionIsTheEarliestDatedOne) {
    ASSERT_TRUE(d.Write(2, 12, "Undated"));
    ASSERT_TRUE(d.Write(2, 50, "SALES"));
    ASSERT_TRUE(d.Write(2, 51, "20"));
    ScriptedUi ui;
    const Lines lines = KindLines(1);  // the undated row is told in the Messages pane
    // Guards the unsigned size() - 2 below, which would wrap round on a shorter list.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], (Line{"Date of earliest transaction", LongDate("20260105"), false}));
    EXPECT_EQ(lines.back(), (Line{"Date of latest transaction", LongDate("20260110"), false}));
}
