// The VAT-declaration kind: its tables, the processing of a transaction as it is written,
// the recalculation, the row information, its menu and commands, and the double click.
#include "reports/dichiarazioneiva.h"

#include "accounting/dlgcalcolaiva.h"
#include "accounting/kindregistry.h"
#include "accounting/transactionlock.h"
#include "base/msgmgr.h"
#include "base/posizione.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/scopedinstall.h"
#include "reports/contprosp1.h"
#include "support/programstrings.h"
#include "support/recordinginfopane.h"
#include "support/recordingpane.h"
#include "support/recordingview.h"
#include "support/scriptedui.h"
#include "support/tempdir.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/stacknotifychange.h"
#include "tables/tipocolonna.h"
#include "tables/tipovistelist.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Field numbers of the transactions table (103), except that kVatCode also names the code's field
// in the report table (111). The VAT codes table (110) numbers its own fields, written below as
// plain literals: 11 there is the code, while 11 here is kDoc.
enum : int {
    kDate = 10, kDoc = 11, kDescription = 12, kLockNum = 13, kLockCrcProgr = 14,
    kTaxable = 25, kVatCode = 26, kRate = 27, kVatAccount = 29, kVatAmount = 30,
    kVatPosted = 32, kVatNumber = 33, kLockAmt = 48, kLockCrcLine = 49, kAmount = 50,
};

using Cells = std::initializer_list<std::pair<int, const char*>>;

// The Messages pane: the manager clears its list only while it has one.
class SilentPane : public MsgPane {
public:
    void InsertLine(const CStringA&) override {}
    void DeleteLine(int) override {}
    void Clear() override {}
    void SetMsgMgr(MsgMgr*) override {}
};

// The registry fills itself on construction, so the fixture only has to hand its address to the
// manager before the first NewDocument.
class ReportKinds : public KindRegistry {
public:
    ReportKinds() { RegisterReportKinds(*this); }
};

// A data window that shows one table of the document, as the lock command asks of it.
class ShowingWindow : public RecordingWindow {
public:
    using RecordingWindow::RecordingWindow;
    // Returns whatever table the test has put in unit. It starts as null, which means that no
    // table is shown.
    KelDataUnit* GetCurrentDataUnit() const override { return unit; }
    KelDataView* GetCurrentView() const override { return view; }
    KelDataUnit* unit = nullptr;
    KelDataView* view = nullptr;
};

// Builds a new declaration with two VAT codes and offers helpers to write, read back and collect
// messages. A constructor cannot end a test, so when the kind is not created it returns early with
// null pointers; that is why each test begins by asserting kind.
class VatDeclaration : public ::testing::Test {
protected:
    VatDeclaration() {
        manager->SetKindMaker(&kinds);
        messages->SetShowDialogs(false);
        doc = manager->NewDocument(CartellaAppDes(135, 100, 100));
        kind = doc != nullptr ? dynamic_cast<DichiarazioneIva*>(doc->GetAction()) : nullptr;
        if (kind == nullptr) return;
        transactions = doc->FindTable(103);
        codes = doc->FindTable(110);
        // V22 is the ordinary case: an amount of 122.00 splits into 100.00 taxable and 22.00 VAT.
        // N150 is there for the VAT that exceeds the amount entered, since 150 percent of 100 is
        // 150.
        SetRows(codes, {{{11, "V22"}, {12, "Deductible 22"}, {16, "22"}, {17, "VATACC"}},
                        {{11, "N150"}, {12, "Net 150"}, {16, "150"}, {17, "VATACC"}, {18, "1"}}});
    }
    // The window shows the document, so it leaves the window manager before DeleteAll releases the
    // document.
    ~VatDeclaration() override {
        if (window != nullptr) winMgr->RemoveWindow(window.get());
        manager->DeleteAll();
    }

    // Sets the fields on a loose row, outside any table, so neither validation nor the kind's
    // hooks see the values.
    static TipoRiga RowOf(Cells cells) {
        TipoRiga row;
        for (const auto& [field, value] : cells) row.SetFieldText(field, value);
        return row;
    }
    // The rows as a file brings them: no hooks run.
    static void SetRows(KDTabDati* table, std::initializer_list<Cells> rows) {
        table->GetRows().RemoveAll();
        for (Cells cells : rows) table->GetRows().AddRow(RowOf(cells));
        // The rows went straight into the list, past the table's own writing, so the key index has
        // to be brought up to date here for codes to be found by key.
        table->UpdateKeyIndex(true);
    }
    // A typed write, validated and through the kind's hooks.
    bool Write(int row, int field, const char* text) {
        while (transactions->RowCount() <= row) transactions->AddEmptyRow();
        CStringA value(text);
        // False when validation refuses the text, as it does for an amount of -5; the cell then
        // keeps its old content.
        return transactions->SetCellText(row, field, value);
    }
    std::string Tr(int row, int field) const {
        CStringA text;
        transactions->GetCellText(row, field, text);
        return text.CStr();
    }
    // The status of the row as the kind left it: 0 for no error, 2 for a VAT code that is not in
    // the codes table.
    int Mark(int row) const {
        TipoRiga r;
        transactions->GetRow(row, r);
        return r.GetStatus();
    }
    // The messages since the last ForgetMessages, oldest first, without their position.
    std::vector<std::string> Said() const {
        std::vector<std::string> out;
        // Index 0 is the newest message, so the walk runs downwards to give the oldest first. With
        // 5 messages of which 3 were seen, it starts at 1 and ends at 0. If the list is cleared
        // after ForgetMessages, m_seen is too high and new messages are missed, so forget again
        // after a clear.
        for (int i = messages->GetMessageCount() - 1 - m_seen; i >= 0; --i) {
            std::string text = messages->GetMessage(i)->text.CStr();
            // Cuts a leading position such as "[Row 2,Column 1] " and keeps the rest. A text that
            // does not start with a bracket, or never closes it, stays whole.
            if (const size_t end = text.find("] "); text.rfind('[', 0) == 0 && end != std::string::npos)
                text = text.substr(end + 2);
            out.push_back(text);
        }
        return out;
    }
    void ForgetMessages() { m_seen = messages->GetMessageCount(); }
    void ShowInWindow() {
        // The fixture owns the window; the managers and the document hold only its address. The
        // destructor takes it off the manager's list, so tests need not do so.
        window = std::make_unique<ShowingWindow>(doc);
        winMgr->AddWindow(window.get());
        doc->SetMainWindow(window.get());
    }
    // Find fills in the handler for the id. False means that the kind does not know the command or
    // gives it no handler. The handler is called directly, without asking the enabler first.
    bool Run(int id) {
        KindCommand command{id, {}};
        if (!kind->Find(command) || !command.handler) return false;
        command.handler();
        return true;
    }

    // Members are built from top to bottom and destroyed in reverse, so their order matters: kinds
    // must outlive the manager that holds its address, and window must go before winMgr.
    ProgramStrings strings;
    ScriptedUi ui;
    ScopedInstall<MsgMgr> messages;
    ScopedInstall<StackNotifyChange> guard;
    ScopedInstall<KelDataViewMgr> viewMgr;
    ScopedInstall<KelWinMgr> winMgr;
    ReportKinds kinds;
    ScopedInstall<KelCartMgr> manager;
    TempDir dir;
    // The manager owns the document and, through it, the kind and the tables. These pointers are
    // not deleted here and must not be used once the document is closed.
    KelCartella* doc = nullptr;
    DichiarazioneIva* kind = nullptr;
    KDTabDati* transactions = nullptr;
    KDTabDati* codes = nullptr;
    std::unique_ptr<ShowingWindow> window;

private:
    int m_seen = 0;
};

TEST_F(VatDeclaration, ANewDocumentHasTransactionsVatCodesAndReportInThatOrder) {
    ASSERT_NE(kind, nullptr);
    ASSERT_NE(transactions, nullptr);
    EXPECT_EQ(kind->GetTransactionsTable(), transactions);
    EXPECT_EQ(kind->GetVatCodesTable(), codes);
    EXPECT_EQ(kind->GetVatReportTable(), doc->FindTable(111));
    // Only the relative order is checked, so the order numbers themselves may change as long as
    // they keep rising.
    const int orders[] = {transactions->GetOrder(), codes->GetOrder(), doc->FindTable(111)->GetOrder()};
    EXPECT_LT(orders[0], orders[1]);
    EXPECT_LT(orders[1], orders[2]);
    EXPECT_EQ(transactions->RowCount(), 1);
    EXPECT_TRUE(transactions->IsPersistent());
    EXPECT_EQ(doc->GetFirstTableId(), 103);
    EXPECT_EQ(doc->GetHelpContextId(), 1101);
    EXPECT_EQ(kind->GetDatiBase().codiceTipo, 3u);

    const std::pair<int, const char*> views[] = {
        {1, "Transactions"}, {2, "Partial VAT"}, {3, "Total VAT"}, {4, "Lock"}};
    for (const auto& [id, name] : views) {
        CStringA viewName;
        ASSERT_TRUE(transactions->GetViews().GetViewName(id, viewName)) << id;
        EXPECT_EQ(std::string(viewName.CStr()), name);
    }
    EXPECT_EQ(transactions->GetViews().GetCurrentViewId(), 1);
    // Looks the column up in a copy of the given view. The lock number must exist in both views
    // asked about; what differs is whether it is visible.
    auto lockNumShown = [&](int viewId) {
        ColonnaList view;
        transactions->GetViews().GetView(view, viewId);
        TipoColonna column;
        EXPECT_TRUE(view.GetColumn(kLockNum, column)) << viewId;
        return column.IsVisible();
    };
    EXPECT_TRUE(lockNumShown(4));
    EXPECT_FALSE(lockNumShown(1));
    ColonnaList total;
    transactions->GetViews().GetView(total, 3);
    EXPECT_EQ(total.GetPageSetup().landscape, 1);
}

TEST_F(VatDeclaration, AFileLackingOneOfItsThreeTablesIsAnInvalidFile) {
    ASSERT_NE(kind, nullptr);
    const std::string path = dir.File("declaration.ac2");
    ASSERT_TRUE(doc->SaveToFile(CStringA(path)));
    // Closed so that the next OpenFile has to load the file from disk. From here on doc and the
    // table pointers are no longer valid.
    manager->Close(doc);
    bool wasOpen = false;
    KelCartella* reopened = manager->OpenFile(CStringA(path), &wasOpen, true);
    ASSERT_NE(reopened, nullptr);  // all three there: the file loads
    manager->Close(reopened);
    for (int missing : {103, 110, 111}) {
        SCOPED_TRACE(missing);
        // Each round starts from the complete file, removes one table and saves under a name of
        // its own, such as bare110.ac2, so a round never inherits the table removed by the one
        // before.
        KelCartella* whole = manager->OpenFile(CStringA(path), &wasOpen, true);
        ASSERT_NE(whole, nullptr);
        whole->DeleteDataUnits(missing);
        const std::string bare = dir.File("bare" + std::to_string(missing) + ".ac2");
        ASSERT_TRUE(whole->SaveToFile(CStringA(bare)));
        manager->Close(whole);
        const int before = messages->GetMessageCount();
        // Queued before the call, because a dialog raised inside OpenFile cannot be answered from
        // here once it is open.
        ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
        EXPECT_EQ(manager->OpenFile(CStringA(bare), &wasOpen, true), nullptr);
        // Exactly one message per refused file; being the newest, it is at index 0.
        ASSERT_EQ(messages->GetMessageCount(), before + 1);
        EXPECT_EQ(std::string(messages->GetMessage(0)->text.CStr()), "\"" + bare + "\" Invalid file format");
    }
}

TEST_F(VatDeclaration, AWrittenTransactionGetsItsVatMarkAndMessages) {
    ASSERT_NE(kind, nullptr);
    struct Caso {
        const char* code;
        const char* amount;
        int mark;
        const char* vat;
        std::vector<std::string> said;
    };
    // The last two cases fail differently: an unknown code marks the row with 2, while a VAT above
    // the amount gives a message and no VAT but leaves the mark at 0.
    const Caso casi[] = {
        {"", "122", 0, "", {}},                                   // no code: no error, no VAT
        {"V22", "122", 0, "22.00", {}},
        {"-V22", "122", 0, "-22.00", {}},                         // the minus turns the side
        {"X", "122", 2, "", {"\"X\" VAT code not found"}},
        {"N150", "100", 0, "", {"VAT amount greater than entered amount"}},
    };
    // Every case gets a row of its own, so no mark or VAT is left over from the case before.
    int row = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.code) + " " + c.amount);
        ASSERT_TRUE(Write(row, kAmount, c.amount));
        // The amount is written first, while the row has no code; forgetting here leaves only what
        // writing the code says.
        ForgetMessages();
        if (*c.code != 0) {
            ASSERT_TRUE(Write(row, kVatCode, c.code));
        }
        EXPECT_EQ(Mark(row), c.mark);
        EXPECT_EQ(Tr(row, kVatAmount), c.vat);
        EXPECT_EQ(Said(), c.said);
        ++row;
    }
}

TEST_F(VatDeclaration, OnlyTheColumnsThatFeedTheVatComputeIt) {
    ASSERT_NE(kind, nullptr);
    SetRows(transactions, {{{kVatCode, "V22"}, {kAmount, "122.00"}}});
    ASSERT_TRUE(Write(0, kVatNumber, "IT123"));
    ASSERT_TRUE(Write(0, kDescription, "Sale"));
    // The row came in without hooks, so its VAT is still empty although code and amount are there.
    // Neither the VAT number nor the description sets off the computation; the date below does.
    EXPECT_EQ(Tr(0, kVatAmount), "");
    ASSERT_TRUE(Write(0, kDate, "20260105"));
    EXPECT_EQ(Tr(0, kVatAmount), "22.00");
    EXPECT_EQ(Tr(0, kTaxable), "100.00");

    // The whole row counts as a change of the amount.
    SetRows(transactions, {{{kVatCode, "V22"}, {kAmount, "244.00"}}});
    // SetRows runs no hook, so the kind is called directly, with -1 in place of a field for the
    // whole row. 244.00 at 22 percent included holds 44.00 of VAT.
    EXPECT_TRUE(kind->RowChanged(103, 0, -1));
    EXPECT_EQ(Tr(0, kVatAmount), "44.00");
}

TEST_F(VatDeclaration, ALockedRowKeepsItsVatWhileItsMarkFollowsTheCode) {
    ASSERT_NE(kind, nullptr);
    SetRows(transactions, {{{kVatCode, "X"}, {kAmount, "122.00"}, {kVatAmount, "5.00"}, {kLockNum, "1"}}});
    TipoRiga locked;
    transactions->GetRow(0, locked);
    // GetRow filled a copy, so the protection counts only after SetRow writes it back.
    locked.SetProtection(kLockedProtection);
    ASSERT_TRUE(transactions->SetRow(0, locked));
    EXPECT_TRUE(kind->RowChanged(103, 0, kVatCode));
    EXPECT_EQ(Mark(0), 2);
    // Code X is unknown, and on an unlocked row the VAT would end up empty. The 5.00 that survives
    // shows that the computation was skipped, while the mark was still updated.
    EXPECT_EQ(Tr(0, kVatAmount), "5.00");
    EXPECT_EQ(Tr(0, kLockNum), "1");
    EXPECT_EQ(Said(), std::vector<std::string>{"\"X\" VAT code not found"});
}

TEST_F(VatDeclaration, APastedRowWithLockValuesButNotLockedLosesThem) {
    ASSERT_NE(kind, nullptr);
    SetRows(transactions, {{{kAmount, "10.00"}, {kLockNum, "4"}, {kLockAmt, "40.00"},
                            {kLockCrcProgr, "ABC"}, {kLockCrcLine, "DEF"}}});
    // Records every hint the table sends from here on, so it is created after the rows are set up.
    RecordingView view(transactions, nullptr);
    ASSERT_TRUE(Write(0, kAmount, "12"));
    for (int field : {kLockNum, kLockAmt, kLockCrcProgr, kLockCrcLine}) EXPECT_EQ(Tr(0, field), "") << field;
    // The cells the views are told of besides the write itself: the lock and the VAT columns.
    const std::vector<Hint> expected = {
        {1, 0, kLockNum}, {1, 0, kLockAmt}, {1, 0, kLockCrcProgr}, {1, 0, kLockCrcLine},
        {1, 0, kTaxable}, {1, 0, kVatAccount}, {1, 0, kRate}, {1, 0, kVatAmount}, {1, 0, kVatPosted}};
    // The search wants these nine hints in this order and without gaps, but allows others before
    // and after. The VAT columns are told even though the row has no code and they stay empty.
    EXPECT_NE(std::search(view.hints.begin(), view.hints.end(), expected.begin(), expected.end()),
              view.hints.end());
    // A change of the mark is told as a change of the row.
    view.hints.clear();
    // The unknown code moves the mark from 0 to 2, which is what sends the row hint.
    ASSERT_TRUE(Write(0, kVatCode, "X"));
    EXPECT_NE(std::find(view.hints.begin(), view.hints.end(), Hint{5, 0, 0}), view.hints.end());
}

TEST_F(VatDeclaration, TypedTextLosesItsBlanksAndANegativeAmountIsRefused) {
    ASSERT_NE(kind, nullptr);
    ASSERT_TRUE(Write(0, kDescription, " a "));
    EXPECT_EQ(Tr(0, kDescription), "a");
    ASSERT_TRUE(Write(0, kDoc, "  12 "));
    EXPECT_EQ(Tr(0, kDoc), "12");
    messages->SetShowDialogs(false);
    EXPECT_FALSE(Write(0, kAmount, "-5"));
    EXPECT_EQ(Tr(0, kAmount), "");
}

TEST_F(VatDeclaration, RecalculatingAllRecomputesEveryRowAndClearsOldMessages) {
    ASSERT_NE(kind, nullptr);
    SilentPane pane;
    messages->SetWindow(&pane);
    messages->AddMessage(nullptr, "old", Posizione());
    // With no rows there is nothing to compute, so the empty list afterwards can only come from
    // the clearing.
    transactions->GetRows().RemoveAll();
    kind->RecalculateAll();
    EXPECT_EQ(messages->GetMessageCount(), 0);

    SetRows(transactions, {{{kVatCode, "V22"}, {kAmount, "122.00"}},
                           {{kVatCode, "Q"}, {kAmount, "1.00"}},
                           {{kAmount, "5.00"}}});
    // The same recalculation, now through its command. The third row has an amount but no code and
    // must add no message.
    ASSERT_TRUE(Run(2259));
    EXPECT_EQ(Tr(0, kVatAmount), "22.00");
    EXPECT_EQ(Mark(1), 2);
    EXPECT_EQ(Said(), std::vector<std::string>{"\"Q\" VAT code not found"});
    // The pane is local while the message manager belongs to the fixture, so it is detached before
    // it goes out of scope.
    messages->SetWindow(nullptr);
}

TEST_F(VatDeclaration, ARowTheGuardRefusesStopsTheRecalculationThere) {
    ASSERT_NE(kind, nullptr);
    SetRows(transactions, {{{kVatCode, "V22"}, {kAmount, "122.00"}},
                           {{kVatCode, "V22"}, {kAmount, "244.00"}},
                           {{kVatCode, "V22"}, {kAmount, "366.00"}}});
    // Puts row 1 on the guard's stack as if a change to it were under way, so the recalculation
    // cannot write there. Pop below pairs with it.
    ASSERT_TRUE(guard->Push(transactions, 1, -1, 0));
    ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);  // the guard says why
    kind->RecalculateAll();
    guard->Pop();
    EXPECT_EQ(Tr(0, kVatAmount), "22.00");
    // Had the loop gone on past the refused row, this one would show 66.00.
    EXPECT_EQ(Tr(2, kVatAmount), "");  // never reached
    const std::vector<std::string> said = Said();
    // Searched for rather than compared whole, because the guard adds a message of its own.
    EXPECT_NE(std::find(said.begin(), said.end(), "Recalculation interrupted"), said.end());
}

TEST_F(VatDeclaration, TheRowInformationShowsAMissingCodeTheF6HintAndTheCodeDescription) {
    ASSERT_NE(kind, nullptr);
    RecordingInfoPane pane;
    SetRows(transactions, {{{kVatCode, "X"}}, {{kVatCode, "-V22"}}});
    kind->ShowRowInfo(103, 0, kDoc);
    EXPECT_EQ(pane.mode, RowInfoPane::ModeText);
    EXPECT_EQ(pane.Line(0), (std::vector<std::string>{"X", "VAT code not found"}));
    ASSERT_NE(pane.Find("VAT code not found"), nullptr);
    EXPECT_EQ(pane.Find("VAT code not found")->colour, kInfoRed);
    EXPECT_EQ(pane.Line(1), std::vector<std::string>{"F6 Key = progressive numbers or paste memorized lines"});

    // The hint depends on the column and here comes first, followed by the code's description. The
    // code is looked up and shown without its minus.
    kind->ShowRowInfo(103, 1, kDescription);
    EXPECT_EQ(pane.Line(0), std::vector<std::string>{"F6 Key = import row values with similar text"});
    EXPECT_EQ(pane.Line(1), (std::vector<std::string>{"V22", "Deductible 22"}));

    kind->ShowRowInfo(110, 0, 11);
    EXPECT_TRUE(pane.items.empty());
    // Three calls, three repaints: a table with nothing to show still empties and repaints the
    // pane, so the text of the previous row does not linger.
    EXPECT_EQ(pane.repainted, 3);
}

TEST_F(VatDeclaration, TheMenuAndItsCommands) {
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->GetMenuId(0), 6410);
    EXPECT_EQ(kind->GetMenuId(1), 0);
    EXPECT_EQ(kind->GetMenuTitleId(0), 6460);
    EXPECT_EQ(kind->GetMenuTitleId(1), 0);
    std::unique_ptr<pl::TMenu> menu = pl::TMenu::Load(6410);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetMenuItemID(0), 5004);  // the commands themselves, not a popup of them
    // Each command must be both in the menu and known to the kind; either alone would leave an
    // entry that does nothing or a command out of reach.
    for (int id : {5004, 5010, 2259, 5002, 5000}) {
        EXPECT_NE(menu->FindCommand(id), nullptr) << id;
        KindCommand command{id, {}};
        EXPECT_TRUE(kind->Find(command)) << id;
    }
    EXPECT_EQ(menu->FindCommand(5001), nullptr);  // no unlock here
    KindCommand unlock{5001, {}};
    EXPECT_FALSE(kind->Find(unlock));

    // F9 is the kind's and changes nothing.
    SetRows(transactions, {{{kVatCode, "V22"}, {kAmount, "122.00"}}});
    doc->SetModified(false);
    // Run returning true shows that the kind takes the key. Had it recalculated, the VAT would
    // read 22.00 and the document would count as modified.
    ASSERT_TRUE(Run(2258));
    EXPECT_EQ(Tr(0, kVatAmount), "");
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(VatDeclaration, LockingIsEnabledOnlyWhileTheTransactionsAreShown) {
    ASSERT_NE(kind, nullptr);
    // Asks the kind afresh at each call, so the answer follows the window's state at that moment.
    auto enabled = [&] {
        KindCommand command{5000, {}};
        EXPECT_TRUE(kind->Find(command));
        pl::TCommandEnabler ce(5000);
        command.enabler(ce);
        return ce.IsEnabled();
    };
    EXPECT_FALSE(enabled());  // no window
    ShowInWindow();
    window->unit = codes;
    EXPECT_FALSE(enabled());
    window->unit = transactions;
    EXPECT_TRUE(enabled());
}

TEST_F(VatDeclaration, ADoubleClickOnACodeOrRateRunsTheSummaryAndOnAnAmountSelectsRows) {
    ASSERT_NE(kind, nullptr);
    ShowInWindow();
    // A recognisable stored code: it tells a dialog filled from the clicked cell from one that
    // falls back on the last saved choice, as a click on a rate does.
    kind->GetDatiBase().SingoloText = "SAVED";
    SetRows(transactions, {{{kVatCode, "-V22"}, {kRate, "22"}, {kAmount, "122.00"}}});
    doc->FindTable(111)->GetRows().AddRow(RowOf({{kVatCode, "N150"}}));
    struct Caso {
        int table, row, field;
        const char* code;  // what the summary's dialog shows
    };
    const Caso casi[] = {
        {103, 0, kVatCode, "V22"},
        {111, 0, kVatCode, "N150"},
        {110, 1, 11, "N150"},
        {103, 0, kRate, "SAVED"},
        {110, 0, 16, "SAVED"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::to_string(c.table) + "/" + std::to_string(c.field));
        std::string shown;
        // The script runs while the dialog is open: it reads the code shown, then cancels so that
        // the stored choice stays as it was for the next case.
        ui.host.ScriptDialog(DlgCalcolaIva::kTemplateId, [&](pl::TDialog& dialog) {
            shown = dialog.GetDlgItemText(DlgCalcolaIva::kCodeText);
            dialog.Press(pl::IDCANCEL);
        });
        kind->OpenCellDetail(window.get(), c.table, c.row, c.field);
        EXPECT_EQ(shown, c.code);
        EXPECT_EQ(std::string(kind->GetDatiBase().SingoloText.CStr()), "SAVED");  // cancelled
    }
    // Drops what the earlier clicks showed, so that the single entry expected below belongs to the
    // amount. That click goes to table 1000 and opens no summary.
    window->shown.clear();
    kind->OpenCellDetail(window.get(), 103, 0, kAmount);
    ASSERT_EQ(window->shown.size(), 1u);
    EXPECT_EQ(window->shown[0].tableId, 1000);
}

TEST_F(VatDeclaration, TypingHelpF6AndTheScrollTipServeTheTransactions) {
    ASSERT_NE(kind, nullptr);
    ScopedPane smartFill;
    SetRows(transactions, {{{kDoc, "41"}, {kDescription, "Rent"}, {kAmount, "10.00"}, {kVatCode, "V22"}},
                           {{kDate, "20260105"}}});
    // Completion ignores case: the typed "n" is enough to offer N150, the one code that starts
    // with it.
    kind->SmartFill(103, 1, kVatCode, "n");
    EXPECT_EQ(smartFill.pane.Inserts(), std::vector<std::string>{"N150"});

    // On the document column the command continues the numbering from the row above, 41 giving 42.
    // On the description it finds an earlier row whose text starts with what was typed, again
    // ignoring case.
    EXPECT_TRUE(kind->ExecuteCellCommand(103, 1, kDoc, ""));
    EXPECT_EQ(Tr(1, kDoc), "42");
    EXPECT_TRUE(kind->ExecuteCellCommand(103, 1, kDescription, "re"));
    EXPECT_EQ(Tr(1, kDescription), "Rent");
    EXPECT_EQ(Tr(1, kVatCode), "V22");  // the VAT fields come along
    // False leaves the key unhandled: the amount column has no such command, and neither has the
    // VAT codes table.
    EXPECT_FALSE(kind->ExecuteCellCommand(103, 1, kAmount, "5"));
    EXPECT_FALSE(kind->ExecuteCellCommand(110, 0, 11, ""));

    CStringA caption;
    EXPECT_TRUE(kind->GetRowCaption(103, 0, caption));
    EXPECT_NE(std::string(caption.CStr()).find("41"), std::string::npos);
}

}  // namespace
