// A disk that fails on demand, installed for a scope: what is not made to fail goes to the
// system's own calls. Parts are small, so that a small document's save sends many of them and
// starts the thread that empties the disk's cache.
//
// The kernel tells a write-back failure once per open file, to the first sync that asks; so
// does this disk with the failure of the flusher thread's sync, whenever it comes:
//     AtOnce            the sync fails as it is asked
//     WhenWriterGoesOn  it fails once the writer has sent its next part (or is stopping it)
//     WhenJoined        it fails only while the writer waits for the thread to end
// To make those moments certain, a started thread is inside its first sync before the writer
// goes on.
#pragma once
#include "platform/disk.h"
#include "platform/scopedinstall.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

class FaultyDisk : public pl::DiskHost {
public:
    enum class Fault { None, AtOnce, WhenWriterGoesOn, WhenJoined };

    Fault flusherSync = Fault::None;
    bool partFails = false;         // sending a part fails as it is asked
    bool closingSyncFails = false;  // the sync of the whole file fails
    bool noThread = false;          // the system has no thread to give
    bool noLinks = false;           // the file system has no second names
    bool noLocks = false;           // nor open-file-description locks
    int lockError = ENOLCK;         // what a refused lock says then
    bool folderUnreadable = false;  // the folder may be written but not read
    // Called with the bytes of each write of a backup copy, before it is made.
    std::function<void(std::size_t)> onCopyWrite;
    std::optional<pl::CommitStep> killBefore;  // the process is killed before that step
    std::size_t part = 512;

    FaultyDisk() : m_installed(this) {}

    int ThreadsAsked() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_threadsAsked;
    }
    int FlusherSyncs() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_flusherSyncs;
    }
    int ClosingSyncs() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_closingSyncs;
    }
    std::vector<pl::CommitStep> Steps() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_steps;
    }
    // Of the backup copy being written (the file of the last WriteFile): the bytes written,
    // and those known to have reached the disk, by a range waited for or a sync.
    u64 CopyWritten() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_copyWritten;
    }
    u64 CopyReached() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_copyReached;
    }

    std::size_t WriteBackPart() const override { return part; }
    bool StartWriteBack(int fd, i64 from, i64 length) override {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_writerWentOn = true;
        }
        m_changed.notify_all();
        return !partFails && DiskHost::StartWriteBack(fd, from, length);
    }
    bool WaitWriteBack(int fd, i64 from, i64 length) override {
        if (!DiskHost::WaitWriteBack(fd, from, length)) return false;
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (fd == m_copyFd)
            m_copyReached = std::max(m_copyReached, static_cast<u64>(from + length));
        return true;
    }
    bool SyncData(int fd) override {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_flusherSyncs;
        m_changed.notify_all();
        if (flusherSync == Fault::None || m_failureTold) {
            const u64 written = m_copyWritten;
            lock.unlock();
            if (!DiskHost::SyncData(fd)) return false;
            lock.lock();
            if (fd == m_copyFd) m_copyReached = std::max(m_copyReached, written);
            return true;
        }
        m_failureTold = true;
        if (flusherSync == Fault::WhenWriterGoesOn) {
            m_writerWentOn = false;
            m_changed.wait(lock, [this] { return m_writerWentOn || m_joining; });
        } else if (flusherSync == Fault::WhenJoined) {
            m_changed.wait(lock, [this] { return m_joining; });
        }
        return false;
    }
    bool SyncFile(int fd) override {
        u64 written = 0;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            ++m_closingSyncs;
            written = m_copyWritten;
        }
        if (closingSyncFails || !DiskHost::SyncFile(fd)) return false;
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (fd == m_copyFd) m_copyReached = std::max(m_copyReached, written);
        return true;
    }
    bool LinkFile(const std::string& from, const std::string& to) override {
        if (!noLinks) return DiskHost::LinkFile(from, to);
        errno = EPERM;
        return false;
    }
    bool LockFile(int fd, bool exclusive) override {
        if (!noLocks) return DiskHost::LockFile(fd, exclusive);
        errno = lockError;
        return false;
    }
    int OpenFolder(const std::string& dir) override {
        if (!folderUnreadable) return DiskHost::OpenFolder(dir);
        errno = EACCES;
        return -1;
    }
    long WriteFile(int fd, const void* data, std::size_t size) override {
        if (onCopyWrite) onCopyWrite(size);
        const long n = DiskHost::WriteFile(fd, data, size);
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (fd != m_copyFd) {
            m_copyFd = fd;
            m_copyWritten = m_copyReached = 0;
        }
        if (n > 0) m_copyWritten += static_cast<u64>(n);
        return n;
    }
    std::thread StartThread(std::function<void()> work) override {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_threadsAsked;
        if (noThread) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        const int syncs = m_flusherSyncs;
        const int ended = m_threadsEnded;
        lock.unlock();
        std::thread thread([this, work = std::move(work)] {
            work();
            {
                const std::lock_guard<std::mutex> guard(m_mutex);
                ++m_threadsEnded;
            }
            m_changed.notify_all();
        });
        lock.lock();
        m_changed.wait(lock, [&] { return m_flusherSyncs > syncs || m_threadsEnded > ended; });
        return thread;
    }
    void JoinThread(std::thread& thread) override {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_joining = true;
        }
        m_changed.notify_all();
        thread.join();
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_joining = false;
    }
    bool GoOn(pl::CommitStep step) override {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_steps.push_back(step);
        return step != killBefore;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_writerWentOn = false;
    bool m_joining = false;
    bool m_failureTold = false;
    int m_threadsAsked = 0;
    int m_threadsEnded = 0;
    int m_flusherSyncs = 0;
    int m_closingSyncs = 0;
    int m_copyFd = -1;
    u64 m_copyWritten = 0;
    u64 m_copyReached = 0;
    std::vector<pl::CommitStep> m_steps;
    ScopedInstall<pl::DiskHost> m_installed;  // last: the disk is whole before it is used
};
