// Copying a double-entry document into a new one of another variant, the new year's document
// and the carrying of the balances into it, and the amounts in the document's formats.
#include "doubleentry/contdoppiabase.h"

#include "accounting/transactionlock.h"
#include "base/impostazionibase.h"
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
    KelCartella* CreateDocument(const CartellaAppDes& type) override {
        auto doc = std::make_unique<KelCartella>();
        CartellaAppDes fileType = type;
        if (CreateDocumentKind(doc.get(), fileType) == nullptr) return nullptr;
        return doc.release();
    }
    void AddDocument(KelCartella* document) override { added.emplace_back(document); }
    KelDataWindow* NewDocumentWindow(KelCartella* document) override {
        shown.push_back(document);
        return nullptr;
    }
    std::vector<std::unique_ptr<KelCartella>> added;
    std::vector<KelCartella*> shown;
};

class Conversion : public ::testing::Test {
protected:
    // A rechecked document of the variant: the chart of accounts and three transactions, one
    // with VAT where the variant has it.
    void Open(int number) {
        Close();
        ResetSettings();
        ledger = std::make_unique<Ledger>(number);
        ASSERT_NE(ledger->kind, nullptr);
        msgMgr->SetShowDialogs(false);
        ledger->AddChartOfAccounts();
        const bool vat = ledger->kind->GetVatCodesTable() != nullptr;
        ledger->AddStoredTransaction({{10, "20250201"}, {50, "1000"}, {51, "3000"}, {52, "500"}});
        ledger->AddStoredTransaction({{10, "20250202"}, {50, "4000"}, {51, "1000"}, {52, "120"}});
        ledger->AddStoredTransaction({{10, "20250203"},
                                      {50, "4200"},
                                      {51, "1000"},
                                      {52, "108"},
                                      {26, vat ? "V1" : ""},
                                      {20, "10"}});
        ledger->kind->RecheckAccounting();
        window = std::make_unique<RecordingWindow>(&ledger->doc);
        winMgr->AddWindow(window.get());
        ledger->doc.SetMainWindow(window.get());
    }
    ~Conversion() override { Close(); }
    void Close() {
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
        return Converted();
    }
    void RunConvert() {
        KindCommand command{2235, {}};
        ASSERT_TRUE(ledger->kind->Find(command));
        command.handler();
    }
    ContDoppiaBase* Converted() const {
        return host.added.empty() ? nullptr
                                  : dynamic_cast<ContDoppiaBase*>(host.added.back()->GetAction());
    }
    static std::string Cell(KDTabDati* table, int row, int field) {
        return Ledger::Cell(*table, row, field);
    }
    // The row of the account in the table; -1 when none.
    static int AccountRow(KDTabDati* accounts, const char* account) {
        int row = -1;
        return accounts->GetRows().FindRow(11, CStringA(account), row) ? row : -1;
    }

    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<StackNotifyChange> changeGuard;
    ScopedInstall<KelDataViewMgr> viewMgr;
    ScopedInstall<KelWinMgr> winMgr;
    ConvertingHost host;
    ScopedInstall<CartellaHost> installed{&host};
    ScriptedUi ui;
    std::unique_ptr<Ledger> ledger;
    std::unique_ptr<RecordingWindow> window;
};

}  // namespace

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
        ui.host.ScriptDialog(DlgInputBoxLista::kTemplateId, [&](pl::TDialog& dialog) {
            prompt = dialog.GetDlgItemText(DlgInputBoxLista::kPromptId);
            const pl::TControl* list = dialog.GetControl(DlgInputBoxLista::kListId);
            for (int i = 0; i < list->GetCount(); ++i) lines.push_back(list->GetString(i));
            dialog.Press(pl::IDCANCEL);
        });
        RunConvert();
        std::vector<std::string> expected;
        for (int number : c.offered) {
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
    EXPECT_TRUE(ledger->kind->CanConvertTo(CartellaAppDes(100, 110, 100)));
}

TEST_F(Conversion, IntoForeignCurrenciesEveryAmountIsInTheBasicCurrencyAndTheBalancesStay) {
    Open(100);
    const std::vector<std::string> accountsBefore = Ledger::Dump(ledger->Accounts());
    const std::vector<std::string> transactionsBefore = Ledger::Dump(ledger->Transactions());
    ContDoppiaBase* converted = Convert(2);
    ASSERT_NE(converted, nullptr);
    KelCartella* doc = converted->GetCartella();
    EXPECT_EQ(doc->GetBasicData().appDes.number, 120);
    EXPECT_TRUE(doc->IsModified());
    CStringA path;
    doc->GetPath(path);
    EXPECT_EQ(path, "");
    ASSERT_EQ(host.shown, std::vector<KelCartella*>{doc});
    EXPECT_EQ(converted->GetDatiBase().DivisaBase, "CHF");

    KDTabDati* accounts = converted->GetAccountsTable();
    for (const char* account : {"1000", "1010", "2000", "2800", "3000", "4000", "4200", ".10"}) {
        const int mine = AccountRow(&ledger->Accounts(), account);
        const int theirs = AccountRow(accounts, account);
        ASSERT_GE(theirs, 0) << account;
        EXPECT_EQ(Cell(accounts, theirs, 50), "CHF") << account;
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
    EXPECT_NE(Cell(transactions, 2, 30), "");
    EXPECT_EQ(Cell(&ledger->Accounts(), AccountRow(&ledger->Accounts(), "1010"), 50), "USD");
}

TEST_F(Conversion, WithoutVatTheVatColumnsOfTheTransactionsGo) {
    Open(110);
    ASSERT_NE(Cell(&ledger->Transactions(), 2, 30), "");
    ContDoppiaBase* converted = Convert(0);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->GetVatCodesTable(), nullptr);
    KDTabDati* transactions = converted->GetTransactionsTable();
    for (int f = 25; f <= 34; ++f) EXPECT_EQ(Cell(transactions, 2, f), "") << f;
    EXPECT_EQ(Cell(transactions, 2, 52), "108.00");
    EXPECT_EQ(Cell(&ledger->Transactions(), 2, 26), "V1");
}

TEST_F(Conversion, NoLockSurvivesInTheCopy) {
    Open(100);
    ASSERT_TRUE(ApplyTransactionLock(ledger->kind->GetDatiBase(), ledger->Transactions(),
                                     "20250228", 52, 0));
    ContDoppiaBase* copy = Convert(0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDatiBase().DataMaxBloccoRegistrazioni, "");
    KDTabDati* transactions = copy->GetTransactionsTable();
    for (int r = 0; r < transactions->RowCount(); ++r) {
        TipoRiga row;
        transactions->GetRow(r, row);
        EXPECT_EQ(row.GetProtection(), 0) << r;
        for (int f : {13, 14, 48, 49}) EXPECT_EQ(Cell(transactions, r, f), "") << r << " " << f;
    }
    EXPECT_EQ(ledger->kind->GetDatiBase().DataMaxBloccoRegistrazioni, "20250228");
    TipoRiga locked;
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
        ImpostazioniBase yen = *GetSettings();
        yen.DecimalAmount = 0;  // the last new file was a book in yen
        SetSettings(yen);
        KDTabDati& accounts = ledger->Accounts();
        CStringA opening("526.32");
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
            ui.host.ScriptDialog(DlgImpostazioniNuova::kTemplateId, [&, decimals, button](pl::TDialog& d) {
                proposed.push_back(d.GetDlgItemText(DlgImpostazioniNuova::kDecimalsId));
                d.GetControl(DlgImpostazioniNuova::kDecimalsId)->UserSetText(decimals);
                d.Press(button);
            });
        };
        // Whole units refused, then cancelled.
        pick();
        settings("0", pl::IDOK);
        ui.host.AnswerMessageBox(pl::IDOK);
        settings("0", pl::IDCANCEL);
        RunConvert();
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
        ContDoppiaBase* copy = (RunConvert(), Converted());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(proposed, std::vector<std::string>{"2"});
        KDTabDati* theirs = copy->GetAccountsTable();
        for (const char* account : {"1000", "1100", "1200", "3000", "11", "T"}) {
            int mine = AccountRow(&accounts, account), other = AccountRow(theirs, account);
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
        host.added.clear();
    }
}

TEST_F(Conversion, CancellingTheSettingsMakesNothing) {
    Open(100);
    ui.host.ScriptDialog(DlgInputBoxLista::kTemplateId, [](pl::TDialog& dialog) {
        dialog.GetControl(DlgInputBoxLista::kListId)->UserSelect(1);
        dialog.Press(pl::IDOK);
    });
    ui.host.PressInDialog(DlgImpostazioniNuova::kTemplateId, pl::IDCANCEL);
    RunConvert();
    EXPECT_TRUE(host.added.empty());
    EXPECT_TRUE(host.shown.empty());
}

// ---- the new year ----

TEST_F(Conversion, TheNewYearDocumentIsACopyWithoutTheWindowPlace) {
    Open(100);
    ledger->doc.SetBasicValue("10 10 300 200", "MAINWINDOW", "PLACEMENT", "Rect");
    ledger->doc.GetBasicData().Intestazione1 = "Books 2025";
    ContDoppiaBase* next = ledger->kind->CreateNewYearDocument();
    ASSERT_NE(next, nullptr);
    KelCartella* doc = next->GetCartella();
    EXPECT_EQ(doc->GetBasicData().appDes.number, 100);
    EXPECT_EQ(doc->GetBasicData().Intestazione1, "Books 2025");
    EXPECT_EQ(next->GetDatiBase().DivisaBase, "CHF");
    CStringA place;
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
        ledger->AddStoredTransaction(
            {{10, "20250204"}, {50, "4000"}, {51, "1000"}, {52, "10"}, {21, "30"}, {22, "40"}});
        ledger->kind->RecheckAccounting();
        KDTabDati& accounts = ledger->Accounts();
        std::vector<std::string> balances;
        for (int r = 0; r < accounts.RowCount(); ++r)
            balances.push_back(Ledger::Cell(accounts, r, 25));
        ledger->kind->CarryBalancesIntoNewYear(c.options);

        std::vector<std::string> carried;
        for (int r = 0; r < accounts.RowCount(); ++r) {
            const std::string account = Ledger::Cell(accounts, r, 11);
            for (int f : {25, 26, 27, 30, 31, 32, 33, 34})
                EXPECT_EQ(Ledger::Cell(accounts, r, f), "") << c.what << r;
            EXPECT_EQ(Ledger::Cell(accounts, r, 37), account.empty() ? "" : balances[r])
                << c.what << r;
            const std::string opening = Ledger::Cell(accounts, r, 24);
            if (opening.empty()) continue;
            EXPECT_EQ(opening, balances[r]) << c.what << r;
            carried.push_back(account);
        }
        EXPECT_EQ(carried, c.carried) << c.what;
        ASSERT_EQ(ledger->Transactions().RowCount(), 1) << c.what;
        TipoRiga row;
        ledger->Transactions().GetRow(0, row);
        EXPECT_EQ(row.GetFieldStore().MaxTag(), 0) << c.what;
    }
}

TEST_F(Conversion, WithCurrenciesTheNewYearOpensInTheAccountCurrencyAtTheLastRate) {
    Open(120);
    KDTabDati& accounts = ledger->Accounts();
    const int usd = AccountRow(&accounts, "1010");
    const std::string currencyBalance = Ledger::Cell(accounts, usd, 52);
    ASSERT_NE(currencyBalance, "");
    KDTabDati& rates = *ledger->kind->GetExchangeRatesTable();
    ASSERT_EQ(Ledger::Cell(rates, 0, 15), "0.95");
    RiportoAnnoNuovo options;
    options.riportaAperturaBilancio = true;
    ledger->kind->CarryBalancesIntoNewYear(options);
    EXPECT_EQ(Ledger::Cell(accounts, usd, 51), currencyBalance);
    EXPECT_EQ(Ledger::Cell(accounts, usd, 52), "");
    EXPECT_EQ(Ledger::Cell(accounts, usd, 24), "");
    EXPECT_EQ(CStringA(Ledger::Cell(rates, 0, 15).c_str()).ToLongDouble(), 0.9L);
}

// ---- amount formats ----

TEST_F(Conversion, StoredAmountsTakeTheDocumentFormats) {
    struct Caso {
        int number;
        int field;
        const char *stored, *formatted;
    };
    const Caso casi[] = {
        {100, 35, "12.5", "12.50"}, {100, 37, "0", ""},  {100, 24, "3", "3.00"},
        {120, 51, "3", "3.000"},    {120, 24, "3", "3"},  // a currency document's opening is
                                                          // computed
    };
    for (const Caso& c : casi) {
        Open(c.number);
        ledger->kind->GetDatiBase().formatoDivise.decimals = 3;
        KDTabDati& accounts = ledger->Accounts();
        TipoRiga row;
        accounts.GetRow(0, row);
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
    EXPECT_EQ(kind.FormatAmount(0), "");
    EXPECT_EQ(kind.FormatAmount(2.5L), "2.50");
    EXPECT_EQ(kind.FormatAmount(-1234.567L), "-1234.57");
    EXPECT_EQ(kind.FormatCurrencyAmount(0), "");
    EXPECT_EQ(kind.FormatCurrencyAmount(2.5L), "2.500");
    EXPECT_EQ(kind.FormatRate(0), "");
    EXPECT_EQ(kind.FormatRate(1.0L / 3), "0.333333333333");
    EXPECT_EQ(kind.FormatRate(0.9L), "0.900000000000");
    // The document's rounding rule: a half goes to the even digit when it is not rounded up.
    ledger->doc.GetBasicData().DecimaliImporto.roundHalfUp = 0;
    EXPECT_EQ(kind.FormatAmount(0.125L), "0.12");
    ledger->doc.GetBasicData().DecimaliImporto.roundHalfUp = 1;
    EXPECT_EQ(kind.FormatAmount(0.125L), "0.13");
}
