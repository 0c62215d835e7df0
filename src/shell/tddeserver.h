// The program's side of the command service: the instance that owns the socket and hands
// every transaction to one callback, and the server that knows the service, its topics and
// commands, carries them out through the document manager and keeps the last error.
#pragma once
#include "base/cstringa.h"
#include "platform/dde.h"

#include <memory>
#include <optional>

class KelCartella;
class ParamDDE;
namespace pl {
class WindowHost;
}

// What the server needs of the window that hosts the documents. The MDI client implements
// it; without one, files are opened through the document manager alone.
class DdeServerHost {
public:
    virtual ~DdeServerHost() = default;
    // Opens the file as the Open command does: an open document is activated, else loaded.
    // False when the file is not open afterwards.
    virtual bool OpenDocument(const CStringA& path) = 0;
    // The service could not start at all: the program ends.
    virtual void Quit() = 0;
};

class TDDEServer {
public:
    static constexpr const char* kService = "KELWIN";
    static constexpr const char* kTopicData = "DATA";
    static constexpr const char* kTopicConnect = "CONNECT";
    static constexpr const char* kTopicSystem = "SYSTEM";
    static constexpr const char* kItemReply = "RETVALUE";
    static constexpr u32 kMaxText = 512;  // texts of this many bytes or more are refused

    explicit TDDEServer(DdeServerHost* host);
    virtual ~TDDEServer();
    TDDEServer(const TDDEServer&) = delete;
    TDDEServer& operator=(const TDDEServer&) = delete;

    virtual bool IsAdviseTopic(const CStringA& topic) const;
    virtual bool IsServerTopic(const CStringA& topic) const;
    virtual bool AcceptConnect(const CStringA& topic, const CStringA& service) const;
    virtual bool IsTopic(const CStringA& topic) const { return IsServerTopic(topic); }

    // Answer flags: DDE_FACK or 0.
    u32 OnExecute(const CStringA& topic, const CStringA& text);
    u32 ExecuteCommand(const CStringA& text);
    // No value: no data.
    std::optional<CStringA> OnRequest(u32 format, const CStringA& topic, const CStringA& item);
    CStringA RequestData(const CStringA& text);
    // The last request's reply is the error text in place of data.
    bool ReplyIsError() const { return m_replyIsError; }
    void SetLastError(const ParamDDE& request);
    // A request whose text could not be taken (too long, or outside the code page): it was
    // not carried out, and LASTERROR says so in place of the request before it.
    void RefuseUnreadText();

    int LastErrorCode() const { return m_lastCode; }
    const CStringA& LastErrorText() const { return m_lastError; }
    const CStringA& LastRequest() const { return m_lastRequest; }

private:
    // The book field 1 names; none sets the request's error.
    KelCartella* FindDocument(ParamDDE& request) const;
    // The book as its file holds it now: a read-only copy the file on the disk has left
    // behind is read again; one that cannot be (the user's work in it, a command of it under
    // way, the file unreadable or gone) is no answer, and the request is refused naming it.
    KelCartella* AsOnDisk(KelCartella* doc, ParamDDE& request);
    // True when the file is open afterwards as the disk holds it.
    bool OpenDocument(const CStringA& path);
    void OpenForRequest(ParamDDE& request);

    DdeServerHost* m_host;
    CStringA m_lastRequest;
    CStringA m_lastError;
    int m_lastCode = 0;
    bool m_replyIsError = false;
};

class TDDEInstance {
public:
    explicit TDDEInstance(DdeServerHost* host);
    ~TDDEInstance();
    TDDEInstance(const TDDEInstance&) = delete;
    TDDEInstance& operator=(const TDDEInstance&) = delete;

    // Registers the service for the server (one per program); a server already made before
    // the instance existed is not reachable. Serving, running beside another instance, or failed.
    pl::DdeServerSocket::State Start();
    // Another instance served when this one started: asks for the service again, and serves
    // once that instance has ended. A failure now leaves the program running, for its user's
    // work is open: the socket tells why.
    pl::DdeServerSocket::State TakeOver();
    pl::DdeServerSocket* GetSocket() const { return m_socket.get(); }
    // The host's loop calls this when the socket has input (or polls it headless).
    bool Poll(int timeoutMs) { return m_socket != nullptr && m_socket->Poll(timeoutMs); }

    // Every transaction of every conversation, converted at this boundary: the texts of a
    // transaction become 8-bit text, and one that cannot (bad UTF-8, a character the code page
    // lacks, 512 bytes or more) is refused unrecorded.
    static pl::DdeAnswer CallBack(const pl::DdeTransaction& t);

private:
    pl::DdeServerSocket::State Register();

    DdeServerHost* m_host;
    std::unique_ptr<pl::DdeServerSocket> m_socket;
    pl::WindowHost* m_watched = nullptr;  // the host that watches the socket
};

// The program's one server; null while there is none.
TDDEServer* GetDdeServer();
