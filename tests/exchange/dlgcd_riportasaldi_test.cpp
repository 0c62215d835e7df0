// The carry-forward choices: how they are stored, the accounts the dialog offers, the amount it
// proposes, the allocation controls it enables and what it reads back.
#include "exchange/dlgcd_riportasaldi.h"

#include "platform/dialog.h"
#include "platform/locale.h"
#include "tables/rigalist.h"
#include "yearendfixture.h"

namespace {

using Params = DlgCD_RiportaSaldi_Parametri;

// Puts the six flags in a fixed order, so that one comparison covers them all. The expected
// vectors in the tests follow this order; a new Params reads 1, 0, 1, 0, 0, 1.
std::vector<int> Flags(const Params& p) {
    return {p.riportaAperturaBilancio, p.riportaAperturaEconomico, p.riportaAperturaFB,
            p.riportaAperturaCC1,      p.riportaAperturaCC2,       p.riportaAperturaCCTerzo};
}

class CarryDialog : public YearEnd {
protected:
    // Runs the dialog over the ledger with the choices and the total; the script sees it open.
    int RunDialog(Params& p, const char* total, std::function<void(pl::TDialog&)> script) {
        // The dialog works on its own copy of the choices, filled before Execute and copied back
        // after it. The copy back happens whatever the answer, so a test can also see what a
        // cancelled or refused dialog left in p.
        DlgCD_RiportaSaldi dialog(window->GetWindow(), &Kind());
        dialog.GetParameters() = p;
        dialog.SetTotalToDivide(total);
        // The script has to be queued before Execute, which runs it while the dialog is open.
        ui.host.ScriptDialog(DlgCD_RiportaSaldi::kTemplateId, std::move(script));
        const int answer = dialog.Execute();
        p = dialog.GetParameters();
        return answer;
    }
};

}  // namespace

TEST(CarryChoices, NothingIsReadUntilStoredAndEveryValueComesBack) {
    RigaList rows;
    Params p;
    // Moved away from its default of 1, so a failed load that reset the choices to their defaults
    // would show.
    p.riportaAperturaBilancio = 0;
    EXPECT_FALSE(p.LoadSave(false, rows, "CONTA", "RIPORTASALDI"));
    EXPECT_EQ(Flags(p), (std::vector<int>{0, 0, 1, 0, 0, 1}));  // left as they were

    Params stored;
    stored.riportaAperturaEconomico = 1;
    stored.riportaAperturaFB = 0;
    stored.riportaAperturaCC2 = 1;
    stored.account[2] = "2800";
    stored.amount[2] = "-12.50";
    stored.total = "-272.00";
    EXPECT_TRUE(stored.LoadSave(true, rows, "CONTA", "RIPORTASALDI"));
    // The result of a save tells whether the rows changed, not whether the save worked, so
    // repeating the same save gives false.
    EXPECT_FALSE(stored.LoadSave(true, rows, "CONTA", "RIPORTASALDI"));  // nothing changed
    CStringA off;
    // A flag that is off is still written as an entry that can be found. Without it, loading could
    // not tell off from not stored, and riportaAperturaFB would keep its default of 1.
    EXPECT_TRUE(rows.GetParameter(off, "CONTA", "RIPORTASALDI", "riportaAperturaFB"));
    EXPECT_EQ(off, CStringA());
    // The position in the array is the suffix of the stored name: amount[2] is kept as Importo2.
    EXPECT_TRUE(rows.GetParameter(off, "CONTA", "RIPORTASALDI", "Importo2"));
    EXPECT_EQ(off, CStringA("-12.50"));

    Params loaded;
    EXPECT_FALSE(loaded.LoadSave(false, rows, "CONTA", "RIPRENDISALDI"));  // the other key
    ASSERT_TRUE(loaded.LoadSave(false, rows, "CONTA", "RIPORTASALDI"));
    EXPECT_EQ(Flags(loaded), (std::vector<int>{1, 1, 0, 0, 1, 1}));
    EXPECT_EQ(loaded.account[2], CStringA("2800"));
    EXPECT_EQ(loaded.amount[2], CStringA("-12.50"));
    EXPECT_EQ(loaded.total, CStringA("-272.00"));
    EXPECT_EQ(loaded.allocate, 0);  // profit and loss is carried
}

TEST_F(CarryDialog, TheAccountsOfferedAreABlankThenBalanceSheetAccountsInTheBasicCurrency) {
    struct Caso {
        int number;
        std::vector<std::string> offered;
    };
    const Caso casi[] = {
        {110, {" ", "1000", "1010", "1100", "1200", "2000", "2100", "2800"}},
        {130, {" ", "1000", "1100", "1200", "2000", "2100", "2800"}},  // 1010 is in USD
    };
    for (const Caso& c : casi) {
        Open(c.number);
        Params p;
        std::vector<std::string> offered;
        RunDialog(p, "", [&](pl::TDialog& d) {
            // The account fields have consecutive ids, so adding 2 reaches the third allocation
            // line. The whole list is compared, which fixes its order as well as its content.
            offered = d.GetControl(DlgCD_RiportaSaldi::kAccount0 + 2)->Items();
            d.Press(pl::IDCANCEL);
        });
        EXPECT_EQ(offered, c.offered) << c.number;
    }
}

TEST_F(CarryDialog, TheFirstAmountFollowsTheTotalUnlessTheUserChangedIt) {
    struct Caso {
        const char *amount, *storedTotal, *total, *shown;
    };
    // The stored amount is compared with the stored total. When they are equal the amount was only
    // a proposal and the new total replaces it: -100.00 against -100.00 becomes -1272.50. When
    // they differ, as -50.00 against -100.00, the user's amount stays, even with no new total.
    const Caso casi[] = {
        {"", "", "-1272.50", "-1272.50"},                // nothing yet
        {"-100.00", "-100.00", "-1272.50", "-1272.50"},  // the proposal of last time
        {"-50.00", "-100.00", "-1272.50", "-50.00"},     // typed by the user
        {"-50.00", "-100.00", "", "-50.00"},
        {"", "", "", ""},  // no totals row: nothing to propose
    };
    Open(110);
    for (const Caso& c : casi) {
        Params p;
        p.amount[0] = c.amount;
        p.total = c.storedTotal;
        std::string shown, total;
        RunDialog(p, c.total, [&](pl::TDialog& d) {
            shown = d.GetDlgItemText(DlgCD_RiportaSaldi::kAmount0);
            total = d.GetDlgItemText(DlgCD_RiportaSaldi::kTotal);
            d.Press(pl::IDOK);
        });
        EXPECT_EQ(shown, c.shown) << c.amount << " " << c.total;
        // The total is shown with a thousands separator, while the proposed amount has none. The
        // literal is enough here because -1272.50 is the only total in the table that is not
        // empty.
        EXPECT_EQ(total, std::string(c.total).empty() ? "" : "-1,272.50") << c.total;
        EXPECT_EQ(p.amount[0], CStringA(c.shown)) << c.amount << " " << c.total;
    }
}

TEST_F(CarryDialog, TheAllocationIsOpenOnlyWhenTheBalanceSheetIsCarriedWithoutProfitAndLoss) {
    Open(110);
    struct Caso {
        std::vector<int> clicks;
        bool enabled;
    };
    // The dialog opens with the balance sheet checked and profit and loss unchecked, so no click
    // leaves the allocation open. One click on either box closes it, and a second click on profit
    // and loss opens it again.
    const Caso casi[] = {
        {{}, true},
        {{DlgCD_RiportaSaldi::kProfitLoss}, false},
        {{DlgCD_RiportaSaldi::kBalanceSheet}, false},
        {{DlgCD_RiportaSaldi::kProfitLoss, DlgCD_RiportaSaldi::kProfitLoss}, true},
    };
    for (const Caso& c : casi) {
        Params p;
        std::vector<int> states;
        RunDialog(p, "", [&](pl::TDialog& d) {
            for (int id : c.clicks) d.GetControl(id)->UserClick();
            // These eight controls must switch together, while the off-balance box checked below
            // stays enabled in every case.
            for (int id : {30, 33, 34, 35, 36, 37, 38, 39})
                states.push_back(d.GetControl(id)->IsWindowEnabled() ? 1 : 0);
            EXPECT_TRUE(d.GetControl(DlgCD_RiportaSaldi::kOffBalance)->IsWindowEnabled());
            d.Press(pl::IDOK);
        });
        EXPECT_EQ(states, std::vector<int>(8, c.enabled ? 1 : 0)) << c.clicks.size();
        // OK derives allocate from the same two boxes, so the stored value agrees with what the
        // dialog showed as enabled.
        EXPECT_EQ(p.allocate, c.enabled ? 1 : 0);
    }
}

TEST_F(CarryDialog, OkReadsTheChecksAccountsAndAmountsInTheDocumentFormat) {
    Open(110);
    Params p;
    p.account[1] = "2000";
    EXPECT_EQ(RunDialog(p, "-272.00",
                        [](pl::TDialog& d) {
                            // The account set in p before the run is already in its field when the
                            // script starts, and it comes back unchanged after OK.
                            EXPECT_EQ(d.GetDlgItemText(DlgCD_RiportaSaldi::kAccount0 + 1), "2000");
                            d.GetControl(DlgCD_RiportaSaldi::kCostCentres1)->UserClick();
                            d.GetControl(DlgCD_RiportaSaldi::kCostCentresThird)->UserClick();
                            d.GetControl(DlgCD_RiportaSaldi::kAccount0)->UserSetText("2800");
                            // The three amounts cover the ways a field is read: 12.5 is completed
                            // to 12.50, while a zero and a field of blanks both come back as an
                            // empty amount.
                            d.GetControl(DlgCD_RiportaSaldi::kAmount0 + 0)->UserSetText("12.5");
                            d.GetControl(DlgCD_RiportaSaldi::kAmount0 + 1)->UserSetText("0");
                            d.GetControl(DlgCD_RiportaSaldi::kAmount0 + 2)->UserSetText("  ");
                            d.Press(pl::IDOK);
                        }),
              pl::IDOK);
    // Starting from 1, 0, 1, 0, 0, 1, the two clicks turn the fourth flag on and the last one off;
    // the others keep their defaults.
    EXPECT_EQ(Flags(p), (std::vector<int>{1, 0, 1, 1, 0, 0}));
    EXPECT_EQ(p.account[0], CStringA("2800"));
    EXPECT_EQ(p.account[1], CStringA("2000"));
    EXPECT_EQ(p.amount[0], CStringA("12.50"));
    EXPECT_EQ(p.amount[1], CStringA(""));
    EXPECT_EQ(p.amount[2], CStringA(""));
}

// Only an allocation that applies takes the account: with profit and loss carried, an account
// in another currency left in a line is no reason to refuse OK.
TEST_F(CarryDialog, AnAccountInAnotherCurrencyIsRefusedOnlyWhereItWouldTakeTheProfit) {
    Open(130);
    for (const bool profitLossCarried : {false, true}) {
        Params p;
        bool closed = false;
        RunDialog(p, "-272.00", [&](pl::TDialog& d) {
            if (profitLossCarried) d.GetControl(DlgCD_RiportaSaldi::kProfitLoss)->UserClick();
            // Account 1010 is in USD in this ledger and so is not in the offered list, but it can
            // still be typed. The check on OK has to catch it.
            d.GetControl(DlgCD_RiportaSaldi::kAccount0)->UserSetText("1010");
            if (!profitLossCarried) ui.host.AnswerMessageBox(pl::IDOK);  // the refusal
            d.Press(pl::IDOK);
            closed = d.HasEnded();
            // A refused OK leaves the dialog open, so the script cancels it to let Execute return.
            if (!closed) d.Press(pl::IDCANCEL);
        });
        EXPECT_EQ(closed, profitLossCarried);
    }
}

// An amount is taken only when all of it reads as one, in the regional form as typed or the
// stored one, and the document's format holds it exactly; any other is refused at its field,
// the focus kept there, with the choices as they were.
TEST_F(CarryDialog, AnAmountThatIsNotWhollyANumberKeepsTheDialogOpenAndSaysSo) {
    struct Caso {
        const char* locale;
        const char* typed;
        const char* stored;  // nullptr: refused
        const char* said;
    };
    // A row with a null said must be accepted and stored as given; the others must be refused with
    // that text. The same text can go either way with the locale: 1.234,50 is 1234.50 in de_DE and
    // not a number in en_US. Seventeen whole digits are taken alone but refused with .12 after
    // them.
    const Caso casi[] = {
        {"en_US", "1,234.50", "1234.50", nullptr},
        {"en_US", " -12.5 ", "-12.50", nullptr},
        {"de_DE", "1.234,50", "1234.50", nullptr},
        {"de_DE", "-0,5", "-0.50", nullptr},
        {"en_US", "12abc", nullptr, "Allocation profit/loss: Not a number"},
        {"en_US", "1O0", nullptr, "Allocation profit/loss: Not a number"},
        {"en_US", "CHF 500", nullptr, "Allocation profit/loss: Not a number"},
        {"en_US", "1.234,50", nullptr, "Allocation profit/loss: Not a number"},
        {"de_DE", "1,234.50", nullptr, "Allocation profit/loss: Not a number"},
        {"en_US", "12345678901234567.12", nullptr,
         "Allocation profit/loss: Upper value has reached maximum allowed"},
        // Past 18 digits at the amount's places; seventeen whole digits are held.
        {"en_US", "-1234567890123456789", nullptr,
         "Allocation profit/loss: Lower value has reached minimum allowed"},
        {"en_US", "-12345678901234567", "-12345678901234567.00", nullptr},
    };
    Open(110);
    for (const Caso& c : casi) {
        // The locale is set first, so the regional record on the next line is built with it
        // already in force. Both objects live for one pass and are destroyed in reverse order, so
        // no case leaves its separators to the next.
        ScopedUserLocale typing{pl::LocaleForPosixName(c.locale)};
        ScopedSetupInternazionale separators;
        Params p;
        // A recognisable old value in the line under test: after a refusal it must still be there,
        // which shows that the typed text did not reach the choices.
        p.amount[1] = "-7.00";
        bool closed = true;
        pl::TWindow* focus = nullptr;
        pl::TWindow* field = nullptr;
        const size_t before = ui.host.MessageBoxes().size();
        const int answer = RunDialog(p, "-272.00", [&](pl::TDialog& d) {
            field = d.GetControl(DlgCD_RiportaSaldi::kAmount0 + 1);
            // The focus is placed on another control first, so that finding it on the amount field
            // after OK means the refusal moved it there.
            d.GetControl(DlgCD_RiportaSaldi::kAccount0)->SetFocus();
            d.GetControl(DlgCD_RiportaSaldi::kAccount0 + 1)->UserSetText("2000");
            d.GetControl(DlgCD_RiportaSaldi::kAmount0 + 1)->UserSetText(c.typed);
            // A check box clicked meanwhile refuses nothing yet.
            d.GetControl(DlgCD_RiportaSaldi::kCostCentres1)->UserClick();
            if (c.said != nullptr) ui.host.AnswerMessageBox(pl::IDOK);
            d.Press(pl::IDOK);
            closed = d.HasEnded();
            // Read after OK and before the cancel, since closing the dialog would change the
            // focus.
            focus = pl::TWindow::GetFocus();
            if (!closed) d.Press(pl::IDCANCEL);
        });
        const std::string what = std::string(c.locale) + " " + c.typed;
        EXPECT_EQ(closed, c.said == nullptr) << what;
        if (c.said == nullptr) {
            EXPECT_EQ(answer, pl::IDOK) << what;
            EXPECT_EQ(p.amount[1], CStringA(c.stored)) << what;
            EXPECT_EQ(ui.host.MessageBoxes().size(), before) << what;
            continue;
        }
        ASSERT_EQ(ui.host.MessageBoxes().size(), before + 1) << what;
        EXPECT_EQ(ui.host.MessageBoxes().back().text, c.said) << what;
        // The dialog is local to RunDialog and gone by now, so the two pointers are only compared
        // and must not be used to reach the controls.
        EXPECT_EQ(focus, field) << what;
        EXPECT_EQ(p.amount[1], CStringA("-7.00")) << what;
    }
}
