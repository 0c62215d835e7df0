// A cash book's transactions taken into a double-entry accounting: one by one or summed per
// period, the accounts the categories name, the side of the destination account, the document
// numbers, the dialog's proposals and the one undo step.
#include "exchange/cd_importamovcassa.h"

#include "accounting/accountingcolumns.h"
#include "accounting/transactionlock.h"
#include "base/dlgavvisamessaggi.h"
#include "base/msgmgr.h"
#include "documents/storiaundo.h"
#include "doubleentry/contdoppiacampi.h"
#include "exchange/dlgcd_importafile.h"
#include "support/cashbookkinds.h"
#include "support/handfigures.h"
#include "yearendfixture.h"

namespace {

using Ledger = DoubleEntryLedger;
using Params = DlgCD_RiprendiCassa_Parametri;

class CashImport : public YearEnd {
protected:
    // An accounting of the variant with two transactions numbered 7 and 12, and a cash book
    // whose categories name double-entry accounts (RENT names none).
    void Prepare(int number = 110) {
        Open(number);
        TipoRiga numbered;
        ledger->Transactions().GetRow(0, numbered);
        numbered.SetFieldText(11, "7");
        (void)ledger->Transactions().SetRow(0, numbered);
        ledger->Transactions().GetRow(1, numbered);
        numbered.SetFieldText(11, "12");
        (void)ledger->Transactions().SetRow(1, numbered);
        cash = std::make_unique<NewCashBook>(100);
        ASSERT_TRUE(cash->created);
        RigaList& categories = cash->kind->GetCategoriesTable()->GetRows();
        categories.RemoveAll();
        categories.AddRow(Ledger::Row({{11, "SALES"}, {12, "Shop sales"}, {50, "3000"}}));
        categories.AddRow(Ledger::Row({{11, "GOODS"}, {12, "Goods bought"}, {50, "4000"}}));
        categories.AddRow(Ledger::Row({{11, "TOOLS"}, {12, "Tools bought"}, {50, "4000"}}));
        categories.AddRow(Ledger::Row({{11, "RENT"}, {12, "Rent"}}));
        cash->kind->GetCategoriesTable()->UpdateKeyIndex(true);
        cash->kind->GetTransactionsTable()->GetRows().RemoveAll();
    }
    void Cash(const char* date, const char* doc, const char* category, const char* increase,
              const char* decrease, const char* cc1 = "") {
        cash->kind->GetTransactionsTable()->GetRows().AddRow(Ledger::Row({{10, date},
                                                                          {11, doc},
                                                                          {12, "cash row"},
                                                                          {50, category},
                                                                          {51, increase},
                                                                          {52, decrease},
                                                                          {20, cc1}}));
    }
    // The import with these choices, without the dialog: the new transactions as
    // "date doc debit credit amount description".
    std::vector<std::string> Import(const Params& p) {
        CD_ImportaMovCassa importer(ledger->kind, cash->kind);
        importer.GetParameters() = p;
        KDTabDati* work = cash->doc.CreateDerivedTable(CD_ImportaMovCassa::kIdWorkTable, 103);
        EXPECT_NE(work, nullptr);
        const int before = ledger->Transactions().RowCount();
        importer.CollectRows(*work);
        importer.CreateTransactions(*work);
        cash->doc.DeleteDataUnits(CD_ImportaMovCassa::kIdWorkTable);
        return Added(before);
    }
    std::vector<std::string> Added(int from) {
        std::vector<std::string> out;
        KDTabDati& t = ledger->Transactions();
        for (int r = from; r < t.RowCount(); ++r) {
            std::string line;
            for (int f : {10, 11, 50, 51, 52, 12}) line += (f == 10 ? "" : " ") + Ledger::Cell(t, r, f);
            out.push_back(line);
        }
        return out;
    }
    // Import to accounting of the cash book at path into cash account 1000, one row by one
    // (months 0) or summed by month, from the start typed (none: as proposed), a question that
    // follows given the answer (none: no question); the start the dialog proposed comes back.
    std::string ImportCashBook(const std::string& path, int months, const char* start = nullptr,
                               int answer = 0) {
        ChooseImport(DlgCD_ImportaFile::kTransactions, 0, path);
        std::string proposed;
        ui.host.ScriptDialog(DlgCD_RiprendiCassa::kTemplateId, [&](pl::TDialog& d) {
            proposed = d.GetDlgItemText(DlgCD_RiprendiCassa::kStartDate);
            d.GetControl(months == 0 ? DlgCD_RiprendiCassa::kAllTransactions
                                     : DlgCD_RiprendiCassa::kMonthly)
                ->UserClick();
            d.GetControl(DlgCD_RiprendiCassa::kDestinationAccount)->UserSetText("1000");
            if (start != nullptr) d.GetControl(DlgCD_RiprendiCassa::kStartDate)->UserSetText(start);
            d.Press(pl::IDOK);
        });
        if (answer != 0) ui.host.AnswerMessageBox(answer);
        EXPECT_TRUE(ImportAccountingFile(Kind()));
        return proposed;
    }
    // The ledger's transactions from the row given as "date debit credit amount".
    std::vector<std::string> Booked(int from) {
        std::vector<std::string> out;
        KDTabDati& rows = ledger->Transactions();
        for (int r = from; r < rows.RowCount(); ++r) {
            std::string line;
            for (int f : {10, 50, 51, 52}) line += (f == 10 ? "" : " ") + Ledger::Cell(rows, r, f);
            out.push_back(line);
        }
        return out;
    }
    static Params Choices(int months, const char* destination = "1000") {
        Params p;
        p.monthsPerGroup = months;
        p.destinationAccount = destination;
        return p;
    }

    std::unique_ptr<NewCashBook> cash;
};

}  // namespace

TEST_F(CashImport, OneByOneEachRowKeepsItsDocumentUnlessANumberIsGiven) {
    Prepare();
    Cash("20040305", "A1", "SALES", "100", "");
    Cash("20040320", "A2", "GOODS", "", "40");
    Cash("20040321", "A3", "RENT", "10", "25");  // no double-entry account: the code is used
    Cash("20040322", "A4", "NOCAT", "5", "");    // no such category
    EXPECT_EQ(Import(Choices(0)),
              (std::vector<std::string>{"20040305 A1 1000 3000 100.00 cash row",
                                        "20040320 A2 4000 1000 40.00 cash row",
                                        "20040321 A3 RENT 1000 15.00 cash row",
                                        "20040322 A4 1000 NOCAT 5.00 cash row"}));
    Params numbered = Choices(0);
    numbered.documentNumber = "99";
    EXPECT_EQ(Import(numbered)[1], "20040320 99 4000 1000 40.00 cash row");
}

TEST_F(CashImport, GroupedRowsAreSummedOnTheLastDayOfTheirPeriod) {
    struct Caso {
        const char* what;
        int months;
        std::vector<std::pair<const char*, const char*>> rows;  // date, increase
        std::vector<std::string> imported;
    };
    const Caso casi[] = {
        {"monthly", 1, {{"20050305", "100"}, {"20050320", "20.5"}},
         {"20050331  1000 3000 120.50 Total imported: "}},
        {"quarterly", 3, {{"20050210", "10"}}, {"20050331  1000 3000 10.00 Total imported: "}},
        {"by semester", 6, {{"20050210", "10"}}, {"20050630  1000 3000 10.00 Total imported: "}},
        {"yearly", 12, {{"20050210", "10"}, {"20051115", "1"}},
         {"20051231  1000 3000 11.00 Total imported: "}},
        {"leap year", 1, {{"20040210", "10"}}, {"20040229  1000 3000 10.00 Total imported: "}},
        {"two months", 1, {{"20050210", "10"}, {"20050310", "3"}},
         {"20050228  1000 3000 10.00 Total imported: ", "20050331  1000 3000 3.00 Total imported: "}},
    };
    for (const Caso& c : casi) {
        Prepare();
        for (const auto& [date, increase] : c.rows) Cash(date, "A1", "SALES", increase, "");
        EXPECT_EQ(Import(Choices(c.months)), c.imported) << c.what;
    }
}

TEST_F(CashImport, CategoriesOfOneAccountGroupTogetherUnlessKeptApart) {
    Prepare();
    Cash("20050305", "A1", "GOODS", "", "30");
    Cash("20050306", "A2", "TOOLS", "", "12");
    Cash("20050307", "A3", "GOODS", "10", "");
    Cash("20050308", "A4", "SALES", "7", "", "P1");  // without cost centres P1 groups nothing
    EXPECT_EQ(Import(Choices(1)), (std::vector<std::string>{"20050331  4000 1000 32.00 Total imported: ",
                                                            "20050331  1000 3000 7.00 Total imported: "}));
    Params apart = Choices(1);
    apart.onePerCategory = 1;
    apart.documentNumber = "5";
    EXPECT_EQ(Import(apart),
              (std::vector<std::string>{"20050331 5 4000 1000 20.00 Total imported: GOODS Goods bought",
                                        "20050331 5 4000 1000 12.00 Total imported: TOOLS Tools bought",
                                        "20050331 5 1000 3000 7.00 Total imported: SALES Shop sales"}));
}

TEST_F(CashImport, ThePeriodLimitsTheRowsAndCostCentresComeOnlyWhenAsked) {
    Prepare();
    // A book that needs no date counts the row without one.
    cash->kind->GetDatiBase().DataRegistrazioneObbligatoria = 0;
    Cash("", "A0", "SALES", "1", "");
    Cash("20050301", "A1", "SALES", "2", "", ".P1");
    Cash("20050315", "A2", "SALES", "3", "", ".P1");
    Cash("20050401", "A3", "SALES", "4", "", ".P2");
    Params p = Choices(0);
    p.startDate = "20050301";
    p.endDate = "20050315";
    EXPECT_EQ(Import(p), (std::vector<std::string>{"20050301 A1 1000 3000 2.00 cash row",
                                                   "20050315 A2 1000 3000 3.00 cash row"}));
    KDTabDati& t = ledger->Transactions();
    EXPECT_EQ(Ledger::Cell(t, t.RowCount() - 1, 20), "");
    Params all = Choices(1);
    all.costCentres = 1;
    EXPECT_EQ(Import(all), (std::vector<std::string>{"  1000 3000 1.00 Total imported: ",
                                                     "20050331  1000 3000 5.00 Total imported: ",
                                                     "20050430  1000 3000 4.00 Total imported: "}));
    EXPECT_EQ(Ledger::Cell(t, t.RowCount() - 2, 20), ".P1");
}

TEST_F(CashImport, TheDialogProposesTheStoredChoicesFirstAndTheImportIsOneUndoStep) {
    Prepare();
    Cash("20040305", "A1", "SALES", "100", "");
    Cash("20040320", "A2", "GOODS", "", "40");
    const std::string path = dir.File("books.ac2");
    ASSERT_TRUE(ledger->doc.SaveToFile(path.c_str()));
    ledger->doc.GetUndoHistory()->Clear();
    Params stored = Choices(3, "1000");
    stored.documentNumber = "44";
    stored.startDate = "20040301";
    const CStringA key2 = CStringA("FILENAME_") + CStringA(path.c_str());
    stored.LoadSave(true, ledger->doc.GetBasicTable()->GetRows(), "IMPORTACONTA_MOV", key2);
    const int before = ledger->Transactions().RowCount();

    std::vector<std::string> numbers, starts, ends;
    ui.host.ScriptDialog(DlgCD_RiprendiCassa::kTemplateId, [&](pl::TDialog& d) {
        numbers = d.GetControl(DlgCD_RiprendiCassa::kDocumentNumber)->Items();
        starts = d.GetControl(DlgCD_RiprendiCassa::kStartDate)->Items();
        ends = d.GetControl(DlgCD_RiprendiCassa::kEndDate)->Items();
        EXPECT_EQ(d.GetDlgItemText(DlgCD_RiprendiCassa::kDocumentNumber), "44");
        EXPECT_EQ(d.IsDlgButtonChecked(DlgCD_RiprendiCassa::kQuarterly), 1);
        d.GetControl(DlgCD_RiprendiCassa::kAllTransactions)->UserClick();
        EXPECT_FALSE(d.GetControl(DlgCD_RiprendiCassa::kOnePerCategory)->IsWindowEnabled());
        d.GetControl(DlgCD_RiprendiCassa::kDestinationAccount)->UserSetText("1000");
        d.GetControl(DlgCD_RiprendiCassa::kDocumentNumber)->UserSetText("  ");
        d.GetControl(DlgCD_RiprendiCassa::kEndDate)->UserSetText("");
        d.Press(pl::IDOK);
    });
    CD_ImportaMovCassa importer(ledger->kind, cash->kind);
    EXPECT_TRUE(importer.Run());

    EXPECT_EQ(numbers, (std::vector<std::string>{"44", "13"}));  // after 7 and 12
    EXPECT_EQ(starts, (std::vector<std::string>{"01.03.2004", "05.03.2004", " "}));
    EXPECT_EQ(ends, (std::vector<std::string>{"20.03.2004", " "}));
    EXPECT_EQ(Added(before), (std::vector<std::string>{"20040305 A1 1000 3000 100.00 cash row",
                                                       "20040320 A2 4000 1000 40.00 cash row"}));
    EXPECT_EQ(cash->doc.FindDataUnit(CD_ImportaMovCassa::kIdWorkTable), nullptr);
    Params saved;
    saved.LoadSave(false, ledger->doc.GetBasicTable()->GetRows(), "IMPORTACONTA_MOV", key2);
    EXPECT_EQ(saved.monthsPerGroup, 0);
    EXPECT_EQ(saved.documentNumber, CStringA());
    EXPECT_EQ(saved.startDate, CStringA("20040301"));
    EXPECT_TRUE(ledger->doc.IsModified());

    StoriaUndo& history = *ledger->doc.GetUndoHistory();
    ASSERT_EQ(history.CountUndo(), 1);
    EXPECT_EQ(history.GetUndoOp()->GetName(), 5229);
    ASSERT_TRUE(history.Undo(&ledger->Transactions()));
    EXPECT_EQ(ledger->Transactions().RowCount(), before);
}

// A book that never imported proposes the cash book's own period; a blank is no limit, never
// today; and a period that takes no row says so.
TEST_F(CashImport, AFirstImportProposesTheCashBooksPeriodABlankIsNoLimitAndNothingTakenIsSaid) {
    Prepare();
    Cash("20040305", "A1", "SALES", "100", "");
    Cash("20040320", "A2", "GOODS", "", "40");
    const int before = ledger->Transactions().RowCount();
    struct Shown {
        std::string start, end;
        std::vector<std::string> starts, ends;
    };
    // Each run of the dialog: what it shows; then the blank chosen for both ends, or a period
    // typed, or the proposals kept. A run that takes nothing says so in a message.
    auto run = [&](bool blanks, const char* typedStart = nullptr, const char* typedEnd = nullptr,
                   bool nothing = false) {
        Shown shown;
        ui.host.ScriptDialog(DlgCD_RiprendiCassa::kTemplateId, [&](pl::TDialog& d) {
            shown.start = d.GetDlgItemText(DlgCD_RiprendiCassa::kStartDate);
            shown.end = d.GetDlgItemText(DlgCD_RiprendiCassa::kEndDate);
            shown.starts = d.GetControl(DlgCD_RiprendiCassa::kStartDate)->Items();
            shown.ends = d.GetControl(DlgCD_RiprendiCassa::kEndDate)->Items();
            d.GetControl(DlgCD_RiprendiCassa::kDestinationAccount)->UserSetText("1000");
            if (blanks) {
                d.GetControl(DlgCD_RiprendiCassa::kStartDate)
                    ->UserSelect(static_cast<int>(shown.starts.size()) - 1);
                d.GetControl(DlgCD_RiprendiCassa::kEndDate)
                    ->UserSelect(static_cast<int>(shown.ends.size()) - 1);
            }
            if (typedStart != nullptr)
                d.GetControl(DlgCD_RiprendiCassa::kStartDate)->UserSetText(typedStart);
            if (typedEnd != nullptr)
                d.GetControl(DlgCD_RiprendiCassa::kEndDate)->UserSetText(typedEnd);
            d.Press(pl::IDOK);
        });
        if (nothing) ui.host.PressInDialog(DlgAvvisaMessaggi::kTemplateId, pl::IDOK);
        CD_ImportaMovCassa importer(ledger->kind, cash->kind);
        EXPECT_TRUE(importer.Run());
        return shown;
    };

    const Shown first = run(false);
    EXPECT_EQ(first.start, "05.03.2004");
    EXPECT_EQ(first.end, "20.03.2004");
    EXPECT_EQ(first.starts, (std::vector<std::string>{"05.03.2004", " "}));
    EXPECT_EQ(first.ends, (std::vector<std::string>{"20.03.2004", " "}));
    EXPECT_EQ(Added(before), (std::vector<std::string>{"20040305 A1 1000 3000 100.00 cash row",
                                                       "20040320 A2 4000 1000 40.00 cash row"}));

    // The period stored, and the blank chosen for both ends: every row again.
    Cash("20040401", "A3", "SALES", "7", "");
    const Shown second = run(true);
    EXPECT_EQ(second.start, "05.03.2004");
    EXPECT_EQ(second.end, "20.03.2004");
    EXPECT_EQ(second.ends, (std::vector<std::string>{"20.03.2004", "01.04.2004", " "}));
    EXPECT_EQ(Added(before + 2).size(), 3u);
    Params saved;
    saved.LoadSave(false, ledger->doc.GetBasicTable()->GetRows(), "IMPORTACONTA_MOV", "FILENAME_");
    EXPECT_EQ(saved.startDate, CStringA());
    EXPECT_EQ(saved.endDate, CStringA());

    const int rows = ledger->Transactions().RowCount();
    const Shown third = run(false, "01.01.2005", "31.12.2005", true);
    EXPECT_EQ(third.start, "05.03.2004");  // no stored start: the cash book's again
    EXPECT_EQ(third.end, "01.04.2004");
    EXPECT_EQ(ledger->Transactions().RowCount(), rows);
    EXPECT_EQ(ui.host.Dialogs().back().templateId, DlgAvvisaMessaggi::kTemplateId);
    EXPECT_EQ(GetMsgMgr()->GetLast(),
              "No cash book transaction lies in the period chosen: nothing was imported");
}

TEST_F(CashImport, AnInvalidDateKeepsTheDialogOpenAndCancelImportsNothing) {
    Prepare();
    Cash("20050305", "A1", "SALES", "100", "");
    const int before = ledger->Transactions().RowCount();
    ui.host.ScriptDialog(DlgCD_RiprendiCassa::kTemplateId, [&](pl::TDialog& d) {
        d.GetControl(DlgCD_RiprendiCassa::kStartDate)->UserSetText("31.02.2005");
        ui.host.AnswerMessageBox(pl::IDOK);
        d.Press(pl::IDOK);
        EXPECT_FALSE(d.HasEnded());
        d.Press(pl::IDCANCEL);
    });
    CD_ImportaMovCassa importer(ledger->kind, cash->kind);
    EXPECT_FALSE(importer.Run());
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.host.MessageBoxes()[0].text, "\"31.02.2005\" Invalid date ");
    EXPECT_EQ(ledger->Transactions().RowCount(), before);
    CStringA months;
    EXPECT_FALSE(ledger->doc.GetBasicValue(months, "IMPORTACONTA_MOV", "FILENAME_", "NrMesi"));
    EXPECT_EQ(cash->doc.FindDataUnit(CD_ImportaMovCassa::kIdWorkTable), nullptr);
}

TEST_F(CashImport, WithCurrenciesTheAmountIsInTheDestinationAccountsCurrency) {
    struct Caso {
        const char* destination;
        std::vector<std::string> cells;  // 70, 71, 52, 72, 73
    };
    const Caso casi[] = {
        {"1000", {"CHF", "90.00", "90.00", "1.0", ""}},
        {"1010", {"USD", "90.00", "100.00", "0.9", "1"}},
        {"1200", {"EUR", "90.00", "", "", ""}},  // no rate: left for the row checks to report
    };
    for (const Caso& c : casi) {
        Prepare(130);
        int row = -1;
        ASSERT_TRUE(ledger->Accounts().GetRows().FindRow(11, "1200", row));
        TipoRiga euro;
        ledger->Accounts().GetRow(row, euro);
        euro.SetFieldText(50, "EUR");
        (void)ledger->Accounts().SetRow(row, euro);
        Cash("20050305", "A1", "SALES", "90", "");
        Import(Choices(0, c.destination));
        KDTabDati& t = ledger->Transactions();
        std::vector<std::string> cells;
        for (int f : {70, 71, 52, 72, 73}) cells.push_back(Ledger::Cell(t, t.RowCount() - 1, f));
        EXPECT_EQ(cells, c.cells) << c.destination;
    }
}

// The two books' columns need not keep texts of one length: a cash row's text longer than the
// accounting's column comes in as no value, told at its cell with the bound, and the rest of
// its row comes in; a text that fits is taken whole.
TEST_F(CashImport, ATextLongerThanTheAccountingsColumnIsToldAtItsCellNeverCut) {
    Prepare();
    TipoDefCampo description, doc;
    ASSERT_TRUE(ledger->Transactions().GetFieldDef(12, description));
    ASSERT_TRUE(ledger->Transactions().GetFieldDef(11, doc));
    const std::string full(static_cast<std::size_t>(description.GetMaxLength()), 'f');
    const std::string over(static_cast<std::size_t>(description.GetMaxLength()) + 1, 'o');
    const std::string longDoc(static_cast<std::size_t>(doc.GetMaxLength()) + 1, 'd');
    RigaList& cashRows = cash->kind->GetTransactionsTable()->GetRows();
    cashRows.AddRow(Ledger::Row({{10, "20040305"}, {11, "A1"}, {12, full.c_str()}, {50, "SALES"}, {51, "100"}}));
    cashRows.AddRow(Ledger::Row({{10, "20040306"}, {11, "A2"}, {12, over.c_str()}, {50, "SALES"}, {51, "7"}}));
    cashRows.AddRow(Ledger::Row({{10, "20040307"}, {11, longDoc.c_str()}, {12, "Rent"}, {50, "GOODS"}, {52, "5"}}));
    const int before = msgMgr->GetMessageCount();
    const int start = ledger->Transactions().RowCount();
    EXPECT_EQ(Import(Choices(0)), (std::vector<std::string>{"20040305 A1 1000 3000 100.00 " + full,
                                                            "20040306 A2 1000 3000 7.00 ",
                                                            "20040307  4000 1000 5.00 Rent"}));
    ASSERT_EQ(msgMgr->GetMessageCount(), before + 2);
    const std::string second = msgMgr->GetMessage(1)->text.CStr(), last = msgMgr->GetLast().CStr();
    EXPECT_NE(second.find(over), std::string::npos) << second;
    EXPECT_NE(second.find("at most " + std::to_string(description.GetMaxLength())), std::string::npos) << second;
    EXPECT_EQ(msgMgr->GetMessage(1)->pos.GetRow(), start + 1);
    EXPECT_NE(last.find(longDoc), std::string::npos) << last;
    EXPECT_EQ(msgMgr->GetMessage(0)->pos.GetRow(), start + 2);
    EXPECT_EQ(msgMgr->GetMessage(0)->pos.GetColumn(), 11);
}

namespace {

// A cash book with VAT whose codes are the accounting's (8 % within the gross amount, 2.5 % on
// the net amount), its categories in a group and naming the accounting's accounts: an opening
// before March, then, locked to 5 March, goods of 100.00 of which 30 % is not the company's
// (the VAT of the whole: 100.00 / 0.70 = 142.86, taxable 132.28, VAT 10.58), a sale of 200.00
// with 2.5 % due on it (5.00), and repairs of 54.00 half the company's (108.00: taxable
// 100.00, VAT 8.00).
void FillCashBookWithVat(KelCartella& doc) {
    auto* kind = dynamic_cast<ContCassaBase*>(doc.GetAction());
    ASSERT_NE(kind, nullptr);
    auto rows = [](KDTabDati* table, std::initializer_list<Ledger::Cells> cells) {
        table->GetRows().RemoveAll();
        for (const Ledger::Cells& c : cells) table->GetRows().AddRow(Ledger::Row(c));
        table->UpdateKeyIndex(true);
    };
    rows(kind->GetCategoriesTable(), {{{10, "G1"}, {12, "Result"}},
                                      {{11, "SALES"}, {12, "Sales"}, {14, "G1"}, {50, "3000"}},
                                      {{11, "COSTS"}, {12, "Costs"}, {14, "G1"}, {50, "4000"}},
                                      {{11, "VATACC"}, {12, "VAT"}, {50, "2100"}}});
    rows(kind->GetVatCodesTable(),
         {{{11, "V1"}, {12, "Standard"}, {16, "8"}, {17, "VATACC"}},
          {{11, "V2"}, {12, "Reduced net"}, {16, "2.5"}, {17, "VATACC"}, {18, "1"}}});
    KDTabDati& cash = *kind->GetTransactionsTable();
    rows(&cash, {{{10, "20040102"}, {12, "Initial balance"}, {51, "1000.00"}},
                 {{10, "20040305"},
                  {11, "C1"},
                  {12, "Goods"},
                  {50, "COSTS"},
                  {52, "100.00"},
                  {kFieldVatCode, "V1"},
                  {kFieldVatPercCc, "30"}}});
    kind->RecheckAccounting();
    ASSERT_TRUE(ApplyTransactionLock(kind->GetDatiBase(), cash, "20040305", 51, 52));
    cash.GetRows().AddRow(Ledger::Row({{10, "20040310"},
                                       {11, "C2"},
                                       {12, "Sale"},
                                       {50, "SALES"},
                                       {51, "200.00"},
                                       {kFieldVatCode, "-V2"}}));
    cash.GetRows().AddRow(Ledger::Row({{10, "20040315"},
                                       {11, "C3"},
                                       {12, "Repairs"},
                                       {50, "COSTS"},
                                       {52, "54.00"},
                                       {kFieldVatCode, "V1"},
                                       {kFieldVatPercCc, "50"}}));
    kind->RecheckAccounting();
    const std::vector<std::string> vat = {Ledger::Cell(cash, 1, kFieldVatAmount),
                                          Ledger::Cell(cash, 2, kFieldVatAmount),
                                          Ledger::Cell(cash, 3, kFieldVatAmount)};
    EXPECT_EQ(vat, (std::vector<std::string>{"10.58", "-5.00", "8.00"}));
}

}  // namespace

// Import to accounting of a cash book's rows, one by one or summed by month, from March, into
// an accounting with VAT, with or without foreign currencies: each row's VAT in the accounting
// is the cash book's, worked out of the same fields (the share that is not the company's among
// them), and rows that differ in that share are not summed into one.
TEST_F(CashImport, EachImportedRowsVatIsTheCashBooksOwn) {
    const struct {
        int variant, months;
        const char* date;  // of the rows made; empty: the cash book's own
    } cases[] = {{110, 0, ""}, {130, 0, ""}, {110, 1, "20040331"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.variant) + " by " + std::to_string(c.months));
        Open(c.variant);
        const std::string name = "cash " + std::to_string(c.variant) + std::to_string(c.months);
        const std::string path = SaveDocument(name + ".ac2",
                                              CartellaAppDes(130, 110, 100), FillCashBookWithVat);
        const int before = ledger->Transactions().RowCount();
        ImportCashBook(path, c.months, "01.03.2004");
        EXPECT_EQ(Said(), std::vector<std::string>());
        const struct {
            const char *date, *debit, *credit, *amount, *taxable, *vat;
        } made[] = {{"20040305", "4000", "1000", "100.00", "132.28", "10.58"},
                    {"20040310", "1000", "3000", "200.00", "200.00", "-5.00"},
                    {"20040315", "4000", "1000", "54.00", "100.00", "8.00"}};
        KDTabDati& rows = ledger->Transactions();
        ASSERT_EQ(rows.RowCount(), before + 3);
        for (int i = 0; i < 3; ++i) {
            const int r = before + i;
            EXPECT_EQ(Ledger::Cell(rows, r, 10), *c.date != 0 ? c.date : made[i].date) << i;
            EXPECT_EQ(Ledger::Cell(rows, r, 50), made[i].debit) << i;
            EXPECT_EQ(Ledger::Cell(rows, r, 51), made[i].credit) << i;
            EXPECT_EQ(Ledger::Cell(rows, r, 52), made[i].amount) << i;
            EXPECT_EQ(Ledger::Cell(rows, r, kFieldVatTaxable), made[i].taxable) << i;
            EXPECT_EQ(Ledger::Cell(rows, r, kFieldVatAmount), made[i].vat) << i;
        }
        // 10.58 + 8.00 recoverable, 5.00 due.
        EXPECT_EQ(Account(ledger->Accounts(), "2100", 25), "13.58");
        manager->DeleteAll();
    }
}

// Into an accounting without VAT each cash-book row comes as the cash it moved, a net row's
// gross, and without the VAT values that accounting keeps no columns for, one by one and summed
// by month, as a merge of the cash book brings it: the sale of 200.00 with 2.5 % on the net
// amount moved 205.00, where the row came as 200.00 and the cash lost its VAT. The ledger's cash
// of 1,272.00 takes -100.00 + 205.00 - 54.00: 1,323.00.
TEST_F(CashImport, IntoAnAccountingWithoutVatEachRowIsTheCashItMoved) {
    const struct {
        int months;
        std::vector<std::string> made;  // date debit credit amount
    } cases[] = {
        {0, {"20040305 4000 1000 100.00", "20040310 1000 3000 205.00", "20040315 4000 1000 54.00"}},
        {1, {"20040331 4000 1000 154.00", "20040331 1000 3000 205.00"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.months);
        Open(100);
        const std::string path = SaveDocument("cash " + std::to_string(c.months) + ".ac2",
                                              CartellaAppDes(130, 110, 100), FillCashBookWithVat);
        const int before = ledger->Transactions().RowCount();
        ImportCashBook(path, c.months, "01.03.2004");
        EXPECT_EQ(Said(), std::vector<std::string>());
        KDTabDati& rows = ledger->Transactions();
        for (int r = before; r < rows.RowCount(); ++r)
            for (int f = kFieldVatTaxable; f <= kFieldVatIsNetCopy; ++f)
                EXPECT_EQ(Ledger::Cell(rows, r, f), "") << r << " " << f;
        EXPECT_EQ(Booked(before), c.made);
        EXPECT_EQ(Account(ledger->Accounts(), "1000", 25), "1323.00");
        manager->DeleteAll();
    }
}

// A period that ends before it starts holds no day: refused at its end with the dialog kept
// open, where it used to go on and say that nothing was imported; the period typed next is
// the one imported.
TEST_F(CashImport, APeriodThatEndsBeforeItStartsIsRefusedAtItsEnd) {
    Prepare();
    Cash("20040305", "A1", "SALES", "100", "");
    Cash("20040320", "A2", "GOODS", "", "40");
    Cash("20040410", "A3", "SALES", "7", "");
    const int before = ledger->Transactions().RowCount();
    bool stayed = false;
    ui.host.ScriptDialog(DlgCD_RiprendiCassa::kTemplateId, [&](pl::TDialog& d) {
        d.GetControl(DlgCD_RiprendiCassa::kDestinationAccount)->UserSetText("1000");
        d.GetControl(DlgCD_RiprendiCassa::kStartDate)->UserSetText("01.04.2004");
        d.GetControl(DlgCD_RiprendiCassa::kEndDate)->UserSetText("31.03.2004");
        ui.host.AnswerMessageBox(pl::IDOK);
        d.Press(pl::IDOK);
        stayed = !d.HasEnded();
        d.GetControl(DlgCD_RiprendiCassa::kEndDate)->UserSetText("30.04.2004");
        d.Press(pl::IDOK);
    });
    CD_ImportaMovCassa importer(ledger->kind, cash->kind);
    EXPECT_TRUE(importer.Run());
    EXPECT_TRUE(stayed);
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.host.MessageBoxes()[0].text, "End date (inclusive): Invalid date ");
    EXPECT_EQ(Added(before), (std::vector<std::string>{"20040410 A3 1000 3000 7.00 cash row"}));
}

namespace {

// A cash book of March 2004 whose categories name the accounting's accounts, locked to the
// 10th with a sale of 100.00 in it; after the lock a sale of 40.00, a sale of 500.00 typed on a
// date within the lock ("Transaction not registered") and costs of 30.00 without a date (none
// while a lock date is set): its cash counts 140.00.
void FillLockedCashBook(KelCartella& doc) {
    auto* kind = dynamic_cast<ContCassaBase*>(doc.GetAction());
    ASSERT_NE(kind, nullptr);
    KDTabDati& categories = *kind->GetCategoriesTable();
    categories.GetRows().RemoveAll();
    for (const Ledger::Cells& c : {Ledger::Cells{{10, "G1"}, {12, "Result"}},
                                   Ledger::Cells{{11, "SALES"}, {12, "Sales"}, {14, "G1"}, {50, "3000"}},
                                   Ledger::Cells{{11, "COSTS"}, {12, "Costs"}, {14, "G1"}, {50, "4000"}}})
        categories.GetRows().AddRow(Ledger::Row(c));
    categories.UpdateKeyIndex(true);
    KDTabDati& cash = *kind->GetTransactionsTable();
    cash.GetRows().RemoveAll();
    cash.GetRows().AddRow(Ledger::Row({{10, "20040305"}, {11, "C1"}, {12, "Shop"}, {50, "SALES"}, {51, "100.00"}}));
    kind->RecheckAccounting();
    ASSERT_TRUE(ApplyTransactionLock(kind->GetDatiBase(), cash, "20040310", 51, 52));
    cash.GetRows().AddRow(Ledger::Row({{10, "20040315"}, {11, "C2"}, {12, "Fair"}, {50, "SALES"}, {51, "40.00"}}));
    cash.GetRows().AddRow(Ledger::Row({{10, "20040308"}, {11, "C3"}, {12, "Late"}, {50, "SALES"}, {51, "500.00"}}));
    cash.GetRows().AddRow(Ledger::Row({{11, "C4"}, {12, "Paper"}, {50, "COSTS"}, {52, "30.00"}}));
    kind->RecheckAccounting();
    ASSERT_EQ(kind->GetDatiBase().SaldoConto, "140.00");
}

}  // namespace

// Rows a cash book leaves out of its cash stay out of the accounting, one by one or summed by
// month: the ledger's cash of 1,272.00 takes the 140.00 the cash book counts, 1,412.00, and its
// sales 140.00 more; the rows left out are neither booked nor summed into the month.
TEST_F(CashImport, RowsTheCashBookLeavesOutStayOutOfTheImport) {
    const struct {
        int months;
        std::vector<std::string> made;  // date debit credit amount
    } cases[] = {{0, {"20040305 1000 3000 100.00", "20040315 1000 3000 40.00"}},
                 {1, {"20040331 1000 3000 140.00"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.months);
        Open(100);
        const std::string sales = Account(ledger->Accounts(), "3000", 25);
        // The cash book's own recheck says the two rows it leaves out.
        ui.host.AnswerDialog(DlgAvvisaMessaggi::kTemplateId, DlgAvvisaMessaggi::kDontWarnResult);
        const std::string path = SaveDocument("locked cash " + std::to_string(c.months) + ".ac2",
                                              CartellaAppDes(130, 100, 100), FillLockedCashBook);
        msgMgr->SetShowDialogs(false);
        ForgetMessages();
        const int before = ledger->Transactions().RowCount();
        // The period proposed is open at its start, for the row without a date.
        EXPECT_EQ(ImportCashBook(path, c.months), " ");
        EXPECT_EQ(Said(), std::vector<std::string>());
        EXPECT_EQ(Booked(before), c.made);
        EXPECT_EQ(Account(ledger->Accounts(), "1000", 25), "1412.00");
        EXPECT_EQ(hand::CentsOf(Account(ledger->Accounts(), "3000", 25)), hand::CentsOf(sales) - 14000);
        manager->DeleteAll();
    }
}

namespace {

// A cash book of March 2004 kept to the thousandth: goods of 12.345, a sale of 0.125 and one of
// 40.005.
void FillThousandthsCashBook(KelCartella& doc) {
    doc.GetBasicData().DecimaliImporto.decimals = 3;
    auto* kind = dynamic_cast<ContCassaBase*>(doc.GetAction());
    ASSERT_NE(kind, nullptr);
    KDTabDati& categories = *kind->GetCategoriesTable();
    categories.GetRows().RemoveAll();
    for (const Ledger::Cells& c : {Ledger::Cells{{11, "SALES"}, {12, "Sales"}, {50, "3000"}},
                                   Ledger::Cells{{11, "COSTS"}, {12, "Costs"}, {50, "4000"}}})
        categories.GetRows().AddRow(Ledger::Row(c));
    categories.UpdateKeyIndex(true);
    RigaList& cash = kind->GetTransactionsTable()->GetRows();
    cash.RemoveAll();
    cash.AddRow(Ledger::Row({{10, "20040305"}, {12, "Goods"}, {50, "COSTS"}, {52, "12.345"}}));
    cash.AddRow(Ledger::Row({{10, "20040310"}, {12, "Shop"}, {50, "SALES"}, {51, "0.125"}}));
    cash.AddRow(Ledger::Row({{10, "20040320"}, {12, "Fair"}, {50, "SALES"}, {51, "40.005"}}));
    kind->RecheckAccounting();
}

}  // namespace

// Into an accounting kept to the hundredth, a cash amount finer than it keeps would come in
// rounded: the import names each, one by one where the cash book holds it, summed by the day
// and words of the sum (the sales of March make 40.13 and are named by none), and asks before
// anything comes in. No imports nothing; Yes brings them rounded: the ledger's cash of 1,272.00
// takes -12.35 + 0.13 + 40.01 one by one, -12.35 + 40.13 by month.
TEST_F(CashImport, AmountsFinerThanTheAccountingKeepsAreNamedBeforeTheyComeIn) {
    const std::string head =
        "Amounts of the other file have more decimals than this file keeps: they would come in "
        "rounded:\n";
    const std::string tail = "\n\nImport the rows all the same?";
    const struct {
        int months, answer;
        std::string question;
        std::vector<std::string> made;  // date debit credit amount
        const char* cash;
    } cases[] = {
        {0, pl::IDYES,
         head + "Transactions, Row 1, Decrease: 12.345 in the other file, 12.35 here\n"
                "Transactions, Row 2, Increase: 0.125 in the other file, 0.13 here\n"
                "Transactions, Row 3, Increase: 40.005 in the other file, 40.01 here" + tail,
         {"20040305 4000 1000 12.35", "20040310 1000 3000 0.13", "20040320 1000 3000 40.01"},
         "1299.79"},
        {1, pl::IDNO, head + "31.03.2004 Total imported: 12.345 in the other file, 12.35 here" + tail,
         {}, "1272.00"},
        {1, pl::IDYES, head + "31.03.2004 Total imported: 12.345 in the other file, 12.35 here" + tail,
         {"20040331 4000 1000 12.35", "20040331 1000 3000 40.13"}, "1299.78"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.months) + (c.answer == pl::IDYES ? " Yes" : " No"));
        Open(100);
        const std::string path = SaveDocument(
            "thousandths " + std::to_string(c.months) + std::to_string(c.answer) + ".ac2",
            CartellaAppDes(130, 100, 100), FillThousandthsCashBook);
        const int before = ledger->Transactions().RowCount();
        const size_t boxes = ui.host.MessageBoxes().size();
        ImportCashBook(path, c.months, "01.03.2004", c.answer);
        ASSERT_EQ(ui.host.MessageBoxes().size(), boxes + 1);
        EXPECT_EQ(ui.host.MessageBoxes().back().text, c.question);
        EXPECT_EQ(Booked(before), c.made);
        EXPECT_EQ(Account(ledger->Accounts(), "1000", 25), c.cash);
        manager->DeleteAll();
    }
}

// A cash book with VAT kept to the hundredth holds the VAT of its rent of 40.18 (2.5 % on the net
// amount, 1.0045) as 1.00; an accounting kept to the thousandth would work it out as 1.005, and
// post 41.185 where the cash book paid 41.18. The import names both figures of the rent, as a
// merge does, before anything comes in: No imports nothing, Yes brings the rent so.
TEST_F(CashImport, VatWorkedOutOtherwiseAtTheAccountingsPlacesIsNamedFirst) {
    ExchangeTest::Open(110, 3);
    Kind().GetDatiBase().DataInizio = "20040101";
    Kind().GetDatiBase().DataFine = "20041231";
    const std::string path =
        SaveDocument("rent.ac2", CartellaAppDes(130, 110, 100), [](KelCartella& doc) {
            doc.GetBasicData().DecimaliImporto.decimals = 2;
            auto* kind = dynamic_cast<ContCassaBase*>(doc.GetAction());
            ASSERT_NE(kind, nullptr);
            kind->ApplyAmountFormats();
            KDTabDati& categories = *kind->GetCategoriesTable();
            categories.GetRows().RemoveAll();
            for (const Ledger::Cells& c : {Ledger::Cells{{11, "COSTS"}, {12, "Costs"}, {50, "4200"}},
                                           Ledger::Cells{{11, "VATACC"}, {12, "VAT"}, {50, "2100"}}})
                categories.GetRows().AddRow(Ledger::Row(c));
            categories.UpdateKeyIndex(true);
            KDTabDati& codes = *kind->GetVatCodesTable();
            codes.GetRows().RemoveAll();
            codes.GetRows().AddRow(Ledger::Row(
                {{11, "V2"}, {12, "Net 2.5"}, {16, "2.5"}, {17, "VATACC"}, {18, "1"}}));
            codes.UpdateKeyIndex(true);
            KDTabDati& paid = *kind->GetTransactionsTable();
            paid.GetRows().RemoveAll();
            paid.GetRows().AddRow(Ledger::Row(
                {{10, "20040305"}, {12, "Rent"}, {50, "COSTS"}, {52, "40.18"}, {26, "V2"}}));
            kind->RecheckAccounting();
            ASSERT_EQ(Ledger::Cell(paid, 0, kFieldVatAmount), "1.00");
        });
    const std::vector<std::string> held = Ledger::Dump(ledger->Transactions());
    const std::string named = ": 1.00 in the other file, 1.005 here";
    for (const int answer : {pl::IDNO, pl::IDYES}) {
        SCOPED_TRACE(answer == pl::IDYES ? "Yes" : "No");
        const size_t boxes = ui.host.MessageBoxes().size();
        ImportCashBook(path, 0, "01.03.2004", answer);
        ASSERT_EQ(ui.host.MessageBoxes().size(), boxes + 1);
        const std::string asked = ui.host.MessageBoxes().back().text;
        EXPECT_EQ(asked.rfind("This file keeps amounts to other places than the other file: "
                              "these of its figures would come in otherwise:\nTransactions, Row 1, ",
                              0),
                  0u)
            << asked;
        // The rent's VAT and the VAT it posts, each once.
        const size_t first = asked.find(named);
        ASSERT_NE(first, std::string::npos) << asked;
        const size_t second = asked.find(named, first + 1);
        ASSERT_NE(second, std::string::npos) << asked;
        EXPECT_EQ(asked.find(named, second + 1), std::string::npos) << asked;
        if (answer == pl::IDNO) {
            EXPECT_EQ(Ledger::Dump(ledger->Transactions()), held);
        }
    }
    KDTabDati& rows = ledger->Transactions();
    const int rent = rows.RowCount() - 1;
    EXPECT_EQ(Ledger::Cell(rows, rent, 12), "Rent");
    EXPECT_EQ(Ledger::Cell(rows, rent, kFieldVatAmount), "1.005");
    EXPECT_EQ(Ledger::Cell(rows, rent, mov::CreditPosting), "41.185");
}

namespace {

// A cash book of March 2004 without a lock: sales of 10.00 on the 2nd and 1.00 on the 10th,
// goods of 4.00 on the 9th and a sale of 40.00 on the 15th.
void FillMarchCashBook(KelCartella& doc) {
    auto* kind = dynamic_cast<ContCassaBase*>(doc.GetAction());
    ASSERT_NE(kind, nullptr);
    KDTabDati& categories = *kind->GetCategoriesTable();
    categories.GetRows().RemoveAll();
    for (const Ledger::Cells& c : {Ledger::Cells{{11, "SALES"}, {12, "Sales"}, {50, "3000"}},
                                   Ledger::Cells{{11, "COSTS"}, {12, "Costs"}, {50, "4000"}}})
        categories.GetRows().AddRow(Ledger::Row(c));
    categories.UpdateKeyIndex(true);
    RigaList& cash = kind->GetTransactionsTable()->GetRows();
    cash.RemoveAll();
    cash.AddRow(Ledger::Row({{10, "20040302"}, {12, "Shop"}, {50, "SALES"}, {51, "10.00"}}));
    cash.AddRow(Ledger::Row({{10, "20040309"}, {12, "Goods"}, {50, "COSTS"}, {52, "4.00"}}));
    cash.AddRow(Ledger::Row({{10, "20040310"}, {12, "Kiosk"}, {50, "SALES"}, {51, "1.00"}}));
    cash.AddRow(Ledger::Row({{10, "20040315"}, {12, "Fair"}, {50, "SALES"}, {51, "40.00"}}));
    kind->RecheckAccounting();
}

}  // namespace

// Into an accounting locked to 10 March 2004, with its warning boxes on, the cash rows of the
// 2nd, 9th and 10th come in not registered: each is listed in the Messages pane at its row, as
// every long command lists the rows it finds, never in a box of its own (the host fails on an
// unscripted one). Only the sale of the 15th counts: the cash of 1,272.00 becomes 1,312.00.
TEST_F(CashImport, RowsWithinTheAccountingsLockAreListedInTheMessagesPaneWithoutABoxEach) {
    Open(100);
    ASSERT_TRUE(
        ApplyTransactionLock(Kind().GetDatiBase(), ledger->Transactions(), "20040310", 52, 0));
    const std::string path =
        SaveDocument("march cash.ac2", CartellaAppDes(130, 100, 100), FillMarchCashBook);
    const std::string sales = Account(ledger->Accounts(), "3000", 25);
    msgMgr->SetShowDialogs(true);
    ForgetMessages();
    const int before = ledger->Transactions().RowCount();
    ImportCashBook(path, 0);
    EXPECT_EQ(Booked(before),
              (std::vector<std::string>{"20040302 1000 3000 10.00", "20040309 4000 1000 4.00",
                                        "20040310 1000 3000 1.00", "20040315 1000 3000 40.00"}));
    const std::string lock = LoadResString(5262).CStr();
    std::vector<std::string> expected;
    for (int r = before; r < before + 3; ++r)
        expected.push_back("[Row " + std::to_string(r + 1) + "] " + lock);
    std::vector<std::string> said;
    for (const std::string& s : Said())
        if (s.find(lock) != std::string::npos) said.push_back(s);
    EXPECT_EQ(said, expected);
    EXPECT_EQ(Account(ledger->Accounts(), "1000", 25), "1312.00");
    EXPECT_EQ(hand::CentsOf(Account(ledger->Accounts(), "3000", 25)), hand::CentsOf(sales) - 4000);
    EXPECT_TRUE(VerifyTransactionLock(Kind().GetDatiBase(), ledger->Transactions()));
}

// The cash book's rows come in the currency of the account they go to, the accounting's basic
// one where it has no currencies. A cash book kept in euros into francs, or in francs into the
// dollar account 1010, would bring its cash as another currency: the import is refused once the
// account is chosen, naming the file and both currencies, and nothing changes, the dialog's
// choices not kept either. A cash book that names no currency keeps its cash in the
// accounting's francs: into 1010 it is refused as one in francs is, never taken as dollars;
// into 1000 it comes as francs. One in the account's own currency comes as before: the March
// rows in dollars into 1010 are 10.00, 4.00, 1.00 and 40.00 dollars, at 0.9 dollars a franc
// 11.11, 4.44, 1.11 and 44.44 francs.
TEST_F(CashImport, ACashBookInAnotherCurrencyThanItsAccountIsRefused) {
    const struct {
        int variant;
        const char *theirs, *destination;
        std::vector<std::string> made;  // date debit credit amount currency in-currency; none: refused
    } cases[] = {
        {110, "EUR", "1000", {}},
        {130, "CHF", "1010", {}},
        {130, "", "1010", {}},
        {130, "", "1000",
         {"20040302 1000 3000 10.00 CHF 10.00", "20040309 4000 1000 4.00 CHF 4.00",
          "20040310 1000 3000 1.00 CHF 1.00", "20040315 1000 3000 40.00 CHF 40.00"}},
        {110, "", "1000",
         {"20040302 1000 3000 10.00  ", "20040309 4000 1000 4.00  ", "20040310 1000 3000 1.00  ",
          "20040315 1000 3000 40.00  "}},
        {110, "chf", "1000",
         {"20040302 1000 3000 10.00  ", "20040309 4000 1000 4.00  ", "20040310 1000 3000 1.00  ",
          "20040315 1000 3000 40.00  "}},
        {130, "USD", "1010",
         {"20040302 1010 3000 11.11 USD 10.00", "20040309 4000 1010 4.44 USD 4.00",
          "20040310 1010 3000 1.11 USD 1.00", "20040315 1010 3000 44.44 USD 40.00"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string at = std::string(c.theirs) + " into " + c.destination + " of " +
                               std::to_string(c.variant);
        SCOPED_TRACE(at);
        Open(c.variant);
        const std::string path = SaveDocument(
            "cash " + std::to_string(++n) + ".ac2", CartellaAppDes(130, 100, 100),
            [&c](KelCartella& doc) {
                FillMarchCashBook(doc);
                dynamic_cast<ContCassaBase*>(doc.GetAction())->GetDatiBase().DivisaBase = c.theirs;
            });
        const std::vector<std::string> rows = Ledger::Dump(ledger->Transactions());
        const bool modified = ledger->doc.IsModified();
        ForgetMessages();
        const int before = ledger->Transactions().RowCount();
        ChooseImport(DlgCD_ImportaFile::kTransactions, 0, path);
        ui.host.ScriptDialog(DlgCD_RiprendiCassa::kTemplateId, [&c](pl::TDialog& d) {
            d.GetControl(DlgCD_RiprendiCassa::kAllTransactions)->UserClick();
            d.GetControl(DlgCD_RiprendiCassa::kDestinationAccount)->UserSetText(c.destination);
            d.Press(pl::IDOK);
        });
        // The refusal comes in the warning box too, as the book's settings show them.
        if (c.made.empty()) ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
        EXPECT_TRUE(ImportAccountingFile(Kind()));
        CStringA months;
        const bool kept =
            ledger->doc.GetBasicValue(months, "IMPORTACONTA_MOV", "FILENAME_", "NrMesi");
        if (!c.made.empty()) {
            std::vector<std::string> made;
            KDTabDati& t = ledger->Transactions();
            for (int r = before; r < t.RowCount(); ++r) {
                std::string line;
                for (int f : {10, 50, 51, 52, 70, 71})
                    line += (f == 10 ? "" : " ") + Ledger::Cell(t, r, f);
                made.push_back(line);
            }
            EXPECT_EQ(made, c.made);
            EXPECT_TRUE(kept);
            continue;
        }
        EXPECT_EQ(Said(), (std::vector<std::string>{"\"" + path +
                                                    "\" The other file keeps its amounts in " +
                                                    (*c.theirs != 0 ? c.theirs : "CHF") +
                                                    "; here they would count as " +
                                                    (c.variant == 130 ? "USD" : "CHF") +
                                                    ": nothing is taken over"}));
        EXPECT_EQ(Ledger::Dump(ledger->Transactions()), rows);
        EXPECT_EQ(ledger->doc.GetUndoHistory()->CountUndo(), 0);
        EXPECT_EQ(ledger->doc.IsModified(), modified);
        EXPECT_FALSE(kept);
        EXPECT_EQ(manager->Count(), 0);
    }
}
