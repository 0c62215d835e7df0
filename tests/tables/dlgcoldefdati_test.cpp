/*
 * Drives the dialog that edits the data definition of a column: names, type, lengths, decimals and
 * limits. Each run gets a column, a flag for a new one, a table of existing fields to check names
 * against, and a script that acts as the user while Execute runs. On OK the typed numbers and
 * names are checked; a refusal shows one message box and leaves the dialog open, so the script has
 * to cancel it. Refused numbers leave the column as it was, while refused names stay in the
 * dialog's copy.
 */
#include "tables/dlgcoldefdati.h"

#include "platform/locale.h"
#include "support/programstrings.h"
#include "support/scopedglobals.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

TipoColonna Column(const char* name, int field, u32 type = TipoDefCampo::Text) {
    return TipoColonna(name, field, TipoDefCampo(type), 0);
}

// The fields already present when names are checked. The third has an XML name different from its
// name, so a clash can be provoked through either of the two.
ColonnaList FieldTable() {
    ColonnaList list;
    list.InsertColumnAt(Column("DATE", 10, TipoDefCampo::Date), -1);
    list.InsertColumnAt(Column("NOTES", 512), -1);
    TipoColonna xml = Column("REMARK", 513);
    xml.SetXmlName("COMMENT");
    list.InsertColumnAt(xml, -1);
    return list;
}

// The controls that must be disabled for a system column.
const int kDataIds[] = {DlgColDefDati::kNameId, DlgColDefDati::kXmlNameId, DlgColDefDati::kMaxLengthId,
                        DlgColDefDati::kMinLengthId, DlgColDefDati::kDecimalsId, DlgColDefDati::kMaxValueId,
                        DlgColDefDati::kMinValueId, DlgColDefDati::kTypeId, DlgColDefDati::kAllCapsId};

// Execute is a separate step here, so that a script can use the DefRun it belongs to, for example
// to register a message box answer. By the time the script runs, the object is fully built.
struct DefRun {
    DefRun(const TipoColonna& column, bool newColumn, std::function<void(pl::TDialog&)> script,
        const ColonnaList& table = FieldTable())
        : dialog(nullptr, column, newColumn) {
        // Must be set before Execute, because pressing OK compares the typed names with this list.
        dialog.GetCheckList() = table;
        ui.host.ScriptDialog(DlgColDefDati::kTemplateId, std::move(script));
    }
    int Execute() { return dialog.Execute(); }
    // Declared before the dialog so that strings and host are ready when it is built.
    ProgramStrings strings;
    ScriptedUi ui;
    DlgColDefDati dialog;
};

}  // namespace

TEST(DlgColDefDati, SetUpShowsTheDefinitionAndOkStoresWhatWasTyped) {
    // The "x" makes sure that an empty text was read from the control and is not just the initial
    // value.
    std::string maxLength = "x", minLength = "x", decimals, field;
    std::vector<std::string> types;
    TipoDefCampo def(TipoDefCampo::Text);
    def.SetMaxLength(0);
    // Name and field number both match an entry of the check list. A field does not clash with
    // itself, so OK is accepted.
    TipoColonna notes = Column("NOTES", 512);
    notes.SetFieldDef(def);
    DefRun run(notes, false, [&](pl::TDialog& d) {
        maxLength = d.GetControl(DlgColDefDati::kMaxLengthId)->GetText();
        minLength = d.GetControl(DlgColDefDati::kMinLengthId)->GetText();
        decimals = d.GetControl(DlgColDefDati::kDecimalsId)->GetText();
        field = d.GetControl(DlgColDefDati::kFieldNumberId)->GetText();
        types = d.GetControl(DlgColDefDati::kTypeId)->Items();
        // Index 4 in the type list is Time.
        d.GetControl(DlgColDefDati::kTypeId)->UserSelect(4);
        d.GetControl(DlgColDefDati::kMaxLengthId)->UserSetText("40");
        // Blanks around a number are ignored; 3 is stored.
        d.GetControl(DlgColDefDati::kMinLengthId)->UserSetText(" 3 ");
        d.GetControl(DlgColDefDati::kDecimalsId)->UserSetText("2");
        // The type is now Time, whose limit is kept as typed and not read as a number.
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
    EXPECT_EQ(out.GetMinLength(), 3);
    DecimalFormat format;
    out.GetDecimalFormat(format);
    EXPECT_EQ(format.decimals, 2);
    EXPECT_EQ(out.GetMaxValue(), "zz");
    EXPECT_TRUE(out.IsAllCaps());
    EXPECT_EQ(run.dialog.GetColumn().GetName(), "NOTES");
}

// OK with a length, decimals or a number column's limit that is not all of it a number, or
// outside its range, names the field and keeps the focus there; the column is kept as it was.
TEST(DlgColDefDati, ANumberThatIsNotWhollyOneOrOutOfRangeKeepsTheDialogOpen) {
    using D = DlgColDefDati;
    // Shared by the decimals cases below that are numbers, but not whole ones from 0 to 18.
    const char* const decimalsRange = "Decimal points: Value out of range. Allowed: 0 - 18";
    struct Caso {
        u32 type;
        int id;
        const char* typed;
        const char* said;
    };  // nullptr: closes
    // The comma is no decimal sign under these settings, so 2,5 is no number, while 2.5 is a
    // number but not a whole one and gets the range message. 4294967298 is 2 to the power of 32
    // plus 2, and 4294967336 is the same power plus 40: cut to 32 bits they would pass as 2 and
    // 40. The upper end 18 and an empty length are accepted.
    const Caso casi[] = {
        {TipoDefCampo::Amount, D::kDecimalsId, "2,5", "Decimal points: Not a number"},
        {TipoDefCampo::Amount, D::kDecimalsId, "2abc", "Decimal points: Not a number"},
        {TipoDefCampo::Amount, D::kDecimalsId, "1O", "Decimal points: Not a number"},
        {TipoDefCampo::Amount, D::kDecimalsId, "-2", decimalsRange},
        {TipoDefCampo::Amount, D::kDecimalsId, "19", decimalsRange},
        {TipoDefCampo::Amount, D::kDecimalsId, "2.5", decimalsRange},
        {TipoDefCampo::Amount, D::kDecimalsId, "4294967298", decimalsRange},
        {TipoDefCampo::Amount, D::kDecimalsId, "18", nullptr},
        {TipoDefCampo::Text, D::kMaxLengthId, "40 chars", "Max length: Not a number"},
        {TipoDefCampo::Text, D::kMaxLengthId, "4294967336",
         "Max length: Value out of range. Allowed: 0 - 2147483647"},
        {TipoDefCampo::Text, D::kMinLengthId, "-3",
         "Min length: Value out of range. Allowed: 0 - 2147483647"},
        {TipoDefCampo::Text, D::kMinLengthId, "", nullptr},
        {TipoDefCampo::Amount, D::kMaxValueId, "1000x", "Max value: Not a number"},
        {TipoDefCampo::Number, D::kMinValueId, "CHF 5", "Min value: Not a number"},
        {TipoDefCampo::Amount, D::kMaxValueId, "1000.50", nullptr},
        {TipoDefCampo::Text, D::kMaxValueId, "zz", nullptr},  // a text column's limit is a text
    };
    for (const Caso& c : casi) {
        TipoDefCampo def(c.type);
        // Two decimals and a length of 30 are the values a refusal must leave in place.
        def.SetDecimalFormat(2, true);
        def.SetMaxLength(30);
        // Neither the name nor the field number is in the check list, so a refusal can come just
        // from the number typed.
        TipoColonna column = Column("PRICE", 600);
        column.SetFieldDef(def);
        bool closed = true;
        pl::TWindow* focus = nullptr;
        pl::TWindow* field = nullptr;
        DefRun run(column, false, [&](pl::TDialog& d) {
            field = d.GetControl(c.id);
            // Moves the focus away from the tested field, so that its return there is the dialog's
            // doing.
            d.GetControl(D::kNameId)->SetFocus();
            d.GetControl(c.id)->UserSetText(c.typed);
            d.Press(pl::IDOK);
            closed = d.HasEnded();
            focus = pl::TWindow::GetFocus();
            if (!closed) d.Press(pl::IDCANCEL);
        });
        // An answer is registered just for the cases that raise a box.
        if (c.said != nullptr) run.ui.host.AnswerMessageBox(pl::IDOK);
        run.Execute();
        EXPECT_EQ(closed, c.said == nullptr) << c.typed;
        // Accepted input has no message, focus or old value left to compare.
        if (c.said == nullptr) continue;
        ASSERT_EQ(run.ui.host.MessageBoxes().size(), 1u) << c.typed;
        EXPECT_EQ(run.ui.host.MessageBoxes()[0].text, c.said);
        EXPECT_EQ(run.ui.host.MessageBoxes()[0].caption, "Error");
        EXPECT_EQ(focus, field) << c.typed;
        const TipoDefCampo& out = run.dialog.GetColumn().GetFieldDef();
        DecimalFormat format;
        out.GetDecimalFormat(format);
        EXPECT_EQ(format.decimals, 2) << c.typed;
        EXPECT_EQ(out.GetMaxLength(), 30) << c.typed;
        // The column had no maximum, so a refused one must not show up here.
        EXPECT_FALSE(out.GetMaxValue().HasText()) << c.typed;
    }
}

// A number column's limit is kept in the stored form, so the cell check compares it whole; a
// value the dialog showed and was left alone is kept as it was stored, even out of range.
TEST(DlgColDefDati, ALimitIsKeptInTheStoredFormAndAnUntouchedValueAsStored) {
    // German settings write a decimal comma and group thousands with a point. The scopes end in
    // reverse order, so the regional setup goes back before the locale does.
    ScopedUserLocale locale{pl::LocaleForPosixName("de_DE")};
    ScopedSetupInternazionale regional;
    TipoDefCampo def(TipoDefCampo::Amount);
    // Outside the range 0 to 2147483647 that a typed length must keep to. It survives because the
    // script does not touch that field.
    def.SetMaxLength(-1);
    def.SetDecimalFormat(2, true);
    TipoColonna column = Column("PRICE", 600);
    column.SetFieldDef(def);
    DefRun run(column, false, [&](pl::TDialog& d) {
        d.GetControl(DlgColDefDati::kMaxValueId)->UserSetText("1.000,50");
        d.GetControl(DlgColDefDati::kMinValueId)->UserSetText("-2,5");
        d.Press(pl::IDOK);
    });
    ASSERT_EQ(run.Execute(), pl::IDOK);
    const TipoDefCampo& out = run.dialog.GetColumn().GetFieldDef();
    // The grouping point is dropped and the comma becomes a point: 1.000,50 is stored as 1000.50.
    EXPECT_EQ(out.GetMaxValue(), "1000.50");
    EXPECT_EQ(out.GetMinValue(), "-2.5");
    EXPECT_EQ(out.GetMaxLength(), -1);
    // The whole parts are equal, so the result depends on the decimals: 1000.60 is above 1000.50.
    // Reading either value up to its separator would find no difference.
    CStringA typed("1000,60");
    EXPECT_EQ(out.Validate(typed), FieldAboveMaximum);
}

TEST(DlgColDefDati, ANameTakenByAnotherFieldOrEmptyKeepsTheDialogOpen) {
    struct Caso { const char* name; const char* xml; };
    // Names are compared in identifier form, so "date" meets DATE. The third case has a free name
    // but an XML name already used by REMARK, and the fourth meets that field's own name.
    const Caso refused[] = {{"date", ""}, {"", ""}, {"other", "comment"}, {"remark", ""}};
    for (const Caso& c : refused) {
        int boxes = 0;
        DefRun run(Column("", 600), true, [&](pl::TDialog& d) {
            d.GetControl(DlgColDefDati::kNameId)->UserSetText(c.name);
            d.GetControl(DlgColDefDati::kXmlNameId)->UserSetText(c.xml);
            // Must come before the OK, because the box opens while the button is being pressed.
            run.ui.host.AnswerMessageBox(pl::IDOK);
            d.Press(pl::IDOK);
            // Counted before Cancel, so the one box belongs to the refused OK.
            boxes = static_cast<int>(run.ui.host.MessageBoxes().size());
            d.Press(pl::IDCANCEL);
        });
        EXPECT_EQ(run.Execute(), pl::IDCANCEL) << c.name;
        ASSERT_EQ(boxes, 1) << c.name;
        EXPECT_EQ(run.ui.host.MessageBoxes()[0].text, "Empty field name, or already exists");
        EXPECT_EQ(run.ui.host.MessageBoxes()[0].caption, "Error");
        // The edits stay in the dialog's copy.
        CStringA wanted(c.name);
        // Brings the typed text into the form the dialog keeps, for example "date" to DATE.
        wanted.MakeIdentifier();
        EXPECT_EQ(run.dialog.GetColumn().GetName(), wanted) << c.name;
    }
}

// One typed text fills four places: in identifier form as name and, since the XML name is left
// empty, as XML name too; unchanged as header and description.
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

// Locking the controls does not skip the name check on OK, so the result depends on the table the
// dialog is given.
TEST(DlgColDefDati, ASystemColumnHasNoDataControlsButIsStillChecked) {
    TipoColonna system = Column("DATE", 10, TipoDefCampo::Date);
    system.SetSystem(true);
    for (const bool clash : {false, true}) {
        // Another field already named DATE makes even the program's own column fail the check.
        ColonnaList table = FieldTable();
        // The edited column has field number 10. The same name under 10 is the column itself;
        // under 11 it is another field and a clash.
        if (clash) table.InsertColumnAt(Column("DATE", 11), -1);
        std::vector<int> enabled;
        DefRun run(system, false, [&](pl::TDialog& d) {
            for (int id : kDataIds)
                if (d.GetControl(id)->IsWindowEnabled()) enabled.push_back(id);
            if (clash) run.ui.host.AnswerMessageBox(pl::IDOK);
            d.Press(pl::IDOK);
            // Without a clash the dialog has already ended with OK.
            if (clash) d.Press(pl::IDCANCEL);
        }, table);
        EXPECT_EQ(run.Execute(), clash ? pl::IDCANCEL : pl::IDOK);
        EXPECT_TRUE(enabled.empty());
        EXPECT_EQ(run.ui.host.MessageBoxes().size(), clash ? 1u : 0u);
        EXPECT_EQ(run.dialog.GetColumn().GetFieldDef().GetType(), TipoDefCampo::Date);
    }
}
