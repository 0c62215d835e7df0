/*
 * Copies one table when constructed and writes the copy back when destroyed, so whatever happens
 * to the table in between is undone at the end of the scope. The table is looked up again by its
 * id, not held by pointer, so it may disappear meanwhile; the document is held by reference and
 * must outlive this object.
 */
#include "documents/reporttenuto.h"

#include "documents/kelcartella.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"

ReportTenuto::ReportTenuto(KelCartella& document, int id) : m_document(document), m_id(id) {
    const KDTabDati* table = document.FindTable(id);
    if (table == nullptr) return;
    m_kept = std::make_unique<KDTabDati>(*table);
    m_name = table->GetName();
    m_xmlName = table->GetXmlName();
}

ReportTenuto::~ReportTenuto() {
    KDTabDati* table = m_document.FindTable(m_id);
    if (table == nullptr) return;
    if (m_kept == nullptr) {
        m_document.DeleteDataUnits(m_id);
    } else {
        const KDTabDati& kept = *m_kept;
        table->Assign(kept);
        table->SetName(m_name);
        table->SetXmlName(m_xmlName);
        table->SetPersistent(kept.IsPersistent());
        table->SetSecondSave(kept.IsSecondSave());
        table->SetVisible(kept.IsVisible());
        table->SetNotifyViews(kept.GetNotifyViews());
        table->SetFieldDefinitionSourceId(kept.GetFieldDefinitionSourceId());
        table->SetReportBaseId(kept.GetReportBaseId(), kept.GetReportBaseRowsMark());
        table->SetSourceTableId(kept.GetSourceTableId());
        table->SetOrder(kept.GetOrder());
        // The flag is only ever cleared here: when the kept copy was modified, it stays as the
        // steps above left it.
        if (!kept.IsModified()) table->SetModified(false);
        NotifyWholeUnit(table);
    }
    if (KelWinMgr* windows = GetWinMgr())
        windows->RefreshDocumentWindows(&m_document, KelWinMgr::RefreshViewAndCaption, 0, 0);
}
