// Small services over the operating system: the random number of new documents, locale
// texts and version checks.
#pragma once
#include "base/cstringa.h"

// The warning sound of the given message-box type.
void PlayMessageBeep(u32 type);

// Seeds the generator with the clock's seconds.
void SeedRandom();
// Seeded anew on every call, so calls within one second give the same number:
// r1 * 1000 + r2 from two successive values of 0..32767.
int RandomNumber();

// The locale's text for an item into out (empty on failure); answers the length written,
// the terminating zero included, 0 on failure.
int GetLocaleText(int lcid, int lctype, CStringA& out);
// The system's ANSI code page, as documents and language libraries record it.
int SystemAnsiCodePage();

// 1 for the 95 family, 2 for the NT family, 0 when unknown.
int GetPlatformId();
// The mouse wheel is handled from version 4 on.
bool IsWindows4OrLater();
