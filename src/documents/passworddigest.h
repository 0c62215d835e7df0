// The stored form of a document's password. A password is set and checked upper-cased, so it
// does not depend on case. The program writes only an empty value (no password) or a digest
// text; anything else is a password in plain text, as older files carry it.
//
// Digest text: "pbkdf2-sha256$<iterations>$<salt, 32 hex digits>$<digest, 64 hex digits>",
// hex digits in lower case. The lower-case prefix keeps it from ever equalling an upper-cased
// password.
#pragma once
#include "base/cstringa.h"
#include "platform/core.h"

// Iterations given to new passwords.
inline constexpr u32 kPasswordIterations = 100000;
// A stored text claiming more iterations is not taken as a digest: opening a file must not
// cost unbounded work.
inline constexpr u32 kPasswordMaxIterations = 1000000;

// The digest text of an already upper-cased password, with a fresh random salt.
CStringA MakePasswordDigest(const CStringA& upperCased);
// The same with a given salt and count.
CStringA MakePasswordDigestWith(const CStringA& upperCased, const u8 (&salt)[16], u32 iterations);

bool IsPasswordDigest(const CStringA& stored);

// True when the upper-cased entry opens a document whose stored value is stored: a digest
// text is recomputed with its own salt and count, any other text must equal the entry.
bool PasswordMatches(const CStringA& stored, const CStringA& upperCased);
