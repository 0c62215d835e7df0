// The file type of a document (group/number plus the kind version written into the file
// header) and the catalogue of the types the program knows, with their names from the
// string table.
#pragma once
#include "base/cstringa.h"
#include "platform/core.h"

class ListaContCampo;

class CartellaAppDes {
public:
    static constexpr int kCatalogueVersion = 100;

    CartellaAppDes() = default;
    CartellaAppDes(int kindGroup, int kindNumber, int kindVersion)
        : group(kindGroup), number(kindNumber), version(kindVersion) {}
    ~CartellaAppDes() = default;
    CartellaAppDes(const CartellaAppDes&) = default;
    CartellaAppDes& operator=(const CartellaAppDes&) = default;

    // Version and names take no part: a file's type is its group and number.
    bool operator==(const CartellaAppDes& o) const { return group == o.group && number == o.number; }
    bool operator!=(const CartellaAppDes& o) const { return !(*this == o); }

    // Kind and group names in the language (0: the program's current one). False for a
    // type without a name; the group name is then left as it was.
    bool LoadNames(int language);

    i32 group = 0;
    i32 number = 0;
    i32 version = 0;
    CStringA groupName;
    CStringA kindName;
};

// Tags of the entries of the new-file lists.
inline constexpr int kTagListGroup = 1;
inline constexpr int kTagListNumber = 2;
inline constexpr int kTagListName = 10;
inline constexpr int kTagListFile = 11;
inline constexpr int kTagListCountryCode = 11;

void MakeAppDesContDoppiaSemplice(CartellaAppDes& out);
void MakeAppDesContDoppiaIva(CartellaAppDes& out);
void MakeAppDesContDoppiaMultiDivise(CartellaAppDes& out);
void MakeAppDesContDoppiaIvaMultiDivise(CartellaAppDes& out);
void MakeAppDesContDoppiaMultiDiviseFisso(CartellaAppDes& out);
void MakeAppDesContDoppiaIvaMultiDiviseFisso(CartellaAppDes& out);
void MakeAppDesContProsp1(CartellaAppDes& out);
void MakeAppDesStoricoCambi(CartellaAppDes& out);
void MakeAppDesOldContDoppiaSemplice(CartellaAppDes& out);
void MakeAppDesOldContDoppiaIva(CartellaAppDes& out);
void MakeAppDesContCassaSenzaIva(CartellaAppDes& out);
void MakeAppDesContCassaConIva(CartellaAppDes& out);
void MakeAppDesContCassaSenzaIvaMultiFisso(CartellaAppDes& out);
void MakeAppDesContCassaConIvaMultiFisso(CartellaAppDes& out);
void MakeAppDesDichiarazioneIva(CartellaAppDes& out);
void MakeAppDesKelRubricaSimple(CartellaAppDes& out);
void MakeAppDesKelRubricaAddress(CartellaAppDes& out);
void MakeAppDesKelRubricaComposed(CartellaAppDes& out);
void MakeAppDesMultiLanguageDoc(CartellaAppDes& out);
void MakeAppDesRcText(CartellaAppDes& out);
void MakeAppDesWebLog(CartellaAppDes& out);

// False for a group without a name; out is then unchanged.
bool GetAppGroupName(int group, CStringA& out, int language);
bool IsMultiCurrencyAppDes(const CartellaAppDes& type);

// The new-file lists: group entries {1 group, 10 name}, kind entries {1 group, 2 number,
// 10 name}, names in the program's current language.
void AddAppGroupToList(int group, ListaContCampo* list);
void AddAppKindToList(CartellaAppDes& type, ListaContCampo* list);
void ListAppKindsOfGroup(int group, ListaContCampo* list);
