/*
 * An exchange-rate document is run by StoricoCambi, which sets up a single rate table and the
 * commands that work on it. Rows without a date are the current rates and dated rows are the
 * history; a new series is made by copying the current rates under a date. The table comes either
 * from CreateTables, for which the document takes ownership, or from AttachTables, which looks it
 * up, and m_cambi points to it from then on. The commands do nothing while that pointer or the
 * document is null. ListRateDates stands apart and derives the distinct dates from any list of
 * rates.
 */
#include "accounting/storicocambi.h"

#include "accounting/accountingcolumns.h"
#include "accounting/inputdate.h"
#include "accounting/kindbasicdata.h"
#include "accounting/kindregistry.h"
#include "accounting/smartfill.h"
#include "accounting/tableids.h"
#include "base/contcampo.h"
#include "base/datetime.h"
#include "base/loadresstring.h"
#include "base/waittool.h"
#include "documents/kelcartella.h"
#include "documents/storiaundo.h"
#include "tables/kdtabdati.h"
#include "tables/listacontcampo.h"
#include "tables/rigalist.h"
#include "tables/stileriga.h"
#include "tables/strurighesort.h"
#include "tables/tipochiavicontainer.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"

namespace {

constexpr int kIdTableName = 7400;
constexpr int kIdFullView = 5131;
constexpr int kFullViewId = 2;
constexpr int kIdInsertDate = 3136;
constexpr int kIdCopyRows = 3141;
constexpr int kIdNewSeries = 7411;
constexpr int kIdMostRecent = 7413;
constexpr int kTabOrder = 1;
const char* const kCurrentRatesKey = "99999999";  // sorts the undated rates first

CStringA Get(const TipoRiga& row, int field) {
    CStringA text;
    row.GetFieldText(field, text);
    return text;
}

// A reference without a currency also counts, but a row with neither, such as a blank or a
// heading, does not, even though it too may lack a date.
bool IsCurrentRate(const TipoRiga& row) {
    return (Get(row, kFieldRateCurrency).HasText() || Get(row, kFieldRateReference).HasText()) &&
           !Get(row, kFieldRateDate).HasText();
}

}  // namespace

namespace {

// The number passed by the registry is ignored: every document of this kind gets the same class.
std::unique_ptr<KelAction> NewStoricoCambiKind(KelCartella* document, int) {
    return std::make_unique<StoricoCambi>(document);
}

}  // namespace

void RegisterExchangeRateKinds(KindRegistry& registry) {
    registry.Add({100, {200}, &NewStoricoCambiKind, kIdExchangeRates, 1100});
}

// True means the command is known and has its handler. The handlers capture this, so they must not
// be called after the kind is gone. Other commands go to the base class.
bool StoricoCambi::Find(KindCommand& command) {
    switch (command.id) {
    case kCmNewRateSeries: command.handler = [this] { CmNewRateSeries(); }; return true;
    case kCmSortByDate: command.handler = [this] { CmSortByDate(); }; return true;
    case kCmSortByCurrency: command.handler = [this] { CmSortByCurrency(); }; return true;
    default: return KelAction::Find(command);
    }
}

bool StoricoCambi::CreateTables() {
    KelCartella* doc = GetCartella();
    if (doc == nullptr) return false;
    std::unique_ptr<KDTabDati> table = CreateRateTable();
    table->SetOrder(kTabOrder);
    // Taken before the move, which empties the unique_ptr. The document owns the table from the
    // next line on, and m_cambi only refers to it.
    m_cambi = table.get();
    doc->AddDataUnit(std::move(table));
    return true;
}

// Builds the table without adding it to the document or setting m_cambi; both are left to the
// caller. The language of the names comes from the document, or is 0 without one.
std::unique_ptr<KDTabDati> StoricoCambi::CreateRateTable() {
    KelCartella* doc = GetCartella();
    const int language = doc != nullptr ? doc->GetBasicData().LangID_current : 0;
    auto table = std::make_unique<KDTabDati>(doc, kIdExchangeRates);
    table->SetNamesFromResource(kIdTableName);
    table->AddEmptyRow();
    const ColonnaList columns = AddExchangeRateColumns(language, true);
    TipoVisteList& views = table->GetViews();
    views.StoreView(columns);
    // The second view is a copy of the first with its own id and name and with the minimum and
    // maximum columns shown, so a change to the basic columns reaches both.
    ColonnaList full(columns);
    full.SetViewId(kFullViewId);
    full.SetName(LoadResStringLang(kIdFullView, language), true);
    full.SetColumnVisible(kFieldRateMin, true);
    full.SetColumnVisible(kFieldRateMax, true);
    views.StoreView(full);
    table->SetPersistent(true);
    MakeFirstViewCurrent(*table);
    views.SetHeaderLines(2);
    table->SetVisible(true);
    return table;
}

bool StoricoCambi::RefusesZero(int tableId, int field) const {
    return RateTableRefusesZero(tableId, field);
}

bool StoricoCambi::KeepsZero(int tableId, int field) const { return RateTableKeepsZero(tableId, field); }

bool StoricoCambi::IsRowKeyDate(int tableId, int field) const { return RateTableKeyDate(tableId, field); }

// Surrounding blanks are removed from input for the rate table; the input is accepted in every
// case.
bool StoricoCambi::AdjustCellInput(int tableId, int, CStringA& text) {
    if (tableId == kIdExchangeRates) text.Trim(' ');
    return true;
}

// Switches the pane from list to text mode and empties it, so that a completion list from the last
// cell does not stay beside another row.
void StoricoCambi::ShowRowInfo(int, int, int) {
    if (SmartFillPane* pane = GetSmartFillPane(); pane != nullptr) {
        pane->SetMode(1);
        pane->Clear();
    }
}

int StoricoCambi::GetMenuId(int index) { return index == 0 ? kMenuExchangeRates : 0; }

int StoricoCambi::GetMenuTitleId(int index) { return index == 0 ? kMenuTitleExchangeRates : 0; }

// The counterpart of CreateTables for a document that already has its tables; false tells that it
// holds no rate table.
bool StoricoCambi::AttachTables() {
    m_cambi = FindKindTable(GetCartella(), kIdExchangeRates);
    return m_cambi != nullptr;
}

// Copies each undated rate under the date entered and leaves the undated rows as the current
// rates. Cancelling the date leaves the table untouched.
void StoricoCambi::CmNewRateSeries() {
    KelCartella* doc = GetCartella();
    if (doc == nullptr || m_cambi == nullptr) return;
    CStringA date = Today();
    if (!InputDate(doc->GetParentWindow(), kIdInsertDate, date)) return;
    // The count serves as the loop limit and, below, as the position for the insertion, which puts
    // the series right after the last existing row.
    const int n = m_cambi->RowCount();
    RigaList series;
    {
        WaitToolAccess progress(n, kIdCopyRows);
        for (int r = 0; r < n; ++r) {
            if (WaitTool* tool = GetWaitTool()) tool->Step(1);
            TipoRiga row;
            if (!m_cambi->GetRow(r, row) || !IsCurrentRate(row)) continue;
            // The blank row and the bold heading are added only once a current rate turns up.
            // Three current rates thus give five new rows, and none gives an empty series.
            if (series.RowCount() == 0) {
                series.AddRow(TipoRiga());
                TipoRiga heading;
                heading.SetFieldText(kFieldRateDescription, doc->LoadString(kIdNewSeries));
                heading.SetFieldText(kFieldRateDate, date);
                heading.SetStyle(BoldStyleNumber());
                series.AddRow(heading);
            }
            // A copy of a protected rate starts out unprotected.
            row.SetProtection(0);
            row.SetFieldText(kFieldRateDate, date);
            series.AddRow(row);
        }
    }
    // Nothing to copy: the table is not touched and no insertion is requested.
    if (series.RowCount() == 0) return;
    // Appended after the existing rows, each told to the kind, as one undo step.
    InsertRows(m_cambi, kUndoInsertRows, false, &series, n);
}

void StoricoCambi::CmSortByDate() { SortRates(kFieldRateDate, kFieldRateReference, kFieldRateCurrency); }

void StoricoCambi::CmSortByCurrency() {
    SortRates(kFieldRateReference, kFieldRateCurrency, kFieldRateDate);
}

void StoricoCambi::SortRates(int key1, int key2, int key3) {
    KelCartella* doc = GetCartella();
    if (doc == nullptr || m_cambi == nullptr) return;
    // Steps made before a sort cannot be undone after it, since the history is emptied before the
    // rows move.
    doc->GetUndoHistory()->Clear();
    StruRigheSort order;
    order.keyField[0] = key1;
    order.keyField[1] = key2;
    order.keyField[2] = key3;
    m_cambi->SortRows(order);
}

// Writes one entry per distinct date: the stored date in field 1, the text to show in field 2 and
// the sort key in field 3. Fields 1 and 2 have the layout PP_SelezionaDaLista takes. False is
// returned only without an output list; without rows the list is emptied and the result is true.
bool ListRateDates(const RigaList* rows, ListaContCampo* out) {
    if (out == nullptr) return false;
    out->RemoveAll();
    if (rows == nullptr) return true;
    TipoChiaviContainer seen;
    for (int r = 0; r < rows->RowCount(); ++r) {
        TipoRiga row;
        if (!rows->GetRow(r, row) || !Get(row, kFieldRateCurrency).HasText()) continue;
        const CStringA date = Get(row, kFieldRateDate);
        // All undated rates share one key, so two rows of the same date and three undated ones
        // give two entries.
        const CStringA key = date.HasText() ? date : CStringA(kCurrentRatesKey);
        if (!seen.AddKey(key, r)) continue;
        CStringA shown = date;
        if (date.HasText())
            shown.FormatDateLong();
        else
            shown = LoadResString(kIdMostRecent);
        ContCampo entry;
        // Stays empty for the current rates, while the substitute key goes only into field 3 and
        // is used for sorting.
        entry.SetField(1, date);
        entry.SetField(2, shown);
        entry.SetField(3, key);
        out->Add(entry);
    }
    out->SortByTag3(false);
    return true;
}
