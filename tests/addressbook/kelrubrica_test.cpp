// The address-book kind: its table in each variant, its label layouts kept in the document,
// and its menu.
#include "addressbook/kelrubrica.h"

#include "addressbook/addressbookfixture.h"
#include "documents/systemcolumns.h"
#include "platform/menu.h"
#include "platform/res.h"
#include "support/tempdir.h"
#include "tables/colonnalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipovistelist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using addressbook::AddressBookTest;

// Checks what an address-book document holds from its creation, through saving and reopening, and
// what it adds to the window's menu. Documents come from the fixture's manager, and their kind
// object gives access to the table and to the two label layouts. Small helpers turn columns and
// field lists into plain vectors, so that one comparison covers content and order. In a field
// list, field numbers and separator codes stand in one sequence that ends at the first zero.
struct Column {
    std::string header;
    int field;
    int width;
    bool operator==(const Column&) const = default;
};

// Reads the active columns in their order, system columns included, so the expected lists have to
// begin with those.
std::vector<Column> ColumnsOf(const KDTabDati& table) {
    std::vector<Column> out;
    const ColonnaList& list = table.GetColumnList();
    for (int i = 0; i < list.GetColumnCount(); ++i) {
        TipoColonna c;
        list.GetColumnAt(i, c);
        out.push_back({S(c.GetHeader()), c.GetFieldNumber(), c.GetDefinedWidth()});
    }
    return out;
}

std::vector<int> Entries(const ContCampo& fields) {
    std::vector<int> out;
    // Entries count from 1, and the loop relies on a zero behind the last one. A zero inside a
    // list would hide everything after it.
    for (int n = 1; fields.GetFieldInt(n) != 0; ++n) out.push_back(fields.GetFieldInt(n));
    return out;
}

class Kind : public AddressBookTest {};

TEST_F(Kind, ANewAddressBookHasTheAddressTableWithOneEmptyRow) {
    KelCartella* doc = mgr.NewDocument(addressbook::kAddress);
    ASSERT_NE(doc, nullptr);
    KelRubrica& kind = KindOf(doc);
    KDTabDati* table = doc->FindTable(kIdAddresses);
    ASSERT_NE(table, nullptr);
    // The kind must hand out the document's own table, not a copy, so the pointers are compared.
    EXPECT_EQ(kind.GetTable(), table);
    EXPECT_EQ(kind.GetVariant(), KelRubrica::kAddress);
    EXPECT_EQ(doc->GetFirstTableId(), kIdAddresses);
    EXPECT_EQ(doc->GetHelpContextId(), 1106);
    EXPECT_EQ(S(table->GetName()), "Addresses");
    EXPECT_EQ(table->RowCount(), 1);
    EXPECT_EQ(table->GetOrder(), 1);
    EXPECT_TRUE(table->IsPersistent());
    EXPECT_TRUE(table->IsVisible());
    const std::vector<Column> expected = {
        {"RowID", kFieldRowId, 100}, {"SysCod", kFieldSysCod, 100},
        {"Salutation", 24, 250}, {"Name", 11, 250}, {"Surname or Company", 12, 450},
        {"Address1", 14, 450}, {"Address2", 15, 450}, {"Street", 16, 450},
        {"Postal Code", 17, 150}, {"Town", 18, 250}, {"Country", 20, 250}, {"Phone", 22, 250},
        {"Fax.", 23, 250}, {"Code", 25, 150}, {"Notes", 21, 500}};
    EXPECT_EQ(ColumnsOf(*table), expected);
    const ColonnaList& list = table->GetColumnList();
    // Starts at 2 to pass over RowID and SysCod; the type, length and system flag are checked for
    // the thirteen address columns after them.
    for (int i = 2; i < list.GetColumnCount(); ++i) {
        TipoColonna c;
        list.GetColumnAt(i, c);
        EXPECT_EQ(c.GetFieldDef().GetType(), TipoDefCampo::Text) << i;
        EXPECT_EQ(c.GetFieldDef().GetMaxLength(), 1024) << i;
        EXPECT_TRUE(c.IsSystem()) << i;
    }
    const TipoVisteList& views = table->GetViews();
    ASSERT_EQ(views.GetViewCount(), 1);
    EXPECT_EQ(views.GetViewIdAt(0), 1);
    EXPECT_EQ(views.GetCurrentViewId(), 1);
    CStringA viewName;
    views.GetViewName(1, viewName);
    EXPECT_EQ(S(viewName), "Addresses");
    // Each field is followed by a separator: 1010 is a return and 1000 a space. So 11, 1000, 12
    // puts name and surname on one line, and 17, 1000, 18 does the same with postal code and town.
    // Nine fields and nine separators make 18 entries.
    const std::vector<int> addressLabel = {24, 1010, 11, 1000, 12, 1010, 14, 1010, 15,
                                           1010, 16, 1010, 17, 1000, 18, 1010, 20, 1010};
    for (int label : {1, 2}) {
        EXPECT_EQ(Entries(kind.GetFieldsRecord(label)), addressLabel) << label;
        ContCampo defaults;
        // The expected record is made by storing a default layout, so the test does not repeat the
        // default values or how they are written.
        StruStampaEtichette().Store(defaults);
        EXPECT_EQ(kind.GetLayoutRecord(label), defaults) << label;
    }
}

TEST_F(Kind, EachVariantHasItsTableViewAndFieldList) {
    struct Case {
        CartellaAppDes type;
        const char* table;
        const char* view;
        int columns;
        std::vector<int> fields;
    };
    // The composed variant has two columns and an empty field list. The simple one has those two
    // plus nine rows, 11 in all, and its list has no separator behind the last field: nine fields
    // and eight returns.
    const Case cases[] = {
        {addressbook::kComposed, "Labels", "Data", 2, {}},
        {addressbook::kSimple, "Labels", "Labels", 11,
         {10, 1010, 11, 1010, 12, 1010, 13, 1010, 14, 1010, 15, 1010, 16, 1010, 17, 1010, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.number);
        KelCartella* doc = mgr.NewDocument(c.type);
        ASSERT_NE(doc, nullptr);
        KDTabDati* table = doc->FindTable(kIdAddresses);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(S(table->GetName()), c.table);
        CStringA viewName;
        table->GetViews().GetViewName(1, viewName);
        EXPECT_EQ(S(viewName), c.view);
        EXPECT_EQ(table->GetColumnList().GetColumnCount(), c.columns);
        EXPECT_EQ(table->RowCount(), 1);
        EXPECT_EQ(Entries(KindOf(doc).GetFieldsRecord(1)), c.fields);
        EXPECT_EQ(Entries(KindOf(doc).GetFieldsRecord(2)), c.fields);
    }
    KelCartella* simple = mgr.NewDocument(addressbook::kSimple);
    ASSERT_NE(simple, nullptr);
    const std::vector<Column> rows = ColumnsOf(*simple->FindTable(kIdAddresses));
    // Index 2 is the first column behind the two system ones. The field number is the row number
    // plus 9, so Row 1 is field 10 and Row 9 is field 18.
    EXPECT_EQ(rows.at(2), (Column{"Row 1", 10, 300}));
    EXPECT_EQ(rows.at(10), (Column{"Row 9", 18, 300}));
}

TEST_F(Kind, LayoutsSurviveSavingAndReopeningAndStayApart) {
    KelCartella* doc = mgr.NewDocument(addressbook::kAddress);
    ASSERT_NE(doc, nullptr);
    // This is a copy; changes to it reach the document only through SetLayout.
    StruStampaEtichette changed = KindOf(doc).GetLayout(1);
    changed.labelsAcross = 2;
    changed.labelsDown = 7;
    changed.pageLeftMargin = 120;
    changed.landscape = 1;
    // The field list is emptied first, or entry 12 would be added behind the 18 default entries.
    changed.fields = ContCampo();
    changed.AppendEntry(12);
    KindOf(doc).SetLayout(1, changed);
    // Read after label 1 was changed, to show that label 2 still has its defaults. Being a copy,
    // it stays usable for the last comparison after the document is closed.
    const StruStampaEtichette second = KindOf(doc).GetLayout(2);
    EXPECT_EQ(second.labelsAcross, 3);
    EXPECT_EQ(Entries(second.fields).size(), 18u);

    TempDir dir;
    const std::string path = dir.File("labels.ac2");
    ASSERT_TRUE(doc->SaveToFile(path.c_str()));
    // The document is closed before the file is opened again, so the values below can only come
    // from the file. From here on doc must not be used.
    ASSERT_TRUE(mgr.Close(doc));
    KelCartella* again = mgr.OpenFile(path.c_str(), nullptr, true);
    ASSERT_NE(again, nullptr);
    KelRubrica& kind = KindOf(again);
    EXPECT_EQ(kind.GetVariant(), KelRubrica::kAddress);
    EXPECT_NE(kind.GetTable(), nullptr);
    const StruStampaEtichette first = kind.GetLayout(1);
    EXPECT_EQ(first.labelsAcross, 2);
    EXPECT_EQ(first.labelsDown, 7);
    EXPECT_EQ(first.pageLeftMargin, 120);
    EXPECT_EQ(first.landscape, 1);
    EXPECT_EQ(Entries(first.fields), std::vector<int>{12});
    const StruStampaEtichette other = kind.GetLayout(2);
    EXPECT_EQ(other.labelsAcross, 3);
    EXPECT_EQ(other.labelsDown, 8);
    EXPECT_EQ(other.landscape, 0);
    EXPECT_EQ(Entries(other.fields), Entries(second.fields));
}

TEST_F(Kind, TheKindsMenuFollowsTheDocumentMenusTitledLabel1) {
    // The document has to be shown in a window, because the menu is read from the frame and not
    // from the kind.
    KelCartella* doc = NewShown(addressbook::kAddress);
    ASSERT_NE(doc, nullptr);
    KelRubrica& kind = KindOf(doc);
    EXPECT_EQ(kind.GetMenuId(0), kMenuLabels);
    EXPECT_EQ(kind.GetMenuTitleId(0), kMenuTitleLabels);
    // The kind has a single menu; index 1 answers 0 for both the menu and its title.
    EXPECT_EQ(kind.GetMenuId(1), 0);
    EXPECT_EQ(kind.GetMenuTitleId(1), 0);
    pl::TMenu* menu = gw.frame->GetMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> titles;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) titles.push_back(menu->Item(i).text);
    // The kind's title comes sixth, between Options and Window, which is why its popup is fetched
    // at index 5 below.
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&Data", "Fo&rmat", "&Options",
                                                "Label&1", "&Window", "&?"}));
    const pl::TMenuItem* first = menu->FindCommand(kCmPrintLabel1);
    const pl::TMenuItem* second = menu->FindCommand(kCmPrintLabel2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->text, "Print label &1...");
    EXPECT_EQ(second->text, "Print label &2...");
    // The kind's items stand in its popup itself, not in a popup of their own within it.
    const pl::TMenu* labels = menu->GetSubMenu(5);
    ASSERT_NE(labels, nullptr);
    ASSERT_EQ(labels->GetMenuItemCount(), 2);
    EXPECT_EQ(labels->GetMenuItemID(0), kCmPrintLabel1);
}

}  // namespace
