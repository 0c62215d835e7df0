/*
 * Checks that dropping the registered copy source clears its mark exactly once.
 */
#include "view/sorgentecopy.h"

#include <gtest/gtest.h>

namespace {

struct CountingSource : SorgenteCopy {
    int cleared = 0;
    void ClearMark() override { ++cleared; }
};

}  // namespace

TEST(DropCopySource, RemovesTheMarqueeOnceAndForgetsTheSource) {
    CountingSource source;
    SetCopySource(&source);
    EXPECT_TRUE(DropCopySource());
    // The first drop unregistered the source, so cleared must stay at 1.
    EXPECT_FALSE(DropCopySource());
    EXPECT_EQ(source.cleared, 1);
    EXPECT_EQ(GetCopySource(), nullptr);
}
