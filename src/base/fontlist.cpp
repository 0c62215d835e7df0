/*
 * Keeps one global record of font entries and fills it by enumeration, with AddFontEntry as the
 * callback that turns a font into a text entry. ListInstalledFonts clears the record, runs the
 * enumeration and assigns the result to the caller's record. SplitFontEntry takes an entry apart
 * again.
 */
#include "base/fontlist.h"

#include "platform/fonts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

std::unique_ptr<ContCampo>& Global() {
    static std::unique_ptr<ContCampo> record;
    return record;
}

void AppendNumber(CStringA& text, int value) {
    if (value == 0) return;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    text += buf;
}

}  // namespace

ContCampo* GetFontListRecord() { return Global().get(); }

ContCampo& CreateFontListRecord() {
    // The previous record is destroyed, so pointers obtained earlier from GetFontListRecord are no
    // longer valid.
    Global() = std::make_unique<ContCampo>();
    return *Global();
}

void DestroyFontListRecord() { Global().reset(); }

int AddFontEntry(const pl::FontFamily& font, void* data) {
    ContCampo* list = static_cast<ContCampo*>(data);
    // A font without a face name is skipped, yet 1 is returned so that the enumeration goes on.
    if (list == nullptr || font.faceName[0] == 0) return 1;
    CStringA entry(font.faceName);
    entry += ';';
    AppendNumber(entry, font.pitchAndFamily);
    entry += ';';
    AppendNumber(entry, font.charSet);
    list->SetField(list->MaxTag() + 1, entry);
    return 1;
}

int ListInstalledFonts(ContCampo& out, const CStringA& face) {
    ContCampo* list = GetFontListRecord();
    ContCampo local;
    if (list == nullptr) list = &local;
    list->Clear();
    char name[32] = {};
    // Copies at most 31 characters; the zeroed last byte keeps the name terminated.
    std::strncpy(name, face.CStr(), sizeof name - 1);
    pl::GetFontList().EnumFontFamilies(name, pl::ANSI_CHARSET, &AddFontEntry, list);
    out = *list;
    return out.MaxTag();
}

int ListAllFonts(ContCampo& out) { return ListInstalledFonts(out, CStringA()); }

CStringA SplitFontEntry(const CStringA& entry, int& charSet, int& pitchAndFamily) {
    CStringA face, part;
    entry.GetToken(0, ';', face);
    entry.GetToken(1, ';', part);
    pitchAndFamily = static_cast<int>(std::atol(part.CStr()));
    entry.GetToken(2, ';', part);
    // atol gives 0 for an empty part, which matches AppendNumber leaving out a zero.
    charSet = static_cast<int>(std::atol(part.CStr()));
    return face;
}
