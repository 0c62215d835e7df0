// The settings every accounting kind keeps beside its tables: period, lock date, currencies,
// the results of the last recalculation and the last choices for account cards and the VAT
// summary. Stored as parameter rows "CONTADATIBASE" / section / name of the Basic table.
#pragma once
#include "base/cstringa.h"
#include "base/decimalformat.h"
#include "platform/core.h"

class RigaList;
struct CambioAnno;

// A saved choice of rows for account cards or the VAT summary.
struct SelezioneSalvata {
    i32 NcdCampoPerSort = 10;
    CStringA PeriodoDataInizio;
    CStringA PeriodoDataFine;
    u8 SoloPeriodo = 0;
};

// Which accounting kind a DatiBaseConta belongs to.
enum KindCode : u32 { kKindDoubleEntry = 1, kKindCashBook = 2, kKindVatDeclaration = 3 };

class DatiBaseConta {
public:
    DatiBaseConta();
    ~DatiBaseConta();
    DatiBaseConta(const DatiBaseConta&) = default;
    DatiBaseConta& operator=(const DatiBaseConta&) = default;

    // Writes every stored setting into the rows: an existing row with the same keys takes the
    // new value, a missing one is appended.
    void Save(RigaList& rows) const;
    // Reads every stored setting; one without a row becomes empty, 0 or false.
    void Load(const RigaList& rows);
    // Moves the period one year on and the year in the two header lines with it; clears the
    // saved periods.
    void AdvanceYear(CStringA& text1, CStringA& text2);
    // What AdvanceYear makes of the period and of the two header lines, nothing changed.
    CambioAnno NextYear(const CStringA& text1, const CStringA& text2) const;
    // The periods kept for all cards, one card and the VAT summary go; their sort stays.
    void ClearSavedPeriods();
    void UseAllCardsSelection();
    void UseOneCardSelection();
    // The choices of a VAT summary's dialog, which the kind keeps; nothing else changes.
    void TakeVatSummaryChoices(const DatiBaseConta& chosen);
    // The format a figure converted into the second currency is rounded to: the currency's own
    // decimals, at most those of the foreign-amount format it is then written with.
    DecimalFormat Currency2FigureFormat() const;

    u32 codiceTipo = 0;  // a KindCode; not stored
    u8 DeveRicalcolareTotali = 0;
    u8 DeveRicalcolareTutto = 0;
    CStringA DataInizio;
    CStringA DataFine;
    CStringA DataMaxBloccoRegistrazioni;
    u8 DataRegistrazioneObbligatoria = 1;
    CStringA NomeFileAnnoPrecedente;
    u8 conIva = 0;          // the three kind flags are set by the kind, not stored
    u8 conDivise = 0;
    u8 cambioFisso = 0;
    CStringA DifferenzaSaldiIniziali;
    CStringA DifferenzaDareAvere;
    CStringA DivisaBase;
    CStringA Divisa2;
    DecimalFormat formatoDivisa2;  // decimals stored; the rounding rule is not
    CStringA ContoUtiliDiCambio;
    CStringA ContoPerditeDiCambio;
    DecimalFormat formatoDivise;   // amounts not in the basic currency; idem
    CStringA Divisa2_Molt;
    CStringA Divisa2_Cambio;
    u8 CambioValidoDivisaBase = 1;
    CStringA DifferenzaMovimenti;
    CStringA SaldoConto;

    // The selection in use for building account cards; not stored.
    i32 campoSortCorrente = 10;
    CStringA periodoInizioCorrente;
    CStringA periodoFineCorrente;
    u8 soloPeriodoCorrente = 0;
    u8 schedaConRighe = 0;  // set by the card builder when the card it built holds rows

    SelezioneSalvata schedeTutte;  // SCHEDACONTOTUTTE
    u8 AncheSenzaMovimento = 0;
    u8 AncheCentriCosto = 1;
    SelezioneSalvata schedaUna;    // SCHEDACONTOUNA
    SelezioneSalvata riassuntoIva; // RIASSUNTOIVA
    i32 TipoReport = 0;
    CStringA SingoloText;

private:
    void UseSelection(const SelezioneSalvata& saved);
};
