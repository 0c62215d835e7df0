// The HTML writer of a table range.
#include "tables/convertabellatohtml.h"

#include "support/programstrings.h"
#include "tables/colonnalist.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One test column. As the expected markup shows, align 0 comes out as LEFT, 1 as RIGHT and 2 as
// CENTER.
struct Col { const char* name; u32 type; double width; int align; };

// Numbers the fields from 512 in list order, the same numbers Rows() writes to, so the cell at
// position n belongs to column n. A change of the start value must be made in both helpers.
ColonnaList Columns(const std::vector<Col>& cols) {
    ColonnaList list;
    int field = 512;
    for (const Col& c : cols) {
        TipoDefCampo def(c.type);
        if (c.type == TipoDefCampo::Amount) def.SetDecimalFormat(2, true);
        TipoColonna col(CStringA(c.name), field++, def, c.width);
        col.SetAlignment(c.align);
        // Position -1 appends, which keeps the list in the order the test wrote it.
        EXPECT_TRUE(list.InsertColumnAt(col, -1));
    }
    return list;
}

// Builds rows from plain texts. pageBreaks holds zero-based row indexes: {1} marks the second row.
// An index beyond the last row matches nothing and is ignored.
RigaList Rows(const std::vector<std::vector<const char*>>& rows, std::vector<int> pageBreaks = {}) {
    RigaList list;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        TipoRiga row;
        for (std::size_t c = 0; c < rows[r].size(); ++c) row.SetFieldText(512 + static_cast<int>(c), rows[r][c]);
        for (int b : pageBreaks)
            if (b == static_cast<int>(r)) row.SetPageBreak(true);
        list.AddRow(row);
    }
    return list;
}

std::string Convert(ConvertTabellaToHtml& writer) {
    CStringA out;
    EXPECT_TRUE(writer.Convert(out));
    return out.CStr();
}

// Counts overlapping matches as well, because the search resumes one character after the last hit.
std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

// Compares the full text, so spacing and line ends count too, down to the four blanks after the
// closing tag. Two columns of width 30 share 60, hence 50% each.
TEST(ConvertTabellaToHtml, WholeDocumentWithEveryOption) {
    const ColonnaList cols = Columns({{"h1", TipoDefCampo::Text, 30, 0}, {"h2", TipoDefCampo::Text, 30, 0}});
    const RigaList rows = Rows({{"a", "b"}, {"c", "d"}});
    ConvertTabellaToHtml writer(cols, rows);
    writer.Options().title = "T & co";
    writer.Options().heading1 = "Head";
    EXPECT_EQ(Convert(writer),
              "<!DOCTYPE HTML >\r\n<HTML>\r\n<HEAD>\r\n<TITLE>T &amp; co</TITLE>\r\n</HEAD>\r\n<BODY>\r\n"
              "<P><FONT SIZE=6>Head</FONT><BR>\r\n</P>\r\n"
              "<TABLE BORDER =\"1\" WIDTH=\"100%\" > \r\n"
              "<COLGROUP><COL WIDTH=\"50%\" ALIGN=\"LEFT\" >\r\n<COL WIDTH=\"50%\" ALIGN=\"LEFT\" >\r\n</COLGROUP>\r\n"
              "<TR><TH>h1</TH>\r\n<TH>h2</TH>\r\n</TR>\r\n"
              "<TR><TD>a</TD><TD>b</TD></TR>\r\n"
              "<TR><TD>c</TD><TD>d</TD></TR>\r\n"
              "</TABLE>\r\n"
              "</BODY></HTML>    ");
    EXPECT_EQ(writer.Options().headingBlock, 1);
}

// Calls WriteCell directly, one cell at a time, so each case is free of the table markup around
// it.
TEST(ConvertTabellaToHtml, CellsInTheirDisplayedForm) {
    ProgramStrings strings;
    const ColonnaList cols = Columns({{"t", TipoDefCampo::Text, 10, 0}, {"a", TipoDefCampo::Amount, 10, 1},
                                      {"b", TipoDefCampo::TrueFalse, 10, 2}});
    struct Case { std::vector<const char*> row; int column; std::string cell; };
    // An empty text gives a non-breaking space in a lower-case tag; the byte E9 becomes a named
    // entity while quotes stay as they are. The "-" in the first column beside 12.50 shows that
    // the red depends on the cell's own value, not on its neighbour.
    const Case cases[] = {
        {{"", "", ""}, 0, "<td>&nbsp;</td>"},
        {{"x<y & \xE9 \"q\"", "", ""}, 0, "<TD>x&lt;y &amp; &eacute; \"q\"</TD>"},
        {{"", "", "1"}, 2, "<TD>Yes</TD>"},
        {{"-", "-12.50", ""}, 1, "<TD><FONT  COLOR=\"RED\">-12.50</FONT></TD>"},
        {{"-", "12.50", ""}, 1, "<TD>12.50</TD>"},
        {{"-5", "", ""}, 0, "<TD>-5</TD>"},  // only numbers and amounts are negative
    };
    for (const Case& c : cases) {
        const RigaList rows = Rows({c.row});
        ConvertTabellaToHtml writer(cols, rows);
        TipoColonna col;
        // Stops the test on failure, since WriteCell would otherwise run with a default column.
        ASSERT_TRUE(cols.GetColumnAt(c.column, col));
        CStringA cell;
        writer.WriteCell(cell, *rows.RowAt(0), col);
        EXPECT_EQ(std::string(cell.CStr()), c.cell) << c.row[0] << c.column;
    }
}

// The flag sits on the second row and takes effect before it: the open table is closed, a rule is
// written, and heading, column group and titles are repeated for the new table.
TEST(ConvertTabellaToHtml, PageBreakStartsANewTable) {
    const ColonnaList cols = Columns({{"h", TipoDefCampo::Text, 10, 1}});
    const RigaList rows = Rows({{"a"}, {"b"}}, {1});
    ConvertTabellaToHtml writer(cols, rows);
    // Leaves out the HTML, HEAD and BODY frame, so the text starts at the heading.
    writer.Options().wholeDocument = 0;
    writer.Options().heading3 = "three";
    const std::string start =
        "<P><FONT SIZE=3>three</FONT>\r\n</P>\r\n<TABLE BORDER =\"1\" WIDTH=\"100%\" > \r\n"
        "<COLGROUP><COL WIDTH=\"100%\" ALIGN= \"RIGHT\" >\r\n</COLGROUP>\r\n<TR><TH>h</TH>\r\n</TR>\r\n";
    EXPECT_EQ(Convert(writer), start + "<TR><TD>a</TD></TR>\r\n</TABLE>\r\n<P><HR><P>" + start +
                                   "<TR><TD>b</TD></TR>\r\n</TABLE>\r\n");
}

TEST(ConvertTabellaToHtml, ClipboardBlockKeepsEveryColumnInTheGroup) {
    // The widths add up to 401. Column a has 1 of 401, about 0.25 percent, written as 0%; each
    // other column has 100 of 401, about 24.9 percent, written as 24%. The percentages are cut,
    // not rounded.
    const ColonnaList cols = Columns({{"a", TipoDefCampo::Text, 1, 0}, {"b", TipoDefCampo::Text, 100, 2},
                                      {"c", TipoDefCampo::Text, 100, 0}, {"d", TipoDefCampo::Text, 100, 0},
                                      {"e", TipoDefCampo::Text, 100, 0}});
    const RigaList rows = Rows({{"1", "2", "3", "4", "5"}, {"6", "7", "8", "9", "0"}, {"x", "y", "z", "w", "v"}});
    ConvertTabellaToHtml writer(cols, rows);
    writer.Options().withBorder = 0;
    writer.Options().withColumnTitles = 0;
    // Both ranges are zero-based and include their end: rows 1 to 2 and columns 2 to 3 pick 8, 9
    // and z, w out of the grid.
    writer.SetRowRange(1, 2);
    writer.SetColumnRange(2, 3);
    const std::string html = Convert(writer);
    // The blank after COL keeps COLGROUP out of the count. The group lists all five columns
    // although two are written, so the percentages still refer to the full width.
    EXPECT_EQ(Occurrences(html, "<COL "), 5u);
    EXPECT_NE(html.find("<COL WIDTH=\"0%\" ALIGN=\"LEFT\" >"), std::string::npos);  // under one percent
    EXPECT_NE(html.find("<COL WIDTH=\"24%\" ALIGN=\"CENTER\" >"), std::string::npos);
    EXPECT_EQ(Occurrences(html, "<TH>"), 0u);
    EXPECT_EQ(Occurrences(html, "BORDER"), 0u);
    EXPECT_NE(html.find("<TR><TD>8</TD><TD>9</TD></TR>\r\n<TR><TD>z</TD><TD>w</TD></TR>\r\n</TABLE>"),
              std::string::npos);
    // Two data rows and no third: with titles switched off their row disappears too, not just its
    // cells.
    EXPECT_EQ(Occurrences(html, "<TR>"), 2u);
}

// With no columns, the title row and the single data row are still written, both empty, which
// gives the two bare TR pairs. A widthPercent of 0 drops the WIDTH attribute from the table tag.
TEST(ConvertTabellaToHtml, EmptyRangesAndLists) {
    const ColonnaList none;
    const RigaList rows = Rows({{"a"}});
    ConvertTabellaToHtml writer(none, rows);
    writer.Options().wholeDocument = 0;
    writer.Options().widthPercent = 0;
    writer.Options().anchorName = "x";
    EXPECT_EQ(Convert(writer), "<A NAME=\"x\"></A>\r\n<TABLE BORDER =\"1\" > \r\n<COLGROUP></COLGROUP>\r\n"
                               "<TR></TR>\r\n<TR></TR>\r\n</TABLE>\r\n");
    writer.SetRowRange(3, 9);  // rows that do not exist end the loop
    // The one row left is the title row.
    EXPECT_EQ(Occurrences(Convert(writer), "<TR>"), 1u);
}

TEST(ConvertTabellaToHtml, LinksJoinTargetAndAnchor) {
    struct Case { const char* text; const char* anchor; const char* target; const char* link; };
    // Target and anchor are trimmed before they are joined with #. When both are blank the text
    // comes back without a link, and its ampersand is not escaped.
    const Case cases[] = {
        {"t", " a ", " f.html ", "<A HREF=\"f.html#a\">t</A>"},
        {"t", "a", "", "<A HREF=\"#a\">t</A>"},
        {"t", "", "f.html", "<A HREF=\"f.html\">t</A>"},
        {"t&", " ", " ", "t&"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeHtmlLink(c.text, c.anchor, c.target), CStringA(c.link)) << c.link;
}

// The first argument of LoadSave picks the direction: true saves, false loads. A save returns
// whether it changed the rows, a load whether it found anything under the two keys.
TEST(ConvertTabellaToHtml, OptionsStoredAsParameterRows) {
    RigaList rows;
    ConvertTabellaToHtml_Parametri fresh;
    EXPECT_FALSE(fresh.LoadSave(false, rows, "TABELLA_103", "ExportHtml"));  // nothing stored
    // A load that finds nothing leaves the defaults in place.
    EXPECT_EQ(fresh.withBorder, 1);
    ConvertTabellaToHtml_Parametri saved;
    saved.fileName = "/t/x.html";
    saved.heading2 = "two";
    saved.withBorder = 0;
    saved.title = "not stored";
    EXPECT_TRUE(saved.LoadSave(true, rows, "TABELLA_103", "ExportHtml"));
    EXPECT_FALSE(saved.LoadSave(true, rows, "TABELLA_103", "ExportHtml"));  // nothing changed
    // Filled beforehand so that the empty result must come from the stored row: an option of 0 is
    // kept as an empty text, and the row still exists.
    CStringA flag = "junk";
    EXPECT_TRUE(rows.GetParameter(flag, "TABELLA_103", "ExportHtml", "ConTableBorder"));
    EXPECT_EQ(flag, CStringA());
    ConvertTabellaToHtml_Parametri loaded;
    // An empty heading was saved, and loading it must overwrite what the object held before.
    loaded.heading1 = "stale";
    EXPECT_TRUE(loaded.LoadSave(false, rows, "TABELLA_103", "ExportHtml"));
    EXPECT_EQ(loaded.fileName, CStringA("/t/x.html"));
    EXPECT_EQ(loaded.heading1, CStringA());
    EXPECT_EQ(loaded.heading2, CStringA("two"));
    EXPECT_EQ(loaded.withBorder, 0);
    EXPECT_EQ(loaded.withColumnTitles, 1);
    EXPECT_EQ(loaded.title, CStringA());
    // The same section under another table name has no rows, so options of different tables stay
    // apart.
    EXPECT_FALSE(loaded.LoadSave(false, rows, "TABELLA_100", "ExportHtml"));
}
