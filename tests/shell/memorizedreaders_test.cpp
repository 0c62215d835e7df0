// Every road that reads a book's memorized lines reads them as the user last left them: the
// line RENT of 110.00, raised to 220.00 in the Memorized lines table and not saved, is 220.00 in
// the new file a conversion makes, in the file a save or a request writes, in the row F6 fills,
// after a merge and in the new year.
#include "cashbook/dlgdatibase_contcassa.h"
#include "doubleentry/dlgdatibase_contdoppia.h"
#include "documents/kelcartella.h"
#include "documents/storagetype.h"
#include "platform/dialog.h"
#include "platform/locale.h"
#include "platform/vkeys.h"
#include "shell/shellapp.h"
#include "support/cashbookdocument.h"
#include "support/doubleentryledger.h"
#include "support/kelddeclient.h"
#include "support/scopedglobals.h"
#include "support/viewcolumn.h"
#include "tables/dlgimpostazioninuova.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"
#include "view/kdtview.h"
#include "view/kdtviewcommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kTransactions = 103, kLines = 1001;
constexpr int kDate = 10, kDoc = 11, kDescription = 12;
constexpr int kCmExamples = 5010, kCmConvert = 2235, kCmSave = 2145, kCmNewYear = 6000;
constexpr int kConvertDialog = 4022, kConvertList = 13;

struct Kind {
    const char* name;
    int amountField;  // the line's amount: the cash book's expense, the double entry's amount
    int convertTo;    // the line of the conversion's list: the same kind with VAT
    std::function<void(const std::string&, const char* doc, const char* amount)> write;
};

// A cash book with a sale and the memorized line of the rent.
void WriteCashBook(const std::string& path, const char* doc, const char* amount) {
    CashBookDocument book(100);
    book.transactions->GetRows().RemoveAll();
    EXPECT_TRUE(book.Write(0, kDate, "20250301"));
    EXPECT_TRUE(book.Write(0, kDescription, "Sale"));
    EXPECT_TRUE(book.Write(0, 50, "SALES"));
    EXPECT_TRUE(book.Write(0, 51, "500"));
    book.transactions->GetRows().AddRow(TipoRiga());
    RigaList lines;
    lines.AddRow(RowOf({{kDoc, doc}, {kDescription, "Line"}, {50, "COSTS"}, {52, amount}}));
    book.transactions->SetMemorizedLines(lines);
    book.book.doc.WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(book.book.doc, CStringA(path.c_str())));
}

void WriteDoubleEntry(const std::string& path, const char* doc, const char* amount) {
    DoubleEntryLedger ledger(100);
    ledger.AddChartOfAccounts();
    ledger.kind->GetDatiBase().DataRegistrazioneObbligatoria = 0;
    ledger.Transactions().GetRows().RemoveAll();
    ledger.AddStoredTransaction(
        {{kDate, "20250301"}, {kDescription, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "500.00"}});
    ledger.Transactions().GetRows().AddRow(TipoRiga());
    RigaList lines;
    lines.AddRow(
        RowOf({{kDoc, doc}, {kDescription, "Line"}, {50, "4200"}, {51, "1000"}, {52, amount}}));
    ledger.Transactions().SetMemorizedLines(lines);
    ledger.kind->RecheckAccounting();
    ledger.kind->WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(ledger.doc, CStringA(path.c_str())));
}

const Kind kKinds[] = {
    {"cash book", 52, 1, WriteCashBook},
    {"double entry", 52, 1, WriteDoubleEntry},
};

class MemorizedReaders : public ShellApp {
public:  // the roads below reach into the fixture
    using ShellApp::app;
    using ShellApp::host;
    using ShellApp::ui;

    void Open(const std::string& path) { StartOn(path, doc, window); }
    KDTView* GoTo(int tableId, int row, int field) {
        KDTView* view = GoToFieldCell(*window, tableId, row, field);
        if (view == nullptr) return nullptr;
        host.Flush();
        return view;
    }
    // Cash1 › Transaction Examples (Repetitive operations), the amount typed over, Enter.
    void EditLine(const Kind& k) {
        ASSERT_TRUE(host.Command(kCmExamples));
        host.Flush();
        ASSERT_NE(GoTo(kLines, 0, k.amountField), nullptr);
        host.TypeText("220");
        host.PressKey(pl::VK_RETURN);
        host.Flush();
    }
    // The amount of the line named RENT in the book's transactions' lines.
    static std::string LineAmount(KelCartella* book, const Kind& k) {
        if (book == nullptr) return "<no book>";
        const RigaList& lines = book->FindTable(kTransactions)->GetSecondRows();
        for (int r = 0; r < lines.RowCount(); ++r)
            if (lines.RowAt(r)->FieldText(kDoc) == "RENT")
                return lines.RowAt(r)->FieldText(k.amountField).CStr();
        return "<no line>";
    }
    // The line as the file on the disk holds it, read by the program started anew.
    std::string SavedLineAmount(const std::string& path, const Kind& k) {
        app.reset();
        host.Flush();
        Open(path);
        return LineAmount(doc, k);
    }
    int Request(const std::vector<std::string>& args) {
        KelddeRun c(args);
        for (int i = 0; i < kMaxRounds * 10 && !c.Finished(); ++i) host.PumpIo(kPollMs / 10);
        return c.exitCode;
    }
    std::string Cell(int row, int field) const {
        CStringA text;
        doc->FindTable(kTransactions)->GetCellText(row, field, text);
        return text.CStr();
    }

    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    KelCartella* doc = nullptr;
    KelDataWindow* window = nullptr;
};

// The book File › Merge file takes in, with a line of its own.
std::string OtherBook(const std::string& path) {
    return path.substr(0, path.size() - 4) + " other.ac2";
}

struct Road {
    const char* name;
    bool cashBookOnly;
    // The road taken after the edit, and the line's amount as what it made holds it.
    std::function<std::string(MemorizedReaders&, const Kind&, const std::string& path)> read;
};

const Road kRoads[] = {
    {"File › Convert to new file", false,
     [](MemorizedReaders& t, const Kind& k, const std::string&) {
         const int books = GetCartMgr()->Count();
         t.ui.host.ScriptDialog(kConvertDialog, [&k](pl::TDialog& d) {
             d.GetControl(kConvertList)->UserSelect(k.convertTo);
             d.Press(pl::IDOK);
         });
         t.ui.host.PressInDialog(DlgImpostazioniNuova::kTemplateId, pl::IDOK);
         EXPECT_TRUE(t.host.Command(kCmConvert));
         t.host.Flush();
         if (GetCartMgr()->Count() != books + 1) return std::string("<no new file>");
         return MemorizedReaders::LineAmount(GetCartMgr()->GetAt(books), k);
     }},
    {"File › Save", false,
     [](MemorizedReaders& t, const Kind& k, const std::string& path) {
         EXPECT_TRUE(t.host.Command(kCmSave));
         t.host.Flush();
         return t.SavedLineAmount(path, k);
     }},
    {"DOC_SAVE", false,
     [](MemorizedReaders& t, const Kind& k, const std::string& path) {
         EXPECT_EQ(t.Request({"execute", "DOC_SAVE;" + path}), 0);
         return t.SavedLineAmount(path, k);
     }},
    {"F6 with the line's name in the Doc cell", false,
     [](MemorizedReaders& t, const Kind& k, const std::string&) {
         if (t.GoTo(kTransactions, 1, kDoc) == nullptr) return std::string("<no cell>");
         t.host.TypeText("rent");
         t.host.PressKey(pl::VK_F(6));
         t.host.Flush();
         return t.Cell(1, k.amountField);
     }},
    {"File › Merge file", false,
     [](MemorizedReaders& t, const Kind& k, const std::string& path) {
         t.ui.host.AnswerFileDialog(pl::IDOK, OtherBook(path));
         t.ui.host.AnswerMessageBox(pl::IDYES);  // cannot be undone
         EXPECT_TRUE(t.host.Command(CmMergeFileId));
         t.host.Flush();
         return MemorizedReaders::LineAmount(t.doc, k);
     }},
    {"Cash1 › New year", true,
     [](MemorizedReaders& t, const Kind& k, const std::string& path) {
         t.ui.host.AnswerMessageBox(pl::IDYES);  // save the closed year
         t.ui.host.PressInDialog(DlgDatiBase_ContCassa::kTemplateId, pl::IDOK);
         EXPECT_TRUE(t.host.Command(kCmNewYear));
         t.host.Flush();
         const std::string kept = MemorizedReaders::LineAmount(t.doc, k);
         const std::string saved = t.SavedLineAmount(path, k);
         return kept == saved ? kept : kept + " (file: " + saved + ")";
     }},
};

}  // namespace

TEST_F(MemorizedReaders, EveryRoadReadsTheLinesAsTheUserLastLeftThem) {
    for (const Kind& k : kKinds) {
        for (const Road& road : kRoads) {
            if (road.cashBookOnly && std::string(k.name) != "cash book") continue;
            SCOPED_TRACE(std::string(k.name) + ", " + road.name);
            const std::string path =
                files.File(std::string(k.name) + " " + std::to_string(&road - kRoads) + ".ac2");
            k.write(path, "RENT", "110.00");
            k.write(OtherBook(path), "FEE", "5.00");
            Open(path);
            ASSERT_EQ(LineAmount(doc, k), "110.00");
            EditLine(k);
            if (HasFatalFailure()) return;
            EXPECT_EQ(road.read(*this, k, path), "220.00");
            app.reset();
            host.Flush();
        }
    }
}
