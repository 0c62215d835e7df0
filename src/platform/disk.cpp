#include "platform/disk.h"
#include "platform/fs.h"
#include <cerrno>
#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace pl {

namespace {

DiskHost& SystemDisk() {
    static DiskHost host;
    return host;
}

DiskHost*& CurrentDisk() {
    static DiskHost* host = nullptr;
    return host;
}

// The name still leads to the file behind the descriptor: nobody removed or replaced it.
bool NameLeadsTo(const std::string& path, int fd) {
    struct stat byName {}, byFd {};
    return ::lstat(path.c_str(), &byName) == 0 && ::fstat(fd, &byFd) == 0 &&
           byName.st_dev == byFd.st_dev && byName.st_ino == byFd.st_ino;
}

bool IsSaveTempName(const std::string& name) {
    const std::string prefix = TSaveTemp::kPrefix;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

DiskHost* GetDiskHost() {
    DiskHost* host = CurrentDisk();
    return host != nullptr ? host : &SystemDisk();
}

DiskHost* SetDiskHost(DiskHost* host) {
    DiskHost* previous = CurrentDisk();
    CurrentDisk() = host;
    return previous;
}

// Each part waits for the disk a few hundredths of a second at most; smaller parts cost more
// waits in all.
std::size_t DiskHost::WriteBackPart() const { return std::size_t{16} << 20; }

bool DiskHost::StartWriteBack(int fd, i64 from, i64 length) {
    return ::sync_file_range(fd, from, length, SYNC_FILE_RANGE_WRITE) == 0;
}

bool DiskHost::WaitWriteBack(int fd, i64 from, i64 length) {
    constexpr unsigned kWait = SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    return ::sync_file_range(fd, from, length, kWait) == 0;
}

bool DiskHost::SyncData(int fd) { return ::fdatasync(fd) == 0; }

bool DiskHost::SyncFile(int fd) { return ::fsync(fd) == 0; }

bool DiskHost::SyncFolder(const std::string& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Some file systems cannot sync a folder at all; their entries go with the files.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    ::close(fd);
    return ok;
}

bool DiskHost::LinkFile(const std::string& from, const std::string& to) {
    return ::link(from.c_str(), to.c_str()) == 0;
}

std::thread DiskHost::StartThread(std::function<void()> work) { return std::thread(std::move(work)); }

void DiskHost::JoinThread(std::thread& thread) { thread.join(); }

bool DiskHost::GoOn(CommitStep) { return true; }

// Empties the disk's cache for the file on a thread of its own. What it finds wrong is kept
// for Stop: the kernel tells a write-back failure once per open file, and the thread took it.
class TWriteBack::Flusher {
public:
    Flusher(DiskHost* host, int fd) : m_host(host), m_fd(fd) {}
    ~Flusher() { (void)Stop(); }
    Flusher(const Flusher&) = delete;
    Flusher& operator=(const Flusher&) = delete;

    // With a first request already waiting. Throws when no thread can be had.
    void Start() {
        m_asked = true;
        m_thread = m_host->StartThread([this] { Run(); });
    }
    void Ask() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_asked = true;
        }
        m_wake.notify_one();
    }
    bool Failed() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_failed;
    }
    // Joined first: a sync still running could fail after any earlier look.
    bool Stop() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable()) m_host->JoinThread(m_thread);
        return !Failed();
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || m_asked; });
            // What is still asked at the end is the closing sync's.
            if (m_stop) return;
            m_asked = false;
            lock.unlock();
            const bool ok = m_host->SyncData(m_fd);
            lock.lock();
            if (!ok) m_failed = true;
        }
    }

    DiskHost* const m_host;
    const int m_fd;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_asked = false;
    bool m_stop = false;
    bool m_failed = false;
    std::thread m_thread;
};

TWriteBack::TWriteBack(int fd, i64 start, std::size_t part)
    : m_host(GetDiskHost()), m_fd(fd), m_part(part), m_sent(start), m_waited(start) {}

TWriteBack::~TWriteBack() = default;

bool TWriteBack::Written(i64 end) {
    if (m_failed) return false;
    if (end <= m_sent) return true;
    if (!m_host->StartWriteBack(m_fd, m_sent, end - m_sent) ||
        (m_sent > m_waited && !m_host->WaitWriteBack(m_fd, m_waited, m_sent - m_waited))) {
        m_failed = true;
        return false;
    }
    m_waited = m_sent;
    m_sent = end;
    constexpr int kPartsPerFlush = 3;
    if (++m_partsSent % kPartsPerFlush != 0 || m_noThread) return true;
    if (m_flusher != nullptr) {
        m_flusher->Ask();
        return !m_flusher->Failed();
    }
    auto flusher = std::make_unique<Flusher>(m_host, m_fd);
    try {
        flusher->Start();
    } catch (const std::system_error&) {
        // Without the thread the closing sync empties the whole cache itself: slower, as safe.
        m_noThread = true;
        return true;
    }
    m_flusher = std::move(flusher);
    return true;
}

bool TWriteBack::Stop() {
    if (m_flusher != nullptr) {
        if (!m_flusher->Stop()) m_failed = true;
        m_flusher.reset();
    }
    return !m_failed;
}

bool TWriteBack::Finish() { return Stop() && m_host->SyncFile(m_fd); }

TSaveTemp::~TSaveTemp() { Remove(); }

bool TSaveTemp::Create(const std::string& target) {
    Remove();
    struct stat st {};
    mode_t mode;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const std::string pattern = FolderOf(target) + kPrefix + "XXXXXX";
    // A cleaner of another save may take a new name in the instant before it is locked; then
    // the name is given up for another.
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) return false;
        const std::string path = name.data();
        if (!SetOfdLock(fd, F_WRLCK) || !NameLeadsTo(path, fd)) {
            ::close(fd);
            continue;
        }
        if (::fchmod(fd, mode) != 0) {
            ::unlink(path.c_str());
            ::close(fd);
            return false;
        }
        m_path = path;
        m_lock = fd;
        return true;
    }
    return false;
}

bool TSaveTemp::RenameOver(const std::string& target) {
    if (m_path.empty() || ::rename(m_path.c_str(), target.c_str()) != 0) return false;
    // Only now: before, a cleaner could take the unlocked file for a killed save's.
    m_path.clear();
    ::close(m_lock);
    m_lock = -1;
    return true;
}

void TSaveTemp::Remove() {
    if (!m_path.empty()) ::unlink(m_path.c_str());
    Leave();
}

void TSaveTemp::Leave() {
    m_path.clear();
    if (m_lock >= 0) ::close(m_lock);
    m_lock = -1;
}

void RemoveLeftSaveTemps(const std::string& dir) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d))
        if (IsSaveTempName(e->d_name)) names.push_back(e->d_name);
    ::closedir(d);
    for (const std::string& name : names) {
        const std::string path = dir + name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // A save that is writing holds its write lock, which no read lock gets past. Held
        // until the name is gone, the read lock keeps a new save from taking the file meanwhile.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && SetOfdLock(fd, F_RDLCK) && NameLeadsTo(path, fd))
            ::unlink(path.c_str());
        ::close(fd);
    }
}

bool CopyFileSynced(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        ::close(in);
        return false;
    }
    std::vector<char> buffer(std::size_t{1} << 20);
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) {
                ok = false;
                break;
            }
            done += put;
        }
        if (!ok) break;
    }
    ok = ok && GetDiskHost()->SyncFile(out);
    ok = ::close(out) == 0 && ok;
    ::close(in);
    if (!ok) ::unlink(to.c_str());
    return ok;
}

}  // namespace pl
