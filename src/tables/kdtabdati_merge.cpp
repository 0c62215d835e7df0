// Taking over the same table of another document: its columns are matched to ours by number
// and then by name, and its rows come over one by one as the document kind allows.
#include "tables/kdtabdati.h"

#include "base/numeroletto.h"
#include "base/waittool.h"
#include "tables/colonnalist.h"
#include "tables/azionitabella.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tiporiga.h"

#include <algorithm>

namespace {

bool IsEmptyRow(const TipoRiga& row) {
    return !row.GetFieldStore().HasText() && !row.GetEnteredTexts().HasText();
}

constexpr int kUnplaced = -1, kDropped = -2;

std::vector<TipoColonna> ColumnsOf(const KDTabDati& table) {
    std::vector<TipoColonna> out;
    TipoColonna c;
    for (int i = 0; table.GetColumnList().GetColumnAt(i, c); ++i) out.push_back(c);
    return out;
}

// The column of mine each of theirs comes into: the one of its number and type, else one of its
// name and type; kUnplaced for none. Never a value under a field of another type, never two of
// theirs under one field.
std::vector<int> MatchedFields(const ColonnaList& mine, const std::vector<TipoColonna>& theirs) {
    std::vector<int> into(theirs.size(), kUnplaced);
    auto given = [&into](int field) {
        return std::find(into.begin(), into.end(), field) != into.end();
    };
    auto sameType = [&mine](int field, const TipoColonna& column) {
        TipoColonna same;
        return mine.GetColumn(field, same) &&
               same.GetFieldDef().GetType() == column.GetFieldDef().GetType();
    };
    for (std::size_t i = 0; i < theirs.size(); ++i)
        if (sameType(theirs[i].GetFieldNumber(), theirs[i])) into[i] = theirs[i].GetFieldNumber();
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        int byName = 0;
        if (into[i] == kUnplaced && mine.FindFieldByName(theirs[i].GetName(), byName) &&
            !given(byName) && sameType(byName, theirs[i]))
            into[i] = byName;
    }
    return into;
}

// Every field that changes number moves at once, by way of a number no field has: one of
// theirs may come into the number another of theirs leaves.
void MoveFields(KDTabDati& other, const std::vector<TipoColonna>& theirs,
                const std::vector<int>& into) {
    // Above the temporary fields, where no column or working field lives.
    constexpr int kParked = 16384;
    std::vector<std::pair<int, int>> moves;
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        const int field = theirs[i].GetFieldNumber();
        if (into[i] == kDropped) {
            other.GetRows().RemoveField(field);
            other.GetSecondRows().RemoveField(field);
        } else if (into[i] != field) {
            moves.emplace_back(field, into[i]);
        }
    }
    for (RigaList* rows : {&other.GetRows(), &other.GetSecondRows()}) {
        for (std::size_t k = 0; k < moves.size(); ++k)
            rows->RenumberField(moves[k].first, kParked + static_cast<int>(k));
        for (std::size_t k = 0; k < moves.size(); ++k)
            rows->RenumberField(kParked + static_cast<int>(k), moves[k].second);
    }
}

// The figure rounded to the column's format; false when it fits the column as it is.
bool RoundedToColumn(const CStringA& value, DecimalFormat format, CStringA& out) {
    NumeroLetto read;
    if (!value.HasText() || !ReadStoredNumber(value.View(), read) ||
        read.DecimalsNeeded() <= format.decimals)
        return false;
    out.SetNumber(read.value, format, false);
    return true;
}

// An amount's figure, empty being zero.
long double FigureOf(const CStringA& text) {
    NumeroLetto read;
    return text.HasText() && ReadStoredNumber(text.View(), read) ? read.value : 0;
}

// Where the other book holds a figure that a row, as this kind holds it, carries in field: there,
// or in the field of the row as the other book keeps it that holds the same text (the cash a
// row with VAT moved, which a book without VAT keeps as its amount).
int FieldHolding(const TipoRiga* row, int field, const CStringA& text) {
    if (row == nullptr || row->FieldText(field) == text) return field;
    const int last = std::min<int>(row->GetFieldStore().MaxTag(), kFirstTempField - 1);
    for (int tag = 1; tag <= last; ++tag)
        if (tag != field && row->FieldText(tag) == text) return tag;
    return field;
}

}  // namespace

std::vector<KDTabDati::FinerAmounts> KDTabDati::ColumnsOfOtherPlaces(const KDTabDati& other) const {
    std::vector<FinerAmounts> out;
    const ColonnaList& mine = GetColumnList();
    const std::vector<TipoColonna> columns = ColumnsOf(other);
    const std::vector<int> into = MatchedFields(mine, columns);
    TipoColonna ours;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const TipoColonna& column = columns[i];
        if (!column.GetFieldDef().HoldsNumbers()) continue;
        const int field = into[i];
        if (field < 0 || !mine.GetColumn(field, ours)) continue;
        DecimalFormat theirs, format;
        column.GetFieldDef().GetDecimalFormat(theirs);
        ours.GetFieldDef().GetDecimalFormat(format);
        const bool finer = theirs.decimals > format.decimals;
        // A number of the user's own is no figure worked out: only its finer places change it.
        if (finer || (!(theirs == format) && column.GetFieldDef().GetType() == TipoDefCampo::Amount))
            out.push_back(
                {column.GetFieldNumber(), field, !ours.IsAlwaysProtected(), format, finer});
    }
    return out;
}

std::vector<KDTabDati::FinerAmounts> KDTabDati::FinerAmountColumns(const KDTabDati& other) const {
    std::vector<FinerAmounts> out = ColumnsOfOtherPlaces(other);
    // A column keeps no figure finer than its own places: only finer columns are read.
    std::erase_if(out, [](const FinerAmounts& f) { return !f.finer; });
    return out;
}

std::vector<KDTabDati::AmountRounded> KDTabDati::AmountsRoundedByMerge(const KDTabDati& other) {
    std::vector<AmountRounded> typed, worked, lines;
    // A column the user types into that keeps more places here changes no figure.
    const std::vector<FinerAmounts> before = ColumnsOfOtherPlaces(other);
    if (std::none_of(before.begin(), before.end(),
                     [](const FinerAmounts& f) { return f.finer || !f.typed; }))
        return typed;
    // The rows as the merge brings them: as the kind holds them, those it takes, each finer
    // figure rounded to its column here; then worked out as the kind will once they are in.
    AzioniTabella* kind = GetAction();
    KDTabDati copy(other);
    if (kind != nullptr) kind->AdaptMergedTable(*this, copy);
    const std::vector<FinerAmounts> placed = ColumnsOfOtherPlaces(copy);
    std::vector<FinerAmounts> finer = placed;
    std::erase_if(finer, [](const FinerAmounts& f) { return !f.finer; });
    // Amounts the program works out kept here to more places, or rounded otherwise, than
    // there: what the kind works out of any row may come otherwise than the other book holds it,
    // rounded or not.
    const bool everyRow = std::any_of(placed.begin(), placed.end(),
                                      [](const FinerAmounts& f) { return !f.finer && !f.typed; });
    const RigaList& theirs = copy.GetRows();
    RigaList coming;
    std::vector<int> from;  // the row of other each of coming is
    CStringA rounded;
    for (int r = 0; r < theirs.RowCount(); ++r) {
        const TipoRiga* row = theirs.RowAt(r);
        if (row == nullptr || (kind != nullptr && !kind->TakesMergedRow(*this, *row))) continue;
        TipoRiga held(*row);
        bool any = false;
        for (const FinerAmounts& f : finer) {
            if (!RoundedToColumn(held.FieldText(f.theirs), f.format, rounded)) continue;
            held.SetFieldText(f.theirs, rounded);
            any = true;
        }
        if (!any && !everyRow) continue;
        coming.AddRow(held);
        from.push_back(r);
    }
    if (kind != nullptr && coming.RowCount() > 0) kind->WorkOutMergedRows(*this, other, coming);
    const RigaList& kept = other.GetRows();
    for (int i = 0; i < coming.RowCount(); ++i) {
        const int r = from[static_cast<std::size_t>(i)];
        const TipoRiga& was = *theirs.RowAt(r);
        const TipoRiga& now = *coming.RowAt(i);
        bool typedRounded = false;
        for (const FinerAmounts& f : finer) {
            const CStringA value = was.FieldText(f.theirs);
            if (!f.typed || !RoundedToColumn(value, f.format, rounded)) continue;
            typedRounded = true;
            typed.push_back({r, FieldHolding(kept.RowAt(r), f.theirs, value), false, true, value,
                             now.FieldText(f.theirs)});
        }
        // A figure worked out is named as the kind works it out from the amounts as this book
        // holds them, where it is finer than its column here, comes out otherwise because they
        // rounded, or comes out otherwise at this book's places.
        for (const FinerAmounts& f : placed) {
            const CStringA value = was.FieldText(f.theirs), held = now.FieldText(f.theirs);
            if (f.typed || FigureOf(value) == FigureOf(held)) continue;
            if (kind != nullptr && kind->IsBookFigure(GetId(), f.ours)) continue;
            if (!everyRow && !typedRounded && !RoundedToColumn(value, f.format, rounded))
                continue;
            worked.push_back(
                {r, FieldHolding(kept.RowAt(r), f.theirs, value), false, f.finer, value, held});
        }
    }
    // The memorized lines are no transactions: nothing is worked out in them.
    const RigaList& theirLines = copy.GetSecondRows();
    for (int r = 0; r < theirLines.RowCount(); ++r) {
        const TipoRiga* line = theirLines.RowAt(r);
        for (const FinerAmounts& f : finer) {
            const CStringA value = line->FieldText(f.theirs);
            if (RoundedToColumn(value, f.format, rounded))
                lines.push_back({r, FieldHolding(other.GetSecondRows().RowAt(r), f.theirs, value),
                                 true, true, value, rounded});
        }
    }
    typed.insert(typed.end(), worked.begin(), worked.end());
    typed.insert(typed.end(), lines.begin(), lines.end());
    return typed;
}

bool KDTabDati::MergeFrom(const KelDataUnit& other, int addUnmatched) {
    const auto* table = dynamic_cast<const KDTabDati*>(&other);
    if (table == nullptr) return false;
    KDTabDati copy(*table);
    if (AzioniTabella* kind = GetAction()) kind->AdaptMergedTable(*this, copy);
    const std::vector<FinerAmounts> finer = FinerAmountColumns(copy);
    MergeColumnsFrom(copy, addUnmatched != 0);
    // What the book counts of such a figure is the rounded one: it holds that, and so do the
    // memorized lines it recalls; a number of the user's own keeps what its column shows.
    std::vector<CellaArrotondata> rows;  // by the row of copy
    for (RigaList* list : {&copy.GetRows(), &copy.GetSecondRows()}) {
        if (finer.empty()) break;
        CStringA value, rounded;
        for (int r = 0; r < list->RowCount(); ++r) {
            for (const FinerAmounts& f : finer) {
                list->GetCellText(r, f.ours, value);
                if (!RoundedToColumn(value, f.format, rounded)) continue;
                list->SetCellText(r, f.ours, rounded);
                if (list == &copy.GetRows()) rows.push_back({r, f.ours, value});
            }
        }
    }
    std::vector<int> placed;
    AppendRowsFrom(copy, rows.empty() ? nullptr : &placed);
    m_roundedByMerge.clear();
    for (CellaArrotondata& cell : rows) {
        cell.row = placed[static_cast<std::size_t>(cell.row)];
        if (cell.row >= 0) m_roundedByMerge.push_back(std::move(cell));
    }
    GetSecondRows().AppendRows(copy.GetSecondRows());
    if (AzioniTabella* kind = GetAction()) kind->RefreshMemorizedLines(GetId());
    SetModified(true);
    return true;
}

void KDTabDati::MergeColumnsFrom(KDTabDati& other, bool addUnmatched) {
    ColonnaList mine(GetColumnList());
    const std::vector<TipoColonna> theirs = ColumnsOf(other);
    std::vector<int> into = MatchedFields(mine, theirs);
    TipoColonna same;
    // A user column keeps its number where mine has none of it; the rest come at a free one.
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        const int field = theirs[i].GetFieldNumber();
        if (into[i] == kUnplaced && field >= kFirstUserField && !mine.GetColumn(field, same) &&
            mine.InsertColumnAt(theirs[i], -1))
            into[i] = field;
    }
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        if (into[i] != kUnplaced) continue;
        const int field = theirs[i].GetFieldNumber();
        const bool user = field >= kFirstUserField;
        if (!user && !addUnmatched) {
            // Kept under its number: a column of mine of that number reads it (an older
            // format's column of another type), or it stays out of sight.
            into[i] = field;
            continue;
        }
        const int freeField = mine.GetFreeFieldNumber();
        if (freeField < 0) {
            into[i] = kDropped;
            continue;
        }
        TipoColonna added(theirs[i]);
        added.SetFieldNumber(freeField);
        if (!user) {
            added.SetSystem(false);
            added.SetAlwaysProtected(false);
            added.SetProtected(theirs[i].IsProtected());
        }
        mine.InsertColumnAt(added, -1);
        into[i] = freeField;
    }
    MoveFields(other, theirs, into);
    GetViews().StoreView(mine);
    ApplyFieldDefinitions(mine);
}

bool KDTabDati::AppendRowsFrom(const KDTabDati& other, std::vector<int>* placed) {
    const int count = other.RowCount();
    if (placed != nullptr) placed->assign(static_cast<std::size_t>(count), -1);
    if (count == 0) return true;
    // A new document's one empty row does not survive the merge.
    TipoRiga first;
    if (RowCount() == 1 && GetRow(0, first) && IsEmptyRow(first)) m_rows->RemoveRow(0);
    WaitToolAccess progress(count);
    AzioniTabella* kind = GetAction();
    for (int i = 0; i < count; ++i) {
        TipoRiga row;
        other.GetRow(i, row);
        if (kind == nullptr || kind->MergeRow(this, &row)) {
            if (placed != nullptr) (*placed)[static_cast<std::size_t>(i)] = m_rows->RowCount();
            m_rows->AddRow(row);
        }
        if (WaitTool* tool = GetWaitTool()) tool->Step();
    }
    m_keyDirty = true;
    return true;
}
