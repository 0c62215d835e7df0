/*
 * Builds the list of languages from a folder of fake language modules and compares it, once
 * sorted, with the expected records. Each record carries a key, the text shown and a text to sort
 * by, and Rows copies these three fields out so that a whole list is compared at once.
 */
#include "tables/buildlanguagelist.h"

#include "base/contcampo.h"
#include "base/languagedll.h"
#include "support/languagefolder.h"
#include "tables/listacontcampo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Row {
    std::string key, shown, sortText;
    bool operator==(const Row&) const = default;
};

std::vector<Row> Rows(const ListaContCampo& list) {
    std::vector<Row> rows;
    ContCampo record;
    // GetAt returns false past the last record, which ends the loop.
    for (int i = 0; list.GetAt(i, record); ++i) {
        CStringA f1, f2, f3;
        record.GetField(1, f1);
        record.GetField(2, f2);
        record.GetField(3, f3);
        rows.push_back({f1.CStr(), f2.CStr(), f3.CStr()});
    }
    return rows;
}

class LanguageList : public LanguageFolderTest {};

}  // namespace

TEST_F(LanguageList, TheAutomaticChoiceComesFirstThenEveryModuleByName) {
    AddLibrary("lang_it", "kel4000.ita");
    AddLibrary("lang_de", "kel4000.deu");
    LanguageDll dll(pl::ProgramModule());
    SetTheLanguageDll(&dll);
    ListaContCampo shownInOwnLanguage;
    BuildLanguageList(shownInOwnLanguage, 16, true);
    shownInOwnLanguage.SortByTag3(true);
    // The leading space in the automatic choice's sort text puts it before every letter, so it
    // stays first whatever the languages are called.
    EXPECT_EQ(Rows(shownInOwnLanguage), (std::vector<Row>{
                                            {"", "Default language (Italian)", " Default language (Italian)"},
                                            {"7", "Deutsch", "Deutsch"},
                                            {"9", "English", "English"},
                                            {"16", "Italiano", "Italiano"},
                                        }));
    ListaContCampo shownInProgramLanguage;
    shownInProgramLanguage.Add(ContCampo());  // kept: the list is appended to
    BuildLanguageList(shownInProgramLanguage, 0, false);
    shownInProgramLanguage.SortByTag3(true);
    // The blank record sorts first on its empty text. Names are now in the program's language, so
    // English comes before German, where Deutsch came before English above.
    EXPECT_EQ(Rows(shownInProgramLanguage), (std::vector<Row>{
                                                {"", "", ""},
                                                {"9", "English", "English"},
                                                {"7", "German", "German"},
                                                {"16", "Italian", "Italian"},
                                            }));
}
