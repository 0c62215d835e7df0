/*
 * Runs the dialog for choosing a new file against a small catalogue written to a temporary
 * directory, and checks the group, kind and example file it gives back and the country it stores
 * in the settings. The fixture takes the first group and its first kind from the registry and
 * writes the catalogue for them, so its examples belong to the default choice. Each run queues a
 * script, hands the catalogue lines to the dialog and then executes it. The chosen country passes
 * from one dialog to the next through the settings.
 */
#include "accounting/dlgkelcartellasceglinuova.h"

#include "accounting/kindregistry.h"
#include "base/contcampo.h"
#include "base/impostazionibase.h"
#include "documents/cartellaappdes.h"
#include "documents/newfiletemplates.h"
#include "platform/locale.h"
#include "support/programstrings.h"
#include "support/scopedglobals.h"
#include "support/scriptedui.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Gives 0 for an empty list, so a missing group shows up as 0 in the first test and not as a
// failed read.
int FieldOfFirst(const ListaContCampo& list, int tag) {
    ContCampo record;
    return list.GetAt(0, record) ? record.GetFieldInt(tag) : 0;
}

// A catalogue of two countries and two examples of the first group's first kind, one of
// them without a name.
class NewFileChoiceTest : public ::testing::Test {
protected:
    NewFileChoiceTest() {
        ListaContCampo groups, kinds;
        ListNewFileTypes(&groups);
        group = FieldOfFirst(groups, 1);
        ListAppKindsOfGroup(group, &kinds);
        kind = FieldOfFirst(kinds, 2);
        const std::string g = std::to_string(group), k = std::to_string(kind);
        // An example line ends with name, file and the countries it is for, separated by
        // semicolons. "Company" is for both countries, the nameless plain.ac2 for CH only, so the
        // Italian list is one entry shorter.
        dir.Write("list.cfg", "COUNTRY,CH,Switzerland\r\nCOUNTRY,1040,Italia\r\n" + g + "," + k +
                                           ",,Company,company.ac2,CH;1040\r\n" + g + "," + k + ",,,plain.ac2,CH\r\n");
        // An ASSERT can't be used in a constructor, as it returns a value-less failure from the
        // function; EXPECT records the failure and goes on.
        EXPECT_TRUE(ReadTemplateFile(&lines, dir.File("list.cfg").c_str()));
    }
    // Runs the dialog with the script; its result.
    int Run(DlgKelCartellaScegliNuova& dialog, std::function<void(pl::TDialog&)> script) {
        ui.host.ScriptDialog(DlgKelCartellaScegliNuova::kTemplateId, std::move(script));
        // The lines have to be in place before Execute, which fills the lists the script reads.
        dialog.TemplateLines() = lines;
        return dialog.Execute();
    }

    // New settings for each test, so a country stored by one test doesn't choose the list in
    // another.
    ScopedSettings freshSettings;
    std::optional<ScopedUserLocale> userLocale;  // the environment's again at the end
    ProgramStrings strings;
    ScriptedUi ui;
    TempDir dir;
    ListaContCampo lines;
    int group = 0, kind = 0;
};

}  // namespace

TEST_F(NewFileChoiceTest, DefaultChoicesAreABlankFileOfTheFirstGroupsFirstKind) {
    std::vector<std::string> examples;
    DlgKelCartellaScegliNuova dialog(nullptr);
    EXPECT_EQ(Run(dialog,
                  [&](pl::TDialog& d) {
                      EXPECT_FALSE(d.GetControl(DlgKelCartellaScegliNuova::kPropertiesId)->IsShown());
                      examples = d.GetControl(DlgKelCartellaScegliNuova::kExamplesId)->Items();
                      d.Press(pl::IDOK);
                  }),
              pl::IDOK);
    EXPECT_NE(group, 0);
    EXPECT_EQ(dialog.GetGroup(), group);
    EXPECT_EQ(dialog.GetKindNumber(), kind);
    // An empty file name is how the blank entry is reported; callers have to treat it as "no
    // example" and not as an error.
    EXPECT_EQ(dialog.GetExampleFile(), "");
    // The first country by name is taken when nothing is stored, and stored.
    EXPECT_EQ(GetSettings()->CountryExamples, "1040");
    EXPECT_EQ(examples, (std::vector<std::string>{"New blank (without data, without chart of accounts)", "Company"}));
}

TEST_F(NewFileChoiceTest, DoubleClickingAnExampleClosesWithItsFileAndTheBlankEntryWithNone) {
    GetSettings()->CountryExamples = "CH";
    // Index 2 is the nameless example and index 0 the blank entry, which is not in the catalogue
    // but put in front of its examples.
    for (int line : {2, 0}) {
        DlgKelCartellaScegliNuova dialog(nullptr);
        std::vector<std::string> examples;
        EXPECT_EQ(Run(dialog,
                      [&](pl::TDialog& d) {
                          pl::TControl* list = d.GetControl(DlgKelCartellaScegliNuova::kExamplesId);
                          examples = list->Items();
                          list->UserSelect(line);
                          list->UserDoubleClick();
                      }),
                  pl::IDOK);
        ASSERT_EQ(examples.size(), 3u);
        EXPECT_EQ(examples[2], " ");  // an example without a name
        // The catalogue holds a bare file name; the dialog gives back the path in the catalogue's
        // directory.
        EXPECT_EQ(dialog.GetExampleFile(), line == 0 ? "" : dir.File("plain.ac2")) << line;
    }
}

TEST_F(NewFileChoiceTest, TheCountryChosenIsStoredEvenOnCancelAndCodesCompareExactly) {
    struct Caso {
        const char* stored;
        int userLanguage;
        const char* selected;
    };
    const Caso casi[] = {
        {"", 0x0410, "Italia"},          // nothing stored: the user's language in decimal
        {"CH", 0x0410, "Switzerland"},
        {"ch", 0x0410, "Italia"},        // lower case matches nothing: the first country
    };
    for (const Caso& c : casi) {
        // Set again for each case, because the dialog before has stored its own country even
        // though it was cancelled.
        GetSettings()->CountryExamples = c.stored;
        pl::LocaleValues user;
        // 0x0410 is 4 * 256 + 16 = 1040 in decimal, the code Italia has in the catalogue.
        user.lcid = c.userLanguage;
        // emplace ends the earlier override before it sets the new one, so the overrides never
        // overlap.
        userLocale.emplace(user);
        std::string selected;
        DlgKelCartellaScegliNuova dialog(nullptr);
        Run(dialog, [&](pl::TDialog& d) {
            pl::TControl* combo = d.GetControl(DlgKelCartellaScegliNuova::kCountriesId);
            selected = combo->GetString(combo->GetSelIndex());
            d.Press(pl::IDCANCEL);
        });
        EXPECT_EQ(selected, c.selected) << c.stored;
    }
    DlgKelCartellaScegliNuova dialog(nullptr);
    std::vector<std::string> examples;
    Run(dialog, [&](pl::TDialog& d) {
        pl::TControl* combo = d.GetControl(DlgKelCartellaScegliNuova::kCountriesId);
        // The last case left 1040 stored, so this is a real change of country. The examples are
        // read straight after it, as the list is refilled at once.
        combo->UserSelect(combo->FindStringExact("Switzerland"));
        examples = d.GetControl(DlgKelCartellaScegliNuova::kExamplesId)->Items();
        d.Press(pl::IDCANCEL);
    });
    EXPECT_EQ(GetSettings()->CountryExamples, "CH");
    EXPECT_EQ(examples.size(), 3u);  // the Swiss list has the nameless example too
}
