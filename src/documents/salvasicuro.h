// Writing a file in place of another without ever truncating the only copy: the new content
// goes to a temporary file in the same folder, which is synced to disk and only then renamed
// over the old file (after the old one was moved to its backup name, when asked). Any failure
// removes the temporary file and leaves the old file as it was.
#pragma once
#include "base/cstringa.h"

class SalvaSicuro {
public:
    explicit SalvaSicuro(const CStringA& path);
    ~SalvaSicuro();  // removes the temporary file unless it was committed
    SalvaSicuro(const SalvaSicuro&) = delete;
    SalvaSicuro& operator=(const SalvaSicuro&) = delete;

    // Creates the empty temporary file beside the target, with the target's permissions when
    // it exists. False when the folder cannot take it.
    [[nodiscard]] bool Begin();
    // Where the caller writes; empty before Begin. The caller writes, syncs (TipoFile::SyncToDisk)
    // and closes it before Commit.
    const CStringA& GetTempPath() const { return m_temp; }

    // Moves the old file to its backup name when backup is set (MakeBackupFile), then renames
    // the temporary file into place. False leaves the target as it was before (the backup is
    // moved back when the final rename fails) and removes the temporary file.
    [[nodiscard]] bool Commit(bool backup);
    // Gives the new content up: the temporary file is removed.
    void Abandon();

private:
    void PutBackupBack();

    CStringA m_path;
    CStringA m_temp;
};
