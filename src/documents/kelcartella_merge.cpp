// Merging another file into the document and comparing the two: only files of a compatible
// kind, never the document itself, and a merge only after the user has agreed to it.
#include "documents/kelcartella.h"

#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "base/waittool.h"
#include "documents/altradivisa.h"
#include "documents/cifrearrotondate.h"
#include "documents/kelcartmgr.h"
#include "documents/storiaundo.h"
#include "platform/uihost.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "documents/kelaction.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tiporiga.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kIdIncompatible = 3066;
constexpr int kIdMergeWithItself = 3133;
constexpr int kIdNotSameType = 3134;
constexpr int kIdCannotUndo = 3120;
constexpr int kIdCopyHeader = 3135;
constexpr int kIdProgramTitle = 3151;
constexpr int kIdMerging = 3160;  // "Merging the file"
constexpr int kFieldPrevious = 12;
constexpr int kIdMergeAllTheSame = 9962;
constexpr int kIdRoundedToColumn = 9883;

bool AskYes(pl::TWindow* parent, int textId) {
    return pl::MessageBox(parent, LoadResString(textId), LoadResString(kIdProgramTitle),
                          pl::MB_YESNO | pl::MB_ICONQUESTION) == pl::IDYES;
}

// Kinds whose files share a layout, by group and number; anything else must be the same kind.
int CompatibilityClass(const CartellaAppDes& d) {
    if (d.group == 130 && (d.number == 100 || d.number == 110)) return 1;
    if (d.group == 110 && (d.number == 100 || d.number == 110)) return 2;
    if (d.group == 100 && d.number >= 100 && d.number <= 130 && d.number % 10 == 0) return 3;
    if (d.group == 400) return 4;
    return 0;
}

bool TakesPart(const KelDataUnit& unit) {
    return unit.IsPersistent() && !unit.IsProtected() && unit.GetId() != kIdBasicTable;
}

CStringA PathOf(const KelCartella& doc) {
    CStringA path;
    doc.GetPath(path);
    return path;
}

void ShowRefusal(int messageId, const KelCartella& other) {
    if (MsgMgr* msg = GetMsgMgr()) msg->ShowItemMessage(PathOf(other), messageId);
}

// A book in another basic currency would bring its amounts as this book's: refused before
// anything is asked or changed.
void RefuseOtherCurrency(const KelCartella& mine, const KelCartella& other) {
    TellOtherCurrency(other, other.GetAction()->GetBasicCurrency(),
                      mine.GetAction()->GetBasicCurrency());
}

// The columns both tables show, ours first: a value counts wherever either side has one.
std::vector<TipoColonna> ColumnsOfBoth(const KDTabDati* mine, const KDTabDati* theirs) {
    std::vector<TipoColonna> out;
    auto add = [&out](const KDTabDati* table) {
        if (table == nullptr) return;
        TipoColonna c;
        for (int i = 0; table->GetColumnList().GetColumnAt(i, c); ++i) {
            bool known = false;
            for (const TipoColonna& o : out) known = known || o.GetFieldNumber() == c.GetFieldNumber();
            if (!known) out.push_back(c);
        }
    };
    add(mine);
    add(theirs);
    return out;
}

// One row per cell that differs; a row or table on one side only differs in every value.
void ListDifferences(KelCartella& doc, const KDTabDati* mine, const KDTabDati* theirs) {
    const KDTabDati* named = mine != nullptr ? mine : theirs;
    const std::vector<TipoColonna> columns = ColumnsOfBoth(mine, theirs);
    const int rows = std::max(mine != nullptr ? mine->RowCount() : 0, theirs != nullptr ? theirs->RowCount() : 0);
    for (int r = 0; r < rows; ++r) {
        for (const TipoColonna& c : columns) {
            CStringA actual, previous;
            if (mine != nullptr) mine->GetCellText(r, c.GetFieldNumber(), actual);
            if (theirs != nullptr) theirs->GetCellText(r, c.GetFieldNumber(), previous);
            if (actual == previous) continue;
            CStringA text = named->GetName() + ": row ";
            CStringA n;
            n.SetInt(r + 1, true);
            text += n + ", " + c.GetHeader();
            doc.AppendStatisticsLine(text, actual, 0);
            if (KDTabDati* diff = doc.FindTable(kIdSelections)) {
                diff->GetRows().SetCellText(diff->RowCount() - 1, kFieldPrevious, previous);
            }
        }
    }
}

}  // namespace

bool KelCartella::ConfirmRoundedAmounts(KelCartella& other) {
    std::vector<CifraArrotondata> rounded;
    for (const auto& u : m_units) {
        auto* mine = dynamic_cast<KDTabDati*>(u.get());
        const auto* theirs = mine != nullptr && TakesPart(*mine)
                                 ? dynamic_cast<const KDTabDati*>(other.FindDataUnit(mine->GetId()))
                                 : nullptr;
        if (theirs == nullptr) continue;
        for (const KDTabDati::AmountRounded& a : mine->AmountsRoundedByMerge(*theirs))
            rounded.push_back({a.line ? MemorizedLinePlace(*this, *theirs, a.row, a.field)
                                      : CellPlace(*this, *theirs, a.row, a.field),
                               a.theirs, a.merged, a.finer});
    }
    return ::ConfirmRoundedAmounts(*this, rounded, kIdMergeAllTheSame);
}

void KelCartella::TellRoundedByMerge() {
    MsgMgr* messages = GetMsgMgr();
    for (const auto& u : m_units) {
        auto* table = dynamic_cast<KDTabDati*>(u.get());
        if (table == nullptr) continue;
        for (const KDTabDati::CellaArrotondata& cell : table->TakeRoundedByMerge())
            if (messages != nullptr)
                messages->ShowItemMessageAt(table, cell.theirs, kIdRoundedToColumn,
                                            Posizione(cell.row, cell.field));
    }
}

bool KelCartella::IsCompatible(const KelCartella* other) const {
    if (other == nullptr) return false;
    const CartellaAppDes& a = m_datiBase.appDes;
    const CartellaAppDes& b = other->m_datiBase.appDes;
    if (a == b) return true;
    const int cls = CompatibilityClass(a);
    return cls != 0 && cls == CompatibilityClass(b);
}

KDTabDati* KelCartella::BuildDifferences() {
    KelCartMgr* manager = GetCartMgr();
    if (manager == nullptr) return nullptr;
    CStringA proposed;
    GetBasicValue(proposed, "CARTELLA", "VARIA", "NomeFileConfronto");
    bool alreadyOpen = false;
    KelCartella* other = manager->ChooseAndOpenFileFrom(proposed, &alreadyOpen, false);
    if (other == nullptr) return nullptr;
    SetBasicValue(PathOf(*other), "CARTELLA", "VARIA", "NomeFileConfronto");
    int refusal = 0;
    if (!IsCompatible(other))
        refusal = kIdIncompatible;
    else if (other == this)
        refusal = kIdMergeWithItself;
    if (refusal != 0) {
        ShowRefusal(refusal, *other);
        manager->CloseUnlessKept(other, alreadyOpen);
        return nullptr;
    }
    KDTabDati* differences = CreateDifferencesTable();
    if (differences == nullptr) return nullptr;
    for (const auto& u : m_units) {
        auto* mine = dynamic_cast<KDTabDati*>(u.get());
        if (mine == nullptr || !TakesPart(*mine)) continue;
        ListDifferences(*this, mine, dynamic_cast<const KDTabDati*>(other->FindDataUnit(mine->GetId())));
    }
    for (int i = 0; i < other->CountDataUnits(); ++i) {
        auto* theirs = dynamic_cast<KDTabDati*>(other->GetDataUnitAt(i));
        if (theirs != nullptr && TakesPart(*theirs) && FindDataUnit(theirs->GetId()) == nullptr)
            ListDifferences(*this, nullptr, theirs);
    }
    manager->CloseUnlessKept(other, alreadyOpen);
    return differences;
}

KelCartella* KelCartella::ChooseMergeFile(bool* alreadyOpen) {
    KelCartMgr* manager = GetCartMgr();
    if (manager == nullptr) return nullptr;
    bool open = false;
    KelCartella* other = manager->ChooseAndOpenFile(&open, false);
    if (alreadyOpen != nullptr) *alreadyOpen = open;
    if (other == nullptr) return nullptr;
    bool refused = true;
    if (!IsCompatible(other))
        ShowRefusal(kIdIncompatible, *other);
    else if (other == this)
        ShowRefusal(kIdMergeWithItself, *other);
    else if (OtherBasicCurrency(*other, *this))
        RefuseOtherCurrency(*this, *other);
    else if (m_datiBase.appDes != other->m_datiBase.appDes && !AskYes(GetParentWindow(), kIdNotSameType))
        refused = true;
    else
        refused = !AskYes(GetParentWindow(), kIdCannotUndo) || !ConfirmRoundedAmounts(*other);
    if (refused) {
        manager->CloseUnlessKept(other, open);
        return nullptr;
    }
    // A merge cannot be undone, so nothing before it can be either.
    m_undo->Clear();
    return other;
}

bool KelCartella::CopyTablesFrom(KelCartella* source, bool addUnmatched) {
    if (source == nullptr) return false;
    WaitToolAccess progress(CountDataUnits(), LabelIfNone(kIdMerging));
    // Merging may add table 1001's rows: walk a snapshot of the units.
    std::vector<KelDataUnit*> units;
    for (const auto& u : m_units) units.push_back(u.get());
    for (KelDataUnit* unit : units) {
        if (WaitTool* tool = GetWaitTool()) tool->Step();
        if (!TakesPart(*unit)) continue;
        if (const KelDataUnit* theirs = source->FindDataUnit(unit->GetId()))
            unit->MergeFrom(*theirs, addUnmatched ? 1 : 0);
    }
    return true;
}

bool KelCartella::MergeFile(KelCartella* other, bool addUnmatched) {
    // What the merge and its recheck tell of the rows (a figure rounded, a VAT code of other
    // values, a row that does not count) is told at its place, in one box at most.
    const UnSoloAvviso oneBox;
    bool alreadyOpen = false;
    if (other == nullptr) {
        other = ChooseMergeFile(&alreadyOpen);
        if (other == nullptr) return false;
    } else if (other != this && OtherBasicCurrency(*other, *this)) {
        // A book handed in is refused as a chosen one is, and closed as it would have been.
        RefuseOtherCurrency(*this, *other);
        if (KelCartMgr* manager = GetCartMgr()) manager->Close(other);
        return false;
    }
    CopyTablesFrom(other, addUnmatched);
    const DatiBaseCartella& theirs = other->GetBasicData();
    if (!m_datiBase.Intestazione1.HasText() && theirs.Intestazione1.HasText() &&
        AskYes(GetParentWindow(), kIdCopyHeader)) {
        m_datiBase.Intestazione1 = theirs.Intestazione1;
        m_datiBase.Intestazione2 = theirs.Intestazione2;
        for (int i = 0; i < DatiBaseCartella::kExtraHeaderItems; ++i)
            m_datiBase.extraHeader[i] = theirs.extraHeader[i];
    }
    if (m_kind != nullptr) m_kind->MergeDocument();
    // Told once the kind's recheck has said what it finds of the rows.
    TellRoundedByMerge();
    if (!alreadyOpen && other != this) {
        if (KelCartMgr* manager = GetCartMgr()) manager->Close(other);
    }
    SetModified(true);
    RefreshAllViews();
    return true;
}
