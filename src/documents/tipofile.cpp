/*
 * Wraps one C stdio stream on a path, with an optional write-back to the disk and a separate lock
 * handle. Open drops whatever the object held, turns the path into a file system name and gives
 * the stream its buffer. Reads and writes go through that stream and leave the cause of a failure
 * in m_error by way of ClearError. Close ends the write-back, closes the stream and frees the
 * buffers, in that order. Stream and lock handle exclude each other: Open releases the lock, and
 * OpenLockHandle refuses while a stream is open.
 */
#include "documents/tipofile.h"
#include "base/cstringw.h"
#include "platform/disk.h"
#include "platform/fs.h"
#include <bit>
#include <new>
#include <sys/stat.h>
#include <vector>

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
    // The indication has to be fetched before clearerr wipes it. ferror does not report the end of
    // a file, so after a short read m_error stays 0 at the end and is nonzero on a real error.
    m_error = std::ferror(m_stream);
    std::clearerr(m_stream);
}

CStringA TipoFile::BuildMode(int mode, const char* text) {
    static const char* const kModes[] = {"r", "w", "a", "r+", "w+", "a+"};
    CStringA out = mode >= 0 && mode <= 5 ? CStringA(kModes[mode]) : CStringA();
    // Mode 3 with a null text gives "r+b"; mode 7 gives just "b". The string serves Mode() alone,
    // since Open hands fopen an entry of its own table.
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
    // Asking the open descriptor rather than the path checks the very file that was opened.
    if (m_stream != nullptr && (::fstat(::fileno(m_stream), &st) != 0 || S_ISDIR(st.st_mode))) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    if (m_stream == nullptr) {
        ClearError();
        return false;
    }
    m_streamBuffer.reset(new (std::nothrow) char[kStreamBuffer]);
    // setvbuf has to come before the first read or write. When the allocation fails, the stream
    // simply keeps the library's own buffering, so Open still succeeds.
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

bool TipoFile::StopWriteBack() {
    bool ok = !m_syncFailed;
    // Stop stands left of the && so that it runs even when a failure is already known. Both the
    // object and the flag are reset, so a later stream does not inherit the failure.
    if (m_writeBack != nullptr) ok = m_writeBack->Stop() && ok;
    m_writeBack.reset();
    m_syncFailed = false;
    return ok;
}

bool TipoFile::Close() {
    // The write-back works on the stream's descriptor, so it must end before fclose gives that
    // descriptor up.
    bool ok = StopWriteBack();
    if (m_stream != nullptr) {
        // fclose still flushes buffered bytes, so a full disk may show up here for the first time.
        ok = std::fclose(m_stream) == 0 && ok;
        m_stream = nullptr;
    }
    // The stream uses m_streamBuffer until fclose returns; freeing it earlier would leave the
    // final flush reading freed memory.
    FreeBuffers();
    return ok;
}

bool TipoFile::ReadBlock(void* buffer, int size, int count) {
    if (m_stream == nullptr || buffer == nullptr || size <= 0 || count <= 0) return false;
    // Success means at least one whole item, not all of them: with size 4, count 10 and 12 bytes
    // left, 3 items arrive and the result is true.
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
    // The qualified call bypasses any override of the virtual ClearError.
    if (got < size) TipoFile::ClearError();
    return got;
}

bool TipoFile::ReadText(CStringA& out, int n) {
    out.Clear();
    if (m_stream == nullptr) return false;
    if (n == 0) return true;
    if (n < 0) return false;
    const u32 want = static_cast<u32>(n);
    // The >= keeps one byte for the closing zero. A first request for 100 bytes allocates 612,
    // which serves requests up to 611; 612 allocates anew.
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
    // Items are two bytes long, so an odd byte at the end is not counted: 5 bytes left give 2
    // units.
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
    if (m_writeBack == nullptr) return true;
    m_unsynced += static_cast<std::size_t>(size) * static_cast<std::size_t>(count);
    // Bytes add up until a part is full. With a part of 1000 and writes of 400, the first two
    // return here and the third, at 1200, goes on to the flush.
    if (m_unsynced < m_writeBack->Part()) return true;
    m_unsynced = 0;
    // The bytes must leave the stream's buffer before the write-back is told the position they
    // reach.
    if (std::fflush(m_stream) != 0) {
        ClearError();
        return false;
    }
    return m_writeBack->Written(::ftello(m_stream));
}

void TipoFile::SyncEvery(std::size_t part) {
    // A failure met so far stays for the closing sync to report.
    if (m_writeBack != nullptr && !m_writeBack->Stop()) m_syncFailed = true;
    m_writeBack.reset();
    m_unsynced = 0;
    if (m_stream == nullptr || part == 0) return;
    // Counting starts at the present position, so what was written earlier is left to the closing
    // sync; an unknown position counts as 0.
    const off_t at = ::ftello(m_stream);
    m_writeBack = std::make_unique<pl::TWriteBack>(::fileno(m_stream), at > 0 ? at : 0, part);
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
    // The bytes are laid out low half first by hand, which gives the same file on any machine: the
    // unit 0x20AC goes out as AC 20.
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
    bool ok = std::fflush(m_stream) == 0 && !m_syncFailed;
    // Finish runs even after a failed flush, whereas the plain sync is skipped once something has
    // failed.
    if (m_writeBack != nullptr) ok = m_writeBack->Finish() && ok;
    else ok = ok && pl::GetDiskHost()->SyncFile(::fileno(m_stream));
    m_unsynced = 0;
    if (!ok) ClearError();
    return ok;
}

bool TipoFile::Seek(long position) {
    return m_stream != nullptr && std::fseek(m_stream, position, SEEK_SET) == 0;
}

long TipoFile::Tell() const { return m_stream != nullptr ? std::ftell(m_stream) : -1; }

bool TipoFile::OpenLockHandle() {
    if (m_stream != nullptr || !Exists()) return false;
    // An earlier handle is released first, or it would leak when the member is overwritten.
    CloseLockHandle();
    m_lockHandle = pl::OpenReadLock(ToFileSystemPath(ToOemFileName(m_path)));
    return m_lockHandle >= 0;
}

bool TipoFile::IdentifyOpen(pl::FileIdentity& out) const {
    return m_stream != nullptr && pl::IdentifyOpenFile(::fileno(m_stream), out);
}

bool TipoFile::ChangedOnDisk(const CStringA& path) const {
    if (!m_hasKnown) return false;
    pl::FileIdentity now;
    // A file that is gone lost nothing a save would write over.
    if (!pl::IdentifyFile(ToFileSystemPath(ToOemFileName(path)), now)) return false;
    return !(now == m_known);
}

bool TipoFile::CloseLockHandle() {
    if (m_lockHandle >= 0) pl::CloseHandle(m_lockHandle);
    m_lockHandle = -1;
    return true;
}
