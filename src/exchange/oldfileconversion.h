// The conversion of documents read from files of the two older formats into new documents of
// their kind: the old tables carry the column numbers, settings and conventions of the older
// program. Each step is a free function on documents; a step answers true for a kind it does
// not handle.
#pragma once
#include "base/cstringa.h"
#include "documents/oldfileconverter.h"

class ContCampo;
class KelCartella;
class StorageType;

// The warning that an old double entry converts with incomplete data; dialogs are switched on
// for it.
void ReportIncompleteConversion();

// --- documents of the previous format, whose tables have nearly today's layout ---
bool ConvertVersion3Document(StorageType& driver, KelCartella* newDocument,
                             KelCartella* oldDocument);
bool ConvertOldDoubleEntryTables(KelCartella* oldDocument);
bool UpgradeVersion3LockColumns(KelCartella* oldDocument);
bool ConvertVersion3ExchangeRates(KelCartella* document);
bool ConvertVersion3Settings(StorageType& driver, KelCartella* oldDocument);
bool ConvertCurrencySymbols(StorageType& driver, KelCartella* oldDocument);
bool ReplaceCurrencySymbol(StorageType& driver, KelCartella* oldDocument, const CStringA& oldSymbol,
                           const CStringA& newCode);
bool FillTransactionMultipliers(KelCartella* newDocument);

// --- documents of the oldest format, rebuilt column by column through field maps ---
bool ConvertVersion2Data(KelCartella* newDocument, KelCartella* oldDocument,
                         const ContCampo& applicationData);
bool ConvertVersion2Reports(KelCartella* newDocument, KelCartella* oldDocument);
bool ConvertVersion2CashBook(KelCartella* newDocument, KelCartella* oldDocument);
bool ConvertVersion2OldDoubleEntry(KelCartella* newDocument, KelCartella* oldDocument);
bool ConvertVersion2VatDeclaration(KelCartella* newDocument, KelCartella* oldDocument);
bool ConvertVersion2AddressBook(KelCartella* newDocument, KelCartella* oldDocument);
bool ConvertVersion2DoubleEntry(KelCartella* newDocument, KelCartella* oldDocument,
                                const ContCampo& applicationData);

// What the program installs in its document manager.
class ConvertitoreFileVecchi : public OldFileConverter {
public:
    bool ConvertVersion3Document(StorageType& driver, KelCartella* newDocument,
                                 KelCartella* oldDocument) override;
    bool ConvertVersion2Data(KelCartella* newDocument, KelCartella* oldDocument,
                             const ContCampo& applicationData) override;
};
