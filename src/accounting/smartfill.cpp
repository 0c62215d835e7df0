/*
 * Completion lists for key cells are built here from what has been typed so far and handed to the
 * one installed SmartFillPane. The entry points for accounts and rate currencies prepare the rows
 * and the filter and then share ShowSmartFillList, while the memorized keys and the document's two
 * currencies fill the pane themselves. Each list is sent in the same order: clear the pane, give
 * it the items, fill the list box, then propose a completion. Without a pane nothing is shown, and
 * the larger row lists are also subject to a limit from the settings.
 */
#include "accounting/smartfill.h"

#include "accounting/datibaseconta.h"
#include "base/contcampo.h"
#include "base/impostazionibase.h"
#include "documents/kelcartella.h"
#include "tables/kdtabdati.h"
#include "tables/listacontcampo.h"
#include "tables/rigalist.h"
#include "tables/tipochiavicontainer.h"
#include "tables/tiporiga.h"

namespace {

// Not owned here: whoever installs a pane must replace it before the pane is destroyed.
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

// Brings short keys to one width so that the texts behind them line up: with width 11, "1000"
// grows to 11 characters and the text starts at the 12th. Longer keys are not cut.
CStringA KeyAndText(CStringA key, u32 width, const CStringA& text) {
    if (key.Length() < width) key.PadToLength(width, true);
    return key + text;
}

}  // namespace

// Handing back the previous pane lets a caller install its own for a while and then restore the
// other.
SmartFillPane* SetSmartFillPane(SmartFillPane* pane) {
    SmartFillPane* previous = g_pane;
    g_pane = pane;
    return previous;
}

SmartFillPane* GetSmartFillPane() { return g_pane; }

// Rows whose key starts with the typed text are preferred; rows whose description contains it are
// the fallback when no key does. The key filters come first: excludedFirst drops rows by first
// character, prefixChars keeps only rows that start with one of its characters. That character is
// taken off the text to insert, and insertPrefix is put in front. With typed ".AB", prefixChars
// "." and insertPrefix "-", the key ".AB1" is shown in full and inserted as "-AB1".
void ShowSmartFillList(const RigaList* rows, CStringA typed, int keyField, int descField,
                       CStringA excludedFirst, CStringA prefixChars, CStringA insertPrefix) {
    SmartFillPane* pane = GetSmartFillPane();
    // Too slow on every key typed in a large table: the setting LimitSmartFill.
    if (pane == nullptr || rows == nullptr || !GetSettings()->SmartFillAllowed(rows->RowCount()))
        return;
    pane->SetMode(0);
    pane->Clear();
    typed.MakeUpper();
    // Descriptions do not carry the prefix character, so it is removed for the text search, while
    // the key comparison keeps using typed with it.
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
        // With nothing typed, every row that passed the filters counts as a key match, so the
        // whole list appears.
        if (!typed.HasText() || upperKey.StartsWith(typed)) {
            // Once a key has matched, descriptions are no longer searched: the text matches will
            // not be shown, and reading them for the remaining rows would be wasted work.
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
        // Repeated keys are listed once, with the description of the first row that has them.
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
    // The two kinds are never mixed: a single key match hides the text matches gathered before it.
    pane->SetListItems(prefixMatches.Count() != 0 ? prefixMatches : textMatches);
    pane->FillListBox();
    pane->ProposeFirstItem();
}

// Works on the table's second rows and compares keys only. Keys are listed and inserted in
// capitals, and items go to the pane one at a time, without a search for duplicates or a row
// limit.
void ShowKeyPrefixMatches(KDTabDati* table, CStringA typed, int keyField, int descField) {
    if (table == nullptr) return;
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

namespace {

constexpr int kFieldAccountKey = 11;
constexpr int kFieldAccountText = 12;
constexpr int kFieldRateCurrency = 10;
constexpr int kFieldRateText = 11;

ContCampo CurrencyItem(const CStringA& code) {
    ContCampo item;
    item.SetField(kTagItemInsert, code);
    item.SetField(kTagItemShown, code);
    return item;
}

bool TooManyRows(const KDTabDati* table) {
    return table == nullptr || !GetSettings()->SmartFillAllowed(table->RowCount());
}

}  // namespace

// The typed text is put in capitals but the currency codes are compared as stored. With nothing
// typed both are listed and the basic one is proposed; otherwise the basic currency is tested
// first.
void SmartFillDocumentCurrencies(CStringA typed, const DatiBaseConta& base) {
    SmartFillPane* pane = GetSmartFillPane();
    if (pane == nullptr) return;
    pane->SetMode(0);
    pane->Clear();
    typed.MakeUpper();
    ListaContCampo items;
    CStringA proposed;
    if (!typed.HasText()) {
        items.Add(CurrencyItem(base.DivisaBase));
        items.Add(CurrencyItem(base.Divisa2));
        proposed = base.DivisaBase;
    } else if (base.DivisaBase.StartsWith(typed)) {
        items.Add(CurrencyItem(base.DivisaBase));
        proposed = base.DivisaBase;
    } else if (base.Divisa2.StartsWith(typed)) {
        items.Add(CurrencyItem(base.Divisa2));
        proposed = base.Divisa2;
    }
    // Sent even when nothing matched, so the pane ends up with an empty list and no completion is
    // proposed.
    pane->SetListItems(items);
    pane->FillListBox();
    if (proposed.HasText()) pane->ProposeText(proposed);
}

// Cost-centre cells hold the key without its leading character, so it is added before the search
// and removed again from the text to insert. Typing "-ab" in a '.' cell searches for ".AB" and
// offers the key ".AB1" as "-AB1".
void SmartFillAccounts(CStringA typed, int prefixChar, KDTabDati* accounts) {
    if (TooManyRows(accounts)) return;
    CStringA excludedFirst, prefixChars, insertPrefix;
    if (prefixChar == '.' || prefixChar == ',' || prefixChar == ';') {
        // The sign is set aside first, because no key would match with it in front; insertPrefix
        // returns it to the result.
        if (typed.HasText() && typed.CharAt(0) == '-') {
            typed.DeleteFirst();
            insertPrefix = "-";
        }
        prefixChars += static_cast<char>(prefixChar);
        typed.Insert(prefixChars, 0);
    } else {
        // Cost-centre rows are not offered in account cells.
        excludedFirst = ".,;";
    }
    ShowSmartFillList(&accounts->GetRows(), typed, kFieldAccountKey, kFieldAccountText,
                      excludedFirst, prefixChars, insertPrefix);
}

void SmartFillRateCurrencies(CStringA typed, const DatiBaseConta& base, KDTabDati* rates) {
    SmartFillPane* pane = GetSmartFillPane();
    if (pane == nullptr) return;
    // Cleared before the size check, so a rate table over the limit leaves the pane empty instead
    // of showing the previous cell's list.
    pane->Clear();
    if (TooManyRows(rates)) return;
    pane->SetMode(0);
    // A local list takes the additional row for the basic currency, so the rate table itself gains
    // none. That row has no description, and it is left out when the currency already has a rate
    // row.
    RigaList rows(rates->GetRows());
    int found = -1;
    if (!rows.FindRow(kFieldRateCurrency, base.DivisaBase, found)) {
        TipoRiga basic;
        basic.SetFieldText(kFieldRateCurrency, base.DivisaBase);
        rows.AddRow(basic);
    }
    ShowSmartFillList(&rows, typed, kFieldRateCurrency, kFieldRateText, CStringA(), CStringA(),
                      CStringA());
}
