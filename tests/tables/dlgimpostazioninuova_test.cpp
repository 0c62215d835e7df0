/*
 * Checks the dialog holding the defaults for new files: decimals, rounding and language. The run
 * helper queues the script and the error box answers, applies an optional mode to the finished
 * dialog and then executes it. What OK stored is read from the dialog's settings, which stay at
 * their starting values when the script ends in Cancel.
 */
#include "tables/dlgimpostazioninuova.h"

#include "support/italianlibrary.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Runs the dialog over settings with the script; OK's effect is read from the dialog.
struct SettingsRun {
    // Modes gets the dialog after construction and before Execute, the point where a switch such
    // as SetLanguageOnly can still shape what is shown. Left empty, it is skipped.
    SettingsRun(const ImpostazioniBase& settings, std::function<void(pl::TDialog&)> script,
        std::function<void(DlgImpostazioniNuova&)> modes = {}, int refusals = 0)
        : dialog(nullptr, settings) {
        ui.host.ScriptDialog(DlgImpostazioniNuova::kTemplateId, std::move(script));
        for (int i = 0; i < refusals; ++i) ui.host.AnswerMessageBox(pl::IDOK);
        if (modes) modes(dialog);
        result = dialog.Execute();
    }
    ScriptedUi ui;
    DlgImpostazioniNuova dialog;
    int result = 0;
};

// Types the decimals and presses OK; whether the dialog closed.
std::function<void(pl::TDialog&)> TypeDecimals(const char* text, bool* closed) {
    // Closed is captured as a pointer and written while the dialog runs, so the caller's variable
    // must outlive Execute.
    return [text, closed](pl::TDialog& d) {
        d.GetControl(DlgImpostazioniNuova::kDecimalsId)->UserSetText(text);
        d.Press(pl::IDOK);
        *closed = d.HasEnded();
        // Ends a refused dialog without storing, which is why the refused cases still expect the
        // old value.
        if (!*closed) d.Press(pl::IDCANCEL);
    };
}

}  // namespace

TEST(DlgImpostazioniNuova, DecimalsMustLieInZeroToSixAndEmptyIsZero) {
    ProgramStrings strings;
    ImpostazioniBase settings;
    // Starts at 2, a value that no accepted case stores, so a kept value can be told from a new
    // one.
    settings.DecimalAmount = 2;
    settings.DecimalAmountCurrency = 2;
    const char* const outOfRange = "Decimal points for amounts: Value out of range. Allowed: 0 - 6";
    const char* const notANumber = "Decimal points for amounts: Not a number";
    struct Caso {
        const char* typed;
        const char* said;
        int stored;
    };  // said nullptr: closes
    // Both ends count as valid: 6 and the empty edit (0) are stored, while 7 and -1 are refused.
    // Blanks around a number are ignored, so " 3 " gives 3.
    const Caso casi[] = {{"7", outOfRange, 2},
                         {"6", nullptr, 6},
                         {"", nullptr, 0},
                         {" 3 ", nullptr, 3},
                         {"-1", outOfRange, 2},
                         {"1.5", outOfRange, 2},
                         {"4294967297", outOfRange, 2},
                         // All of it is read: no word is 0, no first digits are taken.
                         {"x", notANumber, 2},
                         {"3x", notANumber, 2},
                         {"1O", notANumber, 2}};
    for (const Caso& c : casi) {
        bool closed = false;
        SettingsRun run(settings, TypeDecimals(c.typed, &closed), {}, c.said == nullptr ? 0 : 1);
        EXPECT_EQ(closed, c.said == nullptr) << c.typed;
        EXPECT_EQ(run.dialog.GetSettings().DecimalAmount, c.stored) << c.typed;
        if (c.said == nullptr) continue;
        ASSERT_EQ(run.ui.host.MessageBoxes().size(), 1u) << c.typed;
        EXPECT_EQ(run.ui.host.MessageBoxes()[0].text, c.said);
    }
}

TEST(DlgImpostazioniNuova, AHiddenCurrencyValueOutOfRangeStillBlocksOk) {
    ProgramStrings strings;
    ImpostazioniBase settings;
    // 9 lies above the limit of 6, and the field that holds it is hidden in this mode.
    settings.DecimalAmountCurrency = 9;
    bool closed = true, shown = true;
    SettingsRun run(settings, [&](pl::TDialog& d) {
        shown = d.GetControl(DlgImpostazioniNuova::kCurrencyDecimalsId)->IsShown();
        // The visible field gets a valid 2, so only the currency field can cause the refusal.
        TypeDecimals("2", &closed)(d);
    }, {}, 1);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(closed);
    ASSERT_EQ(run.ui.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(run.ui.host.MessageBoxes()[0].text,
              "Decimal points for amounts in foreign currency (multi-currency only): Value out of "
              "range. Allowed: 0 - 6");
}

TEST(DlgImpostazioniNuova, LanguageOnlyKeepsTheHiddenDecimalsAndStoresTheLanguageChosen) {
    ItalianLibraryGermanUser languages;
    ProgramStrings strings;
    ImpostazioniBase settings;
    settings.DecimalAmount = 3;
    settings.DecimalAmountCurrency = 4;
    settings.Round05Up = true;
    settings.LangIDNewFile = 0;
    std::vector<bool> visible;
    std::string selected;
    SettingsRun run(
        settings,
        [&](pl::TDialog& d) {
            // The first four ids are expected to be hidden and the last two shown, in this order.
            for (int id : {20, 21, 22, 25, 23, 24}) visible.push_back(d.GetControl(id)->IsShown());
            pl::TControl* combo = d.GetControl(DlgImpostazioniNuova::kLanguageId);
            selected = combo->GetString(combo->GetSelIndex());
            combo->UserSelect(combo->FindStringExact("Italiano"));
            // Rounding starts true, so this press turns it off; the last check shows that OK
            // stores it in this mode too.
            d.Press(DlgImpostazioniNuova::kRoundUpId);
            d.Press(pl::IDOK);
        },
        [](DlgImpostazioniNuova& d) { d.SetLanguageOnly(true); });
    EXPECT_EQ(run.result, pl::IDOK);
    EXPECT_EQ(visible, (std::vector<bool>{false, false, false, false, true, true}));
    // With position 0, rfind matches only at the very start, so this is a prefix test and text
    // after the prefix does not matter.
    EXPECT_EQ(selected.rfind("Default language", 0), 0u);  // LangIDNewFile 0
    // Picking "Italiano" by its name stores its language number, 16.
    EXPECT_EQ(run.dialog.GetSettings().LangIDNewFile, 16);
    EXPECT_EQ(run.dialog.GetSettings().DecimalAmount, 3);
    EXPECT_EQ(run.dialog.GetSettings().DecimalAmountCurrency, 4);
    EXPECT_FALSE(run.dialog.GetSettings().Round05Up);
}
