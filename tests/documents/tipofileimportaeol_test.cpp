// The delimited reader of the accounting imports.
#include "documents/tipofileimportaeol.h"

#include "documents/tipofile.h"
#include "documents/tipofileexport.h"
#include "support/programstrings.h"
#include "support/recordingprogress.h"
#include "support/scopedglobals.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Fields 1..last of a record joined by '|'.
std::string Joined(const ContCampo& record) {
    std::string out;
    for (int tag = 1; tag <= record.MaxTag(); ++tag) {
        CStringA v;
        record.GetField(tag, v);
        if (tag > 1) out += '|';
        out += v.CStr();
    }
    return out;
}

std::vector<std::string> All(const ListaContCampo& records) {
    std::vector<std::string> out;
    for (int i = 0; i < static_cast<int>(records.Count()); ++i) {
        ContCampo r;
        records.GetAt(i, r);
        out.push_back(Joined(r));
    }
    return out;
}

struct Loaded {
    bool ok = false;
    char separator = 0;
    std::vector<std::string> records;
    std::string header;
};

Loaded LoadBytes(const std::string& bytes, bool header = false) {
    TempDir dir;
    TipoFile file(dir.Write("in.txt", bytes).c_str());
    EXPECT_TRUE(file.Open(0, nullptr));
    TipoFileImportaEOL reader;
    reader.SetHeader(header);
    Loaded out;
    out.ok = reader.Load(file);
    out.separator = reader.Separator();
    out.records = All(reader.Records());
    out.header = Joined(reader.Header());
    return out;
}

pl::LocaleValues Regional(const char* listSeparator, const char* shortDate) {
    pl::LocaleValues v;
    v.listSeparator = listSeparator;
    v.shortDate = shortDate;
    return v;
}

TEST(TipoFileImportaEOL, LinesSeparatorsAndFields) {
    using V = std::vector<std::string>;
    struct Case { const char* bytes; char separator; V records; };
    const Case cases[] = {
        {"a\tb\r\nc\td\r\n", '\t', V{"a|b", "c|d", ""}},  // a final LF leaves an empty record
        {"a\tb\r\nc\td", '\t', V{"a|b", "c|d"}},
        {"", '\t', V{}},
        {"\"x,y\";1\r\n\"p,q\";2", ';', V{"x,y|1", "p,q|2"}},  // ';' after a quote wins
        {"a,b;c", ';', V{"a,b|c"}},                            // ';' is examined before ','
        {"abc", '\t', V{"abc"}},
        {";;x", ';', V{"||x"}},  // leading separators only skip field numbers
        {"a;;b", ';', V{"a||b"}},
        {"a;", ';', V{"a"}},
        {"\"a\"\"b\";c", ';', V{"a\"b|c"}},
        {"a\"\"b;c", ';', V{"a\"\"b|c"}},    // unquoted, as File > Export data reads it
        {"\"x\" y;z", ';', V{"\"x\" y|z"}},  // a quote nothing closes is text
        {"5\" x;y", ';', V{"5\" x|y"}},
        {"\"x;y\";z", ';', V{"x;y|z"}},
        {"\"open;to the end", ';', V{"\"open|to the end"}},
        {" a ; b ", ';', V{" a | b "}},  // blanks stay
    };
    for (const Case& c : cases) {
        const Loaded got = LoadBytes(c.bytes);
        EXPECT_TRUE(got.ok) << c.bytes;
        EXPECT_EQ(got.separator, c.separator) << c.bytes;
        EXPECT_EQ(got.records, c.records) << c.bytes;
    }
}

// Large files are read in blocks: lines, CR LF pairs and stray CRs that straddle a block's
// end must come out as from a file read byte by byte.
TEST(TipoFileImportaEOL, LinesAcrossBlocksOfALargeFile) {
    std::string bytes(65535, 'a');  // its CR ends the first 64 KiB, its LF begins the next
    bytes += "\r\n";
    for (int i = 0; bytes.size() < 300000; ++i) {
        bytes += std::to_string(i) + std::string(static_cast<std::size_t>(i % 301), 'x');
        if (i % 7 == 0) bytes += "\ry";  // a CR inside a line is dropped
        bytes += i % 5 == 0 ? "\n" : "\r\n";
        if (i % 50 == 0) bytes += "\r\n";  // an empty line
    }
    bytes += "last";
    std::vector<std::string> expected(1);
    for (char ch : bytes) {
        if (ch == '\n') expected.emplace_back();
        else if (ch != '\r') expected.back() += ch;
    }
    const Loaded got = LoadBytes(bytes);
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.separator, '\t');
    ASSERT_EQ(got.records.size(), expected.size());
    EXPECT_EQ(got.records.front().size(), 65535u);
    EXPECT_EQ(got.records.back(), "last");
    EXPECT_EQ(got.records, expected);
}

// Both readers of delimited text, the table import's and the accounting imports': a quoted
// value that goes on over line breaks, as a spreadsheet writes a cell of several lines, stays
// one value of its record with its breaks, and the rest of the record keeps its places. Only a
// value well formed to its close does: a quote that opens none so (an inch mark, a ditto mark,
// a quote inside a value, one nothing closes within what any value holds) is a character, and
// every line stays a record of its own.
TEST(DelimitedReaders, AQuotedValueOverLineBreaksStaysWholeInItsRecord) {
    using V = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string bytes;
        char separator;
        V records;  // values joined by '|'
    };
    const std::string longer(TipoFileExportLineFeed::kLongestQuotedValue, 'b');
    const Case cases[] = {
        {"a break", "E1\t\"Line one\nline two\"\t2\r\nE2\tplain\t3\r\n", '\t',
         V{"E1|Line one\nline two|2", "E2|plain|3"}},
        {"CR LF inside", "E1\t\"a\r\nb\"\t2\r\n", '\t', V{"E1|a\nb|2"}},
        {"an empty line and a doubled quote inside", "E1\t\"a\"\"\n\nb\"\t2\n", '\t',
         V{"E1|a\"\n\nb|2"}},
        {"over three lines, the last without its break", "\"x\ny\nz\"\t1\nE2\t2", '\t',
         V{"x\ny\nz|1", "E2|2"}},
        {"semicolons", "E1;\"a\nb;c\";2\nE2;d;3\n", ';', V{"E1|a\nb;c|2", "E2|d|3"}},
        {"a second line of UTF-8 text", "E1\t\"Line one\nCaf\xC3\xA9\"\t2\nE2\tZ\xC3\xBCrich\t3\n",
         '\t', V{"E1|Line one\nCaf\xE9|2", "E2|Z\xFCrich|3"}},
        {"a second value over lines, opened where the first closes",
         "R1\t\"a\nb\"\t\"c\nd\"\t2\nR2\tx\ty\t3\n", '\t', V{"R1|a\nb|c\nd|2", "R2|x|y|3"}},
        // Stray quotes.
        {"an opening quote left alone, an inch mark two lines on",
         "S1\t\"Sale\" of goods\t12.50\nS2\tRent\t100.00\nS3\tMonitor 27\"\t300.00\n", '\t',
         V{"S1|\"Sale\" of goods|12.50", "S2|Rent|100.00", "S3|Monitor 27\"|300.00"}},
        {"the same with commas", "\"Sale\" of goods,12.50\nRent,100.00\nMonitor 27\",300.00\n", ',',
         V{"\"Sale\" of goods|12.50", "Rent|100.00", "Monitor 27\"|300.00"}},
        {"a ditto mark, an inch mark on the next line",
         "D1\tRent\t5\nD2\t\"\t6\nD3\tScreen 27\"\t7\n", '\t',
         V{"D1|Rent|5", "D2|\"|6", "D3|Screen 27\"|7"}},
        {"a ditto mark ending its line", "D1\t5\t\"\nD2\t6\t7\"\n", '\t', V{"D1|5|\"", "D2|6|7\""}},
        {"quotes inside a value", "Q1\tSale \"A\" goods\t5\nQ2\t12\" pipe\t6\n", '\t',
         V{"Q1|Sale \"A\" goods|5", "Q2|12\" pipe|6"}},
        {"a lone quote in the next line of a value",
         "C1\t\"first\nsecond \"x\" third\"\t2\nC2\t3\n", '\t',
         V{"C1|\"first", "second \"x\" third\"|2", "C2|3"}},
        {"a second value over lines that nothing closes well formed",
         "R1\t\"a\nb\"\t\"c\nR2\tx \"y\" z\t5\n", '\t', V{"R1|a\nb|\"c", "R2|x \"y\" z|5"}},
        {"a quote nothing closes", "E1\t\"7\" inch\t10\nE2\tnext\t20\n", '\t',
         V{"E1|\"7\" inch|10", "E2|next|20"}},
        {"the file ends inside the quotes", "E1\t1\nE2\t\"open\nmore", '\t',
         V{"E1|1", "E2|\"open", "more"}},
        {"an unclosed quote on the last line", "L1\t1\nL2\t\"Monitor 27\t300", '\t',
         V{"L1|1", "L2|\"Monitor 27|300"}},
        {"closed past the longest value", "E1\t\"a\n" + longer + "\"\t2\nE2\tx\t3\n", '\t',
         V{"E1|\"a", longer + "\"|2", "E2|x|3"}},
        {"closed within it", "E1\t\"a\n" + longer.substr(8) + "\"\t2\nE2\tx\t3\n", '\t',
         V{"E1|a\n" + longer.substr(8) + "|2", "E2|x|3"}},
        // Lines that are whole records of the file, as many values as its others hold, are never
        // taken into a value that a quote opens and an inch mark further on would close.
        {"a quote opening a text, a whole record, an inch mark",
         "S1\t\"Sale of goods\t12.50\nS2\tRent\t100.00\nS3\tMonitor 27\"\t300.00\n", '\t',
         V{"S1|\"Sale of goods|12.50", "S2|Rent|100.00", "S3|Monitor 27\"|300.00"}},
        {"a quote before a figure, a whole record, an inch mark",
         "S1\tSale of goods\t\"12.50\nS2\tRent\t100.00\nS3\tMonitor 27\"\t300.00\n", '\t',
         V{"S1|Sale of goods|\"12.50", "S2|Rent|100.00", "S3|Monitor 27\"|300.00"}},
        {"with semicolons", "S1;\"Sale;12.50\nS2;Rent;100.00\nS3;27\";300.00\n", ';',
         V{"S1|\"Sale|12.50", "S2|Rent|100.00", "S3|27\"|300.00"}},
        // The two lines alone: each holds the values of the other, which the file's other
        // lines hold too; joined they would hold more.
        {"an inch mark on the next line, before the value the quote opened",
         "S0\tRent\t100.00\nS1\tSale\t\"12.50\nS2\tMonitor 27\"\t300.00\n", '\t',
         V{"S0|Rent|100.00", "S1|Sale|\"12.50", "S2|Monitor 27\"|300.00"}},
        {"two lines of a quote and an inch mark alone, each a whole record",
         "S1\t\"Sale of goods\t12.50\nS2\tMonitor 27\"\t300.00\n", '\t',
         V{"S1|\"Sale of goods|12.50", "S2|Monitor 27\"|300.00"}},
        // A spreadsheet's values over lines leave each line short of a record of the file.
        {"a value over lines first in its record", "\"Line one\nline two\"\tR1\t2\nNext\tR2\t3\n",
         '\t', V{"Line one\nline two|R1|2", "Next|R2|3"}},
        {"a value over lines last in its record", "R1\t2\t\"Line one\nline two\"\nR2\t3\tNext\n",
         '\t', V{"R1|2|Line one\nline two", "R2|3|Next"}},
        {"a value over lines in every record, a header", "Name\tNote\tSum\nA\t\"one\ntwo\"\t1\n"
         "B\t\"three\nfour\"\t2\n", '\t', V{"Name|Note|Sum", "A|one\ntwo|1", "B|three\nfour|2"}},
        {"one record of a value over lines, alone", "A\t\"one\ntwo\"\t1\n", '\t',
         V{"A|one\ntwo|1"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.Write("in.txt", c.bytes);
        TipoFileExportLineFeed table(path.c_str(), c.separator);
        ASSERT_TRUE(table.OpenRead()) << c.name;
        V read;
        while (table.ReadLine()) {
            std::string record;
            CStringA value;
            for (int i = 0; table.GetField(i, value); ++i)
                record += (i > 0 ? "|" : "") + std::string(value.View());
            read.push_back(record);
        }
        EXPECT_EQ(read, c.records) << c.name << ", the table import";
        for (bool split : {true, false}) {
            TipoFile file(path.c_str());
            ASSERT_TRUE(file.Open(0, nullptr));
            TipoFileImportaEOL accounting;
            accounting.SetSkipEmptyLines(true);
            accounting.SetSplitOnLoad(split);
            ASSERT_TRUE(accounting.Load(file));
            EXPECT_EQ(accounting.Separator(), c.separator) << c.name;
            V records;
            if (split) {
                records = All(accounting.Records());
            } else {
                accounting.ForEachLineRecord([&](const ContCampo& record) {
                    records.push_back(Joined(record));
                    return true;
                });
            }
            EXPECT_EQ(records, c.records) << c.name << ", the accounting imports";
        }
    }
}

TEST(TipoFileImportaEOL, RecordsKnowWhetherTheirLineHadText) {
    TempDir dir;
    TipoFile file(dir.Write("in.txt", "\r\nh\r\na\r\n\t\t\r\n\r\nb\r\n").c_str());
    ASSERT_TRUE(file.Open(0, nullptr));
    TipoFileImportaEOL reader;
    reader.SetHeader(true);  // the header's line is no record
    ASSERT_TRUE(reader.Load(file));
    ASSERT_EQ(reader.Records().Count(), 5u);
    const bool expected[] = {true, true, false, true, false};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(reader.RecordLineHasText(i), expected[i]) << i;
    EXPECT_FALSE(reader.RecordLineHasText(-1));
    EXPECT_FALSE(reader.RecordLineHasText(5));
}

TEST(TipoFileImportaEOL, LinesAsReadDropEveryCrAndEndAfterTheLastLineBreak) {
    using V = std::vector<std::string>;
    struct Case { const char* bytes; V lines; };
    const Case cases[] = {
        {"", V{}},
        {"\r", V{}},  // nothing but a CR is no line
        {"a", V{"a"}},
        {"a\r\nb", V{"a", "b"}},
        {"a\n", V{"a", ""}},
        {"a\n\r", V{"a", ""}},
        {"\r\n\r", V{"", ""}},
        {"x\ry\r\r\nz\n\n", V{"xy", "z", "", ""}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        TipoFile file(dir.Write("in.txt", c.bytes).c_str());
        ASSERT_TRUE(file.Open(0, nullptr));
        TipoFileImportaEOL reader;
        EXPECT_TRUE(reader.ReadLines(file));
        V lines;
        for (int i = 0; i < reader.LineCount(); ++i) lines.emplace_back(reader.Line(i));
        EXPECT_EQ(lines, c.lines) << c.bytes;
        EXPECT_TRUE(reader.Line(reader.LineCount()).empty());
    }
}

TEST(TipoFileImportaEOL, EmptyLinesCanMakeNoRecord) {
    TempDir dir;
    TipoFile file(dir.Write("in.txt", "\r\nh\r\na\r\n\t\t\r\n\r\nb;c\r\n").c_str());
    ASSERT_TRUE(file.Open(0, nullptr));
    TipoFileImportaEOL reader;
    reader.SetHeader(true);
    reader.SetSkipEmptyLines(true);
    ASSERT_TRUE(reader.Load(file));
    EXPECT_EQ(Joined(reader.Header()), "h");
    // A line of separators alone is still a record, an empty one.
    EXPECT_EQ(All(reader.Records()), (std::vector<std::string>{"a", "", "b;c"}));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(reader.RecordLineHasText(i)) << i;
}

// Records handed out one at a time from the kept lines are those a split on load keeps.
TEST(TipoFileImportaEOL, RecordsFromTheKeptLinesAreThoseOfTheSplit) {
    const char* files[] = {"", "\r\nh;x\r\n20250101;a\r\n\r\n;;\r\n1.2.2025;\"b;c\"\r\n", "x\ty\n\n\nz"};
    for (const char* bytes : files)
        for (bool header : {false, true})
            for (bool skip : {false, true}) {
                TempDir dir;
                const std::string path = dir.Write("in.txt", bytes);
                TipoFile splitFile(path.c_str());
                ASSERT_TRUE(splitFile.Open(0, nullptr));
                TipoFileImportaEOL split;
                split.SetHeader(header);
                split.SetSkipEmptyLines(skip);
                ASSERT_TRUE(split.Load(splitFile));
                TipoFile keptFile(path.c_str());
                ASSERT_TRUE(keptFile.Open(0, nullptr));
                TipoFileImportaEOL kept;
                kept.SetHeader(header);
                kept.SetSkipEmptyLines(skip);
                kept.SetSplitOnLoad(false);
                ASSERT_TRUE(kept.Load(keptFile));
                std::vector<std::string> walked;
                kept.ForEachLineRecord([&](const ContCampo& record) {
                    walked.push_back(Joined(record));
                    return true;
                });
                const std::string what = std::string(bytes) + (header ? " header" : "") + (skip ? " skip" : "");
                EXPECT_EQ(walked, All(split.Records())) << what;
                EXPECT_EQ(kept.LineRecordCount(), static_cast<int>(walked.size())) << what;
                EXPECT_EQ(Joined(kept.Header()), Joined(split.Header())) << what;
                EXPECT_EQ(kept.Separator(), split.Separator()) << what;
                EXPECT_EQ(kept.LinesHaveYmdDates(1), IsYmdDateColumn(split.Records(), 1)) << what;
                int stops = 0;
                kept.ForEachLineRecord([&](const ContCampo&) { return ++stops < 1; });
                EXPECT_EQ(stops, walked.empty() ? 0 : 1) << what;
            }
}

// Each value is widened through the code page byte by byte, as a field set from its text is.
TEST(TipoFileImportaEOL, ValuesHoldWhatSettingTheirTextGives) {
    const std::string line = "Caf\xE9\t\x81\x9F \"q\"\"\t\t\xFF";
    ContCampo read;
    TipoFileImportaEOL::SplitLine('\t', CStringA(line.c_str()), read);
    ContCampo set;
    set.SetField(1, "Caf\xE9");
    set.SetField(2, "\x81\x9F \"q\"\"");  // unquoted, two quotes are two
    set.SetField(4, "\xFF");
    EXPECT_TRUE(read.View() == set.View());
    ContCampo empty;
    empty.SetField(3, "x");
    TipoFileImportaEOL::SplitLine('\t', CStringA(), empty);
    EXPECT_EQ(empty.Length(), 0u);
}

TEST(TipoFileImportaEOL, TheRegionalListSeparatorComesFirst) {
    ScopedUserLocale locale{Regional(",", "M/d/yyyy")};
    ScopedSetupInternazionale regional;
    const Loaded got = LoadBytes("a;b,c\r\n");
    EXPECT_EQ(got.separator, ',');
    EXPECT_EQ(got.records, (std::vector<std::string>{"a;b|c", ""}));
}

TEST(TipoFileImportaEOL, HeaderIsTheFirstNonEmptyLine) {
    const Loaded got = LoadBytes("\r\n\nh1;h2\r\na;b\r\n\r\nc", true);
    EXPECT_EQ(got.header, "h1|h2");
    EXPECT_EQ(got.records, (std::vector<std::string>{"a|b", "", "c"}));
}

TEST(TipoFileImportaEOL, AGivenSeparatorIsKept) {
    TempDir dir;
    TipoFile file(dir.Write("in.txt", "a,b;c").c_str());
    ASSERT_TRUE(file.Open(0, nullptr));
    TipoFileImportaEOL reader;
    reader.SetSeparator(',');
    EXPECT_TRUE(reader.Load(file));
    EXPECT_EQ(All(reader.Records()), (std::vector<std::string>{"a|b;c"}));
}

TEST(TipoFileImportaEOL, OemLinesAreConverted) {
    TempDir dir;
    TipoFile file(dir.Write("in.txt", "\x82t\r\n").c_str());
    ASSERT_TRUE(file.Open(0, nullptr));
    TipoFileImportaEOL reader;
    reader.SetAnsi(false);
    ASSERT_TRUE(reader.Load(file));
    EXPECT_EQ(All(reader.Records()).front(), "\xE9t");
}

// Every field of a record as "tag:value", in the record's order.
std::string Tagged(const ContCampo& record) {
    std::string out;
    for (const WChar* f = record.NextField(nullptr); f != nullptr; f = record.NextField(f)) {
        const u32 n = static_cast<u32>(f[1]) | static_cast<u32>(f[2]) << 16;
        CStringA v;
        ContCampo::ValueText(f + 3, n, v);
        if (!out.empty()) out += ' ';
        out += std::to_string(f[0]) + ":" + v.CStr();
    }
    return out;
}

// A UTF-8 file, with its mark or without, gives its characters in the code page, the mark in
// no value. A value that held a character the code page lacks goes to its lost field, with the
// place of that character marked; the other values stay where they were. A file whose first
// line beyond ASCII is not UTF-8 keeps its bytes, a later line of UTF-8 look included. The
// records are the same whether split on loading or walked line by line.
TEST(TipoFileImportaEOL, AUtf8FileGivesItsCharactersAndKeepsApartThoseTheCodePageLacks) {
    using V = std::vector<std::string>;
    struct Case {
        std::string bytes;
        V records;
    };
    const std::string mark = "\xEF\xBB\xBF", ell = "\xC5\x81", eAcute = "\xC3\xA9";
    const std::string zurich = std::string("Z\xC3\xBCrich Stra\xC3\x9F") + "e \xE2\x82\xAC";
    const std::string zurichHeld = std::string("Z\xFCrich Stra\xDF") + "e \x80";
    const std::string lodz = ell + "\xC3\xB3" + "d\xC5\xBA", lodzHeld = std::string("?\xF3") + "d?";
    const Case cases[] = {
        {mark + "a\tb\r\n", V{"1:a 2:b"}},
        {mark + "\xC3\xBC\tb", V{"1:\xFC 2:b"}},
        {zurich + "\tx", V{"1:" + zurichHeld + " 2:x"}},
        {"a\t" + lodz + "\tc\r\n", V{"1:a 16386:" + lodzHeld + " 3:c"}},
        {"\"" + lodz + "\t\"\"q\"\"\"\t" + eAcute, V{"16385:" + lodzHeld + "\t\"q\" 2:\xE9"}},
        {ell + "\t" + ell + "\r\nok\t" + ell + "\r\n" + eAcute,
         V{"16385:? 16386:?", "1:ok 16386:?", "1:\xE9"}},
        {"plain\r\n" + eAcute + "\r\n", V{"1:plain", "1:\xE9"}},
        {mark + "plain", V{"1:plain"}},
        {"\xE9\r\n" + eAcute + "\r\n", V{"1:\xE9", "1:" + eAcute}},
        {mark, V{}},
        // Around a value that goes on over a line break, each such character stays with its
        // own value.
        {ell + "\t\"a\n" + ell + "\"\t" + ell + "\r\nok\t" + ell + "\tx",
         V{"16385:? 16386:a\n? 16387:?", "1:ok 16386:? 3:x"}},
    };
    for (const Case& c : cases)
        for (bool split : {true, false}) {
            TempDir dir;
            TipoFile file(dir.Write("in.txt", c.bytes).c_str());
            ASSERT_TRUE(file.Open(0, nullptr));
            TipoFileImportaEOL reader;
            reader.SetSkipEmptyLines(true);
            reader.SetSeparator('\t');
            reader.SetSplitOnLoad(split);
            ASSERT_TRUE(reader.Load(file));
            V got;
            if (split) {
                for (u32 i = 0; i < reader.Records().Count(); ++i) {
                    ContCampo record;
                    reader.Records().GetAt(static_cast<int>(i), record);
                    got.push_back(Tagged(record));
                }
            } else {
                reader.ForEachLineRecord([&](const ContCampo& record) {
                    got.push_back(Tagged(record));
                    return true;
                });
            }
            EXPECT_EQ(got, c.records) << c.bytes << (split ? " split" : " walked");
        }
}

// A UTF-8 file is no file of the OEM code page, whatever the import was told.
TEST(TipoFileImportaEOL, AUtf8FileIsNotReadAsOem) {
    TempDir dir;
    TipoFile file(dir.Write("in.txt", "\xC3\xA9t\r\n").c_str());
    ASSERT_TRUE(file.Open(0, nullptr));
    TipoFileImportaEOL reader;
    reader.SetAnsi(false);
    ASSERT_TRUE(reader.Load(file));
    EXPECT_EQ(All(reader.Records()).front(), "\xE9t");
}

TEST(TipoFileImportaEOL, ReadErrorMakesLoadFalse) {
    // The start of a process's memory is never mapped: the file opens, its first read fails.
    TipoFile file("/proc/self/mem");
    ASSERT_TRUE(file.Open(0, nullptr));
    TipoFileImportaEOL reader;
    EXPECT_FALSE(reader.Load(file));
    EXPECT_EQ(reader.Records().Count(), 0u);
}

TEST(TipoFileImportaEOL, DateColumnsBecomeEightDigits) {
    ScopedUserLocale locale{Regional(";", "dd.MM.yyyy")};
    ScopedSetupInternazionale regional;
    // A text that gives no date is kept, trimmed, in field 3; zeros and blanks are no date.
    struct Case {
        std::vector<std::string> dates;
        bool ymd;
        std::vector<std::string> after, unread;
    };
    // clang-format off
    const Case cases[] = {
        {{"20050312", " 20041231 ", "2005031", "0"}, true, {"20050312", "20041231", "", ""}, {"", "", "2005031", ""}},
        {{"", "12.03.2005", "31.02.2005", "1.4.2005"}, false, {"", "20050312", "", "20050401"}, {"", "", "31.02.2005", ""}},
        {{"99.99.2005", "12.13.2005"}, false, {"", ""}, {"99.99.2005", "12.13.2005"}},
        // Without a digit nothing is read, in either kind of column: today would fill every part.
        {{"20050312", " n/a ", "00000000"}, true, {"20050312", "", ""}, {"", "n/a", ""}},
        {{"n/a", " ", "12.03.2005"}, false, {"", "", "20050312"}, {"n/a", "", ""}},
    };
    // clang-format on
    for (const Case& c : cases) {
        ListaContCampo records;
        for (const std::string& d : c.dates) {
            ContCampo r;
            r.SetField(1, "keep");
            r.SetField(2, d.c_str());
            records.Add(r);
        }
        EXPECT_EQ(IsYmdDateColumn(records, 2), c.ymd) << c.dates[0];
        const int unread = NormaliseDateColumn(records, 2, 3);
        std::vector<std::string> after, kept;
        for (int i = 0; i < static_cast<int>(records.Count()); ++i) {
            ContCampo r;
            records.GetAt(i, r);
            CStringA keep, date, text;
            r.GetField(1, keep);
            r.GetField(2, date);
            r.GetField(3, text);
            EXPECT_EQ(keep, CStringA("keep"));
            after.emplace_back(date.CStr());
            kept.emplace_back(text.CStr());
        }
        EXPECT_EQ(after, c.after) << c.dates[0];
        EXPECT_EQ(kept, c.unread) << c.dates[0];
        EXPECT_EQ(unread, std::count_if(c.unread.begin(), c.unread.end(),
                                        [](const std::string& t) { return !t.empty(); }))
            << c.dates[0];
    }
}

// A long file takes a while to read and to part into lines (and to split, when the reader
// splits on load): the bar moves in each of those passes, within one section that says so.
TEST(TipoFileImportaEOL, TheBarMovesThroughEveryPassOverALongFile) {
    std::string bytes;
    for (int i = 0; i < 20000; ++i) bytes += "20250101\t" + std::to_string(i) + "\t1.00\n";
    TempDir dir;
    const std::string path = dir.Write("long.txt", bytes);
    ProgramStrings strings;
    for (bool split : {false, true}) {
        RecordingProgress progress;
        TipoFile file(path.c_str());
        ASSERT_TRUE(file.Open(0, nullptr));
        TipoFileImportaEOL reader;
        reader.SetSplitOnLoad(split);
        reader.SetSkipEmptyLines(true);  // after the last line break
        ASSERT_TRUE(reader.Load(file)) << split;
        EXPECT_EQ(reader.LineRecordCount() + static_cast<int>(reader.Records().Count()), 20000);
        std::vector<int> positions, totals;
        for (const RecordingProgress::Shown& s : progress.Drawings()) {
            positions.push_back(s.position);
            totals.push_back(s.total);
        }
        ASSERT_FALSE(totals.empty()) << split;
        const int total = totals.front();
        const int passes = split ? 3 : 2;
        EXPECT_EQ(totals, std::vector<int>(totals.size(), total)) << split;
        EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << split;
        for (int pass = 0; pass < passes; ++pass) {
            const int from = total * pass / passes, to = total * (pass + 1) / passes;
            EXPECT_TRUE(std::any_of(positions.begin(), positions.end(),
                                    [&](int p) { return p > from && p < to; }))
                << (split ? "split, " : "") << "pass " << pass;
        }
        EXPECT_EQ(progress.Labels(), std::vector<std::string>{"Reading the file"}) << split;
        EXPECT_EQ(progress.Tool().GetNesting(), 0) << split;
    }
}

}  // namespace
