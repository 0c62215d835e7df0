/*
 * Exercises KelDataUnit, the base state of a table: its id, flags, two names and own rows. The
 * tests show how the display name and the XML name are derived and when they part. They also
 * separate the two ways of taking data from another unit: the copy constructor takes flags, ids
 * and rows, while Assign takes rows and leaves the id and name alone.
 */
#include "tables/keldataunit.h"

#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "base/msgmgr.h"
#include "support/testdocument.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

namespace {

TEST(KelDataUnit, NewUnitNotifiesViewsAndIsOtherwiseBlank) {
    KelDataUnit unit(nullptr, 103);
    EXPECT_EQ(unit.GetId(), 103);
    EXPECT_TRUE(unit.GetNotifyViews());
    EXPECT_FALSE(unit.IsModified() || unit.IsPersistent() || unit.IsSecondSave() ||
                 unit.IsVisible() || unit.IsProtected());
    EXPECT_EQ(unit.GetFieldDefinitionSourceId() + unit.GetReportBaseId() +
                  unit.GetSourceTableId() + unit.GetOrder(), 0);
    EXPECT_EQ(unit.GetDocumentLinks(), nullptr);
    EXPECT_EQ(unit.GetAction(), nullptr);
    EXPECT_STREQ(unit.DefaultXmlName().CStr(), "TABELLA_103");
    // An id of 0 leaves the number off, so only the prefix remains.
    EXPECT_STREQ(KelDataUnit(nullptr, 0).DefaultXmlName().CStr(), "TABELLA_");
}

TEST(KelDataUnit, FirstNameAlsoGivesTheXmlName) {
    KelDataUnit unit(nullptr, 100);
    // With no XML name yet, the first name supplies one: upper case, with the space turned into an
    // underscore. The later name finds it already set and changes only the display name.
    unit.SetName("Conti 2005");
    EXPECT_STREQ(unit.GetXmlName().CStr(), "CONTI_2005");
    unit.SetName("Accounts");
    EXPECT_STREQ(unit.GetName().CStr(), "Accounts");
    EXPECT_STREQ(unit.GetXmlName().CStr(), "CONTI_2005");
    // Set directly, the name is tidied as well: outer blanks and the final full stop go, and the
    // double space becomes a single underscore.
    unit.SetXmlName(" net  amount. ");
    EXPECT_STREQ(unit.GetXmlName().CStr(), "NET_AMOUNT");
}

// The XML name stays ROW whichever document the unit belongs to; only the display name follows the
// document's own text for 3202.
TEST(KelDataUnit, NamesFromResourceAreEnglishInXmlAndTheDocumentsLanguageOnTheTab) {
    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    KelDataUnit alone(nullptr, 1);
    alone.SetNamesFromResource(3202);
    EXPECT_STREQ(alone.GetName().CStr(), "Row");
    EXPECT_STREQ(alone.GetXmlName().CStr(), "ROW");

    TestDocument doc;
    doc.texts[3202] = "Riga";
    KelDataUnit inDoc(&doc, 1);
    inDoc.SetNamesFromResource(3202);
    EXPECT_STREQ(inDoc.GetName().CStr(), "Riga");
    EXPECT_STREQ(inDoc.GetXmlName().CStr(), "ROW");
}

// Every value here differs from that of a new unit, so a member left out of the copy would show
// up. The names come out empty and must be set again by whoever copies.
TEST(KelDataUnit, CopyTakesFlagsAndIdsButNotNames) {
    KelDataUnit unit(nullptr, 120);
    unit.SetName("Account card");
    unit.SetPersistent(true);
    unit.SetSecondSave(true);
    unit.SetVisible(true);
    unit.SetNotifyViews(false);
    unit.SetFieldDefinitionSourceId(103);
    unit.SetReportBaseId(100);
    unit.SetSourceTableId(7);
    unit.SetOrder(5);
    KelDataUnit copy(unit);
    EXPECT_EQ(copy.GetId(), 120);
    EXPECT_TRUE(copy.IsPersistent() && copy.IsSecondSave() && copy.IsVisible());
    EXPECT_FALSE(copy.GetNotifyViews());
    EXPECT_EQ(copy.GetFieldDefinitionSourceId(), 103);
    EXPECT_EQ(copy.GetReportBaseId(), 100);
    EXPECT_EQ(copy.GetSourceTableId(), 7);
    EXPECT_EQ(copy.GetOrder(), 5);
    EXPECT_FALSE(copy.GetName().HasText());
    EXPECT_FALSE(copy.GetXmlName().HasText());
}

TEST(KelDataUnit, OwnRowsAreCopiedDeepAndAssignTouchesNothingElse) {
    KelDataUnit unit(nullptr, 50);
    TipoRiga row;
    row.SetFieldText(20, "value");
    unit.GetOwnRows().AddRow(row);
    KelDataUnit copy(unit);
    // The edit goes to the copy only; rows shared between the two would change the original's text
    // as well.
    copy.GetOwnRows().SetCellText(0, 20, "changed");
    CStringA out;
    unit.GetOwnRows().GetCellText(0, 20, out);
    EXPECT_STREQ(out.CStr(), "value");

    KelDataUnit target(nullptr, 51);
    target.SetName("Target");
    // Assign replaces the rows with those of the copy, so the edited text arrives.
    EXPECT_TRUE(target.Assign(copy));
    EXPECT_EQ(target.GetOwnRows().RowCount(), 1);
    target.GetOwnRows().GetCellText(0, 20, out);
    EXPECT_STREQ(out.CStr(), "changed");
    EXPECT_EQ(target.GetId(), 51);
    EXPECT_STREQ(target.GetName().CStr(), "Target");
    // The base unit does not merge and answers false.
    EXPECT_FALSE(target.MergeFrom(unit, 0));
}

}  // namespace
