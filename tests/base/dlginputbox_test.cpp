/*
 * Each test plays the user of a modal input dialog: it queues a script with ScriptDialog, calls
 * Execute, and the script fills the edits and presses OK or Cancel. The script must be queued
 * before Execute, and so must the answer to a message box that OK is going to raise. A script that
 * presses Cancel after a refused OK does so to end the run. Afterwards the tests compare the
 * result, the texts seen inside the dialog and the message boxes the host recorded.
 */
#include "base/dlginputbox.h"

#include "base/dlgdateperiodo.h"
#include "base/setupinternazionale.h"
#include "platform/locale.h"
#include "support/scopedglobals.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Dates as the region writes them.
class Regional {
public:
    // The regional record is global to the program, so the life of this object bounds it: a test
    // declares one ahead of its dialogs, and the record is gone when the test ends.
    Regional() { CreateSetupInternazionale(); }
    ~Regional() { DestroySetupInternazionale(); }
};

// Types the text into edit 11, presses OK and reports whether the dialog closed; then
// cancels an open dialog so that the run ends.
bool OkCloses(ScriptedUi& ui, KelDialogWindow& dialog, const char* typed, std::string* rangeLine = nullptr,
              bool refusalTold = false) {
    // Filled by the script through a reference; this works because the script runs inside Execute
    // below, while the local is still alive.
    bool closed = false;
    ui.host.ScriptDialog(dialog.GetDialogId(), [&](pl::TDialog& d) {
        // Read before anything is typed, so this is the line as the dialog opened with it. A
        // hidden control gets its own mark, which keeps it apart from a visible but empty line.
        if (rangeLine != nullptr) *rangeLine = d.GetControl(12)->IsShown()
                                                   ? d.GetDlgItemText(12) : "(hidden)";
        d.GetControl(11)->UserSetText(typed);
        d.Press(pl::IDOK);
        // Has to be read before the Cancel below, which ends the dialog as well and would make a
        // refused OK look accepted.
        closed = d.HasEnded();
        if (!closed) d.Press(pl::IDCANCEL);
    });
    // The box comes up inside the press of OK, so its answer must already wait when Execute
    // starts. Callers pass true just for a refusal that tells the user something; a number outside
    // its range is tested with false.
    if (refusalTold) ui.host.AnswerMessageBox(pl::IDOK);
    dialog.Execute();
    return closed;
}

}  // namespace

// The same pair of numbers is checked twice: as the line shown to the user and as the rule that
// lets OK close.
TEST(DlgInputBoxMinMax, TheRangeLineAndTheBoundsDecideWhetherOkCloses) {
    ProgramStrings strings;
    struct Caso {
        int min, max;
        const char* typed;
        bool closes;
        const char* line;
    };
    // The line names only the bounds in force: 0 to 50 gives the upper one alone, 3 to 0 the lower
    // one alone, still followed by its two separating blanks.
    const Caso casi[] = {
        {0, 50, "-7", true, "Max :50"},  // a bound of 0 is no bound
        {0, 50, "50", true, "Max :50"},
        {0, 50, "51", false, "Max :50"},
        {1, 50, "0", false, "Min :1  Max :50"},
        {1, 50, "50", true, "Min :1  Max :50"},
        {1, 50, "51", false, "Min :1  Max :50"},
        {1, 10, "2.5", false, "Min :1  Max :10"},  // a fraction lies between no whole bounds
        {3, 0, "4", true, "Min :3  "},
    };
    for (const Caso& c : casi) {
        // A new host for each case, so that scripts and recorded boxes of one case cannot reach
        // the next.
        ScriptedUi ui;
        DlgInputBoxMinMax dialog(nullptr, "Rows", "");
        dialog.SetRange(c.min, c.max);
        std::string line;
        EXPECT_EQ(OkCloses(ui, dialog, c.typed, &line), c.closes) << c.min << ".." << c.max << " " << c.typed;
        EXPECT_EQ(line, c.line);
        // A refused case was ended by Cancel, so the result is compared only where OK closed the
        // dialog.
        if (c.closes) {
            EXPECT_EQ(dialog.GetResult(), c.typed);
        }
    }
}

// A number is taken only when all of it reads as one, and handed on in the stored form, so
// the row commands never read one by its first digits; any other text is told at the edit.
TEST(DlgInputBoxMinMax, ATextThatIsNotWhollyANumberIsToldAndTheResultIsStored) {
    ProgramStrings strings;
    Regional regional;
    struct Caso {
        const char* typed;
        const char* result;  // nullptr: refused with "Rows: Not a number"
    };
    // Accepted texts come back normalized: the blanks around 12 and the plus of +7 are gone. An
    // empty edit is accepted too and stays empty instead of turning into 0.
    const Caso casi[] = {
        {"12abc", nullptr}, {"1O0", nullptr}, {"x", nullptr}, {"150%", nullptr},
        {"3 4", nullptr},   {" 12 ", "12"},   {"+7", "7"},    {"", ""},
    };
    for (const Caso& c : casi) {
        ScriptedUi ui;
        DlgInputBoxMinMax dialog(nullptr, "Rows", "");
        dialog.SetRange(0, 50);
        // A null result serves twice: it queues the answer for the message box and expects OK to
        // leave the dialog open.
        EXPECT_EQ(OkCloses(ui, dialog, c.typed, nullptr, c.result == nullptr), c.result != nullptr)
            << c.typed;
        if (c.result != nullptr) {
            EXPECT_EQ(dialog.GetResult(), c.result) << c.typed;
            EXPECT_TRUE(ui.host.MessageBoxes().empty()) << c.typed;
            continue;
        }
        // An assertion that stops the test, because the next lines index the first box and would
        // read past an empty list.
        ASSERT_EQ(ui.host.MessageBoxes().size(), 1u) << c.typed;
        EXPECT_EQ(ui.host.MessageBoxes()[0].text, "Rows: Not a number");
        EXPECT_EQ(ui.host.MessageBoxes()[0].caption, "Error");
    }
}

// One text inside the bounds and one beyond each end: with B to D only C closes, A falls below and
// E above.
TEST(DlgInputBoxMinMax, TextBoundsCompareAsText) {
    for (const char* typed : {"C", "A", "E"}) {
        ScriptedUi ui;
        DlgInputBoxMinMax dialog(nullptr, "", "");
        dialog.SetTextRange("B", "D");
        EXPECT_EQ(OkCloses(ui, dialog, typed), std::string(typed) == "C") << typed;
    }
}

TEST(DlgInputBox, PlainInputHidesTheRangeLineAndDateInputRefusesABadDate) {
    ProgramStrings strings;
    ScriptedUi ui;
    DlgInputBox plain(nullptr, "Name", "old");
    std::string line;
    EXPECT_TRUE(OkCloses(ui, plain, "new", &line));
    EXPECT_EQ(line, "(hidden)");
    EXPECT_EQ(plain.GetResult(), "new");

    DlgInputBox date(nullptr, "Date", "");
    date.SetDate("20260115");
    // 45 and 13 cannot make a day and a month in either order, so the refusal does not hang on the
    // regional pattern.
    EXPECT_FALSE(OkCloses(ui, date, "45.13.2026", nullptr, true));
    // Both dialogs share one host, so a count of 1 also shows that the plain input raised no box.
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.host.MessageBoxes()[0].text, "\"45.13.2026\" Invalid date ");
    EXPECT_EQ(ui.host.MessageBoxes()[0].caption, "Error");
}

TEST(DlgInputBox, NumberModeShowsTheValueWithItsDecimalsAndZeroAsEmpty) {
    ScriptedUi ui;
    std::string shown[2];
    // Two scripts wait under the same template and are used in the order queued: the first Execute
    // fills shown[0], the second shown[1].
    for (std::string& s : shown)
        ui.host.ScriptDialog(DlgInputBox::kTemplateId, [&s](pl::TDialog& d) {
            s = d.GetDlgItemText(DlgInputBox::kEditId);
            d.Press(pl::IDCANCEL);
        });
    DlgInputBox a(nullptr, "", "");
    a.SetNumber(2.5L, 2, true);
    a.Execute();
    DlgInputBox b(nullptr, "", "x");
    // The number replaces the text given to the constructor: neither "x" nor "0.00" is shown for
    // 0.
    b.SetNumber(0, 2, true);
    b.Execute();
    EXPECT_EQ(shown[0], "2.50");
    EXPECT_EQ(shown[1], "");
}

// The number proposed is shown as the user would type it, so that OK on it unchanged gives it
// back: under German settings 1.25 of three places is "1,250", never "1.250", which reads as
// two numbers.
TEST(DlgInputBox, TheNumberProposedReadsBackAsItselfUnderGermanSettings) {
    ProgramStrings strings;
    // The locale comes before the regional record, so the record is created while the German
    // settings are in force; at the end the two are undone in reverse order.
    ScopedUserLocale locale{pl::LocaleForPosixName("de_DE")};
    ScopedSetupInternazionale regional;
    ScriptedUi ui;
    std::string shown;
    bool closed = false;
    ui.host.ScriptDialog(DlgInputBox::kTemplateId, [&](pl::TDialog& d) {
        shown = d.GetDlgItemText(DlgInputBox::kEditId);
        d.Press(pl::IDOK);
        closed = d.HasEnded();
        if (!closed) d.Press(pl::IDCANCEL);
    });
    DlgInputBox box(nullptr, "Rate", "");
    box.SetNumber(1.25L, 3, true);
    box.Execute();
    EXPECT_EQ(shown, "1,250");
    EXPECT_TRUE(closed);
    // The edit shows the decimal comma, but the result is in the stored form with a point, keeping
    // the three places asked for.
    EXPECT_EQ(box.GetResult(), "1.250");
    EXPECT_TRUE(ui.host.MessageBoxes().empty());
}

TEST(DlgInputBoxPassword, OkTakesTheTextAndCancelNothing) {
    ScriptedUi ui;
    // The controls are checked inside the script because the dialog object is handed to it alone;
    // outside, only the return value of Execute and the result can be seen.
    ui.host.ScriptDialog(DlgInputBoxPassword::kTemplateId, [](pl::TDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(DlgInputBoxPassword::kPromptId), "Password");
        d.GetControl(DlgInputBoxPassword::kEditId)->UserSetText("secret");
        d.Press(pl::IDOK);
    });
    DlgInputBoxPassword dialog(nullptr, "Password");
    EXPECT_EQ(dialog.Execute(), pl::IDOK);
    EXPECT_EQ(dialog.GetResult(), "secret");
}

// The line break must come back as the same CR LF pair that was typed, neither joined nor cut at
// the first line.
TEST(DlgTestoInput, TheTextComesBackEdited) {
    ScriptedUi ui;
    ui.host.ScriptDialog(DlgTestoInput::kTemplateId, [](pl::TDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(DlgTestoInput::kEditId), "one");
        d.GetControl(DlgTestoInput::kEditId)->UserSetText("one\r\ntwo");
        d.Press(pl::IDOK);
    });
    DlgTestoInput dialog(nullptr, "one");
    EXPECT_EQ(dialog.Execute(), pl::IDOK);
    EXPECT_EQ(dialog.GetText(), "one\r\ntwo");
}

TEST(DlgDatePeriodo, AnOpenEndIsAcceptedAndAMonth13IsRefusedAndStays) {
    ProgramStrings strings;
    Regional regional;
    ScriptedUi ui;
    bool stayed = false;
    ui.host.ScriptDialog(DlgDatePeriodo::kTemplateId, [&](pl::TDialog& d) {
        d.GetControl(DlgDatePeriodo::kStartId)->UserSetText("13.13.2026");
        d.Press(pl::IDOK);
        // Two conditions in one flag, taken before Cancel: the dialog is still open, and the edit
        // keeps the wrong text for the user to correct instead of going back to the old start.
        stayed = !d.HasEnded() && d.GetDlgItemText(DlgDatePeriodo::kStartId) == "13.13.2026";
        d.Press(pl::IDCANCEL);
    });
    ui.host.AnswerMessageBox(pl::IDOK);
    DlgDatePeriodo refused(nullptr);
    refused.SetPeriod("20260101", "20261231");
    EXPECT_EQ(refused.Execute(), pl::IDCANCEL);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.host.MessageBoxes()[0].text, "\"13.13.2026\" Invalid date ");
    // After Cancel the period is the one set before, untouched by what was typed.
    EXPECT_EQ(refused.GetStart(), "20260101");

    ui.host.ScriptDialog(DlgDatePeriodo::kTemplateId, [](pl::TDialog& d) {
        d.GetControl(DlgDatePeriodo::kEndId)->UserSetText("");
        d.Press(pl::IDOK);
    });
    DlgDatePeriodo open(nullptr);
    open.SetPeriod("20261231", "20260101");  // the end need not follow the start
    EXPECT_EQ(open.Execute(), pl::IDOK);
    EXPECT_EQ(open.GetStart(), "20261231");
    // The cleared end comes back as an empty text, which stands for a period without an end.
    EXPECT_EQ(open.GetEnd(), "");
}
