#include "accounting/newfileconversion.h"

#include "accounting/accountingcolumns.h"
#include "accounting/datibaseconta.h"
#include "accounting/statisticstext.h"
#include "accounting/tableids.h"
#include "accounting/transactionlock.h"
#include "base/impostazionibase.h"
#include "base/loadresstring.h"
#include "base/navigator.h"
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
#include "tables/tiporiga.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kIdCreateNewCopy = 3137;
constexpr int kConvertHelpId = 2216;
constexpr int kMsgAmountsWouldRound = 9792;
constexpr int kIdProgramName = 3151;
constexpr int kIdRow = 3202;
constexpr int kIdCashBalance = 5349;
constexpr int kMsgFiguresChange = 9861;
constexpr int kMsgCreateAllTheSame = 9862;
constexpr int kMsgMoreFigures = 9863;
constexpr int kMsgFigureChanged = 9864;
constexpr size_t kFiguresNamed = 8;
constexpr int kAccountKey = 11;
constexpr int kGroupKey = 10;
constexpr int kOpening = 24;
constexpr int kBalance = 25;
constexpr int kCurrencyBalance = 52;  // double entry's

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
    // The copy holds what the password keeps: it is kept by the same one.
    data.PW = source.GetBasicData().PW;
    data.DecimaliImporto = DecimalFormat(settings->DecimalAmount, settings->Round05Up);
    DatiBaseConta& base = kind->GetDatiBase();
    base.formatoDivise = DecimalFormat(settings->DecimalAmountCurrency, settings->Round05Up);
    base.formatoDivisa2 = sourceBase.formatoDivisa2;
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
                                           const std::function<bool(const KelAction*)>& isWanted,
                                           const FitConvertedKind& fit) {
    CartellaHost* host = GetCartellaHost();
    if (host == nullptr) return nullptr;
    KelDataWindow* window = source.GetMainWindow();
    pl::TWindow* parent = window != nullptr ? window->GetWindow() : nullptr;
    // The copy's figures are the book's: the book's own decimals are proposed, a choice of
    // fewer than its amounts need is refused, and a copy whose figures came out otherwise is
    // made only once the user agrees; else the settings are asked again.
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
        std::unique_ptr<KelCartella> made(kind->GetCartella());  // ours until registered
        if (!HoldsEveryAmount(*made)) {
            made.reset();
            SetSettings(before);
            pl::MessageBox(parent, source.LoadString(kMsgAmountsWouldRound).View(),
                           LoadResString(kIdProgramName).View(), pl::MB_OK | pl::MB_ICONHAND);
            continue;
        }
        if (fit && !fit(*kind)) {
            made.reset();
            SetSettings(before);
            continue;
        }
        host->AddDocument(made.release());
        return kind;
    }
}

void CarryTransactionLock(KelCartella& source, const DatiBaseConta& sourceBase,
                          ContabilitaBase& copy, int addColumn, int subtractColumn) {
    DatiBaseConta& base = copy.GetDatiBase();
    base.DataMaxBloccoRegistrazioni = sourceBase.DataMaxBloccoRegistrazioni;
    KDTabDati* mine =
        copy.GetCartella() != nullptr ? copy.GetCartella()->FindTable(kIdTransactions) : nullptr;
    if (!base.DataMaxBloccoRegistrazioni.HasText() || mine == nullptr) return;
    // What the conversion left as it was still verifies, and is kept byte for byte.
    if (VerifyTransactionLock(base, *mine)) return;
    KDTabDati* theirs = source.FindTable(kIdTransactions);
    if (theirs != nullptr && VerifyTransactionLock(sourceBase, *theirs))
        (void)ResealTransactionLock(*mine, addColumn, subtractColumn);
}

namespace {

bool SameFigure(const CStringA& a, const CStringA& b) {
    if (a == b) return true;
    return a.ToLongDouble() == b.ToLongDouble();
}

// Both lists walked together, row by row in table order.
template <class Fn>
void ForEachRowPair(const KDTabDati& a, const KDTabDati& b, Fn fn) {
    Ring ra(a.GetRows()), rb(b.GetRows());
    int index = 0;
    for (bool on = ra.First() && rb.First(); on; on = ra.Next() && rb.Next(), ++index)
        fn(*static_cast<const TipoRiga*>(ra.GetElement()),
           *static_cast<const TipoRiga*>(rb.GetElement()), index);
}

// accountsOnly leaves out the group rows: their sums wait for the next recalculation in the
// book, and follow from the accounts'.
void CompareRows(const KDTabDati& book, const KDTabDati& copy, std::initializer_list<int> fields,
                 std::vector<CifraDiversa>& out, bool accountsOnly = false) {
    CStringA mine, theirs;
    ForEachRowPair(book, copy, [&](const TipoRiga& a, const TipoRiga& b, int row) {
        if (accountsOnly && !a.FieldText(kAccountKey).HasText()) return;
        for (int field : fields) {
            a.GetFieldText(field, mine);
            b.GetFieldText(field, theirs);
            if (!SameFigure(mine, theirs)) out.push_back({book.GetId(), row, field, mine, theirs});
        }
    });
}

}  // namespace

std::vector<CifraDiversa> FiguresTheCopyChanged(const KelCartella& source,
                                                const DatiBaseConta& sourceBase,
                                                const KelCartella& copy,
                                                const DatiBaseConta& copyBase) {
    // The rows first, then the openings, then the balances they make: the causes before
    // what follows from them.
    std::vector<CifraDiversa> changed;
    const KDTabDati* bookRows = source.FindTable(kIdTransactions);
    const KDTabDati* copyRows = copy.FindTable(kIdTransactions);
    if (bookRows != nullptr && copyRows != nullptr && sourceBase.conIva && copyBase.conIva)
        CompareRows(*bookRows, *copyRows, {kFieldVatAmount}, changed);
    const KDTabDati* bookAccounts = source.FindTable(kIdAccounts);
    const KDTabDati* copyAccounts = copy.FindTable(kIdAccounts);
    if (bookAccounts != nullptr && copyAccounts != nullptr) {
        CompareRows(*bookAccounts, *copyAccounts, {kOpening}, changed, true);
        // Without VAT the VAT goes into the accounts on its side: their balances move.
        if (sourceBase.conIva == copyBase.conIva) {
            if (sourceBase.conDivise && copyBase.conDivise &&
                sourceBase.codiceTipo == kKindDoubleEntry)
                CompareRows(*bookAccounts, *copyAccounts, {kBalance, kCurrencyBalance}, changed,
                            true);
            else
                CompareRows(*bookAccounts, *copyAccounts, {kBalance}, changed, true);
        }
    }
    if (sourceBase.codiceTipo == kKindCashBook &&
        !SameFigure(sourceBase.SaldoConto, copyBase.SaldoConto))
        changed.push_back({0, -1, 0, sourceBase.SaldoConto, copyBase.SaldoConto});
    return changed;
}

namespace {

CStringA Shown(const CStringA& figure) {
    return figure.HasText() ? statline::Regional(figure) : CStringA("0");
}

CStringA HeaderOf(const KDTabDati& table, int field) {
    TipoColonna column;
    return table.GetColumnList().GetColumn(field, column) ? column.GetHeader() : CStringA();
}

// The last mark first: a value that holds "@1" is never filled in again.
CStringA FilledIn(CStringA text, const std::vector<CStringA>& values) {
    for (size_t n = values.size(); n > 0; --n) {
        CStringA mark;
        mark.SetInt(static_cast<int>(n), true);
        text.Replace(CStringA("@") + mark, values[n - 1]);
    }
    return text;
}

// Where the figure stands, as the user finds it: the account (or group) and the column, the
// row number and the column, or the cash balance.
CStringA WhereItStands(KelCartella& source, const CifraDiversa& figure) {
    if (figure.table == 0) return source.LoadString(kIdCashBalance);
    KDTabDati* table = source.FindTable(figure.table);
    if (table == nullptr) return CStringA();
    CStringA where;
    if (figure.table == kIdAccounts) {
        CStringA key;
        table->GetCellText(figure.row, kAccountKey, key);
        int keyField = kAccountKey;
        if (!key.HasText()) {
            keyField = kGroupKey;
            table->GetCellText(figure.row, kGroupKey, key);
        }
        where = HeaderOf(*table, keyField) + " " + key;
    } else {
        CStringA number;
        number.SetInt(figure.row + 1, true);
        where = source.LoadString(kIdRow) + " " + number;
    }
    return where + ", " + HeaderOf(*table, figure.field);
}

}  // namespace

bool ConfirmConvertedFigures(KelCartella& source, const DatiBaseConta& sourceBase,
                             ContabilitaBase& copy) {
    if (copy.GetCartella() == nullptr) return true;
    const std::vector<CifraDiversa> changed =
        FiguresTheCopyChanged(source, sourceBase, *copy.GetCartella(), copy.GetDatiBase());
    if (changed.empty()) return true;
    CStringA text = source.LoadString(kMsgFiguresChange);
    for (size_t i = 0; i < changed.size() && i < kFiguresNamed; ++i)
        text += "\n" + FilledIn(source.LoadString(kMsgFigureChanged),
                                {WhereItStands(source, changed[i]), Shown(changed[i].book),
                                 Shown(changed[i].copy)});
    if (changed.size() > kFiguresNamed) {
        CStringA more;
        more.SetInt(static_cast<int>(changed.size() - kFiguresNamed), true);
        text += "\n" + FilledIn(source.LoadString(kMsgMoreFigures), {more});
    }
    text += "\n\n" + source.LoadString(kMsgCreateAllTheSame);
    KelDataWindow* window = source.GetMainWindow();
    return pl::MessageBox(window != nullptr ? window->GetWindow() : nullptr, text.View(),
                          LoadResString(kIdProgramName).View(),
                          pl::MB_YESNO | pl::MB_ICONQUESTION | pl::MB_DEFBUTTON2) == pl::IDYES;
}
