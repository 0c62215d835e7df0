// A document's identity on disk: its absolute path with symbolic links, "." and ".." resolved.
// Two paths name the same document exactly when their canonical forms are equal byte for
// byte; names that differ only in case are two files here.
#pragma once
#include "base/cstringa.h"

// A missing file is named through its folder's canonical form; when the folder is missing
// too, the absolute path is the answer. Empty for an empty path.
CStringA GetCanonicalPath(CStringA path);
bool SameDocumentPath(const CStringA& a, const CStringA& b);  // canonical forms equal
