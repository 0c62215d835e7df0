// A VAT code's new rate, typed into the VAT codes of every kind that has them: the transactions
// that use the code and are neither locked nor protected are worked out at the new rate at once,
// locked and protected ones keep the VAT they were worked out with, the VAT report heads each
// block with the rate its rows were worked out at, and Undo takes the rows back with the rate.
// So too a share typed into a VAT declaration's row works that row out anew.
#include "accounting/accountingcolumns.h"
#include "accounting/dlgcalcolaiva.h"
#include "accounting/transactionlock.h"
#include "base/dlginputbox.h"
#include "base/msgmgr.h"
#include "cashbook/contcassabase.h"
#include "documents/kelcartella.h"
#include "platform/dialog.h"
#include "platform/locale.h"
#include "platform/vkeys.h"
#include "reports/dichiarazioneiva.h"
#include "shell/shellapp.h"
#include "support/cashbookdocument.h"
#include "support/cashbookkinds.h"
#include "support/doubleentryledger.h"
#include "support/kelddeclient.h"
#include "support/scopedglobals.h"
#include "support/viewcolumn.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tipovistelist.h"
#include "view/kdtview.h"
#include "view/kdtviewcommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

enum : int { kCmVatReport = 5004 };
constexpr int kTransactions = 103, kVatCodes = 110, kVatReport = 111, kAccounts = 100;
// Report columns.
constexpr int kDescription = 12, kDue = 39;

// The five transactions every book holds, in this order, each with its VAT worked out at 20 %
// (VAT included in the amount): a sale of 120.00 locked (100.00 + 20.00), a sale of 185.00
// (154.17 + 30.83; at 25 %: 148.00 + 37.00), books for 55.00 at V10 (50.00 + 5.00), a credit
// note of 24.00 (20.00 + 4.00; at 25 %: 19.20 + 4.80) and a protected sale of 60.00
// (50.00 + 10.00).
enum Row : int { kLocked, kSale, kBooks, kCreditNote, kProtected };

// The codes as a file keeps them: both due, both posted to the VAT account given.
void SetCodes(KDTabDati* codes, const char* account) {
    CashBookDocument::SetRows(
        codes, {{{11, "V20"}, {12, "Standard"}, {15, "1"}, {16, "20.00"}, {17, account}},
                {{11, "V10"}, {12, "Reduced"}, {15, "1"}, {16, "10.00"}, {17, account}}});
}

void Protect(KDTabDati& transactions, int row) {
    if (TipoRiga* r = transactions.GetRows().RowAt(row)) r->SetProtection(1);
}

bool WriteDoubleEntry(const std::string& path) {
    DoubleEntryLedger ledger(110);
    if (ledger.kind == nullptr) return false;
    ledger.AddChartOfAccounts();
    ledger.Accounts().GetRows().AddRow(DoubleEntryLedger::Row(
        {{11, "2110"}, {12, "VAT due 2025"}, {13, "2"}, {14, "21"}}));
    ledger.Accounts().UpdateKeyIndex(true);
    SetCodes(ledger.kind->GetVatCodesTable(), "2100");
    const struct {
        const char *date, *description, *debit, *credit, *amount, *code;
    } rows[] = {
        {"20250110", "Sale Jan", "1000", "3000", "120.00", "V20"},
        {"20250215", "Sale Feb", "1000", "3000", "185.00", "V20"},
        {"20250220", "Books", "1000", "3000", "55.00", "V10"},
        {"20250225", "Credit note", "3000", "1000", "24.00", "-V20"},
        {"20250227", "Sale protected", "1000", "3000", "60.00", "V20"},
    };
    for (const auto& r : rows)
        ledger.AddStoredTransaction({{10, r.date},
                                     {12, r.description},
                                     {50, r.debit},
                                     {51, r.credit},
                                     {52, r.amount},
                                     {26, r.code}});
    {
        const AvvisiNelPannello pane;
        ledger.kind->RecheckAccounting();
    }
    Protect(ledger.Transactions(), kProtected);
    if (!ApplyTransactionLock(ledger.kind->GetDatiBase(), ledger.Transactions(), "20250131", 52, 0))
        return false;
    ledger.doc.WriteBasicData();
    return SaveDocumentFile(ledger.doc, CStringA(path.c_str()));
}

bool WriteCashBook(const std::string& path) {
    NewCashBook book(110);
    if (!book.created) return false;
    CashBookDocument::SetRows(book.kind->GetCategoriesTable(),
                              {
                                  {{10, "G1"}, {12, "Group one"}},
                                  {{11, "SALES"}, {12, "Sales"}, {14, "G1"}},
                                  {{11, "VATDUE"}, {12, "VAT due"}},
                                  {{11, "VAT25"}, {12, "VAT due 2025"}},
                              });
    SetCodes(book.kind->GetVatCodesTable(), "VATDUE");
    KDTabDati& transactions = *book.kind->GetTransactionsTable();
    CashBookDocument::SetRows(
        &transactions,
        {
            {{10, "20250110"}, {12, "Sale Jan"}, {50, "SALES"}, {26, "V20"}, {51, "120.00"}},
            {{10, "20250215"}, {12, "Sale Feb"}, {50, "SALES"}, {26, "V20"}, {51, "185.00"}},
            {{10, "20250220"}, {12, "Books"}, {50, "SALES"}, {26, "V10"}, {51, "55.00"}},
            {{10, "20250225"}, {12, "Credit note"}, {50, "SALES"}, {26, "-V20"}, {52, "24.00"}},
            {{10, "20250227"}, {12, "Sale protected"}, {50, "SALES"}, {26, "V20"}, {51, "60.00"}},
        });
    {
        const AvvisiNelPannello pane;
        book.kind->RecheckAccounting();
    }
    Protect(transactions, kProtected);
    if (!ApplyTransactionLock(book.kind->GetDatiBase(), transactions, "20250131", 51, 52))
        return false;
    book.doc.WriteBasicData();
    return SaveDocumentFile(book.doc, CStringA(path.c_str()));
}

// Made by the running program, as File › New makes it.
bool WriteVatDeclaration(const std::string& path) {
    KelCartella* made =
        GetCartMgr()->NewDocument(CartellaAppDes(135, 100, CartellaAppDes::kCatalogueVersion));
    auto* kind = made != nullptr ? dynamic_cast<DichiarazioneIva*>(made->GetAction()) : nullptr;
    if (kind == nullptr) return false;
    SetCodes(kind->GetVatCodesTable(), "");
    KDTabDati& transactions = *kind->GetTransactionsTable();
    CashBookDocument::SetRows(
        &transactions, {
                           {{10, "20250110"}, {12, "Sale Jan"}, {26, "V20"}, {50, "120.00"}},
                           {{10, "20250215"}, {12, "Sale Feb"}, {26, "V20"}, {50, "185.00"}},
                           {{10, "20250220"}, {12, "Books"}, {26, "V10"}, {50, "55.00"}},
                           {{10, "20250225"}, {12, "Credit note"}, {26, "-V20"}, {50, "24.00"}},
                           {{10, "20250227"}, {12, "Sale protected"}, {26, "V20"}, {50, "60.00"}},
                       });
    {
        const AvvisiNelPannello pane;
        kind->RecalculateAll();
    }
    Protect(transactions, kProtected);
    bool written = ApplyTransactionLock(kind->GetDatiBase(), transactions, "20250131", 50, 0);
    made->WriteBasicData();
    written = written && made->SaveToFile(CStringA(path.c_str()));
    GetCartMgr()->Close(made);
    return written;
}

// A row as the file would keep it: its protection and every field it holds.
std::string Held(const KDTabDati& table, int row) {
    TipoRiga r;
    if (!table.GetRow(row, r)) return "<no row>";
    std::string out = std::to_string(r.GetProtection());
    for (int f = 1; f <= r.GetFieldStore().MaxTag(); ++f) {
        CStringA text;
        r.GetFieldText(f, text);
        if (text.HasText()) out += " " + std::to_string(f) + "=" + text.CStr();
    }
    return out;
}

std::vector<std::string> AllHeld(const KDTabDati& table) {
    std::vector<std::string> out;
    for (int r = 0; r < table.RowCount(); ++r) out.push_back(Held(table, r));
    return out;
}

class VatCodeRate : public ShellApp {
protected:
    void Open(const std::string& path) { StartOn(path, doc, window); }
    KDTabDati& Transactions() const { return *doc->FindTable(kTransactions); }
    std::string Cell(int tableId, int row, int field) const {
        CStringA text;
        doc->FindTable(tableId)->GetCellText(row, field, text);
        return text.CStr();
    }
    void TypeRate(const char* rate) { TypeIntoFirstCode(kFieldVatCodePercent, rate); }
    void TypeIntoFirstCode(int field, const char* text) {
        KDTView* view = window->ShowTable(kVatCodes, -1, -1, -1);
        ASSERT_NE(view, nullptr);
        const int column = ViewColumnOf(*view, field);
        ASSERT_GE(column, 0);
        view->GoToCell(0, column);
        host.Flush();
        host.TypeText(text);
        host.PressKey(pl::VK_RETURN);
        host.Flush();
    }
    // Undo or Redo in the VAT codes, where the rate was typed.
    void InTheCodes(int command) {
        ASSERT_NE(window->ShowTable(kVatCodes, -1, -1, -1), nullptr);
        host.Flush();
        EXPECT_TRUE(host.Command(command));
        host.Flush();
    }
    // VAT1 › VAT Report…, every transaction, Complete: each rate heading's due VAT, in order.
    std::vector<std::pair<std::string, std::string>> DueByRate() {
        ui.host.ScriptDialog(DlgCalcolaIva::kTemplateId, [](pl::TDialog& d) {
            d.Press(DlgCalcolaIva::kRadioAll);
            d.Press(DlgCalcolaIva::kButtonComplete);
        });
        EXPECT_TRUE(host.Command(kCmVatReport));
        host.Flush();
        std::vector<std::pair<std::string, std::string>> out;
        for (int r = 0; r < doc->FindTable(kVatReport)->RowCount(); ++r) {
            const std::string text = Cell(kVatReport, r, kDescription);
            if (text.rfind("Percentage total:", 0) == 0 || text == "Total due:")
                out.emplace_back(text, Cell(kVatReport, r, kDue));
        }
        return out;
    }
    std::vector<std::string> Told() const {
        std::vector<std::string> out;
        for (int i = GetMsgMgr()->GetMessageCount() - 1; i >= 0; --i)
            out.push_back(GetMsgMgr()->GetMessage(i)->text.CStr());
        return out;
    }
    // A request of the command service, served by the program's loop until it has ended.
    int Request(const std::vector<std::string>& args) {
        KelddeRun c(args);
        for (int i = 0; i < kMaxRounds * 10 && !c.Finished(); ++i) host.PumpIo(kPollMs / 10);
        return c.exitCode;
    }
    static bool Says(const std::vector<std::string>& told, const std::string& text) {
        return std::any_of(told.begin(), told.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }

    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    KelCartella* doc = nullptr;
    KelDataWindow* window = nullptr;
};

// A book of the kind with its accounts alone, no transaction and no VAT code, to merge in.
bool WriteDoubleEntryChart(const std::string& path) {
    DoubleEntryLedger ledger(110);
    if (ledger.kind == nullptr) return false;
    ledger.AddChartOfAccounts();
    ledger.Transactions().GetRows().RemoveAll();
    ledger.kind->GetVatCodesTable()->GetRows().RemoveAll();
    ledger.doc.WriteBasicData();
    return SaveDocumentFile(ledger.doc, CStringA(path.c_str()));
}

bool WriteCashBookChart(const std::string& path) {
    NewCashBook book(110);
    if (!book.created) return false;
    CashBookDocument::SetRows(book.kind->GetCategoriesTable(),
                              {{{11, "SALES"}, {12, "Sales"}}, {{11, "VATDUE"}, {12, "VAT due"}}});
    book.kind->GetTransactionsTable()->GetRows().RemoveAll();
    book.doc.WriteBasicData();
    return SaveDocumentFile(book.doc, CStringA(path.c_str()));
}

bool WriteEmptyVatDeclaration(const std::string& path) {
    KelCartella* made =
        GetCartMgr()->NewDocument(CartellaAppDes(135, 100, CartellaAppDes::kCatalogueVersion));
    if (made == nullptr) return false;
    const bool written = made->SaveToFile(CStringA(path.c_str()));
    GetCartMgr()->Close(made);
    return written;
}

struct Kind {
    const char* name;
    std::function<bool(const std::string&)> write;
    // The book's VAT account and its balance at 20 % and after the change; none, and empty
    // balances, where the book has no accounts.
    const char* vatAccount;
    int accountKeyField, balanceField;
    const char *balanceBefore, *balanceAfter;
    // The balance once the protected sale is worked out at 25 %: 12.00 in place of 10.00.
    const char* balanceUnprotected;
    std::function<bool(const std::string&)> writeChart;
    // The kind's checks tell a row whose VAT rate is not its code's; it answers the requests
    // that work the book out anew.
    bool checksRate, answersRequests;
    // A second VAT account the book holds, without a posting; none where it has no accounts.
    const char* otherVatAccount;
};

const Kind kKinds[] = {
    // Due VAT is credited: 20.00 + 30.83 + 5.00 - 4.00 + 10.00, then 37.00 and 4.80.
    {"double entry with VAT", WriteDoubleEntry, "2100", 11, 25, "-61.83", "-67.20", "-69.20",
     WriteDoubleEntryChart, true, true, "2110"},
    {"cash book with VAT", WriteCashBook, "VATDUE", 11, 25, "61.83", "67.20", "69.20",
     WriteCashBookChart, false, true, "VAT25"},
    {"VAT declaration", WriteVatDeclaration, nullptr, 0, 0, "", "", "", WriteEmptyVatDeclaration,
     false, false, nullptr},
};

}  // namespace

TEST_F(VatCodeRate, ANewRateReachesTheRowsItMayChangeAndTheReportHeadsEachAtItsRate) {
    const std::vector<std::pair<std::string, std::string>> atTwenty = {
        {"Percentage total:10.00%", "5.00"},
        {"Percentage total:20.00%", "56.83"},
        {"Total due:", "61.83"}};
    const std::vector<std::pair<std::string, std::string>> atTwentyFive = {
        {"Percentage total:10.00%", "5.00"},
        {"Percentage total:20.00%", "30.00"},  // the locked and the protected sale
        {"Percentage total:25.00%", "32.20"},  // 37.00 less the credit note's 4.80
        {"Total due:", "67.20"}};
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        Start();
        const std::string path = files.File(std::string(k.name) + ".ac2");
        ASSERT_TRUE(k.write(path));
        app.reset();
        host.Flush();
        Open(path);
        const std::vector<std::string> before = AllHeld(Transactions());
        auto balance = [&]() -> std::string {
            if (k.vatAccount == nullptr) return "";
            int row = -1;
            if (!doc->FindTable(kAccounts)->GetRows().FindRow(k.accountKeyField,
                                                              CStringA(k.vatAccount), row))
                return "<no account>";
            return Cell(kAccounts, row, k.balanceField);
        };
        EXPECT_EQ(balance(), k.balanceBefore);
        ASSERT_EQ(Cell(kTransactions, kSale, kFieldVatAmount), "-30.83");
        GetMsgMgr()->ClearMessages();

        // What the new rate leaves as it was comes in a box each, the rows worked out anew are
        // noted in the Messages pane alone.
        GetMsgMgr()->SetShowDialogs(true);
        ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
        ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
        TypeRate("25");
        EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
        GetMsgMgr()->SetShowDialogs(false);
        EXPECT_EQ(Cell(kVatCodes, 0, kFieldVatCodePercent), "25.00");
        const struct {
            Row row;
            const char *taxable, *rate, *vat;
        } reworked[] = {{kSale, "148.00", "-25.00", "-37.00"},
                        {kCreditNote, "19.20", "25.00", "4.80"}};
        for (const auto& r : reworked) {
            EXPECT_EQ(Cell(kTransactions, r.row, kFieldVatTaxable), r.taxable) << r.row;
            EXPECT_EQ(Cell(kTransactions, r.row, kFieldVatRate), r.rate) << r.row;
            EXPECT_EQ(Cell(kTransactions, r.row, kFieldVatAmount), r.vat) << r.row;
            EXPECT_EQ(Cell(kTransactions, r.row, kFieldVatPosted), r.vat) << r.row;
        }
        for (Row kept : {kLocked, kBooks, kProtected})
            EXPECT_EQ(Held(Transactions(), kept), before[kept]) << kept;
        auto* accounting = dynamic_cast<ContabilitaBase*>(doc->GetAction());
        ASSERT_NE(accounting, nullptr);
        EXPECT_TRUE(VerifyTransactionLock(accounting->GetDatiBase(), Transactions()));
        EXPECT_EQ(balance(), k.balanceAfter);
        const std::vector<std::string> told = Told();
        EXPECT_TRUE(
            Says(told, "\"V20\" VAT code changed: the VAT of its transactions is worked out anew"));
        EXPECT_TRUE(Says(told, "\"V20\" VAT code used by locked transactions"));
        EXPECT_TRUE(Says(told, "\"V20\" VAT code used by protected transactions"));
        EXPECT_EQ(DueByRate(), atTwentyFive);

        InTheCodes(CmUndoId);
        EXPECT_EQ(Cell(kVatCodes, 0, kFieldVatCodePercent), "20.00");
        EXPECT_EQ(AllHeld(Transactions()), before);
        EXPECT_EQ(balance(), k.balanceBefore);
        EXPECT_EQ(DueByRate(), atTwenty);

        InTheCodes(CmRedoId);
        EXPECT_EQ(Cell(kTransactions, kSale, kFieldVatAmount), "-37.00");
        EXPECT_EQ(Held(Transactions(), kLocked), before[kLocked]);
        EXPECT_EQ(Held(Transactions(), kProtected), before[kProtected]);
        EXPECT_EQ(balance(), k.balanceAfter);
        EXPECT_EQ(DueByRate(), atTwentyFive);
        app.reset();
        host.Flush();
    }
}

// Not the rate alone: V20 typed onto another VAT account, made recoverable, read on the net
// amount or with its rate on the gross works the sale of 185.00 and the credit note of 24.00 out
// anew, and the balances follow; the locked, the protected and the V10 row keep theirs, and Undo
// takes it all back. Included at 20 %: 154.17 + 30.83 and 20.00 + 4.00; on the net amount: 37.00
// and 4.80 on top; 20 % of the gross is 25 % of the net: 148.00 + 37.00 and 19.20 + 4.80.
// The due VAT the other rows keep: 20.00 + 5.00 + 10.00 = 35.00; recoverable, the sale's 30.83
// goes against it and the credit note's 4.00 with it: 35.00 - 30.83 + 4.00 = 8.17.
TEST_F(VatCodeRate, AnyChangeOfTheCodesBasisReachesItsOpenRowsAndTheBalances) {
    struct Worked {
        const char *taxable, *vat;
    };
    const struct {
        const char* name;
        int field;
        const char* typed;  // nullptr: the kind's other VAT account
        Worked sale, creditNote;
        // The cash book's balances of the VAT account and of the other one; the double entry
        // credits them.
        const char *vatBalance, *otherBalance;
    } changes[] = {
        {"another account", kFieldVatCodeAccount, nullptr, {"154.17", "-30.83"}, {"20.00", "4.00"},
         "35.00", "26.83"},
        {"recoverable", kFieldVatCodeDue, "No", {"154.17", "30.83"}, {"20.00", "-4.00"}, "8.17",
         ""},
        {"on the net amount", kFieldVatCodeNet, "Yes", {"185.00", "-37.00"}, {"24.00", "4.80"},
         "67.20", ""},
        {"rate of the gross", kFieldVatCodeGross, "Yes", {"148.00", "-37.00"}, {"19.20", "4.80"},
         "67.20", ""},
    };
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        Start();
        const std::string path = files.File(std::string(k.name) + ".ac2");
        ASSERT_TRUE(k.write(path));
        app.reset();
        host.Flush();
        Open(path);
        const std::vector<std::string> before = AllHeld(Transactions());
        auto balanceOf = [&](const char* account) -> std::string {
            int row = -1;
            if (!doc->FindTable(kAccounts)->GetRows().FindRow(k.accountKeyField,
                                                              CStringA(account), row))
                return "<no account>";
            return Cell(kAccounts, row, k.balanceField);
        };
        const bool credits = k.checksRate;  // the double entry
        auto asBooked = [credits](const char* balance) {
            return credits && *balance != '\0' ? "-" + std::string(balance) : std::string(balance);
        };
        for (const auto& c : changes) {
            SCOPED_TRACE(c.name);
            const char* typed = c.typed != nullptr ? c.typed : k.otherVatAccount;
            if (typed == nullptr) continue;  // no accounts to post to
            TypeIntoFirstCode(c.field, typed);
            const struct {
                Row row;
                Worked worked;
            } reworked[] = {{kSale, c.sale}, {kCreditNote, c.creditNote}};
            for (const auto& r : reworked) {
                EXPECT_EQ(Cell(kTransactions, r.row, kFieldVatTaxable), r.worked.taxable) << r.row;
                EXPECT_EQ(Cell(kTransactions, r.row, kFieldVatAmount), r.worked.vat) << r.row;
                EXPECT_EQ(Cell(kTransactions, r.row, kFieldVatPosted), r.worked.vat) << r.row;
            }
            for (Row kept : {kLocked, kBooks, kProtected})
                EXPECT_EQ(Held(Transactions(), kept), before[kept]) << kept;
            auto* accounting = dynamic_cast<ContabilitaBase*>(doc->GetAction());
            ASSERT_NE(accounting, nullptr);
            EXPECT_TRUE(VerifyTransactionLock(accounting->GetDatiBase(), Transactions()));
            if (k.vatAccount != nullptr) {
                EXPECT_EQ(balanceOf(k.vatAccount), asBooked(c.vatBalance));
                EXPECT_EQ(balanceOf(k.otherVatAccount), asBooked(c.otherBalance));
            }

            InTheCodes(CmUndoId);
            EXPECT_EQ(AllHeld(Transactions()), before);
            if (k.vatAccount != nullptr) {
                EXPECT_EQ(balanceOf(k.vatAccount), k.balanceBefore);
                EXPECT_EQ(balanceOf(k.otherVatAccount), "");
            }
        }
        app.reset();
        host.Flush();
    }
}

// V20 went to 25 % and the protected sale of 60.00 kept what it was worked out with, 50.00 and
// 10.00: no road that works the book out anew changes it after that (F9, Shift+F9, the
// requests, a book merged in), it is told as the locked sale is, and balances and the VAT report
// hold its 10.00 under 20 %. Unprotected, the next Shift+F9 works it out at 25 %: 48.00 and 12.00.
TEST_F(VatCodeRate, AProtectedRowKeepsItsVatThroughEveryRecheckUntilItIsUnprotected) {
    const std::vector<std::pair<std::string, std::string>> kept = {
        {"Percentage total:10.00%", "5.00"},
        {"Percentage total:20.00%", "30.00"},
        {"Percentage total:25.00%", "32.20"},
        {"Total due:", "67.20"}};
    const std::vector<std::pair<std::string, std::string>> workedOut = {
        {"Percentage total:10.00%", "5.00"},
        {"Percentage total:20.00%", "20.00"},
        {"Percentage total:25.00%", "44.20"},
        {"Total due:", "69.20"}};
    const std::string rateWords = "\"V20\" VAT percentage not right for VAT code";
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        Start();
        const std::string path = files.File(std::string(k.name) + ".ac2");
        const std::string chart = files.File(std::string(k.name) + " chart.ac2");
        ASSERT_TRUE(k.write(path));
        ASSERT_TRUE(k.writeChart(chart));
        app.reset();
        host.Flush();
        Open(path);
        auto balance = [&]() -> std::string {
            if (k.vatAccount == nullptr) return "";
            int row = -1;
            if (!doc->FindTable(kAccounts)->GetRows().FindRow(k.accountKeyField,
                                                              CStringA(k.vatAccount), row))
                return "<no account>";
            return Cell(kAccounts, row, k.balanceField);
        };
        auto mark = [&](int row) { return Transactions().GetRows().RowAt(row)->GetStatus(); };
        GetMsgMgr()->SetShowDialogs(true);
        ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
        ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
        TypeRate("25");
        EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
        GetMsgMgr()->SetShowDialogs(false);
        const std::string protectedSale = Held(Transactions(), kProtected);
        ASSERT_EQ(Cell(kTransactions, kProtected, kFieldVatAmount), "-10.00");

        const struct {
            const char* name;
            bool request;   // of the command service
            bool rechecks;  // works every row out and tells what it finds
            std::function<void()> drive;
        } roads[] = {
            {"F9", false, false, [&] { host.PressKey(pl::VK_F(9)); }},
            {"Shift+F9", false, true,
             [&] {
                 host.PressKey(pl::VK_F(9), {true, false, false});
             }},
            {"ACC_RECALCULATEALL", true, true,
             [&] {
                 EXPECT_EQ(Request({"execute", "ACC_RECALCULATEALL;" + path}), 0);
             }},
            {"ACC_RECALCULATESIMPLE", true, false,
             [&] {
                 EXPECT_EQ(Request({"execute", "ACC_RECALCULATESIMPLE;" + path}), 0);
             }},
            {"Merge file", false, true,
             [&] {
                 ui.host.AnswerFileDialog(pl::IDOK, chart);
                 ui.host.AnswerMessageBox(pl::IDYES);  // a merge cannot be undone
                 EXPECT_TRUE(host.Command(CmMergeFileId));
             }},
        };
        for (const auto& road : roads) {
            if (road.request && !k.answersRequests) continue;
            SCOPED_TRACE(road.name);
            GetMsgMgr()->ClearMessages();
            road.drive();
            host.Flush();
            // The recheck's findings may come in a box.
            for (const std::string& box : ui.host.TakeUnexpected())
                EXPECT_EQ(box, "dialog " + std::to_string(MsgMgr::WarningDialogId));
            GetMsgMgr()->SetShowDialogs(false);
            EXPECT_EQ(Held(Transactions(), kProtected), protectedSale);
            EXPECT_EQ(mark(kProtected), mark(kLocked));
            if (k.checksRate && road.rechecks) {
                EXPECT_EQ(mark(kProtected), 2);
                const std::vector<std::string> told = Told();
                EXPECT_EQ(std::count_if(told.begin(), told.end(),
                                        [&](const std::string& line) {
                                            return line.find(rateWords) != std::string::npos;
                                        }),
                          2)
                    << "the locked and the protected sale";
            }
            EXPECT_EQ(balance(), k.balanceAfter);
            EXPECT_EQ(DueByRate(), kept);
        }

        KDTView* view = window->ShowTable(kTransactions, -1, -1, -1);
        ASSERT_NE(view, nullptr);
        view->GoToCell(kProtected, 0);
        ui.host.ScriptDialog(DlgInputBox::kTemplateId, [](pl::TDialog& d) {
            d.GetControl(DlgInputBox::kEditId)->UserSetText("1");
            d.Press(pl::IDOK);
        });
        EXPECT_TRUE(host.Command(CmUnprotectRowsId));
        host.Flush();
        ASSERT_EQ(Transactions().GetRows().RowAt(kProtected)->GetProtection(), 0);
        host.PressKey(pl::VK_F(9), {true, false, false});
        host.Flush();
        for (const std::string& box : ui.host.TakeUnexpected())
            EXPECT_EQ(box, "dialog " + std::to_string(MsgMgr::WarningDialogId));
        GetMsgMgr()->SetShowDialogs(false);
        EXPECT_EQ(Cell(kTransactions, kProtected, kFieldVatTaxable), "48.00");
        EXPECT_EQ(Cell(kTransactions, kProtected, kFieldVatRate), "-25.00");
        EXPECT_EQ(Cell(kTransactions, kProtected, kFieldVatAmount), "-12.00");
        EXPECT_EQ(Cell(kTransactions, kProtected, kFieldVatPosted), "-12.00");
        EXPECT_EQ(mark(kProtected), 0);
        EXPECT_EQ(balance(), k.balanceUnprotected);
        EXPECT_EQ(DueByRate(), workedOut);
        app.reset();
        host.Flush();
    }
}

namespace {

// A VAT declaration made by the running program: V20 due at 20 %, and a sale of 108.00 with
// its VAT included, 90.00 and 18.00.
bool WriteOneSale(const std::string& path) {
    KelCartella* made =
        GetCartMgr()->NewDocument(CartellaAppDes(135, 100, CartellaAppDes::kCatalogueVersion));
    auto* kind = made != nullptr ? dynamic_cast<DichiarazioneIva*>(made->GetAction()) : nullptr;
    if (kind == nullptr) return false;
    SetCodes(kind->GetVatCodesTable(), "");
    CashBookDocument::SetRows(kind->GetTransactionsTable(),
                              {{{10, "20250215"}, {12, "Sale"}, {26, "V20"}, {50, "108.00"}}});
    {
        const AvvisiNelPannello pane;
        kind->RecalculateAll();
    }
    made->WriteBasicData();
    const bool written = made->SaveToFile(CStringA(path.c_str()));
    GetCartMgr()->Close(made);
    return written;
}

}  // namespace

// The shares typed into the sale's row work its VAT out anew: 10 % to cost centres grosses the
// 108.00 up to 120.00 (100.00 and 20.00), 50 % exempt posts half of the 18.00; emptied, the
// row is as it was. The VAT report sums what the row holds.
TEST_F(VatCodeRate, AShareTypedIntoAVatDeclarationsRowWorksItOutAnew) {
    Start();
    const std::string path = files.File("declaration.ac2");
    ASSERT_TRUE(WriteOneSale(path));
    app.reset();
    host.Flush();
    Open(path);
    const std::string before = Held(Transactions(), 0);
    ASSERT_EQ(Cell(kTransactions, 0, kFieldVatPosted), "-18.00");
    const struct {
        int field;
        const char* share;
        const char *taxable, *vat, *posted, *due;
    } cases[] = {
        {kFieldVatPercCc, "10", "100.00", "-20.00", "-20.00", "20.00"},
        {kFieldVatPercExempt, "50", "90.00", "-18.00", "-9.00", "9.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        KDTView* view = window->ShowTable(kTransactions, -1, -1, -1);
        ASSERT_NE(view, nullptr);
        const TipoVisteList& views = view->GetTabDati()->GetViews();
        for (int v = 0; v < views.GetViewCount() && ViewColumnOf(*view, c.field) < 0; ++v)
            view = window->ShowTable(kTransactions, views.GetViewIdAt(v), -1, -1);
        const int column = ViewColumnOf(*view, c.field);
        ASSERT_GE(column, 0);
        for (const char* typed : {c.share, ""}) {
            view->GoToCell(0, column);
            host.Flush();
            if (*typed != '\0') {
                host.TypeText(typed);
                host.PressKey(pl::VK_RETURN);
            } else {
                host.PressKey(pl::VK_DELETE);
            }
            host.Flush();
        }
        // The share typed, then deleted.
        EXPECT_EQ(Held(Transactions(), 0), before);
        view->GoToCell(0, column);
        host.Flush();
        host.TypeText(c.share);
        host.PressKey(pl::VK_RETURN);
        host.Flush();
        EXPECT_EQ(Cell(kTransactions, 0, kFieldVatTaxable), c.taxable);
        EXPECT_EQ(Cell(kTransactions, 0, kFieldVatAmount), c.vat);
        EXPECT_EQ(Cell(kTransactions, 0, kFieldVatPosted), c.posted);
        EXPECT_EQ(DueByRate(), (std::vector<std::pair<std::string, std::string>>{
                                   {"Percentage total:10.00%", ""},
                                   {"Percentage total:20.00%", c.due},
                                   {"Total due:", c.due}}));
        ASSERT_NE(window->ShowTable(kTransactions, -1, -1, -1), nullptr);
        host.Flush();
        EXPECT_TRUE(host.Command(CmUndoId));
        host.Flush();
        EXPECT_EQ(Held(Transactions(), 0), before);
    }
}
