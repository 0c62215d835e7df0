/*
 * Checks how text in a single-byte code page is turned into HTML that is pure ASCII. Codes go one
 * at a time through Escaped and are compared with a named entity, a decimal number or the
 * unchanged character. Two sweeps over ranges of codes then back up the tables: one looks for
 * bytes beyond ASCII in the output, the other counts the named letters.
 */
#include "base/escapehtml.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// Uses the stored length instead of stopping at a terminator, so a stray NUL in the output would
// make a comparison fail.
std::string Str(const CStringA& s) { return std::string(s.CStr(), s.Length()); }

// Codes arrive as int so that the tables can say 233; the cast keeps the byte even where char is
// signed. The length of 1 is passed because c has no terminator.
std::string Escaped(int code) {
    const char c = static_cast<char>(code);
    CStringA s;
    s.AssignChars(&c, 1);
    return Str(EscapeHtml(s));
}

TEST(EscapeHtml, ReservedCharactersAndText) {
    EXPECT_EQ(Str(EscapeHtml("a<b & c>d")), "a&lt;b &amp; c&gt;d");
    EXPECT_EQ(Str(EscapeHtml("&amp;")), "&amp;amp;");  // escaped again
    EXPECT_EQ(Str(EscapeHtml("")), "");
    EXPECT_EQ(Str(EscapeHtml("say \"it's\"")), "say \"it's\"");
}

TEST(EscapeHtml, TableOfCharacters) {
    struct Case { int code; const char* out; };
    const Case cases[] = {
        {153, "&trade;"},  {169, "&copy;"},   {174, "&reg;"},    {192, "&Agrave;"},
        {193, "&Aacute;"}, {198, "&AElig;"},  {199, "&Ccedil;"}, {208, "&ETH;"},
        {214, "&Ouml;"},   {216, "&Oslash;"}, {222, "&THORN;"},  {223, "&szlig;"},
        {224, "&agrave;"}, {233, "&eacute;"}, {240, "&eth;"},    {246, "&ouml;"},
        {248, "&oslash;"}, {254, "&thorn;"},  {255, "&yuml;"},
    };
    for (const Case& c : cases) EXPECT_EQ(Escaped(c.code), c.out) << c.code;
}

TEST(EscapeHtml, OtherAsciiIsCopied) {
    for (int code : {1, 9, 10, 34, 39, 65, 127}) {
        EXPECT_EQ(Escaped(code), std::string(1, static_cast<char>(code))) << code;
    }
}

// A page read as UTF-8 would show a lone byte beyond ASCII as a replacement mark: every such
// character without a name goes as its Unicode number, the page's bytes all ASCII.
TEST(EscapeHtml, EveryOtherCharacterBeyondAsciiIsANumberedEntity) {
    struct Case {
        int code;
        const char* out;
    };
    // The number is the Unicode one, not the byte: 128 is the euro sign in Windows-1252 and
    // becomes 8364, while 160 is the same in both.
    const Case cases[] = {
        {128, "&#8364;"}, {150, "&#8211;"}, {129, "&#129;"}, {160, "&#160;"},
        {189, "&#189;"},  {191, "&#191;"},  {215, "&#215;"}, {247, "&#247;"},
    };
    for (const Case& c : cases) EXPECT_EQ(Escaped(c.code), c.out) << c.code;
    CStringA all;
    for (int code = 1; code < 256; ++code) all.AppendChar(static_cast<char>(code), 10);
    // The cast decides the test: with a signed char a byte such as 0xE9 is negative, and would
    // pass as less than 0x80.
    for (const CStringA& out : {EscapeHtml(all), EscapeHtmlAttribute(all)})
        for (char ch : Str(out)) EXPECT_LT(static_cast<unsigned char>(ch), 0x80);
}

TEST(EscapeHtml, EveryUpperLatinLetterHasANamedEntity) {
    int named = 0;
    for (int code = 192; code <= 255; ++code) {
        const std::string e = Escaped(code);
        // The size test comes first, since a character copied as it is has no e[1] to look at.
        if (e.size() > 1 && e[1] != '#') {
            ++named;
            EXPECT_EQ(e.front(), '&');
            EXPECT_EQ(e.back(), ';');
            // Upper-case letters have an upper-case entity, lower-case ones a lower-case one.
            EXPECT_EQ(std::isupper(static_cast<unsigned char>(e[1])) != 0, code < 223) << code;
        }
    }
    // 192 to 255 are 64 codes; 215 and 247, the multiplication and division signs, go as numbers,
    // which leaves 62.
    EXPECT_EQ(named, 62);
}

}  // namespace
