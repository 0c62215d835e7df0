/*
 * Writes the accounts or the transactions of an accounting as text, one line per row with tabs
 * between the cells. The two export functions choose the table and the columns,
 * WriteTabSeparatedRows turns the column list into ids, and WriteRows builds the file and puts it
 * in place. A failure from there on is reported to the user and returned as false.
 */
#include "exchange/esportaconta.h"

#include "accounting/datibaseconta.h"
#include "base/msgmgr.h"
#include "base/waittool.h"
#include "documents/salvasicuro.h"
#include "documents/tipofile.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <initializer_list>
#include <string_view>
#include <vector>

namespace {

constexpr int kMsgCannotSave = 3061;
constexpr int kLabelSaving = 3114;

// Fields are numbered from 1, and the order of the ids is the order of the columns.
ContCampo ColumnList(std::initializer_list<int> ids) {
    ContCampo columns;
    int field = 0;
    for (int id : ids) columns.SetFieldInt(++field, id);
    return columns;
}

void ReportCannotSave() {
    if (MsgMgr* messages = GetMsgMgr()) {
        messages->SetShowDialogs(true);
        messages->ShowMessage(kMsgCannotSave);
    }
}

// A text that begins with a quote, holds one or holds the separator is quoted, its quotes
// doubled, as File > Export data writes it: the import then gives back every cell as it was.
void AppendValue(CStringA& line, const CStringA& value) {
    const std::string_view text = value.View();
    // A text with neither quote nor tab goes out unchanged. One such as say "hi" is written as
    // "say ""hi""".
    if (text.find_first_of("\"\t") == std::string_view::npos) {
        line += value;
        return;
    }
    line += '"';
    for (char ch : text) {
        if (ch == '"') line += ch;
        line += ch;
    }
    line += '"';
}

// The whole file goes to a temporary file first: a failed write, sync or close leaves whatever
// file was at the path before as it was.
bool WriteRows(const CStringA& path, const RigaList& rows, const std::vector<int>& ids) {
    SalvaSicuro safe(path);
    // Must succeed before the temporary path is asked for.
    if (!safe.Begin()) return false;
    TipoFile file(safe.GetTempPath());
    if (!file.Open(4, nullptr)) return false;
    WaitToolAccess progress(rows.RowCount(), kLabelSaving);
    WaitTool* wait = GetWaitTool();
    CStringA line, value;
    for (int r = 0; r < rows.RowCount(); ++r) {
        const TipoRiga* row = rows.RowAt(r);
        // A row that cannot be had abandons the whole file, so no incomplete export replaces the
        // old one.
        if (row == nullptr) return false;
        if (wait != nullptr) wait->Step(1);
        line.Clear();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // Written before each cell but the first, so an empty cell keeps its place and no line
            // ends with an extra tab.
            if (i > 0) line += '\t';
            row->GetFieldText(ids[i], value);
            AppendValue(line, value);
        }
        line.AppendCrLf();
        if (!file.WriteText(line)) return false;
    }
    // The text has to be on disk and the file closed before Commit, the step that puts it at the
    // path.
    if (!file.SyncToDisk() || !file.Close()) return false;
    return safe.Commit(false);
}

}  // namespace

ContCampo TransactionExportColumns(const ContDoppiaBase& kind) {
    const DatiBaseConta& base = kind.GetDatiBase();
    // The order here is the order in the file. Without currencies and VAT there are 5 + 1 + 3 = 9
    // columns; with both, 3 more before the amount and 1 after it make 13.
    std::vector<int> ids = {mov::Date, mov::Doc, mov::Description, mov::AcctDebit, mov::AcctCredit};
    if (base.conDivise != 0) ids.insert(ids.end(), {mov::CurrencyAmt, mov::ChangeCurrency, mov::ChangeRate});
    ids.push_back(mov::Amount);
    if (base.conIva != 0) ids.push_back(mov::VatCode);
    ids.insert(ids.end(), {mov::Cc1, mov::Cc2, mov::CcThird});
    ContCampo columns;
    for (std::size_t i = 0; i < ids.size(); ++i) columns.SetFieldInt(static_cast<int>(i) + 1, ids[i]);
    return columns;
}

ContCampo AccountExportColumns(const ContDoppiaBase& kind) {
    // With currencies the balance is the one in the account's currency, followed by that currency;
    // otherwise the plain balance is enough.
    if (kind.GetDatiBase().conDivise != 0)
        return ColumnList({conto::Account, conto::Description, conto::CurrencyBalance, conto::Currency});
    return ColumnList({conto::Account, conto::Description, conto::Balance});
}

bool ExportAccountsAsText(ContDoppiaBase* kind, CStringA path) {
    // A missing kind or table returns false without a message, unlike a failure while writing.
    if (kind == nullptr || kind->GetAccountsTable() == nullptr) return false;
    return WriteTabSeparatedRows(kind, path, &kind->GetAccountsTable()->GetRows(),
                                 AccountExportColumns(*kind));
}

bool ExportTransactionsAsText(ContDoppiaBase* kind, CStringA path) {
    if (kind == nullptr || kind->GetTransactionsTable() == nullptr) return false;
    return WriteTabSeparatedRows(kind, path, &kind->GetTransactionsTable()->GetRows(),
                                 TransactionExportColumns(*kind));
}

bool WriteTabSeparatedRows(ContDoppiaBase* /*kind*/, CStringA path, const RigaList* rows,
                           const ContCampo& columns) {
    std::vector<int> ids;
    // Reads the fields from 1 to the highest tag, so a column list has to be filled without gaps.
    for (int i = 1; i <= columns.MaxTag(); ++i) ids.push_back(columns.GetFieldInt(i));
    // The order matters: null rows end the test before they are dereferenced. Null rows and an
    // empty path are reported like a failed write.
    if (rows == nullptr || !path.HasText() || !WriteRows(path, *rows, ids)) {
        ReportCannotSave();
        return false;
    }
    return true;
}
