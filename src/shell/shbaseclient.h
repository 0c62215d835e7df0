// The MDI client of the main frame: where documents are opened and get their windows (from
// the File menu, the recent files, the command line, dropped files and the command server),
// where the Messages pane lives, and where the program's two timers run: the end of the
// start-up splash and the autosave tick. It is also what documents ask of the application.
#pragma once
#include "base/cstringa.h"
#include "documents/cartellahost.h"
#include "platform/frame.h"
#include "shell/tddeserver.h"

#include <functional>
#include <memory>

class KelCartella;
class KelDataWindow;
class MsgPane;
class vt2MDIChild;
namespace pl {
class TDialog;
}

class ShBaseClient : public pl::TMDIClient, public DdeServerHost, public CartellaHost {
public:
    static constexpr pl::u32 kSplashTimer = 4001;
    static constexpr pl::u32 kSplashMs = 3000;
    static constexpr pl::u32 kAutoSaveTimer = 100;
    static constexpr pl::u32 kAutoSaveMs = 60000;
    // While another instance serves the requests, how often this one asks for the service.
    static constexpr pl::u32 kServiceTimer = 4002;
    static constexpr pl::u32 kServiceRetryMs = 2000;
    static constexpr int kChildIconId = 3007;
    static constexpr int kFileNotFoundString = 3059;
    static constexpr int kMessagesTitleString = 3150;

    // Makes the window that shows a document inside its frame (the frame adopts it); null
    // when none can be made. The grid's data window unless another is given.
    using DataWindowFactory = std::function<pl::TWindow*(KelCartella& document)>;

    ShBaseClient();
    ~ShBaseClient() override;  // the command server goes before its instance
    // Drops accepted, command service registered, the splash shown, the timers started: the
    // splash's, the autosave tick, and while another instance serves the requests, the retry.
    void SetupWindow() override;

    // --- what the command server asks of the client ---
    bool OpenDocument(const CStringA& path) override { return OpenFile(path); }
    void Quit() override;

    // Every modified document is asked about (yes, no or cancel); false once one is cancelled.
    bool CanClose() override;
    // Opens the document at path, or brings forward the one open already. False, without
    // doing anything, while another opening by path runs (a nested loop during a load).
    bool OpenFile(const CStringA& path);
    // A window for the document showing its current table; null for a null document.
    KelDataWindow* NewDocumentWindow(KelCartella* doc) override;
    // The window alone, in a new document frame; the document's first window takes the
    // placement stored in the document.
    KelDataWindow* CreateDocumentWindow(KelCartella* doc);
    // The n-th newest recent file; one that is gone is reported and leaves the list.
    void OpenRecentFile(int n);
    // The Messages pane in its own frame, hidden; made once at start-up. It tells when another
    // instance serves the requests.
    void CreateMessagesPane();

    vt2MDIChild* GetMessagesPaneFrame() const { return m_messagesFrame; }
    // The command service's socket; null before set-up or without the service.
    pl::DdeServerSocket* DdeSocket() const;
    MsgPane* GetMessagesPane() const { return m_messages; }
    pl::TDialog* GetSplash() const { return m_splash.get(); }
    void SetDataWindowFactory(DataWindowFactory factory) { m_dataWindows = std::move(factory); }

    // --- what documents ask of the application ---
    pl::TWindow* GetClientWindow() override { return this; }
    bool AskInputValue(pl::TWindow* parent, const CStringA& prompt, int helpId,
                       CStringA& out) override;
    KelCartella* CreateDocument(const CartellaAppDes& type) override;
    void AddDocument(KelCartella* document) override;

    bool Find(pl::TEventInfo& ev) override;

protected:
    void EvTimer(pl::u32 id) override;
    void EvDropFiles(const std::vector<std::string>& utf8Paths) override;

private:
    void ShowDocument(KelCartella& doc);
    void PlaceFirstWindow(KelCartella& doc, vt2MDIChild& child);
    void EndSplash();
    void TakeOverService();

    void CmCloseAll();
    void CmNew();
    void CmBasicSetup();
    void CmOpen();
    void CmRecentFile(int id);
    void CmWarnings();
    void CeWarnings(pl::TCommandEnabler& ce);
    void CmMessageWindow();
    void CmClearMessages();
    void CmTileHorizontally();
    void CmNextWindow();
    void CmPreviousWindow();
    pl::TResult OnDestroyClipboard(pl::TParam1, pl::TParam2);

    bool m_opening = false;
    std::unique_ptr<TDDEInstance> m_ddeInstance;
    std::unique_ptr<TDDEServer> m_ddeServer;
    std::unique_ptr<pl::TDialog> m_splash;
    vt2MDIChild* m_messagesFrame = nullptr;  // the window tree owns it
    MsgPane* m_messages = nullptr;
    DataWindowFactory m_dataWindows;
};
