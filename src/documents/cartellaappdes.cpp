/*
 * Describes file types by group and number and turns them into names and new-file lists with the
 * help of fixed tables. The MakeAppDes functions all go through Make, which fills in the pair
 * without looking it up; a name is fetched when LoadNames runs. Lists start from the tables
 * instead: ListAppKindsOfGroup walks kCatalogue, builds a descriptor for each row on offer and
 * passes it to AddAppKindToList, which has LoadNames supply the text.
 */
#include "documents/cartellaappdes.h"

#include "base/contcampo.h"
#include "base/loadresstring.h"
#include "tables/listacontcampo.h"

namespace {

// Group and number form the key together: number 100 alone occurs in groups 100, 110, 130, 135,
// 400 and 410.
struct TipoNoto {
    int group;
    int number;
    u32 nameId;  // 0: the type has no name and is never shown
};

// In the order in which each group lists its kinds.
constexpr TipoNoto kCatalogue[] = {
    {100, 100, 3430}, {100, 110, 3431}, {100, 120, 3432}, {100, 130, 3433},
    {100, 140, 3434}, {100, 150, 3435}, {100, 500, 3436}, {100, 200, 3437},
    {110, 100, 0},    {110, 110, 0},
    {130, 100, 3447}, {130, 110, 3448}, {130, 140, 3449}, {130, 150, 3450},
    {135, 100, 3463},
    {400, 110, 3462}, {400, 120, 3461}, {400, 100, 3460},
    {410, 100, 3470}, {410, 110, 3472}, {410, 120, 3473},
};

// The Euro kinds with a fixed rate are made only by converting a double-entry file.
bool NotOfferedForNewFiles(int group, int number) {
    // Only group 100 is held back: 130/140 and 130/150 still reach the list.
    return group == 100 && (number == 140 || number == 150);
}

// The result points into the static table, so it stays valid for the whole run and is never to be
// freed. Null means that the pair has no row.
const TipoNoto* FindKnown(int group, int number) {
    for (const TipoNoto& t : kCatalogue)
        if (t.group == group && t.number == number) return &t;
    return nullptr;
}

// Separate from the kinds: 200, 250 and 350 have a name here but no row in kCatalogue, while group
// 110 has rows there but no name here.
struct NomeGruppo {
    int group;
    u32 nameId;
};
constexpr NomeGruppo kGroupNames[] = {
    {100, 3400}, {130, 3413}, {135, 3422}, {200, 3416},
    {250, 3417}, {350, 3419}, {400, 3420}, {410, 3423},
};

// Assigning a whole new object also empties both names, so a reused out keeps nothing of its
// former type.
void Make(CartellaAppDes& out, int group, int number) {
    out = CartellaAppDes(group, number, CartellaAppDes::kCatalogueVersion);
}

}  // namespace

// The kind name is cleared before the lookup, so it is empty after a failure. A row with name id
// 0, such as 110/100, fails just as a missing row does. The result of GetAppGroupName can be
// ignored because each group with a named kind is in kGroupNames; a new group needs an entry there
// too, or groupName would keep its old text.
bool CartellaAppDes::LoadNames(int language) {
    kindName.Clear();
    const TipoNoto* t = FindKnown(group, number);
    if (t == nullptr || t->nameId == 0) return false;
    kindName = LoadResStringLang(t->nameId, language);
    GetAppGroupName(group, groupName, language);
    return true;
}

void MakeAppDesContDoppiaSemplice(CartellaAppDes& out) { Make(out, 100, 100); }
void MakeAppDesContDoppiaIva(CartellaAppDes& out) { Make(out, 100, 110); }
void MakeAppDesContDoppiaMultiDivise(CartellaAppDes& out) { Make(out, 100, 120); }
void MakeAppDesContDoppiaIvaMultiDivise(CartellaAppDes& out) { Make(out, 100, 130); }
void MakeAppDesContDoppiaMultiDiviseFisso(CartellaAppDes& out) { Make(out, 100, 140); }
void MakeAppDesContDoppiaIvaMultiDiviseFisso(CartellaAppDes& out) { Make(out, 100, 150); }
void MakeAppDesContProsp1(CartellaAppDes& out) { Make(out, 100, 500); }
void MakeAppDesStoricoCambi(CartellaAppDes& out) { Make(out, 100, 200); }
void MakeAppDesOldContDoppiaSemplice(CartellaAppDes& out) { Make(out, 110, 100); }
void MakeAppDesOldContDoppiaIva(CartellaAppDes& out) { Make(out, 110, 110); }
void MakeAppDesContCassaSenzaIva(CartellaAppDes& out) { Make(out, 130, 100); }
void MakeAppDesContCassaConIva(CartellaAppDes& out) { Make(out, 130, 110); }
void MakeAppDesContCassaSenzaIvaMultiFisso(CartellaAppDes& out) { Make(out, 130, 140); }
void MakeAppDesContCassaConIvaMultiFisso(CartellaAppDes& out) { Make(out, 130, 150); }
void MakeAppDesDichiarazioneIva(CartellaAppDes& out) { Make(out, 135, 100); }
void MakeAppDesKelRubricaSimple(CartellaAppDes& out) { Make(out, 400, 110); }
void MakeAppDesKelRubricaAddress(CartellaAppDes& out) { Make(out, 400, 120); }
void MakeAppDesKelRubricaComposed(CartellaAppDes& out) { Make(out, 400, 100); }
void MakeAppDesMultiLanguageDoc(CartellaAppDes& out) { Make(out, 410, 100); }
void MakeAppDesRcText(CartellaAppDes& out) { Make(out, 410, 110); }
void MakeAppDesWebLog(CartellaAppDes& out) { Make(out, 410, 120); }

bool GetAppGroupName(int group, CStringA& out, int language) {
    for (const NomeGruppo& g : kGroupNames)
        if (g.group == group) {
            out = LoadResStringLang(g.nameId, language);
            return true;
        }
    return false;
}

// Both parts are folded into one decimal key: 130/140 becomes 130 * 1000 + 140 = 130140. Keys stay
// distinct as long as numbers lie between 0 and 999.
bool IsMultiCurrencyAppDes(const CartellaAppDes& type) {
    switch (type.group * 1000 + type.number) {
        case 100120: case 100130: case 100140: case 100150: case 130140: case 130150:
            return true;
        default:
            return false;
    }
}

void AddAppGroupToList(int group, ListaContCampo* list) {
    if (list == nullptr) return;
    CStringA name;
    // The result is not looked at: a group without a name still gets its entry, with an empty
    // name.
    GetAppGroupName(group, name, 0);
    ContCampo entry;
    entry.SetFieldInt(kTagListGroup, group);
    entry.SetField(kTagListName, name);
    list->Add(entry);
}

// The type is not const because LoadNames writes the names into it; a type without a name adds no
// entry.
void AddAppKindToList(CartellaAppDes& type, ListaContCampo* list) {
    if (list == nullptr || !type.LoadNames(0)) return;
    ContCampo entry;
    entry.SetFieldInt(kTagListGroup, type.group);
    entry.SetFieldInt(kTagListNumber, type.number);
    entry.SetField(kTagListName, type.kindName);
    list->Add(entry);
}

// Replaces what the list held and keeps the catalogue's order. Group 100 has eight rows, of which
// six are listed, 500 ahead of 200; group 110 gives an empty list because its two rows have no
// name.
void ListAppKindsOfGroup(int group, ListaContCampo* list) {
    if (list == nullptr) return;
    list->RemoveAll();
    for (const TipoNoto& t : kCatalogue) {
        if (t.group != group || NotOfferedForNewFiles(t.group, t.number)) continue;
        CartellaAppDes type(t.group, t.number, CartellaAppDes::kCatalogueVersion);
        AddAppKindToList(type, list);
    }
}
