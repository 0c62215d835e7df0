// The comma-separated line reader.
#include "documents/tipofileexport.h"

#include "support/tempdir.h"
#include "support/textprint.h"

#include <gtest/gtest.h>
#include <vector>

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
        {"\"open, to the end", 0, true, "open, to the end"},
        {"\"open, to the end", 1, false, ""},
        {"\"q\" ,r", 0, true, "q\" ,r"},   // a quote before a blank does not close
        {"t\tab,\x01x", 0, true, "tab"},  // control characters go
        {"t\tab,\x01x", 1, true, "x"},
        {"", 0, true, ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.Write("v.csv", c.line);
        TipoFileExportASCII f(path.c_str());
        ASSERT_TRUE(f.Open(0, nullptr));
        f.ReadLine();
        CStringA out = "junk";
        EXPECT_EQ(f.GetField(c.index, out), c.found) << c.line << " #" << c.index;
        EXPECT_EQ(out, CStringA(c.value)) << c.line << " #" << c.index;
    }
}
