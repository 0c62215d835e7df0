// The import of the oldest document files (version 2): the file is read into a temporary
// document of the type it names, and converted into a new document of that type, which takes
// the old file's path and is saved in the current format next time.
#pragma once
#include "base/cstringa.h"

#include <memory>

class ContCampo;
struct FileHeader;
class KelCartella;
class TipoFileVortanVer2;

// The converted document, modified and marked converted; null when the file cannot be read
// as such a file or the user declined (then *refused is set: the user's answer needs no
// further message).
std::unique_ptr<KelCartella> ImportVersion2File(const CStringA& path, bool* refused);

// The first two records: the file's identification and its type, mapped to the current types.
// False when a read fails or the first record is not the identification.
[[nodiscard]] bool ReadVersion2Header(TipoFileVortanVer2& file, FileHeader& header);

// The version-2 file types as the program knows them today.
void MapVersion2Type(int& group, int& number);

// From the third record to the end record, into document; the document block's record 1 goes
// to applicationData. *refused is set when the user did not give the file's password.
[[nodiscard]] bool ReadVersion2Document(TipoFileVortanVer2& file, KelCartella& document,
                                        ContCampo& applicationData, bool* refused = nullptr);
