// The buffered file behind every file the program reads or writes. Failures are reported
// by a false result; nothing is shown at this level.
#pragma once
#include "base/cstringa.h"
#include "base/filepath.h"
#include "platform/core.h"
#include <cstdio>
#include "platform/disk.h"
#include "platform/fs.h"
#include <memory>

class CStringWBase;

class TipoFile {
public:
    static constexpr int kStreamBuffer = 8192;

    explicit TipoFile(const CStringA& path);
    virtual ~TipoFile();
    TipoFile(const TipoFile&) = delete;
    TipoFile& operator=(const TipoFile&) = delete;

    // Remembers whether the stream was in error and clears its error and end indications.
    virtual void ClearError();
    // mode 0 "r", 1 "w", 2 "a", 3 "r+", 4 "w+", 5 "a+"; a null text opens untranslated ("b"),
    // any other text in text mode ("t"), which on this system translates nothing.
    [[nodiscard]] virtual bool Open(int mode, const char* text);

    bool SetPath(const CStringA& path);  // false while open
    void GetPath(CStringA& out) const { out = m_path; }
    CStringA GetFullPath() const;
    bool Exists() const;
    bool IsOpen() const { return m_stream != nullptr; }
    const CStringA& Mode() const { return m_mode; }
    int ErrorIndication() const { return m_error; }

    [[nodiscard]] bool Close();

    [[nodiscard]] bool ReadBlock(void* buffer, int size, int count);
    [[nodiscard]] bool ReadByte(char& out);
    // Reads up to size bytes; the count read, 0 at the end or on an error (see ErrorIndication).
    [[nodiscard]] int ReadChunk(char* buffer, int size);
    [[nodiscard]] bool ReadText(CStringA& out, int n);
    [[nodiscard]] bool ReadWideText(CStringWBase& out, int n);  // n UTF-16 units, little-endian

    [[nodiscard]] bool WriteBlock(const void* buffer, int size, int count);
    [[nodiscard]] bool WriteText(const CStringA& text);
    [[nodiscard]] bool WriteWideText(const CStringWBase& text);
    [[nodiscard]] bool WriteNewLine();

    // Flushes the stream and has the system write the file to disk, so that a save can
    // replace the old file only once the new one is safe. False without a stream.
    [[nodiscard]] bool SyncToDisk();
    // From here, the bytes written go to the disk a part of that many bytes at a time as they
    // are written (0: only at SyncToDisk), so that a large file's way to the disk takes its
    // time along with the writing rather than all at the closing sync. A part that could not
    // go fails the write that sent it, or else the closing sync.
    void SyncEvery(std::size_t part);

    [[nodiscard]] virtual bool Seek(long position);
    virtual long Tell() const;

    // While a document is open its file is held by a read-only handle that keeps other
    // instances from writing it. False while the stream is open or the file is missing.
    bool OpenLockHandle();
    bool CloseLockHandle();
    bool HasLockHandle() const { return m_lockHandle >= 0; }

    // The open stream's file as the disk has it now; false when not open.
    bool IdentifyOpen(pl::FileIdentity& out) const;
    // The document's file as it was read or last saved. Where locks keep no second writer
    // out, a save compares it with the file now under the name before replacing that.
    void SetKnownIdentity(const pl::FileIdentity& id) {
        m_known = id;
        m_hasKnown = true;
    }
    // True when a file stands under path that is not the one read or last saved, or that
    // was written since; false when nothing is known.
    bool ChangedOnDisk(const CStringA& path) const;

    static CStringA BuildMode(int mode, const char* text);

protected:
    // Up to size bytes into buffer, the count read; the end of the file is no error here.
    std::size_t ReadAvailable(void* buffer, std::size_t size);

private:
    void FreeBuffers();
    [[nodiscard]] bool StopWriteBack();  // false when it found the file could not go to the disk

    i32 m_reserved1 = 0;
    i32 m_reserved2 = 0;
    i32 m_error = 0;
    CStringA m_reservedText;
    CStringA m_path;
    CStringA m_mode;
    int m_lockHandle = -1;  // -1: none
    pl::FileIdentity m_known;
    bool m_hasKnown = false;
    std::FILE* m_stream = nullptr;
    std::size_t m_unsynced = 0;  // bytes written since the last part went
    bool m_syncFailed = false;   // by a write-back SyncEvery ended
    std::unique_ptr<pl::TWriteBack> m_writeBack;
    std::unique_ptr<char[]> m_streamBuffer;
    std::unique_ptr<char[]> m_readBuffer;
    u32 m_readCapacity = 0;
    std::unique_ptr<WChar[]> m_wideBuffer;
    u32 m_wideCapacity = 0;              // in units
};
