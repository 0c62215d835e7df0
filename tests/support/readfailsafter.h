// Bytes that read as a file and then fail, as a bad disk would, for one scope. They stand at
// the end of a file's only page, mapped into this process one page longer than the file. Read
// as a file, the process's own memory (Path(), from Offset()) gives the bytes, then an
// input/output error at the page that no file lies behind.
#pragma once
#include "support/tempdir.h"

#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

class ReadFailsAfter {
public:
    explicit ReadFailsAfter(const std::string& bytes) {
        const long page = ::sysconf(_SC_PAGESIZE);
        if (bytes.size() > static_cast<std::size_t>(page))
            throw std::invalid_argument("more than a page");
        std::string content(static_cast<std::size_t>(page) - bytes.size(), ' ');
        content += bytes;
        const int fd = ::open(m_dir.Write("page", content).c_str(), O_RDONLY);
        if (fd < 0) throw std::runtime_error("open failed");
        m_length = static_cast<std::size_t>(page) * 2;
        m_map = ::mmap(nullptr, m_length, PROT_READ, MAP_SHARED, fd, 0);
        ::close(fd);
        if (m_map == MAP_FAILED) throw std::runtime_error("mmap failed");
        m_offset = reinterpret_cast<long>(m_map) + page - static_cast<long>(bytes.size());
    }
    ~ReadFailsAfter() { ::munmap(m_map, m_length); }
    ReadFailsAfter(const ReadFailsAfter&) = delete;
    ReadFailsAfter& operator=(const ReadFailsAfter&) = delete;

    static const char* Path() { return "/proc/self/mem"; }
    long Offset() const { return m_offset; }

private:
    TempDir m_dir;
    void* m_map = nullptr;
    std::size_t m_length = 0;
    long m_offset = 0;
};
