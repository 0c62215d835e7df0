/*
 * Builds a report by hanging the accounts of a document under the group rows of a definition read
 * from another file. The settings come from the document's basic table; the definition rows are
 * copied into the report table, checked, and then joined by the accounts whose grouping column
 * names one of their groups. Totals are calculated while all rows are present, and only afterwards
 * are the rows without a mark in column 19 dropped. That mark is the state the steps share, so
 * whatever writes it must run before the extraction. Editing the settings stores them with an undo
 * step and runs the report again.
 */
#include "reports/prospetto.h"

#include "accounting/tableids.h"
#include "documents/cartellaappdes.h"
#include "base/filepath.h"
#include "base/indicetesti.h"
#include "base/msgmgr.h"
#include "base/waittool.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "doubleentry/tipocontidoppia.h"
#include "platform/dialog.h"
#include "reports/contprosp1.h"
#include "reports/dlgcd_prospetto.h"
#include "reports/totaliperiodo.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/rigalist.h"
#include "tables/strurigheestrai.h"
#include "tables/tiporiga.h"

#include <vector>

namespace {

enum : int { kTotOnly = 18, kKeepRow = 19, kWithMovement = 20 };
enum : int {
    kIdGroupExists = 5249,
    kIdGroupNotFound = 5252,
    kIdReportNotFound = 9410,
    kIdWithoutGrouping = 9418,
    kIdNotAReport = 9419,
    kIdEditReport = 5231
};

const char* const kReportsKey = "PROSPETTI";

void StepProgress() {
    if (WaitTool* tool = GetWaitTool()) tool->Step();
}

// Numbers that begin with a point, comma or semicolon are not ordinary accounts, so the
// missing-group message skips them.
bool IsOrdinaryAccount(const CStringA& account) {
    if (!account.HasText()) return false;
    const char first = account.CharAt(0);
    return first != '.' && first != ',' && first != ';';
}

// The definition's path, or the same file name beside the document when it moved with it;
// empty when neither exists.
CStringA FindDefinition(ContDoppiaBase& kind, const CStringA& stored) {
    if (FileExists(stored)) return stored;
    CStringA documentPath;
    if (KelCartella* doc = kind.GetCartella()) doc->GetPath(documentPath);
    if (!documentPath.HasText() || !stored.HasText()) return CStringA();
    // Only the file name of the stored path is kept: a definition stored in one directory is
    // looked for under the same name in the directory of the document.
    const CStringA beside = GetPathDirectory(documentPath) + GetPathName(stored);
    return FileExists(beside) ? beside : CStringA();
}

// Totalling marks every group it adds into in the column that a report keeps its rows by:
// those marks would keep rows that received no account, so the column is put back. The group
// where the totalling found a loop, if any.
CStringA RecalculateKeepingMarks(ContDoppiaBase& kind, KDTabDati& report) {
    RigaList& rows = report.GetRows();
    // The marks are remembered by row index, so they can be put back only while the rows keep
    // their order and number.
    std::vector<CStringA> marks(static_cast<std::size_t>(rows.RowCount()));
    for (int i = 0; i < rows.RowCount(); ++i)
        rows.GetCellText(i, kKeepRow, marks[static_cast<std::size_t>(i)]);
    const CStringA slip = kind.RecalculateGroups(&report);
    for (int i = 0; i < rows.RowCount(); ++i) {
        TipoRiga row;
        if (!rows.GetRow(i, row)) continue;
        const CStringA& mark = marks[static_cast<std::size_t>(i)];
        if (row.FieldText(kKeepRow) == mark) continue;
        // A row that had no mark loses the field again, since the later extraction keeps the rows
        // where this column is not empty.
        if (mark.HasText())
            row.SetFieldText(kKeepRow, mark);
        else
            row.RemoveField(kKeepRow);
        (void)rows.SetRow(i, row);
    }
    return slip;
}

// A definition that names a group twice hangs every account under the first row of it and
// prints the second empty; a Gr that names no row sends its figures nowhere. Either gives a
// wrong total, so each is told as the accounts table tells it. The first group told, if any.
CStringA TellDefinitionFaults(KDTabDati& report, MsgMgr* messages) {
    CStringA first;
    const auto tell = [&](const CStringA& group, int message) {
        if (!first.HasText()) first = group;
        if (messages != nullptr) messages->ShowItemMessageAt(&report, group, message, Posizione());
    };
    const RigaList& rows = report.GetRows();
    IndiceTesti groups;
    // All groups are indexed before any row is checked, because a Gr may name a group written
    // further down.
    for (int i = 0; i < rows.RowCount(); ++i) {
        const CStringA group = rows.RowAt(i)->FieldText(conto::Group);
        if (group.HasText()) groups.Add(group.View(), i);
    }
    for (int i = 0; i < rows.RowCount(); ++i) {
        const TipoRiga& row = *rows.RowAt(i);
        const CStringA group = row.FieldText(conto::Group);
        const CStringA gr = row.FieldText(conto::Gr);
        // A group written twice has one index entry to answer for both rows, so the row whose own
        // index is not the one found is the duplicate. Rows without a group are not looked up.
        if (group.HasText() && groups.Find(group.View()) != i) tell(group, kIdGroupExists);
        if (gr.HasText() && groups.Find(gr.View()) < 0) tell(gr, kIdGroupNotFound);
    }
    return first;
}

}  // namespace

EsitoProspetto LoadReportDefinition(ContDoppiaBase& kind, KDTabDati& report,
                                    const ProspettoParam& param) {
    MsgMgr* messages = GetMsgMgr();
    const CStringA path = FindDefinition(kind, param.fileName);
    if (!path.HasText()) {
        if (messages != nullptr) messages->ShowItemMessage(param.fileName, kIdReportNotFound);
        return EsitoProspetto::DefinitionMissing;
    }
    KelCartMgr* manager = GetCartMgr();
    if (manager == nullptr) return EsitoProspetto::NotADefinition;
    bool wasOpen = false;
    KelCartella* definition = manager->OpenFile(path, &wasOpen, true);
    if (definition == nullptr) return EsitoProspetto::NotADefinition;
    CartellaAppDes reportType;
    MakeAppDesContProsp1(reportType);
    // The file must pass both tests: its application descriptor equals that of a report
    // definition, and its action object really is a ContProsp1.
    const bool isReport = definition->GetBasicData().appDes == reportType;
    ContProsp1* reportKind = dynamic_cast<ContProsp1*>(definition->GetAction());
    KDTabDati* rows = definition->FindTable(kIdReportDefinitions);
    if (!isReport || reportKind == nullptr || rows == nullptr) {
        if (!isReport && messages != nullptr) {
            CStringA definitionPath;
            definition->GetPath(definitionPath);
            messages->ShowItemMessage(definitionPath, kIdNotAReport);
        }
        manager->CloseUnlessKept(definition, wasOpen);
        return EsitoProspetto::NotADefinition;
    }
    RigaList& out = report.GetRows();
    // The report is emptied only after every check has passed, so each earlier return leaves its
    // old rows in place.
    out.RemoveAll();
    for (int i = 0; i < rows->RowCount(); ++i) {
        TipoRiga row;
        if (rows->GetRow(i, row)) out.AddRow(row);
    }
    // The definition may go away here, so its rows are copied first. wasOpen tells the manager
    // whether the document was already open before this run.
    manager->CloseUnlessKept(definition, wasOpen);
    return EsitoProspetto::Built;
}

CStringA BuildExternalReport(ContDoppiaBase& kind, KDTabDati& report, const ProspettoParam& param) {
    KDTabDati* accounts = kind.GetAccountsTable();
    if (accounts == nullptr) return CStringA();
    // Its slips and the accounts it leaves out are listed in the Messages pane, not a box for
    // each.
    const RigheNelPannello pane;
    MsgMgr* messages = GetMsgMgr();
    // Checked while the report still holds nothing but definition rows; the accounts inserted
    // below carry a Gr of their own. A slip found here also takes precedence in the answer over
    // those found later.
    CStringA slip = TellDefinitionFaults(report, messages);
    const RigaList& rows = accounts->GetRows();
    {
        WaitToolAccess progress(rows.RowCount());
        for (int i = 0; i < rows.RowCount(); ++i) {
            StepProgress();
            TipoRiga row;
            if (!rows.GetRow(i, row)) continue;
            TipoContiDoppia account(i);
            kind.ReadAccount(accounts, &row, &account);
            const CStringA grouping = row.FieldText(param.NcdCampoConti);
            const CStringA number = row.FieldText(conto::Account);
            int target = -1;
            // An account with no grouping or no number skips the search. The reset makes a failed
            // search leave -1, whatever it wrote into target.
            if (grouping.HasText() && number.HasText() &&
                !report.FindRowByKey(conto::Group, grouping, target))
                target = -1;
            // Read before the row is changed below, so balance and movement are those of the
            // accounts table.
            const bool used = account.HasBalance() || account.HasMovement(&row);
            if (target < 0) {
                // An account without a group is told only when the option asks for it, the number
                // is ordinary and the account has a balance or movement. It stays out of the
                // report in any case.
                if (param.OpzioneSegnalaMancaRagr && IsOrdinaryAccount(number) && used) {
                    if (!slip.HasText()) slip = number;
                    if (messages != nullptr)
                        messages->ShowItemMessageAt(accounts, number, kIdWithoutGrouping,
                                                    Posizione(i, 0));
                }
                continue;
            }
            TipoRiga targetRow;
            report.GetRow(target, targetRow);
            // An account with neither balance nor movement gets in only through one of the two
            // options or through column 20 of its group row.
            const bool taken = param.OpzioneSenzaMovimento ||
                               targetRow.FieldText(kWithMovement).HasText() ||
                               account.HasBalance() || param.OpzioneSaldoZero || used;
            if (!taken) continue;
            // The group is marked as soon as one account is taken, so it survives the extraction
            // even when the account's own row does not. It is written back before the insertion,
            // which would shift the row that target points to.
            targetRow.SetFieldText(kKeepRow, "1");
            (void)report.SetRow(target, targetRow);
            // With totals only, the account is still inserted but without a mark: it counts in the
            // group's total and is then dropped by the extraction.
            if (param.OpzioneSoloTotali || targetRow.FieldText(kTotOnly).HasText())
                row.RemoveField(kKeepRow);
            else
                row.SetFieldText(kKeepRow, "1");
            // Gr links the account to its group row, which is how the totalling reaches the group.
            row.SetFieldText(conto::Gr, grouping);
            row.SetOriginalRow(i);
            // Inserting moves rows of the report, so target is good for this account alone and the
            // next one searches for its group again.
            report.InsertRow(target, row);
        }
    }
    // Groups that sum into each other leave every total empty: the answer says where.
    if (CStringA loop = RecalculateKeepingMarks(kind, report); !slip.HasText()) slip = loop;
    // Must follow the totalling, since it removes rows whose amounts the totals need.
    StruRigheEstrai kept;
    kept.field = kKeepRow;
    kept.op = StruRigheEstrai::NonVuoto;
    report.ExtractRows(kept);
    ShowReportTable(kind, report);
    return slip;
}

void RunExternalReport(ContDoppiaBase& kind) {
    KDTabDati* report = MakeReportTable(kind);
    KelCartella* doc = kind.GetCartella();
    KDTabDati* basic = doc != nullptr ? doc->GetBasicTable() : nullptr;
    if (report == nullptr || basic == nullptr) return;
    ProspettoParam param;
    // Reads the settings from the basic table, so changed settings must be stored there before
    // this is called.
    param.Load(basic->GetRows(), -1);
    if (LoadReportDefinition(kind, *report, param) == EsitoProspetto::Built)
        BuildExternalReport(kind, *report, param);
}

void EditExternalReport(ContDoppiaBase& kind) {
    KelCartella* doc = kind.GetCartella();
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    KDTabDati* basic = doc != nullptr ? doc->GetBasicTable() : nullptr;
    KDTabDati* accounts = kind.GetAccountsTable();
    if (window == nullptr || basic == nullptr || accounts == nullptr) return;
    // The dialog gets a copy of the stored parameters, so leaving it without OK changes nothing in
    // the document.
    RigaList working;
    working.CopyParameters(basic->GetRows(), kReportsKey, CStringA(), CStringA());
    DlgCD_Prospetto dialog(window->GetWindow(), accounts->GetColumnList(), working);
    if (dialog.Execute() != pl::IDOK) return;

    StoriaUndo* history = doc->GetUndoHistory();
    if (history != nullptr && history->IsEnabled()) {
        doc->WriteBasicData();
        // The keys only the dialog made are saved empty, so that undoing takes them back too.
        RigaList saved;
        saved.CopyParameters(dialog.GetParameters(), kReportsKey, CStringA(), CStringA());
        // Starts from every key the dialog returned, emptied, and then brings in the document's
        // values. If the dialog returns A and B and the document holds only A, the step saves A
        // with its old value and B empty.
        for (int i = 0; i < saved.RowCount(); ++i)
            saved.SetCellText(i, RigaList::kValueField, CStringA());
        saved.UpdateParameters(basic->GetRows());
        saved.CopyParameters(basic->GetRows(), kReportsKey, CStringA(), CStringA());
        auto step = std::make_unique<OperazioneUndo>(OperazioneUndo::StateOnly, accounts, -1, 0);
        step->SetName(kIdEditReport);
        step->SetDocument(doc);
        step->SetSavedParameters(saved);
        // Pushed before the stored parameters are replaced below, while the snapshot still
        // describes the old state.
        history->Push(std::move(step));
    }
    RigaList& stored = basic->GetRows();
    // Deleting first keeps keys that the dialog no longer returns from staying behind in the
    // document.
    stored.DeleteParameters(kReportsKey, CStringA(), CStringA());
    if (stored.CopyParameters(dialog.GetParameters(), kReportsKey, CStringA(), CStringA()))
        doc->SetModified(true);
    // Runs after the new settings are in the basic table, because the run loads them from there.
    RunExternalReport(kind);
}
