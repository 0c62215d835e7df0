// New-file templates: example documents listed by catalogue files "*.cfg", offered per
// kind and per country. A catalogue line is comma-separated, up to ten values:
//   COUNTRY,<code>,<name>
//   <group>,<number>,<unused>,<display name>,<example file>,<country codes a;b;c>
// A template record holds the values as tags 1..10, tag 1 upper-cased and tag 5 the
// example file with the catalogue's folder in front.
#pragma once
#include "base/cstringa.h"

class ListaContCampo;

inline constexpr int kTemplateValues = 10;

// Every "*.cfg" in the folder and its subfolders, appended in the order found. Always true.
bool ScanTemplateFiles(ListaContCampo* templates, CStringA folder);
// False when the file cannot be opened.
bool ReadTemplateFile(ListaContCampo* templates, CStringA path);
// Country entries {11 code, 10 name}, one per code (the first line wins), by name.
void CollectTemplateCountries(ListaContCampo* templates, ListaContCampo* countries);
// The blank document {10 name}, then every template of the type offered for one of the
// ';'-separated country codes: {10 display name, 11 example file}.
void ListTemplatesForKind(int group, int number, CStringA countryCodes,
                          ListaContCampo* templates, ListaContCampo* out);
