#include "accounting/smartfill.h"

#include "base/contcampo.h"
#include "base/impostazionibase.h"
#include "documents/kelcartella.h"
#include "tables/kdtabdati.h"
#include "tables/listacontcampo.h"
#include "tables/rigalist.h"
#include "tables/tipochiavicontainer.h"
#include "tables/tiporiga.h"

namespace {

SmartFillPane* g_pane = nullptr;

constexpr u32 kListKeyWidth = 11;
constexpr u32 kMemorizedKeyWidth = 10;

bool StartsWithOneOf(const CStringA& text, const CStringA& chars) {
    return text.HasText() && chars.ContainsChar(text.CharAt(0));
}

CStringA Upper(CStringA text) {
    text.MakeUpper();
    return text;
}

CStringA KeyAndText(CStringA key, u32 width, const CStringA& text) {
    if (key.Length() < width) key.PadToLength(width, true);
    return key + text;
}

}  // namespace

SmartFillPane* SetSmartFillPane(SmartFillPane* pane) {
    SmartFillPane* previous = g_pane;
    g_pane = pane;
    return previous;
}

SmartFillPane* GetSmartFillPane() { return g_pane; }

void ShowSmartFillList(const RigaList* rows, CStringA typed, int keyField, int descField,
                       CStringA excludedFirst, CStringA prefixChars, CStringA insertPrefix) {
    SmartFillPane* pane = GetSmartFillPane();
    // Too slow on every key typed in a large table: the setting LimitSmartFill.
    if (pane == nullptr || rows == nullptr || !GetSettings()->SmartFillAllowed(rows->RowCount()))
        return;
    pane->SetMode(0);
    pane->Clear();
    typed.MakeUpper();
    CStringA search = typed;
    if (StartsWithOneOf(search, prefixChars)) search.DeleteFirst();
    search.Trim(' ');

    ListaContCampo prefixMatches, textMatches;
    TipoChiaviContainer listed;  // each insert text once
    for (int r = 0; r < rows->RowCount(); ++r) {
        TipoRiga row;
        rows->GetRow(r, row);
        CStringA key;
        row.GetFieldText(keyField, key);
        if (!key.HasText() || StartsWithOneOf(key, excludedFirst)) continue;
        if (prefixChars.HasText() && !StartsWithOneOf(key, prefixChars)) continue;
        const CStringA upperKey = Upper(key);
        bool isPrefix = false;
        bool isText = false;
        if (!typed.HasText() || upperKey.StartsWith(typed)) {
            isPrefix = true;
        } else if (prefixMatches.Count() == 0) {
            CStringA desc;
            row.GetFieldText(descField, desc);
            isText = Upper(desc).Contains(search);
        }
        if (!isPrefix && !isText) continue;
        CStringA insert = key;
        if (StartsWithOneOf(insert, prefixChars)) insert.DeleteFirst();
        if (insertPrefix.HasText() && insert.HasText()) insert = insertPrefix + insert;
        if (!listed.AddKey(insert, r)) continue;
        ContCampo item;
        item.SetField(kTagItemInsert, insert);
        if (descField != keyField) {
            CStringA desc;
            row.GetFieldText(descField, desc);
            item.SetField(kTagItemShown, KeyAndText(key, kListKeyWidth, desc));
        } else {
            item.SetField(kTagItemShown, key);
        }
        (isPrefix ? prefixMatches : textMatches).Add(item);
    }
    pane->SetListItems(prefixMatches.Count() != 0 ? prefixMatches : textMatches);
    pane->FillListBox();
    pane->ProposeFirstItem();
}

void ShowKeyPrefixMatches(KDTabDati* table, CStringA typed, int keyField, int descField) {
    if (table == nullptr) return;
    if (KelCartella* document = table->GetDocument()) document->CommitMemorizedLines();
    SmartFillPane* pane = GetSmartFillPane();
    if (pane == nullptr) return;
    pane->SetMode(0);
    pane->Clear();
    typed.MakeUpper();
    const RigaList& lines = table->GetSecondRows();
    for (int r = 0; r < lines.RowCount(); ++r) {
        TipoRiga line;
        lines.GetRow(r, line);
        CStringA key, desc;
        line.GetFieldText(keyField, key);
        key.MakeUpper();
        if (!key.StartsWith(typed)) continue;
        line.GetFieldText(descField, desc);
        ContCampo item;
        item.SetField(kTagItemInsert, key);
        item.SetField(kTagItemShown, KeyAndText(key, kMemorizedKeyWidth, desc));
        pane->AddListItem(item);
    }
    pane->FillListBox();
    pane->ProposeFirstItem();
}
