// The VAT report keeps its totals under keys of its own ("_due_8" for the codes due at 8 %,
// "_due_", "_rec_", "_tot_"), which other programs read them by. A VAT code named as one of them
// is no answer of the report: neither the request nor the window's report passes off one
// code's VAT as another heading's; both say which code.
#include "accounting/dlgcalcolaiva.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "cashbook/contcassabase.h"
#include "doubleentry/contdoppiabase.h"
#include "platform/dialog.h"
#include "shell/shellapp.h"
#include "support/cashbookdocument.h"
#include "support/cashbookkinds.h"
#include "support/doubleentryledger.h"
#include "support/kelddeclient.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum : int { kCmVatReport = 5004 };
constexpr int kVatReport = 111;
// Report columns.
constexpr int kDescription = 12, kRecover = 38, kDue = 39, kBalance = 40;
const char* const kSharedKey = "_due_8";

// Codes D8 (due at 8 %) and _due_8 (recoverable at 8 %), one row each of 108.00: 100.00 and
// 8.00 of VAT, due on the sale, recoverable on the purchase.
bool WriteDoubleEntry(const std::string& path) {
    DoubleEntryLedger ledger(110);
    if (ledger.kind == nullptr) return false;
    ledger.AddChartOfAccounts();
    CashBookDocument::SetRows(
        ledger.kind->GetVatCodesTable(),
        {{{11, "D8"}, {12, "Due 8"}, {15, "1"}, {16, "8"}, {17, "2100"}},
         {{11, kSharedKey}, {12, "Recoverable 8"}, {16, "8"}, {17, "2100"}}});
    ledger.kind->GetVatCodesTable()->UpdateKeyIndex(true);
    ledger.AddStoredTransaction({{10, "20250110"},
                                 {12, "Sale"},
                                 {50, "1100"},
                                 {51, "3000"},
                                 {26, "D8"},
                                 {52, "108.00"}});
    ledger.AddStoredTransaction({{10, "20250115"},
                                 {12, "Purchase"},
                                 {50, "4000"},
                                 {51, "1000"},
                                 {26, kSharedKey},
                                 {52, "108.00"}});
    {
        const AvvisiNelPannello pane;
        ledger.kind->RecheckAll();
    }
    ledger.doc.WriteBasicData();
    return SaveDocumentFile(ledger.doc, CStringA(path.c_str()));
}

bool WriteCashBook(const std::string& path) {
    NewCashBook book(110);
    if (!book.created) return false;
    CashBookDocument::SetRows(book.kind->GetCategoriesTable(),
                              {
                                  {{11, "SALES"}, {12, "Sales"}},
                                  {{11, "COSTS"}, {12, "Costs"}},
                                  {{11, "VATACC"}, {12, "VAT account"}},
                              });
    CashBookDocument::SetRows(
        book.kind->GetVatCodesTable(),
        {{{11, "D8"}, {12, "Due 8"}, {15, "1"}, {16, "8"}, {17, "VATACC"}},
         {{11, kSharedKey}, {12, "Recoverable 8"}, {16, "8"}, {17, "VATACC"}}});
    CashBookDocument::SetRows(
        book.kind->GetTransactionsTable(),
        {
            {{10, "20250110"}, {12, "Sale"}, {50, "SALES"}, {26, "D8"}, {51, "108.00"}},
            {{10, "20250115"}, {12, "Purchase"}, {50, "COSTS"}, {26, kSharedKey}, {52, "108.00"}},
        });
    {
        const AvvisiNelPannello pane;
        book.kind->RecheckAll();
    }
    book.doc.WriteBasicData();
    return SaveDocumentFile(book.doc, CStringA(path.c_str()));
}

class VatReportKeys : public ShellApp {
protected:
    const KDTabDati& Report() const { return *GetCartMgr()->GetAt(0)->FindTable(kVatReport); }
    std::string Cell(int row, int field) const {
        CStringA text;
        Report().GetCellText(row, field, text);
        return text.CStr();
    }
    // What the report shows: each transaction's VAT on its line, and no total carrying any.
    void ExpectLinesWithoutTotals() {
        std::vector<std::string> lines, totals;
        for (int r = 0; r < Report().RowCount(); ++r) {
            const std::string figures =
                Cell(r, kRecover) + "|" + Cell(r, kDue) + "|" + Cell(r, kBalance);
            if (Report().GetRows().RowAt(r)->GetKind() == 2) {
                if (figures != "||") totals.push_back(Cell(r, kDescription) + " " + figures);
            } else if (Cell(r, kDescription).size() > 0) {
                lines.push_back(Cell(r, kDescription) + " " + Cell(r, kRecover) + "|" +
                                Cell(r, kDue));
            }
        }
        EXPECT_EQ(lines, (std::vector<std::string>{"Sale |8.00", "Purchase 8.00|"}));
        EXPECT_EQ(totals, std::vector<std::string>{});
    }
    std::string Told() const {
        return "[VAT Report] \"" + std::string(kSharedKey) + "\" " + LoadResString(9944).CStr();
    }
};

struct Kind {
    const char* name;
    bool (*write)(const std::string&);
};
const Kind kKinds[] = {{"double entry with VAT", WriteDoubleEntry},
                       {"cash book with VAT", WriteCashBook}};

}  // namespace

// ACC_VATREPORT of the book: not answered as done; LASTERROR names the code, and the
// report holds the lines without a total that would carry the one code's VAT as the other's.
TEST_F(VatReportKeys, ARequestedReportOfACodeNamedAsATotalIsRefusedNamingIt) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        const std::string path = files.File("book.ac2");
        ASSERT_TRUE(k.write(path));
        Start({"/opt/kelmor/kelmor", path.c_str()});
        GetMsgMgr()->SetShowDialogs(false);
        const std::string request = "ACC_VATREPORT;" + path;
        KelddeRun run({"execute", request});
        for (int i = 0; i < kMaxRounds && !run.Finished(); ++i) host.PumpIo(kPollMs);
        EXPECT_EQ(run.exitCode, 1);
        KelddeRun last({"request", "LASTERROR"});
        for (int i = 0; i < kMaxRounds && !last.Finished(); ++i) host.PumpIo(kPollMs);
        EXPECT_EQ(last.output, "7\t007: DDE ERROR:Argument not valid: " + std::string(kSharedKey) +
                                   "\t" + request + "\t");
        EXPECT_EQ(std::string(GetMsgMgr()->GetLast().CStr()), Told());
        ExpectLinesWithoutTotals();
        GetCartMgr()->GetAt(0)->SetModified(false);
        app.reset();
    }
}

// VAT1 › VAT Report…, Complete, in the window: the same report, the code told in the pane.
TEST_F(VatReportKeys, TheWindowsReportOfACodeNamedAsATotalTellsItAndShowsNoTotal) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        const std::string path = files.File("book.ac2");
        ASSERT_TRUE(k.write(path));
        Start({"/opt/kelmor/kelmor", path.c_str()});
        GetMsgMgr()->SetShowDialogs(false);
        ui.host.ScriptDialog(DlgCalcolaIva::kTemplateId, [](pl::TDialog& d) {
            d.Press(DlgCalcolaIva::kRadioAll);
            d.Press(DlgCalcolaIva::kButtonComplete);
        });
        ASSERT_TRUE(host.Command(kCmVatReport));
        host.Flush();
        EXPECT_EQ(std::string(GetMsgMgr()->GetLast().CStr()), Told());
        ExpectLinesWithoutTotals();
        EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
        GetCartMgr()->GetAt(0)->SetModified(false);
        app.reset();
    }
}
