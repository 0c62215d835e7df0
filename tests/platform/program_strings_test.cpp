// The English string table as it comes out of the resource compiler: the texts whose
// escapes, blanks or punctuation a script edit could silently change.
#include "platform/res.h"
#include <gtest/gtest.h>
#include <string>

using namespace pl;

namespace {

std::u16string Text(u32 id) {
    const ResModule* m = ProgramModule();
    std::u16string s;
    if (m == nullptr || !m->FindString(id, 0, s)) return u"<missing>";
    return s;
}

}  // namespace

TEST(ProgramStrings, TextsSurviveTheResourceCompiler) {
    struct Case { u32 id; std::u16string text; };
    const Case cases[] = {
        {1010, u"Jan"},
        {1053, u"Sunday"},
        {1302, u"German"},
        {3024, u"Invalid date "},  // the caller appends the value after the blank
        {3054, u"File already loaded.  Close the one in memory before reloading."},
        {3108, u"Save?:  "},
        {3214, u"&Undo operation\u0007Ctrl+Z"},
        {3215, u"&Undo: @1Ctrl+Z"},
        {3321, u"Kelmor (*.ac2)|*.ac2|All files (*.*)|*.*|"},
        {3330, u"Software\\Dravel\\Kelmor\\4.0\\"},
        {5020, u"GROUP;Group;Group name"},
        {5054, u"NO_WARN; Don't Warn"},
        {5172, u"This is the '@CN' group that will be added to the '@GN' group"},
        {7248, u"Row 9"},
        {9242, u"Loss(+)  Profit(-) from Profit & Loss Statement"},
        {9262, u"-.-"},
        {9437, u"Careful there are imbalances.\nStill continue?"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(c.id), c.text) << c.id;
}

TEST(ProgramStrings, NamesThatOnlyLibrariesSupplyStayEmpty) {
    // The names of primary language 28 and of file-type group 350 are not the program's own.
    for (u32 id : {1347u, 3419u}) {
        const std::u16string t = Text(id);
        EXPECT_TRUE(t.empty() || t == u"<missing>") << id;
    }
}
