// The MDI client of the main frame: where documents get their windows. Most of its commands
// come with the document windows; for now it makes new documents, opens documents by path
// and answers whether the program may close.
#pragma once
#include "base/cstringa.h"
#include "platform/frame.h"
#include "shell/tddeserver.h"

#include <memory>

class KelCartella;
class KelDataWindow;

class ShBaseClient : public pl::TMDIClient, public DdeServerHost {
public:
    ShBaseClient();
    ~ShBaseClient() override;  // the command server goes before its instance
    void SetupWindow() override;  // registers the command service

    // --- what the command server asks of the client ---
    void OpenDocument(const CStringA& path) override { OpenFile(path); }
    void Quit() override;

    // Every modified document is asked about (yes, no or cancel); false once one is cancelled.
    bool CanClose() override;
    // Opens the document at path, or brings forward the one open already. False, without
    // doing anything, while another opening by path runs (a nested loop during a load).
    bool OpenFile(const CStringA& path);
    // A window for the document showing its current table; null for a null document and
    // while the program has no data windows to offer.
    KelDataWindow* NewDocumentWindow(KelCartella* doc);

    bool Find(pl::TEventInfo& ev) override;

private:
    void CmNew();

    bool m_opening = false;
    std::unique_ptr<TDDEInstance> m_ddeInstance;
    std::unique_ptr<TDDEServer> m_ddeServer;
};
