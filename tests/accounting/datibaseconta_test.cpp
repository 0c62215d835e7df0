/*
 * Checks how the accounting base settings are saved to and loaded from parameter rows, which
 * defaults they start with, how they move to the next year and how a saved card selection becomes
 * the current one. Each stored setting is a row named by fields 10, 11 and 12, with its value in
 * field 20. Most tests start from one set of values that differ from the defaults, so a setting
 * that is skipped or cleared shows up. The current selection is working state outside those rows
 * and is checked separately.
 */
#include "accounting/datibaseconta.h"

#include "base/impostazionibase.h"
#include "tables/rigalist.h"
#include "support/stdstring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The string is built with its length, so the whole cell is compared and not just the part before
// a zero byte.
std::string Cell(const RigaList& list, int row, int field) {
    CStringA out;
    list.GetCellText(row, field, out);
    return std::string(out.CStr(), out.Length());
}

// Every stored setting away from its default.
DatiBaseConta Filled() {
    DatiBaseConta d;
    d.DataInizio = "20040101";
    d.DataFine = "20041231";
    d.DataMaxBloccoRegistrazioni = "20040630";
    d.DataRegistrazioneObbligatoria = 0;
    d.DivisaBase = "CHF";
    d.Divisa2 = "EUR";
    d.formatoDivise.decimals = 3;
    d.formatoDivisa2.decimals = 4;
    d.ContoUtiliDiCambio = "6900";
    d.ContoPerditeDiCambio = "6950";
    d.Divisa2_Molt = "100";
    d.Divisa2_Cambio = "1.55";
    d.CambioValidoDivisaBase = 0;
    // Neighbouring settings of the same type get different values, so two amounts swapped while
    // saving or loading would be noticed.
    d.DifferenzaSaldiIniziali = "1";
    d.DifferenzaDareAvere = "2";
    d.SaldoConto = "3";
    d.DifferenzaMovimenti = "4";
    d.DeveRicalcolareTotali = 1;
    d.DeveRicalcolareTutto = 1;
    d.NomeFileAnnoPrecedente = "/books/2003.ac2";
    // The order is sort column, start, end, only this period. The three selections use columns 11,
    // 12 and 13 and different months, so one can't pass for another.
    d.schedaUna = {11, "20040201", "20040229", 1};
    d.schedeTutte = {12, "20040301", "20040331", 1};
    d.AncheCentriCosto = 0;
    d.AncheSenzaMovimento = 1;
    d.TipoReport = 3;
    d.riassuntoIva = {13, "20040401", "20040430", 1};
    d.SingoloText = "V1;V2";
    return d;
}

// Compares what the rows hold and nothing more. Of the formats only the decimals are stored, so
// the rounding is left out, as are the current sort column and period. A setting added to Save
// needs a line here and one in Filled to be covered.
void ExpectSameStored(const DatiBaseConta& a, const DatiBaseConta& b) {
    EXPECT_EQ(S(a.DataInizio), S(b.DataInizio));
    EXPECT_EQ(S(a.DataFine), S(b.DataFine));
    EXPECT_EQ(S(a.DataMaxBloccoRegistrazioni), S(b.DataMaxBloccoRegistrazioni));
    EXPECT_EQ(a.DataRegistrazioneObbligatoria, b.DataRegistrazioneObbligatoria);
    EXPECT_EQ(S(a.DivisaBase), S(b.DivisaBase));
    EXPECT_EQ(S(a.Divisa2), S(b.Divisa2));
    EXPECT_EQ(a.formatoDivise.decimals, b.formatoDivise.decimals);
    EXPECT_EQ(a.formatoDivisa2.decimals, b.formatoDivisa2.decimals);
    EXPECT_EQ(S(a.ContoUtiliDiCambio), S(b.ContoUtiliDiCambio));
    EXPECT_EQ(S(a.ContoPerditeDiCambio), S(b.ContoPerditeDiCambio));
    EXPECT_EQ(S(a.Divisa2_Molt), S(b.Divisa2_Molt));
    EXPECT_EQ(S(a.Divisa2_Cambio), S(b.Divisa2_Cambio));
    EXPECT_EQ(a.CambioValidoDivisaBase, b.CambioValidoDivisaBase);
    EXPECT_EQ(S(a.DifferenzaSaldiIniziali), S(b.DifferenzaSaldiIniziali));
    EXPECT_EQ(S(a.DifferenzaDareAvere), S(b.DifferenzaDareAvere));
    EXPECT_EQ(S(a.SaldoConto), S(b.SaldoConto));
    EXPECT_EQ(S(a.DifferenzaMovimenti), S(b.DifferenzaMovimenti));
    EXPECT_EQ(a.DeveRicalcolareTotali, b.DeveRicalcolareTotali);
    EXPECT_EQ(a.DeveRicalcolareTutto, b.DeveRicalcolareTutto);
    EXPECT_EQ(S(a.NomeFileAnnoPrecedente), S(b.NomeFileAnnoPrecedente));
    // The three selections have the same type, so a pointer to member runs the same four checks on
    // each.
    for (auto pick : {&DatiBaseConta::schedaUna, &DatiBaseConta::schedeTutte, &DatiBaseConta::riassuntoIva}) {
        EXPECT_EQ((a.*pick).NcdCampoPerSort, (b.*pick).NcdCampoPerSort);
        EXPECT_EQ(S((a.*pick).PeriodoDataInizio), S((b.*pick).PeriodoDataInizio));
        EXPECT_EQ(S((a.*pick).PeriodoDataFine), S((b.*pick).PeriodoDataFine));
        EXPECT_EQ((a.*pick).SoloPeriodo, (b.*pick).SoloPeriodo);
    }
    EXPECT_EQ(a.AncheCentriCosto, b.AncheCentriCosto);
    EXPECT_EQ(a.AncheSenzaMovimento, b.AncheSenzaMovimento);
    EXPECT_EQ(a.TipoReport, b.TipoReport);
    EXPECT_EQ(S(a.SingoloText), S(b.SingoloText));
}

}  // namespace

TEST(DatiBaseConta, SaveWritesTheRowsInOrderOnceAndLoadGivesThemBack) {
    // Section and name of the rows in the order they must be written. The VAT summary differs from
    // the cards: its sort column comes last and not first.
    const char* const order[][2] = {
        {"PERIODOCONTA", "DataInizio"}, {"PERIODOCONTA", "DataFine"},
        {"PERIODOCONTA", "DataMaxBloccoRegistrazioni"}, {"PERIODOCONTA", "DataRegistrazioneObbligatoria"},
        {"DIVISA", "DivisaBase"}, {"DIVISA", "Divisa2"}, {"DIVISA", "DecimaliImportiDivisa"},
        {"DIVISA", "DecimaliImportiDivisa2"}, {"DIVISA", "ContoUtiliDiCambio"},
        {"DIVISA", "ContoPerditeDiCambio"}, {"DIVISA", "Divisa2_Molt"}, {"DIVISA", "Divisa2_Cambio"},
        {"DIVISA", "CambioValidoDivisaBase"}, {"CONTAVALORI", "DifferenzaSaldiIniziali"},
        {"CONTAVALORI", "DifferenzaDareAvere"}, {"CONTAVALORI", "SaldoConto"},
        {"CONTAVALORI", "DifferenzaMovimenti"}, {"CONTAVALORI", "DeveRicalcolareTotali"},
        {"CONTAVALORI", "DeveRicalcolareTutto"}, {"VARIA", "NomeFileAnnoPrecedente"},
        {"SCHEDACONTOUNA", "NcdCampoPerSort"}, {"SCHEDACONTOUNA", "PeriodoDataInizio"},
        {"SCHEDACONTOUNA", "PeriodoDataFine"}, {"SCHEDACONTOUNA", "SoloPeriodo"},
        {"SCHEDACONTOTUTTE", "NcdCampoPerSort"}, {"SCHEDACONTOTUTTE", "PeriodoDataInizio"},
        {"SCHEDACONTOTUTTE", "PeriodoDataFine"}, {"SCHEDACONTOTUTTE", "SoloPeriodo"},
        {"SCHEDACONTOTUTTE", "AncheCentriCosto"}, {"SCHEDACONTOTUTTE", "AncheSenzaMovimento"},
        {"RIASSUNTOIVA", "TipoReport"}, {"RIASSUNTOIVA", "PeriodoDataInizio"},
        {"RIASSUNTOIVA", "PeriodoDataFine"}, {"RIASSUNTOIVA", "SoloPeriodo"},
        {"RIASSUNTOIVA", "SingoloText"}, {"RIASSUNTOIVA", "NcdCampoPerSort"},
    };
    RigaList rows;
    TipoRiga other;  // a row of someone else stays where it is
    other.SetFieldText(10, "CARTELLA");
    other.SetFieldText(11, "X");
    other.SetFieldText(12, "Y");
    rows.AddRow(other);
    DatiBaseConta().Save(rows);
    // 36 settings and the one foreign row, which keeps index 0; this is why the cells below are
    // read at i + 1.
    ASSERT_EQ(rows.RowCount(), 37);
    for (int i = 0; i < 36; ++i) {
        EXPECT_EQ(Cell(rows, i + 1, 10), "CONTADATIBASE") << i;
        EXPECT_EQ(Cell(rows, i + 1, 11), order[i][0]) << i;
        EXPECT_EQ(Cell(rows, i + 1, 12), order[i][1]) << i;
    }
    EXPECT_EQ(Cell(rows, 4, 20), "1");   // DataRegistrazioneObbligatoria true
    // Row 21 is order[20], the sort column of the single card, whose default is 10.
    EXPECT_EQ(Cell(rows, 21, 20), "10");  // a sort field

    const DatiBaseConta filled = Filled();
    // Saving again finds the rows by their names and replaces the values, so repeated saves don't
    // make the table grow.
    filled.Save(rows);
    EXPECT_EQ(rows.RowCount(), 37);  // the same rows take the new values
    EXPECT_EQ(Cell(rows, 1, 20), "20040101");
    // Starts from the defaults, all of which differ from the saved values, so a setting that Load
    // misses can't match by chance.
    DatiBaseConta loaded;
    loaded.Load(rows);
    ExpectSameStored(loaded, filled);
}

TEST(DatiBaseConta, ZeroAndFalseAreStoredEmptyAndAnyNonEmptyFlagIsTrue) {
    DatiBaseConta d;
    d.formatoDivise.decimals = 0;
    d.AncheCentriCosto = 0;
    RigaList rows;
    d.Save(rows);
    // Filled beforehand, so an empty result has to come from the row. The ASSERT shows that the
    // row exists: zero is written as an empty value, not left out.
    CStringA value = "x";
    ASSERT_TRUE(rows.GetParameter(value, "CONTADATIBASE", "DIVISA", "DecimaliImportiDivisa"));
    EXPECT_FALSE(value.HasText());
    ASSERT_TRUE(rows.GetParameter(value, "CONTADATIBASE", "SCHEDACONTOTUTTE", "AncheCentriCosto"));
    EXPECT_FALSE(value.HasText());
    // Written by something else: only an empty value is false.
    rows.SetParameter("0", "CONTADATIBASE", "SCHEDACONTOTUTTE", "AncheCentriCosto");
    DatiBaseConta loaded;
    // Set to 5 so that the 0 below proves that Load overwrites the number when the stored value is
    // empty.
    loaded.formatoDivise.decimals = 5;
    loaded.Load(rows);
    EXPECT_EQ(loaded.formatoDivise.decimals, 0);
    // "0" is text and therefore true for a flag. A writer of these rows has to leave the value
    // empty to say false.
    EXPECT_EQ(loaded.AncheCentriCosto, 1);
}

// A missing row counts as an empty value and not as "keep the default", so loading from an empty
// table clears flags and sort columns that a new object has set.
TEST(DatiBaseConta, LoadingWithoutRowsClearsEvenTheSettingsWhoseDefaultIsNotZero) {
    RigaList rows;
    DatiBaseConta d = Filled();
    d.Load(rows);
    // The expected object starts from the defaults and clears just the stored settings that a new
    // object has at a nonzero value; the others are zero or empty already.
    ExpectSameStored(d, DatiBaseConta{[] {
        DatiBaseConta empty;
        empty.DataRegistrazioneObbligatoria = 0;
        empty.CambioValidoDivisaBase = 0;
        empty.AncheCentriCosto = 0;
        empty.formatoDivise.decimals = 0;
        empty.schedaUna.NcdCampoPerSort = 0;
        empty.schedeTutte.NcdCampoPerSort = 0;
        empty.riassuntoIva.NcdCampoPerSort = 0;
        return empty;
    }()});
    EXPECT_EQ(d.schedeTutte.NcdCampoPerSort, 0);
    EXPECT_EQ(d.AncheCentriCosto, 0);
}

TEST(DatiBaseConta, DefaultsFollowTheProgramSettings) {
    ImpostazioniBase settings;
    settings.DecimalAmount = 3;
    settings.Round05Up = false;
    DatiBaseConta d = [&] {
        // The settings apply only until the lambda returns. The object keeps its 3 decimals
        // afterwards, so the defaults are taken when it is built and not looked up later.
        ScopedSettings scoped(settings);
        return DatiBaseConta();
    }();
    // Compares the whole format, rounding included; the second currency starts with 0 decimals
    // whatever the settings say.
    EXPECT_EQ(d.formatoDivise, DecimalFormat(3, false));
    EXPECT_EQ(d.formatoDivisa2.decimals, 0);
    EXPECT_EQ(d.DataRegistrazioneObbligatoria, 1);
    EXPECT_EQ(d.CambioValidoDivisaBase, 1);
    EXPECT_EQ(d.AncheCentriCosto, 1);
    EXPECT_EQ(d.schedaUna.NcdCampoPerSort, 10);
    EXPECT_EQ(d.campoSortCorrente, 10);
}

// Each date moves by itself, and the header lines follow the end date. With the start at 20040229
// the start stays, but the end becomes 20051231 and "Accounting 2004" becomes "Accounting 2005";
// with the end at 20040229 the start moves and the text stays.
TEST(DatiBaseConta, AdvanceYearMovesThePeriodAndTheYearInTheHeaderLines) {
    struct Caso {
        const char* inizio;
        const char* fine;
        const char* text1;
        const char* text2;
        const char* inizioDopo;
        const char* fineDopo;
        const char* text1Dopo;
        const char* text2Dopo;
    };
    // A pair of years has to be replaced in one go. Changing 2003 to 2004 and then 2004 to 2005
    // would turn "2003/2004" into "2005/2005"; expected is "2004/2005", and "2003/04" becomes
    // "2004/05".
    const Caso casi[] = {
        {"20040101", "20041231", "Accounting 2004", "2004/2004", "20050101", "20051231",
         "Accounting 2005", "2005/2005"},
        // No 29 February in 2005: the end date and the header lines stay.
        {"20040101", "20040229", "Accounting 2004", "x", "20050101", "20040229", "Accounting 2004",
         "x"},
        {"20040229", "20041231", "Accounting 2004", "", "20040229", "20051231", "Accounting 2005",
         ""},
        {"", "", "Accounting 2004", "2004", "", "", "Accounting 2004", "2004"},
        // A year from July to June: its pair of years moves as a pair.
        {"20030701", "20040630", "2003/2004", "Year 2003/04", "20040701", "20050630", "2004/2005",
         "Year 2004/05"},
        // No year after 9999: nothing moves.
        {"99990101", "99991231", "Accounting 9999", "9999", "99990101", "99991231",
         "Accounting 9999", "9999"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.inizio) + "-" + c.fine);
        // Built anew for each case, with a period in all three selections, so that clearing them
        // can be seen.
        DatiBaseConta d = Filled();
        d.DataInizio = c.inizio;
        d.DataFine = c.fine;
        // 14 is none of the saved columns 11, 12 and 13, so a selection copied into the current
        // one by mistake would show.
        d.campoSortCorrente = 14;
        CStringA t1 = c.text1, t2 = c.text2;
        d.AdvanceYear(t1, t2);
        EXPECT_EQ(S(d.DataInizio), c.inizioDopo);
        EXPECT_EQ(S(d.DataFine), c.fineDopo);
        EXPECT_EQ(S(t1), c.text1Dopo);
        EXPECT_EQ(S(t2), c.text2Dopo);
        // The periods of the selections are cleared in every case, even where the accounting dates
        // are empty or can't move.
        for (auto pick : {&DatiBaseConta::schedaUna, &DatiBaseConta::schedeTutte, &DatiBaseConta::riassuntoIva}) {
            EXPECT_FALSE((d.*pick).PeriodoDataInizio.HasText());
            EXPECT_FALSE((d.*pick).PeriodoDataFine.HasText());
            EXPECT_EQ((d.*pick).SoloPeriodo, 0);
        }
        // The rest of the saved choices stay.
        EXPECT_EQ(d.schedaUna.NcdCampoPerSort, 11);
        EXPECT_EQ(d.TipoReport, 3);
        EXPECT_EQ(S(d.SingoloText), "V1;V2");
        EXPECT_EQ(d.campoSortCorrente, 14);
        // The date up to which entries are locked does not move with the year.
        EXPECT_EQ(S(d.DataMaxBloccoRegistrazioni), "20040630");
    }
}

// The working values are copied from a saved selection at the time of the call. Changing the saved
// one later has no effect until a Use call is made again.
TEST(DatiBaseConta, TheCardSelectionsTakeTheSavedChoices) {
    DatiBaseConta d = Filled();
    d.UseAllCardsSelection();
    EXPECT_EQ(d.campoSortCorrente, 12);
    EXPECT_EQ(S(d.periodoInizioCorrente), "20040301");
    EXPECT_EQ(S(d.periodoFineCorrente), "20040331");
    EXPECT_EQ(d.soloPeriodoCorrente, 1);
    // Differs from the 1 left by the first call, so the 0 below shows that the flag is copied too
    // and not just the column and the dates.
    d.schedaUna.SoloPeriodo = 0;
    d.UseOneCardSelection();
    EXPECT_EQ(d.campoSortCorrente, 11);
    EXPECT_EQ(S(d.periodoFineCorrente), "20040229");
    EXPECT_EQ(d.soloPeriodoCorrente, 0);
}
