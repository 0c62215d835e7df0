/*
 * Carries commands between programs over a Unix-domain socket: the server, the client and the
 * framing they share. A client's bytes gather in its conversation's input, ReadAll cuts them into
 * frames on one queue, and RunPending decodes each frame, calls the callback and passes the result
 * to Reply, which adds it to the conversation's output. Nothing is accepted, read or run outside
 * Poll, which does nothing until Start has succeeded. A lock file beside the socket decides which
 * instance owns the path, so the socket file is made and removed only while that lock is held.
 */
#include "platform/dde.h"

#include "platform/modalloops.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace pl {

namespace {

constexpr int kBacklog = 16;

// Null means DefaultPeerUid. The setting is shared by the whole process without a lock, so it must
// not change while another thread may be in ReadPeerUid.
PeerUidReader g_peerUidReader = nullptr;

// --- frames ---------------------------------------------------------------------------------

void PutU32(std::string& out, u32 v) {
    // Low byte first, whatever the machine's own order: 0x1062 goes out as 62 10 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The length counts bytes, not characters, and no terminator is written: "abc" takes 4 + 3 = 7
// bytes, an empty text 4.
void PutText(std::string& out, const std::string& text) {
    PutU32(out, static_cast<u32>(text.size()));
    out += text;
}

// Walks a received string without reading past its end. It keeps a reference, so the string must
// outlive it; m_at never exceeds the size, which keeps the subtractions from wrapping around.
class Reader {
public:
    explicit Reader(const std::string& s) : m_s(s) {}
    bool U32(u32& v) {
        if (m_s.size() - m_at < 4) return false;
        v = 0;
        // Without the step through unsigned char, a byte of 0x80 or more could be sign-extended
        // and set all the higher bits of the result.
        for (int i = 0; i < 4; ++i) v |= static_cast<u32>(static_cast<unsigned char>(m_s[m_at + i])) << (8 * i);
        m_at += 4;
        return true;
    }
    bool Text(std::string& out) {
        u32 n = 0;
        // The length was chosen by the other end, so it is held against the bytes left before
        // anything is copied: a length of 10 with 6 bytes left fails.
        if (!U32(n) || n > m_s.size() - m_at) return false;
        out.assign(m_s, m_at, n);
        m_at += n;
        return true;
    }
    bool AtEnd() const { return m_at == m_s.size(); }

private:
    const std::string& m_s;
    std::size_t m_at = 0;
};

// The length in front does not count itself: a 24-byte payload becomes 28 bytes on the wire.
std::string Framed(const std::string& payload) {
    std::string out;
    PutU32(out, static_cast<u32>(payload.size()));
    return out + payload;
}

int MillisLeft(std::chrono::steady_clock::time_point until) {
    // The cast drops fractions, so 0.7 ms left counts as 0, which the callers take as time over.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// How a wait of the client ended: the other end gone is not the same as no answer in time.
enum class Io { Done, Closed, Late, Bad };

// Writes everything, waiting for room until the deadline.
Io WriteAll(int fd, const std::string& bytes, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL makes a closed peer show up as an error here; without it the write would
        // raise SIGPIPE, which by default ends the process.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            const int left = MillisLeft(until);
            const int ready = left == 0 ? 0 : ::poll(&p, 1, left);
            if (ready < 0 && errno == EINTR) continue;
            if (ready == 0) return Io::Late;
            if (ready < 0) return Io::Closed;
            continue;
        }
        return Io::Closed;
    }
    return Io::Done;
}

// One whole frame, waiting until the deadline.
Io ReadFrame(int fd, std::string& payload, int timeoutMs) {
    // A fixed end point: a frame that trickles in, or a wait cut short by a signal, does not start
    // the time anew.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string buf;
    char chunk[4096];
    for (;;) {
        if (buf.size() >= 4) {
            u32 len = 0;
            Reader r(buf);
            r.U32(len);
            // Checked as soon as the four length bytes are in, so that an oversized frame is
            // refused without gathering it. A length of exactly kDdeMaxFrame still passes.
            if (len > kDdeMaxFrame) return Io::Bad;
            if (buf.size() >= 4 + static_cast<std::size_t>(len)) {
                // Bytes after the frame are dropped with buf. That suits a strict exchange, where
                // the next request goes out only after the previous answer was read.
                payload = buf.substr(4, len);
                return Io::Done;
            }
        }
        pollfd p{fd, POLLIN, 0};
        const int left = MillisLeft(until);
        const int ready = left == 0 ? 0 : ::poll(&p, 1, left);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) return Io::Late;
        if (ready < 0) return Io::Closed;
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // An end before the first byte is a plain close; an end inside a frame is a broken answer.
        // DdeClientTransact turns the first into 2 and the second into 3 while connecting.
        if (n <= 0) return buf.empty() ? Io::Closed : Io::Bad;
        buf.append(chunk, static_cast<std::size_t>(n));
    }
}

bool DefaultPeerUid(int fd, uid_t& uid) {
    ucred cred{};
    socklen_t len = sizeof cred;
    // The kernel recorded these credentials for the peer; nothing the client sends can change
    // them.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
    uid = cred.uid;
    return true;
}

// A directory of ours that nobody else may enter; one we own with wider rights is narrowed.
bool IsPrivateDirectory(const std::string& dir) {
    struct stat st{};
    // lstat does not follow a symbolic link, so a link in the directory's place fails the S_ISDIR
    // test even when it points to a directory of ours.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    // Any right for group or others counts: 0755 & 077 is 055, so the mode is set to 0700 and then
    // read again below to see that it took effect.
    if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return false;
    return ::lstat(dir.c_str(), &st) == 0 && (st.st_mode & 077) == 0 && S_ISDIR(st.st_mode);
}

bool FillAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // A path as long as sun_path is refused too, because the copy below includes the terminating
    // zero.
    if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The system's English word for an error, whatever the locale: the program converts it to
// its code page, which another language's letters may not fit.
std::string SystemWord(int error) {
    // Null comes back for a number the library does not know; the number itself is then the text.
    const char* word = ::strerrordesc_np(error);
    return word != nullptr ? word : "error " + std::to_string(error);
}

}  // namespace

// --- encoding ---------------------------------------------------------------------------------

std::string EncodeDdeTransaction(const DdeTransaction& t) {
    // The order here is the wire format and must match DecodeDdeTransaction. With four empty texts
    // the payload is 2 * 4 + 4 * 4 = 24 bytes.
    std::string out;
    PutU32(out, t.type);
    PutU32(out, t.format);
    PutText(out, t.service);
    PutText(out, t.topic);
    PutText(out, t.item);
    PutText(out, t.data);
    return out;
}

// The whole payload must be used up: a missing field and bytes left over both fail. After a
// failure, out may hold the fields read so far and is not to be used.
bool DecodeDdeTransaction(const std::string& payload, DdeTransaction& out) {
    Reader r(payload);
    return r.U32(out.type) && r.U32(out.format) && r.Text(out.service) && r.Text(out.topic) &&
           r.Text(out.item) && r.Text(out.data) && r.AtEnd();
}

std::string EncodeDdeAnswer(const DdeAnswer& a) {
    std::string out;
    PutU32(out, a.value);
    PutU32(out, a.hasData ? 1 : 0);
    PutText(out, a.item);
    PutText(out, a.data);
    return out;
}

bool DecodeDdeAnswer(const std::string& payload, DdeAnswer& out) {
    Reader r(payload);
    u32 has = 0;
    if (!(r.U32(out.value) && r.U32(has) && r.Text(out.item) && r.Text(out.data) && r.AtEnd())) return false;
    // Only 0 and 1 are valid flags; any other value means the two ends do not agree on the format.
    if (has > 1) return false;
    out.hasData = has == 1;
    return true;
}

// --- where the socket lives ---------------------------------------------------------------------

std::string DdeServiceDirectory() {
    std::string dir;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        dir = std::string(runtime) + "/kelmor";
    else
        dir = "/tmp/kelmor-" + std::to_string(::geteuid());
    // A folder that already exists is no error here, but it still has to pass IsPrivateDirectory.
    // mkdir makes only the last part of the path, so the parent must exist.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
    return IsPrivateDirectory(dir) ? dir : std::string();
}

// Asking for the path also creates the folder when it is missing. Only a to z are raised,
// independent of the locale, so server and client arrive at the same file name. An empty result
// means there is no usable folder.
std::string DdeSocketPath(const std::string& service) {
    const std::string dir = DdeServiceDirectory();
    if (dir.empty()) return dir;
    std::string name = service;
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return dir + "/" + name;
}

// Passing null brings the default reader back; a caller can restore what it found by passing the
// returned value.
PeerUidReader SetPeerUidReader(PeerUidReader reader) {
    PeerUidReader previous = g_peerUidReader;
    g_peerUidReader = reader;
    return previous;
}

bool ReadPeerUid(int fd, uid_t& uid) {
    return g_peerUidReader != nullptr ? g_peerUidReader(fd, uid) : DefaultPeerUid(fd, uid);
}

// --- the server ----------------------------------------------------------------------------------

struct DdeServerSocket::Conversation {
    std::uint64_t id = 0;
    int fd = -1;
    // Set once the callback has accepted the connect; before that, any other transaction ends the
    // conversation.
    bool connected = false;
    std::string service;
    std::string topic;
    // Bytes received but not yet cut into frames; it may end in the middle of one.
    std::string input;
    std::string output;  // replies the client has not taken yet
    // Erasing a conversation from the list is therefore what closes its connection.
    ~Conversation() {
        if (fd >= 0) ::close(fd);
    }
};

DdeServerSocket::DdeServerSocket(Callback callback) : m_callback(std::move(callback)) {}

DdeServerSocket::~DdeServerSocket() {
    m_conversations.clear();
    // If the lock were released first, another instance could bind its own socket at this path and
    // have it removed here.
    if (m_state == State::Serving) ::unlink(m_path.c_str());  // before the lock goes
    if (m_listen >= 0) ::close(m_listen);
    if (m_lock >= 0) ::close(m_lock);
}

DdeServerSocket::State DdeServerSocket::Start(const std::string& service) {
    // Only a server that never started or found another instance may try again; Serving and Failed
    // are final for this object.
    if (m_state != State::Stopped && m_state != State::OtherInstance) return m_state;
    // Set in advance, so that each early return below reports a failure unless it says otherwise.
    m_state = State::Failed;
    m_path = DdeSocketPath(service);
    sockaddr_un addr{};
    if (!FillAddress(m_path, addr)) {
        m_failure =
            m_path.empty() ? "no private folder for the socket" : "the socket's name is too long";
        return m_state;
    }
    const std::string lockPath = m_path + ".lock";
    m_lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lock < 0) {
        m_failure = SystemWord(errno);
        return m_state;
    }
    struct flock fl{};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    // This lock belongs to the open file description, so it goes when the descriptor is closed,
    // also when the process dies, and it excludes a second server in the same process too.
    // F_OFD_SETLK does not wait; a held lock fails at once.
    if (::fcntl(m_lock, F_OFD_SETLK, &fl) != 0) {
        // Kept because close may overwrite errno.
        const int error = errno;
        ::close(m_lock);
        m_lock = -1;
        if (error == EAGAIN || error == EACCES)
            m_state = State::OtherInstance;
        else
            m_failure = SystemWord(error);
        return m_state;
    }
    // Holding the lock, a socket file left behind belongs to an instance that died.
    ::unlink(m_path.c_str());
    m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_listen, kBacklog) != 0) {
        // Read before the closes below, which may change errno.
        m_failure = SystemWord(errno);
        if (m_listen >= 0) ::close(m_listen);
        m_listen = -1;
        ::close(m_lock);
        m_lock = -1;
        return m_state;
    }
    m_state = State::Serving;
    return m_state;
}

std::vector<int> DdeServerSocket::WatchedFds() const {
    std::vector<int> fds;
    if (m_listen >= 0) fds.push_back(m_listen);
    for (const auto& c : m_conversations) fds.push_back(c->fd);
    return fds;
}

// Only connections with output are listed: a socket usually has room, so watching idle ones for
// writing would wake the host without end.
std::vector<int> DdeServerSocket::WaitingToWrite() const {
    std::vector<int> fds;
    for (const auto& c : m_conversations)
        if (!c->output.empty()) fds.push_back(c->fd);
    return fds;
}

std::size_t DdeServerSocket::WaitingOutput() const {
    std::size_t bytes = 0;
    for (const auto& c : m_conversations) bytes += c->output.size();
    return bytes;
}

// The pointer holds until that conversation is dropped; growing the list moves only the
// unique_ptrs. Look it up again after anything that may call Drop.
DdeServerSocket::Conversation* DdeServerSocket::Find(std::uint64_t id) {
    for (const auto& c : m_conversations)
        if (c->id == id) return c.get();
    return nullptr;
}

void DdeServerSocket::Drop(std::uint64_t id) {
    for (auto it = m_conversations.begin(); it != m_conversations.end(); ++it) {
        if ((*it)->id != id) continue;
        m_conversations.erase(it);
        break;
    }
    // Queued frames go with their conversation, so a client that hangs up before its turn does not
    // have its command run. An unknown id changes nothing, so dropping twice is harmless.
    for (auto it = m_pending.begin(); it != m_pending.end();)
        it = it->conversation == id ? m_pending.erase(it) : it + 1;
}

bool DdeServerSocket::AcceptAll() {
    bool any = false;
    for (;;) {
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        // The listening socket is non-blocking, so the loop ends here once no connection is
        // waiting.
        if (fd < 0) return any;
        any = true;
        uid_t uid = 0;
        if (!ReadPeerUid(fd, uid) || uid != ::geteuid()) {
            ::close(fd);  // another user's connection is closed unread
            continue;
        }
        auto c = std::make_unique<Conversation>();
        c->id = m_nextId++;
        c->fd = fd;
        m_conversations.push_back(std::move(c));
    }
}

// Empties each socket, then cuts its input into whole frames. A partial one stays in input for a
// later pass: with a length of 28, nothing is queued until 32 bytes are there.
bool DdeServerSocket::ReadAll() {
    bool any = false;
    std::vector<std::uint64_t> gone;
    for (const auto& c : m_conversations) {
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::recv(c->fd, chunk, sizeof chunk, 0);
            if (n > 0) {
                c->input.append(chunk, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) gone.push_back(c->id);
            break;
        }
        while (c->input.size() >= 4) {
            u32 len = 0;
            Reader r(c->input);
            r.U32(len);
            if (len > kDdeMaxFrame) {
                gone.push_back(c->id);
                break;
            }
            if (c->input.size() < 4 + static_cast<std::size_t>(len)) break;
            // The queue holds an id and a copy, not a pointer, because the conversation may be
            // gone by the time the frame is run.
            m_pending.push_back(Pending{c->id, c->input.substr(4, len)});
            c->input.erase(0, 4 + static_cast<std::size_t>(len));
            any = true;
        }
    }
    // Dropping waits until here because Drop erases from the list the loop above walks.
    for (std::uint64_t id : gone) Drop(id);
    return any || !gone.empty();
}

// Sends what each client takes of its waiting replies without ever waiting for it; a client
// that has gone is dropped. True when something left or someone went.
bool DdeServerSocket::WriteWaiting() {
    bool any = false;
    std::vector<std::uint64_t> gone;
    for (const auto& c : m_conversations) {
        while (!c->output.empty()) {
            const ssize_t n =
                ::send(c->fd, c->output.data(), c->output.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                // The socket may take only a part; the rest stays at the front, so replies keep
                // their order.
                c->output.erase(0, static_cast<std::size_t>(n));
                any = true;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) gone.push_back(c->id);
            break;
        }
    }
    for (std::uint64_t id : gone) Drop(id);
    return any || !gone.empty();
}

bool DdeServerSocket::Poll(int timeoutMs) {
    if (m_state != State::Serving) return false;
    std::vector<pollfd> fds;
    if (m_listen >= 0) fds.push_back(pollfd{m_listen, POLLIN, 0});
    for (const auto& c : m_conversations)
        fds.push_back(
            pollfd{c->fd, static_cast<short>(c->output.empty() ? POLLIN : POLLIN | POLLOUT), 0});
    // Work already waiting is not kept waiting for input.
    const bool runnable = CanRunPending();
    // With a zero timeout poll only looks, so a queued transaction is not held up for timeoutMs.
    const int ready = ::poll(fds.data(), fds.size(), runnable ? 0 : timeoutMs);
    bool any = false;
    if (ready > 0) {
        any = AcceptAll();
        any = ReadAll() || any;
        any = WriteWaiting() || any;
    }
    if (CanRunPending()) {
        RunPending();
        any = true;
    }
    return any;
}

// A transaction runs only from the program's own loop: in a nested one, the code that opened
// the box or dialog is half way through its work on some document, which a command must not
// close, save or change under it. Clients wait, as they wait for a command's own question.
bool DdeServerSocket::CanRunPending() const {
    // The m_dispatching test covers a callback that calls Poll itself: its clients are still read
    // and written, but a second transaction never starts inside the first.
    return !m_dispatching && !m_pending.empty() && ModalLoops() == 0;
}

void DdeServerSocket::RunPending() {
    // Tested again for each frame, since a callback can change both the queue and the loop count.
    while (!m_pending.empty() && ModalLoops() == 0) {
        // Taken off the queue before it runs: the callback may re-enter Poll, which can add to
        // m_pending or remove from it.
        Pending next = std::move(m_pending.front());
        m_pending.pop_front();
        Conversation* c = Find(next.conversation);
        if (c == nullptr) continue;
        DdeTransaction t;
        if (!DecodeDdeTransaction(next.frame, t)) {
            Drop(next.conversation);
            continue;
        }
        // The callback may re-enter Poll and drop this conversation, so after it only the id is
        // used and c is looked up anew.
        const std::uint64_t id = c->id;
        DdeAnswer answer;
        bool refused = false;
        if (!c->connected) {
            if (t.type != XTYP_CONNECT) {
                Drop(id);
                continue;
            }
            c->service = t.service;
            c->topic = t.topic;
            m_dispatching = true;
            answer = m_callback(t);
            m_dispatching = false;
            // A connect answered with 0 is still replied to, and the connection is closed after
            // that reply.
            refused = answer.value == 0;
            if (Conversation* still = Find(id)) still->connected = !refused;
        } else if (t.type == XTYP_CONNECT) {
            refused = false;  // one conversation per connection: a second connect is answered 0
        } else {
            // Service and topic are those of the accepted connect, whatever this frame says, so a
            // client cannot switch to another topic midway.
            t.service = c->service;
            t.topic = c->topic;
            m_dispatching = true;
            answer = m_callback(t);
            m_dispatching = false;
        }
        Reply(id, answer);
        if (refused) Drop(id);
    }
}

// The reply joins those the client has not taken; what the socket takes now goes at once, the
// rest when the host sees room. The loop never waits for a client that does not read.
void DdeServerSocket::Reply(std::uint64_t id, const DdeAnswer& answer) {
    Conversation* c = Find(id);
    if (c == nullptr) return;
    c->output += Framed(EncodeDdeAnswer(answer));
    WriteWaiting();
    // WriteWaiting drops clients that have gone, this one perhaps among them, so the earlier
    // pointer may be dead.
    c = Find(id);
    if (c != nullptr && c->output.size() > kDdeMaxWaitingOutput) Drop(id);
}

// --- the client ------------------------------------------------------------------------------------

int DdeClientTransact(const std::string& socketPath, const DdeTransaction& t, DdeAnswer& out, int timeoutMs) {
    sockaddr_un addr{};
    if (!FillAddress(socketPath, addr)) return 2;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 2;
    // Closes the descriptor on each return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return 2;
    DdeTransaction connect;
    connect.type = XTYP_CONNECT;
    connect.service = t.service;
    connect.topic = t.topic;
    std::string payload;
    DdeAnswer accepted;
    // A server that closes at once has refused us (another user, or not its service); one
    // that says nothing in time is there but busy.
    Io io = WriteAll(fd, Framed(EncodeDdeTransaction(connect)), timeoutMs);
    if (io == Io::Done) io = ReadFrame(fd, payload, timeoutMs);
    if (io == Io::Closed) return 2;
    if (io != Io::Done || !DecodeDdeAnswer(payload, accepted)) return 3;
    if (accepted.value == 0) return 2;
    // From here even a closed connection gives 3, not 2: the server had accepted, and the command
    // may already have run.
    if (WriteAll(fd, Framed(EncodeDdeTransaction(t)), timeoutMs) != Io::Done) return 3;
    if (ReadFrame(fd, payload, timeoutMs) != Io::Done || !DecodeDdeAnswer(payload, out)) return 3;
    return 0;
}

}  // namespace pl
