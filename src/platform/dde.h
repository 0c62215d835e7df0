// The inter-program command service: a Unix-domain socket in a private per-user folder
// carries the conversations of other programs (and of the keldde client) to one callback,
// one transaction at a time, from the program's own loop only. Texts here are UTF-8 bytes;
// the program converts them where it takes them.
#pragma once
#include "platform/core.h"
#include "platform/iosource.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pl {

// Transaction types, formats and answer flags keep the values clients and old code quote.
enum : u32 {
    XTYP_ERROR = 0x8002,
    XTYP_ADVREQ = 0x2022,
    XTYP_ADVSTART = 0x1030,
    XTYP_ADVSTOP = 0x8040,
    XTYP_EXECUTE = 0x4050,
    XTYP_CONNECT = 0x1062,
    XTYP_POKE = 0x4090,
    XTYP_REQUEST = 0x20B0,
    XTYP_DISCONNECT = 0x80C2,
    XTYP_WILDCONNECT = 0x20E2,
};
enum : u32 { CF_TEXT = 1 };
enum : u32 { DDE_FACK = 0x8000 };

struct DdeTransaction {
    u32 type = 0;
    u32 format = 0;
    std::string service;
    std::string topic;
    std::string item;
    std::string data;
};

// value: TRUE/FALSE of a connect or advise, the flags of an execute or poke; a request's
// data (with its terminating zero) only when hasData.
struct DdeAnswer {
    u32 value = 0;
    bool hasData = false;
    std::string item;
    std::string data;
};

// A frame is a 32-bit little-endian length and that many bytes; larger ones end the
// conversation. Requests: type, format, service, topic, item, data. Answers: value, data flag,
// item, data. Texts: a 32-bit length and the bytes.
inline constexpr u32 kDdeMaxFrame = 64 * 1024;
// Replies a client has not read yet wait for it in the server, up to this many bytes; past
// them the client is dropped.
inline constexpr std::size_t kDdeMaxWaitingOutput = 4 * kDdeMaxFrame;
std::string EncodeDdeTransaction(const DdeTransaction& t);
bool DecodeDdeTransaction(const std::string& payload, DdeTransaction& out);
std::string EncodeDdeAnswer(const DdeAnswer& a);
bool DecodeDdeAnswer(const std::string& payload, DdeAnswer& out);

// The private folder of the service: $XDG_RUNTIME_DIR/kelmor, else /tmp/kelmor-<uid>; made
// with mode 0700 when missing, refused unless it is a directory of ours that nobody else
// may enter. Empty on failure.
std::string DdeServiceDirectory();
// Service names compare without case: the socket is named by the upper-case form.
std::string DdeSocketPath(const std::string& service);

// The user id at the other end of a connected socket. Tests replace the reader to play
// another user without privileges; the previous reader is returned.
using PeerUidReader = bool (*)(int fd, uid_t& uid);
PeerUidReader SetPeerUidReader(PeerUidReader reader);
bool ReadPeerUid(int fd, uid_t& uid);

class DdeServerSocket : public IoSource {
public:
    using Callback = std::function<DdeAnswer(const DdeTransaction&)>;
    enum class State { Stopped, Serving, OtherInstance, Failed };

    explicit DdeServerSocket(Callback callback);
    ~DdeServerSocket();  // the socket file goes only when this instance served it
    DdeServerSocket(const DdeServerSocket&) = delete;
    DdeServerSocket& operator=(const DdeServerSocket&) = delete;

    // The holder of the lock beside the socket serves, replacing a socket left by a crashed
    // instance; while another instance holds it this one runs without the service, and may
    // call again to take it over once the other has ended.
    State Start(const std::string& service);
    State GetState() const { return m_state; }
    const std::string& SocketPath() const { return m_path; }
    // Why the service could not start (Failed): the system's word for it.
    const std::string& FailureReason() const { return m_failure; }

    // Accepts, reads and, unless a transaction is running or a nested loop runs (a box or
    // dialog of whatever command opened it), carries out what arrived, in order; writes what
    // replies the clients take.
    // Waits at most timeoutMs for input or room. True when something arrived, ran or left.
    bool Poll(int timeoutMs);
    bool IsDispatching() const { return m_dispatching; }
    std::size_t PendingCount() const { return m_pending.size(); }
    // Bytes of replies written but not yet taken by their clients.
    std::size_t WaitingOutput() const;
    // What a host watches for input (the listening socket and every connection).
    std::vector<int> WatchedFds() const override;
    void OnReadable() override { Poll(0); }
    // The connections whose clients have replies waiting.
    std::vector<int> WaitingToWrite() const override;
    void OnWritable() override { Poll(0); }
    bool HasPendingWork() const override { return CanRunPending(); }

private:
    struct Conversation;
    struct Pending {
        std::uint64_t conversation;
        std::string frame;
    };
    bool AcceptAll();
    bool ReadAll();
    bool WriteWaiting();
    bool CanRunPending() const;
    void RunPending();
    void Reply(std::uint64_t id, const DdeAnswer& answer);
    Conversation* Find(std::uint64_t id);
    void Drop(std::uint64_t id);

    Callback m_callback;
    State m_state = State::Stopped;
    std::string m_path;
    std::string m_failure;
    int m_listen = -1;
    int m_lock = -1;
    bool m_dispatching = false;
    std::uint64_t m_nextId = 1;
    std::vector<std::unique_ptr<Conversation>> m_conversations;
    std::deque<Pending> m_pending;
};

// The client side: one conversation with the service for one transaction. Results: 0 the
// server answered (out holds it), 2 no server or the connection was refused, 3 a protocol
// error or no answer within timeoutMs (a server busy with a command that waits for its user
// may not even accept the conversation in that time).
int DdeClientTransact(const std::string& socketPath, const DdeTransaction& t, DdeAnswer& out,
                      int timeoutMs);

}  // namespace pl
