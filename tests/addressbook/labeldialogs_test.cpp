// The label dialogs run modally on the scripted host: the print dialog with its check of the
// first label, the layout dialog and the field list dialog.
#include "addressbook/datilabeldlg.h"
#include "addressbook/disponicampilabeldlg.h"
#include "addressbook/stampalabeldlg.h"

#include "base/impostazionibase.h"
#include "platform/dialog.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"
#include "support/stdstring.h"
#include "tables/colonnalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the three label dialogs against a scripted host and compares the layout each one returns
// with what the script typed and pressed. A script is registered for a template id first and runs
// inside Execute, where it reads controls, presses buttons and must finally end the dialog.
// Results leave the script through local variables captured by reference. The print dialog can
// open the other two from its own script, so scripts may nest. Each dialog works on its own copy
// of the layout, and the tests compare that copy with the fixture's.
ColonnaList Columns() {
    ColonnaList list(CStringA("Addresses"));
    // The last column deliberately has the number 1010, which in a field list means a return; the
    // field dialog must refuse to add it.
    const std::pair<const char*, int> columns[] = {
        {"Name", 11}, {"Surname", 12}, {"Town", 18}, {"Odd", 1010}};
    for (const auto& [name, field] : columns)
        list.InsertColumnAt(TipoColonna(CStringA(name), field, TipoDefCampo(), 100), -1);
    return list;
}

std::vector<int> Entries(const StruStampaEtichette& layout) {
    std::vector<int> out;
    // Entries count from 1 and the first zero ends the list, so an empty layout gives an empty
    // vector.
    for (int n = 1; layout.EntryAt(n) != 0; ++n) out.push_back(layout.EntryAt(n));
    return out;
}

// Gives every test fresh columns and a default layout: 3 labels across, 8 down and no field
// entries. The limits and expected values in the tests below build on those defaults.
class LabelDialogs : public ::testing::Test {
protected:
    using Script = std::function<void(pl::TDialog&)>;

    ScopedSettings settings;
    ProgramStrings strings;
    ScriptedUi ui;
    ColonnaList columns = Columns();
    StruStampaEtichette layout;
};

// --- print dialog -------------------------------------------------------------------------------

TEST_F(LabelDialogs, ThePrintDialogStartsFromTheFirstLabelAndOneCopy) {
    // None of these values may show up in the dialog: each run starts again at the first label
    // with one copy, whatever the layout passed in says.
    layout.firstRow = 4;
    layout.firstColumn = 2;
    layout.copies = 5;
    StampaLabelDlg dialog(nullptr, columns, layout);
    std::vector<std::string> shown;
    ui.host.ScriptDialog(StampaLabelDlg::kTemplateId, [&](pl::TDialog& d) {
        for (int id : {StampaLabelDlg::FirstColumn, StampaLabelDlg::FirstRow, StampaLabelDlg::Copies})
            shown.push_back(d.GetDlgItemText(id));
        d.Press(pl::IDOK);
    });
    ASSERT_EQ(dialog.Execute(), pl::IDOK);
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "1", "1"}));
    // Positions are typed from 1 and stored from 0, so the "1" shown becomes 0. Copies are a plain
    // count and stay 1.
    EXPECT_EQ(dialog.GetLayout().firstRow, 0);
    EXPECT_EQ(dialog.GetLayout().firstColumn, 0);
    EXPECT_EQ(dialog.GetLayout().copies, 1);
    EXPECT_FALSE(dialog.IsPreview());
}

TEST_F(LabelDialogs, TheFirstLabelMustLieOnTheSheet) {
    struct Case {
        const char *column, *row, *copies;
        bool passes;
        int firstColumn, firstRow, copiesOut;
        int marked;  // the edit that gets the asterisk, 0 for none
    };
    // With 3 across and 8 down, column 4 is refused while column 3 and row 8 just pass. An empty
    // text and "0" both mean the first label and are stored as 0.
    const Case cases[] = {
        {"4", "1", "1", false, 3, 0, 1, StampaLabelDlg::FirstColumn},
        {"3", "1", "1", true, 2, 0, 1, 0},
        {"0", "", "1", true, 0, 0, 1, 0},
        {"", "0", "999", true, 0, 0, 999, 0},
        {"2", "8", "3", true, 1, 7, 3, 0},
        {"9", "9", "1", false, 8, 8, 1, StampaLabelDlg::FirstRow},  // the row is told first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + "/" + c.row + "/" + c.copies);
        StampaLabelDlg dialog(nullptr, columns, layout);
        bool stayed = false;
        std::string columnText, rowText;
        ui.host.ScriptDialog(StampaLabelDlg::kTemplateId, [&](pl::TDialog& d) {
            d.SetDlgItemText(StampaLabelDlg::FirstColumn, c.column);
            d.SetDlgItemText(StampaLabelDlg::FirstRow, c.row);
            d.SetDlgItemText(StampaLabelDlg::Copies, c.copies);
            d.Press(pl::IDOK);
            // Only a refused OK leaves the dialog open, so this is how the script tells the two
            // outcomes apart.
            stayed = !d.HasEnded();
            columnText = d.GetDlgItemText(StampaLabelDlg::FirstColumn);
            rowText = d.GetDlgItemText(StampaLabelDlg::FirstRow);
            // After a refusal the dialog is still running and must be cancelled for Execute to
            // return.
            if (stayed) d.Press(pl::IDCANCEL);
        });
        // The host's list of beeps grows over all cases, so only the difference made by this case
        // counts.
        const size_t beeps = ui.host.Beeps().size();
        EXPECT_EQ(dialog.Execute(), c.passes ? pl::IDOK : pl::IDCANCEL);
        EXPECT_EQ(stayed, !c.passes);
        EXPECT_EQ(ui.host.Beeps().size() - beeps, c.passes ? 0u : 1u);
        // The asterisk is put in front of what was typed, so "4" becomes "*4"; the other edit
        // keeps its text.
        EXPECT_EQ(columnText, (c.marked == StampaLabelDlg::FirstColumn ? "*" : "") + std::string(c.column));
        EXPECT_EQ(rowText, (c.marked == StampaLabelDlg::FirstRow ? "*" : "") + std::string(c.row));
        // Refused values are in the dialog's layout too: column "4" leaves 3 there although the
        // check failed. A caller therefore has to go by the result of Execute before it uses the
        // layout.
        EXPECT_EQ(dialog.GetLayout().firstColumn, c.firstColumn);
        EXPECT_EQ(dialog.GetLayout().firstRow, c.firstRow);
        EXPECT_EQ(dialog.GetLayout().copies, c.copiesOut);
    }
}

// The print dialog's and the layout dialog's numbers are read whole: a text that is not all a
// number, or a count or copies no sheet can print, is refused naming its field, the focus kept
// there, and nothing of the dialog is taken.
TEST_F(LabelDialogs, ANumberNotWhollyOneOrOutOfItsRangeKeepsEitherDialogOpen) {
    struct Case {
        int dialog, id;
        const char* typed;
        const char* said;
    };
    // 4294967297 is 2 to the power of 32 plus 1 and would turn into 1 if cut to 32 bits, a valid
    // number of copies, so the range has to be checked on the full value. "2.5" is read as a
    // number and refused as out of range, not as "Not a number". An empty count of labels is
    // refused, unlike an empty first row or column, which stands for the first label.
    const Case cases[] = {
        {StampaLabelDlg::kTemplateId, StampaLabelDlg::Copies, "2x",
         "Nr. copies of each label: Not a number"},
        {StampaLabelDlg::kTemplateId, StampaLabelDlg::FirstRow, "1O",
         "First vertical label: Not a number"},
        {StampaLabelDlg::kTemplateId, StampaLabelDlg::FirstColumn, "2.5",
         "First horizontal label: Value out of range. Allowed: -2147483648 - 2147483647"},
        {StampaLabelDlg::kTemplateId, StampaLabelDlg::Copies, "4294967297",
         "Nr. copies of each label: Value out of range. Allowed: 1 - 999"},
        {StampaLabelDlg::kTemplateId, StampaLabelDlg::Copies, "2000000000",
         "Nr. copies of each label: Value out of range. Allowed: 1 - 999"},
        {StampaLabelDlg::kTemplateId, StampaLabelDlg::Copies, "1000",
         "Nr. copies of each label: Value out of range. Allowed: 1 - 999"},
        {StampaLabelDlg::kTemplateId, StampaLabelDlg::Copies, "0",
         "Nr. copies of each label: Value out of range. Allowed: 1 - 999"},
        {DatiLabelDlg::kTemplateId, DatiLabelDlg::Across, "65536",
         "Number of horizontal labels: Value out of range. Allowed: 1 - 50"},
        {DatiLabelDlg::kTemplateId, DatiLabelDlg::Down, "51",
         "Number of vertical labels: Value out of range. Allowed: 1 - 50"},
        {DatiLabelDlg::kTemplateId, DatiLabelDlg::Down, "",
         "Number of vertical labels: Value out of range. Allowed: 1 - 50"},
        {DatiLabelDlg::kTemplateId, DatiLabelDlg::Across, "-3",
         "Number of horizontal labels: Value out of range. Allowed: 1 - 50"},
        {DatiLabelDlg::kTemplateId, DatiLabelDlg::PageTop, "x", "Top margin: Not a number"},
        {DatiLabelDlg::kTemplateId, DatiLabelDlg::LabelLeft, "1,5 cm", "Left margin: Not a number"},
        {DatiLabelDlg::kTemplateId, DatiLabelDlg::PageBottom, "-1",
         "Bottom margin: Must not be negative"},
        {DatiLabelDlg::kTemplateId, DatiLabelDlg::Across, "3abc",
         "Number of horizontal labels: Not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        StampaLabelDlg print(nullptr, columns, layout);
        DatiLabelDlg sheet(nullptr, layout);
        // Both branches are cast to the common base because the conditional operator needs one
        // type for its two sides.
        KelDialogWindow& dialog = c.dialog == StampaLabelDlg::kTemplateId
                                      ? static_cast<KelDialogWindow&>(print)
                                      : static_cast<KelDialogWindow&>(sheet);
        bool closed = true;
        pl::TWindow* focus = nullptr;
        pl::TWindow* field = nullptr;
        const size_t before = ui.host.MessageBoxes().size();
        ui.host.ScriptDialog(c.dialog, [&](pl::TDialog& d) {
            field = d.GetControl(c.id);
            // The focus is first moved to OK, so that finding it on the field afterwards proves
            // that the refusal put it there.
            d.GetControl(pl::IDOK)->SetFocus();
            d.GetControl(c.id)->UserSetText(c.typed);
            // The message box opens during the press below, so its answer has to be waiting
            // beforehand.
            ui.host.AnswerMessageBox(pl::IDOK);
            d.Press(pl::IDOK);
            closed = d.HasEnded();
            focus = pl::TWindow::GetFocus();
            if (!closed) d.Press(pl::IDCANCEL);
        });
        EXPECT_EQ(dialog.Execute(), pl::IDCANCEL);
        EXPECT_FALSE(closed);
        // Exactly one new box is expected; the list also holds those of the earlier cases.
        ASSERT_EQ(ui.host.MessageBoxes().size(), before + 1);
        EXPECT_EQ(ui.host.MessageBoxes().back().text, c.said);
        EXPECT_EQ(focus, field);
        // Both dialogs are compared with the starting layout, though only one of them ran, so one
        // set of checks serves all cases.
        EXPECT_EQ(print.GetLayout().copies, layout.copies);
        EXPECT_EQ(sheet.GetLayout().pageTopMargin, layout.pageTopMargin);
        EXPECT_EQ(sheet.GetLayout().labelsAcross, layout.labelsAcross);
        EXPECT_EQ(sheet.GetLayout().labelsDown, layout.labelsDown);
    }
}

TEST_F(LabelDialogs, PreviewClosesWithOkOnceTheCheckPasses) {
    StampaLabelDlg dialog(nullptr, columns, layout);
    bool stayedOnWrongInput = false;
    ui.host.ScriptDialog(StampaLabelDlg::kTemplateId, [&](pl::TDialog& d) {
        // Row 12 lies beyond the 8 rows of the sheet, so the first press of Preview must leave the
        // dialog open, and the same script can correct the value and press again.
        d.SetDlgItemText(StampaLabelDlg::FirstRow, "12");
        d.Press(StampaLabelDlg::PreviewButton);
        stayedOnWrongInput = !d.HasEnded();
        d.SetDlgItemText(StampaLabelDlg::FirstRow, "2");
        d.Press(StampaLabelDlg::PreviewButton);
    });
    ASSERT_EQ(dialog.Execute(), pl::IDOK);
    EXPECT_TRUE(stayedOnWrongInput);
    // Preview ends the dialog with the same result as OK; only this flag tells the caller which of
    // the two was meant.
    EXPECT_TRUE(dialog.IsPreview());
    EXPECT_EQ(dialog.GetLayout().firstRow, 1);
}

TEST_F(LabelDialogs, LayoutAndFieldsChangedFromThePrintDialogReachItsCopyOnOkOnly) {
    layout.AppendEntry(11);
    // Takes the buttons that end the print, layout and field dialogs, in that order. The edits are
    // the same in each run, 2 labels across and an empty field list, so any difference in the
    // result comes from those buttons.
    auto run = [&](int endWith, int layoutEnd, int fieldsEnd) {
        StampaLabelDlg dialog(nullptr, columns, layout);
        ui.host.ScriptDialog(StampaLabelDlg::kTemplateId, [&](pl::TDialog& d) {
            d.Press(StampaLabelDlg::LayoutButton);
            d.Press(StampaLabelDlg::FieldsButton);
            d.Press(endWith);
        });
        // Registered after the print dialog's script but still before Execute, which is early
        // enough: the two inner dialogs open only when that script presses their buttons.
        ui.host.ScriptDialog(DatiLabelDlg::kTemplateId, [&](pl::TDialog& d) {
            d.SetDlgItemText(DatiLabelDlg::Across, "2");
            d.Press(layoutEnd);
        });
        ui.host.ScriptDialog(DisponiCampiLabelDlg::kTemplateId, [&](pl::TDialog& d) {
            d.Press(DisponiCampiLabelDlg::DeleteAll);
            d.Press(fieldsEnd);
        });
        EXPECT_EQ(dialog.Execute(), endWith);
        return dialog.GetLayout();
    };
    const StruStampaEtichette both = run(pl::IDOK, pl::IDOK, pl::IDOK);
    EXPECT_EQ(both.labelsAcross, 2);
    EXPECT_TRUE(Entries(both).empty());
    // Both inner dialogs are cancelled, so the print dialog's copy keeps 3 across and entry 11
    // although it ends with OK itself.
    const StruStampaEtichette neither = run(pl::IDOK, pl::IDCANCEL, pl::IDCANCEL);
    EXPECT_EQ(neither.labelsAcross, 3);
    EXPECT_EQ(Entries(neither), std::vector<int>{11});
    // The caller's layout is a copy the dialogs never touch, whatever the print dialog ends with.
    run(pl::IDCANCEL, pl::IDOK, pl::IDOK);
    EXPECT_EQ(layout.labelsAcross, 3);
    EXPECT_EQ(Entries(layout), std::vector<int>{11});
}

// --- layout dialog ------------------------------------------------------------------------------

TEST_F(LabelDialogs, TheLayoutDialogShowsCentimetresAndStoresTenthsOfAMillimetre) {
    // 250 tenths of a millimetre are 25 mm and are shown as "2.50 cm".
    layout.pageTopMargin = 250;
    layout.landscape = 1;
    DatiLabelDlg dialog(nullptr, layout);
    std::vector<std::string> shown;
    // Each flag starts as the opposite of what is expected, so the checks cannot pass if the
    // script never ran.
    bool landscape = false, automatic = false, size12 = true;
    ui.host.ScriptDialog(DatiLabelDlg::kTemplateId, [&](pl::TDialog& d) {
        for (int id : {DatiLabelDlg::PageLeft, DatiLabelDlg::PageTop, DatiLabelDlg::LabelLeft,
                       DatiLabelDlg::Across, DatiLabelDlg::Down})
            shown.push_back(d.GetDlgItemText(id));
        landscape = d.IsDlgButtonChecked(DatiLabelDlg::Landscape);
        automatic = d.IsDlgButtonChecked(DatiLabelDlg::SizeAutomatic);
        size12 = d.IsDlgButtonChecked(DatiLabelDlg::Size12);
        // 1.234 cm are 123.4 tenths of a millimetre, stored as 123. The unit may be typed along,
        // so "0.5 cm" gives 50, and a blank margin counts as 0.
        d.SetDlgItemText(DatiLabelDlg::PageLeft, "1.234");
        d.SetDlgItemText(DatiLabelDlg::LabelRight, "0.5 cm");
        d.SetDlgItemText(DatiLabelDlg::PageTop, " ");
        // 50 and 1 are the two ends of the allowed range, and both must be taken.
        d.SetDlgItemText(DatiLabelDlg::Across, "50");
        d.SetDlgItemText(DatiLabelDlg::Down, "1");
        // The box was checked at the start, so one press clears it and landscape is stored as 0.
        d.Press(DatiLabelDlg::Landscape);
        d.Press(pl::IDOK);
    });
    ASSERT_EQ(dialog.Execute(), pl::IDOK);
    EXPECT_EQ(shown, (std::vector<std::string>{"0.00 cm", "2.50 cm", "0.10 cm", "3", "8"}));
    EXPECT_TRUE(landscape);
    EXPECT_TRUE(automatic);
    EXPECT_FALSE(size12);
    const StruStampaEtichette& out = dialog.GetLayout();
    EXPECT_EQ(out.pageLeftMargin, 123);
    EXPECT_EQ(out.labelRightMargin, 50);
    EXPECT_EQ(out.pageTopMargin, 0);
    EXPECT_EQ(out.labelsAcross, 50);
    EXPECT_EQ(out.labelsDown, 1);
    EXPECT_EQ(out.landscape, 0);

    // A second dialog on the stored layout shows what the rounding did: the 1.234 typed before
    // comes back as "1.23 cm".
    DatiLabelDlg again(nullptr, out);
    std::string shownAgain;
    ui.host.ScriptDialog(DatiLabelDlg::kTemplateId, [&](pl::TDialog& d) {
        shownAgain = d.GetDlgItemText(DatiLabelDlg::PageLeft);
        d.Press(pl::IDCANCEL);
    });
    EXPECT_EQ(again.Execute(), pl::IDCANCEL);
    EXPECT_EQ(shownAgain, "1.23 cm");
}

TEST_F(LabelDialogs, OneFontSizeClearsTheOtherTwo) {
    DatiLabelDlg dialog(nullptr, layout);
    std::vector<int> after12, after10;
    ui.host.ScriptDialog(DatiLabelDlg::kTemplateId, [&](pl::TDialog& d) {
        // This order gives the vectors below their meaning: automatic, 10, 12. So {0, 0, 1} means
        // that only size 12 is checked.
        const int ids[] = {DatiLabelDlg::SizeAutomatic, DatiLabelDlg::Size10, DatiLabelDlg::Size12};
        d.Press(DatiLabelDlg::Size12);
        for (int id : ids) after12.push_back(d.IsDlgButtonChecked(id));
        d.Press(DatiLabelDlg::Size10);
        for (int id : ids) after10.push_back(d.IsDlgButtonChecked(id));
        d.Press(pl::IDOK);
    });
    ASSERT_EQ(dialog.Execute(), pl::IDOK);
    EXPECT_EQ(after12, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(after10, (std::vector<int>{0, 1, 0}));
    // Automatic was checked at the start, so its 0 shows that the cleared box is stored and not
    // just redrawn.
    EXPECT_EQ(dialog.GetLayout().automaticSize, 0);
    EXPECT_EQ(dialog.GetLayout().size10, 1);
    EXPECT_EQ(dialog.GetLayout().size12, 0);
}

// --- field list dialog --------------------------------------------------------------------------

class FieldDialog : public LabelDialogs {
protected:
    // Runs the dialog; the script picks and presses, then the dialog ends with OK.
    StruStampaEtichette Run(const Script& script, std::vector<std::string>* preview = nullptr) {
        // Every run starts from the fixture's layout and the result is only returned, so two runs
        // in one test do not build on each other.
        DisponiCampiLabelDlg dialog(nullptr, columns, layout);
        ui.host.ScriptDialog(DisponiCampiLabelDlg::kTemplateId, [&](pl::TDialog& d) {
            script(d);
            // The preview is read before OK is pressed, while the dialog and its controls are
            // still open.
            if (preview != nullptr) *preview = d.GetControl(DisponiCampiLabelDlg::Preview)->Items();
            d.Press(pl::IDOK);
        });
        EXPECT_EQ(dialog.Execute(), pl::IDOK);
        return dialog.GetLayout();
    }
    // Selects an entry and then adds it, by the button given or, when button is 0, by a double
    // click. The selection comes first because both ways act on it.
    static void Pick(pl::TDialog& d, int list, int index, int button) {
        d.GetControl(list)->UserSelect(index);
        if (button != 0) d.Press(button);
        else d.GetControl(list)->UserDoubleClick();
    }
};

TEST_F(FieldDialog, ListsTheColumnsAndTheSeparators) {
    std::vector<std::string> fields, separators;
    Run([&](pl::TDialog& d) {
        fields = d.GetControl(DisponiCampiLabelDlg::FieldList)->Items();
        separators = d.GetControl(DisponiCampiLabelDlg::SeparatorList)->Items();
    });
    // The list shows the column names in capitals and in column order, so index 0 is field 11 and
    // index 3 the column numbered 1010.
    EXPECT_EQ(fields, (std::vector<std::string>{"NAME", "SURNAME", "TOWN", "ODD"}));
    EXPECT_EQ(separators, (std::vector<std::string>{"<space>", "<return>", "<always return>"}));
}

TEST_F(FieldDialog, PickedFieldsAndSeparatorsComposeThePreview) {
    std::vector<std::string> preview;
    const StruStampaEtichette out = Run(
        [&](pl::TDialog& d) {
            Pick(d, DisponiCampiLabelDlg::FieldList, 0, DisponiCampiLabelDlg::AddField);
            Pick(d, DisponiCampiLabelDlg::SeparatorList, 0, DisponiCampiLabelDlg::AddSeparator);
            Pick(d, DisponiCampiLabelDlg::FieldList, 1, 0);  // a double click
            Pick(d, DisponiCampiLabelDlg::SeparatorList, 1, 0);
            Pick(d, DisponiCampiLabelDlg::FieldList, 2, DisponiCampiLabelDlg::AddField);
        },
        &preview);
    // The picks become 11, 1000 for the space, 12, 1010 for the return and 18. The preview begins
    // a new line behind the return, so TOWN stands alone on the second.
    EXPECT_EQ(Entries(out), (std::vector<int>{11, 1000, 12, 1010, 18}));
    EXPECT_EQ(preview, (std::vector<std::string>{"NAME<space>SURNAME<return>", "TOWN"}));
}

TEST_F(FieldDialog, AColumnNumberedLikeASeparatorAndNoSelectionAddNothing) {
    layout.AppendEntry(11);
    const StruStampaEtichette out = Run([&](pl::TDialog& d) {
        // Added to the list, 1010 would be read back as a return and not as this column, so the
        // dialog must leave the entries unchanged.
        Pick(d, DisponiCampiLabelDlg::FieldList, 3, DisponiCampiLabelDlg::AddField);  // field 1010
        // Index -1 removes the selection; pressing either add button then has nothing to act on.
        d.GetControl(DisponiCampiLabelDlg::FieldList)->UserSelect(-1);
        d.Press(DisponiCampiLabelDlg::AddField);
        d.GetControl(DisponiCampiLabelDlg::SeparatorList)->UserSelect(-1);
        d.Press(DisponiCampiLabelDlg::AddSeparator);
    });
    EXPECT_EQ(Entries(out), std::vector<int>{11});
}

TEST_F(FieldDialog, DeletingTakesTheLastEntryOrAll) {
    // The list holds a field, a return, an always return and a field. Deleting the last entry
    // drops only the 12, and the preview then shows the always return on a line of its own, as the
    // return before it ended the first.
    for (int code : {11, 1010, 1020, 12}) layout.AppendEntry(code);
    std::vector<std::string> preview;
    const StruStampaEtichette last = Run([&](pl::TDialog& d) { d.Press(DisponiCampiLabelDlg::DeleteLast); }, &preview);
    EXPECT_EQ(Entries(last), (std::vector<int>{11, 1010, 1020}));
    EXPECT_EQ(preview, (std::vector<std::string>{"NAME<return>", "<always return>"}));
    // Starts again from all four entries. The preview of the first run is overwritten and must now
    // be empty.
    const StruStampaEtichette none = Run([&](pl::TDialog& d) { d.Press(DisponiCampiLabelDlg::DeleteAll); }, &preview);
    EXPECT_TRUE(Entries(none).empty());
    EXPECT_TRUE(preview.empty());
}

TEST_F(FieldDialog, CancelLeavesTheFieldList) {
    layout.AppendEntry(11);
    // The dialog is built here directly because Run ends it with OK. The fixture's layout must
    // still hold entry 11 although the script had emptied the dialog's list before cancelling.
    DisponiCampiLabelDlg dialog(nullptr, columns, layout);
    ui.host.ScriptDialog(DisponiCampiLabelDlg::kTemplateId, [&](pl::TDialog& d) {
        d.Press(DisponiCampiLabelDlg::DeleteAll);
        d.Press(pl::IDCANCEL);
    });
    EXPECT_EQ(dialog.Execute(), pl::IDCANCEL);
    EXPECT_EQ(Entries(layout), std::vector<int>{11});
}

}  // namespace
