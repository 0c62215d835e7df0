// Copying a double-entry document into a new one of another variant, the new year's document
// and the carrying of the balances into it, and the amounts in the document's formats.
#include "doubleentry/contdoppiabase.h"

#include "accounting/transactionlock.h"
#include "accounting/newfileconversion.h"
#include "base/impostazionibase.h"
#include "base/dlgavvisamessaggi.h"
#include "base/msgmgr.h"
#include "documents/cartellaappdes.h"
#include "documents/cartellahost.h"
#include "documents/kelaction.h"
#include "platform/dialog.h"
#include "platform/scopedinstall.h"
#include "support/doubleentrykinds.h"
#include "support/doubleentryledger.h"
#include "support/programstrings.h"
#include "support/recordingview.h"
#include "support/scriptedui.h"
#include "tables/dlgimpostazioninuova.h"
#include "tables/dlginputboxlista.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/stacknotifychange.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Ledger = DoubleEntryLedger;

// Makes the new documents with the double-entry kinds and keeps them.
class ConvertingHost : public CartellaHost {
public:
    pl::TWindow* GetClientWindow() override { return nullptr; }
    bool AskInputValue(pl::TWindow*, const CStringA&, int, CStringA&) override { return false; }
    // The type comes in const while CreateDocumentKind is handed a local copy. A type for which no
    // kind is made gives null, and the half-made document is freed with its unique_ptr. On success
    // the bare pointer is released, so nobody owns the document until it comes back through
    // AddDocument.
    KelCartella* CreateDocument(const CartellaAppDes& type) override {
        auto doc = std::make_unique<KelCartella>();
        CartellaAppDes fileType = type;
        if (CreateDocumentKind(doc.get(), fileType) == nullptr) return nullptr;
        return doc.release();
    }
    // Takes ownership. The tests read this list as the proof that a conversion made a document, so
    // a cancelled or refused one must leave it as it was.
    void AddDocument(KelCartella* document) override { added.emplace_back(document); }
    // Only notes which document was to be shown. The null return means that no copy has a window
    // in these tests.
    KelDataWindow* NewDocumentWindow(KelCartella* document) override {
        shown.push_back(document);
        return nullptr;
    }
    std::vector<std::unique_ptr<KelCartella>> added;
    // Plain pointers to documents that added owns. They are valid only until added is cleared, so
    // a test that compares them must do so before that.
    std::vector<KelCartella*> shown;
};

// Common ground of the tests: Open builds and rechecks a source book, Convert or RunConvert drives
// the command with scripted dialogs, and the result is picked up from the host. Source and copy
// are alive together, which lets a test compare them cell by cell and check that the source did
// not change.
class Conversion : public ::testing::Test {
protected:
    // A rechecked document of the variant: the chart of accounts and three transactions, one
    // with VAT where the variant has it.
    void Open(int number) {
        // Open is called repeatedly by the tests that loop over variants, so the previous book and
        // its window go first. The settings are reset as well, because one test changes them and
        // they are not part of the book.
        Close();
        ResetSettings();
        ledger = std::make_unique<Ledger>(number);
        // A fatal assertion in a helper ends only the helper, not the test that called it. A
        // variant number without a kind therefore stops here, before the lines below use the null
        // pointer.
        ASSERT_NE(ledger->kind, nullptr);
        msgMgr->SetShowDialogs(false);
        ledger->AddChartOfAccounts();
        // Whether the variant has a VAT codes table decides the third transaction: with one it
        // carries code V1, without one field 26 stays empty and the same 108 is posted as a plain
        // amount.
        const bool vat = ledger->kind->GetVatCodesTable() != nullptr;
        ledger->AddStoredTransaction({{10, "20250201"}, {50, "1000"}, {51, "3000"}, {52, "500"}});
        ledger->AddStoredTransaction({{10, "20250202"}, {50, "4000"}, {51, "1000"}, {52, "120"}});
        // Field 20 names the cost centre 10, which is what gives the row .10 of the accounts a
        // balance. The new year test relies on that balance being there.
        ledger->AddStoredTransaction({{10, "20250203"},
                                      {50, "4200"},
                                      {51, "1000"},
                                      {52, "108"},
                                      {26, vat ? "V1" : ""},
                                      {20, "10"}});
        // The balances and VAT amounts that the tests compare are worked out here. Rows stored
        // without this step would leave the expected columns unfilled.
        ledger->kind->RecheckAccounting();
        // The window is built on the ledger's document, so it must exist after the ledger and go
        // before it. It is registered with the window manager and also set as the document's main
        // window.
        window = std::make_unique<RecordingWindow>(&ledger->doc);
        winMgr->AddWindow(window.get());
        ledger->doc.SetMainWindow(window.get());
    }
    // The body of a destructor runs before the members are destroyed, so the window manager is
    // still there when Close takes the window out of it.
    ~Conversion() override { Close(); }
    void Close() {
        // The order matters: the window is unregistered while it still exists, then destroyed,
        // then the ledger with the document it points to. Calling Close twice, or before any Open,
        // does nothing because both pointers are then null.
        if (window != nullptr) winMgr->RemoveWindow(window.get());
        window.reset();
        ledger.reset();
    }
    // Picks the list's line (0 for "1") and confirms the settings.
    ContDoppiaBase* Convert(int line) {
        ui.host.ScriptDialog(DlgInputBoxLista::kTemplateId, [line](pl::TDialog& dialog) {
            dialog.GetControl(DlgInputBoxLista::kListId)->UserSelect(line);
            dialog.Press(pl::IDOK);
        });
        ui.host.PressInDialog(DlgImpostazioniNuova::kTemplateId, pl::IDOK);
        RunConvert();
        // Null when the command made nothing, so callers assert on the result before they use it.
        return Converted();
    }
    void RunConvert() {
        // The command starts with its number and an empty handler. Find must supply the handler,
        // so the call below is made only after Find has succeeded.
        KindCommand command{2235, {}};
        ASSERT_TRUE(ledger->kind->Find(command));
        command.handler();
    }
    ContDoppiaBase* Converted() const {
        // Looks at the document added last. The result is null when there is none or when its
        // action is not a double-entry kind. The pointer belongs to the document in the host's
        // list and dies when the list is cleared.
        return host.added.empty() ? nullptr
                                  : dynamic_cast<ContDoppiaBase*>(host.added.back()->GetAction());
    }
    static std::string Cell(KDTabDati* table, int row, int field) {
        return Ledger::Cell(*table, row, field);
    }
    // Every account's and group's column, by account or group.
    static std::map<std::string, std::string> ByAccount(KDTabDati* accounts, int field) {
        std::map<std::string, std::string> out;
        for (int r = 0; r < accounts->RowCount(); ++r) {
            // The account in field 11 is the key, and a row without one falls back on its group in
            // field 10. That is how "1000" and the totals "11" and "T" end up in one map. Rows
            // with neither are skipped, and a repeated key would keep the last row's value.
            std::string key = Cell(accounts, r, 11);
            if (key.empty()) key = Cell(accounts, r, 10);
            if (!key.empty()) out[key] = Cell(accounts, r, field);
        }
        return out;
    }
    // The rows of the book's transactions the checks left out of the balances.
    static std::vector<int> LeftOut(KDTabDati* transactions) {
        std::vector<int> out;
        for (int r = 0; r < transactions->RowCount(); ++r)
            if (Cell(transactions, r, 23) == "1") out.push_back(r);
        return out;
    }
    std::vector<std::string> Said() const {
        std::vector<std::string> out;
        // Goes from the highest index down to 0, so the texts come out in the reverse of the
        // manager's index order. Its users only search them, so the order does not matter to them.
        for (int i = msgMgr->GetMessageCount() - 1; i >= 0; --i)
            out.push_back(msgMgr->GetMessage(i)->text.CStr());
        return out;
    }
    // The row of the account in the table; -1 when none.
    static int AccountRow(KDTabDati* accounts, const char* account) {
        int row = -1;
        // Searches field 11 only. Groups have their name in field 10, so a test that wants "11" or
        // "T" has to look there itself.
        return accounts->GetRows().FindRow(11, CStringA(account), row) ? row : -1;
    }

    // Members are destroyed in the reverse order of their declaration. The managers stand before
    // the ledger and the window so that they outlive both.
    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<StackNotifyChange> changeGuard;
    ScopedInstall<KelDataViewMgr> viewMgr;
    ScopedInstall<KelWinMgr> winMgr;
    ConvertingHost host;
    // Takes the address of host, which therefore has to be declared before it and is destroyed
    // after it.
    ScopedInstall<CartellaHost> installed{&host};
    ScriptedUi ui;
    std::unique_ptr<Ledger> ledger;
    std::unique_ptr<RecordingWindow> window;
};

}  // namespace

// The types offered depend on the source: 100, 110, 120 and 130 are listed for each book tried
// here, while 140 and 150 appear only when the book is itself of that variant. The order of the
// lines is checked too, because the other tests choose by line index.
TEST_F(Conversion, TheListOffersTheFourTypesAndAFixedRateOnlyToItself) {
    struct Caso {
        int number;
        std::vector<int> offered;
    };
    const Caso casi[] = {
        {100, {100, 110, 120, 130}},
        {130, {100, 110, 120, 130}},
        {140, {100, 110, 120, 130, 140}},
        {150, {100, 110, 120, 130, 150}},
    };
    for (const Caso& c : casi) {
        Open(c.number);
        std::vector<std::string> lines;
        std::string prompt;
        // The prompt and the lines are copied out while the dialog is open, as its controls can be
        // read only inside the script. Cancel then ends the command before anything is made.
        ui.host.ScriptDialog(DlgInputBoxLista::kTemplateId, [&](pl::TDialog& dialog) {
            prompt = dialog.GetDlgItemText(DlgInputBoxLista::kPromptId);
            const pl::TControl* list = dialog.GetControl(DlgInputBoxLista::kListId);
            for (int i = 0; i < list->GetCount(); ++i) lines.push_back(list->GetString(i));
            dialog.Press(pl::IDCANCEL);
        });
        RunConvert();
        std::vector<std::string> expected;
        for (int number : c.offered) {
            // The expected texts are loaded by the same type class that the program uses, so the
            // test fixes which variants are listed and in what order, not how they are worded.
            CartellaAppDes type(100, number, 100);
            ASSERT_TRUE(type.LoadNames(0));
            expected.push_back(type.kindName.CStr());
        }
        EXPECT_EQ(lines, expected) << c.number;
        CartellaAppDes own(100, c.number, 100);
        own.LoadNames(0);
        EXPECT_EQ(prompt, std::string("Create new (copy data)\n") + own.kindName.CStr());
        EXPECT_TRUE(host.added.empty());  // cancelled: nothing made
    }
}

TEST_F(Conversion, ACurrencyTargetNeedsTheBasicCurrencyFirst) {
    Open(100);
    // The ledger comes with CHF as its basic currency, so it has to be emptied to reach the
    // refusal.
    ledger->kind->GetDatiBase().DivisaBase.Clear();
    ui.host.ScriptDialog(DlgInputBoxLista::kTemplateId, [](pl::TDialog& dialog) {
        dialog.GetControl(DlgInputBoxLista::kListId)->UserSelect(2);
        dialog.Press(pl::IDOK);
    });
    ui.host.AnswerMessageBox(pl::IDOK);
    RunConvert();
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.host.MessageBoxes()[0].text,
              "Before proceeding, indicate basic accounting currency in basic data");
    EXPECT_TRUE(host.added.empty());
    // A fixed-rate target is not held to it.
    EXPECT_TRUE(ledger->kind->CanConvertTo(CartellaAppDes(100, 140, 100)));
    // Variant 110 has VAT but no foreign currencies, so it can be reached without a basic currency
    // as well.
    EXPECT_TRUE(ledger->kind->CanConvertTo(CartellaAppDes(100, 110, 100)));
}

TEST_F(Conversion, IntoForeignCurrenciesEveryAmountIsInTheBasicCurrencyAndTheBalancesStay) {
    Open(100);
    // Both tables are dumped as text before the command runs and compared again at the end. This
    // catches a conversion that writes into the source while it fills the copy.
    const std::vector<std::string> accountsBefore = Ledger::Dump(ledger->Accounts());
    const std::vector<std::string> transactionsBefore = Ledger::Dump(ledger->Transactions());
    ContDoppiaBase* converted = Convert(2);
    ASSERT_NE(converted, nullptr);
    KelCartella* doc = converted->GetCartella();
    EXPECT_EQ(doc->GetBasicData().appDes.number, 120);
    // The copy is modified and has no path, the state of a new document that has yet to be saved
    // under a name of its own.
    EXPECT_TRUE(doc->IsModified());
    CStringA path;
    doc->GetPath(path);
    EXPECT_EQ(path, "");
    ASSERT_EQ(host.shown, std::vector<KelCartella*>{doc});
    EXPECT_EQ(converted->GetDatiBase().DivisaBase, "CHF");

    KDTabDati* accounts = converted->GetAccountsTable();
    for (const char* account : {"1000", "1010", "2000", "2800", "3000", "4000", "4200", ".10"}) {
        // The row is looked up separately in each table, so the comparison does not depend on both
        // having the account at the same position.
        const int mine = AccountRow(&ledger->Accounts(), account);
        const int theirs = AccountRow(accounts, account);
        ASSERT_GE(theirs, 0) << account;
        EXPECT_EQ(Cell(accounts, theirs, 50), "CHF") << account;
        // Every account is given the basic currency as its own, so its opening in that currency,
        // field 51, must equal the source's opening in field 24. The balance in field 25 stays as
        // it was.
        EXPECT_EQ(Cell(accounts, theirs, 51), Cell(&ledger->Accounts(), mine, 24)) << account;
        EXPECT_EQ(Cell(accounts, theirs, 25), Cell(&ledger->Accounts(), mine, 25)) << account;
    }
    EXPECT_EQ(Cell(accounts, AccountRow(accounts, "1000"), 25),
              "1272.00");  // 1000 + 500 - 120 - 108
    KDTabDati* transactions = converted->GetTransactionsTable();
    ASSERT_EQ(transactions->RowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(Cell(transactions, r, 70), "CHF") << r;
        EXPECT_EQ(Cell(transactions, r, 72), "1.00") << r;
        // At a rate of 1.00 the amount in the transaction's currency equals the amount in the
        // basic currency: 500.00 in field 71 for 500.00 in field 52.
        EXPECT_EQ(Cell(transactions, r, 71), Cell(transactions, r, 52)) << r;
    }
    // The source is left as it was.
    EXPECT_EQ(Ledger::Dump(ledger->Accounts()), accountsBefore);
    EXPECT_EQ(Ledger::Dump(ledger->Transactions()), transactionsBefore);
}

TEST_F(Conversion, OutOfForeignCurrenciesTheCurrencyValuesGoAndTheVatStays) {
    Open(130);
    ContDoppiaBase* converted = Convert(1);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->GetCartella()->GetBasicData().appDes.number, 110);
    // The accounts for exchange gains and losses have no use without currencies and are emptied in
    // the copy. The source must still name its own, which shows that the base data was copied and
    // not shared.
    EXPECT_EQ(converted->GetDatiBase().ContoUtiliDiCambio, "");
    EXPECT_EQ(converted->GetDatiBase().ContoPerditeDiCambio, "");
    EXPECT_EQ(ledger->kind->GetDatiBase().ContoUtiliDiCambio, "3100");
    KDTabDati* accounts = converted->GetAccountsTable();
    for (int r = 0; r < accounts->RowCount(); ++r) {
        EXPECT_EQ(Cell(accounts, r, 50), "") << r;
        EXPECT_EQ(Cell(accounts, r, 51), "") << r;
    }
    KDTabDati* transactions = converted->GetTransactionsTable();
    for (int r = 0; r < transactions->RowCount(); ++r)
        for (int f : {70, 71, 72}) EXPECT_EQ(Cell(transactions, r, f), "") << r << " " << f;
    EXPECT_EQ(Cell(transactions, 2, 26), "V1");
    EXPECT_EQ(Cell(transactions, 2, 30), Cell(&ledger->Transactions(), 2, 30));
    // Guards the comparison above, which would also hold if both VAT amounts were empty.
    EXPECT_NE(Cell(transactions, 2, 30), "");
    EXPECT_EQ(Cell(&ledger->Accounts(), AccountRow(&ledger->Accounts(), "1010"), 50), "USD");
}

TEST_F(Conversion, WithoutVatTheVatColumnsOfTheTransactionsGo) {
    Open(110);
    // The source must have a VAT amount to begin with, or finding the columns empty in the copy
    // would prove nothing.
    ASSERT_NE(Cell(&ledger->Transactions(), 2, 30), "");
    ContDoppiaBase* converted = Convert(0);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->GetVatCodesTable(), nullptr);
    KDTabDati* transactions = converted->GetTransactionsTable();
    for (int f = 25; f <= 34; ++f) EXPECT_EQ(Cell(transactions, 2, f), "") << f;
    // Code V1 takes its VAT out of the gross amount, so the 108.00 already includes it. Dropping
    // the VAT columns leaves the amount posted unchanged.
    EXPECT_EQ(Cell(transactions, 2, 52), "108.00");
    EXPECT_EQ(Cell(&ledger->Transactions(), 2, 26), "V1");
}

// The lock goes on in the copy, as locked and still verified, and the book keeps its own.
TEST_F(Conversion, TheLockGoesOnInTheCopy) {
    Open(100);
    // The lock runs to the end of February and the three transactions are dated 1 to 3 February,
    // so it covers every row of the book.
    ASSERT_TRUE(ApplyTransactionLock(ledger->kind->GetDatiBase(), ledger->Transactions(),
                                     "20250228", 52, 0));
    ContDoppiaBase* copy = Convert(0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDatiBase().DataMaxBloccoRegistrazioni, "20250228");
    KDTabDati* transactions = copy->GetTransactionsTable();
    for (int r = 0; r < transactions->RowCount(); ++r) {
        TipoRiga row;
        transactions->GetRow(r, row);
        EXPECT_EQ(row.GetProtection(), 2) << r;
        // Besides the protection, fields 13 and 48 must come over exactly as they are in the book.
        for (int f : {13, 48})
            EXPECT_EQ(Cell(transactions, r, f), Cell(&ledger->Transactions(), r, f))
                << r << " " << f;
    }
    // The copy's amounts are written in its format ("500" becomes "500.00"): its rows are
    // sealed again, in their lock order.
    EXPECT_TRUE(VerifyTransactionLock(copy->GetDatiBase(), *transactions));
    EXPECT_EQ(ledger->kind->GetDatiBase().DataMaxBloccoRegistrazioni, "20250228");
    TipoRiga locked;
    // The source row is read again after the conversion: it must keep its protection and not hand
    // it over to the copy.
    ledger->Transactions().GetRow(0, locked);
    EXPECT_EQ(locked.GetProtection(), 2);
}

// The copy's figures are the book's: the settings dialog proposes the book's own decimals, not
// the last new file's, and fewer decimals than the book's amounts hold are refused with a word
// and asked again; cancelled then, nothing is made and the program's settings stay.
TEST_F(Conversion, TheCopyProposesTheBooksDecimalsAndRefusesOnesThatWouldRound) {
    for (int number : {100, 110}) {
        SCOPED_TRACE(number);
        Open(number);
        // Works on a copy of the current settings and puts it back with no decimals, so the
        // settings and the book disagree. A dialog that proposed the settings' value would show 0,
        // one that looks at the book shows 2.
        ImpostazioniBase yen = *GetSettings();
        yen.DecimalAmount = 0;  // the last new file was a book in yen
        SetSettings(yen);
        KDTabDati& accounts = ledger->Accounts();
        CStringA opening("526.32");
        // One opening and one transaction are given cents, so that whole units would really round
        // something. The recheck below then carries them into the balances.
        ASSERT_TRUE(accounts.SetCellText(AccountRow(&accounts, "1200"), 24, opening));
        ledger->AddStoredTransaction({{10, "20250204"}, {50, "1100"}, {51, "3000"}, {52, "105.26"}});
        ledger->kind->RecheckAccounting();
        msgMgr->SetShowDialogs(false);

        auto pick = [&] {
            ui.host.ScriptDialog(DlgInputBoxLista::kTemplateId, [](pl::TDialog& dialog) {
                dialog.GetControl(DlgInputBoxLista::kListId)->UserSelect(0);
                dialog.Press(pl::IDOK);
            });
        };
        std::vector<std::string> proposed;
        auto settings = [&](const char* decimals, int button) {
            // The script runs later, inside the command, when the parameters of this lambda are
            // gone. They are captured by value for that reason, while proposed lives in the loop
            // body and is safely captured by reference.
            ui.host.ScriptDialog(DlgImpostazioniNuova::kTemplateId, [&, decimals, button](pl::TDialog& d) {
                proposed.push_back(d.GetDlgItemText(DlgImpostazioniNuova::kDecimalsId));
                d.GetControl(DlgImpostazioniNuova::kDecimalsId)->UserSetText(decimals);
                d.Press(button);
            });
        };
        // Whole units refused, then cancelled.
        pick();
        // The answers are used up in the order in which the command asks: settings with 0
        // confirmed, the refusal's message box, then the settings once more, this time cancelled.
        settings("0", pl::IDOK);
        ui.host.AnswerMessageBox(pl::IDOK);
        settings("0", pl::IDCANCEL);
        RunConvert();
        // The first proposal, 2, comes from the book. The second, 0, is what was typed and
        // refused, so the dialog comes back with the user's last choice.
        EXPECT_EQ(proposed, (std::vector<std::string>{"2", "0"}));
        ASSERT_FALSE(ui.host.MessageBoxes().empty());
        EXPECT_EQ(ui.host.MessageBoxes().back().text,
                  "Amounts of this file have more decimals than chosen: the new file would round them");
        EXPECT_TRUE(host.added.empty());
        EXPECT_EQ(GetSettings()->DecimalAmount, 0);

        // The book's own decimals, as proposed: every figure as in the book.
        proposed.clear();
        pick();
        settings("2", pl::IDOK);
        // The comma operator finishes the command before its result is looked up.
        ContDoppiaBase* copy = (RunConvert(), Converted());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(proposed, std::vector<std::string>{"2"});
        KDTabDati* theirs = copy->GetAccountsTable();
        for (const char* account : {"1000", "1100", "1200", "3000", "11", "T"}) {
            int mine = AccountRow(&accounts, account), other = AccountRow(theirs, account);
            // "11" and "T" are groups, so the search in field 11 gives -1 for them and the row is
            // found by field 10 instead.
            if (mine < 0) accounts.GetRows().FindRow(10, CStringA(account), mine);
            if (other < 0) theirs->GetRows().FindRow(10, CStringA(account), other);
            // The chart's openings are stored as typed ("1000"): the values are compared.
            for (int field : {24, 25})
                EXPECT_EQ(CStringA(Cell(theirs, other, field).c_str()).ToLongDouble(),
                          CStringA(Cell(&accounts, mine, field).c_str()).ToLongDouble())
                    << account << " " << field;
        }
        EXPECT_EQ(Cell(theirs, AccountRow(theirs, "1200"), 24), "526.32");
        EXPECT_EQ(Cell(copy->GetTransactionsTable(), 3, 52), "105.26");
        // The copies are dropped so that the next variant starts with an empty list. Its check
        // that the refused conversion made nothing depends on that.
        host.added.clear();
    }
}

TEST_F(Conversion, CancellingTheSettingsMakesNothing) {
    Open(100);
    ui.host.ScriptDialog(DlgInputBoxLista::kTemplateId, [](pl::TDialog& dialog) {
        dialog.GetControl(DlgInputBoxLista::kListId)->UserSelect(1);
        dialog.Press(pl::IDOK);
    });
    // The type is already chosen when the settings are cancelled, so this covers leaving at the
    // second dialog. The document must be neither added nor shown.
    ui.host.PressInDialog(DlgImpostazioniNuova::kTemplateId, pl::IDCANCEL);
    RunConvert();
    EXPECT_TRUE(host.added.empty());
    EXPECT_TRUE(host.shown.empty());
}

// A book with a fixed second currency converts it at the rate of its base data; the book made
// with floating rates finds it as a row of its rate table, and every figure stays the book's.
// Worked out by hand: dollars at 0.9 a franc, 1010 opens with 500 USD (555.56), takes 90 USD
// in (100.00) and pays 45 (50.00) and 100 USD (111.11), rows locked to 1/20; a sale of 108 with
// VAT due of 8 % on the gross amount, a credit note of 54 on it, a purchase of 100 with VAT
// recoverable of 2.5 % on the net one.
TEST_F(Conversion, AFixedRateBecomesARowOfTheNewRateTableAndTheFiguresStay) {
    // Account 1010 is 555.56 + 100.00 - 50.00 - 111.11 = 494.45. Account 2100 is -8.00 due, 4.00
    // back on the credit note and 2.50 recoverable, together -1.50. The keys "11", "21", "31" and
    // "T" are group totals: 1695.95 - 1751.50 + 111.11 = 55.56.
    const std::map<std::string, std::string> withVat = {
        {"1000", "897.50"},  {"1010", "494.45"}, {"1100", "54.00"},    {"1200", "250.00"},
        {"2000", "-300.00"}, {"2100", "-1.50"},  {"2800", "-1450.00"}, {"3000", "-150.00"},
        {"3100", ""},        {"4000", "211.11"}, {"4100", ""},         {"4200", "50.00"},
        {".10", ""},         {".20", ""},        {",30", ""},          {";40", ""},
        {"11", "1695.95"},   {"21", "-1751.50"}, {"31", "111.11"},     {"T", "55.56"}};
    // Without VAT the VAT goes into the accounts on its side; the cash and the debtor stay.
    std::map<std::string, std::string> withoutVat = withVat;
    // Sales become -100 - 108 + 54 = -154.00 and purchases 111.11 + 102.50 = 213.61. The 1.50 that
    // leaves the VAT account reappears in group 31, which goes from 111.11 to 109.61, so the total
    // T remains 55.56.
    withoutVat["2100"] = "";
    withoutVat["3000"] = "-154.00";
    withoutVat["4000"] = "213.61";
    withoutVat["21"] = "-1750.00";
    withoutVat["31"] = "109.61";
    // The line is the position in the list, where the source's own variant 150 comes last. That
    // variant keeps currencies but has no rate table to check, as its rate is in the base data.
    const struct {
        int line, number;
        bool vat, currencies, rateTable;
    } targets[] = {
        {0, 100, false, false, false}, {1, 110, true, false, false}, {2, 120, false, true, true},
        {3, 130, true, true, true},    {4, 150, true, true, false},
    };
    for (const auto& t : targets) {
        SCOPED_TRACE(t.number);
        Open(150);
        // The transactions that Open stored are removed, so that the hand-worked balances depend
        // only on the six rows below and the openings.
        ledger->Transactions().GetRows().RemoveAll();
        // Only the currency and its amount are given. The recheck works out the francs at the
        // fixed rate: 90 / 0.9 = 100.00.
        ledger->AddStoredTransaction(
            {{10, "20250110"}, {50, "1010"}, {51, "3000"}, {70, "USD"}, {71, "90"}});
        ledger->AddStoredTransaction(
            {{10, "20250115"}, {50, "4200"}, {51, "1010"}, {70, "USD"}, {71, "45"}});
        ledger->AddStoredTransaction(
            {{10, "20250120"}, {50, "4000"}, {51, "1010"}, {70, "USD"}, {71, "100"}});
        // The minus sign turns V1, a code of recoverable VAT, into VAT due: 108 gross is 100 of
        // sales and 8 of VAT. The credit note below uses V1 without the sign and takes 4 of it
        // back.
        ledger->AddStoredTransaction(
            {{10, "20250125"}, {50, "1100"}, {51, "3000"}, {52, "108"}, {26, "-V1"}});
        ledger->AddStoredTransaction(
            {{10, "20250126"}, {50, "3000"}, {51, "1100"}, {52, "54"}, {26, "V1"}});
        ledger->AddStoredTransaction(
            {{10, "20250130"}, {50, "4000"}, {51, "1000"}, {52, "100"}, {26, "V2"}});
        ledger->kind->RecheckAccounting();
        // The date of the lock takes in the first three rows, the ones in dollars. The copy must
        // therefore reproduce locked currency amounts, while the three VAT rows stay open.
        ASSERT_TRUE(ApplyTransactionLock(ledger->kind->GetDatiBase(), ledger->Transactions(),
                                         "20250120", 52, 0));
        // The book itself is held against the hand-worked figures first, so that a later mismatch
        // can only come from the conversion.
        ASSERT_EQ(ByAccount(&ledger->Accounts(), 25), withVat);
        // In dollars the account holds 500 + 90 - 45 - 100 = 445.00.
        ASSERT_EQ(Cell(&ledger->Accounts(), AccountRow(&ledger->Accounts(), "1010"), 52), "445.00");
        // Drops what the source's recheck has said, so that the messages read further down come
        // from the conversion.
        msgMgr->ClearMessages();

        ContDoppiaBase* copy = Convert(t.line);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetCartella()->GetBasicData().appDes.number, t.number);
        KDTabDati* accounts = copy->GetAccountsTable();
        EXPECT_EQ(ByAccount(accounts, 25), t.vat ? withVat : withoutVat);
        if (t.currencies) {
            const int usd = AccountRow(accounts, "1010");
            EXPECT_EQ(Cell(accounts, usd, 24), "555.56");
            EXPECT_EQ(Cell(accounts, usd, 52), "445.00");
        }
        if (t.rateTable) {
            KDTabDati* rates = copy->GetExchangeRatesTable();
            ASSERT_NE(rates, nullptr);
            int row = -1;
            ASSERT_TRUE(rates->GetRows().FindRow(10, CStringA("USD"), row));
            EXPECT_EQ(Cell(rates, row, 18), "CHF");
            EXPECT_EQ(Cell(rates, row, 13), "1");
            // The rate of the base data arrives as 0.9 for 1 unit in both rate fields, 14 and 15.
            // At that rate the 500 USD opening is still 555.56.
            EXPECT_EQ(Cell(rates, row, 14), "0.9");
            EXPECT_EQ(Cell(rates, row, 15), "0.9");
            EXPECT_EQ(Cell(rates, row, 22), "2");
        }
        KDTabDati* transactions = copy->GetTransactionsTable();
        for (int r = 0; r < transactions->RowCount(); ++r) {
            TipoRiga row;
            transactions->GetRow(r, row);
            EXPECT_EQ(row.GetStatus(), 0) << "row " << r;
        }
        // A currency that the copy's recheck cannot find in its rate table would be reported with
        // this text, even if the balances happened to agree.
        for (const std::string& said : Said())
            EXPECT_EQ(said.find("Currency symbol does not exist"), std::string::npos) << said;
        EXPECT_EQ(copy->GetDatiBase().DataMaxBloccoRegistrazioni, "20250120");
        EXPECT_TRUE(VerifyTransactionLock(copy->GetDatiBase(), *transactions));
        // Destroys the copy, and with it every table pointer taken from it, before the next target
        // opens a new book.
        host.added.clear();
    }
}

// Without VAT a row posts one amount on both sides: a row whose VAT came on top of its net
// amount takes what its other side moved, so the cash stays. Worked out by hand: a sale of 200
// net with 2.5 % due (cash 205.00), a purchase of 100 net with 8 % recoverable (cash 108.00), a
// credit note of 40 net on the sale (cash back 41.00), a purchase of 54 with 8 % on the gross
// amount, and a purchase of 100 net with 2.5 % recoverable paid from 1010 (102.50; in a book of
// currencies 90 USD); the cash opens at 1000, 1010 at 500 (at 500 USD, 526.32).
TEST_F(Conversion, WithoutVatEachRowKeepsTheCashItMoved) {
    // Account 1010 is 500 - 102.50 = 397.50 without currencies. With them it is 526.32 - 102.50 =
    // 423.82 in francs and 500 - 90 = 410.00 in dollars.
    const struct {
        int source, line;
        const char *usdBalance, *usdCurrencyBalance;
    } cases[] = {{110, 0, "397.50", ""}, {130, 2, "423.82", "410.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Open(c.source);
        KDTabDati& codes = *ledger->kind->GetVatCodesTable();
        // Field 15 set to 1 makes D25 a code of VAT due, and R8 goes without it as recoverable.
        // Both have field 18 set, which puts the VAT on top of the net amount, and both post to
        // 2100.
        codes.GetRows().AddRow(Ledger::Row(
            {{11, "D25"}, {12, "Due net"}, {15, "1"}, {16, "2.5"}, {17, "2100"}, {18, "1"}}));
        codes.GetRows().AddRow(
            Ledger::Row({{11, "R8"}, {12, "Recoverable net"}, {16, "8"}, {17, "2100"}, {18, "1"}}));
        // The codes were added directly to the rows, so the key index is renewed before the
        // recheck has to find them by code.
        codes.UpdateKeyIndex(true);
        ledger->Transactions().GetRows().RemoveAll();
        ledger->AddStoredTransaction(
            {{10, "20250110"}, {50, "1000"}, {51, "3000"}, {52, "200"}, {26, "D25"}});
        ledger->AddStoredTransaction(
            {{10, "20250115"}, {50, "4000"}, {51, "1000"}, {52, "100"}, {26, "R8"}});
        ledger->AddStoredTransaction(
            {{10, "20250120"}, {50, "3000"}, {51, "1000"}, {52, "40"}, {26, "-D25"}});
        ledger->AddStoredTransaction(
            {{10, "20250125"}, {50, "4200"}, {51, "1000"}, {52, "54"}, {26, "V1"}});
        // Only the last row differs between the sources: with currencies the purchase is entered
        // as 90 USD and its francs are worked out, without them it is entered as 100.
        if (ledger->Currencies())
            ledger->AddStoredTransaction({{10, "20250128"},
                                          {50, "4000"},
                                          {51, "1010"},
                                          {70, "USD"},
                                          {71, "90"},
                                          {26, "V2"}});
        else
            ledger->AddStoredTransaction(
                {{10, "20250128"}, {50, "4000"}, {51, "1010"}, {52, "100"}, {26, "V2"}});
        ledger->kind->RecheckAccounting();
        KDTabDati& accounts = ledger->Accounts();
        // 1000 + 205 - 108 - 41 - 54
        ASSERT_EQ(Cell(&accounts, AccountRow(&accounts, "1000"), 25), "1002.00");
        // -5 + 8 + 1 + 4 + 2.50
        ASSERT_EQ(Cell(&accounts, AccountRow(&accounts, "2100"), 25), "10.50");
        ASSERT_EQ(Cell(&accounts, AccountRow(&accounts, "1010"), 25), c.usdBalance);

        ContDoppiaBase* copy = Convert(c.line);
        ASSERT_NE(copy, nullptr);
        KDTabDati* theirs = copy->GetAccountsTable();
        // Each row now posts its gross amount on both sides: sales -205 + 41 = -164.00, purchases
        // 108 + 102.50 = 210.50. With 4200 at 54.00 the group 31 comes to 100.50.
        const std::map<std::string, std::string> expected = {
            {"1000", "1002.00"}, {"1010", c.usdBalance}, {"2100", ""},    {"3000", "-164.00"},
            {"4000", "210.50"},  {"4200", "54.00"},      {"31", "100.50"}};
        const auto balances = ByAccount(theirs, 25);
        for (const auto& [account, balance] : expected)
            EXPECT_EQ(balances.at(account), balance) << account;
        EXPECT_EQ(ByAccount(theirs, 52)["1010"], c.usdCurrencyBalance);
        KDTabDati* transactions = copy->GetTransactionsTable();
        // The four rows with VAT on the net amount grow by it: 200 + 5, 100 + 8, 40 + 1 and 100 +
        // 2.50. The fourth, 54.00, was gross already and stays.
        const char* const amounts[] = {"205.00", "108.00", "41.00", "54.00", "102.50"};
        for (int r = 0; r < 5; ++r) {
            EXPECT_EQ(Cell(transactions, r, 52), amounts[r]) << r;
            // The debit and credit amounts must match the amount in field 52. Had only that field
            // been raised, the accounts would still have moved by the old figures.
            EXPECT_EQ(Cell(transactions, r, 53), amounts[r]) << r;
            EXPECT_EQ(Cell(transactions, r, 54), amounts[r]) << r;
            TipoRiga row;
            transactions->GetRow(r, row);
            EXPECT_EQ(row.GetStatus(), 0) << r;
        }
        host.added.clear();
    }
}

// A locked book, worked out by hand: a sale of 216 with 8 % due on the gross amount, a purchase
// of 108 with V1 (8 % recoverable, gross) and one of 262.43 with 2.5 % recoverable on the net
// amount (6.56) are locked to 2/28; then V1 is made a code of VAT due, a row dated within the
// lock and one without a date are typed (neither counts), and after the lock a sale of 54 with
// V1 (now due), cash of 1000 from the owner, a credit note of 108 on a sale and a purchase of
// 88.61 with 2.5 % on the net amount (2.22).
class LockedConversion : public Conversion {
protected:
    void OpenLocked(int number) {
        // Opens the ordinary book first and then replaces its transactions, so that the chart, the
        // VAT codes and the openings are the same as in the other tests.
        Open(number);
        KDTabDati& transactions = ledger->Transactions();
        transactions.GetRows().RemoveAll();
        ledger->AddStoredTransaction(
            {{10, "20250110"}, {50, "1100"}, {51, "3000"}, {52, "216"}, {26, "-V1"}});
        ledger->AddStoredTransaction(
            {{10, "20250120"}, {50, "4000"}, {51, "1000"}, {52, "108"}, {26, "V1"}});
        ledger->AddStoredTransaction(
            {{10, "20250205"}, {50, "4200"}, {51, "1000"}, {52, "262.43"}, {26, "V2"}});
        // The rechecks come in this order for a reason: the VAT is worked out before the lock, so
        // the locked rows hold figures made with V1 still recoverable.
        ledger->kind->RecheckAccounting();
        ASSERT_TRUE(
            ApplyTransactionLock(ledger->kind->GetDatiBase(), transactions, "20250228", 52, 0));
        KDTabDati& codes = *ledger->kind->GetVatCodesTable();
        int v1 = -1;
        ASSERT_TRUE(codes.GetRows().FindRow(11, CStringA("V1"), v1));
        TipoRiga code;
        ASSERT_TRUE(codes.GetRow(v1, code));
        // Changing the code after the lock makes the two kinds of row tell apart: a locked row
        // must keep its 8.00 as recoverable, while a new row with V1 gets VAT due.
        code.SetFieldText(15, CStringA("1"));
        ASSERT_TRUE(codes.GetRows().SetRow(v1, code));
        // Set before the rows below are stored, one of which has no date.
        ledger->kind->GetDatiBase().DataRegistrazioneObbligatoria = 0;
        // This row and the next are rows 3 and 4 counted from 0, the two that LeftOut is expected
        // to return. If they counted, cash would be higher by 55 and by 7.
        ledger->AddStoredTransaction({{10, "20250215"}, {50, "1000"}, {51, "3000"}, {52, "55"}});
        ledger->AddStoredTransaction({{50, "1000"}, {51, "3000"}, {52, "7"}});
        ledger->AddStoredTransaction(
            {{10, "20250310"}, {50, "1100"}, {51, "3000"}, {52, "54"}, {26, "V1"}});
        ledger->AddStoredTransaction({{10, "20250320"}, {50, "1000"}, {51, "2800"}, {52, "1000"}});
        // V1 is now a code of VAT due, so the minus sign works the other way round from the first
        // sale: it gives 8.00 back on the 108 credited.
        ledger->AddStoredTransaction(
            {{10, "20250325"}, {50, "3000"}, {51, "1100"}, {52, "108"}, {26, "-V1"}});
        ledger->AddStoredTransaction(
            {{10, "20250330"}, {50, "4200"}, {51, "1000"}, {52, "88.61"}, {26, "V2"}});
        // The rows left out are said, and the box's first answer stops the rest.
        ui.host.AnswerDialog(DlgAvvisaMessaggi::kTemplateId, DlgAvvisaMessaggi::kDontWarnResult);
        ledger->kind->RecheckAccounting();
        msgMgr->ClearMessages();
    }
    // The line and the decimals chosen; the copy's recheck lists the rows left out in the
    // Messages pane, without the book's box; question answers what follows it, when given.
    ContDoppiaBase* ConvertLocked(int line, const char* decimals, int question = 0) {
        ui.host.ScriptDialog(DlgInputBoxLista::kTemplateId, [line](pl::TDialog& dialog) {
            dialog.GetControl(DlgInputBoxLista::kListId)->UserSelect(line);
            dialog.Press(pl::IDOK);
        });
        ui.host.ScriptDialog(DlgImpostazioniNuova::kTemplateId, [decimals](pl::TDialog& dialog) {
            dialog.GetControl(DlgImpostazioniNuova::kDecimalsId)->UserSetText(decimals);
            dialog.Press(pl::IDOK);
        });
        if (question != 0) ui.host.AnswerMessageBox(question);
        // Counting the documents before and after tells whether this call made one. Without it a
        // refused conversion would return a copy left in the list by an earlier call.
        const size_t made = host.added.size();
        RunConvert();
        return host.added.size() > made ? Converted() : nullptr;
    }
    // The book's balances by hand; 1010 opens at 500 CHF, or at 500 USD at 0.95 (526.32).
    std::map<std::string, std::string> Hand(bool vat) const {
        const bool usd = ledger->Currencies();
        // Cash is 1000 - 108 - 268.99 + 1000 - 90.83 = 1532.18, the purchases at 2.5 % being paid
        // with their VAT. Account 2100 is -16 + 8 + 6.56 - 4 + 8 + 2.22 = 4.78. With dollars the
        // opening is 26.32 higher, and that difference is all that remains in T.
        std::map<std::string, std::string> out = {{"1000", "1532.18"},
                                                  {"1010", usd ? "526.32" : "500.00"},
                                                  {"1100", "162.00"},
                                                  {"1200", "250.00"},
                                                  {"2000", "-300.00"},
                                                  {"2100", "4.78"},
                                                  {"2800", "-2450.00"},
                                                  {"3000", "-150.00"},
                                                  {"3100", ""},
                                                  {"4000", "100.00"},
                                                  {"4100", ""},
                                                  {"4200", "351.04"},
                                                  {".10", ""},
                                                  {".20", ""},
                                                  {",30", ""},
                                                  {";40", ""},
                                                  {"11", usd ? "2470.50" : "2444.18"},
                                                  {"21", "-2745.22"},
                                                  {"31", "301.04"},
                                                  {"T", usd ? "26.32" : ""}};
        if (!vat) {
            // The VAT goes into the accounts on its side; the locked rows' too.
            out["2100"] = "";
            // Sales are -216 - 54 + 108 = -162.00, and 4200 holds 268.99 + 90.83 = 359.82. The
            // 4.78 taken from 2100 moves into group 31, from 301.04 to 305.82, so group 11 and T
            // do not change.
            out["3000"] = "-162.00";
            out["4000"] = "108.00";
            out["4200"] = "359.82";
            out["21"] = "-2750.00";
            out["31"] = "305.82";
        }
        return out;
    }
};

// The copy goes on with the book's lock: the rows the book leaves out stay out, the locked
// purchase keeps the VAT it was locked with, and its lock still verifies, into every variant.
TEST_F(LockedConversion, TheCopyKeepsTheLockAndTheBooksFigures) {
    // The cases go to the same variant, to one with more, to one with less and to those without
    // VAT. The last flag only chooses which of the two sets of hand-worked balances applies.
    const struct {
        int source, line, target;
        bool vat;
    } cases[] = {
        {110, 1, 110, true}, {110, 3, 130, true}, {110, 0, 100, false}, {110, 2, 120, false},
        {130, 3, 130, true}, {130, 1, 110, true}, {130, 0, 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.source) + " into " + std::to_string(c.target));
        OpenLocked(c.source);
        ASSERT_EQ(ByAccount(&ledger->Accounts(), 25), Hand(true));
        // Makes sure that the source really leaves the two rows out, since the copy is expected to
        // do the same with the same rows.
        ASSERT_EQ(LeftOut(&ledger->Transactions()), (std::vector<int>{3, 4}));

        ContDoppiaBase* copy = ConvertLocked(c.line, "2");
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(copy->GetCartella()->GetBasicData().appDes.number, c.target);
        EXPECT_EQ(ByAccount(copy->GetAccountsTable(), 25), Hand(c.vat));
        KDTabDati* transactions = copy->GetTransactionsTable();
        EXPECT_EQ(LeftOut(transactions), (std::vector<int>{3, 4}));
        EXPECT_EQ(copy->GetDatiBase().DataMaxBloccoRegistrazioni, "20250228");
        for (int r = 0; r < transactions->RowCount(); ++r) {
            TipoRiga row;
            transactions->GetRow(r, row);
            // Only the three rows within the lock are protected. Those added later must stay open,
            // including the two left out of the balances.
            EXPECT_EQ(row.GetProtection(), r < 3 ? kLockedProtection : 0) << r;
        }
        // V1 has been a code of VAT due since the lock. Had the conversion worked this row out
        // again from the code, the 8.00 would no longer be in the recoverable column.
        if (c.vat) {
            EXPECT_EQ(Cell(transactions, 1, 32), "8.00");  // recoverable, as locked
        }
        EXPECT_TRUE(VerifyTransactionLock(copy->GetDatiBase(), *transactions));
        // The comparison that leads to the question about changed figures must find nothing at the
        // book's own two decimals. This is also why ConvertLocked is called without an answer for
        // a message box.
        EXPECT_TRUE(FiguresTheCopyChanged(ledger->doc, ledger->kind->GetDatiBase(),
                                          *copy->GetCartella(), copy->GetDatiBase())
                        .empty());
        host.added.clear();
    }
}

// More decimals work the unlocked rows' VAT and a foreign opening out again: the command
// names what changes and asks; No makes nothing and asks for the settings again, Yes makes the
// copy at the new decimals, its locked rows at the VAT they were locked with.
TEST_F(LockedConversion, MoreDecimalsSayWhatTheyWorkOutAgainBeforeTheCopyIsMade) {
    OpenLocked(130);
    ui.host.ScriptDialog(DlgInputBoxLista::kTemplateId, [](pl::TDialog& dialog) {
        dialog.GetControl(DlgInputBoxLista::kListId)->UserSelect(3);
        dialog.Press(pl::IDOK);
    });
    ui.host.ScriptDialog(DlgImpostazioniNuova::kTemplateId, [](pl::TDialog& dialog) {
        dialog.GetControl(DlgImpostazioniNuova::kDecimalsId)->UserSetText("3");
        dialog.Press(pl::IDOK);
    });
    ui.host.AnswerMessageBox(pl::IDNO);
    std::vector<std::string> proposed;
    ui.host.ScriptDialog(DlgImpostazioniNuova::kTemplateId, [&](pl::TDialog& dialog) {
        proposed.push_back(dialog.GetDlgItemText(DlgImpostazioniNuova::kDecimalsId));
        dialog.Press(pl::IDCANCEL);
    });
    RunConvert();
    EXPECT_TRUE(host.added.empty());
    // After No the settings dialog returns with the 3 just chosen, not with the book's 2.
    EXPECT_EQ(proposed, std::vector<std::string>{"3"});
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    const std::string question = ui.host.MessageBoxes()[0].text;
    // The opening is 500 / 0.95 = 526.3158 and the VAT 88.61 x 2.5 % = 2.21525, each cut to two
    // and to three decimals. The question counts rows from 1, so row 9 is index 8 in the table.
    for (const char* said :
         {"The new file would hold these figures otherwise than this file:",
          "Account 1010, Opening: 526.32 in this file, 526.316 in the new file",
          "Row 9, Amt.VAT: 2.22 in this file, 2.215 in the new file", "all the same?"})
        EXPECT_NE(question.find(said), std::string::npos) << said << "\n" << question;
    // Worked out again, this row would change as well: 262.43 x 2.5 % = 6.56075, or 6.561 at three
    // decimals. Being locked it keeps 6.56 and must not be named.
    EXPECT_EQ(question.find("Row 3,"), std::string::npos) << question;  // locked

    ContDoppiaBase* copy = ConvertLocked(3, "3", pl::IDYES);
    ASSERT_NE(copy, nullptr);
    KDTabDati* accounts = copy->GetAccountsTable();
    EXPECT_EQ(Cell(accounts, AccountRow(accounts, "1010"), 24), "526.316");
    // Only the last purchase differs from the book: -16 + 8 + 6.56 - 4 + 8 + 2.215 = 4.775, with
    // the locked 6.56 in the sum as it was.
    EXPECT_EQ(Cell(accounts, AccountRow(accounts, "2100"), 25), "4.775");
    KDTabDati* transactions = copy->GetTransactionsTable();
    EXPECT_EQ(Cell(transactions, 2, 30), "6.56");  // locked
    EXPECT_EQ(Cell(transactions, 8, 30), "2.215");
    EXPECT_TRUE(VerifyTransactionLock(copy->GetDatiBase(), *transactions));
}

// ---- the new year ----

TEST_F(Conversion, TheNewYearDocumentIsACopyWithoutTheWindowPlace) {
    Open(100);
    // Gives the source a stored window position and a heading, one of which must be left behind
    // and the other taken along.
    ledger->doc.SetBasicValue("10 10 300 200", "MAINWINDOW", "PLACEMENT", "Rect");
    ledger->doc.GetBasicData().Intestazione1 = "Books 2025";
    // Called directly on the kind, without the command and its dialogs, so nothing is scripted
    // here.
    ContDoppiaBase* next = ledger->kind->CreateNewYearDocument();
    ASSERT_NE(next, nullptr);
    KelCartella* doc = next->GetCartella();
    EXPECT_EQ(doc->GetBasicData().appDes.number, 100);
    EXPECT_EQ(doc->GetBasicData().Intestazione1, "Books 2025");
    EXPECT_EQ(next->GetDatiBase().DivisaBase, "CHF");
    CStringA place;
    // Passes when the value is missing and also when it is there but empty, as in neither case is
    // there a position to restore.
    EXPECT_FALSE(doc->GetBasicValue(place, "MAINWINDOW", "PLACEMENT", "Rect") && place.HasText());
    // The tables are taken over whole; carrying the balances empties the transactions later.
    EXPECT_EQ(Ledger::Dump(*next->GetTransactionsTable()), Ledger::Dump(ledger->Transactions()));
    EXPECT_EQ(Ledger::Dump(*next->GetAccountsTable()), Ledger::Dump(ledger->Accounts()));
    ASSERT_EQ(host.shown, std::vector<KelCartella*>{doc});
    ASSERT_EQ(host.added.size(), 1u);
}

TEST_F(Conversion, TheNewYearCarriesTheBalancesOfTheChosenClasses) {
    struct Caso {
        const char* what;
        RiportoAnnoNuovo options;
        std::vector<std::string> carried;
    };
    // Each set of options turns on a single class, and the last case uses the defaults. An option
    // that also carried accounts of another class would show in the list.
    RiportoAnnoNuovo balanceSheet, income, centres1, centres2, centres3;
    balanceSheet.riportaAperturaBilancio = true;
    income.riportaAperturaEconomico = true;
    centres1.riportaAperturaCC1 = true;
    centres2.riportaAperturaCC2 = true;
    centres3.riportaAperturaCCTerzo = true;
    const Caso casi[] = {
        {"classes 1-2", balanceSheet, {"1000", "1010", "1200", "2000", "2800"}},
        {"classes 3-4", income, {"3000", "4000", "4200"}},
        {"cost centres 1", centres1, {".10"}},
        {"cost centres 2", centres2, {",30"}},
        {"cost centres 3", centres3, {";40"}},
        {"nothing", RiportoAnnoNuovo(), {}},
    };
    for (const Caso& c : casi) {
        Open(100);
        // Fields 21 and 22 post to the cost centres ,30 and ;40. Without this row they would have
        // no balance, and the cases for the second and third kind of centre could not show
        // anything being carried.
        ledger->AddStoredTransaction(
            {{10, "20250204"}, {50, "4000"}, {51, "1000"}, {52, "10"}, {21, "30"}, {22, "40"}});
        ledger->kind->RecheckAccounting();
        KDTabDati& accounts = ledger->Accounts();
        std::vector<std::string> balances;
        // Noted before the carrying, which works on this same table and empties the column. The
        // rows keep their positions, so the index alone connects the old balance with the new
        // opening.
        for (int r = 0; r < accounts.RowCount(); ++r)
            balances.push_back(Ledger::Cell(accounts, r, 25));
        ledger->kind->CarryBalancesIntoNewYear(c.options);

        std::vector<std::string> carried;
        for (int r = 0; r < accounts.RowCount(); ++r) {
            const std::string account = Ledger::Cell(accounts, r, 11);
            for (int f : {25, 26, 27, 30, 31, 32, 33, 34})
                EXPECT_EQ(Ledger::Cell(accounts, r, f), "") << c.what << r;
            // Field 37 takes the old year's balance for every account, whichever classes were
            // chosen. Group rows, which have no account, get nothing there.
            EXPECT_EQ(Ledger::Cell(accounts, r, 37), account.empty() ? "" : balances[r])
                << c.what << r;
            const std::string opening = Ledger::Cell(accounts, r, 24);
            // An empty opening means that the row was not carried. The others must open with
            // exactly the old balance, and they are collected in table order, the order of the
            // expected list.
            if (opening.empty()) continue;
            EXPECT_EQ(opening, balances[r]) << c.what << r;
            carried.push_back(account);
        }
        EXPECT_EQ(carried, c.carried) << c.what;
        ASSERT_EQ(ledger->Transactions().RowCount(), 1) << c.what;
        TipoRiga row;
        ledger->Transactions().GetRow(0, row);
        // The transactions are not removed down to zero rows: one row without any field is left.
        EXPECT_EQ(row.GetFieldStore().MaxTag(), 0) << c.what;
    }
}

TEST_F(Conversion, WithCurrenciesTheNewYearOpensInTheAccountCurrencyAtTheLastRate) {
    Open(120);
    KDTabDati& accounts = ledger->Accounts();
    const int usd = AccountRow(&accounts, "1010");
    // No transaction in this book touches 1010. Its balance in dollars is saved because the
    // carrying empties field 52.
    const std::string currencyBalance = Ledger::Cell(accounts, usd, 52);
    ASSERT_NE(currencyBalance, "");
    KDTabDati& rates = *ledger->kind->GetExchangeRatesTable();
    ASSERT_EQ(Ledger::Cell(rates, 0, 15), "0.95");
    RiportoAnnoNuovo options;
    options.riportaAperturaBilancio = true;
    ledger->kind->CarryBalancesIntoNewYear(options);
    EXPECT_EQ(Ledger::Cell(accounts, usd, 51), currencyBalance);
    EXPECT_EQ(Ledger::Cell(accounts, usd, 52), "");
    // The opening in the basic currency is left empty beside the one in dollars, as a document
    // with currencies computes it from the account currency and the rate.
    EXPECT_EQ(Ledger::Cell(accounts, usd, 24), "");
    // The rate in field 15 goes from 0.95 to 0.9. It is compared as a number because its text may
    // carry trailing zeros.
    EXPECT_EQ(CStringA(Ledger::Cell(rates, 0, 15).c_str()).ToLongDouble(), 0.9L);
}

// ---- amount formats ----

TEST_F(Conversion, StoredAmountsTakeTheDocumentFormats) {
    struct Caso {
        int number;
        int field;
        const char *stored, *formatted;
    };
    // The cases cover an amount brought to two decimals, a zero that becomes an empty text, and a
    // currency amount that takes the currency format with three decimals. The last one shows an
    // opening that is not reformatted.
    const Caso casi[] = {
        {100, 35, "12.5", "12.50"}, {100, 37, "0", ""},  {100, 24, "3", "3.00"},
        {120, 51, "3", "3.000"},    {120, 24, "3", "3"},  // a currency document's opening is
                                                          // computed
    };
    for (const Caso& c : casi) {
        Open(c.number);
        // Three decimals for currencies against two for the basic amounts, so that a field given
        // the wrong one of the two formats is noticed.
        ledger->kind->GetDatiBase().formatoDivise.decimals = 3;
        KDTabDati& accounts = ledger->Accounts();
        TipoRiga row;
        accounts.GetRow(0, row);
        // GetRow fills a separate row, so the changed text counts only once SetRow has put it
        // back. The raw text is stored as given, for ApplyAmountFormats to rewrite.
        row.SetFieldText(c.field, c.stored);
        accounts.GetRows().SetRow(0, row);
        ledger->kind->ApplyAmountFormats();
        EXPECT_EQ(Ledger::Cell(accounts, 0, c.field), c.formatted) << c.number << " " << c.field;
    }
    Open(100);
    TipoRiga tr;
    ledger->Transactions().GetRow(0, tr);
    tr.SetFieldText(52, "7");
    ledger->Transactions().GetRows().SetRow(0, tr);
    ledger->kind->ApplyAmountFormats();
    EXPECT_EQ(Ledger::Cell(ledger->Transactions(), 0, 52), "7.00");
}

TEST_F(Conversion, FormattingOneValue) {
    Open(100);
    ContDoppiaBase& kind = *ledger->kind;
    kind.GetDatiBase().formatoDivise.decimals = 3;
    // Zero gives an empty text in all three formats, not 0.00, which is why accounts without
    // movements have empty cells in the other tests.
    EXPECT_EQ(kind.FormatAmount(0), "");
    EXPECT_EQ(kind.FormatAmount(2.5L), "2.50");
    EXPECT_EQ(kind.FormatAmount(-1234.567L), "-1234.57");
    EXPECT_EQ(kind.FormatCurrencyAmount(0), "");
    EXPECT_EQ(kind.FormatCurrencyAmount(2.5L), "2.500");
    EXPECT_EQ(kind.FormatRate(0), "");
    // Rates are written with twelve decimals, whatever the decimals set for amounts and
    // currencies.
    EXPECT_EQ(kind.FormatRate(1.0L / 3), "0.333333333333");
    EXPECT_EQ(kind.FormatRate(0.9L), "0.900000000000");
    // The document's rounding rule: a half goes to the even digit when it is not rounded up.
    ledger->doc.GetBasicData().DecimaliImporto.roundHalfUp = 0;
    // 0.125 is exact in binary, so it is a true half at two decimals and the result depends on the
    // rule alone: 0.12 to the even digit, 0.13 when halves go up.
    EXPECT_EQ(kind.FormatAmount(0.125L), "0.12");
    ledger->doc.GetBasicData().DecimaliImporto.roundHalfUp = 1;
    EXPECT_EQ(kind.FormatAmount(0.125L), "0.13");
}
