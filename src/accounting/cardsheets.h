// The sheets that ask, before account cards are printed or one card is shown, which
// accounts, which period and which sort column; the choices are kept in the base data.
#pragma once
#include "base/cstringa.h"

class DatiBaseConta;
class KelCartella;
class ListaContCampo;

// True when confirmed with at least one account; accounts then holds {1 account} of each.
bool ShowPrintCardsSheet(KelCartella* document, DatiBaseConta& base, ListaContCampo* accounts);
// True when confirmed; account then holds the chosen key in upper case. choices: {1 key,
// 2 text shown}.
bool ShowAccountCardSheet(CStringA& account, KelCartella* document, DatiBaseConta& base,
                          const ListaContCampo* choices);
