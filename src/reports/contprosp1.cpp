/*
 * Defines a document kind around a single table of report definitions and registers it together
 * with the VAT declaration. For a new document CreateTables builds the table, hands it to the
 * document and keeps a plain pointer to it; AttachTables instead looks up a table the document
 * already has. Both row-change hooks end in one routine that asks the change-notification stack
 * for its verdict.
 */
#include "reports/contprosp1.h"

#include "accounting/accountingcolumns.h"
#include "accounting/columnspec.h"
#include "accounting/kindbasicdata.h"
#include "accounting/kindregistry.h"
#include "accounting/rowinfopane.h"
#include "accounting/tableids.h"
#include "base/loadresstring.h"
#include "documents/kelcartella.h"
#include "reports/dichiarazioneiva.h"
#include "tables/kdtabdati.h"
#include "tables/stacknotifychange.h"
#include "tables/tipovistelist.h"

using namespace colspec;

namespace {

constexpr int kIdReportName = 6601;
constexpr int kHelpContext = 1105;
constexpr int kTabPosition = 1;
enum : int {
    kGroup = 10,
    kDescription = 12,
    kGr = 14,
    kTotOnly = 18,
    kKeepRow = 19,
    kWithMovement = 20
};

std::unique_ptr<KelAction> NewContProsp1Kind(KelCartella* document, int) {
    return std::make_unique<ContProsp1>(document);
}

std::unique_ptr<KelAction> NewDichiarazioneIvaKind(KelCartella* document, int) {
    return std::make_unique<DichiarazioneIva>(document);
}

}  // namespace

// The factories ignore their int argument, so the class made depends only on which entry is
// chosen.
void RegisterReportKinds(KindRegistry& registry) {
    registry.Add({100, {500}, &NewContProsp1Kind, kIdReportDefinitions, kHelpContext});
    registry.Add({135, {100}, &NewDichiarazioneIvaKind, kIdTransactions, 1101});
}

ContProsp1::ContProsp1(KelCartella* document) : KelAction(document) {}

// The kind has no commands of its own.
bool ContProsp1::Find(KindCommand& command) { return KelAction::Find(command); }

ColonnaList ContProsp1::BuildReportColumns() const {
    const KelCartella* doc = GetCartella();
    // Without a document the column texts are loaded for language 0.
    const int language = doc != nullptr ? doc->GetBasicData().LangID_current : 0;
    ColonnaList list = NamedSystemList(language, kIdReportName);
    const TipoDefCampo flag(TipoDefCampo::TrueFalse);
    const ColSpec columns[] = {
        {kGroup, 5020, TextDef(true), 150, 0, nullptr},
        {kDescription, 5022, TextDef(false), 600, 0, nullptr},
        {kGr, 5024, TextDef(true), 100, Centre, nullptr},
        {kTotOnly, 5027, flag, 200, User, nullptr},
        {kKeepRow, 5028, flag, 200, User, nullptr},
        {kWithMovement, 5029, flag, 200, User, nullptr},
    };
    AppendColumns(list, language, columns);
    return list;
}

std::unique_ptr<KDTabDati> ContProsp1::CreateReportTable() const {
    auto table = std::make_unique<KDTabDati>(GetCartella(), kIdReportDefinitions);
    table->SetNamesFromResource(kIdReportName);
    table->SetKeyColumn(kGroup);
    table->SetPersistent(true);
    table->SetVisible(true);
    ColonnaList columns = BuildReportColumns();
    columns.SetViewId(kFirstViewId);
    table->GetViews().StoreView(columns);
    MakeFirstViewCurrent(*table);
    // The empty row goes in before the key index is built, so that the index covers it too.
    table->AddEmptyRow();
    table->UpdateKeyIndex(true);
    return table;
}

bool ContProsp1::CreateTables() {
    KelCartella* doc = GetCartella();
    if (doc == nullptr) return false;
    std::unique_ptr<KDTabDati> table = CreateReportTable();
    table->SetOrder(kTabPosition);
    // The pointer is taken before release() empties the unique_ptr. From then on the document
    // holds the table and m_tabella only refers to it.
    m_tabella = table.get();
    doc->AddDataUnit(table.release());
    return true;
}

// Fails when the document has no such table; m_tabella is then null, and so is what GetReportTable
// returns.
bool ContProsp1::AttachTables() {
    m_tabella = FindKindTable(GetCartella(), kIdReportDefinitions);
    return m_tabella != nullptr;
}

// With no document, table or guard there is nothing to object, and the change goes through.
// Otherwise the guard decides: a failed Push refuses at once and is not followed by a Pop, while
// after a successful Push the result of Pop is the answer. The phase is 0 from RowChanged and 1
// from RowChanging.
bool ContProsp1::GuardChange(int tableId, int row, int field, int phase) {
    KelCartella* doc = GetCartella();
    KDTabDati* table = doc != nullptr ? doc->FindTable(tableId) : nullptr;
    if (table == nullptr) return true;
    StackNotifyChange* guard = GetStackNotifyChange();
    if (guard == nullptr) return true;
    if (!guard->Push(table, row, field, phase)) return false;
    return guard->Pop();
}

bool ContProsp1::RowChanged(int tableId, int row, int field) {
    return GuardChange(tableId, row, field, 0);
}

bool ContProsp1::RowChanging(int tableId, int row, int field) {
    return GuardChange(tableId, row, field, 1);
}

bool ContProsp1::AdjustCellInput(int tableId, int, CStringA& text) {
    if (tableId == kIdReportDefinitions) { text.Trim(' '); }
    return true;
}

// Leaves the pane empty whatever the cell, so that no text from an earlier cell stays in it.
void ContProsp1::ShowRowInfo(int, int, int) {
    RowInfoPane* pane = GetRowInfoPane();
    if (pane == nullptr) return;
    pane->SetMode(RowInfoPane::ModeText);
    pane->Clear();
}
