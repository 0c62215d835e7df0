#include "tables/dlgcoldefdati.h"

#include "support/programstrings.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

TipoColonna Column(const char* name, int field, u32 type = TipoDefCampo::Text) {
    return TipoColonna(name, field, TipoDefCampo(type), 0);
}

ColonnaList FieldTable() {
    ColonnaList list;
    list.InsertColumnAt(Column("DATE", 10, TipoDefCampo::Date), -1);
    list.InsertColumnAt(Column("NOTES", 512), -1);
    TipoColonna xml = Column("REMARK", 513);
    xml.SetXmlName("COMMENT");
    list.InsertColumnAt(xml, -1);
    return list;
}

const int kDataIds[] = {DlgColDefDati::kNameId, DlgColDefDati::kXmlNameId, DlgColDefDati::kMaxLengthId,
                        DlgColDefDati::kMinLengthId, DlgColDefDati::kDecimalsId, DlgColDefDati::kMaxValueId,
                        DlgColDefDati::kMinValueId, DlgColDefDati::kTypeId, DlgColDefDati::kAllCapsId};

struct DefRun {
    DefRun(const TipoColonna& column, bool newColumn, std::function<void(pl::TDialog&)> script,
        const ColonnaList& table = FieldTable())
        : dialog(nullptr, column, newColumn) {
        dialog.GetCheckList() = table;
        ui.host.ScriptDialog(DlgColDefDati::kTemplateId, std::move(script));
    }
    int Execute() { return dialog.Execute(); }
    ProgramStrings strings;
    ScriptedUi ui;
    DlgColDefDati dialog;
};

}  // namespace

TEST(DlgColDefDati, SetUpShowsTheDefinitionAndOkStoresWhatWasTyped) {
    std::string maxLength = "x", minLength = "x", decimals, field;
    std::vector<std::string> types;
    TipoDefCampo def(TipoDefCampo::Text);
    def.SetMaxLength(0);
    TipoColonna notes = Column("NOTES", 512);
    notes.SetFieldDef(def);
    DefRun run(notes, false, [&](pl::TDialog& d) {
        maxLength = d.GetControl(DlgColDefDati::kMaxLengthId)->GetText();
        minLength = d.GetControl(DlgColDefDati::kMinLengthId)->GetText();
        decimals = d.GetControl(DlgColDefDati::kDecimalsId)->GetText();
        field = d.GetControl(DlgColDefDati::kFieldNumberId)->GetText();
        types = d.GetControl(DlgColDefDati::kTypeId)->Items();
        d.GetControl(DlgColDefDati::kTypeId)->UserSelect(4);
        d.GetControl(DlgColDefDati::kMaxLengthId)->UserSetText("40");
        d.GetControl(DlgColDefDati::kMinLengthId)->UserSetText("-3");  // stored as typed
        d.GetControl(DlgColDefDati::kDecimalsId)->UserSetText("2,5");
        d.GetControl(DlgColDefDati::kMaxValueId)->UserSetText("zz");
        d.Press(DlgColDefDati::kAllCapsId);
        d.Press(pl::IDOK);
    });
    ASSERT_EQ(run.Execute(), pl::IDOK);
    EXPECT_EQ(types, (std::vector<std::string>{"Text", "Number", "Amount", "Date", "Time", "True/ False"}));
    EXPECT_EQ(maxLength, "");  // lengths of 0 show empty, decimals show "0"
    EXPECT_EQ(minLength, "");
    EXPECT_EQ(decimals, "0");
    EXPECT_EQ(field, "512");
    const TipoDefCampo& out = run.dialog.GetColumn().GetFieldDef();
    EXPECT_EQ(out.GetType(), TipoDefCampo::Time);
    EXPECT_EQ(out.GetMaxLength(), 40);
    EXPECT_EQ(out.GetMinLength(), -3);
    DecimalFormat format;
    out.GetDecimalFormat(format);
    EXPECT_EQ(format.decimals, 2);
    EXPECT_EQ(out.GetMaxValue(), "zz");
    EXPECT_TRUE(out.IsAllCaps());
    EXPECT_EQ(run.dialog.GetColumn().GetName(), "NOTES");
}

TEST(DlgColDefDati, ANameTakenByAnotherFieldOrEmptyKeepsTheDialogOpen) {
    struct Caso { const char* name; const char* xml; };
    const Caso refused[] = {{"date", ""}, {"", ""}, {"other", "comment"}, {"remark", ""}};
    for (const Caso& c : refused) {
        int boxes = 0;
        DefRun run(Column("", 600), true, [&](pl::TDialog& d) {
            d.GetControl(DlgColDefDati::kNameId)->UserSetText(c.name);
            d.GetControl(DlgColDefDati::kXmlNameId)->UserSetText(c.xml);
            run.ui.host.AnswerMessageBox(pl::IDOK);
            d.Press(pl::IDOK);
            boxes = static_cast<int>(run.ui.host.MessageBoxes().size());
            d.Press(pl::IDCANCEL);
        });
        EXPECT_EQ(run.Execute(), pl::IDCANCEL) << c.name;
        ASSERT_EQ(boxes, 1) << c.name;
        EXPECT_EQ(run.ui.host.MessageBoxes()[0].text, "Empty field name, or already exists");
        EXPECT_EQ(run.ui.host.MessageBoxes()[0].caption, "Error");
        // The edits stay in the dialog's copy.
        CStringA wanted(c.name);
        wanted.MakeIdentifier();
        EXPECT_EQ(run.dialog.GetColumn().GetName(), wanted) << c.name;
    }
}

TEST(DlgColDefDati, ANewColumnTakesTheTypedNameAsHeaderAndDescription) {
    bool enabled = false;
    DefRun run(Column("", 600), true, [&](pl::TDialog& d) {
        enabled = d.GetControl(DlgColDefDati::kNameId)->IsWindowEnabled() &&
                  d.GetControl(DlgColDefDati::kXmlNameId)->IsWindowEnabled();
        d.GetControl(DlgColDefDati::kNameId)->UserSetText("Due date");
        d.Press(pl::IDOK);
    });
    ASSERT_EQ(run.Execute(), pl::IDOK);
    EXPECT_TRUE(enabled);
    const TipoColonna& out = run.dialog.GetColumn();
    EXPECT_EQ(out.GetName(), "DUE_DATE");
    EXPECT_EQ(out.GetXmlName(), "DUE_DATE");
    EXPECT_EQ(out.GetHeader(), "Due date");
    EXPECT_EQ(out.GetDescription(), "Due date");
}

TEST(DlgColDefDati, ASystemColumnHasNoDataControlsButIsStillChecked) {
    TipoColonna system = Column("DATE", 10, TipoDefCampo::Date);
    system.SetSystem(true);
    for (const bool clash : {false, true}) {
        // Another field already named DATE makes even the program's own column fail the check.
        ColonnaList table = FieldTable();
        if (clash) table.InsertColumnAt(Column("DATE", 11), -1);
        std::vector<int> enabled;
        DefRun run(system, false, [&](pl::TDialog& d) {
            for (int id : kDataIds)
                if (d.GetControl(id)->IsWindowEnabled()) enabled.push_back(id);
            if (clash) run.ui.host.AnswerMessageBox(pl::IDOK);
            d.Press(pl::IDOK);
            if (clash) d.Press(pl::IDCANCEL);
        }, table);
        EXPECT_EQ(run.Execute(), clash ? pl::IDCANCEL : pl::IDOK);
        EXPECT_TRUE(enabled.empty());
        EXPECT_EQ(run.ui.host.MessageBoxes().size(), clash ? 1u : 0u);
        EXPECT_EQ(run.dialog.GetColumn().GetFieldDef().GetType(), TipoDefCampo::Date);
    }
}
