// Converting a cash book into a new one of another variant: the choice, the settings asked,
// the values the target lacks, the lock, the base data and the recheck.
#include "cashbook/contcassabase.h"

#include "accounting/transactionlock.h"
#include "base/impostazionibase.h"
#include "documents/cartellahost.h"
#include "tables/dlgimpostazioninuova.h"
#include "platform/dialog.h"
#include "support/cashbookdocument.h"
#include "support/recordingview.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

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
    // Chooses the variant by its line (0 to 3) and confirms the settings.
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

TEST_F(Conversion, TheOwnVariantGivesAnUnlockedCopyAndCancelGivesNothing) {
    Open(100);
    ASSERT_TRUE(d->Write(0, kDate, "20260105"));
    ASSERT_TRUE(d->Write(0, kCategory, "SALES"));
    ASSERT_TRUE(d->Write(0, kIncrease, "10"));
    ASSERT_TRUE(ApplyTransactionLock(d->Base(), *d->transactions, "20260131", kIncrease, kDecrease));
    ContCassaBase* copy = Convert(0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDatiBase().DataMaxBloccoRegistrazioni, "");
    TipoRiga row;
    copy->GetTransactionsTable()->GetRow(0, row);
    EXPECT_NE(row.GetProtection(), kLockedProtection);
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

}  // namespace
