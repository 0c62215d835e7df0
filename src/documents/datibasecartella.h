// A document's basic data: its file type, untitled number, password, header texts,
// default style, amount format, languages and country. Mirrored into the keys of the
// Basic table before every save and read back from them after loading.
#pragma once
#include "base/contcampo.h"
#include "base/cstringa.h"
#include "base/decimalformat.h"
#include "documents/cartellaappdes.h"

class ImpostazioniBase;

class DatiBaseCartella {
public:
    static constexpr int kExtraHeaderItems = 10;

    // From the program settings for new files (GetSettings).
    DatiBaseCartella();
    explicit DatiBaseCartella(const ImpostazioniBase& settings);

    CartellaAppDes appDes;
    i32 untitledNumber = 0;
    CStringA PW;
    CStringA Intestazione1;
    CStringA Intestazione2;
    ContCampo extraHeader[kExtraHeaderItems];
    i32 StileDefault = 0;
    DecimalFormat DecimaliImporto;  // decimals and rounding (half up) of amounts
    i32 LangID_current = 0;
    i32 LangID_creazione = 0;
    i32 NazioneNr = 0;
};
