// Facts about the document and its file as a table of text and value, shown by a command and
// read by other programs after DOC_STATISTICS; the kind adds rows of its own.
#include "documents/kelcartella.h"
#include "tables/kelwinmgr.h"

#include "base/datetime.h"
#include "base/filepath.h"
#include "base/languagedll.h"
#include "base/msgmgr.h"
#include "base/numeroletto.h"
#include "base/paramdde.h"
#include "documents/systemcolumns.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "documents/kelaction.h"
#include "tables/rigalist.h"
#include "tables/stileriga.h"
#include "tables/tipocolonna.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"

#include <climits>

namespace {

constexpr int kIdStatisticsName = 3153;
constexpr int kIdDifferencesName = 3270;
constexpr int kOrderStatistics = 998;
constexpr int kFieldText = 10;
constexpr int kFieldValue = 11;
// The comparison in kelcartella_merge.cpp has its own constant for this field and writes the other
// file's value through it: the two numbers must stay equal, or the third column remains empty.
constexpr int kFieldPrevious = 12;
constexpr int kIdYes = 3744;
constexpr int kIdNo = 3745;

// One column for MakeFactsTable: the string of its header, the row field it shows, its width, and
// whether its text may take several lines.
struct Colonna {
    int stringId;
    int field;
    int width;
    bool multiLine;
};

CStringA IntText(int n) {
    CStringA text;
    text.SetInt(n, false);
    return text;
}

// Gives the number and the name, joined by " - "; display is the language the name is written in.
// Without the language library the text ends after the dash.
CStringA LanguageText(int id, int display) {
    CStringA text;
    text.SetInt(id, true);
    const LanguageDll* dll = TheLanguageDll();
    return text + " - " + (dll != nullptr ? dll->LanguageName(id, display) : CStringA());
}

// Table 1000 made anew (its windows keep it): one view of RowID, SysCod and the given columns.
KDTabDati* MakeFactsTable(KelCartella& doc, int nameId, const Colonna* columns, int count) {
    // Statistics and differences share this one table, so building either discards the rows of the
    // other.
    KDTabDati* table = doc.FindTable(kIdSelections);
    if (table == nullptr) {
        table = new KDTabDati(&doc, kIdSelections);
        doc.AddDataUnit(table);
    }
    table->RemoveAllRows();
    table->GetSecondRows().RemoveAll();
    const int lang = doc.GetBasicData().LangID_current;
    ColonnaList view;
    // The same number as in SetCurrentView below: the view stored is the one made current.
    view.SetViewId(1);
    AddRowIdSysCodColumns(lang, &view);
    const TipoDefCampo text;
    for (int i = 0; i < count; ++i) {
        TipoColonna col(lang, columns[i].stringId, columns[i].field, text, columns[i].width);
        col.SetAlignment(TipoColonna::AlignLeft);
        col.SetMultiLine(columns[i].multiLine);
        col.SetSystem(true);
        view.InsertColumnAt(col, -1);
    }
    TipoVisteList views;
    views.StoreView(view);
    views.SetCurrentView(1);
    // Replaces the views a reused table had, so that statistics made after a comparison do not
    // keep its three columns.
    table->SetViews(views);
    table->SetKeyColumn(0);
    table->SetSourceTableId(0);
    table->SetReportBaseId(0);
    table->SetOrder(kOrderStatistics);
    table->SetNamesFromResource(nameId);
    table->SetProtected(false);
    table->SetVisible(true);
    return table;
}

}  // namespace

KDTabDati* KelCartella::CreateStatisticsTable() {
    const Colonna columns[] = {{3262, kFieldText, 800, false}, {3263, kFieldValue, 900, true}};
    KDTabDati* table = MakeFactsTable(*this, kIdStatisticsName, columns, 2);
    // The table is still empty here: the callers add its rows after this refresh and show the
    // table at the end.
    RefreshWindows(KelWinMgr::RefreshViewAndCaption);
    return table;
}

KDTabDati* KelCartella::CreateDifferencesTable() {
    const Colonna columns[] = {{3275, kFieldText, 800, false},
                               {3276, kFieldValue, 900, false},
                               {3277, kFieldPrevious, 900, false}};
    KDTabDati* table = MakeFactsTable(*this, kIdDifferencesName, columns, 3);
    RefreshWindows(KelWinMgr::RefreshViewAndCaption);
    return table;
}

// Used for differences too: ListDifferences calls it and then fills the previous value in row
// RowCount() - 1. It must therefore add exactly one row, at the end. Without table 1000 the line
// is dropped silently.
void KelCartella::AppendStatisticsLine(const CStringA& text, const CStringA& value, int style) {
    KDTabDati* table = FindTable(kIdSelections);
    if (table == nullptr) return;
    TipoRiga row;
    row.SetFieldText(kFieldText, text);
    row.SetFieldText(kFieldValue, value);
    if (style != 0) row.SetStyle(style);
    table->GetRows().AddRow(row);
}

// A textId of 0 gives an empty label; with an empty value as well, the row serves as a blank line
// between two groups.
void KelCartella::AddStatisticsRow(int textId, const CStringA& value, int style) {
    AppendStatisticsLine(textId != 0 ? LoadString(textId) : CStringA(), value, style);
}

// The flag counts as yes when it has any text, whatever that text says, so a caller must pass an
// empty string for no, as the rounding row does.
void KelCartella::AddStatisticsYesNo(int textId, const CStringA& flag, int style) {
    AddStatisticsRow(textId, LoadString(flag.HasText() ? kIdYes : kIdNo), style);
}

// Empties and refills table 1000, general facts first and the kind's rows last. The option is not
// used here, only handed on to the kind.
KDTabDati* KelCartella::BuildStatistics(int option) {
    KDTabDati* table = CreateStatisticsTable();
    if (MsgMgr* msg = GetMsgMgr()) msg->SetShowDialogs(true);
    // Brings the Basic table level with m_datiBase first, since the rows below draw on both the
    // structure and the stored values.
    WriteBasicData();
    const int bold = BoldStyleNumber();
    const DatiBaseCartella& d = m_datiBase;

    CStringA today = Today(), now = CurrentTimeText();
    today.FormatDateLong();
    now.FormatTime();
    AddStatisticsRow(3720, CStringA(), bold);
    AddStatisticsRow(3721, today, 0);
    AddStatisticsRow(3722, now, 0);
    AddStatisticsRow(0, CStringA(), 0);

    CStringA path;
    GetPath(path);
    // A document without a file keeps full empty: the file functions are not called, its date and
    // time stay empty and its size is shown as 0.
    const CStringA full = path.HasText() ? GetFullPath(path) : CStringA();
    CStringA saved = full.HasText() ? GetFileDateTime(full) : CStringA();
    CStringA savedDate, savedTime;
    // The first 8 characters are the date and the rest the time: 14 characters split into 8 and 6.
    // A shorter text goes whole into the date, and the length check keeps the copy from reading
    // past its end.
    savedDate.AssignChars(saved.CStr(), saved.Length() < 8 ? saved.Length() : 8);
    if (saved.Length() > 8) savedTime.AssignChars(saved.CStr() + 8, saved.Length() - 8);
    savedDate.FormatDateLong();
    savedTime.FormatTime();
    AddStatisticsRow(3723, CStringA(), bold);
    AddStatisticsRow(3724, full, 0);
    AddStatisticsRow(3726, savedDate, 0);
    AddStatisticsRow(3727, savedTime, 0);
    AddStatisticsRow(3725, IntText(full.HasText() ? GetFileSize(full) : 0), 0);
    AddStatisticsRow(3728, d.Intestazione1, 0);
    AddStatisticsRow(3729, d.Intestazione2, 0);
    AddStatisticsRow(3730, IntText(d.DecimaliImporto.decimals), 0);
    AddStatisticsYesNo(3732, d.DecimaliImporto.RoundsHalfUp() ? CStringA("1") : CStringA(), 0);
    AddStatisticsRow(3733, LanguageText(d.LangID_current, d.LangID_current), 0);
    // Both languages are named in the current one, so the creation language only supplies the
    // number looked up.
    AddStatisticsRow(3734, LanguageText(d.LangID_creazione, d.LangID_current), 0);
    AddStatisticsRow(0, CStringA(), 0);

    CStringA value;
    AddStatisticsRow(3736, CStringA(), bold);
    // The creation values are shown as they are stored, without the formatting given to the file's
    // date and time above.
    GetBasicValue(value, "CARTELLA", "DATICREAZIONE", "DateCreazione");
    AddStatisticsRow(3737, value, 0);
    GetBasicValue(value, "CARTELLA", "DATICREAZIONE", "TimeCreazione");
    AddStatisticsRow(3738, value, 0);
    GetBasicValue(value, "CARTELLA", "DATICREAZIONE", "UniqueNumber");
    AddStatisticsRow(3739, value, 0);
    AddStatisticsRow(3740, d.appDes.kindName, 0);
    AddStatisticsRow(3741, IntText(d.appDes.group), 0);
    AddStatisticsRow(3742, IntText(d.appDes.number), 0);
    AddStatisticsRow(3743, IntText(d.appDes.version), 0);

    if (m_kind != nullptr) m_kind->AddStatistics(table, option);
    return table;
}

// The result does not tell whether DOC_STATISTICS succeeded: it is false on both paths, and the
// outcome is in the request, through SetDone and SetError. Other commands return what the kind
// answers, or false without a kind.
bool KelCartella::ExecuteDdeCommand(ParamDDE* request) {
    if (request == nullptr) return false;
    if (request->GetCommand() == "DOC_STATISTICS") {
        request->SetDone(true);
        // Read whole, empty being 0: an option read by its first digits ("-1x") would be another
        // (-1 asks whether to recalculate).
        const CStringA text = request->GetParam(2);
        // Stays 0 when the parameter is empty. "-1" is read as -1, while "-1x" sets the argument
        // error and leaves the table untouched. The INT_MIN and INT_MAX bounds make the later cast
        // to int lossless.
        long long option = 0;
        if (text.HasText() && !ReadWholeNumber(text.View(), INT_MIN, INT_MAX, option)) {
            request->SetError(ParamDDE::kErrArgument, text);
            return false;
        }
        BuildStatistics(static_cast<int>(option));
        return false;
    }
    return m_kind != nullptr && m_kind->ExecuteDdeCommand(request);
}

// Parameter 2 names the table, and the unit found answers the request itself. An unknown table
// sets an error and returns 0; a null request returns 0 with nowhere to report.
int KelCartella::DdeRequest(ParamDDE* request) {
    if (request == nullptr) return 0;
    KelDataUnit* unit = FindDataUnitForDde(request->GetParam(2));
    if (unit == nullptr) {
        request->SetError(ParamDDE::kErrTableNotFound, CStringA());
        return 0;
    }
    return unit->DdeRequest(*request);
}
