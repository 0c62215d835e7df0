// The driver that loads or saves one document through a record stream: the file header,
// the choice of reader by format version, and the tree of blocks of the current format.
// It never opens or closes the stream: the caller opens it (for a save, possibly on a
// temporary file that later replaces the document's file) and closes it afterwards.
#pragma once
#include "base/cstringa.h"
#include "documents/fileheader.h"
#include "tables/rigalist.h"

#include <functional>
#include <memory>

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
    // The converted document that replaced the one read, handed over once; null when the
    // file was read as it stands. The caller deletes the document it gave the driver.
    std::unique_ptr<KelCartella> TakeReplacement() { return std::move(m_replacement); }
    const FileHeader& GetHeader() const { return m_header; }
    // The basic data of a file of the previous format, as parameter rows for the conversion.
    RigaList& GetOldBasicData() { return m_oldBasicData; }

    // The stream opened for reading. A file that cannot be read is reported as "Invalid file
    // format" with its path, unless a message already said why; the caller then discards
    // the document without a further message.
    [[nodiscard]] bool Load();
    // The stream opened for writing ("w+"): header and tree of the current format.
    [[nodiscard]] bool Save();
    // The steps of the writing's progress: the rows and memorized lines of the persistent
    // tables.
    int RowsToWrite() const;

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

    // --- the tree of the previous format (300): read into the driver's document, which the
    // conversion then replaces ---
    [[nodiscard]] bool ReadVersion300Document();
    [[nodiscard]] bool ReadVersion300Block();
    [[nodiscard]] bool ReadVersion300BasicDataBlock(DatiBaseCartella& extraItems);
    [[nodiscard]] bool SkipVersion300ApplicationData();
    [[nodiscard]] bool ReadVersion300TableBlock(KDTabDati& table);
    [[nodiscard]] bool ReadVersion300DataUnitBlock(KDTabDati& table);
    [[nodiscard]] bool ReadVersion300RowListBlock(RigaList& rows);
    [[nodiscard]] bool ReadVersion300RowBlock(TipoRiga& row);
    [[nodiscard]] bool ReadVersion300ViewListBlock(TipoVisteList& views);
    [[nodiscard]] bool ReadVersion300ViewBlock(ColonnaList& view);
    [[nodiscard]] bool ReadVersion300ColumnBlock(TipoColonna& column);
    [[nodiscard]] bool ReadVersion300FieldDefBlock(TipoDefCampo& def);
    [[nodiscard]] bool ReadVersion300PrintSettingsBlock(DefStruTabStampa& setup);

private:
    [[nodiscard]] bool ReadVersion(bool& reported);
    // The version-300 road once the old tree is read: the user's settings for the new
    // document, the conversion, and the new document in place of the old one.
    [[nodiscard]] bool ReplaceByConverted();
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
    using OnChildFn = std::function<BlockStep(int tag, const ContCampo& record)>;
    bool WalkBlockWith(int blockTag, const OnChildFn& onChild);
    static BlockStep After(bool subBlockRead) { return subBlockRead ? BlockStep::Stay : BlockStep::Fail; }
    [[nodiscard]] bool WriteValue(const ContCampo& record, int number);
    // readId (when given) is told the id the list named, 0 when none.
    [[nodiscard]] bool ReadRowList(RigaList* into, KDTabDati* table, int* readId);
    // A row's values come with room for one short field more (a sort's former position of up
    // to seven digits): a command that writes such a field into every row of a large table
    // then writes it in place, where a record of just the file's size would be made again.
    static constexpr u32 kRowValuesRoom = 10;
    // The current record into a row's record, in storage of just its size and room more.
    void TakeRecordInto(ContCampo& into, u32 room = 0);
    // The row blocks that follow one another at the list's level, the current record being
    // the first one's begin record, up to the first record that is none (storagetype_rows.cpp).
    [[nodiscard]] bool ReadRows(RigaList& rows);
    [[nodiscard]] bool ReadRowsOnHelpers(RigaList& rows, int level);
    struct BloccoLetto;
    [[nodiscard]] bool FindRows(BloccoLetto& block, int level, bool& more);
    [[nodiscard]] bool FindRowParts(BloccoLetto& block);
    [[nodiscard]] bool PassDeeperThan(int level);
    bool AtRow(int level) const;
    void StepProgress();
    void MoveProgress();

    KelCartella* m_document;
    TipoFileVortan* m_stream;
    FileHeader m_header;
    RigaList m_oldBasicData;
    std::unique_ptr<KelCartella> m_replacement;
    bool m_progress = false;
    bool m_refused = false;  // the user declined the conversion: nothing more to report
    // Whether a row of the list being read carries its former position: noted as each row is
    // made, where its record is at hand, rather than by a walk of the whole list after it.
    bool m_formerPositions = false;
};

// The style number of a row style code of the older formats; unknown codes give 0.
int StyleFromOldCode(int code);
// A column's field number as the older formats store it: above 127 the old tagged text
// shifted it by 384 (128 became 512), and the column shifts with it.
int FieldFromOldNumber(int field);

// The records of the tree as the current format stores them, for the readers of the older
// formats, whose records hold the same fields or fewer. Absent fields read as 0 or empty.
void AssignTableRecord(KDTabDati& table, const ContCampo& record);
// Without the XML name (field 3) and the stored visibility, which is not read.
void AssignDataUnitRecordOld(KDTabDati& table, const ContCampo& record);
// Fields 1 to lastField of a row's record 1.
void AssignRowRecord(TipoRiga& row, const ContCampo& record, int lastField);
// Every field of a row's record 1, as the current format reads it.
void AssignRowAttributes(TipoRiga& row, const ContCampo& record);
// The same for the older formats: their lock state 2 means nothing to the transaction lock
// of today, and their style codes are translated.
void AssignOldRowRecord(TipoRiga& row, const ContCampo& record, int lastField);
// Fields 1 to lastField of a column's record 1.
void AssignColumnRecord(TipoColonna& column, const ContCampo& record, int lastField);
void AssignFieldDefRecord(TipoDefCampo& def, const ContCampo& record);
// Record number of a page setup block; record 1 without landscape and zoom when oldValues.
void AssignPageSetupRecord(DefStruTabStampa& setup, int number, const ContCampo& record,
                           bool oldValues);

// Convenience for tools and tests: the document written to or read from a file by path,
// the stream opened and closed here.
[[nodiscard]] bool SaveDocumentFile(KelCartella& document, const CStringA& path);
[[nodiscard]] bool LoadDocumentFile(KelCartella& document, const CStringA& path);
