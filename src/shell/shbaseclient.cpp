/*
 * Opens documents as windows inside the MDI client and answers the commands, timers and requests
 * that bear on them. A path or a menu choice goes to the document manager, which returns a
 * document and tells whether it was open already; an open one has its window shown again, a new
 * one gets a data window in a child frame that is registered with the window manager. The same
 * object hosts the command service, retrying on a timer while another instance holds it, and
 * reports its state in the Messages pane. Set-up must run before document windows can be made,
 * since they need the client's own window.
 */
#include "shell/shbaseclient.h"

#include "base/dlginputbox.h"
#include "base/filepath.h"
#include "base/impostazionibase.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "platform/dialog.h"
#include "platform/text.h"
#include "platform/winhost.h"
#include "shell/appglobals.h"
#include "shell/msgwin.h"
#include "shell/shbasef.h"
#include "shell/vt2app.h"
#include "shell/vt2mdichild.h"
#include "tables/keldataunit.h"
#include "tables/kelwinmgr.h"
#include "view/finestradati.h"
#include "view/sorgentecopy.h"

namespace {

constexpr int kCloseAllCommand = 2144;
constexpr int kNewCommand = 2141;
constexpr int kBasicSetupCommand = 2233;
constexpr int kOpenCommand = 2142;
// The recent-file ids must stay consecutive: CmRecentFile gets the entry's number by subtraction,
// so 2164 to 2168 stand for entries 1 to 5.
constexpr int kFirstRecentFileCommand = 2164;
constexpr int kLastRecentFileCommand = 2168;
constexpr int kWarningsCommand = 2243;
constexpr int kMessageWindowCommand = 2244;
constexpr int kClearMessagesCommand = 2245;
constexpr int kTileHorizontallyCommand = 24362;
constexpr int kNextWindowCommand = 2247;
constexpr int kPreviousWindowCommand = 2248;
constexpr int kOtherInstanceServesString = 9975;
constexpr int kServiceTakenOverString = 9976;
constexpr int kServiceFailedString = 9977;

// The state of the service is told in the Messages pane alone: a box would stop the user's
// work for news that needs no answer.
void TellInPane(const CStringA& text) {
    MsgMgr* messages = GetMsgMgr();
    if (messages == nullptr) return;
    // Nothing reads this object: it matters by being alive while AddMessage runs, so it must stay
    // a named local declared before the call.
    AvvisiNelPannello paneOnly;
    messages->AddMessage(nullptr, text, Posizione());
}

bool OtherInstanceServes(const pl::DdeServerSocket* socket) {
    return socket != nullptr && socket->GetState() == pl::DdeServerSocket::State::OtherInstance;
}

// The placement a document stores for its first window, in its basic data.
int PlacementValue(const KelCartella& doc, const char* key) {
    CStringA value;
    doc.GetBasicValue(value, "MAINWINDOW", "PLACEMENT", key);
    return static_cast<int>(value.ToLong());
}

}  // namespace

// The service instance exists from here on but is started in SetupWindow. The default factory
// returns a raw pointer, which CreateDocumentWindow either hands to a frame or deletes.
ShBaseClient::ShBaseClient()
    : m_ddeInstance(std::make_unique<TDDEInstance>(this)),
      m_dataWindows([](KelCartella& doc) -> pl::TWindow* { return new FinestraDati(&doc); }) {}

ShBaseClient::~ShBaseClient() {
    // At shutdown the window tree goes before the AppGlobals: take this host back while they
    // live, so that the documents they close never reach a client that is gone.
    if (AppGlobals* globals = GetAppGlobals(); globals != nullptr && GetCartellaHost() == this)
        globals->InstallCartellaHost(nullptr);
    // The explicit resets fix the order whatever the order of the member declarations: the server
    // goes before the instance.
    m_splash.reset();
    m_ddeServer.reset();
    m_ddeInstance.reset();
}

pl::DdeServerSocket* ShBaseClient::DdeSocket() const {
    return m_ddeInstance != nullptr ? m_ddeInstance->GetSocket() : nullptr;
}

void ShBaseClient::SetupWindow() {
    pl::TMDIClient::SetupWindow();
    if (AppGlobals* globals = GetAppGlobals()) globals->InstallCartellaHost(this);
    DragAcceptFiles(true);
    // The server doubles as the mark that the service was set up, so a second set-up neither
    // starts the instance again nor repeats the notice.
    if (m_ddeServer == nullptr) {
        m_ddeServer = std::make_unique<TDDEServer>(this);
        // Just this state starts the retry timer; with any other result nothing more is asked of
        // the service here.
        if (m_ddeInstance->Start() == pl::DdeServerSocket::State::OtherInstance) {
            SetTimer(kServiceTimer, kServiceRetryMs);
            // If the pane does not exist yet, CreateMessagesPane gives this notice when it makes
            // it, so the news is told whichever of the two comes first.
            if (m_messages != nullptr) TellInPane(LoadResString(kOtherInstanceServesString));
        }
    }
    if (m_splash == nullptr) {
        m_splash = MakeAboutBox(this);
        if (m_splash->Create()) m_splash->Show(pl::SW_SHOW);
    }
    // EndSplash stops this timer at its first tick, so it acts as a one-shot. It also releases a
    // splash whose Create failed.
    SetTimer(kSplashTimer, kSplashMs);
    SetTimer(kAutoSaveTimer, kAutoSaveMs);
}

// The service could not start at all: the program ends, as it would without its messages.
void ShBaseClient::Quit() {
    if (pl::WindowHost* host = pl::GetWindowHost()) host->Quit(0);
}

bool ShBaseClient::Find(pl::TEventInfo& ev) {
    // Built at the first call and shared by later ones, which is why it holds member pointers and
    // receives the object through Dispatch. The client's own entries are tried before those of the
    // base class.
    static const auto table =
        pl::TResponseTable<ShBaseClient>()
            .Command(kCloseAllCommand, &ShBaseClient::CmCloseAll)
            .Command(kNewCommand, &ShBaseClient::CmNew)
            .Command(kBasicSetupCommand, &ShBaseClient::CmBasicSetup)
            .Command(kOpenCommand, &ShBaseClient::CmOpen)
            .CommandRange(kFirstRecentFileCommand, kLastRecentFileCommand,
                          &ShBaseClient::CmRecentFile)
            .Command(kWarningsCommand, &ShBaseClient::CmWarnings)
            .Enabler(kWarningsCommand, &ShBaseClient::CeWarnings)
            .Command(kMessageWindowCommand, &ShBaseClient::CmMessageWindow)
            .Command(kClearMessagesCommand, &ShBaseClient::CmClearMessages)
            .Command(kTileHorizontallyCommand, &ShBaseClient::CmTileHorizontally)
            .Command(kNextWindowCommand, &ShBaseClient::CmNextWindow)
            .Command(kPreviousWindowCommand, &ShBaseClient::CmPreviousWindow)
            .Message(pl::WM_DESTROYCLIPBOARD, &ShBaseClient::OnDestroyClipboard);
    return table.Dispatch(*this, ev) || pl::TMDIClient::Find(ev);
}

// --- timers and messages -------------------------------------------------------------------

void ShBaseClient::EvTimer(pl::u32 id) {
    if (id == kAutoSaveTimer) {
        // The setting is read at each tick, so switching autosave on or off takes effect without
        // touching the timer.
        const ImpostazioniBase* settings = GetSettings();
        KelCartMgr* documents = GetCartMgr();
        if (settings != nullptr && settings->SaveAutomatically && documents != nullptr)
            documents->AutoSave();
    } else if (id == kSplashTimer) {
        EndSplash();
    } else if (id == kServiceTimer) {
        TakeOverService();
    }
}

void ShBaseClient::TakeOverService() {
    // There are three outcomes: another instance still serves, and the timer stays for a new try
    // 2000 ms later; this one now serves; or the attempt failed. The last two both end the
    // retries.
    const pl::DdeServerSocket::State state = m_ddeInstance->TakeOver();
    if (state == pl::DdeServerSocket::State::OtherInstance) return;
    KillTimer(kServiceTimer);
    if (state == pl::DdeServerSocket::State::Serving) {
        TellInPane(LoadResString(kServiceTakenOverString));
        return;
    }
    // The reason stays empty when there is no socket. It is converted from UTF-8 because the
    // pane's text is an ANSI string, and it takes the place of "@1" in the message.
    std::string reason;
    if (const pl::DdeServerSocket* socket = DdeSocket())
        pl::Utf8ToAnsi(socket->FailureReason(), reason);
    CStringA text = LoadResString(kServiceFailedString);
    text.Replace("@1", CStringA(reason.c_str()));
    TellInPane(text);
}

void ShBaseClient::EndSplash() {
    m_splash.reset();
    KillTimer(kSplashTimer);
}

// Dropped files are the frame's to open.
void ShBaseClient::EvDropFiles(const std::vector<std::string>& utf8Paths) {
    // The message carries the address of the caller's vector, so it has to be sent and not posted:
    // the list need not outlive this call. The receiver must cast it back to the same vector type.
    if (pl::TWindow* parent = GetParent())
        parent->SendMessage(pl::WM_DROPFILES, reinterpret_cast<pl::TParam1>(&utf8Paths));
}

// Another program took the clipboard: the marquee of the last copied range goes.
pl::TResult ShBaseClient::OnDestroyClipboard(pl::TParam1, pl::TParam2) {
    DropCopySource();
    return 0;
}

bool ShBaseClient::CanClose() {
    KelCartMgr* documents = GetCartMgr();
    // Without a document manager there is nothing to ask about, and closing is allowed.
    return documents == nullptr || documents->QuerySaveAll();
}

// --- opening documents -----------------------------------------------------------------------

namespace {

// The table the document shows now: its main window's, else the one it opens with.
int CurrentTableId(const KelCartella& doc) {
    const KelDataUnit* shown = doc.GetMainDataUnit();
    return shown != nullptr ? shown->GetId() : doc.GetFirstTableId();
}

}  // namespace

void ShBaseClient::ShowDocument(KelCartella& doc) {
    KelWinMgr* windows = GetWinMgr();
    KelDataWindow* first = windows != nullptr ? windows->FindDocumentWindow(&doc) : nullptr;
    if (first != nullptr) first->ShowTable(CurrentTableId(doc), -1, -1, -1);
}

bool ShBaseClient::OpenFile(const CStringA& path) {
    KelCartMgr* documents = GetCartMgr();
    // Loading may run a nested message loop that brings in another request, for instance from the
    // command service. The flag refuses it, and the caller gets false as for a failed load.
    if (m_opening || documents == nullptr) return false;
    m_opening = true;
    bool alreadyOpen = false;
    KelCartella* doc = documents->OpenFile(path, &alreadyOpen, true);
    // Cleared before the result is tested, so a failed load does not block later ones. The flag
    // covers the load alone, not the making of the window.
    m_opening = false;
    if (doc == nullptr) return false;
    if (alreadyOpen)
        ShowDocument(*doc);
    else
        NewDocumentWindow(doc);
    return true;
}

void ShBaseClient::CmOpen() {
    KelCartMgr* documents = GetCartMgr();
    if (documents == nullptr) return;
    bool alreadyOpen = false;
    // The manager chooses the path here, so this route neither tests nor sets m_opening.
    KelCartella* doc = documents->ChooseAndOpenFile(&alreadyOpen, true);
    if (doc == nullptr) return;
    if (alreadyOpen)
        ShowDocument(*doc);
    else
        NewDocumentWindow(doc);
}

void ShBaseClient::OpenRecentFile(int n) {
    ImpostazioniBase* settings = GetSettings();
    const CStringA path = settings != nullptr ? settings->GetRecentFile(n) : CStringA();
    if (path.HasText() && FileExists(path)) {
        // The result is not used: a file that exists but fails to open is not removed from the
        // list here.
        OpenFile(path);
        return;
    }
    if (MsgMgr* messages = GetMsgMgr()) messages->ShowItemMessage(path, kFileNotFoundString);
    if (settings != nullptr) settings->RemoveRecentFile(path);
}

void ShBaseClient::CmRecentFile(int id) { OpenRecentFile(id - kFirstRecentFileCommand + 1); }

KelDataWindow* ShBaseClient::NewDocumentWindow(KelCartella* doc) {
    if (doc == nullptr) return nullptr;
    KelDataWindow* window = CreateDocumentWindow(doc);
    if (window != nullptr) window->ShowTable(CurrentTableId(*doc), -1, -1, -1);
    return window;
}

KelDataWindow* ShBaseClient::CreateDocumentWindow(KelCartella* doc) {
    // An empty factory would throw when called, and a child frame needs this client's window to
    // exist.
    if (doc == nullptr || !m_dataWindows || !IsWindow()) return nullptr;
    CStringA caption;
    doc->GetCaption(caption);
    pl::TWindow* inner = m_dataWindows(*doc);
    // The factory promises just a window, while the window manager needs a KelDataWindow. A null
    // result also ends here, and deleting null does nothing.
    auto* data = dynamic_cast<KelDataWindow*>(inner);
    if (data == nullptr) {
        delete inner;  // NOLINT: not adopted by any frame
        return nullptr;
    }
    auto* child = new vt2MDIChild(*this, caption.View(), inner);  // the window tree owns it
    child->SetIcon(kChildIconId);
    // A new child follows the active one, so opening a document while another is maximized keeps
    // the maximized view.
    const pl::TMDIChild* active = GetActiveMDIChild();
    if (active != nullptr && active->IsZoomed()) child->Attr.Style |= pl::WS_MAXIMIZE;
    // This must come before Create, which takes position and style from Attr, and before
    // AddWindow, so that the new window does not count as the document's main one.
    if (doc->GetMainWindow() == nullptr) PlaceFirstWindow(*doc, *child);
    child->Create();
    if (KelWinMgr* windows = GetWinMgr()) {
        windows->AddWindow(data);
        windows->NumberDocumentWindows(doc);
    }
    return data;
}

// A stored place is used only when it lies wholly inside the client area.
void ShBaseClient::PlaceFirstWindow(KelCartella& doc, vt2MDIChild& child) {
    // Applied before the rectangle is checked, so a document stored as maximized opens that way
    // even if its rectangle is refused.
    if (PlacementValue(doc, "IsMaximized") != 0) child.Attr.Style |= pl::WS_MAXIMIZE;
    const pl::TRect stored(PlacementValue(doc, "PosLeft"), PlacementValue(doc, "PosTop"),
                           PlacementValue(doc, "PosRight"), PlacementValue(doc, "PosBottom"));
    const pl::TRect area = GetClientRect();
    // Left and right both zero means that no place was stored, and the default one stays.
    if (stored.left == 0 && stored.right == 0) return;
    // In a client area of 800 by 600, a stored 100, 50, 900, 400 is refused because 900 passes the
    // right edge, while 100, 50, 700, 400 gives position 100, 50 and size 600 by 350.
    if (stored.left < area.left || stored.top < area.top || stored.right > area.right ||
        stored.bottom > area.bottom)
        return;
    child.Attr.X = stored.left;
    child.Attr.Y = stored.top;
    child.Attr.W = stored.Width();
    child.Attr.H = stored.Height();
}

// --- what documents ask of the application -------------------------------------------------

bool ShBaseClient::AskInputValue(pl::TWindow* parent, const CStringA& prompt, int helpId,
                                 CStringA& out) {
    // The text in out on entry is handed to the box, and it is replaced only on OK, so a cancelled
    // box leaves the caller's value as it was.
    DlgInputBox box(parent != nullptr ? parent : this, prompt, out);
    box.SetHelpId(helpId);
    if (box.Execute() != pl::IDOK) return false;
    out = box.GetResult();
    return true;
}

KelCartella* ShBaseClient::CreateDocument(const CartellaAppDes& type) {
    KelCartMgr* documents = GetCartMgr();
    // Ownership leaves the unique_ptr here: the caller must delete the document or give it to
    // AddDocument.
    return documents != nullptr ? documents->CreateDocument(type).release() : nullptr;
}

void ShBaseClient::AddDocument(KelCartella* document) {
    KelCartMgr* documents = GetCartMgr();
    if (document == nullptr) return;
    // AddDocument owns the pointer from the moment of the call, so it must dispose of it even when
    // no manager can take it.
    if (documents == nullptr) {
        delete document;  // NOLINT: nobody to own it
        return;
    }
    documents->Add(std::unique_ptr<KelCartella>(document));
}

// --- the Messages pane ---------------------------------------------------------------------

void ShBaseClient::CreateMessagesPane() {
    if (m_messagesFrame != nullptr) return;
    const CStringA title = LoadResString(kMessagesTitleString);
    auto* pane = new MsgWin();
    m_messagesFrame = new vt2MDIChild(*this, title.View(), pane);
    m_messagesFrame->SetIcon(kChildIconId);
    const pl::TMDIChild* active = GetActiveMDIChild();
    if (active != nullptr && active->IsZoomed()) m_messagesFrame->Attr.Style |= pl::WS_MAXIMIZE;
    // The visible bit is cleared before Create, so the pane starts hidden until CmMessageWindow
    // shows it.
    m_messagesFrame->Attr.Style &= ~static_cast<pl::u32>(pl::WS_VISIBLE);
    m_messagesFrame->Create();
    // The pane is recorded and attached before the notice below, so that the notice has a pane to
    // go to.
    m_messages = pane;
    AttachMessagesWindow(pane);
    if (OtherInstanceServes(DdeSocket())) TellInPane(LoadResString(kOtherInstanceServesString));
}

void ShBaseClient::CmMessageWindow() {
    if (m_messagesFrame == nullptr) return;
    m_messagesFrame->Show(pl::SW_SHOWNORMAL);
    m_messagesFrame->BringWindowToTop();
    if (pl::TWindow* pane = m_messagesFrame->GetClientWindow()) pane->SetFocus();
}

void ShBaseClient::CmClearMessages() {
    if (MsgMgr* messages = GetMsgMgr()) messages->ClearMessages();
}

void ShBaseClient::CmWarnings() {
    if (MsgMgr* messages = GetMsgMgr()) messages->SetShowDialogs(!messages->GetShowDialogs());
}

void ShBaseClient::CeWarnings(pl::TCommandEnabler& ce) {
    const MsgMgr* messages = GetMsgMgr();
    ce.Enable(messages != nullptr);
    if (messages != nullptr)
        ce.SetCheck(messages->GetShowDialogs() ? pl::TCommandEnabler::Checked
                                               : pl::TCommandEnabler::Unchecked);
}

// --- the other commands ----------------------------------------------------------------------

void ShBaseClient::CmCloseAll() {
    if (KelCartMgr* documents = GetCartMgr()) documents->CloseAll();
}

void ShBaseClient::CmNew() {
    // A null result from NewFile is harmless, as NewDocumentWindow returns null for it.
    if (KelCartMgr* documents = GetCartMgr()) NewDocumentWindow(documents->NewFile());
}

void ShBaseClient::CmBasicSetup() {
    KelCartMgr* documents = GetCartMgr();
    // The menus, accelerators and glyphs are reloaded only when ApplyOptions returns true.
    if (documents != nullptr && documents->ApplyOptions(GetFrame()))
        if (ShBaseFrame* frame = GetFrame()) frame->ReloadLanguageResources();
}

void ShBaseClient::CmTileHorizontally() { TileChildren(pl::MDITILE_HORIZONTAL); }

void ShBaseClient::CmNextWindow() {
    KelWinMgr* windows = GetWinMgr();
    const std::vector<pl::TMDIChild*> children = Children();
    // The search starts from the first child in the list, or from null when there are no children.
    // CmPreviousWindow does the same in the other direction.
    KelDataWindow* next = windows != nullptr
                              ? windows->NextWindow(children.empty() ? nullptr : children.front())
                              : nullptr;
    if (next != nullptr && next->GetWindow() != nullptr) next->GetWindow()->BringWindowToTop();
}

void ShBaseClient::CmPreviousWindow() {
    KelWinMgr* windows = GetWinMgr();
    const std::vector<pl::TMDIChild*> children = Children();
    KelDataWindow* previous =
        windows != nullptr ? windows->PreviousWindow(children.empty() ? nullptr : children.front())
                           : nullptr;
    if (previous != nullptr && previous->GetWindow() != nullptr)
        previous->GetWindow()->BringWindowToTop();
}
