// The HTML of a range of a table's rows and columns: optionally a whole document, one HTML
// table per page part with its headings, column group and titles, each cell in its displayed
// form. The clipboard, the table's HTML export and the accounting's HTML archive share it.
#pragma once
#include "base/cstringa.h"
#include "platform/core.h"
#include "tables/parametridlg.h"

class ColonnaList;
class RigaList;
class TipoColonna;
class TipoRiga;

class ConvertTabellaToHtml_Parametri : public ParametriDlg {
public:
    // The second key of a table's HTML export choices, under the table's XML name; the third
    // key of the stored file name.
    static constexpr const char* kTableExportKey = "ExportHtml";
    static constexpr const char* kFileNameKey = "FileName";

    i32 widthPercent = 100;
    u8 withBorder = 1;
    u8 withColumnTitles = 1;
    u8 wholeDocument = 1;
    u8 headingBlock = 0;  // set by the writer when a heading is given
    u8 openAfterExport = 1;
    CStringA fileName;
    CStringA title;
    CStringA heading1, heading2, heading3;
    CStringA anchorName;

    // Loading reads nothing and answers false while no file name was stored; saving writes
    // all seven rows and answers whether any changed.
    bool LoadSave(bool save, RigaList& rows, const CStringA& key1, const CStringA& key2) override;
};

// The title is plain text: it is escaped here as every text the file holds. Anchor names and
// link targets are plain text too; the link's text is HTML as it stands.
CStringA MakeHtmlHead(const CStringA& title);
CStringA MakeHtmlTail();
CStringA MakeHtmlAnchor(CStringA name);
CStringA MakeHtmlLink(const CStringA& text, CStringA anchor, CStringA target);

class ConvertTabellaToHtml {
public:
    // All rows and all columns of the lists, which must outlive the writer.
    ConvertTabellaToHtml(const ColonnaList& columns, const RigaList& rows, int language = 0);

    ConvertTabellaToHtml_Parametri& Options() { return m_options; }
    const ConvertTabellaToHtml_Parametri& Options() const { return m_options; }
    void SetRowRange(int first, int last) { m_firstRow = first; m_lastRow = last; }
    void SetColumnRange(int first, int last) { m_firstColumn = first; m_lastColumn = last; }

    // out is replaced; false when the text could not grow.
    bool Convert(CStringA& out);

    bool WriteRows(CStringA& out);
    void WriteTableStart(CStringA& out);
    void WriteColumnGroup(CStringA& out) const;
    void WriteHeaderRow(CStringA& out) const;
    void WriteCell(CStringA& out, const TipoRiga& row, const TipoColonna& column) const;
    static void WriteTableEnd(CStringA& out);

private:
    const ColonnaList* m_columns;
    const RigaList* m_rows;
    ConvertTabellaToHtml_Parametri m_options;
    int m_firstRow = 0, m_lastRow = 0;
    int m_firstColumn = 0, m_lastColumn = 0;
    int m_language = 0;
};
