/*
 * Goes from a data unit to a window: an alert's parent is looked for through the unit's document
 * and then the window manager, a cell through the window manager alone.
 */
#include "tables/tabmsglinks.h"

#include "tables/keldataunit.h"
#include "tables/kelwinmgr.h"
#include "tables/osservatab.h"

CStringA TabMsgLinks::GetUnitName(const KelDataUnit& unit) const { return unit.GetName(); }

pl::TWindow* TabMsgLinks::FindAlertParent(const KelDataUnit* unit) const {
    if (unit != nullptr) {
        KelDataWindow* window = nullptr;
        if (OsservaTab* doc = unit->GetDocumentLinks()) window = doc->GetMainWindow();
        // Reached when the unit has no document and also when its document has no main window.
        if (window == nullptr && GetWinMgr() != nullptr)
            window = GetWinMgr()->FindWindowForDataUnit(const_cast<KelDataUnit*>(unit));
        if (window != nullptr) return window->GetWindow();
    }
    return GetClientWindow();
}

void TabMsgLinks::ShowTableAt(KelDataUnit& unit, Posizione pos) {
    KelWinMgr* windows = GetWinMgr();
    KelDataWindow* window = windows != nullptr ? windows->FindWindowForDataUnit(&unit) : nullptr;
    // Without a window for the unit the request is dropped silently.
    if (window != nullptr) window->ShowTable(unit.GetId(), -1, pos.GetRow(), pos.GetColumn());
}
