// How a file that is written in place of another reaches the disk: parts sent as they are
// written, a thread that empties the disk's cache meanwhile, the closing sync, the temporary
// file beside the target and the steps that put it in the target's place. The system calls
// go through DiskHost, which tests replace to make the disk fail on demand.
#pragma once
#include "platform/core.h"
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace pl {

// The steps of putting a written and synced file in its target's place, in their order.
enum class CommitStep { Backup, Replace, SyncFolder };

class DiskHost {
public:
    virtual ~DiskHost() = default;

    // How many bytes of a file go to the disk at a time while it is written.
    virtual std::size_t WriteBackPart() const;
    // Starts sending the range to the disk without waiting for it.
    virtual bool StartWriteBack(int fd, i64 from, i64 length);
    // Waits until the range has reached the disk.
    virtual bool WaitWriteBack(int fd, i64 from, i64 length);
    // The file's data (and what reading it back needs) onto the disk.
    virtual bool SyncData(int fd);
    // The file's data and all its attributes onto the disk.
    virtual bool SyncFile(int fd);
    // The folder's entries onto the disk, so that a rename or a link in it lasts. A folder that
    // cannot be opened to be synced (one the user may write but not read) counts as one whose
    // file system cannot sync folders: its entries go with the files.
    virtual bool SyncFolder(const std::string& dir);
    // The folder opened for its sync; -1 with errno set when it cannot be.
    virtual int OpenFolder(const std::string& dir);
    // A second name for a file; false also where the file system has no such thing. errno
    // tells which: EEXIST when the name is taken, another where links are refused.
    virtual bool LinkFile(const std::string& from, const std::string& to);
    // An open-file-description lock over the whole file (exclusive: a write lock); false with
    // errno set: one LockUnsupported knows where the file system gives no such locks.
    virtual bool LockFile(int fd, bool exclusive);
    // One write of a copy; what write(2) answers.
    virtual long WriteFile(int fd, const void* data, std::size_t size);
    // Throws std::system_error when the system has no thread to give, as std::thread does.
    virtual std::thread StartThread(std::function<void()> work);
    virtual void JoinThread(std::thread& thread);
    // Asked before each step of a commit: false stops it there, leaving the disk as a process
    // killed at that moment would.
    virtual bool GoOn(CommitStep step);
};

DiskHost* GetDiskHost();               // never null: the system's unless one was set
DiskHost* SetDiskHost(DiskHost* host);  // null: the system's again; returns the previous one
inline DiskHost* InstallGlobal(DiskHost* host) { return SetDiskHost(host); }

// A file on its way to the disk while it is written: each part is sent as it is complete and
// the one before it waited for, so the disk works along with the writer and is never more than
// a part behind; every few parts a thread of its own empties the disk's cache, a wait that grows
// with what the cache holds and would otherwise hold the writer at the closing sync.
class TWriteBack {
public:
    TWriteBack(int fd, i64 start, std::size_t part);
    ~TWriteBack();  // stops the thread; what it found is lost unless Stop was asked
    TWriteBack(const TWriteBack&) = delete;
    TWriteBack& operator=(const TWriteBack&) = delete;

    std::size_t Part() const { return m_part; }
    // The file up to here is known to have reached the disk.
    i64 Reached() const { return m_waited; }
    // The file now reaches up to end on the system's side (the caller's buffer is flushed).
    // False once any part is known not to have reached the disk.
    [[nodiscard]] bool Written(i64 end);
    // Stops the thread and waits for it: false when anything it or a part met went wrong.
    [[nodiscard]] bool Stop();
    // Stop, then the closing sync of the whole file.
    [[nodiscard]] bool Finish();

private:
    class Flusher;

    DiskHost* m_host;
    int m_fd;
    std::size_t m_part;
    i64 m_sent;    // the file up to here is on its way to the disk
    i64 m_waited;  // and up to here has reached it
    int m_partsSent = 0;
    bool m_failed = false;
    bool m_noThread = false;  // the system gave none: the closing sync does the work alone
    std::unique_ptr<Flusher> m_flusher;
};

// The temporary file a save writes beside its target. It is held with an open-file-description
// write lock from the moment it has its name until it is renamed or removed, which tells a later
// save (of this process or another) that it is still being written. Where the file system gives
// no such locks it is written without one: no save can lock it to clean it away either.
class TSaveTemp {
public:
    static constexpr const char* kPrefix = ".kelsave.";  // then six letters or digits

    TSaveTemp() = default;
    ~TSaveTemp();  // removes the file unless it was committed or left
    TSaveTemp(const TSaveTemp&) = delete;
    TSaveTemp& operator=(const TSaveTemp&) = delete;

    // Creates the empty file in the target's folder, with the target's permissions when it
    // exists. False when the folder cannot take it.
    [[nodiscard]] bool Create(const std::string& target);
    const std::string& Path() const { return m_path; }
    // Open for writing while the file is held; -1 before Create and after it is let go.
    int Descriptor() const { return m_lock; }
    // Renames it over target and lets go of it; false leaves it as it was.
    [[nodiscard]] bool RenameOver(const std::string& target);
    void Remove();
    // Lets go of it without removing it, as a process killed now would.
    void Leave();

private:
    std::string m_path;
    int m_lock = -1;
};

// Removes the temporary files of saves in dir that are no longer written: those of this
// program's naming that no save holds. Others' files and folders are never touched.
void RemoveLeftSaveTemps(const std::string& dir);

// Whether a second name for the file would be refused in its folder (links not supported or
// not allowed): tried under a temporary name, which is removed at once.
bool LinksRefused(const std::string& file);

// Puts the content of the regular file from under the name to, in one step, so that to holds
// what it held before or all of from at every instant: a second name made under a temporary
// name and renamed onto to, or where links are refused a copy with from's permissions written
// under a temporary name of a save, sent to the disk in parts as it is written, synced, then
// renamed onto to. copied (when given) is told the bytes of the copy that reached the disk so
// far. False leaves to as it was and nothing else behind.
bool KeepUnderName(const std::string& from, const std::string& to,
                   const std::function<void(u64 copied, u64 size)>& copied = {});

}  // namespace pl
