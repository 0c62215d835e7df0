// The label layout: its stored form and the label texts it builds from table rows.
#include "addressbook/strustampaetichette.h"

#include "base/msgmgr.h"
#include "base/setupinternazionale.h"
#include "documents/kelcartella.h"
#include "platform/locale.h"
#include "platform/scopedinstall.h"
#include "support/gridwindow.h"
#include "support/programstrings.h"
#include "support/scopedglobals.h"
#include "support/stdstring.h"
#include "tables/kdtabdati.h"
#include "tables/listacontcampo.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// These codes serve twice: as the column codes of the test table and as entries of a label's field
// list. They share that list with the separators 1000, 1010 and 1020, so no column here may use
// one of those numbers, nor 0, which ends the list.
constexpr int kSalutation = 24, kName = 11, kSurname = 12, kDate = 30, kAmount = 31;

using Lines = std::vector<std::string>;

// Reads fields from 1 up to the first one without text. A blank label line is therefore stored as
// a single space, which counts as text; an empty one would hide the lines after it. Text beyond a
// gap is not seen here.
Lines LinesOf(const ContCampo& text) {
    Lines out;
    for (int n = 1;; ++n) {
        CStringA line;
        text.GetField(n, line);
        if (!line.HasText()) break;
        out.push_back(S(line));
    }
    return out;
}

// Builds the field list through AppendEntry, so the codes become entries 1, 2, 3 and so on in the
// order given, separators among them.
StruStampaEtichette WithFields(std::initializer_list<int> codes) {
    StruStampaEtichette layout;
    for (int code : codes) layout.AppendEntry(code);
    return layout;
}

// Gives each test its own document with one table and a message manager that opens no dialogs. The
// message manager is declared before the object that installs it, so it is constructed first and
// destroyed last.
class LabelTexts : public ::testing::Test {
protected:
    // The separators and the date order differ from the stored form, so a value copied without
    // formatting shows: "1234.50" has to come out as "1.234,50".
    static pl::LocaleValues GermanStyle() {
        pl::LocaleValues values;
        values.thousands = ".";
        values.decimal = ",";
        values.shortDate = "dd.MM.yyyy";
        return values;
    }
    LabelTexts() {
        doc.GetBasicData().LangID_current = 9;
        table = grid::AddTable(doc, 100, "Addresses",
                               {{"Salutation", kSalutation}, {"Name", kName}, {"Surname", kSurname},
                                {"Date", kDate, TipoDefCampo::Date}, {"Amount", kAmount, TipoDefCampo::Amount}},
                               1);
        messages.SetShowDialogs(false);
    }
    // A field missing from the map is never set, which is how the tests make an empty column; an
    // empty map gives a row without any text.
    static TipoRiga Row(const std::map<int, const char*>& values) {
        TipoRiga row;
        for (const auto& [field, text] : values) row.SetFieldText(field, CStringA(text));
        return row;
    }

    ScopedUserLocale locale{GermanStyle()};
    ScopedSetupInternazionale regional;
    ProgramStrings strings;
    MsgMgr messages;
    ScopedInstall<MsgMgr> installed{&messages};
    KelCartella doc;
    KDTabDati* table = nullptr;
};

// In these lists 1000 adds a blank, 1010 ends a line that has text, and 1020 ends the line even
// when it is empty. For name, 1010, 1020, surname the text is "X", then the empty line kept as "
// ", then "Y".
TEST_F(LabelTexts, SeparatorsJoinFieldsIntoLines) {
    struct Case {
        const char* what;
        std::vector<int> fields;
        std::map<int, const char*> row;
        Lines lines;  // empty: no label
    };
    const Case cases[] = {
        {"a line end after nothing does nothing", {kSalutation, 1010, kName, 1000, kSurname},
         {{kName, "X"}, {kSurname, "Y"}}, {"X Y"}},
        {"an always-return after a line end keeps a blank line", {kName, 1010, 1020, kSurname},
         {{kName, "X"}, {kSurname, "Y"}}, {"X", " ", "Y"}},
        {"a second line end gives nothing", {kName, 1010, 1010, kSurname},
         {{kName, "X"}, {kSurname, "Y"}}, {"X", "Y"}},
        {"a blank on an empty line gives nothing", {1000, kName, 1000, 1000, kSurname},
         {{kName, "X"}, {kSurname, "Y"}}, {"X  Y"}},
        {"every listed field empty gives no label", {kSalutation, 1010, kName, 1000, kSurname},
         {{kDate, "20260315"}}, {}},
        {"only the last field gives one line", {kSalutation, 1010, kName, 1000, kSurname},
         {{kSurname, "Y"}}, {"Y"}},
        {"the list ends at its first 0", {kName, 0, kSurname}, {{kName, "X"}, {kSurname, "Y"}}, {"X"}},
        {"a date and an amount as the table shows them", {kDate, 1010, kAmount},
         {{kDate, "20260315"}, {kAmount, "1234.50"}}, {"15.03.2026", "1.234,50"}},
    };
    for (const Case& c : cases) {
        StruStampaEtichette layout;
        // The entries are written by position, not through AppendEntry, so that a 0 can stand at
        // entry 2 with the surname still behind it at entry 3.
        for (size_t i = 0; i < c.fields.size(); ++i)
            layout.fields.SetField(static_cast<int>(i) + 1, CStringA(std::to_string(c.fields[i]).c_str()));
        ContCampo text;
        // Field 7 lies beyond the longest expected text of three lines. It ends up empty only if
        // BuildLabelText clears the old content first, and that must also happen when the row
        // gives no label.
        text.SetField(7, CStringA("left over"));
        EXPECT_EQ(layout.BuildLabelText(*table, Row(c.row), text), !c.lines.empty()) << c.what;
        EXPECT_EQ(LinesOf(text), c.lines) << c.what;
        CStringA seventh;
        text.GetField(7, seventh);
        EXPECT_FALSE(seventh.HasText()) << c.what;
    }
}

TEST_F(LabelTexts, EveryRowThatGivesATextIsAddedCopiesTimesInARow) {
    RigaList& rows = table->GetRows();
    rows.AddRow(Row({{kName, "Anna"}}));
    rows.AddRow(Row({}));
    rows.AddRow(Row({{kSurname, "Bo"}}));
    StruStampaEtichette layout = WithFields({kName, 1010, kSurname});
    layout.copies = 3;
    ListaContCampo texts;
    std::vector<int> rowsOfTexts;
    // The optional vector runs parallel to the texts: one table row index for each text, repeated
    // for every copy, so a label can be traced back to its row.
    ASSERT_TRUE(layout.BuildLabelTexts(*table, texts, &rowsOfTexts));
    ASSERT_EQ(texts.Count(), 6u);
    for (int i = 0; i < 6; ++i) {
        ContCampo text;
        ASSERT_TRUE(texts.GetAt(i, text));
        EXPECT_EQ(LinesOf(text), Lines{i < 3 ? "Anna" : "Bo"}) << i;
    }
    // The row that gave no text is passed over, not counted away.
    EXPECT_EQ(rowsOfTexts, (std::vector<int>{0, 0, 0, 2, 2, 2}));
    EXPECT_EQ(messages.GetMessageCount(), 0);
}

// Only a missing field list counts as a failure, with a message and no texts. Rows that merely
// give no text succeed silently, as the next test shows.
TEST_F(LabelTexts, AnEmptyFieldListSaysSoAndBuildsNothing) {
    table->GetRows().AddRow(Row({{kName, "Anna"}}));
    ListaContCampo texts;
    EXPECT_FALSE(StruStampaEtichette().BuildLabelTexts(*table, texts));
    EXPECT_EQ(texts.Count(), 0u);
    EXPECT_EQ(S(messages.GetLast()), "Selection fields for printing labels is blank");
}

TEST_F(LabelTexts, RowsGivingNoTextStillSucceed) {
    table->GetRows().AddRow(Row({}));
    ListaContCampo texts;
    EXPECT_TRUE(WithFields({kName}).BuildLabelTexts(*table, texts));
    EXPECT_EQ(texts.Count(), 0u);
    EXPECT_EQ(messages.GetMessageCount(), 0);
}

// --- stored form -------------------------------------------------------------------------------

TEST(LabelLayout, DefaultsCountTheFirstSheetFromTheFirstLabel) {
    StruStampaEtichette layout;
    EXPECT_EQ(layout.LabelsPerPage(), 24);
    layout.firstRow = 1;
    layout.firstColumn = 0;
    // One whole row of 3 is skipped: 24 - 1 * 3 - 0 = 21. With row 0 and column 2 only two labels
    // are skipped, which leaves 22.
    EXPECT_EQ(layout.FirstPageLabels(), 21);
    layout.firstRow = 0;
    layout.firstColumn = 2;
    EXPECT_EQ(layout.FirstPageLabels(), 22);
}

TEST(LabelLayout, ZeroPageMarginsLeaveTheirTagsOutAndLoadAsZero) {
    ContCampo record;
    StruStampaEtichette().Store(record);
    for (int tag = 10; tag <= 13; ++tag) EXPECT_EQ(record.GetFieldLongDouble(tag), 0) << tag;
    EXPECT_EQ(record.GetFieldInt(14), 10);
    EXPECT_EQ(record.GetFieldInt(18), 3);
    EXPECT_EQ(record.GetFieldInt(19), 8);
    EXPECT_EQ(record.GetFieldInt(26), 1);
    StruStampaEtichette other;
    // Values other than 0 are put in first, to show that Load writes the zeros over them and does
    // not just leave the margins alone.
    other.pageLeftMargin = other.pageTopMargin = 55;
    other.Load(record);
    EXPECT_EQ(other.pageLeftMargin, 0);
    EXPECT_EQ(other.pageTopMargin, 0);
}

// Each page and label margin gets a value of its own, so two tags exchanged between Store and Load
// would show. The right label margin is 0 where the default is 10: a stored zero has to replace
// the default.
TEST(LabelLayout, AStoredLayoutLoadsBackWithMarginsTruncated) {
    StruStampaEtichette a;
    a.centreHorizontally = 0;
    a.automaticSize = 0;
    a.size12 = 1;
    a.landscape = 1;
    a.labelsAcross = 2;
    a.labelsDown = 7;
    // The fraction is dropped, not rounded: 11.9 loads as 11, not 12.
    a.pageRightMargin = 11.9L;
    a.pageLeftMargin = 22;
    a.pageTopMargin = 33;
    a.pageBottomMargin = 44;
    a.labelRightMargin = 0;
    a.labelLeftMargin = 50;
    a.labelTopMargin = 66;
    a.labelBottomMargin = 77;
    ContCampo record;
    // Store has to write its own tags into the record and leave the others, so this field is still
    // there at the end.
    record.SetField(5, CStringA("kept"));
    a.Store(record);
    StruStampaEtichette b;
    b.firstRow = 4;  // not part of the stored form
    b.Load(record);
    EXPECT_EQ(b.centreHorizontally, 0);
    EXPECT_EQ(b.centreVertically, 1);
    EXPECT_EQ(b.automaticSize, 0);
    EXPECT_EQ(b.size12, 1);
    EXPECT_EQ(b.size10, 0);
    EXPECT_EQ(b.landscape, 1);
    EXPECT_EQ(b.labelsAcross, 2);
    EXPECT_EQ(b.labelsDown, 7);
    EXPECT_EQ(b.pageRightMargin, 11);
    EXPECT_EQ(b.pageLeftMargin, 22);
    EXPECT_EQ(b.pageTopMargin, 33);
    EXPECT_EQ(b.pageBottomMargin, 44);
    EXPECT_EQ(b.labelRightMargin, 0);
    EXPECT_EQ(b.labelLeftMargin, 50);
    EXPECT_EQ(b.labelTopMargin, 66);
    EXPECT_EQ(b.labelBottomMargin, 77);
    EXPECT_EQ(b.firstRow, 4);
    CStringA kept;
    record.GetField(5, kept);
    EXPECT_EQ(S(kept), "kept");
}

// Both counts are held between 1 and 50. The limit has to apply before the value becomes an int:
// 1e12 cut to 32 bits would be -727379968 and load as 1 instead of 50.
TEST(LabelLayout, StoredCountsNoSheetHoldsLoadAsTheNearestItDoes) {
    struct Case {
        const char *across, *down;
        int acrossOut, downOut;
    };
    const Case cases[] = {
        {"0", "-2", 1, 1},
        {"65536", "65536", 50, 50},
        {"50", "51", 50, 50},
        {"1e12", "-1e12", 50, 1},
        {"4", "17", 4, 17},
    };
    for (const Case& c : cases) {
        ContCampo record;
        // A full layout is stored first and then only tags 18 and 19, labels across and down, are
        // replaced as text, which can carry numbers no int holds.
        StruStampaEtichette().Store(record);
        record.SetField(18, CStringA(c.across));
        record.SetField(19, CStringA(c.down));
        StruStampaEtichette layout;
        layout.Load(record);
        EXPECT_EQ(layout.labelsAcross, c.acrossOut) << c.across;
        EXPECT_EQ(layout.labelsDown, c.downOut) << c.down;
    }
}

// A record with nothing in it is not a layout of zeros: set values and defaults both survive the
// load.
TEST(LabelLayout, AnEmptyRecordLeavesTheLayoutAsItIs) {
    StruStampaEtichette layout;
    layout.labelsAcross = 4;
    layout.labelLeftMargin = 30;
    layout.Load(ContCampo());
    EXPECT_EQ(layout.labelsAcross, 4);
    EXPECT_EQ(layout.labelsDown, 8);
    EXPECT_EQ(layout.labelLeftMargin, 30);
    EXPECT_EQ(layout.automaticSize, 1);
}

TEST(LabelLayout, EntriesAreAppendedAfterTheHighestOne) {
    StruStampaEtichette layout;
    layout.fields.SetFieldInt(3, 11);
    // The new entry goes behind the highest one in use, 3, and not into the gap at 1. EntryCount
    // stops at the first missing entry, so it gives 0 although entries 3 and 4 are filled.
    layout.AppendEntry(1010);
    EXPECT_EQ(layout.fields.GetFieldInt(4), 1010);
    EXPECT_EQ(layout.EntryCount(), 0);  // entry 1 is missing: the list is empty
    StruStampaEtichette fresh = WithFields({11, 1000, 12});
    EXPECT_EQ(fresh.EntryCount(), 3);
    EXPECT_EQ(fresh.EntryAt(2), 1000);
}

}  // namespace
