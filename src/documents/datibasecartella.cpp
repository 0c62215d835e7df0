#include "documents/datibasecartella.h"

#include "base/impostazionibase.h"
#include "base/languagedll.h"
#include "platform/locale.h"

namespace {

// The language new documents are made in: the new-file setting, else the program's,
// else the primary language of the thread's locale.
int NewDocumentLanguage(const ImpostazioniBase& s) {
    int lang = s.LangIDNewFile;
    if (lang == 0) lang = s.LangIDProgram;
    if (lang == 0) lang = static_cast<int>(pl::GetThreadLocale() & 0x3FF);
    const LanguageDll* dll = TheLanguageDll();
    return dll != nullptr ? dll->ResolveLcid(lang) : lang;
}

}  // namespace

DatiBaseCartella::DatiBaseCartella() : DatiBaseCartella(*GetSettings()) {}

DatiBaseCartella::DatiBaseCartella(const ImpostazioniBase& s)
    : DecimaliImporto(s.DecimalAmount, s.Round05Up),
      LangID_current(NewDocumentLanguage(s)),
      LangID_creazione(LangID_current),
      NazioneNr(s.CountryIDNewFile) {}
