// The parameter rows of a RigaList: three keys (fields 10, 11, 12) and a value (field 20).
#include "tables/rigalist.h"

#include <vector>

namespace {

// The three key texts of one row, copied out of it, so that CopyParameters and UpdateParameters
// can look up the same parameter in another list.
struct Chiavi {
    CStringA k1, k2, k3;
};

Chiavi KeysOf(const TipoRiga& row) {
    Chiavi k;
    row.GetFieldText(RigaList::kKey1Field, k.k1);
    row.GetFieldText(RigaList::kKey2Field, k.k2);
    row.GetFieldText(RigaList::kKey3Field, k.k3);
    return k;
}

// Compares the three keys literally, empty ones included. For a row keyed "A", "B" and an empty
// third key, asking for "A" alone fails here, while MatchesGivenKeys accepts it.
bool HasExactKeys(const TipoRiga& row, const CStringA& key1, const CStringA& key2,
                  const CStringA& key3) {
    const Chiavi k = KeysOf(row);
    return k.k1 == key1 && k.k2 == key2 && k.k3 == key3;
}

// An empty key given matches any value of that key field.
bool MatchesGivenKeys(const TipoRiga& row, const CStringA& key1, const CStringA& key2,
                      const CStringA& key3) {
    const Chiavi k = KeysOf(row);
    return (!key1.HasText() || k.k1 == key1) && (!key2.HasText() || k.k2 == key2) &&
           (!key3.HasText() || k.k3 == key3);
}

}  // namespace

// Yields the address of the row the walk hands over, not a copy, because SetParameter writes the
// new value through it. An empty first key is not refused here; the callers test for it.
TipoRiga* RigaList::FindParameterRow(const CStringA& key1, const CStringA& key2,
                                     const CStringA& key3) {
    TipoRiga* found = nullptr;
    ForEachRow([&](TipoRiga& row) {
        if (HasExactKeys(row, key1, key2, key3)) found = &row;
        // Asks for the next row only while nothing has matched, so among rows with equal keys the
        // first one counts.
        return found == nullptr;
    });
    return found;
}

const TipoRiga* RigaList::FindParameterRow(const CStringA& key1, const CStringA& key2,
                                           const CStringA& key3) const {
    const TipoRiga* found = nullptr;
    ForEachRow([&](const TipoRiga& row) {
        if (HasExactKeys(row, key1, key2, key3)) found = &row;
        return found == nullptr;
    });
    return found;
}

// The result tells a missing parameter from one whose value is empty, as value ends up empty in
// both cases. It is cleared before the keys are read, so value must not be the same object as one
// of the keys.
bool RigaList::GetParameter(CStringA& value, const CStringA& key1, const CStringA& key2,
                            const CStringA& key3) const {
    value.Clear();
    if (!key1.HasText()) return false;
    const TipoRiga* row = FindParameterRow(key1, key2, key3);
    if (row == nullptr) return false;
    row->GetFieldText(kValueField, value);
    return true;
}

// A missing parameter and a stored 0 both give 0; only the result tells them apart.
bool RigaList::GetParameterInt(int& value, const CStringA& key1, const CStringA& key2,
                               const CStringA& key3) const {
    value = 0;
    CStringA text;
    if (!GetParameter(text, key1, key2, key3)) return false;
    value = static_cast<int>(text.ToLong());
    return true;
}

bool RigaList::GetParameterBool(bool& value, const CStringA& key1, const CStringA& key2,
                                const CStringA& key3) const {
    value = false;
    CStringA text;
    if (!GetParameter(text, key1, key2, key3)) return false;
    value = text.HasText();
    return true;
}

bool RigaList::HasParameter(const CStringA& key1, const CStringA& key2,
                            const CStringA& key3) const {
    return key1.HasText() && FindParameterRow(key1, key2, key3) != nullptr;
}

// The result says whether the list changed, not whether the parameter is now there: an empty first
// key gives false, and so does a value equal to the stored one. CopyParameters gathers its own
// result from this.
bool RigaList::SetParameter(const CStringA& value, const CStringA& key1, const CStringA& key2,
                            const CStringA& key3) {
    if (!key1.HasText()) return false;
    if (TipoRiga* row = FindParameterRow(key1, key2, key3); row != nullptr) {
        CStringA current;
        row->GetFieldText(kValueField, current);
        if (current == value) return false;
        row->SetFieldText(kValueField, value);
        return true;
    }
    // The row gets its value and all three keys before AddRow, so the list takes it in complete.
    TipoRiga row;
    row.SetFieldText(kValueField, value);
    row.SetFieldText(kKey1Field, key1);
    row.SetFieldText(kKey2Field, key2);
    row.SetFieldText(kKey3Field, key3);
    AddRow(row);
    return true;
}

bool RigaList::SetParameterInt(int value, const CStringA& key1, const CStringA& key2,
                               const CStringA& key3) {
    CStringA text;
    text.SetInt(value, false);
    return SetParameter(text, key1, key2, key3);
}

bool RigaList::SetParameterBool(bool value, const CStringA& key1, const CStringA& key2,
                                const CStringA& key3) {
    return SetParameterInt(value ? 1 : 0, key1, key2, key3);
}

// Keys must be given from the left without a gap: "A" with a third key but no second is refused.
// All three empty is allowed and selects each row, but rows whose own first key is empty are then
// turned down by SetParameter.
bool RigaList::CopyParameters(const RigaList& source, const CStringA& key1, const CStringA& key2,
                              const CStringA& key3) {
    if ((!key1.HasText() && key2.HasText()) || (!key2.HasText() && key3.HasText())) return false;
    // Collected first: the source may be this very list, which the writes could extend.
    std::vector<TipoRiga> matching;
    source.ForEachRow([&](const TipoRiga& row) {
        if (MatchesGivenKeys(row, key1, key2, key3)) matching.push_back(row);
        return true;
    });
    bool changed = false;
    CStringA value;
    for (const TipoRiga& row : matching) {
        // Writes under the row's own keys, because a key that was given empty stands for many
        // values: copying "A" alone keeps "A", "x" and "A", "y" as two parameters.
        const Chiavi k = KeysOf(row);
        row.GetFieldText(kValueField, value);
        // The call stands on the right of |= so that it runs for each row; a short-circuiting "or"
        // would stop copying after the first change.
        changed |= SetParameter(value, k.k1, k.k2, k.k3);
    }
    return changed;
}

// Refreshes the values of rows this list already has and adds none. A row that from lacks keeps
// its value, while one that from holds with an empty value is emptied, since GetParameter reports
// it as found.
bool RigaList::UpdateParameters(const RigaList& from) {
    bool changed = false;
    CStringA mine, theirs;
    ForEachRow([&](TipoRiga& row) {
        const Chiavi k = KeysOf(row);
        if (k.k1.HasText() && from.GetParameter(theirs, k.k1, k.k2, k.k3)) {
            row.GetFieldText(kValueField, mine);
            if (mine != theirs) {
                row.SetFieldText(kValueField, theirs);
                changed = true;
            }
        }
        return true;
    });
    return changed;
}

// Unlike CopyParameters, this insists on the first key, so a call with three empty keys cannot
// empty the list. True means that the keys were acceptable, even if no row matched.
bool RigaList::DeleteParameters(const CStringA& key1, const CStringA& key2, const CStringA& key3) {
    if (!key1.HasText() || (!key2.HasText() && key3.HasText())) return false;
    Ring ring(*this);
    bool on = ring.First();
    while (on) {
        bool remove = false;
        {
            // The inner block ends the row's lock before the ring removes the row or moves on;
            // only the verdict is carried out of it.
            TipoRigaLock row(ring);
            remove = row != nullptr && MatchesGivenKeys(*row, key1, key2, key3);
        }
        // A removal leaves the ring on the following row.
        if (remove && ring.RemoveCurrent())
            on = ring.IsValid();
        else
            on = ring.Next();
    }
    return true;
}

// The old keys that have text decide both what is compared and what is rewritten. With old keys
// "A", "B" and new keys "X", "Y", "Z", a row "A", "B", "C" becomes "X", "Y", "C". The result is
// true in every case, also when a third key without a second leaves the list as it was.
bool RigaList::RekeyParameters(const CStringA& old1, const CStringA& old2, const CStringA& old3,
                               const CStringA& new1, const CStringA& new2, const CStringA& new3) {
    const bool two = old2.HasText(), three = old3.HasText();
    if (three && !two) return true;
    ForEachRow([&](TipoRiga& row) {
        const Chiavi k = KeysOf(row);
        // The first key is compared even when empty: an empty old1 selects the rows without a
        // first key, not all rows.
        if (k.k1 != old1) return true;
        if (two && k.k2 != old2) return true;
        if (three && k.k3 != old3) return true;
        row.SetFieldText(kKey1Field, new1);
        if (two) row.SetFieldText(kKey2Field, new2);
        if (three) row.SetFieldText(kKey3Field, new3);
        return true;
    });
    return true;
}
