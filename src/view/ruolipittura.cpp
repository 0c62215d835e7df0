#include "view/ruolipittura.h"

#include "tables/stilebase.h"

namespace {

// Where a role takes its colour from on paper (and for the text roles on screen too): the
// resources of the form it is drawn for.
enum class DaStile { Nessuno, Testo, Negativo, Linea, Punteggiata };

struct DefRuolo {
    int system;  // the screen's system colour; -1: the fixed colour
    pl::TColor fixed;
    DaStile fromDrawing;  // Nessuno: the system or fixed colour on paper too
    int penStyle;
};

constexpr pl::TColor Red(255, 0, 0);

constexpr DefRuolo Table[] = {
    {pl::COLOR_WINDOWTEXT, pl::TColor::Black, DaStile::Testo, pl::PS_SOLID},       // Testo
    {-1, Red, DaStile::Negativo, pl::PS_SOLID},                                    // Negativo
    {pl::COLOR_BTNSHADOW, pl::TColor::Black, DaStile::Linea, pl::PS_SOLID},        // LineaGriglia
    {pl::COLOR_BTNSHADOW, pl::TColor::Black, DaStile::Punteggiata, pl::PS_DOT},    // SaltoPagina
    {pl::COLOR_BTNFACE, pl::TColor::Black, DaStile::Nessuno, pl::PS_SOLID},        // SfondoTitoli
    {pl::COLOR_BTNSHADOW, pl::TColor::Black, DaStile::Nessuno, pl::PS_SOLID},      // OmbraBottone
    {pl::COLOR_BTNHIGHLIGHT, pl::TColor::Black, DaStile::Nessuno, pl::PS_SOLID},   // LuceBottone
    {pl::COLOR_BTNTEXT, pl::TColor::Black, DaStile::Nessuno, pl::PS_SOLID},        // TestoBottone
    {pl::COLOR_GRAYTEXT, pl::TColor::Black, DaStile::Nessuno, pl::PS_SOLID},       // TestoGrigio
    {-1, Red, DaStile::Nessuno, pl::PS_SOLID},                                     // TestoRosso
    {-1, pl::TColor(255, 255, 0), DaStile::Nessuno, pl::PS_SOLID},                 // TestoGiallo
    {-1, pl::TColor(0, 255, 0), DaStile::Nessuno, pl::PS_SOLID},                   // Segno
    {pl::COLOR_ACTIVECAPTION, pl::TColor::Black, DaStile::Nessuno, pl::PS_SOLID},  // Didascalia
    {pl::COLOR_CAPTIONTEXT, pl::TColor::Black, DaStile::Nessuno, pl::PS_SOLID},  // TestoDidascalia
    {pl::COLOR_WINDOWTEXT, pl::TColor::Black, DaStile::Nessuno, pl::PS_SOLID},   // Cursore
    {pl::COLOR_HIGHLIGHT, pl::TColor::Black, DaStile::Nessuno, pl::PS_SOLID},    // CursoreModifica
    {pl::COLOR_WINDOWTEXT, pl::TColor::Black, DaStile::Nessuno, pl::PS_DOT},     // Tratteggio
};
static_assert(sizeof Table / sizeof Table[0] == static_cast<int>(RuoloPittura::Tratteggio) + 1);

const DefRuolo& Def(RuoloPittura role) { return Table[static_cast<int>(role)]; }

pl::TColor SystemOrFixed(const DefRuolo& d) {
    return d.system >= 0 ? pl::GetSysColor(d.system) : d.fixed;
}

// The text colours come from the drawing resources everywhere; the lines only on paper,
// where the printing form decides them.
bool TakesFromDrawing(const DefRuolo& d, const StileBase* drawing) {
    if (drawing == nullptr || d.fromDrawing == DaStile::Nessuno) return false;
    if (d.fromDrawing == DaStile::Testo || d.fromDrawing == DaStile::Negativo) return true;
    return drawing->IsPrinting() && drawing->HasResources();
}

}  // namespace

pl::TColor ColoreRuolo(RuoloPittura role, const StileBase* drawing) {
    const DefRuolo& d = Def(role);
    if (!TakesFromDrawing(d, drawing)) return SystemOrFixed(d);
    switch (d.fromDrawing) {
    case DaStile::Testo: return drawing->GetTextColor();
    case DaStile::Negativo: return drawing->GetNegativeColor();
    case DaStile::Linea: return drawing->GetPen(StileBase::PenLine).GetColor();
    case DaStile::Punteggiata: return drawing->GetPen(StileBase::PenDotted).GetColor();
    case DaStile::Nessuno: break;
    }
    return SystemOrFixed(d);
}

pl::TPen PennaRuolo(RuoloPittura role, const StileBase* drawing) {
    return pl::TPen(ColoreRuolo(role, drawing), 1, Def(role).penStyle);
}

pl::TBrush PennelloRuolo(RuoloPittura role, const StileBase* drawing) {
    return pl::TBrush(ColoreRuolo(role, drawing));
}
