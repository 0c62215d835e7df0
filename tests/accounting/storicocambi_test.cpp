// The exchange-rate history kind: its table, its commands and the list of rate dates.
#include "accounting/storicocambi.h"

#include "base/dlgavvisamessaggi.h"
#include "accounting/accountingcolumns.h"
#include "accounting/inputdate.h"
#include "base/dlginputbox.h"
#include "accounting/tableids.h"
#include "base/contcampo.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/storagetype.h"
#include "documents/storiaundo.h"
#include "platform/res.h"
#include "platform/scopedinstall.h"
#include "support/accountingkinds.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"
#include "support/stdstring.h"
#include "support/tempdir.h"
#include "tables/kdtabdati.h"
#include "tables/listacontcampo.h"
#include "tables/rigalist.h"
#include "tables/stileriga.h"
#include "tables/tipocolonna.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the exchange-rate history kind on real documents, with dialogs and message boxes answered
// by script, and checks the list of dates built from the same table. A test creates a document
// through the fixture's manager, puts rows straight into the rate table and sends a command to the
// kind. Answers have to be scripted before the command, because the dialog opens and closes while
// the command runs. Results are compared as text, together with the undo count and the modified
// flag.
const CartellaAppDes kHistory(100, 200, 100);

std::string Cell(const KDTabDati& table, int row, int field) {
    CStringA text;
    table.GetCellText(row, field, text);
    return S(text);
}

// currency, reference, rate, date
struct Rate {
    const char* currency;
    const char* reference;
    const char* rate;
    const char* date;
    int protection = 0;
};

// Drops the empty row of a new document too, so row numbers in a test count from its own list. The
// rows bypass SetCellText, the path of typed input, and leave no undo step.
void Fill(KDTabDati& table, const std::vector<Rate>& rates) {
    table.GetRows().RemoveAll();
    for (const Rate& r : rates) {
        TipoRiga row;
        row.SetFieldText(kFieldRateCurrency, r.currency);
        row.SetFieldText(kFieldRateReference, r.reference);
        row.SetFieldText(kFieldRate, r.rate);
        row.SetFieldText(kFieldRateDate, r.date);
        row.SetProtection(r.protection);
        table.GetRows().AddRow(row);
    }
}

// Every row's values and attributes as one text, to compare tables.
std::string Describe(const KDTabDati& table, int first = 0) {
    std::string out;
    for (int r = first; r < table.RowCount(); ++r) {
        TipoRiga row;
        table.GetRow(r, row);
        // In order: currency, heading text, rate, reference currency, date. A copied row reads
        // EUR,,1.1,CHF,20261231, followed by protection and style. Columns 16 and 17 are left out,
        // so a change there would not show in a comparison.
        for (int field : {10, 11, 14, 18, 19})
            out += Cell(table, r, field) + ",";
        out += std::to_string(row.GetProtection()) + "," + std::to_string(row.GetStyle()) + "\n";
    }
    return out;
}

class History : public ::testing::Test {
protected:
    History() { mgr.SetKindMaker(&kinds); }
    // Deletes the documents while the kinds, the message manager and the installed managers still
    // exist; the members are destroyed after this body.
    ~History() override { mgr.DeleteAll(); }

    // The reference cast throws std::bad_cast for a kind of another type, so a test stops here and
    // does not go on with a wrong object.
    StoricoCambi& KindOf(KelCartella* doc) { return dynamic_cast<StoricoCambi&>(*doc->GetAction()); }

    // The user types the date as the region writes it; a date the dialog refuses is told
    // (3024) and then the user gives up.
    void AnswerDate(const char* date) {
        CStringA typed(date);
        // Checked before typed is rewritten: 20261231 is valid and gets the short form, while
        // 20261332 is invalid and is typed as it stands.
        const bool valid = CStringA(date).IsValidDate();
        if (valid) typed.FormatDateShort();
        // The script runs after this function has returned, when a command opens the dialog, so
        // typed and valid are captured by value.
        ui.host.ScriptDialog(DlgInputBox::kTemplateId, [this, typed, valid](pl::TDialog& d) {
            m_prompts.push_back(d.GetDlgItemText(DlgInputBox::kPromptId));
            d.GetControl(DlgInputBox::kEditId)->UserSetText(typed.View());
            d.Press(pl::IDOK);
            if (!valid) d.Press(pl::IDCANCEL);
        });
        // The box appears in the middle of the script, during the press of OK, so its answer has
        // to be ready beforehand.
        if (!valid) ui.host.AnswerMessageBox(pl::IDOK);
    }
    std::vector<std::string> m_prompts;

    ScopedSettings freshSettings;
    ProgramStrings strings;
    ScriptedUi ui;
    MsgMgr messages;
    // Declared before mgr, which is given a pointer to it, and so destroyed after mgr.
    AccountingKinds kinds;
    KelCartMgr mgr;
    ScopedInstall<MsgMgr> installedMessages{&messages};
    ScopedInstall<KelCartMgr> installedManager{&mgr};
    TempDir dir;
};

}  // namespace

TEST_F(History, ANewDocumentHasTheRateTableWithOneEmptyRowAndTwoViews) {
    KelCartella* doc = mgr.NewDocument(kHistory);
    ASSERT_NE(doc, nullptr);
    StoricoCambi& kind = KindOf(doc);
    KDTabDati* table = doc->FindTable(kIdExchangeRates);
    ASSERT_NE(table, nullptr);
    // The kind's accessor and the document's lookup by id have to give the same object, or the
    // tests would look at another table than the kind does.
    EXPECT_EQ(kind.GetRateTable(), table);
    EXPECT_EQ(doc->GetFirstTableId(), kIdExchangeRates);
    EXPECT_EQ(doc->GetHelpContextId(), 1100);
    EXPECT_EQ(S(table->GetName()), "Exchange rate history");
    EXPECT_EQ(table->RowCount(), 1);
    EXPECT_EQ(table->GetOrder(), 1);
    EXPECT_TRUE(table->IsPersistent());
    EXPECT_TRUE(table->IsVisible());
    const TipoVisteList& views = table->GetViews();
    ASSERT_EQ(views.GetViewCount(), 2);
    EXPECT_EQ(views.GetViewIdAt(0), 1);
    EXPECT_EQ(views.GetViewIdAt(1), 2);
    EXPECT_EQ(views.GetCurrentViewId(), 1);
    EXPECT_EQ(views.GetActiveColumns().GetViewId(), 1);
    EXPECT_EQ(views.GetHeaderLines(), 2);
    CStringA name;
    views.GetViewName(2, name);
    EXPECT_EQ(S(name), "Full");
    ColonnaList view;
    // Both views must contain columns 16 and 17; they are hidden in view 1 and visible in view 2.
    // A column missing from view 1 fails as well.
    for (int id : {1, 2}) {
        views.GetView(view, id);
        for (int field : {16, 17}) {
            TipoColonna c;
            ASSERT_TRUE(view.GetColumn(field, c));
            EXPECT_EQ(c.IsVisible(), id == 2) << id << "/" << field;
        }
    }
    EXPECT_EQ(kind.GetMenuId(0), kMenuExchangeRates);
    EXPECT_EQ(kind.GetMenuTitleId(0), kMenuTitleExchangeRates);
    EXPECT_EQ(kind.GetMenuId(1), 0);
    EXPECT_EQ(kind.GetMenuTitleId(1), 0);
    // A right id does not prove that the menu exists, so its data is looked up in the program
    // module.
    EXPECT_FALSE(pl::ProgramModule()->FindData(pl::RT_MENU, static_cast<u16>(kMenuExchangeRates)).empty());
}

TEST_F(History, TypedRateCellsLoseTheirBlanks) {
    KelCartella* doc = mgr.NewDocument(kHistory);
    ASSERT_NE(doc, nullptr);
    KDTabDati* table = doc->FindTable(kIdExchangeRates);
    CStringA text = "  usd ";
    // The kind adjusts the typed text before it is stored: the blanks go and the letters become
    // capitals, so "  usd " ends as "USD".
    ASSERT_TRUE(table->SetCellText(0, kFieldRateCurrency, text));
    EXPECT_EQ(Cell(*table, 0, kFieldRateCurrency), "USD");
    CStringA other = " x ";
    // For a table with another id the text is accepted but left alone, so the result is true and
    // the blanks stay.
    EXPECT_TRUE(KindOf(doc).AdjustCellInput(kIdVatCodes, 10, other));
    EXPECT_EQ(S(other), " x ");
}

// A row is copied when it has no date and some content. The copy takes the new date, loses its
// protection and keeps an empty reference empty.
TEST_F(History, ANewSeriesCopiesTheCurrentRatesAndSurvivesSaveAndReload) {
    KelCartella* doc = mgr.NewDocument(kHistory);
    ASSERT_NE(doc, nullptr);
    KDTabDati* table = doc->FindTable(kIdExchangeRates);
    Fill(*table, {{"EUR", "CHF", "1.1", ""},
                  {"USD", "", "0.9", "", 1},        // protected: copied unprotected
                  {"GBP", "CHF", "1.2", "20250101"}, // dated: not copied
                  {"", "CHF", "", ""},               // only a reference: copied
                  {"", "", "", ""}});                // empty: not copied
    table->SetModified(false);
    AnswerDate("20261231");
    ASSERT_TRUE(RunKindCommand(KindOf(doc), kCmNewRateSeries));
    // Five rows are added: an empty one, the heading, and copies of the EUR, USD and
    // reference-only rows. The empty row that already ends the table does not replace the added
    // one.
    ASSERT_EQ(table->RowCount(), 5 + 5);
    EXPECT_EQ(Describe(*table, 5),
              ",,,,,0,0\n"  // the empty row after the old ones
              ",New exchange rate series,,,20261231,0," + std::to_string(BoldStyleNumber()) + "\n"
              "EUR,,1.1,CHF,20261231,0,0\n"
              "USD,,0.9,,20261231,0,0\n"
              ",,,CHF,20261231,0,0\n");
    EXPECT_EQ(doc->GetUndoHistory()->CountUndo(), 1);
    EXPECT_TRUE(table->IsModified());
    ASSERT_EQ(ui.host.Dialogs().size(), 1u);
    EXPECT_EQ(m_prompts, std::vector<std::string>{"Insert date"});

    const std::string path = dir.File("rates.ac2");
    ASSERT_TRUE(doc->SaveToFile(path.c_str()));
    // Read before Close, since the table belongs to the document and this pointer cannot be used
    // afterwards.
    const std::string before = Describe(*table);
    ASSERT_TRUE(mgr.Close(doc));
    KelCartella* again = mgr.OpenFile(path.c_str(), nullptr, true);
    ASSERT_NE(again, nullptr);
    KDTabDati* reloaded = KindOf(again).GetRateTable();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(Describe(*reloaded), before);
    EXPECT_EQ(reloaded->GetViews().GetViewCount(), 2);
}

TEST_F(History, OneUndoTakesTheWholeSeriesBack) {
    KelCartella* doc = mgr.NewDocument(kHistory);
    ASSERT_NE(doc, nullptr);
    KDTabDati* table = doc->FindTable(kIdExchangeRates);
    Fill(*table, {{"EUR", "CHF", "1.1", ""}, {"USD", "CHF", "0.9", ""}});
    table->SetModified(false);
    const std::string before = Describe(*table);
    AnswerDate("20261231");
    ASSERT_TRUE(RunKindCommand(KindOf(doc), kCmNewRateSeries));
    // Two old rows, the empty row, the heading and two copies.
    EXPECT_EQ(table->RowCount(), 6);
    ASSERT_TRUE(doc->GetUndoHistory()->Undo(table));
    EXPECT_EQ(Describe(*table), before);
    // The flag was cleared before the command, so going back to that state has to clear it again,
    // not just restore the rows.
    EXPECT_FALSE(table->IsModified());
}

TEST_F(History, ASeriesOverDatedRowsOnlyChangesNothing) {
    KelCartella* doc = mgr.NewDocument(kHistory);
    ASSERT_NE(doc, nullptr);
    KDTabDati* table = doc->FindTable(kIdExchangeRates);
    Fill(*table, {{"EUR", "CHF", "1.1", "20250101"}, {"USD", "CHF", "0.9", "20250101"}});
    table->SetModified(false);
    const std::string before = Describe(*table);
    AnswerDate("20261231");
    // True means that the command was handled, not that rows were added. With nothing to copy,
    // neither the empty row nor the heading may appear.
    ASSERT_TRUE(RunKindCommand(KindOf(doc), kCmNewRateSeries));
    EXPECT_EQ(Describe(*table), before);
    EXPECT_EQ(doc->GetUndoHistory()->CountUndo(), 0);
    EXPECT_FALSE(table->IsModified());
}

TEST_F(History, CancellingTheDateOrGivingNoDateChangesNothing) {
    KelCartella* doc = mgr.NewDocument(kHistory);
    ASSERT_NE(doc, nullptr);
    KDTabDati* table = doc->FindTable(kIdExchangeRates);
    Fill(*table, {{"EUR", "CHF", "1.1", ""}});
    // First way out: Cancel with nothing typed. The second types month 13 and day 32, is refused
    // and then cancels. The row is undated, so an accepted date would have copied it.
    ui.host.PressInDialog(DlgInputBox::kTemplateId, pl::IDCANCEL);
    ASSERT_TRUE(RunKindCommand(KindOf(doc), kCmNewRateSeries));
    AnswerDate("20261332");
    ASSERT_TRUE(RunKindCommand(KindOf(doc), kCmNewRateSeries));
    EXPECT_EQ(table->RowCount(), 1);
    EXPECT_EQ(doc->GetUndoHistory()->CountUndo(), 0);
}

TEST_F(History, SortingClearsTheUndoHistoryAndOrdersByItsKeys) {
    KelCartella* doc = mgr.NewDocument(kHistory);
    ASSERT_NE(doc, nullptr);
    KDTabDati* table = doc->FindTable(kIdExchangeRates);
    Fill(*table, {{"USD", "CHF", "0.9", "20250101"},
                  {"EUR", "CHF", "1.1", ""},
                  {"EUR", "CHF", "1.0", "20240101"},
                  {"AUD", "EUR", "0.6", "20240101"}});
    // The series is made to give the sort an undo step to clear.
    AnswerDate("20261231");
    ASSERT_TRUE(RunKindCommand(KindOf(doc), kCmNewRateSeries));
    ASSERT_EQ(doc->GetUndoHistory()->CountUndo(), 1);
    Fill(*table, {{"USD", "CHF", "0.9", "20250101"},
                  {"EUR", "CHF", "1.1", ""},
                  {"EUR", "CHF", "1.0", "20240101"},
                  {"AUD", "EUR", "0.6", "20240101"}});
    ASSERT_TRUE(RunKindCommand(KindOf(doc), kCmSortByDate));
    EXPECT_EQ(doc->GetUndoHistory()->CountUndo(), 0);
    std::vector<std::string> order;
    for (int r = 0; r < table->RowCount(); ++r) order.push_back(Cell(*table, r, 10) + Cell(*table, r, 19));
    // The undated rate comes first, then the dates ascend. On 20240101 the EUR row, with reference
    // CHF, stands before the AUD row, with reference EUR.
    EXPECT_EQ(order, (std::vector<std::string>{"EUR", "EUR20240101", "AUD20240101", "USD20250101"}));
    ASSERT_TRUE(RunKindCommand(KindOf(doc), kCmSortByCurrency));
    order.clear();
    for (int r = 0; r < table->RowCount(); ++r) order.push_back(Cell(*table, r, 10) + Cell(*table, r, 19));
    // The reference is compared before the currency: the CHF rows lead, EUR before USD, and AUD is
    // last because its reference is EUR. Within EUR the undated row precedes 20240101.
    EXPECT_EQ(order, (std::vector<std::string>{"EUR", "EUR20240101", "USD20250101", "AUD20240101"}));
    EXPECT_FALSE(RunKindCommand(KindOf(doc), 5003));
}

TEST_F(History, AFileWithoutARateTableDoesNotOpen) {
    KelCartella doc;
    // Built without the manager, the document gets no rate table, yet its description says it is a
    // history, so the file is opened as one.
    doc.GetBasicData().appDes = kHistory;
    doc.CreateBasicTable();
    const std::string path = dir.File("norates.ac2");
    ASSERT_TRUE(SaveDocumentFile(doc, path.c_str()));
    ui.host.PressInDialog(DlgAvvisaMessaggi::kTemplateId, pl::IDOK);
    EXPECT_EQ(mgr.OpenFile(path.c_str(), nullptr, true), nullptr);
    ASSERT_GT(messages.GetMessageCount(), 0);
    EXPECT_NE(S(messages.GetMessage(0)->text).find("Invalid file format"), std::string::npos);
    EXPECT_EQ(mgr.Count(), 0);
}

TEST(ListRateDates, EachDateOnceTheCurrentRatesFirstThenTheNewest) {
    ProgramStrings strings;
    struct Caso {
        std::vector<Rate> rows;
        std::vector<std::string> keys;
    };
    // Undated rows share the key 99999999, which is above any real date, so a single descending
    // order puts the current rates first. The two rows of 20240101 give one entry, and no rows
    // give an empty list with a true result.
    const Caso casi[] = {
        {{{"EUR", "CHF", "1.1", ""}, {"USD", "CHF", "0.9", ""}}, {"99999999"}},
        {{{"EUR", "CHF", "1.1", "20240101"},
          {"USD", "CHF", "0.9", ""},
          {"EUR", "CHF", "1.1", "20250630"},
          {"USD", "CHF", "0.9", "20240101"},
          {"", "CHF", "", "20991231"}},  // no currency: left out
         {"99999999", "20250630", "20240101"}},
        {{}, {}},
    };
    for (const Caso& c : casi) {
        // A table without a document is enough, because the function takes just the rows.
        KDTabDati table(nullptr, kIdExchangeRates);
        Fill(table, c.rows);
        ListaContCampo out;
        ASSERT_TRUE(ListRateDates(&table.GetRows(), &out));
        std::vector<std::string> keys;
        for (int i = 0; i < static_cast<int>(out.Count()); ++i) {
            ContCampo entry;
            out.GetAt(i, entry);
            CStringA key, date, shown;
            entry.GetField(3, key);
            entry.GetField(1, date);
            entry.GetField(2, shown);
            keys.push_back(S(key));
            // This key stands for no real date, so the date field stays empty and a phrase is
            // shown in place of a date.
            if (S(key) == "99999999") {
                EXPECT_EQ(S(date), "");
                EXPECT_EQ(S(shown), "Most recent exchange rates");
            } else {
                EXPECT_EQ(S(date), S(key));
                EXPECT_FALSE(S(shown).empty());
            }
        }
        EXPECT_EQ(keys, c.keys);
    }
}
