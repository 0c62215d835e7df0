/*
 * Tests how a semicolon-separated request becomes a command, numbered fields and option flags, and
 * how an error becomes text. Field 0 is the command, and words in the later fields can switch the
 * name and format flags. Parsing the same object again starts from the default flags. SetError
 * works on the parsed object, and ErrorText then joins a zero-padded code, a fixed prefix and the
 * wording for that code, if it has one.
 */
#include "base/paramdde.h"

#include "support/programstrings.h"

#include <gtest/gtest.h>

namespace {

struct Caso {
    const char* raw;
    const char* command;
    int fields;
    int n;              // the field asked for
    const char* field;  // its text
    bool xml, lang, nofmt;
};

}  // namespace

TEST(ParamDDE, SplitsTrimsUnescapesAndReadsOptionWords) {
    // A closing semicolon opens one more, empty field, so the first request counts 3, while an
    // empty request has 0. Asking past the last field, or for -1, gives an empty text. Field 0 is
    // never read as an option: in LANG;XML;NOFMT only XML and NOFMT take effect. With XML;LANG it
    // is LANG that prevails, and the mixed-case Xml changes nothing.
    const Caso casi[] = {
        {" doc_save ; /tmp/a b.ac2 ;", "DOC_SAVE", 3, 1, "/tmp/a b.ac2", true, true, false},
        {" doc_save ; /tmp/a b.ac2 ;", "DOC_SAVE", 3, 2, "", true, true, false},
        {"\tGETCELL\t;x", "\tGETCELL\t", 2, 0, "\tGETCELL\t", true, true, false},  // tabs stay
        {"ACC_VATREPORT;d;1;2;0;10;a&SEMICOLON&b", "ACC_VATREPORT", 7, 6, "a;b", true, true, false},
        {"ACC_VATREPORT;d;1;2;0;10;a&SEMICOLON&b", "ACC_VATREPORT", 7, 7, "", true, true, false},
        {"X;a&SEMICOLON&b&SEMICOLON&c", "X", 2, 1, "a;b;c", true, true, false},
        {"X;SEMICOLON", "X", 2, 1, "SEMICOLON", true, true, false},
        {"X;a&semicolon&b", "X", 2, 1, "a&semicolon&b", true, true, false},   // lower case is no escape
        {"GETCELL;d;t;1;DATE;XML", "GETCELL", 6, 5, "XML", true, false, false},
        {"GETCELL;d;t;1;DATE;xml", "GETCELL", 6, 5, "xml", true, false, false},
        {"GETCELL;d;t;1;DATE;Xml", "GETCELL", 6, 5, "Xml", true, true, false},
        {"GETCELL;d;t;1;DATE;XML;LANG", "GETCELL", 7, 6, "LANG", false, true, false},
        {"GETCELL;d;t;1;DATE; nofmt ", "GETCELL", 6, 5, "nofmt", true, true, true},
        {"LANG;XML;NOFMT", "LANG", 3, 0, "LANG", true, false, true},
        {"", "", 0, 0, "", true, true, false},
        {"A;b;c;d;e;f;g;h", "A", 8, 7, "h", true, true, false},
        {"A;b", "A", 2, 9, "", true, true, false},
        {"A;b", "A", 2, -1, "", true, true, false},
    };
    for (const Caso& c : casi) {
        const ParamDDE p(c.raw);
        EXPECT_EQ(p.GetCommand(), c.command) << c.raw;
        EXPECT_EQ(p.FieldCount(), c.fields) << c.raw;
        EXPECT_EQ(p.GetParam(c.n), c.field) << c.raw << " field " << c.n;
        EXPECT_EQ(p.xmlNames, c.xml) << c.raw;
        EXPECT_EQ(p.langNames, c.lang) << c.raw;
        EXPECT_EQ(p.noFormat, c.nofmt) << c.raw;
        // Trimming, upper-casing and unescaping must leave the stored request as it came.
        EXPECT_EQ(p.RawText(), c.raw);
    }
}

TEST(ParamDDE, ParsingAgainForgetsTheEarlierOptions) {
    ParamDDE p("GETCELL;d;t;1;c;XML;NOFMT");
    p.Parse("GETCELL;d;t;1;c");
    // This holds with or without the XML word; a leftover from the first parse would show in
    // langNames, noFormat or field 5.
    EXPECT_TRUE(p.xmlNames);
    EXPECT_TRUE(p.langNames);
    EXPECT_FALSE(p.noFormat);
    EXPECT_EQ(p.GetParam(5), "");
}

TEST(ParamDDE, ErrorTextsCarryAThreeDigitCodeAndTheLanguagesWords) {
    ProgramStrings strings;
    struct Err { int code; const char* arg; const char* text; };
    // Codes 0, 8, 9 and 12 give the bare prefix, and the argument is dropped, as with 9 and "x".
    // Code 1 has wording but no place for an argument, so "ignored" leaves no trace.
    const Err errs[] = {
        {0, "", "000: DDE ERROR:"},
        {1, "", "001: DDE ERROR:File not found"},
        {1, "ignored", "001: DDE ERROR:File not found"},
        {5, "", "005: DDE ERROR:Comparison column not found"},
        {7, "", "007: DDE ERROR:Argument not valid: (empty)"},  // never the placeholder
        {7, "DATE", "007: DDE ERROR:Argument not valid: DATE"},
        {8, "", "008: DDE ERROR:"},
        {9, "x", "009: DDE ERROR:"},
        {12, "", "012: DDE ERROR:"},
    };
    for (const Err& e : errs) {
        ParamDDE p("GETCELL");
        p.SetError(3, "");  // a later error replaces it
        p.SetError(e.code, e.arg);
        EXPECT_EQ(p.ErrorCode(), e.code);
        EXPECT_EQ(p.ErrorText(), e.text) << e.code;
    }
}

// A code may carry another text of the table than its own, its argument put in.
TEST(ParamDDE, AnErrorMayCarryAnotherTextOfTheTable) {
    ProgramStrings strings;
    ParamDDE p("DOC_CLOSE;twin.ac2");
    // Both quoted paths travel as one argument, and the reported code stays 1 although the wording
    // comes from entry 9951.
    p.SetError(ParamDDE::kErrFileNotFound, 9951, "\"/x/twin.ac2\", \"/y/twin.ac2\"");
    EXPECT_EQ(p.ErrorCode(), 1);
    EXPECT_EQ(p.ErrorText(), "001: DDE ERROR:The name fits more than one open file: \"/x/twin.ac2\", "
                             "\"/y/twin.ac2\"");
}

TEST(ParamDDE, StartsNotDoneWithoutError) {
    ParamDDE p("DOC_SAVE;x");
    EXPECT_FALSE(p.IsDone());
    EXPECT_EQ(p.ErrorCode(), 0);
    EXPECT_EQ(p.selectedRow, -1);
    p.SetDone(true);
    EXPECT_TRUE(p.IsDone());
}
