// The driver that loads or saves one document through a record stream: the file header,
// the choice of reader by format version, and the tree of blocks of the current format.
// It never opens or closes the stream: the caller opens it (for a save, possibly on a
// temporary file that later replaces the document's file) and closes it afterwards.
#pragma once
#include "base/cstringa.h"
#include "documents/fileheader.h"
#include "tables/rigalist.h"

class ColonnaList;
class DatiBaseCartella;
class KDTabDati;
class KelCartella;
class TipoColonna;
class TipoDefCampo;
class TipoFileVortan;
class TipoRiga;
class TipoVisteList;
struct DefStruTabStampa;

// Block tags of the document tree. One tag names different blocks by where it stands.
enum : int {
    kTagDocument = 1102,       // at level 0
    kTagRowList = 1102,        // below a table
    kTagBasicData = 1103,      // below the document
    kTagRow = 1103,            // below a row list
    kTagView = 1104,
    kTagColumn = 1105,
    kTagViewList = 1106,
    kTagDataUnit = 1110,       // below a table
    kTagFieldDef = 1110,       // below a column
    kTagTable = 1111,          // below the document
    kTagPageSetup = 1111,      // below a view
    kTagApplicationData = 1115,
    kTagEndOfDocument = 9999,
};

// Ids of the row lists of a table in the file.
enum : int { kListIdRows = 1, kListIdMemorized = 2 };

class StorageType {
public:
    static constexpr int kMsgInvalidFormat = 3060;
    static constexpr int kMsgLoading = 3113;
    static constexpr int kMsgSaving = 3114;
    static constexpr int kMsgNewerMinor = 3118;
    static constexpr int kMsgNewerMajor = 3119;

    // With a document, the header takes the document's file type.
    StorageType(TipoFileVortan* stream, KelCartella* document);
    ~StorageType();
    StorageType(const StorageType&) = delete;
    StorageType& operator=(const StorageType&) = delete;

    // After Load the caller takes the document from here: reading an older file replaces it.
    KelCartella* GetDocument() const { return m_document; }
    const FileHeader& GetHeader() const { return m_header; }

    // The stream opened for reading. A file that cannot be read is reported as "Invalid file
    // format" with its path, unless a message already said why; the caller then discards
    // the document without a further message.
    [[nodiscard]] bool Load();
    // The stream opened for writing ("w+"): header and tree of the current format.
    [[nodiscard]] bool Save();

    // --- the tree of the current format: writers ---
    [[nodiscard]] bool WriteDocumentTree();
    [[nodiscard]] bool WriteBasicDataBlock(const DatiBaseCartella& data);
    [[nodiscard]] bool WriteApplicationData();
    [[nodiscard]] bool WriteTableBlock(KDTabDati& table);
    [[nodiscard]] bool WriteDataUnitBlock(KDTabDati& table);
    [[nodiscard]] bool WriteRowListBlock(const RigaList& rows);
    [[nodiscard]] bool WriteRowBlock(const TipoRiga& row);
    [[nodiscard]] bool WriteViewListBlock(const TipoVisteList& views);
    [[nodiscard]] bool WriteViewBlock(const ColonnaList& view);
    [[nodiscard]] bool WritePrintSettingsBlock(const DefStruTabStampa& setup);
    [[nodiscard]] bool WriteColumnBlock(const TipoColonna& column);
    [[nodiscard]] bool WriteFieldDefBlock(const TipoDefCampo& def);

    // --- readers: each entered with its begin record current; true without reading when
    // the current record is not its block ---
    [[nodiscard]] bool ReadDocumentTree();
    [[nodiscard]] bool ReadDocumentBlock();
    [[nodiscard]] bool ReadBasicDataBlock(DatiBaseCartella& data);
    [[nodiscard]] bool SkipApplicationData();
    [[nodiscard]] bool ReadTableBlock(KDTabDati& table);
    [[nodiscard]] bool ReadDataUnitBlock(KDTabDati& table);
    [[nodiscard]] bool ReadRowListBlock(RigaList& rows);
    [[nodiscard]] bool ReadRowBlock(TipoRiga& row);
    [[nodiscard]] bool ReadViewListBlock(TipoVisteList& views);
    [[nodiscard]] bool ReadViewBlock(ColonnaList& view);
    [[nodiscard]] bool ReadColumnBlock(TipoColonna& column);
    [[nodiscard]] bool ReadFieldDefBlock(TipoDefCampo& def);
    [[nodiscard]] bool ReadPrintSettingsBlock(DefStruTabStampa& setup);

private:
    [[nodiscard]] bool ReadVersion(bool& reported);
    [[nodiscard]] bool ReadVersion300Document();
    void Report(int messageId, const CStringA& text) const;
    CStringA VersionText() const;
    // Opens the block at the begin record: false when the next record cannot be read;
    // child receives the level of the block's content.
    bool EnterBlock(int& childLevel);
    bool Next();
    // Runs the block protocol over the block at the current record (none there: true, nothing
    // read). onChild(tag, record) sees each record at the block's content level and answers
    // what to do next; deeper records nobody claimed are skipped.
    enum class BlockStep { ReadOn, Stay, Fail, Done };
    template <class OnChild>
    bool WalkBlock(int blockTag, OnChild&& onChild);
    static BlockStep After(bool subBlockRead) { return subBlockRead ? BlockStep::Stay : BlockStep::Fail; }
    [[nodiscard]] bool WriteValue(const ContCampo& record, int number);
    [[nodiscard]] bool ReadRowList(RigaList* into, KDTabDati* table);
    void StepProgress();
    void MoveProgress();

    KelCartella* m_document;
    TipoFileVortan* m_stream;
    FileHeader m_header;
    RigaList m_oldBasicData;
    bool m_progress = false;
};

// Convenience for tools and tests: the document written to or read from a file by path,
// the stream opened and closed here.
[[nodiscard]] bool SaveDocumentFile(KelCartella& document, const CStringA& path);
[[nodiscard]] bool LoadDocumentFile(KelCartella& document, const CStringA& path);
