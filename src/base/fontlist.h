// The installed fonts as one field record: tags 1, 2, 3, ... in the order of enumeration,
// each value face ";" pitch-and-family ";" character set, a number 0 written as nothing
// (an ANSI font therefore reads "Arial;34;"). MaxTag is the number of fonts.
#pragma once
#include "base/contcampo.h"
#include "base/cstringa.h"

namespace pl { struct FontFamily; }

// The global record kept by CStart; null before start-up and after shutdown.
ContCampo* GetFontListRecord();
ContCampo& CreateFontListRecord();  // replaces an existing one with an empty record
void DestroyFontListRecord();

// Refills the global record with the ANSI fonts of the screen whose face is face (at most
// 31 characters; empty for every face); out shares the result. Answers the number of fonts.
// Without the global record the list is built in out alone.
int ListInstalledFonts(ContCampo& out, const CStringA& face);
int ListAllFonts(ContCampo& out);
// The enumeration callback; data is the record being filled. Always continues.
int AddFontEntry(const pl::FontFamily& font, void* data);

// The face of an entry; pitchAndFamily and charSet receive its second and third parts.
CStringA SplitFontEntry(const CStringA& entry, int& charSet, int& pitchAndFamily);
