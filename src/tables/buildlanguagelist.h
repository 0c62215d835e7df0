// The languages a user can choose for the program or for a document, as list records:
// field 1 the language id in decimal (empty for the automatic choice), field 2 the text
// shown, field 3 the text sorted by.
#pragma once

class ListaContCampo;

// Appends to out (which it does not empty): first, when defaultLanguage > 0, the automatic
// choice, named after defaultLanguage and sorting before every language; then one record per
// language module in use. ownNames names each language in its own language.
void BuildLanguageList(ListaContCampo& out, int defaultLanguage, bool ownNames);
