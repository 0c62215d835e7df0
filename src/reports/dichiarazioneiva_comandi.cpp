// The VAT declaration's menu commands and what the grid asks of it for the current cell: the
// row information, typing help, F6, the double click and the scroll tip.
#include "accounting/accountingcolumns.h"
#include "accounting/accountinghelpers.h"
#include "accounting/riassuntoiva.h"
#include "accounting/rowinfopane.h"
#include "accounting/smartfill.h"
#include "accounting/tableids.h"
#include "accounting/transactionlock.h"
#include "base/contcampo.h"
#include "base/loadresstring.h"
#include "documents/kelcartella.h"
#include "platform/window.h"
#include "reports/dichiarazioneiva.h"
#include "tables/kdtabdati.h"
#include "tables/keldataunit.h"
#include "tables/kelwinmgr.h"
#include "tables/tiporiga.h"

#include <vector>

namespace {

enum : int {
    kCmLock = 5000,
    kCmSortByDate = 5002,
    kCmVatReport = 5004,
    kCmExamples = 5010,
    kCmRecalculate = 2258,
    kCmRecheck = 2259,
};

constexpr int kFieldDescription = 12;
constexpr int kFieldAmount = 50;
constexpr int kMsgCodeNotFound = 5150;
constexpr int kNoteProgressive = 5170;
constexpr int kNoteSimilarText = 5171;
constexpr int kNoteX = 1, kNoteWidth = 80;

using Entry = KindCommandEntry<DichiarazioneIva>;

// Built at the first call and then shared by all documents of this kind. That works because the
// entries hold member pointers and no object; FindKindCommand is given the object separately. Only
// the lock command has a second function, which tells whether it is available.
const std::vector<Entry>& ResponseTable() {
    static const std::vector<Entry> table = {
        {kCmVatReport, &DichiarazioneIva::CmVatReport, nullptr},
        {kCmExamples, &DichiarazioneIva::CmTransactionExamples, nullptr},
        {kCmRecheck, &DichiarazioneIva::RecalculateAll, nullptr},
        {kCmRecalculate, &DichiarazioneIva::CmRecalculateBalances, nullptr},
        {kCmSortByDate, &DichiarazioneIva::CmSortByDate, nullptr},
        {kCmLock, &DichiarazioneIva::CmLockTransactions, &DichiarazioneIva::CeLockTransactions},
    };
    return table;
}

}  // namespace

// The kind's own table is searched first, and the base class is asked only when nothing matched
// there. An id listed in both is therefore handled here.
bool DichiarazioneIva::Find(KindCommand& command) {
    return FindKindCommand(this, ResponseTable(), command) || ContabilitaBase::Find(command);
}

// ---- commands ----

void DichiarazioneIva::RunVatSummary(const CStringA& code) {
    RiassuntoIva summary(GetCartella(), m_datiBase, code);
    // The choices go back into this document's base data only when Run reports success; otherwise
    // the saved ones stay as they were.
    if (summary.Run()) m_datiBase.TakeVatSummaryChoices(summary.GetBaseData());
}

void DichiarazioneIva::CmTransactionExamples() {
    KelCartella* doc = GetCartella();
    if (doc == nullptr) return;
    // The memorized lines are created before the window is asked to show their table. Without a
    // main window they are still created, just not shown.
    doc->CreateMemorizedLines(kIdTransactions);
    if (KelDataWindow* window = doc->GetMainWindow()) window->ShowTable(kIdMemorizedLines, -1, -1, -1);
}

void DichiarazioneIva::CmSortByDate() {
    if (m_registrazioni != nullptr) SortTransactionsByDate(*m_registrazioni);
}

// Available only while the main window shows the transactions table. A missing document, window or
// current table makes the next pointer null in turn, and the answer is then false.
bool DichiarazioneIva::CeLockTransactions() const {
    const KelCartella* doc = GetCartella();
    const KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    const KelDataUnit* shown = window != nullptr ? window->GetCurrentDataUnit() : nullptr;
    return shown != nullptr && shown->GetId() == kIdTransactions;
}

// Only the amount is summed into the lock total; nothing is rechecked first.
void DichiarazioneIva::CmLockTransactions() {
    KelCartella* doc = GetCartella();
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    // The order of the two tests matters: CeLockTransactions is true only when there is a document
    // with a main window, so window is not null by the time it is used.
    if (!CeLockTransactions() || window->GetCurrentView() == nullptr) return;
    LockTransactions(m_datiBase, m_registrazioni, kFieldAmount, 0);
    window->RefreshCurrentView();
}

// ---- the current cell ----

void DichiarazioneIva::ShowRowInfo(int tableId, int row, int column) {
    RowInfoPane* pane = GetRowInfoPane();
    if (pane == nullptr) return;
    pane->SetMode(RowInfoPane::ModeText);
    // Cleared before the table is looked at, so for a table other than the transactions and the
    // report the pane ends up empty.
    pane->Clear();
    if (tableId == kIdTransactions) ShowTransactionInfo(m_registrazioni, row, column);
    else if (tableId == kIdVatReport) ShowTransactionInfo(m_riassuntoIva, row, column);
    pane->Repaint();
}

void DichiarazioneIva::ShowTransactionInfo(KDTabDati* table, int row, int column) {
    RowInfoPane* pane = GetRowInfoPane();
    TipoRiga r;
    if (pane == nullptr || table == nullptr || !table->GetRow(row, r)) return;
    // Row -1 marks a record decoded for display only.
    TipoMovDicIva m(-1);
    DecodeTransaction(r, m);
    int line = 0;
    if (m.codeMissing != 0) pane->AddRedMessage(line++, m.vatCode, kMsgCodeNotFound);
    // The report comes through here as well, but the notes are about typing help that exists only
    // in the transactions table.
    if (table == m_registrazioni && (column == kFieldTransDoc || column == kFieldDescription)) {
        const int note = column == kFieldTransDoc ? kNoteProgressive : kNoteSimilarText;
        pane->AddText(line++, kNoteX, kNoteWidth, LoadResString(static_cast<u32>(note)), false, CStringA());
    }
    if (m.vatCodeRow >= 0 && m_codiciIva != nullptr) {
        CStringA description;
        m_codiciIva->GetCellText(m.vatCodeRow, kFieldVatCodeDescription, description);
        pane->AddColumns(line, m.vatCode, description, CStringA());
    }
}

void DichiarazioneIva::SmartFill(int tableId, int, int column, CStringA typed) {
    if (tableId != kIdTransactions || m_registrazioni == nullptr) return;
    // typed is a by-value copy, so the caller's text keeps its case.
    typed.MakeUpper();
    switch (column) {
    case kFieldVatCode:
        if (m_codiciIva != nullptr)
            ShowSmartFillList(&m_codiciIva->GetRows(), typed, kFieldVatCodeCode,
                              kFieldVatCodeDescription, CStringA(), CStringA(), CStringA());
        break;
    case kFieldTransDoc:
        // This column lists matches by the start of the key within the transactions themselves,
        // with the description beside them.
        ShowKeyPrefixMatches(m_registrazioni, typed, kFieldTransDoc, kFieldDescription);
        break;
    case kFieldDescription:
        ShowSmartFillList(&m_registrazioni->GetRows(), typed, kFieldDescription, 0, CStringA(),
                          CStringA(), CStringA());
        break;
    default: break;
    }
}

// False means that the cell has no command here: another table, or a column other than document
// and description. For those two columns the result is that of the fill routine.
bool DichiarazioneIva::ExecuteCellCommand(int tableId, int row, int column, CStringA text) {
    if (tableId != kIdTransactions || m_registrazioni == nullptr) return false;
    if (column == kFieldTransDoc) return FillProgressiveNumber(*m_registrazioni, row, text);
    if (column == kFieldDescription)
        return FillFromSimilarRow(m_registrazioni, row, text, ContCampo(), true);
    return false;
}

// A VAT code cell presets the summary to its code; a rate cell keeps the saved selection.
void DichiarazioneIva::OpenCellDetail(KelDataWindow* window, int tableId, int row, int column) {
    KDTabDati* table = GetCartella() != nullptr ? GetCartella()->FindTable(tableId) : nullptr;
    if (table == nullptr) return;
    CStringA text;
    table->GetCellText(row, column, text);
    // The summary gets the text as this call leaves it, not necessarily as the cell shows it.
    if (NormalizeVatCellValue(tableId, column, text)) {
        RunVatSummary(text);
        return;
    }
    // Reached for cells that are not VAT cells. The call names KelAction directly, so an override
    // in ContabilitaBase would not run.
    KelAction::OpenCellDetail(window, tableId, row, column);
}

bool DichiarazioneIva::GetRowCaption(int tableId, int row, CStringA& text) {
    KDTabDati* table = GetCartella() != nullptr ? GetCartella()->FindTable(tableId) : nullptr;
    // The table is looked up by id instead of taken from the members, so any table of the document
    // gets its caption from the same helper; only an unknown id goes to KelAction.
    if (table == nullptr) return KelAction::GetRowCaption(tableId, row, text);
    return GetTransactionCaption(table, row, text);
}
