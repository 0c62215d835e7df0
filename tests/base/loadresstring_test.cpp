/*
 * Checks how a string id becomes text, first through the installed main module and then directly
 * from a sample resource file.
 */
#include "base/loadresstring.h"
#include "platform/res.h"
#include <gtest/gtest.h>
#include <string>

namespace {

std::unique_ptr<pl::ResModule> Sample() {
    return pl::ResModule::FromFile(std::string(KEL_TEST_RES_DIR) + "/sample.res");
}

}  // namespace

TEST(LoadResString, ReadsTheProgramsOwnTable) {
    {
        // Confined to this block, so the program's module is gone before the null one is
        // installed.
        ScopedMainModule program(pl::ProgramModule());
        EXPECT_EQ(LoadResString(3059), "File not found: Cannot load");
        EXPECT_EQ(LoadResString(1302), "German");
        EXPECT_EQ(LoadResString(1235), "4.00.11");
        EXPECT_EQ(LoadResString(1347), "");  // a name only libraries supply
        EXPECT_EQ(LoadResString(64000), "");
    }
    ScopedMainModule none(nullptr);
    EXPECT_EQ(LoadResString(3059), "");  // before start-up no module answers
}

TEST(LoadResString, ConvertsToTheCodePageWithinTheBufferLimit) {
    std::unique_ptr<pl::ResModule> sample = Sample();
    ASSERT_NE(sample, nullptr);
    // The resource holds UTF-16, but one byte per character is expected here.
    EXPECT_EQ(LoadResStringFrom(sample.get(), 1301, 0), "\xC8uro \x80 ok");
    EXPECT_EQ(LoadResStringFrom(sample.get(), 30, 0).Length(), 511u);
    // A string that is too long gives empty text, not its first 511 bytes.
    EXPECT_EQ(LoadResStringFrom(sample.get(), 31, 0), "");     // 512 bytes do not fit
    EXPECT_EQ(LoadResStringFrom(sample.get(), 32, 0).Length(), 300u);
    EXPECT_EQ(LoadResStringFrom(sample.get(), 17, 0), "");     // an entry of length 0
    // An explicit language must match the entry; another one finds nothing.
    EXPECT_EQ(LoadResStringFrom(sample.get(), 16, 0x0410), "sedici");
    EXPECT_EQ(LoadResStringFrom(sample.get(), 16, 0x0407), "");
}
