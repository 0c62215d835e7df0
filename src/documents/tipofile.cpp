#include "documents/tipofile.h"
#include "base/cstringw.h"
#include "platform/fs.h"
#include <bit>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Empties the disk's cache for a file on a thread of its own, so that the writer goes on
// meanwhile: that wait grows with what the cache holds, and all at the closing sync it held a
// large save's bar still. What it finds wrong is kept, as the sync after it would not be told.
class TipoFile::Flusher {
public:
    explicit Flusher(int fd) : m_fd(fd), m_thread([this] { Run(); }) {}
    ~Flusher() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    Flusher(const Flusher&) = delete;
    Flusher& operator=(const Flusher&) = delete;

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

private:
    void Run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || m_asked; });
            // What is still asked at the end is the closing sync's.
            if (m_stop) return;
            m_asked = false;
            lock.unlock();
            const bool ok = ::fdatasync(m_fd) == 0;
            lock.lock();
            if (!ok) m_failed = true;
        }
    }

    const int m_fd;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_asked = false;
    bool m_stop = false;
    bool m_failed = false;
    std::thread m_thread;  // last: it starts with everything else in place
};

TipoFile::TipoFile(const CStringA& path) : m_path(path) {}

TipoFile::~TipoFile() {
    CloseLockHandle();
    // Writers close explicitly and check it; here nobody is left to tell.
    (void)Close();
}

void TipoFile::ClearError() {
    if (m_stream == nullptr) {
        m_error = 0;
        return;
    }
    m_error = std::ferror(m_stream);
    std::clearerr(m_stream);
}

CStringA TipoFile::BuildMode(int mode, const char* text) {
    static const char* const kModes[] = {"r", "w", "a", "r+", "w+", "a+"};
    CStringA out = mode >= 0 && mode <= 5 ? CStringA(kModes[mode]) : CStringA();
    return out + (text != nullptr ? "t" : "b");
}

bool TipoFile::Open(int mode, const char* text) {
    CloseLockHandle();
    (void)Close();  // a caller that wrote has closed and checked before reopening
    m_mode = BuildMode(mode, text);
    // A mode outside the six leaves only the "t" or "b", which no stream accepts.
    if (mode < 0 || mode > 5 || !m_path.HasText()) {
        ClearError();
        return false;
    }
    const std::string path = ToFileSystemPath(ToOemFileName(m_path));
    // The C library takes no "t"; text and binary are the same stream here.
    static const char* const kStdio[] = {"rb", "wb", "ab", "r+b", "w+b", "a+b"};
    m_stream = std::fopen(path.c_str(), kStdio[mode]);
    // A folder opens for reading here but is no file.
    struct stat st {};
    if (m_stream != nullptr && (::fstat(::fileno(m_stream), &st) != 0 || S_ISDIR(st.st_mode))) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    if (m_stream == nullptr) {
        ClearError();
        return false;
    }
    m_streamBuffer.reset(new (std::nothrow) char[kStreamBuffer]);
    if (m_streamBuffer != nullptr) std::setvbuf(m_stream, m_streamBuffer.get(), _IOFBF, kStreamBuffer);
    return true;
}

bool TipoFile::SetPath(const CStringA& path) {
    if (m_stream != nullptr) return false;
    m_path = path;
    return true;
}

CStringA TipoFile::GetFullPath() const { return ::GetFullPath(m_path); }

bool TipoFile::Exists() const { return FileExists(m_path); }

void TipoFile::FreeBuffers() {
    m_streamBuffer.reset();
    m_readBuffer.reset();
    m_readCapacity = 0;
    m_wideBuffer.reset();
    m_wideCapacity = 0;
}

bool TipoFile::StopFlusher() {
    const bool ok = m_flusher == nullptr || !m_flusher->Failed();
    m_flusher.reset();
    return ok;
}

bool TipoFile::Close() {
    bool ok = StopFlusher();
    if (m_stream != nullptr) {
        ok = std::fclose(m_stream) == 0;
        m_stream = nullptr;
    }
    FreeBuffers();
    return ok;
}

bool TipoFile::ReadBlock(void* buffer, int size, int count) {
    if (m_stream == nullptr || buffer == nullptr || size <= 0 || count <= 0) return false;
    if (std::fread(buffer, static_cast<std::size_t>(size), static_cast<std::size_t>(count), m_stream) == 0) {
        ClearError();
        return false;
    }
    return true;
}

bool TipoFile::ReadByte(char& out) {
    if (m_stream == nullptr) {
        out = 0;
        return false;
    }
    const int c = std::fgetc(m_stream);
    if (c == EOF) {
        ClearError();
        return false;
    }
    out = static_cast<char>(c);
    return true;
}

int TipoFile::ReadChunk(char* buffer, int size) {
    if (m_stream == nullptr || buffer == nullptr || size <= 0) return 0;
    const std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(size), m_stream);
    if (got < static_cast<std::size_t>(size)) ClearError();
    return static_cast<int>(got);
}

std::size_t TipoFile::ReadAvailable(void* buffer, std::size_t size) {
    if (m_stream == nullptr || buffer == nullptr || size == 0) return 0;
    const std::size_t got = std::fread(buffer, 1, size, m_stream);
    if (got < size) TipoFile::ClearError();
    return got;
}

bool TipoFile::ReadText(CStringA& out, int n) {
    out.Clear();
    if (m_stream == nullptr) return false;
    if (n == 0) return true;
    if (n < 0) return false;
    const u32 want = static_cast<u32>(n);
    if (want >= m_readCapacity) {
        m_readBuffer.reset(new (std::nothrow) char[want + 512]);
        m_readCapacity = m_readBuffer != nullptr ? want + 512 : 0;
        if (m_readBuffer == nullptr) return false;
    }
    const std::size_t got = std::fread(m_readBuffer.get(), 1, want, m_stream);
    if (got == 0) {
        ClearError();
        return false;
    }
    m_readBuffer[got] = 0;
    out.AssignChars(m_readBuffer.get(), static_cast<u32>(got));
    return true;
}

bool TipoFile::ReadWideText(CStringWBase& out, int n) {
    out.Clear();
    if (m_stream == nullptr) return false;
    if (n == 0) return true;
    if (n < 0) return false;
    const u32 want = static_cast<u32>(n);
    if (want >= m_wideCapacity) {
        m_wideBuffer.reset(new (std::nothrow) WChar[static_cast<std::size_t>(want) + 512]);
        m_wideCapacity = m_wideBuffer != nullptr ? want + 512 : 0;
        if (m_wideBuffer == nullptr) return false;
    }
    const std::size_t got = std::fread(m_wideBuffer.get(), 2, want, m_stream);
    if (got == 0) {
        ClearError();
        return false;
    }
    // Files are little-endian.
    if constexpr (std::endian::native == std::endian::big)
        for (std::size_t i = 0; i < got; ++i)
            m_wideBuffer[i] = static_cast<WChar>((m_wideBuffer[i] >> 8) | (m_wideBuffer[i] << 8));
    out.AssignChars(m_wideBuffer.get(), static_cast<u32>(got));
    return true;
}

bool TipoFile::WriteBlock(const void* buffer, int size, int count) {
    if (m_stream == nullptr || buffer == nullptr || size <= 0 || count <= 0) return false;
    // A short write is a failure too: a save must never take a cut file for a whole one.
    if (std::fwrite(buffer, static_cast<std::size_t>(size), static_cast<std::size_t>(count), m_stream) !=
        static_cast<std::size_t>(count)) {
        ClearError();
        return false;
    }
    if (m_syncPart == 0) return true;
    m_unsynced += static_cast<std::size_t>(size) * static_cast<std::size_t>(count);
    if (m_unsynced < m_syncPart) return true;
    m_unsynced = 0;
    return SendPart();
}

bool TipoFile::SendPart() {
    if (std::fflush(m_stream) != 0) {
        ClearError();
        return false;
    }
    // The part just written is sent on its way and the one before it waited for: the disk
    // works while the next rows are written and is never more than a part behind.
    const int fd = ::fileno(m_stream);
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    if (end <= m_sent) return true;
    constexpr unsigned kWait =
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    if (::sync_file_range(fd, m_sent, end - m_sent, SYNC_FILE_RANGE_WRITE) != 0 ||
        (m_sent > m_waited && ::sync_file_range(fd, m_waited, m_sent - m_waited, kWait) != 0))
        return false;
    m_waited = m_sent;
    m_sent = end;
    constexpr int kPartsPerFlush = 3;
    if (++m_partsSent % kPartsPerFlush != 0) return true;
    if (m_flusher == nullptr) m_flusher = std::make_unique<Flusher>(fd);
    m_flusher->Ask();
    return !m_flusher->Failed();
}

void TipoFile::SyncEvery(std::size_t part) {
    m_syncPart = part;
    m_unsynced = 0;
    const off_t at = m_stream != nullptr ? ::ftello(m_stream) : 0;
    m_sent = m_waited = at > 0 ? at : 0;
    m_partsSent = 0;
}

bool TipoFile::WriteText(const CStringA& text) {
    if (m_stream == nullptr) return false;
    if (!text.HasText()) return true;
    return WriteBlock(text.CStr(), 1, static_cast<int>(text.Length()));
}

bool TipoFile::WriteWideText(const CStringWBase& text) {
    if (m_stream == nullptr) return false;
    const u32 n = text.Length();
    if (n == 0) return true;
    std::vector<u8> bytes(2 * static_cast<std::size_t>(n));
    const WChar* units = text.CStr();
    for (u32 i = 0; i < n; ++i) {
        bytes[2 * i] = static_cast<u8>(units[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<u8>(units[i] >> 8);
    }
    return WriteBlock(bytes.data(), 2, static_cast<int>(n));
}

bool TipoFile::WriteNewLine() { return WriteText("\r\n"); }

bool TipoFile::SyncToDisk() {
    if (m_stream == nullptr) return false;
    if (!StopFlusher() || std::fflush(m_stream) != 0 || ::fsync(::fileno(m_stream)) != 0) {
        ClearError();
        return false;
    }
    m_unsynced = 0;
    return true;
}

bool TipoFile::Seek(long position) {
    return m_stream != nullptr && std::fseek(m_stream, position, SEEK_SET) == 0;
}

long TipoFile::Tell() const { return m_stream != nullptr ? std::ftell(m_stream) : -1; }

bool TipoFile::OpenLockHandle() {
    if (m_stream != nullptr || !Exists()) return false;
    CloseLockHandle();
    m_lockHandle = pl::OpenReadLock(ToFileSystemPath(ToOemFileName(m_path)));
    return m_lockHandle >= 0;
}

bool TipoFile::CloseLockHandle() {
    if (m_lockHandle >= 0) pl::CloseHandle(m_lockHandle);
    m_lockHandle = -1;
    return true;
}
