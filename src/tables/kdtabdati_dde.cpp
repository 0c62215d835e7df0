// A table's answers to other programs: one cell, one row with its column names, or the size
// and name of the table. Failures go into the request as its error; the table never changes.
#include "tables/kdtabdati.h"

#include "base/numeroletto.h"
#include "base/paramdde.h"
#include "tables/colonnalist.h"
#include "tables/osservatab.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"

namespace {

// Each reply line is key, tab, value and line end, so a caller splits it at the tab.
void AppendLine(CStringA& reply, const char* key, const CStringA& value) {
    reply += CStringA(key);
    reply += '\t';
    reply += value;
    reply.AppendCrLf();
}

// An empty table therefore reports its count as "LINECOUNT", a tab and no digits, and row 0
// reports its LINENUM the same way.
CStringA NumberText(int n) {
    CStringA text;
    text.SetInt(n, false);  // 0 is written as nothing
    return text;
}

}  // namespace

int KDTabDati::DdeRequest(ParamDDE& request) {
    const CStringA command = request.GetCommand();
    int (KDTabDati::*answer)(ParamDDE&) = nullptr;
    if (command == "GETCELL")
        answer = &KDTabDati::DdeGetCell;
    else if (command == "GETLINE")
        answer = &KDTabDati::DdeGetLine;
    else if (command == "TABLEINFO")
        answer = &KDTabDati::DdeTableInfo;
    // An unknown command leaves the request not done. A known one that fails also returns 0, but
    // is marked done and carries its error.
    if (answer == nullptr) return 0;
    request.SetDone(true);
    return (this->*answer)(request);
}

// The column by the names the request's option words allow: XML name first, then the name.
bool KDTabDati::DdeFindColumn(const ParamDDE& request, CStringA name, int& field) const {
    name.MakeUpper();
    const ColonnaList& columns = GetColumnList();
    if (request.xmlNames && columns.FindFieldByXmlName(name, field)) return true;
    // With neither option word set no column is found, whatever the name.
    return request.langNames && columns.FindFieldByName(name, field);
}

// Turns parameter 3 into selectedRow, which counts from 1 and keeps 0 for the column headers. On
// failure the error is already set, so callers just return 0.
bool KDTabDati::DdeFindRow(ParamDDE& request) {
    CStringA selector = request.GetParam(3);
    selector.Trim(' ');
    if (selector == "0") {
        request.selectedRow = 0;
        return true;
    }
    // A row is a whole number or a column=value pair; "2abc" or "1.9" is neither.
    if (long long number = 0; ReadWholeNumber(selector.View(), 1, RowCount(), number)) {
        // The read is bounded by RowCount(), so the cast to int loses nothing.
        request.selectedRow = static_cast<int>(number);
        return true;
    }
    // Stays 0 unless a pair finds its row: with 5 rows, "7" is refused as a number, has no "=" and
    // ends as row not found.
    int n = 0;
    u32 eq = 0;
    if (selector.FindChar('=', eq)) {
        // column=value, and a second "=" ends the value.
        u32 end = eq + 1;
        if (!selector.FindChar('=', end)) end = selector.Length();
        CStringA column, value;
        column.AssignChars(selector.CStr(), eq);
        // For "Code=A1=x", eq is 4 and end is 7, so the value is the 7 - 4 - 1 = 2 characters
        // "A1". "Code=" gives an empty value.
        value.AssignChars(selector.CStr() + eq + 1, end - eq - 1);
        int field = 0;
        if (!DdeFindColumn(request, column, field)) {
            request.SetError(ParamDDE::kErrComparisonColumn, CStringA());
            return false;
        }
        int row = -1;
        // FindRowByKey counts rows from 0 and selectors from 1, hence the added one.
        n = FindRowByKey(field, value, row) ? row + 1 : 0;
    }
    if (n < 1 || n > RowCount()) {
        request.SetError(ParamDDE::kErrRowNotFound, CStringA());
        return false;
    }
    request.selectedRow = n;
    return true;
}

// Row 0 gives the header as it stands; selectedRow 3 reads row 2 of the table. With noFormat the
// cell text goes out without display formatting.
CStringA KDTabDati::DdeCellText(const ParamDDE& request, const TipoColonna& column) const {
    if (request.selectedRow == 0) return column.GetHeader();
    CStringA value;
    GetCellText(request.selectedRow - 1, column.GetFieldNumber(), value);
    if (!request.noFormat) {
        const OsservaTab* document = GetDocumentLinks();
        column.GetFieldDef().FormatForDisplay(value, document != nullptr ? document->GetLanguageId() : 0);
    }
    return value;
}

int KDTabDati::DdeGetCell(ParamDDE& request) {
    if (!DdeFindRow(request)) return 0;
    int field = 0;
    TipoColonna column;
    // The order matters: DdeFindColumn must set field before GetColumn reads the column by it.
    if (!DdeFindColumn(request, request.GetParam(4), field) || !GetColumnList().GetColumn(field, column)) {
        request.SetError(ParamDDE::kErrColumnNotFound, CStringA());
        return 0;
    }
    request.reply = DdeCellText(request, column);
    return 1;
}

int KDTabDati::DdeGetLine(ParamDDE& request) {
    if (!DdeFindRow(request)) return 0;
    CStringA reply;
    AppendLine(reply, "LINENUM", NumberText(request.selectedRow));
    const ColonnaList& columns = GetColumnList();
    TipoColonna column;
    // The loop has no count: it ends when GetColumnAt finds no column at i.
    for (int i = 0; columns.GetColumnAt(i, column); ++i) {
        // Unlike the lookup of a column, which may try both names, a line is labelled by one: the
        // XML name whenever xmlNames is set.
        const CStringA& name = request.xmlNames ? column.GetXmlName() : column.GetName();
        reply += name;
        reply += '\t';
        reply += DdeCellText(request, column);
        reply.AppendCrLf();
    }
    request.reply = reply;
    return 1;
}

int KDTabDati::DdeTableInfo(ParamDDE& request) {
    CStringA reply;
    AppendLine(reply, "LINECOUNT", NumberText(RowCount()));
    AppendLine(reply, "FIELDCOUNT", NumberText(GetColumnList().GetColumnCount()));
    AppendLine(reply, "TABLENAME", GetName());
    // An empty line closes this reply; GETLINE ends without one.
    reply.AppendCrLf();
    request.reply = reply;
    return 1;
}
