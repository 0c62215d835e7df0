#include "documents/salvasicuro.h"

#include "base/filepath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string FsPath(const CStringA& path) { return ToFileSystemPath(ToOemFileName(path)); }

// The backup name MakeBackupFile chooses when its first rename works.
CStringA BackupNameOf(const CStringA& path) {
    CStringA backup = path + ".bak";
    if (backup.Length() > 256) {
        CStringA cut = path;
        cut.SetLength(250);
        backup = cut + "~.bak";
    }
    return backup;
}

// A rename is durable only once its folder's entry is on disk.
void SyncFolderOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

SalvaSicuro::SalvaSicuro(const CStringA& path) : m_path(path) {}

SalvaSicuro::~SalvaSicuro() { Abandon(); }

bool SalvaSicuro::Begin() {
    Abandon();
    if (!m_path.HasText()) return false;
    const std::string target = FsPath(m_path);
    std::string::size_type slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    // A short name of fixed length: one built from the document's name would not fit beside
    // a name near the file system's limit.
    std::string pattern = dir + ".kelsave.XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = ::mkstemp(buffer.data());
    if (fd < 0) return false;
    struct stat st {};
    mode_t mode;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    ::close(fd);
    CStringA temp;
    if (!FromFileSystemPath(buffer.data(), temp)) {
        ::unlink(buffer.data());
        return false;
    }
    m_temp = ToAnsiFileName(temp);
    return true;
}

bool SalvaSicuro::Commit(bool backup) {
    if (!m_temp.HasText()) return false;
    const bool hadOld = FileExists(m_path);
    bool movedToBackup = false;
    if (backup && hadOld) {
        if (!MakeBackupFile(m_path)) {
            Abandon();
            return false;
        }
        movedToBackup = !FileExists(m_path);
    }
    if (!RenameFile(m_temp, m_path)) {
        if (movedToBackup) PutBackupBack();
        Abandon();
        return false;
    }
    m_temp = CStringA();
    SyncFolderOf(FsPath(m_path));
    return true;
}

void SalvaSicuro::PutBackupBack() {
    // The two names MakeBackupFile may have chosen.
    CStringA first = BackupNameOf(m_path);
    if (FileExists(first) && RenameFile(first, m_path)) return;
    CStringA second = m_path;
    if (m_path.Length() <= 13 && ChangeFileExtension(second, "bak") && FileExists(second))
        RenameFile(second, m_path);
}

void SalvaSicuro::Abandon() {
    if (m_temp.HasText()) DeleteFileIfExists(m_temp);
    m_temp = CStringA();
}
