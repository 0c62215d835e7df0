/*
 * Checks which accounting or address book kind a file type's group and number produce, and what is
 * recorded when one is made or refused. The tests work at two levels over one shared registry:
 * CreateKindForType hands back a result that owns the kind, while CreateDocumentKind puts the kind
 * into a document and returns a plain pointer to it. Both take the type by reference, because an
 * old code is rewritten in place to the current one. The last test also carries base data through
 * a write and a read, then creates the tables the document needs before AfterLoad succeeds.
 */
#include "accounting/kindregistry.h"

#include "accounting/storicocambi.h"
#include "addressbook/kelrubrica.h"
#include "base/impostazionibase.h"
#include "cashbook/contcassabase.h"
#include "doubleentry/contdoppiabase.h"
#include "reports/contprosp1.h"
#include "reports/dichiarazioneiva.h"
#include "shell/appglobals.h"
#include "documents/kelcartella.h"
#include "support/programstrings.h"
#include "tables/listacontcampo.h"

#include <gtest/gtest.h>

#include <typeindex>
#include <typeinfo>

namespace {

// The program's kind table, as the program fills it.
const KindRegistry& AllKinds() {
    // Filled once, on the first call, and then shared by the tests as const, so no test can change
    // the table another one sees.
    static const KindRegistry registry = [] {
        KindRegistry r;
        RegisterAllKinds(r);
        return r;
    }();
    return registry;
}

KindCreato CreateKindForType(KelCartella* document, CartellaAppDes& type) {
    return AllKinds().CreateKindForType(document, type);
}

// The pointer returned is valid only as long as the document lives, and is null when the type is
// refused.
KelAction* CreateDocumentKind(KelCartella* document, CartellaAppDes& type) {
    return AllKinds().CreateDocumentKind(document, type);
}

// Tries the three accounting families in turn; a null kind, or one outside them, gives null. The
// result points into the kind itself, so it must not outlive it.
DatiBaseConta* BaseDataOf(KelAction* kind) {
    if (auto* k = dynamic_cast<ContDoppiaBase*>(kind)) return &k->GetDatiBase();
    if (auto* k = dynamic_cast<ContCassaBase*>(kind)) return &k->GetDatiBase();
    if (auto* k = dynamic_cast<DichiarazioneIva*>(kind)) return &k->GetDatiBase();
    return nullptr;
}

}  // namespace

TEST(KindRegistry, EachFileTypeGetsItsKindWithFirstTableHelpAndBaseData) {
    struct Caso {
        int group, number;
        std::type_index type;
        int firstTable, help;
        int code;  // -1: no accounting base data
        int iva, divise, fisso;
    };
    // Where code is -1 the three flags are not compared. For example, 100/150 expects code 1 with
    // all three flags at 1, while 100/500 expects no base data at all.
    const Caso casi[] = {
        {100, 100, typeid(ContDoppiaSemplice), 103, 1102, 1, 0, 0, 0},
        {100, 110, typeid(ContDoppiaIva), 103, 1102, 1, 1, 0, 0},
        {100, 120, typeid(ContDoppiaMultiDivise), 103, 1102, 1, 0, 1, 0},
        {100, 130, typeid(ContDoppiaIvaMultiDivise), 103, 1102, 1, 1, 1, 0},
        {100, 140, typeid(ContDoppiaMultiDiviseFisso), 103, 1102, 1, 0, 1, 1},
        {100, 150, typeid(ContDoppiaIvaMultiDiviseFisso), 103, 1102, 1, 1, 1, 1},
        {130, 100, typeid(ContCassaSenzaIva), 103, 1108, 2, 0, 0, 0},
        {130, 110, typeid(ContCassaConIva), 103, 1108, 2, 1, 0, 0},
        {130, 140, typeid(ContCassaSenzaIvaMultiFisso), 103, 1108, 2, 0, 1, 1},
        {130, 150, typeid(ContCassaConIvaMultiFisso), 103, 1108, 2, 1, 1, 1},
        {135, 100, typeid(DichiarazioneIva), 103, 1101, 3, 0, 0, 0},
        {100, 500, typeid(ContProsp1), 100, 1105, -1, 0, 0, 0},
        {100, 200, typeid(StoricoCambi), 105, 1100, -1, 0, 0, 0},
        {400, 100, typeid(KelRubrica), 100, 1106, -1, 0, 0, 0},
        {400, 110, typeid(KelRubrica), 100, 1106, -1, 0, 0, 0},
        {400, 120, typeid(KelRubrica), 100, 1106, -1, 0, 0, 0},
    };
    ImpostazioniBase settings;
    // Set before any kind is created: kinds with code 1 or 2 must show these 4 decimals in
    // formatoDivise.
    settings.DecimalAmountCurrency = 4;
    ScopedSettings scoped(settings);
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::to_string(c.group) + "/" + std::to_string(c.number));
        CartellaAppDes type(c.group, c.number, 100);
        KindCreato made = CreateKindForType(nullptr, type);
        ASSERT_NE(made.kind, nullptr);
        // typeid on this reference gives the dynamic type, so the comparison is exact: a class
        // derived from the expected one would fail, where a dynamic_cast would let it pass.
        KelAction& kind = *made.kind;
        EXPECT_EQ(std::type_index(typeid(kind)), c.type);
        EXPECT_EQ(made.firstTableId, c.firstTable);
        EXPECT_EQ(made.helpContextId, c.help);
        EXPECT_FALSE(made.oldKind);
        EXPECT_EQ(type, CartellaAppDes(c.group, c.number, 100));
        const DatiBaseConta* data = BaseDataOf(made.kind.get());
        // Fails in both directions: base data missing where a code is expected, or present where
        // the code is -1.
        ASSERT_EQ(data != nullptr, c.code >= 0);
        if (data != nullptr) {
            EXPECT_EQ(data->codiceTipo, static_cast<u32>(c.code));
            EXPECT_EQ(data->conIva, c.iva);
            EXPECT_EQ(data->conDivise, c.divise);
            EXPECT_EQ(data->cambioFisso, c.fisso);
            if (c.code != 3) {
                EXPECT_EQ(data->formatoDivise.decimals, 4);
            }
        }
        if (auto* rubrica = dynamic_cast<KelRubrica*>(made.kind.get())) {
            // The variant follows from the number: 400/100 gives 0, 400/110 gives 1 and 400/120
            // gives 2.
            EXPECT_EQ(rubrica->GetVariant(), (c.number - 100) / 10);
        }
    }
}

TEST(KindRegistry, OldDoubleEntryCodesBecomeTheCurrentTypesAsAWhole) {
    struct Caso {
        int number;
        std::type_index type;
        int newNumber;
    };
    const Caso casi[] = {{100, typeid(ContDoppiaSemplice), 100}, {110, typeid(ContDoppiaIva), 110}};
    for (const Caso& c : casi) {
        // Starts with version 7 and both names filled, so that a conversion changing only the
        // group would be noticed: 110/110 version 7 must come out as 100/110 version 100 with
        // empty names.
        CartellaAppDes type(110, c.number, 7);
        type.groupName = "old group";
        type.kindName = "old kind";
        KindCreato made = CreateKindForType(nullptr, type);
        ASSERT_NE(made.kind, nullptr);
        KelAction& kind = *made.kind;
        EXPECT_EQ(std::type_index(typeid(kind)), c.type);
        EXPECT_TRUE(made.oldKind);
        EXPECT_EQ(type.group, 100);
        EXPECT_EQ(type.number, c.newNumber);
        EXPECT_EQ(type.version, 100);
        EXPECT_FALSE(type.groupName.HasText());
        EXPECT_FALSE(type.kindName.HasText());
    }
}

TEST(KindRegistry, TypesWithoutAKindAreRefused) {
    // Includes numbers between and just past the accepted ones, such as 100/105 and 100/160, and
    // 110/120, since the old group converts only 100 and 110.
    const int refused[][2] = {{410, 100}, {410, 110}, {100, 105}, {100, 160}, {130, 120},
                              {130, 130}, {135, 110}, {400, 130}, {110, 120}, {0, 0}};
    for (const auto& r : refused) {
        CartellaAppDes type(r[0], r[1], 100);
        KindCreato made = CreateKindForType(nullptr, type);
        EXPECT_EQ(made.kind, nullptr) << r[0] << "/" << r[1];
        EXPECT_EQ(made.firstTableId, 0);
        EXPECT_FALSE(made.oldKind);
        // A refusal leaves the caller's type as it was given.
        EXPECT_EQ(type, CartellaAppDes(r[0], r[1], 100));
    }
}

TEST(KindRegistry, NewFilesOfferFourGroupsInOrder) {
    ListaContCampo list;
    list.Add(ContCampo());  // replaced, not appended to
    ListNewFileTypes(&list);
    // The entry added above must be gone; appending would give 5. The loop below relies on this
    // count.
    ASSERT_EQ(list.Count(), 4u);
    const int groups[] = {100, 130, 135, 400};
    for (int i = 0; i < 4; ++i) {
        ContCampo entry;
        ASSERT_TRUE(list.GetAt(i, entry));
        EXPECT_EQ(entry.GetFieldInt(kTagListGroup), groups[i]);
    }
}

TEST(CreateDocumentKind, AnOldCodeGivesTheCurrentKindNamedInTheDocumentsLanguage) {
    ProgramStrings strings;
    KelCartella doc;
    CartellaAppDes type(110, 110, 100);
    KelAction* kind = CreateDocumentKind(&doc, type);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(doc.GetAction(), kind);  // the document owns it
    EXPECT_NE(dynamic_cast<ContDoppiaIva*>(kind), nullptr);
    EXPECT_TRUE(doc.HasOldKindCode());
    const CartellaAppDes& stored = doc.GetBasicData().appDes;
    EXPECT_EQ(stored, CartellaAppDes(100, 110, 100));
    EXPECT_EQ(stored.version, 100);
    // The registry alone leaves the names of a converted type empty; at document level they must
    // be filled in.
    EXPECT_TRUE(stored.kindName.HasText());
    EXPECT_TRUE(stored.groupName.HasText());
    EXPECT_EQ(doc.GetFirstTableId(), 103);
    EXPECT_EQ(doc.GetHelpContextId(), 1102);
}

TEST(CreateDocumentKind, ARefusedTypeIsStillWrittenIntoTheDocument) {
    KelCartella doc;
    CartellaAppDes type(410, 100, 100);
    EXPECT_EQ(CreateDocumentKind(&doc, type), nullptr);
    EXPECT_EQ(doc.GetAction(), nullptr);
    // A type stored in the document is therefore no proof that it has a kind; GetAction must be
    // checked for null.
    EXPECT_EQ(doc.GetBasicData().appDes, CartellaAppDes(410, 100, 100));
    EXPECT_FALSE(doc.HasOldKindCode());
    EXPECT_EQ(doc.GetFirstTableId(), 0);
    EXPECT_EQ(doc.GetHelpContextId(), 0);
}

TEST(CreateDocumentKind, AccountingKindsKeepTheirBaseDataInTheBasicTable) {
    // One type from each of the three families BaseDataOf knows.
    for (int group : {100, 130, 135}) {
        SCOPED_TRACE(group);
        KelCartella doc;
        doc.CreateBasicTable();
        // Must precede CreateDocumentKind, as the new kind is expected to have the document's 3
        // decimals already.
        doc.GetBasicData().DecimaliImporto = DecimalFormat(3, false);
        CartellaAppDes type(group, 100, 100);
        KelAction* kind = CreateDocumentKind(&doc, type);
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->GetAmountFormat(), DecimalFormat(3, false));
        DatiBaseConta* data = BaseDataOf(kind);
        ASSERT_NE(data, nullptr);
        if (group != 135) {
            EXPECT_EQ(data->formatoDivisa2, DecimalFormat(3, false));  // the document's format
        }
        data->DataInizio = "20260101";
        data->DivisaBase = "CHF";
        kind->WriteBasicData();
        // Emptied in memory so that the values compared below can only come from what
        // WriteBasicData stored.
        data->DataInizio = "";
        data->DivisaBase = "";
        kind->ReadBasicData();
        EXPECT_STREQ(data->DataInizio.CStr(), "20260101");
        EXPECT_STREQ(data->DivisaBase.CStr(), "CHF");
        // Every accounting kind needs its own tables.
        EXPECT_FALSE(doc.AfterLoad());
        // The same document passes AfterLoad once the tables exist, so the earlier failed call
        // does not spoil it.
        ASSERT_TRUE(kind->CreateTables());
        EXPECT_TRUE(doc.AfterLoad());
    }
}
