#include "shell/shbaseclient.h"

#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "tables/keldataunit.h"

namespace {

constexpr int kNewCommand = 2141;

}  // namespace

bool ShBaseClient::Find(pl::TEventInfo& ev) {
    static const auto table = pl::TResponseTable<ShBaseClient>().Command(kNewCommand, &ShBaseClient::CmNew);
    return table.Dispatch(*this, ev) || pl::TMDIClient::Find(ev);
}

void ShBaseClient::CmNew() {
    if (KelCartMgr* documents = GetCartMgr()) NewDocumentWindow(documents->NewFile());
}

bool ShBaseClient::CanClose() {
    KelCartMgr* documents = GetCartMgr();
    return documents == nullptr || documents->QuerySaveAll();
}

bool ShBaseClient::OpenFile(const CStringA& path) {
    KelCartMgr* documents = GetCartMgr();
    if (m_opening || documents == nullptr) return false;
    m_opening = true;
    bool alreadyOpen = false;
    KelCartella* doc = documents->OpenFile(path, &alreadyOpen, true);
    m_opening = false;
    if (doc == nullptr) return false;
    if (alreadyOpen) {
        // Its window comes to the front with the table it shows.
        if (KelDataUnit* shown = doc->GetMainDataUnit()) doc->ShowTable(shown->GetId(), -1, -1, -1);
        return true;
    }
    NewDocumentWindow(doc);
    return true;
}

// The data window of a document belongs to the grid view, which this program does not have
// yet: the document stays open in the document manager without a window.
KelDataWindow* ShBaseClient::NewDocumentWindow(KelCartella*) { return nullptr; }
