// The Basic table (id 50) and the keys the document keeps in it.
#include "documents/kelcartella.h"

#include "base/datetime.h"
#include "base/loadresstring.h"
#include "base/programidentity.h"
#include "base/systemhelpers.h"
#include "documents/systemcolumns.h"
#include "platform/placement.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "documents/kelaction.h"
#include "tables/kelwinmgr.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tipovistelist.h"

namespace {

constexpr int kIdSystemKeyTitle = 3180;
constexpr int kIdBasicView = 3156;
constexpr int kBasicViewId = 1;
constexpr int kOrderBasic = 100;
constexpr double kKeyWidth = 500;

// These texts are the first and second keys of rows in a table marked persistent. Changing one
// means values stored under the old text are no longer found.
const char* const kCartella = "CARTELLA";
const char* const kDatiBase = "DATIBASECARTELLA";
const char* const kVersione = "VERSIONEPROGR";
const char* const kCreazione = "DATICREAZIONE";
const char* const kMainWindow = "MAINWINDOW";
const char* const kPlacement = "PLACEMENT";

CStringA IntText(int value) {
    CStringA text;
    text.SetInt(value, false);  // 0 is stored as an empty value
    return text;
}

// True becomes "1" and false an empty text, because ReadBasicData tests such a flag with HasText:
// a stored "0" would count as true.
CStringA FlagText(bool value) { return value ? CStringA("1") : CStringA(); }

}  // namespace

// Can be called repeatedly: it builds a table only when neither m_basicTable nor the document's
// units hold one with id 50. The document owns the new table through AddDataUnit, and m_basicTable
// is just a second pointer to it.
void KelCartella::CreateBasicTable() {
    if (m_basicTable == nullptr) m_basicTable = FindTable(kIdBasicTable);
    if (m_basicTable != nullptr) return;
    auto* table = new KDTabDati(this, kIdBasicTable);
    table->SetNamesFromResource(kIdSystemKeyTitle);
    ColonnaList view;
    MakeBasicColumns(view, m_datiBase.LangID_current);
    // The view carries kBasicViewId from MakeBasicColumns, the same id that is made current below;
    // the two must stay equal.
    table->GetViews().StoreView(view);
    table->SetPersistent(true);
    table->GetViews().SetCurrentView(kBasicViewId);
    table->SetOrder(kOrderBasic);
    table->SetVisible(false);
    AddDataUnit(table);
    m_basicTable = table;
}

// Builds the view in a local list, with titles in the given language, and assigns it at the end,
// so whatever out held before is replaced.
void KelCartella::MakeBasicColumns(ColonnaList& out, int lang) const {
    ColonnaList view(LoadResStringLang(kIdBasicView, lang));
    view.SetViewId(kBasicViewId);
    AddRowIdSysCodColumns(lang, &view);
    struct Chiave { int stringId; int field; };
    const Chiave keys[] = {{3181, RigaList::kKey1Field},
                           {3182, RigaList::kKey2Field},
                           {3183, RigaList::kKey3Field},
                           {3184, RigaList::kValueField}};
    const TipoDefCampo text;
    for (const Chiave& k : keys) {
        TipoColonna col(lang, k.stringId, k.field, text, kKeyWidth);
        col.SetSystem(true);
        view.InsertColumnAt(col, -1);
    }
    out = view;
}

// Clears out before anything else, so an empty key1 or a document without its Basic table gives
// false and an empty text, never the caller's earlier value. ReadBasicData ignores the result and
// relies on this.
bool KelCartella::GetBasicValue(CStringA& out, CStringA key1, CStringA key2,
                                CStringA key3) const {
    out.Clear();
    if (!key1.HasText() || m_basicTable == nullptr) return false;
    return m_basicTable->GetRows().GetParameter(out, key1, key2, key3);
}

// Without a Basic table the value is silently dropped, so the table has to exist before the first
// write.
void KelCartella::SetBasicValue(CStringA value, CStringA key1, CStringA key2, CStringA key3) {
    // Straight into the rows: no modified mark, no view, no undo step.
    if (m_basicTable == nullptr) return;
    m_basicTable->GetRows().SetParameter(value, key1, key2, key3);
}

// The kind reads its own data first, then the fields here are overwritten from the rows. The key
// names must match those in WriteBasicData letter for letter.
void KelCartella::ReadBasicData() {
    if (m_kind != nullptr) m_kind->ReadBasicData();
    DatiBaseCartella& d = m_datiBase;
    CStringA v;
    // Returns a copy of v, so reusing v for the next key leaves earlier results alone.
    auto read = [&](const char* key) {
        GetBasicValue(v, kCartella, kDatiBase, key);
        return v;
    };
    d.Intestazione1 = read("Intestazione1");
    d.Intestazione2 = read("Intestazione2");
    d.PW = read("PW");
    d.DecimaliImporto.decimals = read("DecimaliImporto").ToInt();
    d.DecimaliImporto.roundHalfUp = read("ArrotondaSu05").HasText() ? 1 : 0;
    d.StileDefault = read("StileDefault").ToInt();
    d.LangID_current = read("LangID_current").ToInt();
    d.LangID_creazione = read("LangID_creazione").ToInt();
    d.NazioneNr = read("NazioneNr").ToInt();
}

// Counterpart of ReadBasicData: copies the fields into the Basic table's rows, which by itself
// puts nothing on the disk.
void KelCartella::WriteBasicData() {
    if (m_kind != nullptr) m_kind->WriteBasicData();
    const DatiBaseCartella& d = m_datiBase;
    auto write = [&](const char* key, const CStringA& value) {
        SetBasicValue(value, kCartella, kDatiBase, key);
    };
    write("Intestazione1", d.Intestazione1);
    write("Intestazione2", d.Intestazione2);
    write("PW", d.PW);
    write("DecimaliImporto", IntText(d.DecimaliImporto.decimals));
    write("ArrotondaSu05", FlagText(d.DecimaliImporto.RoundsHalfUp()));
    write("StileDefault", IntText(d.StileDefault));
    write("LangID_creazione", IntText(d.LangID_creazione));
    write("LangID_current", IntText(d.LangID_current));
    write("NazioneNr", IntText(d.NazioneNr));

    const CStringA version = ProgramVersion();
    SetBasicValue(version, kCartella, kVersione, "LastSaved");
    CStringA maxSaved;
    GetBasicValue(maxSaved, kCartella, kVersione, "MaxSaved");
    // MaxSaved only ever rises, while LastSaved follows each call. If MaxSaved is 3 and a program
    // of version 2 writes, LastSaved becomes 2 and MaxSaved stays 3.
    if (maxSaved.Less(version)) SetBasicValue(version, kCartella, kVersione, "MaxSaved");
}

// Makes the Basic table first, since SetBasicValue needs it. The result is false without a kind or
// when the kind fails to create its tables; the creation keys are written by then in either case.
bool KelCartella::WriteCreationData() {
    CreateBasicTable();
    CStringA number;
    number.SetInt(RandomNumber(), false);
    SetBasicValue(Today(), kCartella, kCreazione, "DateCreazione");
    SetBasicValue(CurrentTimeText(), kCartella, kCreazione, "TimeCreazione");
    SetBasicValue(number, kCartella, kCreazione, "UniqueNumber");
    SetBasicValue(ProgramVersion(), kCartella, kVersione, "Created");
    return m_kind != nullptr && m_kind->CreateTables();
}

void KelCartella::WriteWindowPlacement() {
    KelDataWindow* main = GetMainWindow();
    if (main == nullptr) return;
    pl::WindowPlacement wp;
    if (!pl::GetWindowPlacement(main->GetWindow(), wp)) return;
    SetBasicValue(FlagText(wp.showCmd == pl::SW_SHOWMAXIMIZED), kMainWindow, kPlacement,
                  "IsMaximized");
    // A minimized frame has no position worth keeping: the earlier one stays.
    if (wp.showCmd == pl::SW_MINIMIZE || wp.showCmd == pl::SW_SHOWMINIMIZED) return;
    // The normal position is the restored rectangle, so a maximized window still keeps the size it
    // returns to. A coordinate of 0 is stored as an empty text: left 0 and top 40 give "" and
    // "40".
    SetBasicValue(IntText(wp.normalPosition.left), kMainWindow, kPlacement, "PosLeft");
    SetBasicValue(IntText(wp.normalPosition.top), kMainWindow, kPlacement, "PosTop");
    SetBasicValue(IntText(wp.normalPosition.right), kMainWindow, kPlacement, "PosRight");
    SetBasicValue(IntText(wp.normalPosition.bottom), kMainWindow, kPlacement, "PosBottom");
}

// Looks table 50 up afresh, replacing any earlier pointer, and fails if the loaded units lack it.
// With a kind, its AttachTables decides the result; without one, finding the table is enough.
bool KelCartella::AfterLoad() {
    m_basicTable = FindTable(kIdBasicTable);
    if (m_basicTable == nullptr) return false;
    m_basicTable->SetVisible(false);
    return m_kind == nullptr || m_kind->AttachTables();
}
