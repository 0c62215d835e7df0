// Writing a file in place of another without ever truncating the only copy: the new content
// goes to a temporary file in the same folder, which is synced to disk and only then renamed
// over the old file, so that a complete file is under the name at every instant. The backup,
// when asked, is a second name for the old file (or a copy of it), never the old file moved
// away. Any failure removes the temporary file and leaves the old file as it was.
#pragma once
#include "base/cstringa.h"
#include "platform/disk.h"
#include "platform/fs.h"

class SalvaSicuro {
public:
    explicit SalvaSicuro(const CStringA& path);
    ~SalvaSicuro();  // removes the temporary file unless it was committed
    SalvaSicuro(const SalvaSicuro&) = delete;
    SalvaSicuro& operator=(const SalvaSicuro&) = delete;

    // Removes what saves killed before left in the target's folder, then creates the empty
    // temporary file beside the target, with the target's permissions when it exists. False
    // when the folder cannot take it.
    [[nodiscard]] bool Begin();
    // Where the caller writes; empty before Begin. The caller writes, syncs (TipoFile::SyncToDisk)
    // and closes it before Commit.
    const CStringA& GetTempPath() const { return m_temp; }

    // Keeps the old file under its backup name when backup is set (MakeBackupCopy, whose copy
    // moves the progress indicator by copySteps), then renames the temporary file over the
    // target and syncs the folder. False leaves the target as it was before and removes the
    // temporary file, or comes after the target was replaced when the folder could not be synced.
    [[nodiscard]] bool Commit(bool backup, int copySteps = 0);
    // The written temporary file as the disk has it, which Commit puts under the name as it
    // is; false before Begin.
    bool IdentifyNew(pl::FileIdentity& out) const;
    // Whether Commit's backup will be a copy of the old file rather than a second name for it.
    bool BackupIsACopy() const;
    // Gives the new content up: the temporary file is removed.
    void Abandon();

private:
    // The disk's seam stopped the commit as a killed process would: nothing is cleaned up.
    bool Killed();

    CStringA m_path;
    CStringA m_temp;
    pl::TSaveTemp m_file;
};
