// Who the program is: names and version numbers that files, language libraries and the
// maker's web pages rely on.
#pragma once

inline const char* ProgramBaseName() { return "kelmor40"; }
// Also the version a language library must carry.
inline const char* ProgramVersion() { return "4.00.11"; }
inline int ProgramVersionNumber() { return 40011; }
inline const char* ProgramEditionCode() { return "ZR"; }
inline const char* ProgramSpecialVersion() { return ""; }

class CStringA;

// The query appended to the address of one of the maker's web pages: the program, its
// version and edition, the current language library's id and the thread locale's
// language. Values are not URL-encoded.
CStringA BuildWebQuery();
