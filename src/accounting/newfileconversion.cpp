#include "accounting/newfileconversion.h"

#include "accounting/datibaseconta.h"
#include "base/impostazionibase.h"
#include "documents/cartellaappdes.h"
#include "documents/cartellahost.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "platform/dialog.h"
#include "tables/dlginputboxlista.h"
#include "tables/kdtabdati.h"
#include "tables/kelwinmgr.h"
#include "tables/listacontcampo.h"
#include "tables/rigalist.h"

#include <memory>

namespace {

constexpr int kIdCreateNewCopy = 3137;
constexpr int kConvertHelpId = 2216;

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

ContabilitaBase* CreateConvertedAccounting(KelCartella& source, const DatiBaseConta& sourceBase,
                                           const CartellaAppDes& target,
                                           const std::function<bool(const KelAction*)>& isWanted) {
    CartellaHost* host = GetCartellaHost();
    if (host == nullptr) return nullptr;
    KelDataWindow* window = source.GetMainWindow();
    if (!AskNewFileSettings(target, window != nullptr ? window->GetWindow() : nullptr))
        return nullptr;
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
    host->AddDocument(created);
    for (int i = 0; i < created->CountDataUnits(); ++i) {
        auto* mine = dynamic_cast<KDTabDati*>(created->GetDataUnitAt(i));
        if (mine == nullptr || !TakesPart(*mine)) continue;
        if (const KDTabDati* old = source.FindTable(mine->GetId())) TakeRowsOf(*mine, *old);
    }
    return kind;
}
