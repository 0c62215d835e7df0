// Free functions on the program's file paths. Paths are 8-bit texts in the ANSI code
// page; they become UTF-8 only where they meet the file system.
#pragma once
#include "base/cstringa.h"
#include <string>

class ContCampo;

CStringA ToOemFileName(CStringA path);
CStringA ToAnsiFileName(CStringA path);

CStringA GetFullPath(CStringA path);       // absolute, "." and ".." resolved; empty for empty
CStringA GetPathName(CStringA path);       // name.ext
CStringA GetPathDirectory(CStringA path);  // the folder, ending with '/'
bool ChangeFileExtension(CStringA& path, CStringA extension);

bool FileExists(CStringA path);
bool DeleteFileIfExists(CStringA path);
bool RenameFile(CStringA from, CStringA to);
int GetFileSize(CStringA path);            // 0 for a missing file
CStringA GetFileDateTime(CStringA path);   // yyyymmddhhmmss at two-second steps; empty if missing
// True when the file may not be written now: it is read-only, or another holder (another
// instance of the program keeping it open) has it locked.
bool IsFileInUse(CStringA path);

// Appends the full paths of the matching files of a folder (and, when recursive, of its
// subfolders) to list, each under the next tag after the highest one already there.
// Names that the ANSI code page cannot spell are left out: no path of the program
// could open them.
bool ListDirectoryFiles(CStringA directory, CStringA pattern, ContCampo& list, bool recursive);

CStringA ShortenPathForDisplay(CStringA path, unsigned maxLength);

// Keeps the file's content under its backup name before a save, without moving it away: a
// second name for it, or a synced copy where the file system has no second names, each put
// onto the backup name in one step, so that it holds the previous backup until then. The copy
// moves the progress indicator by copySteps steps. True when there was nothing to keep.
bool MakeBackupCopy(CStringA path, int copySteps = 0);
// Whether MakeBackupCopy would have to copy the existing file: its folder refuses links.
bool BackupIsACopy(CStringA path);

// The boundary to the file system. An ANSI path always has a UTF-8 form; a UTF-8 name
// without an ANSI form gives false.
std::string ToFileSystemPath(const CStringA& path);
bool FromFileSystemPath(const std::string& utf8, CStringA& out);
