/*
 * Drives the page setup dialog for printing tables. A setup goes into the dialog, a script reads
 * or changes the controls while Execute runs, and GetPageSetup gives back the result, which after
 * Cancel or a refused OK is the setup from before. Margins are stored with 100 for 1 cm, and the
 * sign of the zoom says whether the print is reduced to the page width. Tests of accepted values
 * go through one helper; tests of refusals build the dialog themselves, as they also need its
 * message boxes and focus.
 */
#include "tables/dlgdeftabstampa.h"

#include "platform/locale.h"
#include "support/programstrings.h"
#include "support/scopedglobals.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

namespace {

using D = DlgDefTabStampa;

// Runs the dialog on the setup; the script reads and types into the controls, then presses a
// button. The setup as the dialog gives it back.
DefStruTabStampa RunSetup(const DefStruTabStampa& setup, const std::function<void(pl::TDialog&)>& script,
                     int* result = nullptr) {
    // Created before the dialog and destroyed after it, so the dialog has its scripted host for
    // its whole life.
    ScriptedUi ui;
    D dialog(nullptr, setup);
    ui.host.ScriptDialog(D::kTemplateId, script);
    // Returns once the script has ended the dialog, so each script must finish with OK or Cancel.
    const int r = dialog.Execute();
    if (result != nullptr) *result = r;
    DefStruTabStampa out;
    // Read after either button, which lets a test see that Cancel kept the old values.
    dialog.GetPageSetup(out);
    return out;
}

// The cast holds because the scripts using these helpers are run for a D dialog. A script for
// another dialog class must not call them.
std::string Text(pl::TDialog& d, int id) { return std::string(static_cast<D&>(d).GetItemText(id).View()); }
void Type(pl::TDialog& d, int id, const char* text) { static_cast<D&>(d).SetItemText(id, text); }

TEST(DlgDefTabStampa, ShowsMarginsInCentimetresTheZoomAndItsSign) {
    DefStruTabStampa s;
    s.marginLeft = 100;
    s.marginTop = 250;
    // The minus is not shown in the zoom field: -80 appears as 80 with the reduce box checked.
    s.zoom = -80;
    s.includeGrid = 1;
    s.includeFileHeader = 0;
    RunSetup(s, [](pl::TDialog& d) {
        auto& dlg = static_cast<D&>(d);
        EXPECT_EQ(Text(d, D::MarginLeft), "1.00 cm");
        EXPECT_EQ(Text(d, D::MarginTop), "2.50 cm");
        EXPECT_EQ(Text(d, D::Zoom), "80");
        EXPECT_TRUE(dlg.IsButtonChecked(D::ReduceToWidth));
        EXPECT_TRUE(dlg.IsButtonChecked(D::Grid));
        EXPECT_FALSE(dlg.IsButtonChecked(D::FileHeader));
        // Not set above, so this is the default of the setup.
        EXPECT_TRUE(dlg.IsButtonChecked(D::ColumnHeaders));
        d.RouteCommand(pl::IDCANCEL);
    });
}

TEST(DlgDefTabStampa, ReadsMarginsAndTheZoomWithinItsRange) {
    struct Case { const char* margin; int marginOut; const char* zoom; bool reduce; int zoomOut; };
    // Both ends of the zoom range, 30 and 300, are accepted. The reduce box gives the sign: 30
    // with the box checked is stored as -30. The unit may be in capitals, and blanks around margin
    // and zoom are ignored.
    const Case cases[] = {
        {"1.5 cm", 150, "30", true, -30},
        {"2", 200, "300", false, 300},
        {"1.25cm", 125, "120", false, 120},
        {" 0.5 CM ", 50, " 120 ", false, 120},
        {"", 0, " ", true, -30},  // no margin, and no zoom: the least
    };
    for (const Case& c : cases) {
        const DefStruTabStampa out = RunSetup(DefStruTabStampa(), [&c](pl::TDialog& d) {
            Type(d, D::MarginBottom, c.margin);
            Type(d, D::Zoom, c.zoom);
            static_cast<D&>(d).CheckButton(D::ReduceToWidth, c.reduce);
            d.RouteCommand(pl::IDOK);
        });
        EXPECT_EQ(out.marginBottom, c.marginOut) << c.margin;
        EXPECT_EQ(out.zoom, c.zoomOut) << c.zoom;
        EXPECT_EQ(out.marginLeft, 100) << c.margin;  // untouched fields read back as shown
    }
}

// OK refuses a margin that is no number, or margins that leave no room for a row on the sheet
// (A4 here), naming the field and putting the focus there; the setup is kept as it was.
TEST(DlgDefTabStampa, RefusesMarginsThatAreNoNumberOrLeaveNoRoomForARow) {
    ProgramStrings strings;
    struct Case {
        const char *left, *right, *top, *bottom;
        bool landscape;
        const char* said;  // nullptr: accepted
        int focus;
    };
    // A4 is 21 by 29.7 cm. Upright, 15 + 15 exceeds the height, and 11 + 10 uses up the whole
    // width. Across, the height is 21, so 10 + 10 leaves 1 cm, too little for a row, while upright
    // the same margins leave 9.7. When a pair is too large, the focus goes to the larger margin,
    // or to the second one if they are equal: 16 and 15 to the top, 15 and 15 to the bottom.
    const Case cases[] = {
        {"1", "1", "abc", "1", false, "Top: Not a number", D::MarginTop},
        {"1", "cm", "1", "1", false, "Right: Not a number", D::MarginRight},
        // All of it is read: no first digits, no negative margin, no decimal comma that the
        // settings do not use.
        {"1", "1", "1,5 cm", "1", false, "Top: Not a number", D::MarginTop},
        {"1", "1", "1", "2x", false, "Bottom: Not a number", D::MarginBottom},
        {"-2", "1", "1", "1", false, "Left: Must not be negative", D::MarginLeft},
        {"1", "1", "1", "-99999999", false, "Bottom: Must not be negative", D::MarginBottom},
        {"1", "1", "99999999999", "1", false, "Top + Bottom: No room left on the page for a row",
         D::MarginTop},
        {"1", "1", "15", "15", false, "Top + Bottom: No room left on the page for a row",
         D::MarginBottom},
        {"1", "1", "16 cm", "15", false, "Top + Bottom: No room left on the page for a row",
         D::MarginTop},
        {"11", "10", "1", "1", false, "Left + Right: No room left on the page for a row",
         D::MarginLeft},
        {"1", "1", "10", "10", true, "Top + Bottom: No room left on the page for a row",
         D::MarginBottom},
        {"1", "1", "10", "10", false, nullptr, 0},
        {"10", "10", "1", "1", true, nullptr, 0},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        bool closed = false;
        pl::TWindow* focus = nullptr;
        pl::TWindow* expectedFocus = nullptr;
        D dialog(nullptr, DefStruTabStampa());
        ui.host.ScriptDialog(D::kTemplateId, [&](pl::TDialog& d) {
            auto& dlg = static_cast<D&>(d);
            // The zoom is no expected target in this table, so a margin with the focus got it from
            // the refused OK.
            d.GetControl(D::Zoom)->SetFocus();
            // Set before OK, since the orientation decides which sheet side each pair of margins
            // is measured against.
            dlg.CheckButton(D::Landscape, c.landscape);
            for (auto [id, text] : {std::pair{D::MarginLeft, c.left}, std::pair{D::MarginRight, c.right},
                                    std::pair{D::MarginTop, c.top}, std::pair{D::MarginBottom, c.bottom}})
                d.GetControl(id)->UserSetText(text);
            d.Press(pl::IDOK);
            closed = d.HasEnded();
            focus = pl::TWindow::GetFocus();
            // Fetched inside the script, while the dialog is running; accepted cases expect no
            // field.
            if (c.focus != 0) expectedFocus = d.GetControl(c.focus);
            // A refused OK leaves the dialog open, and Execute needs it ended.
            if (!closed) d.Press(pl::IDCANCEL);
        });
        if (c.said != nullptr) ui.host.AnswerMessageBox(pl::IDOK);
        dialog.Execute();
        const std::string what = std::string(c.top) + "/" + c.bottom + "/" + c.left + "/" + c.right;
        EXPECT_EQ(closed, c.said == nullptr) << what;
        DefStruTabStampa out;
        dialog.GetPageSetup(out);
        if (c.said == nullptr) {
            // The accepted cases have whole numbers as top margin, so "10" must be stored as 1000.
            EXPECT_EQ(out.marginTop, std::atoi(c.top) * 100) << what;
            continue;
        }
        EXPECT_EQ(out.marginTop, 100) << what;  // a refused OK keeps the setup as it was
        ASSERT_EQ(ui.host.MessageBoxes().size(), 1u) << what;
        EXPECT_EQ(ui.host.MessageBoxes()[0].text, c.said);
        EXPECT_EQ(focus, expectedFocus) << what;
    }
}

// OK refuses a zoom that is not all of it a whole number within 30 - 300, naming the field and
// putting the focus there; nothing is clamped or read from its first digits.
TEST(DlgDefTabStampa, RefusesAZoomThatIsNoNumberOrOutOfItsRange) {
    ProgramStrings strings;
    // 150.5 is a number but not a whole one, so it gets the range message. 4294967396 is 2 to the
    // power of 32 plus 100 and would pass as 100 if cut to 32 bits. In 1O0 the middle character is
    // a letter.
    const std::pair<const char*, const char*> cases[] = {
        {"150%", "% Zoom: Not a number"},
        {"1O0", "% Zoom: Not a number"},
        {"12abc", "% Zoom: Not a number"},
        {"abc", "% Zoom: Not a number"},
        {"500", "% Zoom: Value out of range. Allowed: 30 - 300"},
        {"20", "% Zoom: Value out of range. Allowed: 30 - 300"},
        {"-2", "% Zoom: Value out of range. Allowed: 30 - 300"},
        {"150.5", "% Zoom: Value out of range. Allowed: 30 - 300"},
        {"4294967396", "% Zoom: Value out of range. Allowed: 30 - 300"},
    };
    for (const auto& [typed, said] : cases) {
        ScriptedUi ui;
        // Initially true, so the check fails unless the script has run and found the dialog open.
        bool closed = true;
        pl::TWindow* focus = nullptr;
        pl::TWindow* field = nullptr;
        DefStruTabStampa setup;
        // A valid zoom that none of the cases contains, so a clamped or partly read value would be
        // noticed.
        setup.zoom = 80;
        D dialog(nullptr, setup);
        ui.host.ScriptDialog(D::kTemplateId, [&](pl::TDialog& d) {
            field = d.GetControl(D::Zoom);
            // Starts from a margin field, so the zoom has the focus afterwards just if the dialog
            // put it there.
            d.GetControl(D::MarginTop)->SetFocus();
            d.GetControl(D::Zoom)->UserSetText(typed);
            d.Press(pl::IDOK);
            closed = d.HasEnded();
            focus = pl::TWindow::GetFocus();
            if (!closed) d.Press(pl::IDCANCEL);
        });
        ui.host.AnswerMessageBox(pl::IDOK);
        dialog.Execute();
        EXPECT_FALSE(closed) << typed;
        ASSERT_EQ(ui.host.MessageBoxes().size(), 1u) << typed;
        EXPECT_EQ(ui.host.MessageBoxes()[0].text, said);
        EXPECT_EQ(ui.host.MessageBoxes()[0].caption, "Error");
        EXPECT_EQ(focus, field) << typed;
        DefStruTabStampa out;
        dialog.GetPageSetup(out);
        EXPECT_EQ(out.zoom, 80) << typed;  // the setup is kept as it was
    }
}

// The header edits are not shown, yet OK reads them like the others. They have to be filled from
// the setup, or the two texts would be lost.
TEST(DlgDefTabStampa, TheHiddenHeaderEditsPassTheirTextsThroughAndCancelKeepsAll) {
    DefStruTabStampa s;
    s.header1 = "Journal";
    s.header2 = "2026";
    int result = 0;
    DefStruTabStampa out = RunSetup(s, [](pl::TDialog& d) {
        EXPECT_FALSE(d.ChildWithId(D::Header1)->IsShown());
        EXPECT_FALSE(d.ChildWithId(D::StandardValues)->IsShown());
        static_cast<D&>(d).CheckButton(D::Landscape, true);
        static_cast<D&>(d).CheckButton(D::RowNumbers, true);
        d.RouteCommand(pl::IDOK);
    }, &result);
    EXPECT_EQ(result, pl::IDOK);
    EXPECT_EQ(out.header1, "Journal");
    EXPECT_EQ(out.header2, "2026");
    EXPECT_EQ(out.landscape, 1);
    EXPECT_EQ(out.includeRowNumbers, 1);

    // The same setup again, now with Cancel: the typed 9 cm would be 900, but the margin stays at
    // 100.
    out = RunSetup(s, [](pl::TDialog& d) {
        Type(d, D::MarginLeft, "9 cm");
        d.RouteCommand(pl::IDCANCEL);
    }, &result);
    EXPECT_EQ(result, pl::IDCANCEL);
    EXPECT_EQ(out.marginLeft, 100);
}

}  // namespace

// Under settings with a decimal comma a margin is typed with it; the point of the shown form
// still reads.
TEST(DlgDefTabStampa, ADecimalCommaReadsWhereTheSettingsUseOne) {
    // Both scopes must be in place before the dialog is built, and they last for all the cases.
    ScopedUserLocale locale{pl::LocaleForPosixName("de_DE")};
    ScopedSetupInternazionale regional;
    // The third case is the form the dialog itself shows. Its point must be read as a decimal
    // sign, giving 250; taken as a thousands separator it would make 250 cm.
    const std::pair<const char*, int> cases[] = {
        {"2,5", 250}, {"2,5 cm", 250}, {"2.50 cm", 250}, {"0,75", 75}};
    for (const auto& [typed, tenthsMm] : cases) {
        const DefStruTabStampa out = RunSetup(DefStruTabStampa(), [&](pl::TDialog& d) {
            Type(d, D::MarginTop, typed);
            d.RouteCommand(pl::IDOK);
        });
        EXPECT_EQ(out.marginTop, tenthsMm) << typed;
    }
}
