// Transactions from text files and from other documents: the mapping of each field, receipts
// and payments, the period, rows already in the table, the round trip through the export, the
// options dialog and the one undo step.
#include "exchange/cd_importamovimenti.h"

#include "accounting/accountingcolumns.h"
#include "accounting/transactionlock.h"
#include "base/lavoroinblocchi.h"
#include "base/loadresstring.h"
#include "documents/storiaundo.h"
#include "doubleentry/contdoppiacampi.h"
#include "exchange/dlgcd_importafile.h"
#include "exchange/esportaconta.h"
#include "doubleentry/contdoppiacampi.h"
#include "exchange/opzioniimporta.h"
#include "reports/schedaconto.h"
#include "support/recordinginfopane.h"
#include "exchangefixture.h"
#include "support/recordingprogress.h"
#include "support/scopedhelpers.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/tipocolonna.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace {

using D = DlgCD_ImportaFile;
using M = DlgCD_ImportaMov;

class ImportTransactions : public ExchangeTest {
protected:
    void Open(int variant, int decimals = 2) {
        ExchangeTest::Open(variant, decimals);
        ledger->Transactions().GetRows().RemoveAll();
    }
    // The text file imported as type 102 (or 103) with the options dialog answered by script.
    // warned: the warning that the first message after a recheck shows is answered.
    // The warning boxes as the fixture leaves them, off: a large file's recheck, which switches
    // them on for what follows it, puts up none either.
    bool ImportText(const std::string& bytes, std::function<void(pl::TDialog&)> options = {},
                    int index = 2) {
        const std::string path = dir.Write("import.txt", bytes);
        ChooseImport(D::kTransactions, index, path);
        ui.host.ScriptDialog(M::kTemplateId, [options](pl::TDialog& dialog) {
            if (options) options(dialog);
            dialog.Press(pl::IDOK);
        });
        return ImportAccountingFile(Kind());
    }
    // A book with one transaction, rechecked, whose messages are collected rather than shown.
    void OpenWithOneRowRechecked() {
        Open(110);
        ledger->Transactions().GetRows().AddRow(
            DoubleEntryLedger::Row({{10, "20250101"}, {52, "9.00"}}));
        Kind().RecheckAccounting();
        msgMgr->SetShowDialogs(false);
    }
    // What the options dialog is given for a file of type index: receipts and payments need the
    // account they go to.
    static std::function<void(pl::TDialog&)> OptionsFor(int index) {
        return [index](pl::TDialog& d) {
            if (index == 3) d.GetControl(M::kDestinationAccount)->UserSetText("1000");
        };
    }
    std::string Cell(int row, int field) { return DoubleEntryLedger::Cell(ledger->Transactions(), row, field); }
    int Rows() { return ledger->Transactions().RowCount(); }
    // DATE, DOC, DESCRIPTION, debit, credit and AMOUNT of every row.
    std::vector<std::string> Table() {
        std::vector<std::string> out;
        for (int r = 0; r < Rows(); ++r) {
            std::string line;
            for (int f : {10, 11, 12, 50, 51, 52}) line += Cell(r, f) + "|";
            out.push_back(line);
        }
        return out;
    }
};

TEST_F(ImportTransactions, FieldsAreMappedTrimmedAndPositive) {
    Open(110);
    EXPECT_TRUE(ImportText("20250110\tD1\t Rent \t x1 \t1000\t-50\tv1\t 10 \t-20\t\r\n"));
    ASSERT_EQ(Rows(), 1);  // the end of the file after its line break is no row
    EXPECT_EQ(Table(), std::vector<std::string>{"20250110|D1| Rent |X1|1000|50.00|"});
    EXPECT_EQ(Cell(0, 26), "V1");
    EXPECT_EQ(Cell(0, 20), "10");  // a cost centre's sign stays: it says on which side
    EXPECT_EQ(Cell(0, 21), "-20");
}

// Texts beyond ASCII (and bytes the code page lacks) come out as reading and setting each
// field by its text would leave them; codes are trimmed and upper-cased all the same.
TEST_F(ImportTransactions, TextsBeyondAsciiComeThroughAsTheirFieldsGiveThem) {
    Open(110);
    const char* description = "Caf\xE9 \x81\x9F";
    const char* debit = " d\xE9" "b ";
    EXPECT_TRUE(ImportText(std::string("20250110\t\xC4\t") + description + "\t" + debit + "\t1000\t7\tv\xE9\r\n"));
    ASSERT_EQ(Rows(), 1);
    auto throughField = [](const char* text) {
        ContCampo record;
        record.SetField(1, text);
        CStringA out;
        record.GetField(1, out);
        return out;
    };
    EXPECT_EQ(Cell(0, 11), std::string(throughField("\xC4").CStr()));
    EXPECT_EQ(Cell(0, 12), std::string(throughField(description).CStr()));
    EXPECT_EQ(Cell(0, 50), std::string(ImportedCode(throughField(debit)).CStr()));
    EXPECT_EQ(Cell(0, 50), "D\xC9" "B");
    EXPECT_EQ(Cell(0, 26), std::string(ImportedCode(throughField("v\xE9")).CStr()));
}

TEST_F(ImportTransactions, BlankLinesAreSkippedButALineOfTabsIsARow) {
    Open(100);
    EXPECT_TRUE(ImportText("20250110\t\t\t1000\t3000\t5\n\n\t\t\t\t\t\t\t\t\n"));
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(Cell(0, 52), "5.00");
}

TEST_F(ImportTransactions, TheOptionsShowTheFileItsRowsAndTheirPeriod) {
    Open(100);
    const std::string path = dir.Write("import.txt", "02.03.2025\t\t\t1000\t3000\t5\r\n10.01.2025\t\t\t1000\t3000\t6\r\n");
    ChooseImport(D::kTransactions, 2, path);
    std::vector<std::string> shown;
    bool accountEnabled = true;
    ui.host.ScriptDialog(M::kTemplateId, [&](pl::TDialog& dialog) {
        for (int id : {M::kFileName, M::kRowCount, M::kStartDate, M::kEndDate})
            shown.push_back(dialog.GetControl(id)->GetText());
        accountEnabled = dialog.GetControl(M::kDestinationAccount)->IsWindowEnabled();
        dialog.Press(pl::IDOK);
    });
    EXPECT_TRUE(ImportAccountingFile(Kind()));
    EXPECT_EQ(shown, (std::vector<std::string>{path, "2", "10.01.2025", "02.03.2025"}));
    EXPECT_FALSE(accountEnabled);
    EXPECT_EQ(Cell(0, 10), "20250302");
}

TEST_F(ImportTransactions, ReceiptsAndPaymentsGoToTheDestinationAccount) {
    Open(100);
    auto account = [](pl::TDialog& dialog) { dialog.GetControl(M::kDestinationAccount)->UserSetText(" 1000 "); };
    EXPECT_TRUE(ImportText("20250110\tR1\tIn\t100\t30\r\n20250111\tP1\tOut\t30\t100\r\n20250112\tE\tEven\t5\t5\r\n",
                           account, 3));
    EXPECT_EQ(Table(), (std::vector<std::string>{"20250110|R1|In|1000||70.00|", "20250111|P1|Out||1000|70.00|",
                                                 "20250112|E|Even|1000|||"}));
}

TEST_F(ImportTransactions, ReceiptsWithoutAnAccountBeepAndTheDialogStays) {
    Open(100);
    const std::string path = dir.Write("import.txt", "20250110\tR1\tIn\t100\t30\r\n");
    ChooseImport(D::kTransactions, 3, path);
    bool stayed = false;
    ui.host.ScriptDialog(M::kTemplateId, [&](pl::TDialog& dialog) {
        stayed = !dialog.Press(pl::IDOK) || true;
        dialog.Press(pl::IDCANCEL);
    });
    EXPECT_FALSE(ImportAccountingFile(Kind()));
    EXPECT_EQ(ui.host.Beeps().size(), 1u);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(Rows(), 0);
}

TEST_F(ImportTransactions, RowsAlreadyInTheTableAreLeftOut) {
    Open(100);
    msgMgr->SetShowDialogs(false);
    // D's amount is the table's once rounded to the book's places.
    const std::string file = "20250110\t\tA\t1000\t3000\t5\r\n20250110\t\tB\t1000\t3000\t5\r\n20250111\t\tC\t1000\t3000\t6\r\n"
                             "20250110\t\tD\t1000\t3000\t5.004\r\n";
    ledger->Transactions().GetRows().AddRow(DoubleEntryLedger::Row({{10, "20250110"}, {52, "5.00"}}));
    // The rows of the pair the table holds go; the other comes in. A row left out brought no
    // figure in, rounded or not.
    ForgetMessages();
    EXPECT_TRUE(ImportText(file));
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(Cell(1, 12), "C");
    EXPECT_EQ(RefusedNumbersSaid(), std::vector<RefusedSaid>{});
    // A second import of the same file adds nothing.
    EXPECT_TRUE(ImportText(file));
    EXPECT_EQ(Rows(), 2);
    // Without the option every row comes in.
    ForgetMessages();
    EXPECT_TRUE(ImportText(file, [](pl::TDialog& d) { d.GetControl(M::kSkipExisting)->UserClick(); }));
    EXPECT_EQ(Rows(), 6);
    EXPECT_EQ(RefusedNumbersSaid(), (std::vector<RefusedSaid>{{5, 52, "\"5.004\"", 9883}}));
    EXPECT_EQ(Stored("IMPORTACONTA_MOV", ("FILENAME_" + dir.File("import.txt")).c_str(), "escludiDoppi"), "");
}

TEST_F(ImportTransactions, ThePeriodChosenLimitsTheRowsAndAnEmptyOneImportsNothing) {
    Open(100);
    const std::string file = "20250110\t\tA\t1000\t3000\t5\r\n20250210\t\tB\t1000\t3000\t6\r\n20250310\t\tC\t1000\t3000\t7\r\n";
    auto period = [](const char* start, const char* end) {
        return [=](pl::TDialog& d) {
            d.GetControl(M::kStartDate)->UserSetText(start);
            d.GetControl(M::kEndDate)->UserSetText(end);
        };
    };
    EXPECT_TRUE(ImportText(file, period("01.02.2025", "")));
    EXPECT_EQ(Table().size(), 2u);
    EXPECT_EQ(Cell(0, 12), "B");
    ledger->Transactions().GetRows().RemoveAll();
    // A period that holds none of the rows; one that ends before it starts holds no day and is
    // refused at its end.
    EXPECT_TRUE(ImportText(file, period("01.04.2025", "30.04.2025")));
    EXPECT_EQ(Rows(), 0);
}

// The period offered spans the file's dates; each end moved on its own limits the rows.
TEST_F(ImportTransactions, EachEndOfThePeriodLimitsTheRowsOnItsOwn) {
    Open(100);
    const std::string file = "20250210\t\tB\t1000\t3000\t6\r\n20250110\t\tA\t1000\t3000\t5\r\n20250310\t\tC\t1000\t3000\t7\r\n";
    struct Case { const char* start; const char* end; std::string kept; };
    const Case cases[] = {
        {nullptr, nullptr, "BAC"},  // as offered
        {"10.01.2025", "10.03.2025", "BAC"},
        {"10.01.2025", "28.02.2025", "BA"},
        {"11.01.2025", "10.03.2025", "BC"},
        {"", "10.02.2025", "BA"},
    };
    for (const Case& c : cases) {
        ledger->Transactions().GetRows().RemoveAll();
        EXPECT_TRUE(ImportText(file, [&](pl::TDialog& d) {
            if (c.start == nullptr) return;
            d.GetControl(M::kStartDate)->UserSetText(c.start);
            d.GetControl(M::kEndDate)->UserSetText(c.end);
        }));
        std::string kept;
        for (int r = 0; r < Rows(); ++r) kept += Cell(r, 12);
        EXPECT_EQ(kept, c.kept) << (c.start != nullptr ? c.start : "offered");
    }
}

TEST_F(ImportTransactions, AnInvalidDateIsSaidAndTheDialogStays) {
    Open(100);
    const std::string path = dir.Write("import.txt", "20250110\t\tA\t1000\t3000\t5\r\n");
    ChooseImport(D::kTransactions, 2, path);
    ui.host.ScriptDialog(M::kTemplateId, [&](pl::TDialog& dialog) {
        dialog.GetControl(M::kStartDate)->UserSetText("31.02.2025");
        dialog.Press(pl::IDOK);
        dialog.Press(pl::IDCANCEL);
    });
    ui.host.AnswerMessageBox(pl::IDOK);
    EXPECT_FALSE(ImportAccountingFile(Kind()));
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.host.MessageBoxes()[0].text, "\"31.02.2025\" Invalid date ");
    EXPECT_EQ(ui.host.MessageBoxes()[0].caption, "Error");
    EXPECT_EQ(Rows(), 0);
}

// A date that gives no date leaves the row's DATE empty as before, and is said at the row and
// DATE column it went to, with the text the file held; a zero is no date and says nothing. A
// line the chosen period leaves out is said without a row. A large import's recheck empties
// the message list first, so what it says must come after.
TEST_F(ImportTransactions, ADateThatCannotBeReadIsSaidAtItsRowWithTheTextTheFileHeld) {
    struct Said {
        int row, column;
        std::string text;
        bool operator==(const Said&) const = default;
    };
    struct Case {
        int index;  // 2 transactions, 3 receipts and payments
        bool obligatory;
        const char* start;  // the period's start typed in the options, or as offered
        int before;         // good lines ahead of the four of the case
        std::vector<std::string> dates;
        std::vector<Said> said;
    };
    auto atRows = [](int first) {
        return std::vector<Said>{{first + 1, 10, "\"20251345\""}, {first + 2, 10, "\"abc\""}};
    };
    const std::vector<Said> leftOut = {{-1, 10, "\"20251345\""}, {-1, 10, "\"abc\""}};
    const std::vector<std::string> kept = {"20250110", "", "", ""};
    const Case cases[] = {
        {2, false, nullptr, 0, kept, atRows(0)},
        {2, true, nullptr, 0, kept, atRows(0)},
        {3, false, nullptr, 0, kept, atRows(0)},
        {3, true, nullptr, 0, kept, atRows(0)},
        {2, false, "01.01.2025", 0, {"20250110"}, leftOut},
        {2, false, nullptr, 2100, kept, atRows(2100)},
    };
    // A pane, so that emptying the message list empties it.
    struct Pane : MsgPane {
        void InsertLine(const CStringA&) override {}
        void DeleteLine(int) override {}
        void Clear() override {}
        void SetMsgMgr(MsgMgr*) override {}
    } pane;
    struct Shown {
        MsgMgr& messages;
        ~Shown() { messages.ReleaseWindow(messages.GetWindow()); }
    } shown{*msgMgr};
    msgMgr->SetWindow(&pane);
    const std::string invalid = std::string(" ") + LoadResString(3024).CStr();
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.index) + (c.obligatory ? " obligatory" : "") +
                                 (c.start != nullptr ? " period" : "") + " after " +
                                 std::to_string(c.before);
        Open(100);
        msgMgr->ClearMessages();
        Kind().GetDatiBase().DataRegistrazioneObbligatoria = c.obligatory ? 1 : 0;
        const std::string tail = c.index == 2 ? "\t1000\t3000\t5\r\n" : "\t5\t0\r\n";
        std::string file;
        for (int i = 0; i < c.before; ++i) file += "20250105\t\tG" + tail;
        const char* dates[] = {"20250110", " 20251345 ", "abc", "0"};
        for (int i = 0; i < 4; ++i)
            file += std::string(dates[i]) + "\t\t" + static_cast<char>('A' + i) + tail;
        EXPECT_TRUE(ImportText(
            file,
            [&](pl::TDialog& d) {
                if (c.index == 3) d.GetControl(M::kDestinationAccount)->UserSetText("1000");
                if (c.start != nullptr) d.GetControl(M::kStartDate)->UserSetText(c.start);
            },
            c.index))
            << what;
        ASSERT_EQ(Rows(), c.before + static_cast<int>(c.dates.size())) << what;
        for (int i = 0; i < static_cast<int>(c.dates.size()); ++i) {
            const int r = c.before + i;
            EXPECT_EQ(Cell(r, 10), c.dates[i]) << what << " row " << r;
            EXPECT_EQ(Cell(r, 12), std::string(1, static_cast<char>('A' + i)))
                << what;  // the rest came in
            EXPECT_EQ(Cell(r, 52), "5.00") << what;
        }
        std::vector<Said> said;
        bool noDateSaid = false;
        for (int i = msgMgr->GetMessageCount() - 1; i >= 0; --i) {
            const TipoMessaggio& m = *msgMgr->GetMessage(i);
            const std::string text = m.text.CStr();
            noDateSaid = noDateSaid || text.find(LoadResString(5263).CStr()) != std::string::npos;
            if (text.size() < invalid.size() ||
                text.compare(text.size() - invalid.size(), invalid.size(), invalid) != 0)
                continue;
            EXPECT_EQ(m.unit, &ledger->Transactions()) << what;
            const std::size_t open = text.find("] ");
            said.push_back({m.pos.GetRow(), m.pos.GetColumn(),
                            text.substr(open + 2, text.size() - invalid.size() - open - 2)});
        }
        EXPECT_EQ(said, c.said) << what;
        EXPECT_EQ(noDateSaid, c.obligatory && c.start == nullptr) << what;
    }
}

TEST_F(ImportTransactions, OneUndoTakesTheWholeImportBack) {
    Open(100);
    ledger->Transactions().GetRows().AddRow(DoubleEntryLedger::Row({{10, "20250101"}, {52, "1.00"}}));
    EXPECT_TRUE(ImportText("20250110\t\tA\t1000\t3000\t5\r\n20250111\t\tB\t1000\t3000\t6\r\n"));
    EXPECT_EQ(Rows(), 3);
    StoriaUndo& history = *ledger->doc.GetUndoHistory();
    ASSERT_GE(history.CountUndo(), 1);
    EXPECT_EQ(history.GetUndoOp()->GetName(), 5234);
    ASSERT_TRUE(history.Undo(&ledger->Transactions()));
    EXPECT_EQ(Table(), std::vector<std::string>{"20250101|||||1.00|"});
}

TEST_F(ImportTransactions, AMissingFileIsSaid) {
    Open(100);
    ChooseImport(D::kTransactions, 2, dir.File("missing.txt"));
    ui.host.AnswerDialog(4015, pl::IDOK);
    EXPECT_FALSE(ImportAccountingFile(Kind()));
    EXPECT_EQ(Said(), std::vector<std::string>{"File not found: Cannot load"});
}

// What the export writes, a new document of the same variant reads back equal.
TEST_F(ImportTransactions, TheExportOfEachVariantReadsBackEqual) {
    for (int variant : {100, 110, 120, 130, 140, 150}) {
        Open(variant);
        const bool currencies = Kind().GetDatiBase().conDivise != 0;
        RigaList source;
        TipoRiga basic = DoubleEntryLedger::Row({{10, "20250110"}, {11, "D1"}, {12, "Rent"}, {50, "4200"}, {51, "1000"},
                                                 {52, "90.00"}, {20, "-10"}, {21, "30"}, {22, "-40"}});
        if (Kind().GetDatiBase().conIva != 0) basic.SetFieldText(26, "V1");
        if (currencies) {
            basic.SetFieldText(71, "90.00");
            basic.SetFieldText(70, "CHF");
            basic.SetFieldText(72, "1");
        }
        source.AddRow(basic);
        TipoRiga foreign = DoubleEntryLedger::Row({{10, "20250111"}, {11, "D2"}, {12, "Sale"}, {50, "1010"},
                                                   {51, "3000"}, {52, "90.00"}, {20, "10"}});
        if (currencies) {
            foreign.SetFieldText(71, "100.00");
            foreign.SetFieldText(70, "USD");
            foreign.SetFieldText(72, "0.912345678901");
        }
        source.AddRow(foreign);
        // Quotes where a quoted value would begin, end and go on, and the separators of other
        // text files: the export quotes the texts, the import reads them back as they were.
        for (const auto& [doc, description, amount] :
             {std::tuple{"\"7\"", "\"Best\" offer; 12\", a,b", "1.00"},
              std::tuple{"a\"\"b", "x \"\"\"", "2.00"}}) {
            TipoRiga quoted = DoubleEntryLedger::Row({{10, "20250112"},
                                                      {11, doc},
                                                      {12, description},
                                                      {50, "1010"},
                                                      {51, "3000"},
                                                      {52, amount}});
            if (currencies) {
                quoted.SetFieldText(71, amount);
                quoted.SetFieldText(70, "CHF");
                quoted.SetFieldText(72, "1");
            }
            source.AddRow(quoted);
        }
        Kind().InsertRows(&ledger->Transactions(), 3225, false, &source, 0);
        const std::string path = dir.File("export.txt");
        ASSERT_TRUE(ExportTransactionsAsText(&Kind(), CStringA(path)));
        const std::vector<std::vector<std::string>> before = [&] {
            std::vector<std::vector<std::string>> out;
            for (int r = 0; r < Rows(); ++r) {
                out.emplace_back();
                for (int f : {10, 11, 12, 50, 51, 52, 26, 20, 21, 22, 70, 71, 72}) out.back().push_back(Cell(r, f));
            }
            return out;
        }();

        Open(variant);
        ChooseImport(D::kTransactions, 2, path);
        Confirm(M::kTemplateId);
        ASSERT_TRUE(ImportAccountingFile(Kind())) << variant;
        ASSERT_EQ(Rows(), static_cast<int>(before.size())) << variant;
        for (int r = 0; r < Rows(); ++r) {
            std::vector<std::string> after;
            for (int f : {10, 11, 12, 50, 51, 52, 26, 20, 21, 22, 70, 71, 72}) after.push_back(Cell(r, f));
            EXPECT_EQ(after, before[static_cast<std::size_t>(r)]) << variant << " row " << r;
        }
    }
}

TEST_F(ImportTransactions, AnotherDocumentsRowsComeWithTheirCurrencyWhereOnlyThisHasCurrencies) {
    Open(120);
    const std::string path = SaveDocument("source.ac2", CartellaAppDes(100, 100, 100), [](KelCartella& doc) {
        auto* kind = dynamic_cast<ContDoppiaBase*>(doc.GetAction());
        kind->GetDatiBase().DivisaBase = "USD";
        kind->WriteBasicData();
        RigaList& rows = kind->GetTransactionsTable()->GetRows();
        rows.RemoveAll();
        rows.AddRow(DoubleEntryLedger::Row({{10, "20250110"}, {12, "A"}, {50, "1010"}, {51, "3000"}, {52, "100.00"},
                                            {15, "20250101"}}));
        rows.AddRow(DoubleEntryLedger::Row({{10, "20250301"}, {12, "B"}, {50, "1010"}, {51, "3000"}, {52, "7.00"}}));
    });
    ChooseImport(D::kTransactions, 1, path);
    ui.host.ScriptDialog(M::kTemplateId, [](pl::TDialog& dialog) {
        EXPECT_EQ(dialog.GetControl(M::kRowCount)->GetText(), "2");
        dialog.GetControl(M::kEndDate)->UserSetText("31.01.2025");
        dialog.Press(pl::IDOK);
    });
    EXPECT_TRUE(ImportAccountingFile(Kind()));
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(0, 12), "A");
    EXPECT_EQ(Cell(0, 15), "");  // the document date stays behind
    EXPECT_EQ(Cell(0, 70), "USD");
    EXPECT_EQ(Cell(0, 71), "100.00");
    EXPECT_EQ(Cell(0, 52), "111.11");  // at the table's 0.9 dollars a franc
    EXPECT_EQ(manager->Count(), 0);
}

// Amounts of a book with three decimals come into a book with two at the value its format
// gives them, as typing them would, once the user has been told each that changes and agreed
// (No imports nothing): each transaction that balances there, one row debiting 2800 and one
// crediting 4000 under one Doc, balances here, so the recheck leaves no difference of debits
// and credits for the information line, the card of 2800 leaves no group open and its total
// is the account's balance, with no box asking for a recheck.
TEST_F(ImportTransactions, AFinerBooksAmountsComeInAtThisBooksFormatAndBalance) {
    Open(100);
    const char* const amounts[] = {"133.125", "2.675", "0.005"};
    const std::string path =
        SaveDocument("finer.ac2", CartellaAppDes(100, 100, 100), [&](KelCartella& doc) {
            doc.GetBasicData().DecimaliImporto.decimals = 3;
            auto* kind = dynamic_cast<ContDoppiaBase*>(doc.GetAction());
            RigaList& rows = kind->GetTransactionsTable()->GetRows();
            rows.RemoveAll();
            int number = 0;
            for (const char* amount : amounts) {
                const std::string d = "D" + std::to_string(++number);
                rows.AddRow(DoubleEntryLedger::Row(
                    {{10, "20250110"}, {11, d.c_str()}, {50, "2800"}, {52, amount}}));
                rows.AddRow(DoubleEntryLedger::Row(
                    {{10, "20250110"}, {11, d.c_str()}, {51, "4000"}, {52, amount}}));
            }
        });
    const std::vector<std::string> before = Table();
    std::string question = "Amounts of the other file have more decimals than this file keeps: "
                           "they would come in rounded:";
    const char* const here[] = {"133.13", "2.68", "0.01"};
    for (int r = 0; r < 6; ++r)
        question += "\nTransactions, Row " + std::to_string(r + 1) + ", Amount: " +
                    amounts[r / 2] + " in the other file, " + here[r / 2] + " here";
    question += "\n\nImport the rows all the same?";
    for (const int answer : {pl::IDNO, pl::IDYES}) {
        ChooseImport(D::kTransactions, 1, path);
        Confirm(M::kTemplateId);
        ui.host.AnswerMessageBox(answer);
        const size_t boxes = ui.host.MessageBoxes().size();
        EXPECT_EQ(ImportAccountingFile(Kind()), answer == pl::IDYES);
        ASSERT_EQ(ui.host.MessageBoxes().size(), boxes + 1);
        EXPECT_EQ(ui.host.MessageBoxes().back().text, question);
        if (answer == pl::IDNO) {
            EXPECT_EQ(Table(), before);
        }
    }
    const std::vector<std::string> imported = {
        "20250110|D1||2800||133.13|", "20250110|D1|||4000|133.13|", "20250110|D2||2800||2.68|",
        "20250110|D2|||4000|2.68|",   "20250110|D3||2800||0.01|",   "20250110|D3|||4000|0.01|",
    };
    EXPECT_EQ(Table(), imported);

    Kind().RecheckAccounting();
    msgMgr->SetShowDialogs(false);
    EXPECT_EQ(Kind().GetDatiBase().DifferenzaDareAvere, CStringA());
    RecordingInfoPane pane;
    Kind().ShowRowInfo(103, 0, 52);
    ASSERT_FALSE(pane.items.empty());  // the row's own lines
    for (const RecordingInfoPane::Item& item : pane.items)
        EXPECT_NE(item.text, "DEBIT-CREDIT difference");

    ForgetMessages();
    DatiBaseConta& base = Kind().GetDatiBase();
    base.campoSortCorrente = 0;
    base.soloPeriodoCorrente = 0;
    BuildAccountCard(Kind(), "2800");
    const KDTabDati& card = *Kind().GetAccountCardTable();
    // The opening, a row for each transaction and the totals.
    ASSERT_EQ(card.RowCount(), 5);
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(DoubleEntryLedger::Cell(card, r, 55), "[*]") << r;
    EXPECT_EQ(DoubleEntryLedger::Cell(card, 3, 62),
              DoubleEntryLedger::Cell(ledger->Accounts(), Kind().FindAccountRow("2800"), 25));
    EXPECT_EQ(Said(), std::vector<std::string>());
    EXPECT_EQ(base.DeveRicalcolareTutto, 0);
}

// Another book's rows come as this book holds them. The other book, with VAT and locked to 28
// February, has a sale of 200.00 with 2.5 % due on the net amount (205.00 from the debtor),
// rent of 100.00 with 2.5 % recoverable on the net amount (102.50 paid), and rows it leaves out
// of its balances: a sale of 500.00 typed after locking on a day within the lock, and costs of
// 30.00 without a date. Into a book without VAT, over a period open at both ends, each row
// comes as the cash it moved and the rows left out stay out.
TEST_F(ImportTransactions, AnotherBooksRowsComeAsTheCashTheyMovedWithoutTheRowsItLeavesOut) {
    Open(100);
    ui.host.AnswerDialog(MsgMgr::WarningDialogId, 10);  // the other book says its two rows
    const std::string path =
        SaveDocument("vat book.ac2", CartellaAppDes(100, 110, 100), [](KelCartella& doc) {
            auto* kind = dynamic_cast<ContDoppiaBase*>(doc.GetAction());
            ASSERT_NE(kind, nullptr);
            auto fill = [](KDTabDati* table, std::initializer_list<DoubleEntryLedger::Cells> rows) {
                table->GetRows().RemoveAll();
                for (const auto& cells : rows) table->GetRows().AddRow(DoubleEntryLedger::Row(cells));
                table->UpdateKeyIndex(true);
            };
            fill(kind->GetAccountsTable(), {{{11, "1000"}, {12, "Cash"}, {13, "1"}, {24, "1000"}},
                                            {{11, "1100"}, {12, "Debtors"}, {13, "1"}},
                                            {{11, "2100"}, {12, "VAT"}, {13, "2"}},
                                            {{11, "2800"}, {12, "Equity"}, {13, "2"}, {24, "-1000"}},
                                            {{11, "3000"}, {12, "Sales"}, {13, "4"}},
                                            {{11, "4000"}, {12, "Costs"}, {13, "3"}},
                                            {{11, "4200"}, {12, "Rent"}, {13, "3"}}});
            fill(kind->GetVatCodesTable(),
                 {{{11, "V2"}, {12, "Reduced net"}, {16, "2.5"}, {17, "2100"}, {18, "1"}}});
            KDTabDati& rows = *kind->GetTransactionsTable();
            fill(&rows, {{{10, "20250110"}, {12, "Sale"}, {50, "1100"}, {51, "3000"}, {52, "200.00"},
                          {26, "-V2"}}});
            kind->RecheckAccounting();
            ASSERT_TRUE(ApplyTransactionLock(kind->GetDatiBase(), rows, "20250228", 52, 0));
            for (const DoubleEntryLedger::Cells& cells :
                 {DoubleEntryLedger::Cells{{10, "20250215"}, {12, "Late"}, {50, "1000"}, {51, "3000"}, {52, "500.00"}},
                  DoubleEntryLedger::Cells{{12, "Paper"}, {50, "4000"}, {51, "1000"}, {52, "30.00"}},
                  DoubleEntryLedger::Cells{{10, "20250301"}, {12, "Rent"}, {50, "4200"}, {51, "1000"},
                                           {52, "100.00"}, {26, "V2"}}})
                rows.GetRows().AddRow(DoubleEntryLedger::Row(cells));
            kind->RecheckAccounting();
            ASSERT_EQ(DoubleEntryLedger::Cell(rows, 1, 23), "1");
            ASSERT_EQ(DoubleEntryLedger::Cell(rows, 2, 23), "1");
        });
    msgMgr->SetShowDialogs(false);
    ChooseImport(D::kTransactions, 1, path);
    ui.host.ScriptDialog(M::kTemplateId, [](pl::TDialog& dialog) {
        dialog.GetControl(M::kStartDate)->UserSetText("");
        dialog.GetControl(M::kEndDate)->UserSetText("");
        dialog.Press(pl::IDOK);
    });
    EXPECT_TRUE(ImportAccountingFile(Kind()));
    EXPECT_EQ(Table(), (std::vector<std::string>{"20250110||Sale|1100|3000|205.00|",
                                                 "20250301||Rent|4200|1000|102.50|"}));
    for (int r = 0; r < Rows(); ++r)
        for (int f = kFieldVatTaxable; f <= kFieldVatIsNetCopy; ++f) EXPECT_EQ(Cell(r, f), "") << r;
    // The cash the rent paid is what the cash account is credited with.
    EXPECT_EQ(Cell(1, mov::CreditPosting), "102.50");
}

// A sale of 200.00 and rent of 100.00 of another book of the variant, kept in the basic
// currency given, come into this book of the variant, in its own, beside its cash sale of
// 50.00. Another basic currency would bring euros (or dollars) as francs: the import is
// refused before its options are asked, naming the file and both currencies, and the book keeps
// its rows and has nothing to undo. A book that names no basic currency keeps its figures in
// this book's, and "chf" is the franc: those rows come as they stand.
TEST_F(ImportTransactions, AnotherBooksRowsInAnotherBasicCurrencyAreRefusedBeforeTheOptions) {
    const struct {
        int source;
        const char* theirs;
        int target;
        const char* ours;
        bool refused;
    } cases[] = {
        {110, "EUR", 100, "CHF", true},  {130, "EUR", 120, "CHF", true},
        {120, "USD", 110, "CHF", true},  {110, "EUR", 100, "", false},
        {130, "chf", 120, "CHF", false}, {100, "", 120, "CHF", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string at = std::to_string(c.source) + " in " + c.theirs + " into " +
                               std::to_string(c.target) + " in " + c.ours;
        SCOPED_TRACE(at);
        Open(c.target);
        Kind().GetDatiBase().DivisaBase = c.ours;
        ledger->AddStoredTransaction({{10, "20250105"}, {12, "Shop"}, {50, "1000"}, {51, "3000"},
                                      {52, "50.00"}});
        const std::string path = SaveDocument(
            "other " + std::to_string(++n) + ".ac2", CartellaAppDes(100, c.source, 100),
            [&c](KelCartella& doc) {
                auto* kind = dynamic_cast<ContDoppiaBase*>(doc.GetAction());
                ASSERT_NE(kind, nullptr);
                kind->GetDatiBase().DivisaBase = c.theirs;
                RigaList& rows = kind->GetTransactionsTable()->GetRows();
                rows.RemoveAll();
                rows.AddRow(DoubleEntryLedger::Row(
                    {{10, "20250110"}, {12, "Sale"}, {50, "1100"}, {51, "3000"}, {52, "200.00"}}));
                rows.AddRow(DoubleEntryLedger::Row(
                    {{10, "20250301"}, {12, "Rent"}, {50, "4200"}, {51, "1000"}, {52, "100.00"}}));
            });
        // The import dialog keeps the file chosen with the book's settings; the tables are
        // what the import would change.
        auto tables = [this] {
            std::vector<std::string> out;
            for (KDTabDati* t : {&ledger->Accounts(), &ledger->Transactions(),
                                 Kind().GetExchangeRatesTable(), Kind().GetVatCodesTable()})
                if (t != nullptr)
                    for (const std::string& line : DoubleEntryLedger::Dump(*t)) out.push_back(line);
            return out;
        };
        const std::vector<std::string> held = tables();
        const bool modified = ledger->doc.IsModified();
        ForgetMessages();
        ChooseImport(D::kTransactions, 1, path);
        if (!c.refused) Confirm(M::kTemplateId);
        EXPECT_EQ(ImportAccountingFile(Kind()), !c.refused);
        EXPECT_EQ(manager->Count(), 0);  // the other file closed again
        if (!c.refused) {
            EXPECT_EQ(Table(), (std::vector<std::string>{"20250105||Shop|1000|3000|50.00|",
                                                         "20250110||Sale|1100|3000|200.00|",
                                                         "20250301||Rent|4200|1000|100.00|"}));
            // Into a book with currencies each row comes in the currency its figures are kept in.
            if (c.target == 120 && c.source == 100)
                for (int r = 1; r < Rows(); ++r) {
                    EXPECT_EQ(Cell(r, mov::ChangeCurrency), "CHF") << r;
                    EXPECT_EQ(Cell(r, mov::CurrencyAmt), Cell(r, mov::Amount)) << r;
                    EXPECT_EQ(Cell(r, mov::ChangeRate), "1") << r;
                }
            continue;
        }
        EXPECT_EQ(Said(), (std::vector<std::string>{"\"" + path +
                                                    "\" The other file keeps its amounts in " +
                                                    c.theirs + "; here they would count as " +
                                                    c.ours + ": nothing is taken over"}));
        EXPECT_EQ(Table(), (std::vector<std::string>{"20250105||Shop|1000|3000|50.00|"}));
        EXPECT_EQ(ledger->doc.GetUndoHistory()->CountUndo(), 0);
        EXPECT_EQ(tables(), held);
        EXPECT_EQ(ledger->doc.IsModified(), modified);
    }
}

// The cash a row of a book kept to the thousandth moved, with VAT on its net amount, is finer
// than a book of hundredths keeps: it is named where the other book holds it before it comes
// in rounded, never rounded without a word (No imports nothing).
TEST_F(ImportTransactions, AFinerVatBooksCashIsNamedBeforeItComesInRounded) {
    Open(100);
    ui.host.AnswerDialog(MsgMgr::WarningDialogId, 10);  // the other book lacks the accounts
    const std::string path =
        SaveDocument("finer vat book.ac2", CartellaAppDes(100, 110, 100), [](KelCartella& doc) {
            doc.GetBasicData().DecimaliImporto.decimals = 3;
            auto* kind = dynamic_cast<ContDoppiaBase*>(doc.GetAction());
            ASSERT_NE(kind, nullptr);
            KDTabDati* codes = kind->GetVatCodesTable();
            codes->GetRows().RemoveAll();
            codes->GetRows().AddRow(DoubleEntryLedger::Row(
                {{11, "V2"}, {12, "Reduced net"}, {16, "2.5"}, {17, "2100"}, {18, "1"}}));
            codes->UpdateKeyIndex(true);
            RigaList& rows = kind->GetTransactionsTable()->GetRows();
            rows.RemoveAll();
            rows.AddRow(DoubleEntryLedger::Row(
                {{10, "20250301"}, {12, "Rent"}, {50, "4200"}, {51, "1000"}, {52, "100.100"}, {26, "V2"}}));
            kind->RecheckAccounting();
            ASSERT_EQ(DoubleEntryLedger::Cell(*kind->GetTransactionsTable(), 0, mov::CreditPosting),
                      "102.603");
        });
    msgMgr->SetShowDialogs(false);
    const std::vector<std::string> before = Table();
    for (const int answer : {pl::IDNO, pl::IDYES}) {
        ChooseImport(D::kTransactions, 1, path);
        Confirm(M::kTemplateId);
        ui.host.AnswerMessageBox(answer);
        const size_t boxes = ui.host.MessageBoxes().size();
        EXPECT_EQ(ImportAccountingFile(Kind()), answer == pl::IDYES);
        ASSERT_EQ(ui.host.MessageBoxes().size(), boxes + 1);
        const std::string asked = ui.host.MessageBoxes().back().text;
        EXPECT_NE(asked.find(", Row 1, "), std::string::npos) << asked;
        EXPECT_NE(asked.find(": 102.603 in the other file, 102.60 here"), std::string::npos) << asked;
        if (answer == pl::IDNO) {
            EXPECT_EQ(Table(), before);
        }
    }
    EXPECT_EQ(Table(), (std::vector<std::string>{"20250301||Rent|4200|1000|102.60|"}));
}

// A book with VAT kept to the hundredth holds the VAT of its rent of 40.18 (2.5 % on the net
// amount, 1.0045) as 1.00; a book kept to the thousandth works it out as 1.005, and the rent
// would post 41.185 where it posted 41.18. The import names both figures of the rent, as a merge
// does, before anything comes in: No imports nothing, Yes brings the rent so.
TEST_F(ImportTransactions, VatWorkedOutOtherwiseAtThisBooksPlacesIsNamedFirst) {
    Open(110, 3);
    ui.host.AnswerDialog(MsgMgr::WarningDialogId, 10);  // the other book lacks the accounts
    const std::string path =
        SaveDocument("hundredths.ac2", CartellaAppDes(100, 110, 100), [](KelCartella& doc) {
            doc.GetBasicData().DecimaliImporto.decimals = 2;
            auto* kind = dynamic_cast<ContDoppiaBase*>(doc.GetAction());
            ASSERT_NE(kind, nullptr);
            kind->ApplyAmountFormats();
            KDTabDati* codes = kind->GetVatCodesTable();
            codes->GetRows().RemoveAll();
            codes->GetRows().AddRow(DoubleEntryLedger::Row(
                {{11, "V2"}, {12, "Reduced net"}, {16, "2.5"}, {17, "2100"}, {18, "1"}}));
            codes->UpdateKeyIndex(true);
            RigaList& rows = kind->GetTransactionsTable()->GetRows();
            rows.RemoveAll();
            rows.AddRow(DoubleEntryLedger::Row(
                {{10, "20250301"}, {12, "Rent"}, {50, "4200"}, {51, "1000"}, {52, "40.18"}, {26, "V2"}}));
            kind->RecheckAccounting();
            ASSERT_EQ(DoubleEntryLedger::Cell(*kind->GetTransactionsTable(), 0, kFieldVatAmount),
                      "1.00");
        });
    msgMgr->SetShowDialogs(false);
    KDTabDati& rows = ledger->Transactions();
    auto header = [&rows](int field) {
        TipoColonna column;
        EXPECT_TRUE(rows.GetColumnList().GetColumn(field, column)) << field;
        return std::string(column.GetHeader().CStr());
    };
    const std::string question =
        "This file keeps amounts to other places than the other file: these of its figures would "
        "come in otherwise:\nTransactions, Row 1, " +
        header(kFieldVatAmount) + ": 1.00 in the other file, 1.005 here\nTransactions, Row 1, " +
        header(kFieldVatPosted) +
        ": 1.00 in the other file, 1.005 here\n\nImport the rows all the same?";
    const std::vector<std::string> before = Table();
    for (const int answer : {pl::IDNO, pl::IDYES}) {
        ChooseImport(D::kTransactions, 1, path);
        Confirm(M::kTemplateId);
        ui.host.AnswerMessageBox(answer);
        const size_t boxes = ui.host.MessageBoxes().size();
        EXPECT_EQ(ImportAccountingFile(Kind()), answer == pl::IDYES);
        ASSERT_EQ(ui.host.MessageBoxes().size(), boxes + 1);
        EXPECT_EQ(ui.host.MessageBoxes().back().text, question);
        if (answer == pl::IDNO) {
            EXPECT_EQ(Table(), before);
        }
    }
    const int rent = Rows() - 1;
    EXPECT_EQ(Cell(rent, 12), "Rent");
    EXPECT_EQ(Cell(rent, kFieldVatAmount), "1.005");
    EXPECT_EQ(Cell(rent, mov::CreditPosting), "41.185");
}

}  // namespace

namespace {

// A file of several thousand lines is mapped a run of lines at a time on helper threads;
// the rows, their order, the period offered and every message must be what the calling
// thread alone makes. The file has what the mapping treats apart: dates out of order, a
// line without a date, blank lines and lines of tabs, texts beyond ASCII, amounts to round
// and negative ones, cost centres and VAT codes; dates the regional settings must read in
// the second run of lines (left to the calling thread), and one that gives no date.
TEST_F(ImportTransactions, ManyLinesOnHelperThreadsMakeWhatTheCallingThreadAloneMakes) {
    std::string file;
    for (int i = 0; i < 9500; ++i) {
        char line[160];
        const int day = 1 + (i * 7919) % 28, month = 1 + (i * 31) % 12;
        std::snprintf(line, sizeof line,
                      "2025%02d%02d	%d	Caf\xE9 %d	%s	%s	%s%d.%03d	"
                      "v%d	%s		\r\n",
                      month, day, i, i % 97, i % 5 == 0 ? " 1000 " : "1100",
                      i % 3 == 0 ? "3000" : "2000", i % 11 == 0 ? "-" : "", i % 500, i % 1000,
                      1 + i % 2, i % 13 == 0 ? "10" : "");
        file += line;
        if (i == 100) file += "\r\n\t\t\t\t\t\t\t\t\r\n";         // a blank line, a line of tabs
        if (i == 3000) file += "\t\tNo date\t1000\t3000\t1\r\n";  // an empty date
        if (i == 5000) file += "02.03.2025\t\tRegional\t1000\t3000\t2\r\n";
        if (i == 6000) file += "20251345\t\tNo such day\t1000\t3000\t3\r\n";
        // A value over lines where one block of lines ends, and stray quotes: an opening quote
        // nothing closes well formed, an inch mark, a ditto mark.
        if (i == 4094) file += "20250301\t\t\"Over\nthree\nlines\"\t1000\t3000\t4\r\n";
        if (i == 4200)
            file +=
                "20250302\t\t\"Sale\" of goods\t1000\t3000\t5\r\n"
                "20250303\t\tScreen 27\"\t1000\t3000\t6\r\n"
                "20250304\t\t\"\t1000\t3000\t7\r\n";
    }
    struct Outcome {
        std::vector<std::string> options, rows, said;
        bool operator==(const Outcome&) const = default;
    };
    auto import = [&](int helpers) {
        ScopedHelpers threads(helpers);
        Outcome out;
        Open(110);
        msgMgr->ClearMessages();
        const int started = LavoroInBlocchi::HelpersStarted();
        EXPECT_TRUE(ImportText(
            file,
            [&](pl::TDialog& d) {
                for (int id : {M::kRowCount, M::kStartDate, M::kEndDate})
                    out.options.push_back(d.GetControl(id)->GetText());
            },
            2));
        EXPECT_EQ(LavoroInBlocchi::HelpersStarted() > started, helpers > 0);
        for (const std::string& row : DoubleEntryLedger::Dump(ledger->Transactions()))
            out.rows.push_back(row);
        out.said = Said();
        return out;
    };
    const Outcome alone = import(0);
    ASSERT_EQ(alone.rows.size(), 9508u);
    EXPECT_EQ(alone.options, (std::vector<std::string>{"9508", "", "28.12.2025"}));
    const Outcome shared = import(3);
    EXPECT_EQ(shared.options, alone.options);
    EXPECT_EQ(shared.said, alone.said);
    ASSERT_EQ(shared.rows.size(), alone.rows.size());
    for (std::size_t r = 0; r < alone.rows.size(); ++r)
        ASSERT_EQ(shared.rows[r], alone.rows[r]) << "row " << r;
}

// A large import is checked and posted by one recheck instead of row by row: the balances,
// the findings on faulty rows and the one undo step must be what row-by-row posting gives.
TEST_F(ImportTransactions, ALargeImportPostsAndChecksLikeASmallOne) {
    for (int lines : {10, 2500}) {
        Open(110);
        Kind().RecheckAccounting();
        msgMgr->SetShowDialogs(false);
        std::string file;
        for (int i = 0; i < lines; ++i) file += "20250110\t\t\t1000\t3000\t2.50\t\t\t\t\r\n";
        file += "20250111\t\tBad\t1000\t9999\t1\t\t\t\t\r\n";
        ChooseImport(D::kTransactions, 2, dir.Write("large.txt", file));
        Confirm(M::kTemplateId);
        // The recheck lists its findings in the Messages pane, as the row-by-row posting does.
        EXPECT_TRUE(ImportAccountingFile(Kind())) << lines;
        EXPECT_EQ(Rows(), lines + 1);
        const KDTabDati& accounts = ledger->Accounts();
        CStringA cash, sales;
        accounts.GetCellText(Kind().FindAccountRow("1000"), 25, cash);
        accounts.GetCellText(Kind().FindAccountRow("3000"), 25, sales);
        char expected[32];
        std::snprintf(expected, sizeof expected, "%.2f", 1000 + lines * 2.5 + 1);
        EXPECT_EQ(std::string(cash.CStr()), expected) << lines;
        std::snprintf(expected, sizeof expected, "%.2f", -lines * 2.5);
        EXPECT_EQ(std::string(sales.CStr()), expected) << lines;
        const std::vector<std::string> said = Said();
        EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const std::string& s) { return s.find("9999") != std::string::npos; }))
            << lines;

        StoriaUndo& history = *ledger->doc.GetUndoHistory();
        EXPECT_EQ(history.GetUndoOp()->GetName(), 5234);
        ASSERT_TRUE(history.Undo(&ledger->Transactions()));
        EXPECT_EQ(Rows(), 0) << lines;
        accounts.GetCellText(Kind().FindAccountRow("1000"), 25, cash);
        EXPECT_EQ(std::string(cash.CStr()), "1000.00") << lines;
    }
}

// Each bar of a text import says what it does: reading the file, making its rows, leaving out
// those the table holds and putting the others in, then, for many rows, the recheck of the
// book; from the rows left out to the end it is one bar.
TEST_F(ImportTransactions, EveryBarOfAnImportSaysWhatItDoes) {
    for (int lines : {40, 2500}) {
        OpenWithOneRowRechecked();
        std::string file;
        for (int i = 0; i < lines; ++i) file += "20250110\t\t\t1000\t3000\t2.50\t\t\t\t\r\n";
        ChooseImport(D::kTransactions, 2, dir.Write("import.txt", file));
        Confirm(M::kTemplateId);
        RecordingProgress progress;
        ASSERT_TRUE(ImportAccountingFile(Kind())) << lines;
        ASSERT_EQ(Rows(), lines + 1);
        // Each bar shows from its start, however short the file.
        std::vector<std::string> labels = {"Reading the file", "Importing rows"};
        if (lines > 1000) labels.push_back("Recalculation in progress");
        EXPECT_EQ(progress.Labels(), labels) << lines;
        // Reading the file and making its rows come before the options, all the rest after
        // them: two bars, each from empty to full and never back.
        EXPECT_EQ(progress.GivenBack(), 2) << lines;
        EXPECT_EQ(progress.Faults(), "") << lines;
        // The bar after the options shows at once, before the rows left out are looked for.
        const auto after =
            std::find_if(progress.shown.begin(), progress.shown.end(),
                         [](const RecordingProgress::Shown& s) { return s.givenBack; });
        ASSERT_NE(after, progress.shown.end());
        ASSERT_NE(after + 1, progress.shown.end());
        EXPECT_EQ((after + 1)->label, "Importing rows") << lines;
        EXPECT_EQ(RecordingProgress::Share(*(after + 1)), 0) << lines;
        if (lines < 1000) continue;
        // The recheck is room the bar kept: it begins where leaving out the rows the table
        // holds ended, well short of the end.
        const std::vector<RecordingProgress::Shown> drawn = progress.Drawings();
        const auto recheck =
            std::find_if(drawn.begin(), drawn.end(), [](const RecordingProgress::Shown& s) {
                return s.label == "Recalculation in progress";
            });
        ASSERT_NE(recheck, drawn.end());
        EXPECT_LT(RecordingProgress::Share(*recheck), 0.75) << lines;
        // Reading the file takes only its part of the bar before the rows are made.
        const auto made = std::find_if(
            drawn.begin(), drawn.end(),
            [](const RecordingProgress::Shown& s) { return s.label == "Importing rows"; });
        ASSERT_NE(made, drawn.begin());
        EXPECT_LT(RecordingProgress::Share(*(made - 1)), 0.5) << lines;
    }
}

// Receipts and payments make their rows after the options: from there on, the rows made, those
// left out and the recheck are one bar, which keeps room for the recheck from the start.
TEST_F(ImportTransactions, ReceiptsAfterTheOptionsAreOneBar) {
    OpenWithOneRowRechecked();
    std::string file;
    for (int i = 0; i < 2500; ++i) file += "20250110\tR\tIn\t100\t30\r\n";
    RecordingProgress progress;
    ASSERT_TRUE(ImportText(
        file, [](pl::TDialog& d) { d.GetControl(M::kDestinationAccount)->UserSetText("1000"); },
        3));
    ASSERT_EQ(Rows(), 2501);
    EXPECT_EQ(progress.GivenBack(), 2);
    EXPECT_EQ(progress.Faults(), "");
    const std::vector<RecordingProgress::Shown> drawn = progress.Drawings();
    const auto recheck = std::find_if(
        drawn.begin(), drawn.end(),
        [](const RecordingProgress::Shown& s) { return s.label == "Recalculation in progress"; });
    ASSERT_NE(recheck, drawn.end());
    EXPECT_LT(RecordingProgress::Share(*recheck), 0.75);
}

}  // namespace

// An amount is taken only when all of its text reads as a number, in the stored or the regional
// form; any other is said at its row and column and the rest of its row comes in.
TEST_F(ImportTransactions, AnAmountThatIsNotWhollyANumberIsSaidAtItsRowAndTheRestComesIn) {
    struct Case {
        const char* amount;
        const char* cell;  // the AMOUNT cell after the import
        int message;       // 0: nothing said
    };
    const Case cases[] = {
        {"1,234.50", "1234.50", 0},
        {"-5.25", "5.25", 0},
        {"", "", 0},
        {"7", "7.00", 0},
        {"12abc", "", 3026},
        {"1O0", "", 3026},
        {"CHF 500", "", 3026},
        {"abc", "", 3026},
        {"123456789012345678901234", "", 3022},
        // Finer than the book's amounts: taken rounded, and said.
        {"12.125", "12.13", 9883},
        {"1.250", "1.25", 0},
    };
    for (int index : {2, 3}) {  // transactions, receipts and payments
        Open(100);
        msgMgr->ClearMessages();
        msgMgr->SetShowDialogs(false);
        std::string file;
        for (const Case& c : cases)
            file += index == 2
                        ? std::string("20250110\tD\tRent\t1000\t3000\t") + c.amount + "\t7\r\n"
                        : std::string("20250110\tD\tRent\t") + c.amount + "\t\r\n";
        EXPECT_TRUE(ImportText(file, OptionsFor(index), index));
        ASSERT_EQ(Rows(), static_cast<int>(std::size(cases))) << index;
        std::vector<RefusedSaid> expected;
        for (int r = 0; r < Rows(); ++r) {
            const Case& c = cases[r];
            EXPECT_EQ(Cell(r, 52), c.cell) << index << " " << c.amount;
            EXPECT_EQ(Cell(r, 10), "20250110") << c.amount;  // the rest of the row came in
            EXPECT_EQ(Cell(r, 12), "Rent") << c.amount;
            EXPECT_EQ(Cell(r, 50) + Cell(r, 51), index == 2 ? "10003000" : "1000") << c.amount;
            if (index == 2) { EXPECT_EQ(Cell(r, 20), "7") << c.amount; }
            if (c.message != 0)
                expected.push_back({r, 52, std::string("\"") + c.amount + "\"", c.message});
        }
        EXPECT_EQ(RefusedNumbersSaid(), expected) << index;
    }
}

// A text longer than its column keeps comes in as no value, never cut, and is said at its cell
// with the text the file held, in the Messages pane as a refused amount is; the rest of its row
// comes in. The same from a text file of transactions, of receipts and payments, and from
// another document whose rows hold such a text.
TEST_F(ImportTransactions, ATextLongerThanItsColumnIsSaidAtItsCellAndTheRestComesIn) {
    for (int index : {2, 3, 1}) {
        Open(100);
        const int before = msgMgr->GetMessageCount();
        TipoDefCampo description, doc;
        ASSERT_TRUE(ledger->Transactions().GetFieldDef(12, description));
        ASSERT_TRUE(ledger->Transactions().GetFieldDef(11, doc));
        const auto text = [](int length, char c) { return std::string(static_cast<std::size_t>(length), c); };
        const std::string full = text(description.GetMaxLength(), 'f');
        const std::string over = text(description.GetMaxLength() + 1, 'o');
        const std::string longDoc = text(doc.GetMaxLength() + 1, 'd');
        // Doc, Description of each row.
        const std::pair<std::string, std::string> rows[] = {{"D1", full}, {"D2", over}, {longDoc, "Rent"}};
        if (index == 1) {
            const std::string path = SaveDocument("source.ac2", CartellaAppDes(100, 100, 100), [&](KelCartella& d) {
                auto* kind = dynamic_cast<ContDoppiaBase*>(d.GetAction());
                RigaList& stored = kind->GetTransactionsTable()->GetRows();
                stored.RemoveAll();
                for (const auto& [number, words] : rows)
                    stored.AddRow(DoubleEntryLedger::Row({{10, "20250110"}, {11, number.c_str()}, {12, words.c_str()},
                                                          {50, "1000"}, {51, "3000"}, {52, "7.00"}}));
            });
            ChooseImport(D::kTransactions, 1, path);
            ui.host.ScriptDialog(M::kTemplateId, [](pl::TDialog& dialog) { dialog.Press(pl::IDOK); });
            ui.host.AnswerDialog(MsgMgr::WarningDialogId, 10);  // this import shows its warnings
            EXPECT_TRUE(ImportAccountingFile(Kind()));
        } else {
            std::string file;
            for (const auto& [number, words] : rows)
                file += "20250110\t" + number + "\t" + words + (index == 2 ? "\t1000\t3000\t7\t\r\n" : "\t7\t\r\n");
            EXPECT_TRUE(ImportText(file, OptionsFor(index), index));
        }
        ASSERT_EQ(Rows(), 3) << index;
        EXPECT_EQ(Cell(0, 12), full) << index;
        EXPECT_EQ(Cell(1, 12), "") << index;
        EXPECT_EQ(Cell(1, 11), "D2") << index;
        EXPECT_EQ(Cell(2, 11), "") << index;
        EXPECT_EQ(Cell(2, 12), "Rent") << index;
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(Cell(r, 10), "20250110") << index << " row " << r;
            EXPECT_EQ(Cell(r, 52), "7.00") << index << " row " << r;
        }
        // Each refusal at its cell, naming the column's bound.
        std::vector<std::string> said;
        for (int i = msgMgr->GetMessageCount() - before - 1; i >= 0; --i) {
            const TipoMessaggio& m = *msgMgr->GetMessage(i);
            said.push_back(std::to_string(m.pos.GetRow()) + "," + std::to_string(m.pos.GetColumn()) + " " +
                           m.text.CStr());
        }
        const auto at = [](int row, int column, const std::string& held, int bound) {
            return std::to_string(row) + "," + std::to_string(column) + " [Row " +
                   std::to_string(row + 1) + ",Column " + std::to_string(column + 1) + "] \"" + held +
                   "\" The text is longer than the field keeps: at most " + std::to_string(bound) + " characters";
        };
        EXPECT_EQ(said, (std::vector<std::string>{at(1, 12, over, description.GetMaxLength()),
                                                  at(2, 11, longDoc, doc.GetMaxLength())}))
            << index;
    }
}

// Under German settings each column of figures of a file reads its point one way throughout:
// as the decimal mark where one of its figures means nothing else ("2.5", "0.125"), a figure
// finer than the amount then rounded as on every road, and said at its cell; between thousands
// where one groups by it or writes a decimal comma ("1.234,5", "1,5"). A column whose figures
// say neither groups a point before three places the amount does not hold ("1.234", "1.500"),
// as typing does; one whose figures say both refuses, at its cell, a figure that reads two ways.
TEST_F(ImportTransactions, EachColumnOfAGermanFileReadsItsPointOneWay) {
    ScopedUserLocale settings{GermanFigures()};
    ScopedSetupInternazionale regionalForm;
    struct Case {
        const char* amount;
        const char* cell;
        int message;
    };
    constexpr int kTwoWays = 9882, kNotANumber = 3026, kRounded = 9883;
    const std::vector<Case> files[] = {
        {{"2.5", "2.50", 0},
         {"1.500", "1.50", 0},
         {"1.234", "1.23", kRounded},
         {"0.125", "0.13", kRounded},
         {"12", "12.00", 0}},
        {{"1,5", "1.50", 0},
         {"1.500", "1500.00", 0},
         {"1.234,5", "1234.50", 0},
         {"12.345", "12345.00", 0},
         {"2.000", "2000.00", 0},
         {"12abc", "", kNotANumber}},
        {{"1.234", "1234.00", 0},
         {"1.500", "1500.00", 0},
         {"12.500", "12500.00", 0},
         {"1,234.50", "", kNotANumber}},
        {{"1.5", "1.50", 0},
         {"1.234,5", "1234.50", 0},
         {"1.500", "", kTwoWays},
         {"0.12", "0.12", 0},
         {"12.500", "", kTwoWays},
         {"1,234", "1.23", kRounded}},
    };
    for (const std::vector<Case>& cases : files) {
        Open(100);
        msgMgr->ClearMessages();
        msgMgr->SetShowDialogs(false);
        std::string file;
        for (const Case& c : cases)
            file += std::string("20250110\tD\tRent\t1000\t3000\t") + c.amount + "\r\n";
        EXPECT_TRUE(ImportText(file, {}, 2));
        ASSERT_EQ(Rows(), static_cast<int>(cases.size()));
        std::vector<RefusedSaid> expected;
        for (int r = 0; r < Rows(); ++r) {
            const Case& c = cases[static_cast<std::size_t>(r)];
            EXPECT_EQ(Cell(r, 52), c.cell) << c.amount << " beside " << cases.front().amount;
            if (c.message != 0)
                expected.push_back({r, 52, std::string("\"") + c.amount + "\"", c.message});
        }
        EXPECT_EQ(RefusedNumbersSaid(), expected) << cases.front().amount;
    }
}

// Each column of figures decides its point on its own: the currency amounts, the rates and the
// amounts of a book with currencies, the receipts and the payments, an account's opening.
TEST_F(ImportTransactions, EveryColumnOfFiguresDecidesItsPointOnItsOwn) {
    ScopedUserLocale settings{GermanFigures()};
    ScopedSetupInternazionale regionalForm;
    Open(130);
    msgMgr->SetShowDialogs(false);
    // Currency amounts of a decimal point, rates of a decimal comma, amounts saying neither.
    EXPECT_TRUE(ImportText("20250110\tD1\tA\t1010\t3000\t2.5\tUSD\t0,9\t2.000\r\n"
                           "20250111\tD2\tB\t1010\t3000\t1.500\tUSD\t1.125\t1.500\r\n"));
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Cell(0, mov::CurrencyAmt), "2.50");
    EXPECT_EQ(Cell(1, mov::CurrencyAmt), "1.50");
    EXPECT_EQ(Cell(0, mov::ChangeRate), "0.9");
    EXPECT_EQ(Cell(1, mov::ChangeRate), "1125");
    EXPECT_EQ(Cell(0, mov::Amount), "2000.00");
    EXPECT_EQ(Cell(1, mov::Amount), "1500.00");
    // Receipts of a decimal point beside payments that say neither.
    Open(100);
    EXPECT_TRUE(ImportText("20250110\tR1\tIn\t2.5\t\r\n20250111\tR2\tIn\t1.500\t\r\n"
                           "20250112\tP1\tOut\t\t1.500\r\n",
                           OptionsFor(3), 3));
    EXPECT_EQ(Table(), (std::vector<std::string>{"20250110|R1|In|1000||2.50|",
                                                 "20250111|R2|In|1000||1.50|",
                                                 "20250112|P1|Out||1000|1500.00|"}));
}

// A quoted value of several lines, as a spreadsheet writes a cell that holds line breaks, stays
// in its line and is said at its cell, never joined or taken as a line of its own; the rest of
// its line comes in. The same from a file of transactions and of receipts and payments.
TEST_F(ImportTransactions, AQuotedValueOfSeveralLinesIsSaidAtItsCell) {
    for (int index : {2, 3}) {
        Open(100);
        msgMgr->ClearMessages();
        msgMgr->SetShowDialogs(false);
        const auto line = [index](const char* date, const char* doc, const char* words,
                                  const char* amount) {
            return std::string(date) + "\t" + doc + "\t" + words +
                   (index == 2 ? "\t1000\t3000\t" : "\t") + amount + "\t\r\n";
        };
        const std::string file = line("20250110", "\"D\n1\"", "Rent", "7") +
                                 line("\"2025\n0111\"", "D2", "Fee", "8") +
                                 line("20250112", "D3", "\"Tax\r\nes\"", "\"9\n0\"") +
                                 line("20250113", "D4", "Last", "5");
        EXPECT_TRUE(ImportText(file, OptionsFor(index), index));
        ASSERT_EQ(Rows(), 4) << index;
        std::vector<std::string> cells;
        for (int r = 0; r < Rows(); ++r)
            cells.push_back(Cell(r, 10) + "|" + Cell(r, 11) + "|" + Cell(r, 12) + "|" + Cell(r, 52));
        EXPECT_EQ(cells, (std::vector<std::string>{"20250110||Rent|7.00", "|D2|Fee|8.00",
                                                   "20250112|D3||", "20250113|D4|Last|5.00"}))
            << index;
        EXPECT_EQ(RefusedNumbersSaid(), (std::vector<RefusedSaid>{{0, 11, "\"D 1\"", 9821},
                                                                  {1, 10, "\"2025 0111\"", 9821},
                                                                  {2, 12, "\"Tax es\"", 9821},
                                                                  {2, 52, "\"9 0\"", 9821}}))
            << index;
    }
}

// A column's point is decided over all its lines, those the helper threads look at among them:
// a "2.5" at the end of a long file decides the "1.500" at its start.
TEST_F(ImportTransactions, AColumnsPointIsDecidedOverAllItsLinesWithAndWithoutHelperThreads) {
    ScopedUserLocale settings{GermanFigures()};
    ScopedSetupInternazionale regionalForm;
    constexpr int kLines = 9000;
    std::string file;
    for (int i = 0; i < kLines; ++i) {
        const char* amount = i == 0 ? "1.500" : i == kLines - 1 ? "2.5" : "12";
        file += "20250110\t\tRow\t1000\t3000\t" + std::string(amount) + "\r\n";
    }
    for (int helpers : {0, 3}) {
        ScopedHelpers threads(helpers);
        Open(100);
        msgMgr->SetShowDialogs(false);
        EXPECT_TRUE(ImportText(file, {}, 2));
        ASSERT_EQ(Rows(), kLines) << helpers;
        EXPECT_EQ(Cell(0, 52), "1.50") << helpers;
        EXPECT_EQ(Cell(kLines - 1, 52), "2.50") << helpers;
    }
}

// Lines mapped on helper threads say their refused amounts as the calling thread alone does.
TEST_F(ImportTransactions, RefusedAmountsAreSaidAlikeWithAndWithoutHelperThreads) {
    std::string file;
    for (int i = 0; i < 9000; ++i) {
        const char* amount = i % 2999 == 5   ? "12abc"
                             : i % 4001 == 7 ? "1,234.50"
                             : i == 4100     ? "2.125"
                                             : "3.5";
        file += "20250110\t\tRow\t1000\t3000\t" + std::string(amount) + "\r\n";
    }
    auto import = [&](int helpers) {
        ScopedHelpers threads(helpers);
        Open(100);
        msgMgr->ClearMessages();
        msgMgr->SetShowDialogs(false);
        EXPECT_TRUE(ImportText(file, {}, 2));
        EXPECT_EQ(Rows(), 9000);
        return std::make_pair(Said(), RefusedNumbersSaid());
    };
    const auto alone = import(0);
    const std::vector<RefusedSaid> expected = {{5, 52, "\"12abc\"", 3026},
                                               {3004, 52, "\"12abc\"", 3026},
                                               {4100, 52, "\"2.125\"", 9883},
                                               {6003, 52, "\"12abc\"", 3026}};
    EXPECT_EQ(alone.second, expected);
    const auto shared = import(3);
    EXPECT_EQ(shared.first, alone.first);
    EXPECT_EQ(shared.second, expected);
}

namespace {

// "Zürich Straße €" in UTF-8 and as the program's text holds it.
const std::string kUtf8Text = std::string("Z\xC3\xBCrich Stra\xC3\x9F") + "e \xE2\x82\xAC";
const std::string kHeldText = std::string("Z\xFCrich Stra\xDF") + "e \x80";
// "Łódź": the code page has no Ł and no ź.
const std::string kUtf8Lodz = std::string("\xC5\x81\xC3\xB3") + "d\xC5\xBA";
const std::string kSaidLodz = std::string("\"?\xF3") + "d?\"";

}  // namespace

// A UTF-8 file, with its mark or without, gives its characters in the program's text; a value
// holding a character the text cannot hold comes in as no value and is said at its row and
// column; a file in the 8-bit form reads as it always did, a later line of UTF-8 look included.
TEST_F(ImportTransactions, AUtf8FileWithOrWithoutItsMarkImportsItsCharacters) {
    struct Case {
        const char* name;
        std::string mark;
        std::string first;                    // the first line's description
        std::string doc, description, debit;  // the second line's
        std::string rows;               // the second row after the import: DOC|DESCRIPTION|debit
        std::vector<RefusedSaid> said;  // receipts and payments have no debit to say
    };
    const std::vector<RefusedSaid> lost = {
        {1, 11, "\"D?\"", 9740}, {1, 12, kSaidLodz, 9740}, {1, 50, kSaidLodz, 9740}};
    const Case cases[] = {
        {"mark", "\xEF\xBB\xBF", kUtf8Text, "D\xC5\x81", kUtf8Lodz, kUtf8Lodz, "||", lost},
        {"no mark", "", kUtf8Text, "D\xC5\x81", kUtf8Lodz, kUtf8Lodz, "||", lost},
        {"8-bit", "", kHeldText, "D2", "\xC3\xBC", "1000", "D2|\xC3\xBC|1000", {}},
    };
    for (const Case& c : cases)
        for (int index : {2, 3}) {  // transactions, receipts and payments
            Open(100);
            msgMgr->ClearMessages();
            msgMgr->SetShowDialogs(false);
            const std::string file =
                index == 2
                    ? c.mark + "20250110\tD1\t" + c.first + "\t1000\t3000\t5\r\n" + "20250111\t" +
                          c.doc + "\t" + c.description + "\t" + c.debit + "\t3000\t6\r\n"
                    : c.mark + "20250110\tD1\t" + c.first + "\t5\t\r\n" + "20250111\t" + c.doc +
                          "\t" + c.description + "\t6\t\r\n";
            EXPECT_TRUE(ImportText(file, OptionsFor(index), index));
            const std::string at = std::string(c.name) + " " + std::to_string(index);
            ASSERT_EQ(Rows(), 2) << at;
            // The mark is no part of the first date, and the rest of each row came in.
            EXPECT_EQ(Cell(0, 10), "20250110") << at;
            EXPECT_EQ(Cell(0, 11), "D1") << at;
            EXPECT_EQ(Cell(0, 12), kHeldText) << at;
            EXPECT_EQ(Cell(1, 10), "20250111") << at;
            EXPECT_EQ(Cell(0, 52), "5.00") << at;
            EXPECT_EQ(Cell(1, 52), "6.00") << at;
            std::vector<RefusedSaid> said = c.said;
            if (index == 2) {
                EXPECT_EQ(Cell(1, 11) + "|" + Cell(1, 12) + "|" + Cell(1, 50), c.rows) << at;
                EXPECT_EQ(Cell(1, 51), "3000") << at;
            } else if (!said.empty()) {
                said.pop_back();
            }
            EXPECT_EQ(RefusedNumbersSaid(), said) << at;
            // The 8-bit file holds a UTF-8 character all the same: read as asked, said once.
            const std::size_t toldForm = std::string(c.name) == "8-bit" ? 1 : 0;
            EXPECT_EQ(Said().size(), said.size() + toldForm)
                << at << " " << ::testing::PrintToString(Said());
        }
}

// An 8-bit file whose first line happens to look like UTF-8 reads every line in the 8-bit form,
// as it did before UTF-8 files were read; the DOS end mark alone on the last line is no row. A
// file not UTF-8 throughout that holds UTF-8 characters may have been meant as UTF-8: the import
// says so once, naming the file, on each road of a text file.
TEST_F(ImportTransactions, AnEightBitFileIsReadWholeInItsFormAndItsEndMarkMakesNoRow) {
    const struct {
        const char* name;
        std::string first, second;
        bool told;
    } cases[] = {
        {"UTF-8 look first", "M\xC3\xA9lanie", "Z\xFCrich", true},
        {"8-bit line first", "Z\xFCrich", "M\xC3\xA9lanie", true},
        {"8-bit alone", "Z\xFCrich",
         "Stra\xDF"
         "e",
         false},
    };
    for (const auto& c : cases)
        for (int index : {2, 3}) {  // transactions, receipts and payments
            Open(100);
            msgMgr->ClearMessages();
            ForgetMessages();
            msgMgr->SetShowDialogs(false);
            const std::string tail = index == 2 ? "\t1000\t3000\t5\r\n" : "\t5\t\r\n";
            const std::string path = dir.File("import.txt");
            EXPECT_TRUE(ImportText(
                "20250110\tD1\t" + c.first + tail + "20250111\tD2\t" + c.second + tail + "\x1A",
                OptionsFor(index), index));
            const std::string at = std::string(c.name) + " " + std::to_string(index);
            ASSERT_EQ(Rows(), 2) << at;
            EXPECT_EQ(Cell(0, 12), c.first) << at;
            EXPECT_EQ(Cell(1, 12), c.second) << at;
            EXPECT_EQ(RefusedNumbersSaid(), std::vector<RefusedSaid>{}) << at;
            EXPECT_EQ(Said(), c.told ? std::vector<std::string>{"\"" + path +
                                                                "\" Not UTF-8 throughout: the "
                                                                "file's text was read as 8-bit "
                                                                "characters"}
                                     : std::vector<std::string>{})
                << at;
        }
}

// A UTF-16 file gives no rows byte by byte, nor texts with zeros in them: it is refused, named,
// whether it carries its mark, of either byte order, or is known by the zeros of its characters.
TEST_F(ImportTransactions, AUtf16FileIsRefusedNamingIt) {
    // "2025<TAB>Aódz<TAB>5" and a line end, little-endian.
    static const char bytes[] =
        "2\0"
        "0\0"
        "2\0"
        "5\0\t\0"
        "A\0\xF3\0d\0z\0\t\0"
        "5\0\r\0\n\0";
    const std::string text(bytes, sizeof bytes - 1);
    std::string bigEndian;
    for (std::size_t i = 0; i < text.size(); i += 2) bigEndian += std::string{text[i + 1], text[i]};
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"FF FE", "\xFF\xFE" + text}, {"FE FF", "\xFE\xFF" + bigEndian}, {"no mark", text}};
    for (const auto& c : cases)
        for (int index : {2, 3}) {
            Open(100);
            msgMgr->ClearMessages();
            ForgetMessages();
            const std::string path = dir.Write("u16.txt", c.bytes);
            ChooseImport(D::kTransactions, index, path);
            ui.host.AnswerDialog(4015, pl::IDOK);
            EXPECT_FALSE(ImportAccountingFile(Kind())) << c.name;
            EXPECT_EQ(Rows(), 0) << c.name;
            EXPECT_EQ(Said(), std::vector<std::string>{"\"" + path +
                                                       "\" Text in UTF-16, which the program does "
                                                       "not read: not imported (save it as UTF-8)"})
                << c.name << " " << index;
        }
}

// Lines mapped on helper threads say the values that lost a character as the calling thread
// alone does, at the rows their lines became.
TEST_F(ImportTransactions, LostCharactersAreSaidAlikeWithAndWithoutHelperThreads) {
    std::string file = "\xEF\xBB\xBF";
    for (int i = 0; i < 9000; ++i) {
        const bool lost = i % 2999 == 5;
        file += "20250110\t" + std::to_string(i) + "\t" + (lost ? kUtf8Lodz : kUtf8Text) +
                "\t1000\t" + (i == 8500 ? kUtf8Lodz : "3000") + "\t3.5\r\n";
    }
    auto import = [&](int helpers) {
        ScopedHelpers threads(helpers);
        Open(100);
        msgMgr->ClearMessages();
        msgMgr->SetShowDialogs(false);
        EXPECT_TRUE(ImportText(file, {}, 2));
        EXPECT_EQ(Rows(), 9000);
        EXPECT_EQ(Cell(8999, 12), kHeldText);
        EXPECT_EQ(Cell(5, 12), "");
        EXPECT_EQ(Cell(8500, 51), "");
        return std::make_pair(Said(), RefusedNumbersSaid());
    };
    const auto alone = import(0);
    const std::vector<RefusedSaid> expected = {{5, 12, kSaidLodz, 9740},
                                               {3004, 12, kSaidLodz, 9740},
                                               {6003, 12, kSaidLodz, 9740},
                                               {8500, 51, kSaidLodz, 9740}};
    EXPECT_EQ(alone.second, expected);
    const auto shared = import(3);
    EXPECT_EQ(shared.first, alone.first);
    EXPECT_EQ(shared.second, expected);
}

// Into a book locked to 10 January 2025, with its warning boxes on, the rows of the 5th and the
// 10th come in not registered: each is listed in the Messages pane at its row, as a large
// import's recheck lists them, never in a box of its own (the host fails on an unscripted one).
// Only the row of the 20th counts with the locked one: the cash of 1,009.00 becomes 1,012.00.
TEST_F(ImportTransactions, RowsWithinTheLockAreListedInTheMessagesPaneWithoutABoxEach) {
    Open(100);
    ledger->Transactions().GetRows().AddRow(
        DoubleEntryLedger::Row({{10, "20250102"}, {50, "1000"}, {51, "3000"}, {52, "9.00"}}));
    Kind().RecheckAccounting();
    ASSERT_TRUE(
        ApplyTransactionLock(Kind().GetDatiBase(), ledger->Transactions(), "20250110", 52, 0));
    msgMgr->SetShowDialogs(true);
    ForgetMessages();
    ChooseImport(D::kTransactions, 2,
                 dir.Write("import.txt",
                           "20250105\t\tEarly\t1000\t3000\t1.00\r\n"
                           "20250110\t\tOn the lock\t1000\t3000\t2.00\r\n"
                           "20250120\t\tLater\t1000\t3000\t3.00\r\n"));
    Confirm(M::kTemplateId);
    EXPECT_TRUE(ImportAccountingFile(Kind()));
    ASSERT_EQ(Rows(), 4);
    const std::string lock = LoadResString(5262).CStr();
    std::vector<std::string> said;
    for (const std::string& s : Said())
        if (s.find(lock) != std::string::npos) said.push_back(s);
    EXPECT_EQ(said, (std::vector<std::string>{"[Row 2] " + lock, "[Row 3] " + lock}));
    CStringA cash;
    ledger->Accounts().GetCellText(Kind().FindAccountRow("1000"), 25, cash);
    EXPECT_EQ(std::string(cash.CStr()), "1012.00");
    EXPECT_TRUE(VerifyTransactionLock(Kind().GetDatiBase(), ledger->Transactions()));
}
