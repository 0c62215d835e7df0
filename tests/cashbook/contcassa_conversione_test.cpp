// Converting a cash book into a new one of another variant: the choice, the settings asked,
// the values the target lacks, the lock, the base data and the recheck.
#include "cashbook/contcassabase.h"

#include "accounting/newfileconversion.h"
#include "accounting/transactionlock.h"
#include "base/dlgavvisamessaggi.h"
#include "base/impostazionibase.h"
#include "documents/cartellahost.h"
#include "tables/dlgimpostazioninuova.h"
#include "platform/dialog.h"
#include "support/cashbookdocument.h"
#include "support/recordingview.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {


enum : int { kDate = 10, kCategory = 50, kIncrease = 51, kDecrease = 52, kCurrency2 = 60 };

// Makes the new documents with the cash-book kinds and keeps them.
class ConvertingHost : public CartellaHost {
public:
    pl::TWindow* GetClientWindow() override { return nullptr; }
    bool AskInputValue(pl::TWindow*, const CStringA&, int, CStringA&) override { return false; }
    KelCartella* CreateDocument(const CartellaAppDes& type) override {
        auto doc = std::make_unique<KelCartella>();
        CartellaAppDes fileType = type;
        if (kinds.CreateDocumentKind(doc.get(), fileType) == nullptr) return nullptr;
        return doc.release();
    }
    void AddDocument(KelCartella* document) override { added.emplace_back(document); }
    KelDataWindow* NewDocumentWindow(KelCartella* document) override {
        shown.push_back(document);
        return nullptr;
    }
    CashBookKinds kinds;
    std::vector<std::unique_ptr<KelCartella>> added;
    std::vector<KelCartella*> shown;
};

class Conversion : public ::testing::Test {
protected:
    void Open(int number) {
        Close();  // its globals go before the next document installs its own
        d = std::make_unique<CashBookDocument>(number);
        window = std::make_unique<RecordingWindow>(&d->book.doc);
        d->winMgr->AddWindow(window.get());
        d->book.doc.SetMainWindow(window.get());
    }
    ~Conversion() override { Close(); }
    void Close() {
        if (d == nullptr) return;
        d->winMgr->RemoveWindow(window.get());
        window.reset();
        d.reset();
    }
    // Chooses the variant by its line (0 to 3) and confirms the settings; the copy's recheck
    // lists what it finds in the Messages pane.
    ContCassaBase* Convert(int line) {
        ui.host.ScriptDialog(4022, [line](pl::TDialog& dialog) {
            dialog.GetControl(13)->UserSelect(line);
            dialog.Press(pl::IDOK);
        });
        ui.host.PressInDialog(DlgImpostazioniNuova::kTemplateId, pl::IDOK);
        KindCommand command{2235, {}};
        if (!d->kind->Find(command)) return nullptr;
        command.handler();
        if (host.added.empty()) return nullptr;
        return dynamic_cast<ContCassaBase*>(host.added.back()->GetAction());
    }
    static std::string Tr(ContCassaBase* kind, int row, int field) {
        CStringA text;
        kind->GetTransactionsTable()->GetCellText(row, field, text);
        return text.CStr();
    }
    // Every category's and group's balance.
    static std::map<std::string, std::string> Balances(ContCassaBase* kind) {
        std::map<std::string, std::string> out;
        KDTabDati* categories = kind->GetCategoriesTable();
        for (int r = 0; r < categories->RowCount(); ++r) {
            CStringA key, balance;
            categories->GetCellText(r, 11, key);
            if (!key.HasText()) categories->GetCellText(r, 10, key);
            categories->GetCellText(r, 25, balance);
            if (key.HasText()) out[key.CStr()] = balance.CStr();
        }
        return out;
    }

    ConvertingHost host;
    ScopedInstall<CartellaHost> installed{&host};
    std::unique_ptr<CashBookDocument> d;
    std::unique_ptr<RecordingWindow> window;
    ScriptedUi ui;
};

TEST_F(Conversion, WithoutVatTheVatValuesGoAndTheBaseDataCarryOver) {
    Open(110);
    d->Base().DataInizio = "20260101";
    d->Base().DataFine = "20261231";
    d->Base().DivisaBase = "CHF";
    ASSERT_TRUE(d->Write(0, kDate, "20260105"));
    ASSERT_TRUE(d->Write(0, kCategory, "COSTS"));
    ASSERT_TRUE(d->Write(0, 26, "V22"));
    ASSERT_TRUE(d->Write(0, kDecrease, "122"));
    ASSERT_EQ(d->Tr(0, 30), "22.00");
    ContCassaBase* converted = Convert(0);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->GetCartella()->GetBasicData().appDes.number, 100);
    EXPECT_EQ(converted->GetVatCodesTable(), nullptr);
    for (int f = 25; f <= 34; ++f) EXPECT_EQ(Tr(converted, 0, f), "") << f;
    EXPECT_EQ(Tr(converted, 0, kDecrease), "122.00");
    EXPECT_EQ(converted->GetDatiBase().DataInizio, "20260101");
    EXPECT_EQ(converted->GetDatiBase().DataFine, "20261231");
    EXPECT_EQ(converted->GetDatiBase().DivisaBase, "CHF");
    EXPECT_EQ(converted->GetDatiBase().SaldoConto, "-122.00");  // rechecked
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0], converted->GetCartella());
    EXPECT_EQ(d->Tr(0, 30), "22.00");  // the old document is untouched
}

TEST_F(Conversion, TheSecondCurrencyGoesOneWayAndStaysEmptyTheOther) {
    Open(140);
    d->Base().Divisa2 = "USD";
    d->Base().Divisa2_Molt = "1";
    d->Base().Divisa2_Cambio = "2";
    ASSERT_TRUE(d->Write(0, kDate, "20260105"));
    ASSERT_TRUE(d->Write(0, kCategory, "SALES"));
    ASSERT_TRUE(d->Write(0, kIncrease, "10"));
    ASSERT_EQ(d->Tr(0, kCurrency2), "20.00");
    ContCassaBase* without = Convert(0);
    ASSERT_NE(without, nullptr);
    for (int f : {60, 61, 62, 63}) EXPECT_EQ(Tr(without, 0, f), "") << f;
    EXPECT_EQ(without->GetDatiBase().Divisa2, "USD");
    EXPECT_EQ(without->GetDatiBase().Divisa2_Cambio, "2");

    Open(100);
    ASSERT_TRUE(d->Write(0, kDate, "20260105"));
    ASSERT_TRUE(d->Write(0, kCategory, "SALES"));
    ASSERT_TRUE(d->Write(0, kIncrease, "10"));
    ContCassaBase* with = Convert(2);
    ASSERT_NE(with, nullptr);
    EXPECT_EQ(with->GetCartella()->GetBasicData().appDes.number, 140);
    EXPECT_EQ(Tr(with, 0, kCurrency2), "");  // until recomputed
    EXPECT_EQ(Tr(with, 0, kIncrease), "10.00");
}

TEST_F(Conversion, TheOwnVariantGivesALockedCopyAndCancelGivesNothing) {
    Open(100);
    ASSERT_TRUE(d->Write(0, kDate, "20260105"));
    ASSERT_TRUE(d->Write(0, kCategory, "SALES"));
    ASSERT_TRUE(d->Write(0, kIncrease, "10"));
    ASSERT_TRUE(ApplyTransactionLock(d->Base(), *d->transactions, "20260131", kIncrease, kDecrease));
    ContCassaBase* copy = Convert(0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDatiBase().DataMaxBloccoRegistrazioni, "20260131");
    TipoRiga row;
    copy->GetTransactionsTable()->GetRow(0, row);
    EXPECT_EQ(row.GetProtection(), kLockedProtection);
    EXPECT_EQ(d->Base().DataMaxBloccoRegistrazioni, "20260131");

    ui.host.ScriptDialog(4022, [](pl::TDialog& dialog) { dialog.Press(pl::IDCANCEL); });
    KindCommand command{2235, {}};
    ASSERT_TRUE(d->kind->Find(command));
    command.handler();
    EXPECT_EQ(host.added.size(), 1u);
}

// The copy's figures are the book's, whatever decimals the last new file had: the book's own
// are proposed, and whole units, which would round its amounts, are refused with a word.
TEST_F(Conversion, TheCopyProposesTheBooksDecimalsAndRefusesOnesThatWouldRound) {
    Open(100);
    ImpostazioniBase yen = *GetSettings();
    yen.DecimalAmount = 0;
    SetSettings(yen);
    const struct {
        const char *date, *category;
        int field;
        const char* amount;
    } rows[] = {{"20260105", "SALES", kIncrease, "100.55"},
                {"20260106", "SALES", kDecrease, "30.10"},
                {"20260107", "COSTS", kIncrease, "37.65"}};
    for (int r = 0; r < 3; ++r) {
        ASSERT_TRUE(d->Write(r, kDate, rows[r].date));
        ASSERT_TRUE(d->Write(r, kCategory, rows[r].category));
        ASSERT_TRUE(d->Write(r, rows[r].field, rows[r].amount));
    }
    ASSERT_EQ(d->Cat("SALES", 25), "70.45");
    std::vector<std::string> proposed;
    auto settings = [&](const char* decimals, int button) {
        ui.host.ScriptDialog(DlgImpostazioniNuova::kTemplateId, [&, decimals, button](pl::TDialog& g) {
            proposed.push_back(g.GetDlgItemText(DlgImpostazioniNuova::kDecimalsId));
            g.GetControl(DlgImpostazioniNuova::kDecimalsId)->UserSetText(decimals);
            g.Press(button);
        });
    };
    ui.host.ScriptDialog(4022, [](pl::TDialog& dialog) {
        dialog.GetControl(13)->UserSelect(0);
        dialog.Press(pl::IDOK);
    });
    settings("0", pl::IDOK);
    ui.host.AnswerMessageBox(pl::IDOK);
    settings("2", pl::IDOK);
    KindCommand command{2235, {}};
    ASSERT_TRUE(d->kind->Find(command));
    command.handler();
    EXPECT_EQ(proposed, (std::vector<std::string>{"2", "0"}));
    ASSERT_FALSE(ui.host.MessageBoxes().empty());
    EXPECT_EQ(ui.host.MessageBoxes().back().text,
              "Amounts of this file have more decimals than chosen: the new file would round them");
    ASSERT_EQ(host.added.size(), 1u);
    auto* copy = dynamic_cast<ContCassaBase*>(host.added.back()->GetAction());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Tr(copy, 0, kIncrease), "100.55");
    EXPECT_EQ(Tr(copy, 1, kDecrease), "30.10");
    CStringA balance;
    int row = -1;
    ASSERT_TRUE(copy->GetCategoriesTable()->GetRows().FindRow(11, CStringA("SALES"), row));
    copy->GetCategoriesTable()->GetCellText(row, 25, balance);
    EXPECT_EQ(balance, CStringA("70.45"));
}

// A cash book with VAT, worked out by hand: the cash opens at 268.17; a sale of 200 with 2.5 %
// due on the net amount (cash 205.00) and a purchase of 100 with 8.1 % recoverable on the net
// amount (cash 108.10) are locked to 1/31; then a purchase of 122 with 22 % on the gross amount,
// a supplier's credit note of 50 on the net amount (cash back 54.05), a sale typed within the
// lock and one without a date, which the book leaves out. Cash: 297.12, in dollars at 2 a franc
// 594.24. Into
// every variant the cash stays, the rows left out stay out and the lock goes on; without VAT
// each row moves the cash it moved and its category takes the VAT with it.
TEST_F(Conversion, EveryVariantKeepsTheCashTheLockAndTheRowsLeftOut) {
    const std::map<std::string, std::string> withVat = {
        {"G1", "50.00"}, {"SALES", "200.00"}, {"COSTS", "-150.00"}, {"VATACC", "-21.05"},
        {".ADMIN", ""},  {",SHOP", ""},       {";CLIENT", ""}};
    const std::map<std::string, std::string> withoutVat = {
        {"G1", "28.95"}, {"SALES", "205.00"}, {"COSTS", "-176.05"}, {"VATACC", ""},
        {".ADMIN", ""},  {",SHOP", ""},       {";CLIENT", ""}};
    const struct {
        int source, line, target;
        bool vat, currency2;
    } cases[] = {
        {110, 0, 100, false, false}, {110, 1, 110, true, false}, {110, 3, 150, true, true},
        {150, 2, 140, false, true},  {150, 3, 150, true, true},  {150, 0, 100, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.source) + " into " + std::to_string(c.target));
        Open(c.source);
        d->Base().DataRegistrazioneObbligatoria = 0;
        d->Base().Divisa2 = "USD";
        d->Base().Divisa2_Molt = "1";
        d->Base().Divisa2_Cambio = "2";
        d->vatCodes->GetRows().AddRow(RowOf(
            {{11, "D25"}, {12, "Due net"}, {15, "1"}, {16, "2.5"}, {17, "VATACC"}, {18, "1"}}));
        d->vatCodes->GetRows().AddRow(
            RowOf({{11, "R81"}, {12, "Recoverable net"}, {16, "8.1"}, {17, "VATACC"}, {18, "1"}}));
        d->vatCodes->UpdateKeyIndex(true);
        const struct {
            const char *date, *category, *code;
            int field;
            const char* amount;
        } rows[] = {
            {"20260102", "", "", kIncrease, "268.17"},
            {"20260105", "SALES", "D25", kIncrease, "200"},
            {"20260110", "COSTS", "R81", kDecrease, "100"},
            {"20260205", "COSTS", "V22", kDecrease, "122"},
            {"20260210", "COSTS", "-R81", kIncrease, "50"},  // the credit note
            {"20260120", "SALES", "", kIncrease, "55"},
            {"", "SALES", "", kIncrease, "7"},
        };
        for (int r = 0; r < 7; ++r) {
            if (r == 3) {
                // Locked once their running balances are written, as after F9.
                d->kind->RecheckAccounting();
                d->msgMgr->SetShowDialogs(false);
                ASSERT_TRUE(ApplyTransactionLock(d->Base(), *d->transactions, "20260131", kIncrease,
                                                 kDecrease));
            }
            for (const auto& [field, text] : {std::pair<int, const char*>{kDate, rows[r].date},
                                              {kCategory, rows[r].category},
                                              {26, rows[r].code},
                                              {rows[r].field, rows[r].amount}}) {
                if (text[0] != 0) { ASSERT_TRUE(d->Write(r, field, text)) << r << " " << field; }
            }
        }
        // The rows left out are said, and the box's first answer stops the rest.
        ui.host.AnswerDialog(DlgAvvisaMessaggi::kTemplateId, DlgAvvisaMessaggi::kDontWarnResult);
        d->kind->RecheckAccounting();
        ASSERT_TRUE(VerifyTransactionLock(d->Base(), *d->transactions));
        ASSERT_EQ(d->Base().SaldoConto, "297.12");
        ASSERT_EQ(Balances(d->kind), withVat);

        d->ForgetMessages();
        ContCassaBase* copy = Convert(c.line);
        ASSERT_NE(copy, nullptr);
        // The copy's recheck says the rows left out in the Messages pane, with no box.
        const std::vector<std::string> told = d->Messages();
        EXPECT_NE(std::find(told.begin(), told.end(),
                            "Transaction not registered: Date prior or equal to the lock date"),
                  told.end());
        ASSERT_EQ(copy->GetCartella()->GetBasicData().appDes.number, c.target);
        EXPECT_EQ(copy->GetDatiBase().SaldoConto, "297.12");
        EXPECT_EQ(Balances(copy), c.vat ? withVat : withoutVat);
        if (!c.vat) {
            const char* const moved[][2] = {
                {"268.17", ""}, {"205.00", ""}, {"", "108.10"}, {"", "122.00"}, {"54.05", ""}};
            for (int r = 0; r < 5; ++r) {
                EXPECT_EQ(Tr(copy, r, kIncrease), moved[r][0]) << r;
                EXPECT_EQ(Tr(copy, r, kDecrease), moved[r][1]) << r;
            }
        }
        if (c.currency2 && c.source == 150) {
            EXPECT_EQ(Tr(copy, 1, kCurrency2), c.vat ? "400.00" : "410.00");
            EXPECT_EQ(Tr(copy, 4, 61), "594.24");
        }
        KDTabDati* transactions = copy->GetTransactionsTable();
        EXPECT_EQ(copy->GetDatiBase().DataMaxBloccoRegistrazioni, "20260131");
        for (int r = 0; r < 7; ++r) {
            TipoRiga row;
            transactions->GetRow(r, row);
            EXPECT_EQ(row.GetProtection(), r < 3 ? kLockedProtection : 0) << r;
            if (r < 5) { EXPECT_EQ(row.GetStatus(), 0) << r; }
            EXPECT_EQ(Tr(copy, r, 23), r >= 5 ? "1" : "") << r;  // left out
        }
        EXPECT_TRUE(VerifyTransactionLock(copy->GetDatiBase(), *transactions));
        EXPECT_TRUE(
            FiguresTheCopyChanged(d->book.doc, d->Base(), *copy->GetCartella(), copy->GetDatiBase())
                .empty());
        host.added.clear();
    }
}

}  // namespace
