// The comma-separated line reader.
#include "documents/tipofileexport.h"

#include "support/tempdir.h"
#include "support/textprint.h"

#include <gtest/gtest.h>
#include <vector>

// The carriage return goes with the line feed, so the first line is "a,b". The last one ends at
// the end of the file and still counts.
TEST(TipoFileExport, LinesEndAtLineFeedsAndAnEmptyLineIsALine) {
    TempDir dir;
    const std::string path = dir.Write("l.csv", "a,b\r\n\nlast");
    TipoFileExportASCII f(path.c_str());
    ASSERT_TRUE(f.Open(0, nullptr));
    std::vector<std::string> lines;
    while (f.ReadLine()) lines.emplace_back(f.GetLine().CStr());
    EXPECT_EQ(lines, (std::vector<std::string>{"a,b", "", "last"}));
}

TEST(TipoFileExport, ValuesQuotedOrPlain) {
    struct Case { const char* line; int index; bool found; const char* value; };
    const Case cases[] = {
        {"a,b,c", 1, true, "b"},
        {"a,b,c", 3, false, ""},
        {"a,,c", 1, true, ""},
        {"\"x,y\",z", 0, true, "x,y"},
        {"\"x,y\",z", 1, true, "z"},
        {"\"say \"hi\" now\",z", 0, true, "say \"hi\" now"},  // inner quotes stay
        // A quote that nothing closes is a character, and hides no separator.
        {"\"open, to the end", 0, true, "\"open"},
        {"\"open, to the end", 1, true, " to the end"},
        {"\"q\" ,r", 0, true, "\"q\" "},  // a quote before a blank does not close
        {"\"q\" ,r", 1, true, "r"},
        // Control characters go, but a tab, which the import refuses at its cell.
        {"t\tab,\x01x", 0, true, "t\tab"},
        {"t\tab,\x01x", 1, true, "x"},
        {"", 0, true, ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.Write("v.csv", c.line);
        TipoFileExportASCII f(path.c_str());
        ASSERT_TRUE(f.Open(0, nullptr));
        // The result is not checked, because the last case writes an empty file. Field 0 must be
        // found there all the same, as an empty value.
        f.ReadLine();
        // The old content shows that GetField empties its output even when it finds no such field.
        CStringA out = "junk";
        EXPECT_EQ(f.GetField(c.index, out), c.found) << c.line << " #" << c.index;
        EXPECT_EQ(out, CStringA(c.value)) << c.line << " #" << c.index;
    }
}

#include "support/programstrings.h"
#include "support/readfailsafter.h"
#include "support/scopedglobals.h"

#include <memory>

namespace {

// One field as the tests declare it. The nonText flag decides how a value is written: an empty one
// becomes "0", type 2 puts no quotes around it, and type 3 aligns it to the right.
struct Campo { const char* name; int length; bool nonText; };

// Fields are added in the order of campi, and that order is the index used by GetField and the
// sequence AppendField fills. The caller opens the file afterwards. The object from Create is used
// without a check, so type must be one of 1 to 4.
std::unique_ptr<TipoFileExport> Make(const std::string& path, int type, const std::vector<Campo>& campi) {
    std::unique_ptr<TipoFileExport> f(TipoFileExport::Create(path.c_str(), type));
    for (const Campo& c : campi) {
        CampoFileExport def;
        def.name = c.name;
        def.length = c.length;
        def.nonText = c.nonText ? 1 : 0;
        f->AddField(def);
    }
    return f;
}

// Writes one record per row through the calls the table export makes and returns the bytes.
std::string WriteRecords(int type, const std::vector<Campo>& campi,
                         const std::vector<std::vector<std::string>>& rows, bool ansi = true) {
    TempDir dir;
    const std::string path = dir.File("w.txt");
    {
        // The writer lives in a block of its own, so it is closed and destroyed before the bytes
        // are read back.
        auto f = Make(path, type, campi);
        EXPECT_TRUE(f->OpenWrite());
        f->SetAnsi(ansi);
        for (const auto& row : rows) {
            for (std::size_t i = 0; i < row.size(); ++i) {
                // A fixed record takes each value by field name, at its place in the record. The
                // delimited types have no such places and take the values in order.
                if (f->IsFixedPosition()) EXPECT_TRUE(f->SetFieldByName(campi[i].name, row[i].c_str()));
                else EXPECT_TRUE(f->AppendField(row[i].c_str()));
            }
            EXPECT_TRUE(f->WriteLine());
        }
        EXPECT_TRUE(f->Close());
    }
    return ReadFileBytes(path);
}

}  // namespace

TEST(TipoFileExport, CreateAndTypeNamesByNumber) {
    ProgramStrings strings;
    struct Case { int type; const char* name; bool fixed; };
    const Case cases[] = {{1, "Text [*.TXT]", false}, {2, "ASCII format [*.TXT]", false},
                          {3, "Fixed record [*.TXT]", true}, {4, "CSV", false}};
    for (const Case& c : cases) {
        std::unique_ptr<TipoFileExport> f(TipoFileExport::Create("x.txt", c.type));
        ASSERT_NE(f, nullptr) << c.type;
        EXPECT_EQ(f->IsFixedPosition(), c.fixed) << c.type;
        EXPECT_EQ(TipoFileExport::GetTypeName(c.type), CStringA(c.name));
    }
    // Numbers just outside the range, and a negative one, give a null object and an empty name, so
    // a caller must check what Create returns.
    for (int bad : {0, 5, -1}) {
        EXPECT_EQ(TipoFileExport::Create("x.txt", bad), nullptr) << bad;
        EXPECT_EQ(TipoFileExport::GetTypeName(bad), CStringA()) << bad;
    }
}

TEST(TipoFileExport, DelimitedRecordsOnDisk) {
    const std::vector<Campo> five = {{"t1", 10, false}, {"t2", 10, false}, {"t3", 10, false},
                                     {"n", 10, true}, {"t4", 10, false}};
    // The second text is quoted because it holds the tab that separates the fields. The empty
    // fourth value is a number and becomes 0, while the empty third stays empty. The quote inside
    // x"y is not at the start, so that text is left as it is.
    EXPECT_EQ(WriteRecords(1, five, {{"a", "b\tc", "", "", "x\"y"}}), "a\t\"b\tc\"\t\t0\tx\"y\r\n");
    const std::vector<Campo> three = {{"t", 10, false}, {"e", 10, false}, {"n", 10, true}};
    // Type 2 quotes each text, even an empty one, and leaves the number bare.
    EXPECT_EQ(WriteRecords(2, three, {{"abc", "", "12.50"}}), "\"abc\",\"\",12.50\r\n");
    // Fewer values than fields end the record early; a value past the last field is refused.
    EXPECT_EQ(WriteRecords(1, three, {{"a"}, {}}), "a\r\n\r\n");
    TempDir dir;
    auto f = Make(dir.File("x.txt"), 1, {{"only", 5, false}});
    ASSERT_TRUE(f->OpenWrite());
    EXPECT_TRUE(f->AppendField("a"));
    EXPECT_FALSE(f->AppendField("b"));
    // The refused value leaves no trace in the line, not even a separator.
    EXPECT_EQ(f->GetLine(), CStringA("a"));
}

// What a writer must quote, and how: a text that begins with a quote or holds the separator,
// its quotes doubled; a line break, which no cell holds, is left out.
TEST(TipoFileExport, QuotesAreDoubledWhereTheTextIsQuoted) {
    // The text goes in as the only field of a record, and bytes is the whole record expected on
    // disk, line end included.
    struct Case {
        int type;
        const char* text;
        const char* bytes;
    };
    const Case cases[] = {
        {1, "\"Best\" offer", "\"\"\"Best\"\" offer\"\r\n"},
        {1, "Cable 12\" black", "Cable 12\" black\r\n"},  // a quote inside reads as data
        {1, "a\tb\"", "\"a\tb\"\"\"\r\n"},
        {1, "two\r\nlines", "twolines\r\n"},
        {2, "Cable 12\", black", "\"Cable 12\"\", black\"\r\n"},
        {2, "\"", "\"\"\"\"\r\n"},
        {4, "x;\"y\"", "\"x;\"\"y\"\"\"\r\n"},
        {4, "\"\"", "\"\"\"\"\"\"\r\n"},
        // Past the first eight bytes, in a whole word and in the tail the scan reads bytewise.
        {1, "0123456789\tx", "\"0123456789\tx\"\r\n"},
        {2, "0123456789abcdef,", "\"0123456789abcdef,\"\r\n"},
        {4, "01234567;", "\"01234567;\"\r\n"},
        {1, "0123456789\r\nxy", "0123456789xy\r\n"},
        {1, "0123456789\"x", "0123456789\"x\r\n"},
        {1, "a plain text of thirty-three bytes", "a plain text of thirty-three bytes\r\n"},
        {4, "a plain text of thirty-three bytes", "a plain text of thirty-three bytes\r\n"},
    };
    for (const Case& c : cases) {
        // Each case makes a round trip: the bytes just checked become the input of a new reader,
        // which must undo the quoting. For example, "Best" offer is wrapped in quotes with its own
        // two doubled, and comes back with single ones.
        const std::string bytes = WriteRecords(c.type, {{"t", 40, false}}, {{c.text}});
        EXPECT_EQ(bytes, c.bytes) << c.type << " " << c.text;
        TempDir dir;
        auto f = Make(dir.Write("r.txt", bytes), c.type, {{"t", 40, false}});
        ASSERT_TRUE(f->OpenRead());
        ASSERT_TRUE(f->ReadLine());
        CStringA back;
        EXPECT_TRUE(f->GetField(0, back));
        CStringA expected(c.text);
        // Line breaks are dropped on writing and cannot come back, so they are taken out of the
        // expected text too.
        expected.RemoveChar('\r');
        expected.RemoveChar('\n');
        EXPECT_EQ(back, expected) << c.type << " " << c.text;
    }
}

// The separator of type 4 comes from the regional settings and is a semicolon without them. When
// it becomes a comma, the two texts change roles: a;b is written plain and a,b gets the quotes.
TEST(TipoFileExport, CsvQuotesTextsHoldingTheRegionalSeparator) {
    const std::vector<Campo> two = {{"a", 10, false}, {"b", 10, false}, {"n", 10, true}};
    {   // without the regional settings
        EXPECT_EQ(WriteRecords(4, two, {{"a;b", "a,b", "-1.5"}}), "\"a;b\";a,b;-1.5\r\n");
    }
    pl::LocaleValues comma;
    comma.listSeparator = ",";
    // Declared before the regional settings, so the locale is in place when they are built and is
    // destroyed after them.
    ScopedUserLocale locale{comma};
    ScopedSetupInternazionale regional;
    EXPECT_EQ(WriteRecords(4, two, {{"a;b", "a,b", ""}}), "a;b,\"a,b\",0\r\n");
}

// A leading quote opens a quoted stretch only if its closing quote stands right before a separator
// or the end of the line. In "a" b the second quote is followed by a blank, so the quotes stay as
// text and the tab after b still separates. A doubled quote does not close: in the last case the
// first value runs on over a tab, and field 1 is the empty pair after it.
TEST(TipoFileExport, DelimitedFieldsRead) {
    struct Case { int type; const char* line; int index; bool found; const char* value; };
    const Case cases[] = {
        {4, "\"a;b\";c", 0, true, "a;b"},
        {4, "\"a;b\";c", 1, true, "c"},
        {4, "\"a;b\";c", 2, false, ""},
        {4, "a;;c", 1, true, ""},
        {4, "a;;c", 2, true, "c"},
        {1, "5\" screen", 0, true, "5\" screen"},
        // A leading quote that nothing closes is text, and the tab still parts the values.
        {1, "\"a\" b\tc", 0, true, "\"a\" b"},
        {1, "\"a\" b\tc", 1, true, "c"},
        {1, "\"a\" b\tc", 2, false, ""},
        {1, "x\"y\tz", 1, true, "z"},  // a quote inside a field is data
        {1, "\"q\"\t\"r\"", 1, true, "r"},
        {2, "\"\",\"\"", 1, true, ""},
        {2, "\"a\"\"b\",c", 0, true, "a\"b"},  // two quotes in a quoted stretch stand for one
        {2, "\"a\"\"b\",c", 1, true, "c"},
        {2, "\"\"\"\"", 0, true, "\""},
        {1, "\"x\"\"\ty\"\t\"\"", 1, true, ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // No fields are declared: delimited values are found by counting separators, so reading by
        // index needs no definitions.
        auto f = Make(dir.Write("r.txt", std::string(c.line) + "\r\n"), c.type, {});
        ASSERT_TRUE(f->OpenRead());
        ASSERT_TRUE(f->ReadLine());
        CStringA out = "junk";
        EXPECT_EQ(f->GetField(c.index, out), c.found) << c.line << " #" << c.index;
        EXPECT_EQ(out, CStringA(c.value)) << c.line << " #" << c.index;
    }
}

TEST(TipoFileExport, ZeroBytesGoWithTheOtherControlBytes) {
    using namespace std::string_literals;
    struct Case {
        int type;
        std::string bytes;
        std::vector<Campo> campi;
        std::vector<std::string> values;
    };
    // The s suffix keeps the zero bytes, which a plain literal would end at. In the type 3 case
    // the fields are cut by position before the control bytes go: four bytes give "ab" and the
    // next three give "7". Removing them first would move the 7 into the first field.
    const Case cases[] = {
        {1, "ab\0cd\tz\r\n"s, {}, {"abcd", "z"}},
        {2, "\"\0q\0\",\0"s, {}, {"q", ""}},
        {3, "a\0b\x01 7\0"s, {{"t", 4, false}, {"n", 3, true}}, {"ab", "7"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        auto f = Make(dir.Write("z.txt", c.bytes), c.type, c.campi);
        ASSERT_TRUE(f->OpenRead());
        ASSERT_TRUE(f->ReadLine());
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            CStringA out;
            EXPECT_TRUE(f->GetField(static_cast<int>(i), out));
            // View carries its length, so a zero byte left in the value would make the comparison
            // fail, where a C string would hide it.
            EXPECT_EQ(std::string(out.View()), c.values[i]) << "type " << c.type << " #" << i;
        }
    }
}

// At a true end of file the unfinished "cut" would be a record, as a last line without line end or
// as a short fixed record padded with blanks. After a read error it must not be one, since its
// remaining bytes are unknown.
TEST(TipoFileExport, AReadErrorEndsTheRecordsAndWhatItCutShortIsNone) {
    struct Case {
        int type;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {1, "a\tb\r\nc\td\r\ncut", {"a\tb", "c\td"}},
        {3, "ab12cd34cut", {"ab12", "cd34"}},
    };
    for (const Case& c : cases) {
        ReadFailsAfter source(c.bytes);
        auto f = Make(ReadFailsAfter::Path(), c.type, {{"t", 2, false}, {"n", 2, true}});
        ASSERT_TRUE(f->OpenRead());
        // Reading has to start at the offset the source gives, so the seek comes before the first
        // ReadLine.
        ASSERT_TRUE(f->Seek(source.Offset()));
        std::vector<std::string> lines;
        while (f->ReadLine()) lines.emplace_back(f->GetLine().View());
        EXPECT_EQ(lines, c.lines) << "type " << c.type;
        // ReadLine returns false both at the end and on an error; only the error indication tells
        // a caller which it was.
        EXPECT_NE(f->ErrorIndication(), 0) << "type " << c.type;  // not the end of the file
    }
}

TEST(TipoFileExport, BareLineEndIsARecordAndTheLastLineNeedsNoLineEnd) {
    TempDir dir;
    auto f = Make(dir.Write("r.txt", "a\tb\r\n\r\nc\td"), 1, {{"x", 1, false}, {"y", 1, false}});
    ASSERT_TRUE(f->OpenRead());
    std::vector<std::string> got;
    while (f->ReadLine()) {
        // Declared inside the loop, so the bare line cannot show values left from the record
        // before. The results of the two calls are not checked, as that line has no second value.
        CStringA x, y;
        f->GetFieldByName("x", x);
        f->GetFieldByName("y", y);
        got.push_back(std::string(x.CStr()) + "|" + y.CStr());
    }
    EXPECT_EQ(got, (std::vector<std::string>{"a|b", "|", "c|d"}));
}

TEST(TipoFileExport, FixedRecordsOnDisk) {
    const std::vector<Campo> campi = {{"n", 5, true}, {"t", 3, false}, {"u", 4, false}};
    // Each record is 5 + 3 + 4 = 12 bytes with no line end. The number is aligned to the right,
    // "abcdef" is cut to its three bytes, and "x" is filled up with blanks. In the second record
    // the empty number becomes four blanks and a 0.
    EXPECT_EQ(WriteRecords(3, campi, {{"12", "abcdef", "x"}, {"", "", ""}}), "   12abcx   " "    0       ");
    // A field the record never set holds blanks.
    EXPECT_EQ(WriteRecords(3, {{"a", 2, false}, {"b", 2, false}}, {{"z"}}), "z   ");
}

// A record marked as a row that holds nothing leaves its number fields empty; the mark ends
// with the record, so the next one writes "0" again.
TEST(TipoFileExport, ARecordMarkedEmptyWritesNoZeroAndTheNextOneDoes) {
    const std::vector<Campo> campi = {{"t", 2, false}, {"n", 3, true}};
    struct Case {
        int type;
        const char* bytes;
    };
    // In type 3 the marked record is five blanks. The next has two for the text and then "  0",
    // which makes nine blanks before the only digit.
    const Case cases[] = {
        {1, "\t\r\n\t0\r\n"},
        {2, "\"\",\r\n\"\",0\r\n"},
        {3, "         0"},  // two records of five bytes
        {4, ";\r\n;0\r\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.File("e.txt");
        {
            auto f = Make(path, c.type, campi);
            ASSERT_TRUE(f->OpenWrite());
            // Both records go through the same writer, the marked one first, so a mark that
            // outlived its record would show as a missing 0 in the second.
            for (bool empty : {true, false}) {
                // The mark is set before the record's values are given, since they are what it
                // changes.
                if (empty) f->MarkEmptyRecord();
                for (const Campo& field : campi) {
                    if (f->IsFixedPosition())
                        EXPECT_TRUE(f->SetFieldByName(field.name, ""));
                    else
                        EXPECT_TRUE(f->AppendField(""));
                }
                EXPECT_TRUE(f->WriteLine());
            }
            EXPECT_TRUE(f->Close());
        }
        EXPECT_EQ(ReadFileBytes(path), c.bytes) << c.type;
    }
}

TEST(TipoFileExport, FixedFieldsReadTrimmedAndAShortLastRecordIsPadded) {
    TempDir dir;
    // A record is 6 + 4 = 10 bytes, so the first takes "  ab  1234" and only four bytes are left
    // for the second.
    auto f = Make(dir.Write("f.txt", "  ab  " "1234" "  cd"), 3, {{"t", 6, false}, {"n", 4, true}});
    ASSERT_TRUE(f->OpenRead());
    CStringA t, n;
    ASSERT_TRUE(f->ReadLine());
    EXPECT_TRUE(f->GetFieldByName("t", t));
    EXPECT_TRUE(f->GetFieldByName("n", n));
    EXPECT_EQ(t, CStringA("ab"));
    EXPECT_EQ(n, CStringA("1234"));
    ASSERT_TRUE(f->ReadLine());
    // GetLine gives the record as padded to ten bytes, with its blanks; the trimming is done by
    // GetField.
    EXPECT_EQ(f->GetLine(), CStringA("  cd      "));
    EXPECT_TRUE(f->GetField(0, t));
    EXPECT_EQ(t, CStringA("cd"));
    // Only indexes 0 and 1 exist, as two fields were declared.
    EXPECT_FALSE(f->GetField(2, t));
    EXPECT_FALSE(f->ReadLine());
    // With no field lengths there is no record to read.
    auto empty = Make(dir.Write("e.txt", "abc"), 3, {});
    ASSERT_TRUE(empty->OpenRead());
    // Opening succeeds without fields, but a record length of zero must end the reading at once,
    // or a loop on ReadLine would never finish.
    EXPECT_FALSE(empty->ReadLine());
}

// The letter é is E9 in the ANSI set and 82 in the OEM set. Callers pass and receive ANSI text in
// both directions, and only the bytes on disk are OEM.
TEST(TipoFileExport, OemCharactersWrittenAndReadBack) {
    for (int type : {1, 3}) {
        TempDir dir;
        const std::string path = dir.File("o.txt");
        const std::vector<Campo> campi = {{"t", 3, false}};
        {
            // Close is not called here: the writer is destroyed at the end of the block, and its
            // record must be in the file by then.
            auto f = Make(path, type, campi);
            ASSERT_TRUE(f->OpenWrite());
            f->SetAnsi(false);
            if (type == 3) EXPECT_TRUE(f->SetField(0, "\xE9t\xE9"));
            else EXPECT_TRUE(f->AppendField("\xE9t\xE9"));
            EXPECT_TRUE(f->WriteLine());
        }
        EXPECT_EQ(ReadFileBytes(path), type == 3 ? "\x82t\x82" : "\x82t\x82\r\n") << type;
        auto f = Make(path, type, campi);
        ASSERT_TRUE(f->OpenRead());
        // This reader is a new object and knows nothing of the writer's setting, so it must be
        // told again before the first record is read.
        f->SetAnsi(false);
        ASSERT_TRUE(f->ReadLine());
        CStringA out;
        EXPECT_TRUE(f->GetField(0, out));
        EXPECT_EQ(out, CStringA("\xE9t\xE9")) << type;
    }
}
