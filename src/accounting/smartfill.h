// The lists of matching keys shown in the information pane while a key cell is typed.
#pragma once
#include "base/cstringa.h"

class ContCampo;
class DatiBaseConta;
class KDTabDati;
class ListaContCampo;
class RigaList;

// The information pane and the text-entry bar as smart fill drives them; the shell
// implements it. Items carry the text to insert in field 7 and the text shown in field 5.
class SmartFillPane {
public:
    virtual ~SmartFillPane() = default;
    virtual void SetMode(int mode) = 0;  // 0 list, 1 text
    virtual void Clear() = 0;
    virtual void SetListItems(const ListaContCampo& items) = 0;
    virtual void AddListItem(const ContCampo& item) = 0;
    virtual void FillListBox() = 0;  // sorted by field 5
    // The text-entry bar proposes the insert text of the first item the pane lists.
    virtual void ProposeFirstItem() = 0;
    // The text-entry bar proposes this text as the completion.
    virtual void ProposeText(const CStringA& text) = 0;
};

SmartFillPane* SetSmartFillPane(SmartFillPane* pane);  // returns the previous one
inline SmartFillPane* InstallGlobal(SmartFillPane* pane) { return SetSmartFillPane(pane); }
SmartFillPane* GetSmartFillPane();

inline constexpr int kTagItemInsert = 7;
inline constexpr int kTagItemShown = 5;

void ShowSmartFillList(const RigaList* rows, CStringA typed, int keyField, int descField,
                       CStringA excludedFirst, CStringA prefixChars, CStringA insertPrefix);
void ShowKeyPrefixMatches(KDTabDati* table, CStringA typed, int keyField, int descField);

// The document's two currencies that start with what was typed.
void SmartFillDocumentCurrencies(CStringA typed, const DatiBaseConta& base);
// prefixChar: '.', ',' or ';' for the three cost-centre cells, 0 for account cells.
void SmartFillAccounts(CStringA typed, int prefixChar, KDTabDati* accounts);
// The currencies of the rate table, the basic currency always among them.
void SmartFillRateCurrencies(CStringA typed, const DatiBaseConta& base, KDTabDati* rates);
