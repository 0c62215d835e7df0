/*
 * Builds a list of template records from catalogue files and answers two questions from it: which
 * countries there are, and which templates suit one document type. ScanTemplateFiles hands each
 * file found to ReadTemplateFile, which appends one record per usable line; the other two
 * functions only read that list and refill an output list. The record list must therefore be
 * filled first, and must not be the same object as the output, which is emptied at the start.
 */
#include "documents/newfiletemplates.h"

#include "base/contcampo.h"
#include "base/filepath.h"
#include "base/loadresstring.h"
#include "documents/cartellaappdes.h"
#include "documents/tipofileexport.h"
#include "tables/listacontcampo.h"
#include "tables/strurighesort.h"

#include <cstdlib>

namespace {

constexpr int kTagKind = 1;
constexpr int kTagCode = 2;
constexpr int kTagCountryName = 3;
constexpr int kTagDisplay = 4;
constexpr int kTagFile = 5;
constexpr int kTagCountries = 6;
constexpr u32 kIdBlankDocument = 3259;
constexpr int kMaxCodes = 10;

CStringA UpperTrimmed(CStringA text) {
    text.MakeUpper();
    text.Trim(' ');
    return text;
}

long ToLong(const CStringA& text) { return std::atol(text.CStr()); }

// Only the first ten codes of a list count, and an empty code ends it.
bool CountryListsMeet(const CStringA& wanted, const CStringA& offered) {
    // With wanted "IT;FR" and offered "DE;FR", IT meets neither code, then FR matches at j = 1 and
    // the answer is true. An empty list on either side meets nothing.
    for (u32 i = 0; i < kMaxCodes; ++i) {
        CStringA a;
        wanted.GetToken(i, ';', a);
        if (!a.HasText()) break;
        for (u32 j = 0; j < kMaxCodes; ++j) {
            CStringA b;
            offered.GetToken(j, ';', b);
            if (!b.HasText()) break;
            if (a == b) return true;
        }
    }
    return false;
}

}  // namespace

bool ScanTemplateFiles(ListaContCampo* templates, CStringA folder) {
    ContCampo files;
    ListDirectoryFiles(folder, "*.cfg", files, true);
    for (const WChar* f = files.NextField(nullptr); f != nullptr; f = files.NextField(f)) {
        CStringA path;
        files.GetField(f[0], path);
        // The result is ignored, so a catalogue that cannot be opened is passed over and the scan
        // goes on.
        ReadTemplateFile(templates, path);
    }
    return true;
}

bool ReadTemplateFile(ListaContCampo* templates, CStringA path) {
    if (templates == nullptr) return false;
    path = GetFullPath(path);
    TipoFileExportASCII file(path);
    if (!file.OpenRead()) return false;
    const CStringA folder = GetPathDirectory(path);
    while (file.ReadLine()) {
        CStringA first;
        file.GetField(0, first);
        first = UpperTrimmed(first);
        if (!first.HasText() || first.CharAt(0) == ';') continue;
        ContCampo record;
        record.SetField(kTagKind, first);
        for (int i = 1; i < kTemplateValues; ++i) {
            CStringA value;
            file.GetField(i, value);
            value.Trim(' ');
            // i counts the values from 0 and the tags count from 1, so the fifth value (i = 4) is
            // tag 5, the file. The join adds no separator of its own.
            if (i + 1 == kTagFile) value = folder + value;
            record.SetField(i + 1, value);
        }
        templates->Add(record);
    }
    (void)file.Close();  // read only: closing cannot lose anything
    return true;
}

void CollectTemplateCountries(ListaContCampo* templates, ListaContCampo* countries) {
    if (countries == nullptr) return;
    countries->RemoveAll();
    if (templates == nullptr) return;
    for (int i = 0; i < static_cast<int>(templates->Count()); ++i) {
        ContCampo t;
        templates->GetAt(i, t);
        CStringA kind;
        t.GetField(kTagKind, kind);
        if (!(kind == "COUNTRY")) continue;
        CStringA code, name;
        t.GetField(kTagCode, code);
        // Reading upper-cases tag 1 only, so the code is normalized here; "it" and "IT" then count
        // as one country.
        code = UpperTrimmed(code);
        if (countries->FindByField(kTagListCountryCode, code) >= 0) continue;
        t.GetField(kTagCountryName, name);
        ContCampo entry;
        entry.SetField(kTagListCountryCode, code);
        entry.SetField(kTagListName, name);
        countries->Add(entry);
    }
    StruRigheSort byName;
    byName.keyField[0] = kTagListName;
    countries->Sort(byName);
}

void ListTemplatesForKind(int group, int number, CStringA countryCodes,
                          ListaContCampo* templates, ListaContCampo* out) {
    if (out == nullptr) return;
    out->RemoveAll();
    countryCodes = UpperTrimmed(countryCodes);
    if (group == 0 || number == 0) return;
    ContCampo blank;
    blank.SetField(kTagListName, LoadResString(kIdBlankDocument));
    out->Add(blank);
    if (templates == nullptr) return;
    for (int i = 0; i < static_cast<int>(templates->Count()); ++i) {
        ContCampo t;
        templates->GetAt(i, t);
        CStringA g, n, offered;
        t.GetField(kTagKind, g);
        t.GetField(kTagCode, n);
        // ToLong gives 0 for text without a leading number, so a COUNTRY record reads as group 0;
        // the early return on group 0 above keeps it from matching.
        if (ToLong(g) != group || ToLong(n) != number) continue;
        t.GetField(kTagCountries, offered);
        if (!CountryListsMeet(countryCodes, UpperTrimmed(offered))) continue;
        CStringA display, file;
        t.GetField(kTagDisplay, display);
        t.GetField(kTagFile, file);
        file.Trim(' ');
        ContCampo entry;
        entry.SetField(kTagListName, display);
        entry.SetField(kTagListFile, file);
        out->Add(entry);
    }
}
