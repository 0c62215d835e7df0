// How documents read from files of the two older formats become documents of their kind. The
// conversion needs the kinds, which live above the documents: the layer that knows them
// installs a converter in the document manager.
#pragma once

class ContCampo;
class KelCartella;
class StorageType;

class OldFileConverter {
public:
    virtual ~OldFileConverter() = default;

    // A document read from a version-300 file into a new one of the same type; the driver
    // holds the old basic data. False without an old document or when a step on the old
    // document fails, before anything is copied.
    virtual bool ConvertVersion3Document(StorageType& driver, KelCartella* newDocument,
                                         KelCartella* oldDocument) = 0;
    // A document read from a version-2 file into a new one of the same type; applicationData
    // is the old document block's record 1. False for a kind it does not convert or when a
    // table it needs is missing.
    virtual bool ConvertVersion2Data(KelCartella* newDocument, KelCartella* oldDocument,
                                     const ContCampo& applicationData) = 0;
};
