#include "accounting/datibaseconta.h"

#include "accounting/cambioanno.h"
#include "base/impostazionibase.h"
#include "tables/rigalist.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kKey1 = "CONTADATIBASE";

enum class Tipo { Testo, Intero, Flag };

// One stored setting: where it lives in the rows and where in the record.
struct Voce {
    const char* section;
    const char* name;
    Tipo tipo;
    CStringA* testo = nullptr;
    i32* intero = nullptr;
    u8* flag = nullptr;
};

// The rows in the order they are written; built over one record so that Save and Load can
// never disagree on a name.
std::vector<Voce> Voci(DatiBaseConta& d) {
    auto T = [](const char* s, const char* n, CStringA& f) { return Voce{s, n, Tipo::Testo, &f}; };
    auto I = [](const char* s, const char* n, i32& f) { return Voce{s, n, Tipo::Intero, nullptr, &f}; };
    auto F = [](const char* s, const char* n, u8& f) {
        return Voce{s, n, Tipo::Flag, nullptr, nullptr, &f};
    };
    return {
        T("PERIODOCONTA", "DataInizio", d.DataInizio),
        T("PERIODOCONTA", "DataFine", d.DataFine),
        T("PERIODOCONTA", "DataMaxBloccoRegistrazioni", d.DataMaxBloccoRegistrazioni),
        F("PERIODOCONTA", "DataRegistrazioneObbligatoria", d.DataRegistrazioneObbligatoria),
        T("DIVISA", "DivisaBase", d.DivisaBase),
        T("DIVISA", "Divisa2", d.Divisa2),
        I("DIVISA", "DecimaliImportiDivisa", d.formatoDivise.decimals),
        I("DIVISA", "DecimaliImportiDivisa2", d.formatoDivisa2.decimals),
        T("DIVISA", "ContoUtiliDiCambio", d.ContoUtiliDiCambio),
        T("DIVISA", "ContoPerditeDiCambio", d.ContoPerditeDiCambio),
        T("DIVISA", "Divisa2_Molt", d.Divisa2_Molt),
        T("DIVISA", "Divisa2_Cambio", d.Divisa2_Cambio),
        F("DIVISA", "CambioValidoDivisaBase", d.CambioValidoDivisaBase),
        T("CONTAVALORI", "DifferenzaSaldiIniziali", d.DifferenzaSaldiIniziali),
        T("CONTAVALORI", "DifferenzaDareAvere", d.DifferenzaDareAvere),
        T("CONTAVALORI", "SaldoConto", d.SaldoConto),
        T("CONTAVALORI", "DifferenzaMovimenti", d.DifferenzaMovimenti),
        F("CONTAVALORI", "DeveRicalcolareTotali", d.DeveRicalcolareTotali),
        F("CONTAVALORI", "DeveRicalcolareTutto", d.DeveRicalcolareTutto),
        T("VARIA", "NomeFileAnnoPrecedente", d.NomeFileAnnoPrecedente),
        I("SCHEDACONTOUNA", "NcdCampoPerSort", d.schedaUna.NcdCampoPerSort),
        T("SCHEDACONTOUNA", "PeriodoDataInizio", d.schedaUna.PeriodoDataInizio),
        T("SCHEDACONTOUNA", "PeriodoDataFine", d.schedaUna.PeriodoDataFine),
        F("SCHEDACONTOUNA", "SoloPeriodo", d.schedaUna.SoloPeriodo),
        I("SCHEDACONTOTUTTE", "NcdCampoPerSort", d.schedeTutte.NcdCampoPerSort),
        T("SCHEDACONTOTUTTE", "PeriodoDataInizio", d.schedeTutte.PeriodoDataInizio),
        T("SCHEDACONTOTUTTE", "PeriodoDataFine", d.schedeTutte.PeriodoDataFine),
        F("SCHEDACONTOTUTTE", "SoloPeriodo", d.schedeTutte.SoloPeriodo),
        F("SCHEDACONTOTUTTE", "AncheCentriCosto", d.AncheCentriCosto),
        F("SCHEDACONTOTUTTE", "AncheSenzaMovimento", d.AncheSenzaMovimento),
        I("RIASSUNTOIVA", "TipoReport", d.TipoReport),
        T("RIASSUNTOIVA", "PeriodoDataInizio", d.riassuntoIva.PeriodoDataInizio),
        T("RIASSUNTOIVA", "PeriodoDataFine", d.riassuntoIva.PeriodoDataFine),
        F("RIASSUNTOIVA", "SoloPeriodo", d.riassuntoIva.SoloPeriodo),
        T("RIASSUNTOIVA", "SingoloText", d.SingoloText),
        I("RIASSUNTOIVA", "NcdCampoPerSort", d.riassuntoIva.NcdCampoPerSort),
    };
}

// One year on from an eight-digit date; false when that day does not exist (29 February).
bool MoveOneYear(CStringA& date) {
    CStringA moved;
    if (!moved.SetDate(date.DateYear() + 1, date.DateMonth(), date.DateDay())) return false;
    date = moved;
    return true;
}

}  // namespace

DatiBaseConta::DatiBaseConta() {
    const ImpostazioniBase* settings = GetSettings();
    formatoDivise = DecimalFormat(settings->DecimalAmount, settings->Round05Up);
}

DatiBaseConta::~DatiBaseConta() = default;

void DatiBaseConta::Save(RigaList& rows) const {
    // The table is built over a copy only to read; Voci takes a non-const record.
    DatiBaseConta copy(*this);
    for (const Voce& v : Voci(copy)) {
        switch (v.tipo) {
            case Tipo::Testo: rows.SetParameter(*v.testo, kKey1, v.section, v.name); break;
            case Tipo::Intero: rows.SetParameterInt(*v.intero, kKey1, v.section, v.name); break;
            case Tipo::Flag: rows.SetParameterInt(*v.flag, kKey1, v.section, v.name); break;
        }
    }
}

void DatiBaseConta::Load(const RigaList& rows) {
    for (const Voce& v : Voci(*this)) {
        switch (v.tipo) {
            case Tipo::Testo: rows.GetParameter(*v.testo, kKey1, v.section, v.name); break;
            case Tipo::Intero: {
                int value = 0;
                rows.GetParameterInt(value, kKey1, v.section, v.name);
                *v.intero = value;
                break;
            }
            case Tipo::Flag: {
                bool value = false;
                rows.GetParameterBool(value, kKey1, v.section, v.name);
                *v.flag = value ? 1 : 0;
                break;
            }
        }
    }
}

void DatiBaseConta::AdvanceYear(CStringA& text1, CStringA& text2) {
    const CambioAnno change = NextYear(text1, text2);
    DataInizio = change.newStart;
    DataFine = change.newEnd;
    text1 = change.newHeader1;
    text2 = change.newHeader2;
    ClearSavedPeriods();
}

CambioAnno DatiBaseConta::NextYear(const CStringA& text1, const CStringA& text2) const {
    CambioAnno change;
    change.oldStart = change.newStart = DataInizio;
    change.oldEnd = change.newEnd = DataFine;
    change.oldHeader1 = change.newHeader1 = text1;
    change.oldHeader2 = change.newHeader2 = text2;
    if (DataInizio.HasText()) MoveOneYear(change.newStart);
    if (DataFine.HasText() && MoveOneYear(change.newEnd)) {
        change.oldYear = CStringA(std::to_string(DataFine.DateYear()).c_str());
        change.newYear = CStringA(std::to_string(change.newEnd.DateYear()).c_str());
        change.MoveYears(change.newHeader1);
        change.MoveYears(change.newHeader2);
    }
    return change;
}

void DatiBaseConta::ClearSavedPeriods() {
    for (SelezioneSalvata* s : {&schedeTutte, &schedaUna, &riassuntoIva}) {
        s->PeriodoDataInizio = CStringA();
        s->PeriodoDataFine = CStringA();
        s->SoloPeriodo = 0;
    }
}

void DatiBaseConta::UseSelection(const SelezioneSalvata& saved) {
    campoSortCorrente = saved.NcdCampoPerSort;
    periodoInizioCorrente = saved.PeriodoDataInizio;
    periodoFineCorrente = saved.PeriodoDataFine;
    soloPeriodoCorrente = saved.SoloPeriodo;
}

void DatiBaseConta::UseAllCardsSelection() { UseSelection(schedeTutte); }

void DatiBaseConta::UseOneCardSelection() { UseSelection(schedaUna); }

DecimalFormat DatiBaseConta::Currency2FigureFormat() const {
    DecimalFormat format = formatoDivisa2;
    format.decimals = std::min(formatoDivisa2.decimals, formatoDivise.decimals);
    return format;
}

void DatiBaseConta::TakeVatSummaryChoices(const DatiBaseConta& chosen) {
    TipoReport = chosen.TipoReport;
    riassuntoIva = chosen.riassuntoIva;
    SingoloText = chosen.SingoloText;
}
