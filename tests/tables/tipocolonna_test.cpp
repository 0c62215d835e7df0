/*
 * Tests a column's description: its names, headers, width, alignment and flags, and what changes
 * or copies them. A column is built either from a string table text, cut at ';' into name, header
 * and description, or from a plain name. The language passed to the constructor picks the text,
 * while the XML name stays the English one so that it does not vary with the language. The
 * fixtures supply the string tables: one has just the program's own, the other adds an Italian
 * library.
 */
#include "tables/tipocolonna.h"

#include "base/languagedll.h"
#include "base/loadresstring.h"
#include "platform/fs.h"
#include "platform/locale.h"
#include "platform/res.h"
#include "support/languagefolder.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

constexpr int kEnglish = 9;
constexpr int kItalian = 16;
constexpr int kGroupText = 5020;  // "GROUP;Group;Group name"

// The program's own English string table, as after start-up.
class ProgramStrings : public ::testing::Test {
protected:
    ScopedMainModule strings{pl::ProgramModule()};
};

// Beside it an Italian language library in the program's "langdll/" folder.
class ItalianLibrary : public LanguageFolderTest {
protected:
    // The order matters: the library file is put in the folder first, the LanguageDll is made
    // next, and then it is installed through its raw pointer.
    void SetUp() override {
        LanguageFolderTest::SetUp();
        AddLibrary("lang_it_tables", "kel4000.ita");
        dll = std::make_unique<LanguageDll>(pl::ProgramModule());
        installed = std::make_unique<ScopedLanguageDll>(dll.get());
    }
    std::unique_ptr<LanguageDll> dll;
    std::unique_ptr<ScopedLanguageDll> installed;  // goes before the library it installed
};

TEST_F(ProgramStrings, ColumnFromTheEnglishDefinitionText) {
    TipoDefCampo def(TipoDefCampo::Text);
    def.SetAllCaps(true);
    // The width is cut, not rounded, so 199.9 gives 199, and it goes to the defined width; the
    // current width stays 0 until it is set.
    const TipoColonna c(kEnglish, kGroupText, 10, def, 199.9);
    EXPECT_STREQ(c.GetName().CStr(), "GROUP");
    EXPECT_STREQ(c.GetXmlName().CStr(), "GROUP");
    EXPECT_STREQ(c.GetHeader().CStr(), "Group");
    EXPECT_STREQ(c.GetDescription().CStr(), "Group name");
    EXPECT_EQ(c.GetFieldNumber(), 10);
    EXPECT_EQ(c.GetDefinedWidth(), 199);
    EXPECT_EQ(c.GetWidth(), 0);
    EXPECT_EQ(c.GetAlignment(), TipoColonna::AlignLeft);
    EXPECT_TRUE(c.GetFieldDef().IsAllCaps());
    EXPECT_TRUE(c.IsVisible());
}

TEST_F(ProgramStrings, MissingPartsOfAColumnDefinitionTextFallBack) {
    struct Case { int id; const char* xml; const char* header; const char* description; };
    // A missing description repeats the header. Without any ';' the whole text serves as header
    // and description, and the name is made from it in upper case with an underscore for the
    // blank.
    const Case cases[] = {
        {5142, "DATE", "Date", "Date"},                                   // no description
        {5132, "FOREIGN_CURRENCY", "Foreign Currency", "Foreign Currency"},  // no ';' at all
    };
    for (const Case& k : cases) {
        const TipoColonna c(kEnglish, k.id, 19, TipoDefCampo(TipoDefCampo::Date), 160);
        EXPECT_STREQ(c.GetName().CStr(), k.xml) << k.id;
        EXPECT_STREQ(c.GetXmlName().CStr(), k.xml) << k.id;
        EXPECT_STREQ(c.GetHeader().CStr(), k.header) << k.id;
        EXPECT_STREQ(c.GetDescription().CStr(), k.description) << k.id;
        EXPECT_EQ(c.GetAlignment(), TipoColonna::AlignRight) << k.id;
    }
}

TEST_F(ItalianLibrary, ColumnHeaderFollowsTheLanguageWhileTheXmlNameStays) {
    ASSERT_EQ(dll->SlotsInUse(), 2);
    // The name follows the language like the header does, so code that needs a fixed identifier
    // has to use the XML name.
    const TipoColonna group(kItalian, kGroupText, 10, TipoDefCampo(TipoDefCampo::Text), 125);
    EXPECT_STREQ(group.GetXmlName().CStr(), "GROUP");
    EXPECT_STREQ(group.GetName().CStr(), "GRUPPO");
    EXPECT_STREQ(group.GetHeader().CStr(), "Gruppo");
    EXPECT_STREQ(group.GetDescription().CStr(), "Nome del gruppo");

    const TipoColonna date(kItalian, 5142, 19, TipoDefCampo(TipoDefCampo::Date), 160);
    EXPECT_STREQ(date.GetXmlName().CStr(), "DATE");
    EXPECT_STREQ(date.GetName().CStr(), "DATA_DOC");
    EXPECT_STREQ(date.GetHeader().CStr(), "Data documento");
    EXPECT_STREQ(date.GetDescription().CStr(), "Data documento");

    // The same ids in English, with the library loaded.
    const TipoColonna english(kEnglish, kGroupText, 10, TipoDefCampo(TipoDefCampo::Text), 125);
    EXPECT_STREQ(english.GetName().CStr(), "GROUP");
    EXPECT_STREQ(english.GetHeader().CStr(), "Group");
}

TEST_F(ItalianLibrary, TrueFalseShowsYesInTheChosenLanguage) {
    const TipoDefCampo def(TipoDefCampo::TrueFalse);
    // "1" is the stored form of yes and an empty text that of no.
    CStringA it("1"), en("1"), none;
    EXPECT_TRUE(def.FormatForDisplay(it, kItalian));
    // \xEC is the single-byte code of the accented i in the Italian word for yes.
    EXPECT_STREQ(it.CStr(), "S\xEC");
    EXPECT_TRUE(def.ApplyFormat(en, CStringA(), kEnglish));
    EXPECT_STREQ(en.CStr(), "Yes");
    // An empty value counts as formatted, so the call returns true, yet the text stays empty.
    EXPECT_TRUE(def.FormatForDisplay(none, kItalian));
    EXPECT_FALSE(none.HasText());
}

TEST(TipoColonna, FromAPlainName) {
    // The name loses its outer blanks, ". " becomes a single underscore and the letters go to
    // upper case, while header and description keep the text exactly as given.
    const TipoColonna c(CStringA(" Doc. Date "), 600, TipoDefCampo(TipoDefCampo::Date), 250.7);
    EXPECT_STREQ(c.GetName().CStr(), "DOC_DATE");
    EXPECT_STREQ(c.GetXmlName().CStr(), "DOC_DATE");
    EXPECT_STREQ(c.GetHeader().CStr(), " Doc. Date ");
    EXPECT_STREQ(c.GetDescription().CStr(), " Doc. Date ");
    EXPECT_EQ(c.GetDefinedWidth(), 250);
    EXPECT_EQ(c.GetAlignment(), TipoColonna::AlignRight);  // not text
    EXPECT_EQ(c.GetFieldNumber(), 600);
}

TEST(TipoColonna, InitResetsFlagsButKeepsTextsAndDefinition) {
    TipoColonna c(CStringA("Amount"), 12, TipoDefCampo(TipoDefCampo::Amount), 300);
    c.SetAlwaysProtected(true);
    c.SetVisible(false);
    c.SetStyle(0x400);
    c.SetWidth(55);
    c.SetMultiLine(true);
    c.SetSystem(true);
    c.SetDeleted(true);
    // Init also clears the field number and the defined width, and puts the alignment back to left
    // even though an Amount column starts out on the right. A caller that reuses the column has to
    // set these again.
    c.Init();
    // Unlike SetProtected(false), Init lifts the protection together with the flag that enforces
    // it.
    EXPECT_FALSE(c.IsProtected());
    EXPECT_FALSE(c.IsAlwaysProtected());
    EXPECT_TRUE(c.IsVisible());
    EXPECT_EQ(c.GetStyle(), 0);
    EXPECT_EQ(c.GetWidth(), 0);
    EXPECT_EQ(c.GetDefinedWidth(), 0);
    EXPECT_EQ(c.GetFieldNumber(), 0);
    EXPECT_EQ(c.GetAlignment(), TipoColonna::AlignLeft);
    EXPECT_FALSE(c.IsMultiLine());
    EXPECT_FALSE(c.IsSystem());
    EXPECT_FALSE(c.IsMarkedDeleted());
    EXPECT_STREQ(c.GetName().CStr(), "AMOUNT");
    EXPECT_EQ(c.GetFieldDef().GetType(), TipoDefCampo::Amount);
}

TEST(TipoColonna, AlwaysProtectedCannotBeClearedButCopyDisplayCanClearIt) {
    TipoColonna c;
    c.SetAlwaysProtected(true);
    EXPECT_TRUE(c.IsProtected());
    // While the flag is set, a request to unprotect is ignored.
    c.SetProtected(false);
    EXPECT_TRUE(c.IsProtected());
    c.SetAlwaysProtected(false);
    EXPECT_TRUE(c.IsProtected());  // clearing the flag leaves protection as it was
    c.SetAlwaysProtected(true);
    // The source's protection is copied straight over, without regard to the flag, so the column
    // ends up unprotected with the flag still set.
    c.CopyDisplay(TipoColonna(), false);
    EXPECT_FALSE(c.IsProtected());
    EXPECT_TRUE(c.IsAlwaysProtected());
}

TEST(TipoColonna, CopyDisplayTakesOnlyTheDisplay) {
    TipoColonna from(CStringA("From"), 7, TipoDefCampo(TipoDefCampo::Number), 123);
    from.SetHeader2(CStringA("line 2"));
    from.SetFormat(CStringA("0.00"));
    from.SetStyle(120);
    from.SetWidth(45);
    from.SetWidthPercent(12);
    from.SetVisible(false);
    from.SetMultiLine(true);
    TipoColonna to(CStringA("To"), 8, TipoDefCampo(TipoDefCampo::Text), 10);
    // The second argument says whether visibility is copied too; with false the hidden source
    // leaves this column visible.
    to.CopyDisplay(from, false);
    EXPECT_STREQ(to.GetHeader().CStr(), "From");
    EXPECT_STREQ(to.GetHeader2().CStr(), "line 2");
    EXPECT_STREQ(to.GetDescription().CStr(), "From");
    EXPECT_STREQ(to.GetFormat().CStr(), "0.00");
    EXPECT_EQ(to.GetStyle(), 120);
    // Alignment comes with the display: the column is now right-aligned as the Number source is,
    // though its own type is still Text.
    EXPECT_EQ(to.GetAlignment(), TipoColonna::AlignRight);
    EXPECT_EQ(to.GetWidth(), 45);
    EXPECT_EQ(to.GetDefinedWidth(), 123);
    EXPECT_EQ(to.GetWidthPercent(), 12);
    EXPECT_TRUE(to.IsVisible());
    // The multi-line flag is not part of the display, nor are the name, the field number and the
    // definition checked below.
    EXPECT_FALSE(to.IsMultiLine());
    EXPECT_STREQ(to.GetName().CStr(), "TO");
    EXPECT_EQ(to.GetFieldNumber(), 8);
    EXPECT_EQ(to.GetFieldDef().GetType(), TipoDefCampo::Text);
    to.CopyDisplay(from, true);
    EXPECT_FALSE(to.IsVisible());
}

TEST(TipoColonna, AttributeCodes) {
    TipoColonna c(CStringA("Start"), 5, TipoDefCampo(), 100);
    // The second argument is the code of the attribute to set. A new name is tidied like a
    // constructor's, so "new name" becomes NEW_NAME, and the XML name keeps its earlier value.
    c.SetAttribute(0, 3, CStringA("new name"));
    EXPECT_STREQ(c.GetName().CStr(), "NEW_NAME");
    EXPECT_STREQ(c.GetXmlName().CStr(), "START");
    c.SetAttribute(0, 4, CStringA("xml.name"));
    EXPECT_STREQ(c.GetName().CStr(), "NEW_NAME");
    EXPECT_STREQ(c.GetXmlName().CStr(), "XML_NAME");
    c.SetAttribute(0, 1, CStringA("H1"));
    EXPECT_STREQ(c.GetHeader().CStr(), "H1");
    // Code 2 writes the same header as code 1, so H2 replaces H1 and the second header line stays
    // empty.
    c.SetAttribute(0, 2, CStringA("H2"));
    EXPECT_STREQ(c.GetHeader().CStr(), "H2");
    EXPECT_FALSE(c.GetHeader2().HasText());
    // Code 5 goes by whether there is text: empty hides the column, "x" shows it.
    c.SetAttribute(0, 5, CStringA());
    EXPECT_FALSE(c.IsVisible());
    c.SetAttribute(0, 5, CStringA("x"));
    EXPECT_TRUE(c.IsVisible());
    // Code 6 sets the current width and leaves the defined width from the constructor at 100.
    c.SetAttribute(0, 6, CStringA("321"));
    EXPECT_EQ(c.GetWidth(), 321);
    EXPECT_EQ(c.GetDefinedWidth(), 100);
    c.SetAttribute(0, 7, CStringA("1"));
    EXPECT_TRUE(c.IsMultiLine());
    c.SetAttribute(0, 8, CStringA("1024"));
    EXPECT_EQ(c.GetStyle(), 1024);
    // Code 9 is not handled and leaves the header as it was.
    c.SetAttribute(0, 9, CStringA("ignored"));
    EXPECT_STREQ(c.GetHeader().CStr(), "H2");
}

}  // namespace
