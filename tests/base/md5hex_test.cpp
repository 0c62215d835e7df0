/*
 * Compares digests of short inputs with known hexadecimal values, in both letter cases.
 */
#include "base/md5hex.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Str(const CStringA& s) { return std::string(s.CStr(), s.Length()); }

TEST(Md5Hex, PublishedTestValues) {
    EXPECT_EQ(Str(Md5Hex("abc", false)), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Str(Md5Hex("abc", true)), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(Str(Md5Hex("message digest", false)), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_EQ(Str(Md5Hex("", false)), "");
}

TEST(Md5Hex, DigestsEveryByteOfTheLengthIncludingZeros) {
    CStringA withZero;
    // The explicit length keeps the zero byte; stopping there would give the digest of "a" alone.
    withZero.AssignChars("a\0b", 3);
    EXPECT_NE(Str(Md5Hex(withZero, false)), Str(Md5Hex("a", false)));
    EXPECT_EQ(Md5Hex(withZero, false).Length(), 32u);
    // One byte above 127, digested as it stands and not as UTF-8.
    EXPECT_EQ(Str(Md5Hex("\xE9", false)), "3406877694691ddd1dfb0aca54681407");
}

}  // namespace
