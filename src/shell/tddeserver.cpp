#include "shell/tddeserver.h"

#include "base/canonicalpath.h"
#include "base/filepath.h"
#include "base/msgmgr.h"
#include "base/paramdde.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "platform/text.h"
#include "platform/uihost.h"
#include "platform/winhost.h"

#include <string>
#include <vector>

namespace {

TDDEServer* g_server = nullptr;

constexpr unsigned kTaskModal = 0x2000;
constexpr u32 kIdNameFitsSeveral = 9951;
constexpr u32 kIdNameFitsInOtherLetters = 9985;
constexpr u32 kIdSeveralWithoutFile = 9986;
constexpr u32 kIdSavedReadOnly = 9988;
constexpr u32 kIdOutdatedCopy = 9942;

bool SameName(const CStringA& a, const char* b) {
    CStringA x(a), y(b);
    x.MakeUpper();
    y.MakeUpper();
    return x == y;
}

// The 8-bit form of an outside text; false when it has no exact one or is too long.
bool FromOutside(const std::string& utf8, CStringA& out) {
    std::string ansi;
    if (pl::Utf8ToAnsi(utf8, ansi) != 0 || ansi.size() >= TDDEServer::kMaxText) return false;
    out.AssignChars(ansi.data(), static_cast<u32>(ansi.size()));
    return true;
}

CStringA Quoted(const std::vector<CStringA>& paths) {
    CStringA names;
    for (const CStringA& path : paths) {
        if (names.HasText()) names += ", ";
        names += CStringA("\"") + path + "\"";
    }
    return names;
}

std::string ToOutside(const CStringA& text) {
    return pl::AnsiToUtf8(std::string_view(text.CStr(), text.Length()));
}

// Nobody need be at the screen for a request: while it runs, what it tells goes to the
// Messages pane alone, a question takes the answer Enter would give, and no box, dialog or
// chooser holds the requests after it, whatever the code it runs switches on. Afterwards the
// boxes are as the user had them.
class NessunoAlloSchermo {
public:
    NessunoAlloSchermo()
        : m_unattended([](std::string_view text) {
              CStringA told;
              told.AssignChars(text.data(), static_cast<u32>(text.size()));
              if (MsgMgr* messages = GetMsgMgr()) messages->AddMessage(nullptr, told, Posizione());
          }) {}

private:
    SoloNelPannello<BoxPoi::ComeUtente> m_pane;
    pl::Unattended m_unattended;
};

pl::DdeAnswer Flags(u32 value) {
    pl::DdeAnswer a;
    a.value = value;
    return a;
}

}  // namespace

TDDEServer* GetDdeServer() { return g_server; }

// --- the server -------------------------------------------------------------------------------

TDDEServer::TDDEServer(DdeServerHost* host) : m_host(host) {
    if (g_server == nullptr) g_server = this;
}

TDDEServer::~TDDEServer() {
    if (g_server == this) g_server = nullptr;
}

bool TDDEServer::IsAdviseTopic(const CStringA& topic) const {
    return SameName(topic, kTopicData) || SameName(topic, kTopicConnect);
}

bool TDDEServer::IsServerTopic(const CStringA& topic) const {
    return IsAdviseTopic(topic) || SameName(topic, kTopicSystem);
}

bool TDDEServer::AcceptConnect(const CStringA& topic, const CStringA& service) const {
    return IsServerTopic(topic) && SameName(service, kService);
}

bool TDDEServer::OpenDocument(const CStringA& path) {
    KelCartMgr* manager = GetCartMgr();
    if (manager == nullptr) return false;
    bool alreadyOpen = false;
    if (m_host != nullptr ? !m_host->OpenDocument(path)
                          : manager->OpenFile(path, &alreadyOpen, true) == nullptr)
        return false;
    const KelCartella* doc = manager->FindByPath(GetCanonicalPath(path), false);
    return doc == nullptr || !doc->IsOutdatedCopy();
}

KelCartella* TDDEServer::AsOnDisk(KelCartella* doc, ParamDDE& request) {
    if (doc == nullptr || !doc->IsOutdatedCopy()) return doc;
    CStringA path;
    doc->GetPath(path);
    // The open reads the file again where nothing is lost by it.
    KelCartMgr* manager = GetCartMgr();
    if (OpenDocument(path) && manager != nullptr)
        if (KelCartella* now = manager->FindByPath(path, false)) return now;
    request.SetDone(true);
    request.SetError(ParamDDE::kErrArgument, kIdOutdatedCopy, path);
    return nullptr;
}

// A file that did not open is no request carried out: a missing one is not found, any other
// is refused with what the open told the Messages pane (the file and why).
void TDDEServer::OpenForRequest(ParamDDE& request) {
    const CStringA path = request.GetParam(1);
    MsgMgr* messages = GetMsgMgr();
    const u64 told = messages != nullptr ? messages->GetToldCount() : 0;
    if (OpenDocument(path)) return;
    // Open, but as a copy of what the file held before, which could not be read again.
    if (KelCartMgr* manager = GetCartMgr(); manager != nullptr && path.HasText()) {
        if (const KelCartella* open = manager->FindByPath(GetCanonicalPath(path), false);
            open != nullptr && open->IsOutdatedCopy()) {
            CStringA book;
            open->GetPath(book);
            request.SetError(ParamDDE::kErrArgument, kIdOutdatedCopy, book);
            return;
        }
    }
    if (!path.HasText() || !FileExists(path)) {
        request.SetError(ParamDDE::kErrFileNotFound, CStringA());
        return;
    }
    CStringA why = CStringA("\"") + path + "\"";
    if (messages != nullptr && messages->GetToldCount() != told) {
        const CStringA& last = messages->GetLast();
        u32 at = 0;
        why = last.Find(path, at, false, false) ? last : why + " " + last;
    }
    request.SetError(ParamDDE::kErrArgument, why);
}

KelCartella* TDDEServer::FindDocument(ParamDDE& request) const {
    KelCartMgr* manager = GetCartMgr();
    std::vector<KelCartella*> fitting;
    std::vector<CStringA> onDisk;
    const CStringA name = request.GetParam(1);
    KelCartella* doc = manager != nullptr ? manager->FindByName(name, &fitting, &onDisk) : nullptr;
    if (doc != nullptr) return doc;
    if (fitting.empty() && onDisk.empty()) {
        request.SetError(ParamDDE::kErrFileNotFound, CStringA());
        return nullptr;
    }
    // Refused, not passed to one of them: the code stays 1, and the text says which.
    request.SetDone(true);
    if (!onDisk.empty()) {
        request.SetError(ParamDDE::kErrFileNotFound, kIdNameFitsInOtherLetters, Quoted(onDisk));
    } else if (!name.HasText()) {
        // A window's title names no book to a request: what would is said instead.
        CStringA count;
        count.SetInt(static_cast<int>(fitting.size()), false);
        request.SetError(ParamDDE::kErrFileNotFound, kIdSeveralWithoutFile, count);
    } else {
        std::vector<CStringA> paths;
        for (KelCartella* d : fitting) {
            CStringA path;
            d->GetPath(path);
            paths.push_back(path);
        }
        request.SetError(ParamDDE::kErrFileNotFound, kIdNameFitsSeveral, Quoted(paths));
    }
    return nullptr;
}

u32 TDDEServer::OnExecute(const CStringA& topic, const CStringA& text) {
    if (SameName(topic, kTopicSystem)) {
        // Held as every request: nobody need be at the screen. The topic keeps no last error,
        // so its answer alone tells whether the file is open.
        const NessunoAlloSchermo held;
        return OpenDocument(text) ? u32{pl::DDE_FACK} : 0u;
    }
    if (!SameName(topic, kTopicConnect) || !text.HasText()) return 0;
    CStringA command(text);
    const u32 n = command.Length();
    if (n >= 2 && command.CStr()[0] == '[' && command.CStr()[n - 1] == ']') {
        CStringA inner;
        inner.AssignChars(command.CStr() + 1, n - 2);
        command = inner;
    }
    return ExecuteCommand(command);
}

u32 TDDEServer::ExecuteCommand(const CStringA& text) {
    const NessunoAlloSchermo held;
    ParamDDE request(text);
    const CStringA command = request.GetCommand();
    // A save or a close acts on the copy the user has, whatever the disk holds.
    const bool ownCopy = command == "DOC_SAVE" || command == "DOC_CLOSE";
    if (command == "DOC_OPEN") {
        request.SetDone(true);
        OpenForRequest(request);
    } else if (KelCartella* doc = FindDocument(request); doc == nullptr) {
        // None, or more than one that the name fits: the request already says which.
    } else if (doc = ownCopy ? doc : AsOnDisk(doc, request); doc == nullptr) {
        // Its file changed on the disk, and the copy could not be read again: said why.
    } else if (command == "DOC_SAVE") {
        request.SetDone(true);
        UsoCartella uso(doc);
        // Not on the disk (no file to write and nobody to choose one, another program's change
        // kept, a failure): not carried out, and the book named as its window names it.
        if (!doc->TrySave()) {
            CStringA book;
            doc->GetPath(book);
            if (!book.HasText()) doc->GetCaption(book);
            if (doc->IsReadOnly())
                request.SetError(ParamDDE::kErrArgument, kIdSavedReadOnly, book);
            else
                request.SetError(ParamDDE::kErrArgument, book);
        }
    } else if (command == "DOC_CLOSE") {
        request.SetDone(true);
        if (KelCartMgr* manager = GetCartMgr()) manager->Close(doc);
    } else {
        UsoCartella uso(doc);
        doc->ExecuteDdeCommand(&request);
    }
    // A command that was taken but refused what it was given (an argument) is no more carried
    // out than one nobody took.
    const bool carriedOut = request.IsDone() && request.ErrorCode() == 0;
    if (!request.IsDone()) request.SetError(ParamDDE::kErrNotDone, CStringA());
    SetLastError(request);
    return carriedOut ? u32{pl::DDE_FACK} : 0u;
}

std::optional<CStringA> TDDEServer::OnRequest(u32 format, const CStringA& topic, const CStringA& item) {
    if (format != pl::CF_TEXT) return std::nullopt;
    if (SameName(topic, kTopicData)) return RequestData(CStringA("GETCELL;") + item);
    if (SameName(topic, kTopicConnect)) return RequestData(item);
    return std::nullopt;
}

CStringA TDDEServer::RequestData(const CStringA& text) {
    const NessunoAlloSchermo held;
    ParamDDE request(text);
    m_replyIsError = false;
    if (request.GetCommand() == "LASTERROR") {
        CStringA code;
        code.SetInt(m_lastCode, false);
        return code + "\t" + m_lastError + "\t" + m_lastRequest + "\t";
    }
    if (KelCartella* doc = AsOnDisk(FindDocument(request), request)) {
        UsoCartella uso(doc);
        doc->DdeRequest(&request);
    }
    CStringA reply = request.reply;
    // A request word no one knows is answered with the error too: an empty reply would be read
    // as an empty cell.
    if (!request.IsDone() && !request.ErrorText().HasText())
        request.SetError(ParamDDE::kErrNotDone, CStringA());
    m_replyIsError = !reply.HasText() && request.ErrorText().HasText();
    if (m_replyIsError) reply = request.ErrorText();
    if (!request.IsDone()) request.SetError(ParamDDE::kErrNotDone, CStringA());
    SetLastError(request);
    return reply;
}

void TDDEServer::RefuseUnreadText() {
    ParamDDE refused;
    refused.SetError(ParamDDE::kErrNotDone, CStringA());
    SetLastError(refused);
}

void TDDEServer::SetLastError(const ParamDDE& request) {
    m_lastRequest = request.RawText();
    m_lastError = request.ErrorText();
    m_lastCode = request.ErrorCode();
}

// --- the instance ------------------------------------------------------------------------------

TDDEInstance::TDDEInstance(DdeServerHost* host) : m_host(host) {}

TDDEInstance::~TDDEInstance() {
    if (m_watched != nullptr) m_watched->RemoveIoSource(m_socket.get());
}

pl::DdeServerSocket::State TDDEInstance::Register() {
    if (m_socket == nullptr) m_socket = std::make_unique<pl::DdeServerSocket>(&TDDEInstance::CallBack);
    const pl::DdeServerSocket::State state = m_socket->Start(TDDEServer::kService);
    // The program's loop (Qt's notifiers, or the test host's pump) reads the socket.
    if (state == pl::DdeServerSocket::State::Serving && m_watched == nullptr) {
        m_watched = pl::GetWindowHost();
        if (m_watched != nullptr) m_watched->AddIoSource(m_socket.get());
    }
    return state;
}

pl::DdeServerSocket::State TDDEInstance::TakeOver() {
    if (m_socket == nullptr || m_socket->GetState() != pl::DdeServerSocket::State::OtherInstance)
        return m_socket != nullptr ? m_socket->GetState() : pl::DdeServerSocket::State::Stopped;
    return Register();
}

pl::DdeServerSocket::State TDDEInstance::Start() {
    const pl::DdeServerSocket::State state = Register();
    if (state == pl::DdeServerSocket::State::Failed) {
        // These two texts belong to the service layer, not to any language.
        pl::MessageBox(nullptr, "Initialization failed.", "DDEML Server", kTaskModal | pl::MB_ICONHAND);
        if (m_host != nullptr) m_host->Quit();
    }
    return state;
}

pl::DdeAnswer TDDEInstance::CallBack(const pl::DdeTransaction& t) {
    TDDEServer* server = g_server;
    if (server == nullptr || (t.format != 0 && t.format != pl::CF_TEXT)) return Flags(0);
    CStringA service, topic, item;
    if (!FromOutside(t.service, service) || !FromOutside(t.topic, topic)) return Flags(0);
    if (!FromOutside(t.item, item)) {
        if (t.type == pl::XTYP_REQUEST || t.type == pl::XTYP_ADVREQ) server->RefuseUnreadText();
        return Flags(0);
    }
    switch (t.type) {
    case pl::XTYP_CONNECT:
        return Flags(server->AcceptConnect(topic, service) ? 1 : 0);
    case pl::XTYP_ADVSTART:
        return Flags(server->IsAdviseTopic(topic) ? 1 : 0);
    case pl::XTYP_EXECUTE: {
        // The command text ends at its first zero byte, as a text buffer would. One refused
        // here is still the last request: LASTERROR must not answer for the one before.
        CStringA text;
        if (!FromOutside(t.data.substr(0, t.data.find('\0')), text)) {
            server->RefuseUnreadText();
            return Flags(0);
        }
        return Flags(server->OnExecute(topic, text));
    }
    case pl::XTYP_REQUEST:
    case pl::XTYP_ADVREQ: {
        const std::optional<CStringA> reply = server->OnRequest(t.format, topic, item);
        pl::DdeAnswer a;
        if (!reply) return a;
        // The error text goes out as the reply, as it always has; only the missing
        // acknowledgement tells a client that it is no data.
        a.value = server->ReplyIsError() ? 0u : u32{pl::DDE_FACK};
        a.hasData = true;
        a.item = TDDEServer::kItemReply;
        a.data = ToOutside(*reply);
        a.data.push_back('\0');
        if (a.data.size() == 1) a.data.push_back('\0');  // an empty reply is two zero bytes
        return a;
    }
    default:  // pokes are refused; wild connects offer no list; the rest are notifications
        return Flags(0);
    }
}
