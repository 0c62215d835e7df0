#include "base/indicetesti.h"

#include <gtest/gtest.h>

#include <string>

TEST(IndiceTesti, FindsTheFirstPositionOfEveryTextAndNothingElse) {
    IndiceTesti index;
    EXPECT_EQ(index.Find("1000"), -1);
    // Enough texts to grow the table several times, each given twice.
    for (int i = 0; i < 1000; ++i) index.Add(std::to_string(1000 + i * 10), i);
    for (int i = 0; i < 1000; ++i) index.Add(std::to_string(1000 + i * 10), 5000 + i);
    index.Add("", 7);
    EXPECT_EQ(index.Size(), 1001);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(index.Find(std::to_string(1000 + i * 10)), i) << i;
    EXPECT_EQ(index.Find(""), 7);
    for (const char* absent : {"1005", "100", "10000 ", "x"})
        EXPECT_EQ(index.Find(absent), -1) << absent;
    // Bytes, not characters: texts that differ only in a high byte or a trailing zero differ.
    index.Add(std::string("\xE9", 1), 1);
    index.Add(std::string("a\0", 2), 2);
    EXPECT_EQ(index.Find(std::string("\xE9", 1)), 1);
    EXPECT_EQ(index.Find("a"), -1);
    EXPECT_EQ(index.Find(std::string("a\0", 2)), 2);
}
