#include "platform/disk.h"
#include "platform/fs.h"
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <random>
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
    const int fd = OpenFolder(dir);
    // A folder the user may write but not read: the rename in it stands all the same.
    if (fd < 0) return errno == EACCES || errno == EPERM;
    // Some file systems cannot sync a folder at all; their entries go with the files.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    ::close(fd);
    return ok;
}

int DiskHost::OpenFolder(const std::string& dir) {
    return ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool DiskHost::LinkFile(const std::string& from, const std::string& to) {
    return ::link(from.c_str(), to.c_str()) == 0;
}

bool DiskHost::LockFile(int fd, bool exclusive) {
    return SetOfdLock(fd, exclusive ? F_WRLCK : F_RDLCK);
}

long DiskHost::WriteFile(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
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
        // Without such locks the file is written unlocked; any other failure is a cleaner's
        // lock, and that cleaner removes the file.
        const bool refused = !GetDiskHost()->LockFile(fd, true) && !LockUnsupported(errno);
        if (refused || !NameLeadsTo(path, fd)) {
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
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && GetDiskHost()->LockFile(fd, false) &&
            NameLeadsTo(path, fd))
            ::unlink(path.c_str());
        ::close(fd);
    }
}

namespace {

// A name of the save's own kind that nothing in the folder has yet, for a second name.
std::string FreeTempName(const std::string& folder) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string name = folder + TSaveTemp::kPrefix;
    for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
    return name;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// A second name for from under to: made there at once where to is free, else under a
// temporary name renamed onto to, so that to never stands empty. A cleaner of another save may
// remove the unlocked temporary name meanwhile; it is then made anew. 1: done; 0: failed; -1:
// links are refused here.
int LinkOnto(DiskHost& disk, const std::string& from, const std::string& to) {
    if (disk.LinkFile(from, to)) return 1;
    if (errno != EEXIST) return -1;
    // A rename between two names of one file does nothing and would leave the temporary name.
    if (SameFile(from, to)) return 1;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string temp = FreeTempName(FolderOf(to));
        if (!disk.LinkFile(from, temp)) {
            if (errno == EEXIST) continue;
            return -1;
        }
        if (::rename(temp.c_str(), to.c_str()) == 0) return 1;
        const int error = errno;
        ::unlink(temp.c_str());
        if (error != ENOENT) return 0;
    }
    return 0;
}

// The copy goes to the disk in parts as it is written, as a saved book does, so that the
// closing sync has at most a part left to wait for; copied is told what reached the disk.
bool CopyInto(int in, int out, u64 size, const std::function<void(u64, u64)>& copied) {
    DiskHost* disk = GetDiskHost();
    const std::size_t part = std::max<std::size_t>(disk->WriteBackPart(), 1);
    std::vector<char> buffer(std::min(part, std::size_t{1} << 20));
    TWriteBack writeBack(out, 0, part);
    u64 done = 0;
    u64 sent = 0;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (ssize_t put = 0; put < got;) {
            const long n =
                disk->WriteFile(out, buffer.data() + put, static_cast<std::size_t>(got - put));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            put += n;
        }
        done += static_cast<u64>(got);
        if (done - sent < part) continue;
        if (!writeBack.Written(static_cast<i64>(done))) return false;
        sent = done;
        if (copied) copied(static_cast<u64>(writeBack.Reached()), size);
    }
    if (!writeBack.Finish()) return false;
    if (copied) copied(done, size);
    return true;
}

}  // namespace

bool LinksRefused(const std::string& file) {
    DiskHost* disk = GetDiskHost();
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string temp = FreeTempName(FolderOf(file));
        if (disk->LinkFile(file, temp)) {
            ::unlink(temp.c_str());
            return false;
        }
        if (errno != EEXIST) return true;
    }
    return false;
}

bool KeepUnderName(const std::string& from, const std::string& to,
                   const std::function<void(u64, u64)>& copied) {
    const int linked = LinkOnto(*GetDiskHost(), from, to);
    if (linked >= 0) return linked == 1;
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st {};
    TSaveTemp copy;
    bool ok = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode) && copy.Create(to) &&
              ::fchmod(copy.Descriptor(), st.st_mode & 07777) == 0;
    // Its closing sync covers the permissions too.
    ok = ok && CopyInto(in, copy.Descriptor(), static_cast<u64>(st.st_size), copied);
    ::close(in);
    // Renamed only once complete and synced: to holds the older content until then.
    return ok && copy.RenameOver(to);
}

}  // namespace pl
