#include "accounting/newfileconversion.h"

#include "accounting/datibaseconta.h"
#include "base/impostazionibase.h"
#include "base/loadresstring.h"
#include "base/numeroletto.h"
#include "documents/cartellaappdes.h"
#include "documents/cartellahost.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "platform/dialog.h"
#include "platform/uihost.h"
#include "tables/dlginputboxlista.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/kelwinmgr.h"
#include "tables/listacontcampo.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"

#include <memory>

namespace {

constexpr int kIdCreateNewCopy = 3137;
constexpr int kConvertHelpId = 2216;
constexpr int kMsgAmountsWouldRound = 9792;
constexpr int kIdProgramName = 3151;

// The rows and memorized lines of source replace those of target, whose columns and views
// stay; source's rows are renumbered to target's columns first. Rows are not merged one by
// one: merging drops a row equal to one already there.
void TakeRowsOf(KDTabDati& target, const KDTabDati& source) {
    KDTabDati copy(source);
    target.MergeColumnsFrom(copy, false);
    target.GetRows().Assign(copy.GetRows());
    target.GetSecondRows().Assign(copy.GetSecondRows());
    target.UpdateKeyIndex(true);
    target.SetModified(true);
}

bool TakesPart(const KelDataUnit& unit) {
    return unit.IsPersistent() && !unit.IsProtected() && unit.GetId() != kIdBasicTable;
}

// The decimals an amount in the stored form needs: trailing zeros need none.
int DecimalsNeeded(const CStringA& amount) {
    NumeroLetto read;
    return ReadStoredNumber(amount.View(), read) ? read.DecimalsNeeded() : 0;
}

// Every amount taken holds in the decimals of the column it came into: none would be rounded.
bool AmountsHeldByColumns(const KDTabDati& table) {
    const ColonnaList& columns = table.GetColumnList();
    CStringA value;
    for (int c = 0; c < columns.GetColumnCount(); ++c) {
        TipoColonna column;
        if (!columns.GetColumnAt(c, column) ||
            column.GetFieldDef().GetType() != TipoDefCampo::Amount)
            continue;
        DecimalFormat format;
        column.GetFieldDef().GetDecimalFormat(format);
        const RigaList& rows = table.GetRows();
        for (int r = 0; r < rows.RowCount(); ++r) {
            rows.GetCellText(r, column.GetFieldNumber(), value);
            if (DecimalsNeeded(value) > format.decimals) return false;
        }
    }
    return true;
}

// The settings the book itself was made with, for its copy to propose.
ImpostazioniBase SettingsOfBook(const KelCartella& source, const DatiBaseConta& sourceBase) {
    ImpostazioniBase own = *GetSettings();
    const DecimalFormat amounts = source.GetBasicData().DecimaliImporto;
    own.DecimalAmount = amounts.decimals;
    own.DecimalAmountCurrency = sourceBase.formatoDivise.decimals;
    own.Round05Up = amounts.RoundsHalfUp();
    return own;
}

}  // namespace

bool ChooseConversionTarget(KelCartella& source, int language, pl::TWindow* parent, int group,
                            std::span<const ConversionTarget> targets, CartellaAppDes& out) {
    CartellaAppDes own = source.GetBasicData().appDes;
    own.LoadNames(language);
    const CStringA prompt = source.LoadString(kIdCreateNewCopy) + "\n" + own.kindName;
    ListaContCampo choices;
    for (const ConversionTarget& t : targets) {
        CartellaAppDes variant(group, t.number, CartellaAppDes::kCatalogueVersion);
        variant.LoadNames(0);
        ContCampo record;
        CStringA key;
        key.SetInt(t.key, true);
        record.SetField(1, key);
        record.SetField(2, variant.kindName);
        choices.Add(record);
    }
    DlgInputBoxLista dialog(parent, prompt);
    dialog.SetHelpId(kConvertHelpId);
    dialog.SetChoices(choices);
    if (dialog.Execute() != pl::IDOK) return false;
    out = source.GetBasicData().appDes;
    const long key = dialog.GetKey().ToLong();
    for (const ConversionTarget& t : targets)
        if (t.key == key) out = CartellaAppDes(group, t.number, out.version);
    return true;
}

namespace {

bool HoldsEveryAmount(KelCartella& created) {
    for (int i = 0; i < created.CountDataUnits(); ++i) {
        const auto* mine = dynamic_cast<const KDTabDati*>(created.GetDataUnitAt(i));
        if (mine != nullptr && TakesPart(*mine) && !AmountsHeldByColumns(*mine)) return false;
    }
    return true;
}

// The new document, not yet registered, with the source's base data and rows; null when none
// was made or it is not of a kind wanted (it is then dropped).
ContabilitaBase* CreateConvertedKindOf(KelCartella& source, const DatiBaseConta& sourceBase,
                                       const CartellaAppDes& target,
                                       const std::function<bool(const KelAction*)>& isWanted) {
    CartellaHost* host = GetCartellaHost();
    KelCartella* created = host->CreateDocument(target);
    if (created == nullptr) return nullptr;
    auto* kind = dynamic_cast<ContabilitaBase*>(created->GetAction());
    if (kind == nullptr || !isWanted(kind)) {
        std::unique_ptr<KelCartella> unused(created);  // never registered: ours to drop
        return nullptr;
    }
    source.WriteBasicData();
    created->CreateBasicTable();
    created->WriteBasicData();
    if (source.GetBasicTable() != nullptr && created->GetBasicTable() != nullptr)
        created->GetBasicTable()->GetRows().CopyParameters(source.GetBasicTable()->GetRows(),
                                                           "CONTADATIBASE", CStringA(), CStringA());
    created->ReadBasicData();
    const ImpostazioniBase* settings = GetSettings();
    DatiBaseCartella& data = created->GetBasicData();
    data.Intestazione1 = source.GetBasicData().Intestazione1;
    data.Intestazione2 = source.GetBasicData().Intestazione2;
    data.DecimaliImporto = DecimalFormat(settings->DecimalAmount, settings->Round05Up);
    DatiBaseConta& base = kind->GetDatiBase();
    base.formatoDivise = DecimalFormat(settings->DecimalAmountCurrency, settings->Round05Up);
    base.formatoDivisa2 = sourceBase.formatoDivisa2;
    base.DataMaxBloccoRegistrazioni.Clear();
    created->WriteCreationData();
    for (int i = 0; i < created->CountDataUnits(); ++i) {
        auto* mine = dynamic_cast<KDTabDati*>(created->GetDataUnitAt(i));
        if (mine == nullptr || !TakesPart(*mine)) continue;
        if (const KDTabDati* old = source.FindTable(mine->GetId())) TakeRowsOf(*mine, *old);
    }
    return kind;
}

}  // namespace

ContabilitaBase* CreateConvertedAccounting(KelCartella& source, const DatiBaseConta& sourceBase,
                                           const CartellaAppDes& target,
                                           const std::function<bool(const KelAction*)>& isWanted) {
    CartellaHost* host = GetCartellaHost();
    if (host == nullptr) return nullptr;
    KelDataWindow* window = source.GetMainWindow();
    pl::TWindow* parent = window != nullptr ? window->GetWindow() : nullptr;
    // The copy's figures are the book's: the book's own decimals are proposed, and a choice
    // of fewer than its amounts need is refused and asked again.
    const ImpostazioniBase before = *GetSettings();
    ImpostazioniBase proposed = SettingsOfBook(source, sourceBase);
    for (;;) {
        if (!AskNewFileSettings(target, parent, proposed)) {
            SetSettings(before);
            return nullptr;
        }
        proposed = *GetSettings();
        ContabilitaBase* kind = CreateConvertedKindOf(source, sourceBase, target, isWanted);
        if (kind == nullptr) return nullptr;
        if (HoldsEveryAmount(*kind->GetCartella())) {
            host->AddDocument(kind->GetCartella());
            return kind;
        }
        std::unique_ptr<KelCartella> unused(kind->GetCartella());  // never registered
        SetSettings(before);
        pl::MessageBox(parent, source.LoadString(kMsgAmountsWouldRound).View(),
                       LoadResString(kIdProgramName).View(), pl::MB_OK | pl::MB_ICONHAND);
    }
}
