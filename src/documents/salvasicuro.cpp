/*
 * Carries a file replacement through Begin, the caller's writing to the temporary path, and
 * Commit. A non-empty m_temp marks a save in progress: Commit and IdentifyNew refuse without it,
 * and every way out of a save clears it.
 */
#include "documents/salvasicuro.h"

#include "base/filepath.h"

#include <string>

namespace {

std::string FsPath(const CStringA& path) { return ToFileSystemPath(ToOemFileName(path)); }

std::string FolderOf(const std::string& path) {
    // The slash is kept: "/a/b.x" gives "/a/", and a name without a slash gives an empty folder.
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

SalvaSicuro::SalvaSicuro(const CStringA& path) : m_path(path) {}

SalvaSicuro::~SalvaSicuro() { Abandon(); }

bool SalvaSicuro::Begin() {
    Abandon();
    if (!m_path.HasText()) return false;
    const std::string target = FsPath(m_path);
    pl::RemoveLeftSaveTemps(FolderOf(target));
    if (!m_file.Create(target)) return false;
    CStringA temp;
    // Without a path to hand out the caller could not write the file, so it is removed at once and
    // m_temp stays empty.
    if (!FromFileSystemPath(m_file.Path(), temp)) {
        m_file.Remove();
        return false;
    }
    m_temp = ToAnsiFileName(temp);
    return true;
}

bool SalvaSicuro::IdentifyNew(pl::FileIdentity& out) const {
    return m_temp.HasText() && pl::IdentifyOpenFile(m_file.Descriptor(), out);
}

bool SalvaSicuro::BackupIsACopy() const { return ::BackupIsACopy(m_path); }

bool SalvaSicuro::Commit(bool backup, int copySteps) {
    if (!m_temp.HasText()) return false;
    pl::DiskHost* disk = pl::GetDiskHost();
    if (!disk->GoOn(pl::CommitStep::Backup)) return Killed();
    if (backup && !MakeBackupCopy(m_path, copySteps)) {
        Abandon();
        return false;
    }
    if (!disk->GoOn(pl::CommitStep::Replace)) return Killed();
    const std::string target = FsPath(m_path);
    // One step: the old file stays under the name until the new one takes it.
    if (!m_file.RenameOver(target)) {
        Abandon();
        return false;
    }
    // From here the new file is in place, so a false result no longer means that the old one
    // survived.
    m_temp = CStringA();
    if (!disk->GoOn(pl::CommitStep::SyncFolder)) return Killed();
    return disk->SyncFolder(FolderOf(target));
}

bool SalvaSicuro::Killed() {
    m_file.Leave();
    m_temp = CStringA();
    return false;
}

void SalvaSicuro::Abandon() {
    m_file.Remove();
    m_temp = CStringA();
}
