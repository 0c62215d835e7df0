// The file-type catalogue and the new-file templates read from "*.cfg" catalogues.
#include "documents/cartellaappdes.h"
#include "documents/newfiletemplates.h"

#include "base/contcampo.h"
#include "base/filepath.h"
#include "base/loadresstring.h"
#include "platform/res.h"
#include "support/tempdir.h"
#include "tables/listacontcampo.h"

#include "support/textprint.h"
#include "support/programstrings.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Tests that look up names in the string table run on this fixture, which keeps a ProgramStrings
// alive for the length of each test. The plain CartellaAppDes tests compare or fill descriptors
// without it.
class Catalogue : public ::testing::Test {
protected:
    ProgramStrings strings;
};

// The text starts out empty, so a field that GetField leaves alone reads as empty; the tests use
// that to check for missing names and paths.
CStringA Field(const ContCampo& r, int tag) {
    CStringA out;
    r.GetField(tag, out);
    return out;
}

// Copies the records out in list order. The copies stay valid when a test fills the same list
// again for its next check.
std::vector<ContCampo> Entries(const ListaContCampo& list) {
    std::vector<ContCampo> out;
    for (int i = 0; i < static_cast<int>(list.Count()); ++i) {
        ContCampo r;
        list.GetAt(i, r);
        out.push_back(r);
    }
    return out;
}

// Field 10 holds the name in the kind, country and template lists alike, so one helper serves
// them.
std::vector<std::string> Names(const ListaContCampo& list) {
    std::vector<std::string> out;
    for (const ContCampo& r : Entries(list)) out.emplace_back(Field(r, 10).CStr());
    return out;
}

}  // namespace

TEST(CartellaAppDes, EqualByGroupAndNumberOnly) {
    // The two differ in version (100 against 0) and, after the next line, in kind name, yet must
    // still be equal.
    CartellaAppDes a(110, 100, 100), b(110, 100, 0);
    b.kindName = "other";
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(CartellaAppDes(100, 100, 0) == CartellaAppDes(100, 100, 100));
    EXPECT_TRUE(CartellaAppDes(100, 100, 100) != CartellaAppDes(100, 110, 100));
    EXPECT_TRUE(CartellaAppDes(100, 100, 100) != CartellaAppDes(130, 100, 100));
}

TEST(CartellaAppDes, MakersGiveTheirTypeAtVersion100WithoutNames) {
    struct Case { void (*maker)(CartellaAppDes&); int group; int number; };
    const Case cases[] = {
        {MakeAppDesContDoppiaSemplice, 100, 100}, {MakeAppDesContDoppiaIvaMultiDiviseFisso, 100, 150},
        {MakeAppDesContProsp1, 100, 500},         {MakeAppDesStoricoCambi, 100, 200},
        {MakeAppDesOldContDoppiaIva, 110, 110},   {MakeAppDesContCassaConIvaMultiFisso, 130, 150},
        {MakeAppDesDichiarazioneIva, 135, 100},   {MakeAppDesKelRubricaComposed, 400, 100},
        {MakeAppDesKelRubricaAddress, 400, 120},  {MakeAppDesWebLog, 410, 120},
    };
    for (const Case& c : cases) {
        // Starts from values no maker gives, with a name already set, so a maker that left a field
        // untouched would be caught.
        CartellaAppDes d(1, 2, 3);
        d.kindName = "stale";
        c.maker(d);
        EXPECT_EQ(d.group, c.group);
        EXPECT_EQ(d.number, c.number);
        EXPECT_EQ(d.version, 100);
        EXPECT_FALSE(d.kindName.HasText());
    }
}

TEST_F(Catalogue, NamesComeFromTheStringTable) {
    CartellaAppDes d;
    MakeAppDesContDoppiaIva(d);
    ASSERT_TRUE(d.LoadNames(0));
    EXPECT_EQ(d.kindName, CStringA("Double-Entry with VAT"));
    EXPECT_EQ(d.groupName, CStringA("Double-Entry Accounting"));

    // This type has no kind name in the string table. LoadNames then answers false and clears the
    // old kind name, but leaves the group name as it was.
    CartellaAppDes old;
    MakeAppDesOldContDoppiaSemplice(old);
    old.groupName = "kept";
    old.kindName = "dropped";
    EXPECT_FALSE(old.LoadNames(0));
    EXPECT_FALSE(old.kindName.HasText());
    EXPECT_EQ(old.groupName, CStringA("kept"));
    EXPECT_FALSE(CartellaAppDes(999, 100, 100).LoadNames(0));
}

TEST_F(Catalogue, GroupNames) {
    // An unknown group must not touch the caller's text, so the text is given a value first.
    CStringA name = "unchanged";
    EXPECT_FALSE(GetAppGroupName(999, name, 0));
    EXPECT_EQ(name, CStringA("unchanged"));
    EXPECT_TRUE(GetAppGroupName(130, name, 0));
    EXPECT_EQ(name, CStringA("Cash book"));
    EXPECT_TRUE(GetAppGroupName(400, name, 0));
    EXPECT_EQ(name, CStringA("Labels"));
}

TEST_F(Catalogue, GroupListsItsKindsInCatalogueOrder) {
    ListaContCampo list;
    ListAppKindsOfGroup(100, &list);
    const std::vector<ContCampo> kinds = Entries(list);
    // The order is the catalogue's own and not numeric: 500 comes before 200.
    const int numbers[] = {100, 110, 120, 130, 500, 200};
    // Stops the test on a wrong size, because the loop below indexes the six expected numbers by
    // the list's length.
    ASSERT_EQ(kinds.size(), 6u);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(kinds[i].GetFieldInt(1), 100);
        EXPECT_EQ(kinds[i].GetFieldInt(2), numbers[i]);
    }
    EXPECT_EQ(Field(kinds[0], 10), CStringA("Double-Entry without VAT"));
    EXPECT_EQ(Field(kinds[4], 10), CStringA("Accounting Report"));

    ListAppKindsOfGroup(400, &list);  // the list is emptied first
    const std::vector<ContCampo> labels = Entries(list);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].GetFieldInt(2), 110);
    EXPECT_EQ(labels[2].GetFieldInt(2), 100);

    // Group 110 does exist as a type, since MakeAppDesOldContDoppiaIva gives 110/110, but it
    // offers no kinds, just like the unknown groups 999 and 0.
    for (int group : {110, 999, 0}) {
        ListAppKindsOfGroup(group, &list);
        EXPECT_EQ(list.Count(), 0u) << group;
    }
}

TEST_F(Catalogue, GroupEntry) {
    ListaContCampo list;
    AddAppGroupToList(135, &list);
    // The call appends, so the entry for 135 stays. An unknown group still gets an entry with its
    // number in field 1, only without a name.
    AddAppGroupToList(999, &list);
    const std::vector<ContCampo> e = Entries(list);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].GetFieldInt(1), 135);
    EXPECT_EQ(Field(e[0], 10), CStringA("VAT report"));
    EXPECT_EQ(e[1].GetFieldInt(1), 999);
    EXPECT_FALSE(Field(e[1], 10).HasText());
}

TEST(CartellaAppDes, MultiCurrencyTypes) {
    // The number alone does not decide: 100/120 is multi-currency while 400/120 is not, so group
    // and number must be tested together.
    const int yes[][2] = {{100, 120}, {100, 130}, {100, 140}, {100, 150}, {130, 140}, {130, 150}};
    const int no[][2] = {{100, 100}, {100, 110}, {130, 100}, {130, 110}, {135, 100}, {400, 120}};
    for (const auto& t : yes) EXPECT_TRUE(IsMultiCurrencyAppDes(CartellaAppDes(t[0], t[1], 100)));
    for (const auto& t : no) EXPECT_FALSE(IsMultiCurrencyAppDes(CartellaAppDes(t[0], t[1], 100)));
}

TEST_F(Catalogue, TemplateLinesKeepQuotedCommasAndTheirFolder) {
    TempDir dir;
    // Eight lines with mixed line ends, of which four become records. The comment, the empty line,
    // the line of blanks and the indented comment are skipped.
    const std::string cfg = dir.Write(
        "ex.cfg",
        "; a comment line\r\n"
        "\r\n"
        "   \n"
        " ;indented comment,1,2\n"
        "130,110,x,\"Shop, small\",shop.ac2 ,BE;FR,a,b,c,d,beyond ten\n"
        "130,100,, \"Split, here\",f.ac2,FR\n"
        "country,fr,France\n"
        "\"100\",\"110\",,\"Firm, VAT\",\"sub/firm.ac2\",\"CH\"\n");
    ListaContCampo templates;
    ASSERT_TRUE(ReadTemplateFile(&templates, cfg.c_str()));
    const std::vector<ContCampo> t = Entries(templates);
    ASSERT_EQ(t.size(), 4u);
    // Field 5 comes back as a full path below the catalogue's own folder, so the expected value is
    // built from the full path of the file just written.
    const CStringA folder = GetPathDirectory(GetFullPath(cfg.c_str()));
    EXPECT_EQ(Field(t[0], 1), CStringA("130"));
    EXPECT_EQ(Field(t[0], 3), CStringA("x"));
    EXPECT_EQ(Field(t[0], 4), CStringA("Shop, small"));
    // The blank after "shop.ac2" in the file is trimmed before the folder is put in front.
    EXPECT_EQ(Field(t[0], 5), folder + CStringA("shop.ac2"));
    EXPECT_EQ(Field(t[0], 6), CStringA("BE;FR"));
    EXPECT_EQ(Field(t[0], 10), CStringA("d"));
    // The line has eleven values. The tenth, "d", is kept and the eleventh, "beyond ten", is
    // dropped.
    EXPECT_FALSE(Field(t[0], 11).HasText());
    // A value quoted after a blank is not a quoted value: the comma splits it.
    EXPECT_EQ(Field(t[1], 4), CStringA("\"Split"));
    // The keyword is stored in capitals, so "country" and "COUNTRY" lines are alike to later
    // readers of the list.
    EXPECT_EQ(Field(t[2], 1), CStringA("COUNTRY"));
    EXPECT_EQ(Field(t[3], 4), CStringA("Firm, VAT"));
    EXPECT_EQ(Field(t[3], 5), folder + CStringA("sub/firm.ac2"));
    EXPECT_EQ(Field(t[3], 6), CStringA("CH"));

    // A missing file answers false and leaves the four records read before in place.
    EXPECT_FALSE(ReadTemplateFile(&templates, dir.File("missing.cfg").c_str()));
    EXPECT_EQ(templates.Count(), 4u);
}

TEST_F(Catalogue, CountriesAreMergedByCodeAndSortedByName) {
    TempDir dir;
    const std::string cfg = dir.Write("c.cfg",
                                      "COUNTRY,fr,France\n"
                                      "COUNTRY,DE,Germany\n"
                                      "COUNTRY, FR ,Francia\n"
                                      "COUNTRY,BE,Belgium\n");
    ListaContCampo templates, countries;
    ASSERT_TRUE(ReadTemplateFile(&templates, cfg.c_str()));
    countries.Add(ContCampo());  // emptied first
    CollectTemplateCountries(&templates, &countries);
    const std::vector<ContCampo> c = Entries(countries);
    // " FR " is trimmed and "fr" put in capitals, so both lines count as one country. The first
    // name read, "France", wins over "Francia".
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(Names(countries), (std::vector<std::string>{"Belgium", "France", "Germany"}));
    EXPECT_EQ(Field(c[1], 11), CStringA("FR"));
}

TEST_F(Catalogue, TemplatesAreOfferedForTheirKindAndCountries) {
    TempDir dir;
    // Each line tries one rule. "Gap" has an empty code between BE and FR, so FR is never reached;
    // "Nowhere" has no country and is never offered; "Swiss" has blanks inside the quotes and a
    // code in small letters.
    const std::string cfg = dir.Write("t.cfg",
                                      "130,110,,Shop,shop.ac2,BE;FR\n"
                                      "130,110,,Gap,gap.ac2,BE;;FR\n"
                                      "130,110,,Nowhere,none.ac2,\n"
                                      "130,100,,Other kind,other.ac2,FR\n"
                                      "130,110,,Swiss,\"  ch.ac2  \",ch\n");
    ListaContCampo templates, out;
    ASSERT_TRUE(ReadTemplateFile(&templates, cfg.c_str()));
    struct Case { const char* codes; std::vector<std::string> names; };
    // Codes match as a whole, so "FRA" does not find FR. Any code asked for is enough: "DE;CH"
    // finds the Swiss template through its second code.
    const std::vector<Case> cases = {
        {"FR", {"Shop"}},
        {" fr ", {"Shop"}},
        {"FRA", {}},
        {"BE", {"Shop", "Gap"}},
        {"DE;CH", {"Swiss"}},
        {";FR", {}},  // an empty first code ends the list
        {"", {}},
    };
    for (const Case& c : cases) {
        // The same output list serves every case, so the call has to empty it or the names of
        // earlier cases would pile up.
        ListTemplatesForKind(130, 110, c.codes, &templates, &out);
        std::vector<std::string> names = Names(out);
        // Must stop the test here, since front() on an empty vector is undefined.
        ASSERT_FALSE(names.empty()) << c.codes;
        EXPECT_EQ(names.front(), "New blank (without data, without chart of accounts)");
        ContCampo blank;
        out.GetAt(0, blank);
        // The blank entry carries no template path in field 11, which tells it from a real
        // template.
        EXPECT_FALSE(Field(blank, 11).HasText());
        names.erase(names.begin());
        EXPECT_EQ(names, c.names) << c.codes;
    }
    ListTemplatesForKind(130, 110, "CH", &templates, &out);
    ContCampo swiss;
    // Index 0 is the blank entry, so the first template is at 1.
    ASSERT_TRUE(out.GetAt(1, swiss));
    EXPECT_EQ(Field(swiss, 11), GetPathDirectory(GetFullPath(cfg.c_str())) + CStringA("ch.ac2"));

    // Without a group not even the blank entry is offered, and the entries of the call before are
    // gone.
    ListTemplatesForKind(0, 110, "FR", &templates, &out);
    EXPECT_EQ(out.Count(), 0u);
}

TEST_F(Catalogue, ScanReadsEveryCatalogueBelowTheFolder) {
    TempDir dir;
    dir.Write("a.cfg", "COUNTRY,IT,Italy\n");
    dir.Write("notes.txt", "COUNTRY,XX,Nowhere\n");
    std::filesystem::create_directory(dir.File("de"));
    dir.Write("de/b.cfg", "COUNTRY,DE,Germany\n130,100,,Shop,shop.ac2,DE\n");
    ListaContCampo templates;
    EXPECT_TRUE(ScanTemplateFiles(&templates, (dir.Path() + "/").c_str()));
    // One record from a.cfg and two from de/b.cfg. The line in notes.txt is not read, because only
    // "*.cfg" files count.
    EXPECT_EQ(templates.Count(), 3u);
    ListaContCampo out;
    ListTemplatesForKind(130, 100, "DE", &templates, &out);
    ContCampo shop;
    ASSERT_TRUE(out.GetAt(1, shop));
    // The template's path starts at the subfolder its catalogue lies in, not at the folder the
    // scan began with.
    EXPECT_EQ(Field(shop, 11), CStringA((dir.Path() + "/de/shop.ac2").c_str()));
    // A folder that does not exist is no error: the scan answers true and adds nothing.
    EXPECT_TRUE(ScanTemplateFiles(&templates, (dir.Path() + "/nothing/").c_str()));
    EXPECT_EQ(templates.Count(), 3u);
}
