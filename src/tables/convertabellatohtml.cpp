/*
 * Turns a range of table rows and columns into HTML. Convert puts together the optional head, the
 * anchor, the rows and the tail; WriteRows asks for the table's opening and closing once, then
 * adds the rows cell by cell through WriteCell. Texts from the table and the headings are escaped
 * as they are added, after any formatting. Options and ranges must be set before Convert, which
 * reads them as it goes. LoadSave keeps the export choices as parameters in a row list.
 */
#include "tables/convertabellatohtml.h"

#include "base/escapehtml.h"
#include "base/waittool.h"
#include "tables/colonnalist.h"
#include "tables/rigalist.h"
#include "tables/stileriga.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tiporiga.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kLabelPleaseWait = 3145;
// At a capacity of 60000, a length of 59000 and a line of 2000, WriteRows reserves 120000, since
// doubling exceeds 61000 + 30000. For a short text this constant decides.
constexpr u32 kGrowBy = 30000;  // few reallocations for large tables
constexpr const char* kCrLf = "\r\n";

void Add(CStringA& out, const char* text) { out += CStringA(text); }

// The leading blank separates the attribute from the WIDTH before it. Codes other than 1 and 2
// align left.
const char* AlignAttribute(int alignment) {
    switch (alignment) {
    case 1: return " ALIGN= \"RIGHT\"";
    case 2: return " ALIGN=\"CENTER\"";
    default: return " ALIGN=\"LEFT\"";
    }
}

// Copies the columns into a vector, so that the row loop need not search the list again for each
// cell.
std::vector<TipoColonna> ColumnsOf(const ColonnaList& list) {
    std::vector<TipoColonna> out;
    out.reserve(static_cast<std::size_t>(list.GetColumnCount()));
    TipoColonna c;
    for (int i = 0; i < list.GetColumnCount(); ++i)
        if (list.GetColumnAt(i, c)) out.push_back(c);
    return out;
}

CStringA Decimal(long value) {
    return CStringA(std::to_string(value));
}

}  // namespace

bool ConvertTabellaToHtml_Parametri::LoadSave(bool save, RigaList& rows, const CStringA& key1,
                                              const CStringA& key2) {
    struct Testo { const char* key; CStringA* value; };
    struct Flag { const char* key; u8* value; };
    // The entries point at this object's members, so one set of keys serves saving and loading
    // alike.
    const Testo texts[] = {{kFileNameKey, &fileName}, {"Intestazione1", &heading1},
                           {"Intestazione2", &heading2}, {"Intestazione3", &heading3}};
    const Flag flags[] = {{"ShellExecute", &openAfterExport}, {"ConTitoliColonne", &withColumnTitles},
                          {"ConTableBorder", &withBorder}};
    if (save) {
        bool changed = false;
        // The compound assignment evaluates the call each time; a short-circuiting || would stop
        // storing after the first change.
        for (const Testo& t : texts) changed |= rows.SetParameter(*t.value, key1, key2, t.key);
        // A flag that is off is stored as an empty text, which loading turns back into 0.
        for (const Flag& f : flags) changed |= rows.SetParameter(*f.value != 0 ? "1" : "", key1, key2, f.key);
        return changed;
    }
    // Leaving here keeps the present values. Past this point a flag becomes 0 unless its stored
    // text is exactly 1.
    if (!rows.HasParameter(key1, key2, kFileNameKey)) return false;
    for (const Testo& t : texts) {
        // Cleared first, so that no earlier text remains where nothing is stored.
        t.value->Clear();
        rows.GetParameter(*t.value, key1, key2, t.key);
    }
    for (const Flag& f : flags) {
        CStringA v;
        rows.GetParameter(v, key1, key2, f.key);
        *f.value = v == "1" ? 1 : 0;
    }
    return true;
}

CStringA MakeHtmlHead(const CStringA& title) {
    CStringA out = "<!DOCTYPE HTML >\r\n<HTML>\r\n<HEAD>\r\n<TITLE>";
    out += EscapeHtml(title);
    Add(out, "</TITLE>\r\n</HEAD>\r\n<BODY>\r\n");
    return out;
}

CStringA MakeHtmlTail() { return "</BODY></HTML>    "; }

// Anchor names and link targets hold typed codes: escaped as attribute values, so that a
// quote in a code ends nothing, and trimmed alike, so that a link finds its anchor.
CStringA MakeHtmlAnchor(CStringA name) {
    name.Trim(' ');
    CStringA out = "<A NAME=\"";
    out += EscapeHtmlAttribute(name);
    Add(out, "\"></A>");
    return out;
}

CStringA MakeHtmlLink(const CStringA& text, CStringA anchor, CStringA target) {
    anchor.Trim(' ');
    target.Trim(' ');
    // Target "list.htm" with anchor "A1" gives "list.htm#A1"; an empty target gives "#A1", a link
    // within the same page.
    if (anchor.HasText()) {
        target += '#';
        target += anchor;
    }
    // With neither target nor anchor there is nothing to link to, and the text comes back without
    // a tag.
    if (!target.HasText()) return text;
    CStringA out = "<A HREF=\"";
    out += EscapeHtmlAttribute(target);
    Add(out, "\">");
    out += text;
    Add(out, "</A>");
    return out;
}

// Ranges include their last index, hence the minus one; an empty list gives -1 and its loop does
// not run. The counts are taken now, so rows added later need a new SetRowRange.
ConvertTabellaToHtml::ConvertTabellaToHtml(const ColonnaList& columns, const RigaList& rows, int language)
    : m_columns(&columns), m_rows(&rows), m_lastRow(rows.RowCount() - 1),
      m_lastColumn(columns.GetColumnCount() - 1), m_language(language) {}

bool ConvertTabellaToHtml::Convert(CStringA& out) {
    out.Clear();
    if (m_options.wholeDocument != 0) out = MakeHtmlHead(m_options.title);
    if (m_options.anchorName.HasText()) {
        out += MakeHtmlAnchor(m_options.anchorName);
        Add(out, kCrLf);
    }
    CStringA table;
    // On failure out may already hold the head and the anchor, so its content counts only when the
    // answer is true.
    if (!WriteRows(table)) return false;
    if (!out.Append(table)) return false;
    if (m_options.wholeDocument != 0 && !out.Append(MakeHtmlTail())) return false;
    return true;
}

bool ConvertTabellaToHtml::WriteRows(CStringA& out) {
    out.Clear();
    CStringA start, end;
    // Both texts are made before the loop because a page break closes the table and opens it again
    // with the same headings, column group and titles.
    WriteTableStart(start);
    WriteTableEnd(end);
    out += start;
    const std::vector<TipoColonna> columns = ColumnsOf(*m_columns);
    WaitToolAccess progress(m_lastRow - m_firstRow, kLabelPleaseWait);
    WaitTool* wait = GetWaitTool();
    CStringA cell;
    CStringA line;
    for (int r = m_firstRow; r <= m_lastRow; ++r) {
        const TipoRiga* row = m_rows->RowAt(r);
        // A missing row ends the output early but is no failure: the closing tag still follows and
        // the answer is true.
        if (row == nullptr) break;
        if (wait != nullptr) wait->Step(1);
        line.Clear();
        if (row->HasPageBreak()) {
            line += end;
            Add(line, "<P><HR><P>");
            line += start;
        }
        Add(line, "<TR>");
        for (int c = m_firstColumn; c <= m_lastColumn; ++c) {
            // A range wider than the list simply yields fewer cells.
            if (c < 0 || c >= static_cast<int>(columns.size())) continue;
            WriteCell(cell, *row, columns[static_cast<std::size_t>(c)]);
            line += cell;
        }
        Add(line, "</TR>\r\n");
        // Doubling keeps a large table's text from being copied once per step of growth.
        if (out.Length() + line.Length() >= out.Capacity() &&
            !out.Reserve(std::max(out.Capacity() * 2, out.Length() + line.Length() + kGrowBy)))
            return false;
        const u32 before = out.Length();
        // The length is compared as well as the answer, so a line taken only in part also counts
        // as a failure.
        if (!out.Append(line) || out.Length() != before + line.Length()) return false;
    }
    out += end;
    return true;
}

void ConvertTabellaToHtml::WriteTableStart(CStringA& out) {
    out.Clear();
    ConvertTabellaToHtml_Parametri& o = m_options;
    // A given heading switches the block on in the options themselves, which is why this method is
    // not const. A caller may also set the flag and get the paragraph without headings.
    if (o.heading1.HasText() || o.heading2.HasText() || o.heading3.HasText()) o.headingBlock = 1;
    if (o.headingBlock != 0) {
        Add(out, "<P>");
        if (o.heading1.HasText()) {
            Add(out, "<FONT SIZE=6>");
            out += EscapeHtml(o.heading1);
            Add(out, "</FONT><BR>\r\n");
        }
        if (o.heading2.HasText()) {
            Add(out, "<FONT SIZE=4>");
            out += EscapeHtml(o.heading2);
            Add(out, "</FONT><BR>\r\n");
        }
        if (o.heading3.HasText()) {
            Add(out, "<FONT SIZE=3>");
            out += EscapeHtml(o.heading3);
            Add(out, "</FONT>\r\n");
        }
        Add(out, "</P>\r\n");
    }
    Add(out, "<TABLE ");
    if (o.withBorder != 0) Add(out, "BORDER =\"1\" ");
    if (o.widthPercent > 0) {
        Add(out, "WIDTH=\"");
        out += Decimal(o.widthPercent);
        Add(out, "%\" ");
    }
    Add(out, "> \r\n");
    CStringA part;
    WriteColumnGroup(part);
    out += part;
    if (o.withColumnTitles != 0) {
        WriteHeaderRow(part);
        out += part;
    }
}

void ConvertTabellaToHtml::WriteColumnGroup(CStringA& out) const {
    out = "<COLGROUP>";
    const std::vector<TipoColonna> columns = ColumnsOf(*m_columns);
    i64 total = 0;
    for (const TipoColonna& c : columns) total += c.GetDefinedWidth();
    for (const TipoColonna& c : columns) {
        // Widths of 300 and 100 give 75 and 25. The test on total avoids a division by zero when
        // no column has a width.
        const i64 percent = total > 0 ? i64{c.GetDefinedWidth()} * 100 / total : 0;
        Add(out, "<COL WIDTH=\"");
        out += Decimal(static_cast<long>(percent));
        Add(out, "%\"");
        Add(out, AlignAttribute(c.GetAlignment()));
        Add(out, " >\r\n");
    }
    Add(out, "</COLGROUP>\r\n");
}

void ConvertTabellaToHtml::WriteHeaderRow(CStringA& out) const {
    out = "<TR>";
    for (const TipoColonna& c : ColumnsOf(*m_columns)) {
        Add(out, "<TH>");
        out += EscapeHtml(c.GetHeader());
        if (c.GetHeader2().HasText()) {
            Add(out, "<BR>");
            out += EscapeHtml(c.GetHeader2());
        }
        Add(out, "</TH>\r\n");
    }
    Add(out, "</TR>\r\n");
}

void ConvertTabellaToHtml::WriteCell(CStringA& out, const TipoRiga& row, const TipoColonna& column) const {
    CStringA value;
    row.GetFieldText(column.GetFieldNumber(), value);
    // The non-breaking space keeps the cell from being empty, which some browsers draw without a
    // border. An empty value also never reaches the formatting below.
    if (!value.HasText()) {
        out = "<td>&nbsp;</td>";
        return;
    }
    const TipoDefCampo& def = column.GetFieldDef();
    def.FormatForDisplay(value, m_language);
    const bool numeric = def.GetType() == TipoDefCampo::Number || def.GetType() == TipoDefCampo::Amount;
    // The sign is read from the formatted text, so FormatForDisplay must come first. A leading
    // minus in a text column does not count.
    const bool negative = numeric && value.CharAt(0) == '-';
    // The column's own style wins; 0 means it has none and the row's style applies.
    const int style = column.GetStyle() != 0 ? column.GetStyle() : row.GetStyle();
    CStringA open, close;
    GetStyleHtmlOpenTags(open, style, negative);
    GetStyleHtmlCloseTags(close, style, negative);
    out = "<TD>";
    out += open;
    // Only the value is escaped; open and close are tags already and must stay as they are.
    out += EscapeHtml(value);
    out += close;
    Add(out, "</TD>");
}

void ConvertTabellaToHtml::WriteTableEnd(CStringA& out) { out = "</TABLE>\r\n"; }
