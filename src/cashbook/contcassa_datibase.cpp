// The basic-data command, the currency names in the column titles, the HTML archive, the
// kind's menu and the conversion of a cash book into a new file of another variant.
#include "accounting/accountingcolumns.h"
#include "accounting/accountinghelpers.h"
#include "accounting/accountingrows.h"
#include "accounting/tableids.h"
#include "cashbook/cassafields.h"
#include "cashbook/contcassabase.h"
#include "cashbook/dlgdatibase_contcassa.h"
#include "cashbook/servizireportcassa.h"
#include "documents/cartellaappdes.h"
#include "documents/cartellahost.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/operazioneundo.h"
#include "base/impostazionibase.h"
#include "platform/dialog.h"
#include "tables/dlginputboxlista.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/listacontcampo.h"
#include "tables/rigalist.h"
#include "tables/tipovistelist.h"

#include <initializer_list>
#include <memory>

using namespace cassa;

namespace {

constexpr int kMenuId = 6010;
constexpr int kMenuTitleId = 6060;
constexpr int kIdBasicCurrency = 9019;
constexpr int kIdCurrency2 = 9020;
constexpr int kIdCreateNewCopy = 3137;
constexpr int kConvertHelpId = 2216;
constexpr int kCashBookGroup = 130;
constexpr int kVariants[] = {100, 110, 140, 150};

void Title(KDTabDati* table, std::initializer_list<int> fields, const CStringA& title) {
    SetColumnTitles(table, fields, title);
}

void NotifyWhole(KDTabDati* table) {
    if (KelDataViewMgr* views = GetDataViewMgr(); views != nullptr && table != nullptr)
        views->NotifyViews(table, HintTableChanged, 0, 0);
}

// The rows and memorized lines of source replace those of target, whose columns and views
// stay; source's rows are renumbered to target's columns first.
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

// ---- basic data ----

bool ContCassaBase::EditBasicData(pl::TWindow* parent) {
    KelCartella* doc = GetCartella();
    if (doc == nullptr) return false;
    DlgDatiBase_ContCassa dialog(parent, this);
    dialog.GetDocumentData() = doc->GetBasicData();
    dialog.GetBaseData() = m_datiBase;
    if (dialog.Execute() != pl::IDOK) return false;
    ApplyAccountingBasicData(*doc, m_datiBase, m_conti, dialog.GetDocumentData(), dialog.GetBaseData(),
                             [this](OperazioneUndo* step) { RetitleCurrencyColumns(step); });
    return true;
}

void ContCassaBase::RetitleCurrencyColumns(OperazioneUndo* step) {
    ChainSavedViews(step, {m_conti, m_registrazioni, m_schedaConto, m_riassuntoIva});
    KelCartella* doc = GetCartella();
    CStringA basic = m_datiBase.DivisaBase;
    if (!basic.HasText() && doc != nullptr) basic = doc->LoadString(kIdBasicCurrency);
    CStringA second = m_datiBase.Divisa2;
    if (second.HasText()) second += "*";
    else if (doc != nullptr) second = doc->LoadString(kIdCurrency2);

    Title(m_conti, {kCatIncrease, kCatDecrease, kCatBalance, kCatBudget, kCatBudgetDiff}, basic);
    if (m_datiBase.conDivise) Title(m_conti, {kCatCur2Increase, kCatCur2Decrease, kCatCur2Balance}, second);
    for (KDTabDati* table : {m_registrazioni, m_schedaConto}) {
        Title(table, {kTrIncrease, kTrDecrease, kTrBalance}, basic);
        if (m_datiBase.conDivise) Title(table, {kTrCurrency2Amt, kTrCurrency2Balance}, second);
        if (m_datiBase.conIva) Title(table, {kFieldVatTaxable, kFieldVatAmount, kFieldVatPosted}, basic);
    }
    if (m_datiBase.conIva) {
        Title(m_riassuntoIva, {kFieldVatTaxable, kFieldVatAmount, kFieldVatPosted, 38, 39, 40}, basic);
        if (m_datiBase.conDivise) Title(m_riassuntoIva, {43, 44, 45, 46}, second);
    }
    NotifyWhole(m_schedaConto);
    NotifyWhole(m_registrazioni);
    NotifyWhole(m_conti);
}

bool ContCassaBase::ArchiveAsHtml() {
    ServiziReportContCassa* reports = GetServiziReportContCassa();
    return reports != nullptr && reports->ArchiveAsHtml(*this);
}

int ContCassaBase::GetMenuId(int index) { return index == 0 ? kMenuId : 0; }

int ContCassaBase::GetMenuTitleId(int index) { return index == 0 ? kMenuTitleId : 0; }

// ---- conversion ----

void ContCassaBase::ConvertToNewFile() {
    KelCartella* doc = GetCartella();
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    if (window == nullptr) return;
    CartellaAppDes target = doc->GetBasicData().appDes;
    CartellaAppDes current = target;
    current.LoadNames(Language());
    const CStringA prompt = doc->LoadString(kIdCreateNewCopy) + "\n" + current.kindName;
    ListaContCampo choices;
    for (int i = 0; i < 4; ++i) {
        CartellaAppDes variant(kCashBookGroup, kVariants[i], CartellaAppDes::kCatalogueVersion);
        variant.LoadNames(0);
        ContCampo record;
        CStringA key;
        key.SetInt(i + 1, true);
        record.SetField(1, key);
        record.SetField(2, variant.kindName);
        choices.Add(record);
    }
    DlgInputBoxLista dialog(window->GetWindow(), prompt);
    dialog.SetHelpId(kConvertHelpId);
    dialog.SetChoices(choices);
    if (dialog.Execute() != pl::IDOK) return;
    const long key = dialog.GetKey().ToLong();
    if (key >= 1 && key <= 4) target = CartellaAppDes(kCashBookGroup, kVariants[key - 1], target.version);
    if (CheckConversionTarget(target)) ConvertToKind(target);
}

bool ContCassaBase::CheckConversionTarget(const CartellaAppDes&) {
    return GetCartella() != nullptr && GetCartella()->GetMainWindow() != nullptr;
}

ContCassaBase* ContCassaBase::ConvertToKind(const CartellaAppDes& target) {
    ContCassaBase* created = CreateConvertedDocument(target);
    if (created == nullptr) return nullptr;
    KDTabDati* transactions = created->GetTransactionsTable();
    const DatiBaseConta& theirs = created->GetDatiBase();
    if (transactions != nullptr) {
        if (m_datiBase.conDivise && !theirs.conDivise)
            for (int f : {kTrCurrency2Amt, kTrCurrency2Balance, kTrGross2, kTrNet2})
                transactions->GetRows().RemoveField(f);
        if (m_datiBase.conIva && !theirs.conIva) ClearVatColumns(transactions->GetRows());
    }
    ClearTransactionLock(created->GetDatiBase(), transactions);
    created->RecheckAccounting();
    created->RetitleCurrencyColumns(nullptr);
    if (CartellaHost* host = GetCartellaHost()) host->NewDocumentWindow(created->GetCartella());
    return created;
}

ContCassaBase* ContCassaBase::CreateConvertedDocument(const CartellaAppDes& target) {
    KelCartella* doc = GetCartella();
    CartellaHost* host = GetCartellaHost();
    if (doc == nullptr || host == nullptr) return nullptr;
    KelDataWindow* window = doc->GetMainWindow();
    if (!AskNewFileSettings(target, window != nullptr ? window->GetWindow() : nullptr)) return nullptr;
    KelCartella* created = host->CreateDocument(target);
    if (created == nullptr) return nullptr;
    auto* kind = dynamic_cast<ContCassaBase*>(created->GetAction());
    if (kind == nullptr) {
        std::unique_ptr<KelCartella> unused(created);  // never registered: ours to drop
        return nullptr;
    }
    doc->WriteBasicData();
    created->CreateBasicTable();
    created->WriteBasicData();
    if (doc->GetBasicTable() != nullptr && created->GetBasicTable() != nullptr)
        created->GetBasicTable()->GetRows().CopyParameters(doc->GetBasicTable()->GetRows(),
                                                           "CONTADATIBASE", CStringA(), CStringA());
    created->ReadBasicData();
    const ImpostazioniBase* settings = GetSettings();
    DatiBaseCartella& data = created->GetBasicData();
    data.Intestazione1 = doc->GetBasicData().Intestazione1;
    data.Intestazione2 = doc->GetBasicData().Intestazione2;
    data.DecimaliImporto = DecimalFormat(settings->DecimalAmount, settings->Round05Up);
    DatiBaseConta& base = kind->GetDatiBase();
    base.formatoDivise = DecimalFormat(settings->DecimalAmountCurrency, settings->Round05Up);
    base.formatoDivisa2 = m_datiBase.formatoDivisa2;
    base.DataMaxBloccoRegistrazioni.Clear();
    created->WriteCreationData();
    host->AddDocument(created);
    for (int i = 0; i < created->CountDataUnits(); ++i) {
        auto* mine = dynamic_cast<KDTabDati*>(created->GetDataUnitAt(i));
        if (mine == nullptr || !TakesPart(*mine)) continue;
        if (const KDTabDati* old = doc->FindTable(mine->GetId())) TakeRowsOf(*mine, *old);
    }
    kind->ApplyAmountFormats();
    kind->RetitleCurrencyColumns(nullptr);
    return kind;
}
