/*
 * Gives a document kind its neutral answers, so that a kind overrides only what it supports. An
 * operation left alone does nothing, and where it returns something that is false, zero or an
 * empty string; MergeDocument is the exception and answers true. The free functions below reach a
 * kind from outside, by command id or from one of its tables.
 */
#include "documents/kelaction.h"

#include "base/msgmgr.h"
#include "tables/kdtabdati.h"
#include "tables/keldataunit.h"
#include "tables/keldataview.h"

bool KelAction::Find(KindCommand&) { return false; }
bool KelAction::ArchiveAsHtml() { return false; }
bool KelAction::CreateTables() { return false; }
bool KelAction::ExecuteDdeCommand(ParamDDE*) { return false; }
void KelAction::AddStatistics(KDTabDati*, int) {}
// The information pane belongs to the shell; until a kind shows row information there is
// nothing to clear.
void KelAction::ShowRowInfo(int, int, int) {}
void KelAction::SmartFill(int, int, int, CStringA) {}
bool KelAction::ExecuteCellCommand(int, int, int, CStringA) { return false; }
int KelAction::GetMenuId(int) { return 0; }
int KelAction::GetMenuTitleId(int) { return 0; }
bool KelAction::MergeDocument() { return true; }
CStringA KelAction::GetBasicCurrency() const { return CStringA(); }
void KelAction::CellEdited(KelDataWindow*, int, int, int) {}
bool KelAction::GetRowCaption(int, int, CStringA&) { return false; }
void KelAction::RecheckAll() {}
void KelAction::RecheckAllInPane() {
    // Lives until RecheckAll has returned, so the kind's own recheck runs entirely within its
    // scope.
    const RigheNelPannello pane;
    RecheckAll();
}
void KelAction::ReadBasicData() {}
void KelAction::WriteBasicData() {}
bool KelAction::AttachTables() { return false; }


bool RunKindCommand(KelAction& kind, int commandId) {
    KindCommand command{commandId, {}};
    // Calling an empty std::function would throw, so a command found without a handler counts as
    // not run.
    if (!kind.Find(command) || !command.handler) return false;
    command.handler();
    return true;
}

KelAction* KindOf(const KelDataUnit& table) { return dynamic_cast<KelAction*>(table.GetAction()); }
