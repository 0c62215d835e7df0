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
    VisRun(const TipoColonna& column, std::function<void(pl::TDialog&)> script) : dialog(nullptr, column) {
        ui.host.ScriptDialog(DlgColDatiVis::kTemplateId, std::move(script));
        result = dialog.Execute();
    }
    ProgramStrings strings;
    ScriptedUi ui;
    DlgColDatiVis dialog;
    int result = 0;
};

}  // namespace

TEST(DlgColDatiVis, WidthsReadAndShowInCentimetres) {
    struct Caso { const char* typed; int stored; };
    const Caso casi[] = {
        {"5", 500}, {"4.25 cm", 425}, {"4.259", 425}, {"4,5", 400}, {" 12.5cm", 1250},
        {"cm", 0}, {"", 0}, {"-1.5", -150}, {".5", 50},
    };
    for (const Caso& c : casi) EXPECT_EQ(ReadCentimetres(c.typed), c.stored) << c.typed;
    EXPECT_EQ(WidthInCentimetres(400), "4.00 cm");
    EXPECT_EQ(WidthInCentimetres(425), "4.25 cm");
    EXPECT_EQ(WidthInCentimetres(7), "0.07 cm");
    EXPECT_EQ(ReadLeadingInt("12abc"), 12);
    EXPECT_EQ(ReadLeadingInt("x12"), 0);
}

TEST(DlgColDatiVis, SetUpShowsTheColumnAndOkReadsItBack) {
    TipoColonna column = Column();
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
        EXPECT_EQ(d.GetControl(DlgColDatiVis::kAlignmentId)->GetSelIndex(), 1);
        d.GetControl(DlgColDatiVis::kNameId)->UserSetText("my field.2");
        d.GetControl(DlgColDatiVis::kWidthId)->UserSetText("4.25 cm");
        d.GetControl(DlgColDatiVis::kHeaderId)->UserSetText("Total");
        d.GetControl(DlgColDatiVis::kAlignmentId)->UserSelect(2);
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

TEST(DlgColDatiVis, AnAlwaysProtectedColumnStaysProtected) {
    TipoColonna column = Column();
    column.SetAlwaysProtected(true);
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
    VisRun run(Column(), [](pl::TDialog& d) {
        d.GetControl(DlgColDatiVis::kWidthId)->UserSetText("9");
        d.Press(pl::IDCANCEL);
    });
    EXPECT_EQ(run.result, pl::IDCANCEL);
    EXPECT_EQ(run.dialog.GetHelpId(), DlgColDatiVis::kHelpId);
}
