#include "shell/shbaseclient.h"

#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "platform/winhost.h"
#include "tables/keldataunit.h"

namespace {

constexpr int kNewCommand = 2141;

}  // namespace

ShBaseClient::ShBaseClient() : m_ddeInstance(std::make_unique<TDDEInstance>(this)) {}

ShBaseClient::~ShBaseClient() {
    m_ddeServer.reset();
    m_ddeInstance.reset();
}

void ShBaseClient::SetupWindow() {
    pl::TMDIClient::SetupWindow();
    if (m_ddeServer != nullptr) return;
    m_ddeServer = std::make_unique<TDDEServer>(this);
    m_ddeInstance->Start();
}

// The service could not start at all: the program ends, as it would without its messages.
void ShBaseClient::Quit() {
    if (pl::WindowHost* host = pl::GetWindowHost()) host->Quit(0);
}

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
