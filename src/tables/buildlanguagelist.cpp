/*
 * Builds the records from which a language is picked: first the optional automatic entry, then the
 * modules found by walking the slots of the shared LanguageDll. Entry fixes the field layout for
 * both kinds.
 */
#include "tables/buildlanguagelist.h"

#include "base/contcampo.h"
#include "base/languagedll.h"
#include "base/loadresstring.h"
#include "tables/listacontcampo.h"

namespace {

constexpr u32 kDefaultLanguageText = 3140;

ContCampo Entry(const CStringA& key, const CStringA& shown, const CStringA& sortText) {
    ContCampo record;
    record.SetField(1, key);
    record.SetField(2, shown);
    record.SetField(3, sortText);
    return record;
}

}  // namespace

void BuildLanguageList(ListaContCampo& out, int defaultLanguage, bool ownNames) {
    const LanguageDll* languages = TheLanguageDll();
    if (defaultLanguage > 0) {
        CStringA text = LoadResString(kDefaultLanguageText);
        // Without a language DLL the name stays empty, and the automatic choice is still added
        // with its bare text.
        const CStringA name = languages != nullptr ? languages->LanguageName(defaultLanguage, 0) : CStringA();
        if (name.HasText()) text = text + " (" + name + ")";
        // The leading blank sorts the automatic choice before every language name.
        out.Add(Entry(CStringA(), text, " " + text));
    }
    if (languages == nullptr) return;
    for (int slot = 0; slot < LanguageDll::kSlots; ++slot) {
        const CStringA id = languages->ModuleInfo(2, slot);
        // A slot without an id adds no record, so there may be fewer than kSlots.
        if (!id.HasText()) continue;
        const int language = static_cast<int>(id.ToLong());
        const CStringA name = languages->LanguageName(language, ownNames ? language : 0);
        out.Add(Entry(id, name, name));
    }
}
