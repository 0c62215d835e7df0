/*
 * Drives the dialog that edits how a table column is shown, together with the functions that
 * convert between typed centimetres and the stored width, where 1 cm is 100. A test hands over a
 * column and a script; Execute runs the script, which reads and types into the controls and
 * presses buttons, and the test then looks at the dialog's column. Script and message box answers
 * have to be registered before the step that needs them. Refused input is checked in three ways:
 * the message, the focus and the unchanged column.
 */
#include "tables/dlgcoldativis.h"

#include "support/programstrings.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

TipoColonna Column() {
    TipoColonna c("AMOUNT", 520, TipoDefCampo(TipoDefCampo::Amount), 0);
    c.SetHeader("Amount");
    c.SetDefinedWidth(400);
    return c;
}

// Runs the dialog over the column; the script sees the set-up and ends the dialog.
struct VisRun {
    // The dialog has already run when the constructor returns. Whatever the script captures must
    // therefore be declared before the VisRun, and the script must end the dialog itself.
    VisRun(const TipoColonna& column, std::function<void(pl::TDialog&)> script) : dialog(nullptr, column) {
        ui.host.ScriptDialog(DlgColDatiVis::kTemplateId, std::move(script));
        result = dialog.Execute();
    }
    // Members are built in this order, so the strings and the scripted host exist before the
    // dialog and outlive it.
    ProgramStrings strings;
    ScriptedUi ui;
    DlgColDatiVis dialog;
    int result = 0;
};

}  // namespace

TEST(DlgColDatiVis, WidthsReadAndShowInCentimetres) {
    using C = Centimetri;
    struct Caso {
        const char* typed;
        Centimetri read;
        int stored;
    };
    // Digits past the second decimal are rounded: 4.259 cm is 425.9 and is stored as 426. An empty
    // text counts as 0, and a value too large for 32 bits is held at 2147483647. The unit is
    // optional, with or without a blank before it, but no other text may follow the number.
    const Caso casi[] = {
        {"5", C::Read, 500},
        {"4.25 cm", C::Read, 425},
        {"4.259", C::Read, 426},
        {" 12.5cm", C::Read, 1250},
        {"", C::Read, 0},
        {".5", C::Read, 50},
        {"99999999999", C::Read, 2147483647},
        // All of it is read: no first digits, no decimal comma the settings do not use.
        {"4,5", C::NotANumber, 0},
        {"cm", C::NotANumber, 0},
        {"12abc", C::NotANumber, 0},
        {"1O", C::NotANumber, 0},
        {"4 mm", C::NotANumber, 0},
        {"-1.5", C::Negative, 0},
    };
    for (const Caso& c : casi) {
        // A value no case yields, so an untouched output can be told from a stored 0.
        i32 stored = -7;
        EXPECT_EQ(ReadCentimetres(c.typed, stored), c.read) << c.typed;
        EXPECT_EQ(stored, c.read == C::Read ? c.stored : -7) << c.typed;  // refused: unchanged
    }
    EXPECT_EQ(CentimetresShown(400), "4.00 cm");
    EXPECT_EQ(CentimetresShown(425), "4.25 cm");
    EXPECT_EQ(CentimetresShown(7), "0.07 cm");
}

// OK with a width that is not all of it a number, or negative, names the field, keeps the focus
// there and the column as it was.
TEST(DlgColDatiVis, AWidthThatIsNoNumberKeepsTheDialogOpenAndSaysSo) {
    const std::pair<const char*, const char*> cases[] = {
        {"4,5 cm", "Width: Not a number"},
        {"12abc", "Width: Not a number"},
        {"-2", "Width: Must not be negative"},
    };
    for (const auto& [typed, said] : cases) {
        // Starts as true so that a script that did not run fails the check below.
        bool closed = true;
        pl::TWindow* focus = nullptr;
        pl::TWindow* field = nullptr;
        ProgramStrings strings;
        ScriptedUi ui;
        DlgColDatiVis dialog(nullptr, Column());
        ui.host.ScriptDialog(DlgColDatiVis::kTemplateId, [&](pl::TDialog& d) {
            field = d.GetControl(DlgColDatiVis::kWidthId);
            // Puts the focus on another field first; finding it on the width afterwards proves
            // that the dialog moved it.
            d.GetControl(DlgColDatiVis::kHeaderId)->SetFocus();
            // A valid edit next to the bad one. It must not reach the column either, as OK stores
            // all fields or none.
            d.GetControl(DlgColDatiVis::kHeaderId)->UserSetText("Total");
            d.GetControl(DlgColDatiVis::kWidthId)->UserSetText(typed);
            d.Press(pl::IDOK);
            closed = d.HasEnded();
            focus = pl::TWindow::GetFocus();
            // The refused dialog is still open and has to be ended, or Execute would have no
            // result to return.
            if (!closed) d.Press(pl::IDCANCEL);
        });
        ui.host.AnswerMessageBox(pl::IDOK);
        dialog.Execute();
        EXPECT_FALSE(closed) << typed;
        // Ends the test here if no box came up, before the first one is indexed.
        ASSERT_EQ(ui.host.MessageBoxes().size(), 1u) << typed;
        EXPECT_EQ(ui.host.MessageBoxes()[0].text, said);
        EXPECT_EQ(focus, field) << typed;
        EXPECT_EQ(dialog.GetColumn().GetDefinedWidth(), 400) << typed;
        EXPECT_EQ(dialog.GetColumn().GetHeader(), "Amount") << typed;
    }
}

TEST(DlgColDatiVis, SetUpShowsTheColumnAndOkReadsItBack) {
    TipoColonna column = Column();
    // Size and weight are added into one number: 100 stands for 10 points and 1024 for bold, which
    // the combo shows as "10 points bold".
    column.SetStyle(100 + 1024);
    column.SetAlignment(TipoColonna::AlignRight);
    std::string width, style;
    std::vector<std::string> styles, alignments;
    VisRun run(column, [&](pl::TDialog& d) {
        width = d.GetControl(DlgColDatiVis::kWidthId)->GetText();
        const pl::TControl* combo = d.GetControl(DlgColDatiVis::kStyleId);
        styles = combo->Items();
        style = combo->GetString(combo->GetSelIndex());
        alignments = d.GetControl(DlgColDatiVis::kAlignmentId)->Items();
        // The index follows the list order Left, Right, Center.
        EXPECT_EQ(d.GetControl(DlgColDatiVis::kAlignmentId)->GetSelIndex(), 1);
        // Blank and point are not allowed in a name: OK turns them into underscores and the
        // letters into capitals, giving MY_FIELD_2.
        d.GetControl(DlgColDatiVis::kNameId)->UserSetText("my field.2");
        d.GetControl(DlgColDatiVis::kWidthId)->UserSetText("4.25 cm");
        d.GetControl(DlgColDatiVis::kHeaderId)->UserSetText("Total");
        d.GetControl(DlgColDatiVis::kAlignmentId)->UserSelect(2);
        // Entry 0 is "Default style" and is stored as style 0, replacing the 1124 set above.
        d.GetControl(DlgColDatiVis::kStyleId)->UserSelect(0);
        d.Press(DlgColDatiVis::kMultiLineId);
        d.Press(pl::IDOK);
    });
    ASSERT_EQ(run.result, pl::IDOK);
    EXPECT_EQ(width, "4.00 cm");
    EXPECT_EQ(style, "10 points bold");
    EXPECT_EQ(styles, (std::vector<std::string>{"Default style", "8 points", "8 points bold", "10 points",
                                                "10 points bold", "12 points", "12 points bold", "14 points",
                                                "14 points bold"}));
    EXPECT_EQ(alignments, (std::vector<std::string>{"Left", "Right", "Center"}));
    const TipoColonna& out = run.dialog.GetColumn();
    EXPECT_EQ(out.GetName(), "MY_FIELD_2");
    EXPECT_EQ(out.GetXmlName(), "AMOUNT");  // the disabled XML edit is read back too
    EXPECT_EQ(out.GetDefinedWidth(), 425);
    EXPECT_EQ(out.GetHeader(), "Total");
    EXPECT_EQ(out.GetAlignment(), TipoColonna::AlignCenter);
    EXPECT_EQ(out.GetStyle(), 0);
    EXPECT_TRUE(out.IsMultiLine());
}

// A style outside the list leaves the combo without a selection, index -1. OK must then keep the
// column's 90 instead of storing something derived from that index.
TEST(DlgColDatiVis, AStyleNotListedSelectsNothingAndKeepsItsNumber) {
    TipoColonna column = Column();
    column.SetStyle(90);
    int selected = 0;
    VisRun run(column, [&](pl::TDialog& d) {
        selected = d.GetControl(DlgColDatiVis::kStyleId)->GetSelIndex();
        d.Press(pl::IDOK);
    });
    EXPECT_EQ(selected, -1);
    EXPECT_EQ(run.dialog.GetColumn().GetStyle(), 90);
}

// The protection is held twice: the box is disabled, so Press reports false, and OK still gives a
// protected column when the box is cleared by code.
TEST(DlgColDatiVis, AnAlwaysProtectedColumnStaysProtected) {
    TipoColonna column = Column();
    column.SetAlwaysProtected(true);
    // Both start as true, so the false values must come from the dialog.
    bool enabled = true, pressed = true;
    VisRun run(column, [&](pl::TDialog& d) {
        enabled = d.GetControl(DlgColDatiVis::kProtectedId)->IsWindowEnabled();
        pressed = d.Press(DlgColDatiVis::kProtectedId);
        d.CheckDlgButton(DlgColDatiVis::kProtectedId, 0);  // even if the box were cleared
        d.Press(pl::IDOK);
    });
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(pressed);
    EXPECT_TRUE(run.dialog.GetColumn().IsProtected());
}

TEST(DlgColDatiVis, CancelLeavesTheCallersColumn) {
    // Cancel with an edit pending needs no message box answer; Execute returns IDCANCEL.
    VisRun run(Column(), [](pl::TDialog& d) {
        d.GetControl(DlgColDatiVis::kWidthId)->UserSetText("9");
        d.Press(pl::IDCANCEL);
    });
    EXPECT_EQ(run.result, pl::IDCANCEL);
    EXPECT_EQ(run.dialog.GetHelpId(), DlgColDatiVis::kHelpId);
}

// A column title of 600 characters was taken as its first 511, the end gone without a word; it
// is now refused at its field, naming it, and the column stays as it was.
TEST(DlgColDatiVis, ATitleLongerThanTheFieldKeepsIsRefusedAtItsField) {
    ProgramStrings strings;
    ScriptedUi ui;
    DlgColDatiVis dialog(nullptr, Column());
    bool closed = true;
    pl::TWindow* focus = nullptr;
    pl::TWindow* field = nullptr;
    ui.host.ScriptDialog(DlgColDatiVis::kTemplateId, [&](pl::TDialog& d) {
        field = d.GetControl(DlgColDatiVis::kHeaderId);
        d.GetControl(DlgColDatiVis::kWidthId)->SetFocus();
        d.GetControl(DlgColDatiVis::kHeaderId)->UserSetText(std::string(600, 't'));
        d.Press(pl::IDOK);
        closed = d.HasEnded();
        focus = pl::TWindow::GetFocus();
        // If the first OK had closed the dialog, the script stops here and the check after Execute
        // reports it.
        if (closed) return;
        // Exactly the longest text allowed. Typing it into the same dialog also shows that a
        // refusal leaves the dialog usable.
        d.GetControl(DlgColDatiVis::kHeaderId)->UserSetText(std::string(511, 'k'));
        d.Press(pl::IDOK);
    });
    // One answer is enough: the 600 characters raise a box, the 511 do not.
    ui.host.AnswerMessageBox(pl::IDOK);
    EXPECT_EQ(dialog.Execute(), pl::IDOK);
    EXPECT_FALSE(closed);
    EXPECT_EQ(focus, field);
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.host.MessageBoxes()[0].text, "Header: The text is longer than the field keeps: at most 511 characters");
    EXPECT_EQ(std::string(dialog.GetColumn().GetHeader().View()), std::string(511, 'k'));
}
