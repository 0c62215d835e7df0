/*
 * Pins down the text form of a password digest, a tag, a decimal count, a salt and a hash in hex
 * joined by "$", and how a stored value is matched against an entry. One test fixes salt and count
 * to get a repeatable text, and the others make digests with a fresh salt or write the text by
 * hand. A stored value that is not a well-formed digest is compared as plain text. Matching is
 * case-sensitive, so callers upper-case the entry first.
 */
#include "documents/passworddigest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fixed so the output can be compared with constants; its bytes print as 000102...0e0f in the
// expected texts.
constexpr u8 kSalt[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

std::string Str(const CStringA& s) { return std::string(s.CStr(), s.Length()); }

// Does the caller's part of the match: copies the text and upper-cases the copy.
CStringA Upper(const char* text) {
    CStringA s(text);
    s.MakeUpper();
    return s;
}

}  // namespace

TEST(PasswordDigest, IsPbkdf2HmacSha256OfTheBytesWithSaltAndCountInTheText) {
    // Reference value computed independently of this program's library.
    EXPECT_EQ(Str(MakePasswordDigestWith("SECRET", kSalt, 1000)),
              "pbkdf2-sha256$1000$000102030405060708090a0b0c0d0e0f$"
              "936392bc1f3630f6efbd5eb7c4cb251b8b32fc53e10d8145ed1c016975620c7d");
    // 8-bit letters are hashed as their code-page bytes: "\xC9T\xC9" is "ÉTÉ" in Windows-1252.
    EXPECT_EQ(Str(MakePasswordDigestWith("\xC9T\xC9", kSalt, 1)),
              "pbkdf2-sha256$1$000102030405060708090a0b0c0d0e0f$"
              "1b78b5ba96cd35e8c9acea8fe9aeaed89a09d954d15514436a5e1ade2953f8d5");
}

TEST(PasswordDigest, TwoDigestsOfOnePasswordDifferAndBothMatchIt) {
    CStringA a = MakePasswordDigest("SECRET");
    CStringA b = MakePasswordDigest("SECRET");
    // Equal texts here would mean both digests got the same salt. The matches below work only
    // because the salt and count are read back from the stored text.
    EXPECT_NE(Str(a), Str(b));
    EXPECT_TRUE(IsPasswordDigest(a));
    EXPECT_TRUE(PasswordMatches(a, "SECRET"));
    EXPECT_TRUE(PasswordMatches(b, "SECRET"));
    EXPECT_FALSE(PasswordMatches(a, "SECRET "));  // not trimmed
    EXPECT_FALSE(PasswordMatches(a, "SECRE"));
    EXPECT_FALSE(PasswordMatches(a, ""));
}

TEST(PasswordDigest, AnEntryInAnyCaseMatchesOnceUpperCased) {
    CStringA stored = MakePasswordDigest(Upper("s\xE9same"));
    // In Windows-1252 \xE9 is é and \xC9 is É, so the upper-casing has to cover 8-bit letters as
    // well as ASCII.
    for (const char* typed : {"s\xE9same", "S\xC9SAME", "S\xE9sAmE"})
        EXPECT_TRUE(PasswordMatches(stored, Upper(typed))) << typed;
    EXPECT_FALSE(PasswordMatches(stored, "s\xE9same"));  // the caller must upper-case
}

TEST(PasswordDigest, APlainStoredValueMatchesOnlyTheEqualText) {
    EXPECT_FALSE(IsPasswordDigest("SECRET"));
    EXPECT_TRUE(PasswordMatches("SECRET", Upper("secret")));
    EXPECT_TRUE(PasswordMatches("SECRET", Upper("SeCrEt")));
    EXPECT_FALSE(PasswordMatches("SECRET", "SECRET "));
    EXPECT_FALSE(PasswordMatches("SECRET", ""));
}

TEST(PasswordDigest, OnlyAWellFormedTextWithABoundedCountIsADigest) {
    // A valid pair of 32 and 64 hex digits, so a refused case below fails for its own change
    // alone.
    const std::string salt = "000102030405060708090a0b0c0d0e0f";
    const std::string digest = "936392bc1f3630f6efbd5eb7c4cb251b8b32fc53e10d8145ed1c016975620c7d";
    struct Caso {
        std::string text;
        bool isDigest;
    };
    // 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits; the twenty nines exceed 64 bits too.
    // The "zz" case keeps the length at 64, leaving the digits as its only fault.
    const Caso casi[] = {
        {"pbkdf2-sha256$1000$" + salt + "$" + digest, true},
        {"pbkdf2-sha256$1000000$" + salt + "$" + digest, true},   // the bound itself
        {"pbkdf2-sha256$1000001$" + salt + "$" + digest, false},  // above the bound
        {"pbkdf2-sha256$4294967297$" + salt + "$" + digest, false},
        {"pbkdf2-sha256$99999999999999999999$" + salt + "$" + digest, false},
        {"pbkdf2-sha256$0$" + salt + "$" + digest, false},
        {"pbkdf2-sha256$01000$" + salt + "$" + digest, false},
        {"pbkdf2-sha256$-5$" + salt + "$" + digest, false},
        {"pbkdf2-sha256$$" + salt + "$" + digest, false},
        {"pbkdf2-sha256$1000$" + salt.substr(2) + "$" + digest, false},
        {"pbkdf2-sha256$1000$" + salt + "$" + digest + "00", false},
        {"pbkdf2-sha256$1000$000102030405060708090A0B0C0D0E0F$" + digest, false},
        {"pbkdf2-sha256$1000$" + salt + "$" + digest.substr(0, 62) + "zz", false},
        {"PBKDF2-SHA256$1000$" + salt + "$" + digest, false},
        {"pbkdf2-sha256$1000$" + salt, false},
        {"", false},
    };
    for (const Caso& c : casi) EXPECT_EQ(IsPasswordDigest(c.text.c_str()), c.isDigest) << c.text;
}

TEST(PasswordDigest, ATextWithAnAbsurdCountIsTakenAsPlainAndOpensNothing) {
    const std::string absurd = "pbkdf2-sha256$999999999$000102030405060708090a0b0c0d0e0f$"
                               "936392bc1f3630f6efbd5eb7c4cb251b8b32fc53e10d8145ed1c016975620c7d";
    EXPECT_FALSE(PasswordMatches(absurd.c_str(), "SECRET"));
    // As plain text it could match only itself, which no upper-cased entry can be.
    CStringA entry(absurd.c_str());
    entry.MakeUpper();
    EXPECT_FALSE(PasswordMatches(absurd.c_str(), entry));
}
