// One open document: its tables (data units), its kind, its basic data, the file it came
// from and the state the commands and the document manager read. Only the document manager
// makes and deletes documents.
#pragma once
#include "base/cstringa.h"
#include "platform/core.h"
#include "documents/datibasecartella.h"
#include "documents/kelaction.h"
#include "documents/tipofilevortan.h"
#include "tables/osservatab.h"

#include <functional>
#include <memory>
#include <vector>

class ColonnaList;
class KDTabDati;
class KDTView;
class KelDataUnit;
class KelDataView;
class KelDataWindow;
class ParamDDE;
class StoriaUndo;
namespace pl {
class TCommandEnabler;
class TWindow;
struct TEventInfo;
}

// Table ids with a role in every document.
inline constexpr int kIdBasicTable = 50;
inline constexpr int kIdSelections = 1000;
inline constexpr int kIdMemorizedLines = 1001;

// The document a table belongs to; null for a table outside any document (or one whose
// owner the table engine knows only as its links, as in the engine's own tests).
KelCartella* CartellaOf(const KelDataUnit* unit);
// The Memorized lines table of a table: what is typed there goes into the file with that table.
bool HoldsMemorizedLines(const KelDataUnit& unit);

class KelCartella : public OsservaTab {
public:
    KelCartella();
    ~KelCartella() override;
    KelCartella(const KelCartella&) = delete;
    KelCartella& operator=(const KelCartella&) = delete;

    // --- as the tables see their document ---
    void StampTime() override { Stamp(); }
    KelAction* GetAction() const override { return m_kind.get(); }
    CStringA LoadString(int id) const override;  // in the document's language
    KelDataWindow* GetMainWindow() const override;
    int GetLanguageId() const override { return m_datiBase.LangID_current; }
    void TableRefilled(const KelDataUnit& table) override;

    // --- the kind (owned) ---
    void SetAction(std::unique_ptr<KelAction> kind);

    // --- a command under way ---
    // While a command of the document runs (its code is on the stack, perhaps waiting in a box
    // whose loop delivers anything), the document is not destroyed: a close asked for
    // meanwhile is carried out once the command has ended (UsoCartella).
    bool IsInUse() const { return m_uses > 0; }
    bool IsClosePending() const { return m_closePending; }
    void SetClosePending() { m_closePending = true; }
    void ClearClosePending() { m_closePending = false; }

    // --- data units: owned, newest first ---
    bool AddDataUnit(KelDataUnit* unit);  // takes ownership; false for null
    bool AddDataUnit(std::unique_ptr<KelDataUnit> unit) { return AddDataUnit(unit.release()); }
    KelDataUnit* FindDataUnit(int id) const;
    KDTabDati* FindTable(int id) const;
    KelDataUnit* FindDataUnitByName(CStringA name) const;
    bool HasDataUnit(const KelDataUnit* unit) const;
    void DeleteDataUnits(int id);
    void DeleteAllDataUnits();
    int CountDataUnits() const { return static_cast<int>(m_units.size()); }
    KelDataUnit* GetDataUnitAt(int index) const;  // 0: the unit added last
    // Tab order; among equal values the unit added last wins.
    KelDataUnit* NextDataUnit(const KelDataUnit* current) const;
    KelDataUnit* PreviousDataUnit(const KelDataUnit* current) const;
    int CountVisibleUnits() const;
    void RefreshAllViews();
    void PropagateFieldDefinitions(int sourceTableId, const ColonnaList& definitions);
    // The unit a DDE request's table parameter names: display name, XML name containing
    // it (the Basic table excepted), then id.
    KelDataUnit* FindDataUnitForDde(CStringA name) const;

    // --- state ---
    void SetModified(bool modified);
    bool IsModified() const;
    // Minutes since the system started, the clock of the autosave.
    int Stamp();
    int GetTimeStamp() const { return m_minuteStamp; }
    void MakeUntitled();
    void GetPath(CStringA& out) const { m_file.GetPath(out); }
    bool SetPath(const CStringA& path) { return m_file.SetPath(path); }
    void GetCaption(CStringA& out) const;
    bool IsReadOnly() const { return m_readOnly != 0; }
    void SetReadOnly(bool b) { m_readOnly = b ? 1 : 0; }
    // A read-only document is a copy of a file that another holds: once the file under its
    // path is not the one it was read from (written since, replaced or removed), the copy is
    // no longer the book on the disk.
    bool IsOutdatedCopy() const;
    bool IsConverted() const { return m_converted != 0; }
    void SetConverted(bool b) { m_converted = b ? 1 : 0; }
    bool HasOldKindCode() const { return m_oldKindCode != 0; }
    void SetOldKindCode(bool b) { m_oldKindCode = b ? 1 : 0; }
    // Never null: made with the MaxUndo setting when the document is made.
    StoriaUndo* GetUndoHistory() const { return m_undo.get(); }
    int GetHelpContextId() const { return m_helpContextId; }
    void SetHelpContextId(int id) { m_helpContextId = id; }
    int GetFirstTableId() const { return m_firstTableId; }
    void SetFirstTableId(int id) { m_firstTableId = id; }
    DatiBaseCartella& GetBasicData() { return m_datiBase; }
    const DatiBaseCartella& GetBasicData() const { return m_datiBase; }
    TipoFileVortan& GetFile() { return m_file; }

    // --- windows ---
    void SetMainWindow(KelDataWindow* window) { m_mainWindow = window; }
    KelDataView* GetMainView() const;
    KelDataUnit* GetMainDataUnit() const;
    pl::TWindow* GetParentWindow() const;
    KDTView* ShowTable(int tableId, int viewId, int row, int column);

    // --- derived tables and copies ---
    KDTabDati* CreateDerivedTable(int id, int sourceId);
    KDTabDati* CreateMemorizedLines(int tableId);
    // The one place the lines edited in the Memorized lines table go into their table; every
    // reader of a table's lines comes here first (KDTabDati::GetSecondRows).
    void CommitMemorizedLines() override;
    KDTabDati* SelectMatchingRows(int tableId, int fieldNumber, CStringA value);
    // As SelectMatchingRows once the value is known: the rows whose field's stored text
    // matches answers true for; null matches every row.
    KDTabDati* SelectRowsWhere(int tableId, int fieldNumber,
                               const std::function<bool(const CStringA&)>& matches);
    bool AssignTablesFrom(KelCartella* source);
    // A new document of this file type, without a file, holding this document's basic data
    // and tables; registered and shown in a window. Null when none could be made.
    KelCartella* CreateCopy();

    // --- Basic table and document keys ---
    KDTabDati* GetBasicTable() const { return m_basicTable; }
    void SetBasicTable(KDTabDati* table) { m_basicTable = table; }  // a loaded table 50
    void CreateBasicTable();
    void MakeBasicColumns(ColonnaList& out, int lang) const;
    bool GetBasicValue(CStringA& out, CStringA key1, CStringA key2, CStringA key3) const;
    void SetBasicValue(CStringA value, CStringA key1, CStringA key2, CStringA key3);
    void ReadBasicData();
    void WriteBasicData();
    bool WriteCreationData();
    void WriteWindowPlacement();
    [[nodiscard]] bool AfterLoad();

    // --- statistics, comparison, merging (table 1000 holds either report) ---
    KDTabDati* CreateStatisticsTable();
    KDTabDati* BuildStatistics(int option);  // the kind gets option; the menu passes -1
    void AddStatisticsRow(int textId, const CStringA& value, int style);  // textId 0: no text
    void AddStatisticsYesNo(int textId, const CStringA& flag, int style);
    void AppendStatisticsLine(const CStringA& text, const CStringA& value, int style);
    KDTabDati* CreateDifferencesTable();
    KDTabDati* BuildDifferences();
    bool IsCompatible(const KelCartella* other) const;
    // A null other asks for the file; a given one is closed afterwards like a chosen one.
    bool MergeFile(KelCartella* other, bool addUnmatched);
    KelCartella* ChooseMergeFile(bool* alreadyOpen);
    // The figures of other that a merge would bring otherwise than other holds them (rounded to
    // columns keeping fewer decimals, or worked out at this book's places), named to the user:
    // true when there are none, or he will have them merged so all the same.
    bool ConfirmRoundedAmounts(KelCartella& other);
    // Each cell the merge filled with a figure rounded to its column, at its place.
    void TellRoundedByMerge();
    bool CopyTablesFrom(KelCartella* source, bool addUnmatched);

    // --- requests of other programs ---
    // DOC_STATISTICS here, everything else to the kind; the request's done mark tells the
    // server whether anyone knew the command.
    bool ExecuteDdeCommand(ParamDDE* request);
    int DdeRequest(ParamDDE* request);

    // --- the document's command table, asked by its windows after view and kind ---
    bool Find(pl::TEventInfo& ev);
    void EnableSave(pl::TCommandEnabler& ce);  // enabled while modified
    void EditBasicData();
    void ShowStatistics();
    void ExportHtmlArchive();
    void CompareWithFile();
    void NewWindow();

    // --- commands: saving, the password ---
    void Save();
    // Save's work; true once the document is on the disk (not when refused, failed or
    // answered No).
    [[nodiscard]] bool TrySave();
    void SaveAs();
    [[nodiscard]] bool ChooseFileAndSave();  // false when cancelled or failed
    // Writes the document to path through a temporary file that replaces the old one only
    // once it is complete; path then becomes the document's file.
    [[nodiscard]] bool SaveToFile(CStringA path);
    void PrepareSave();
    bool QuerySave();  // true: the document may be closed
    void ChangePassword();
    bool CheckPassword();
    // The File properties dialog: the document's language, with undo.
    void EditFileProperties();

private:
    template <class Fn> void ForEachUnit(Fn fn) const;
    void RefreshWindows(int code);

    std::vector<std::unique_ptr<KelDataUnit>> m_units;  // newest first
    u8 m_readOnly = 0;
    i32 m_minuteStamp = 0;
    u8 m_modified = 0;
    i32 m_helpContextId = 0;
    TipoFileVortan m_file;
    std::unique_ptr<StoriaUndo> m_undo;
    mutable KelDataWindow* m_mainWindow = nullptr;  // not owned; dropped once gone
    u8 m_converted = 0;
    DatiBaseCartella m_datiBase;
    i32 m_firstTableId = 0;
    KDTabDati* m_basicTable = nullptr;  // owned through m_units
    u8 m_oldKindCode = 0;
    std::unique_ptr<KelAction> m_kind;
    int m_uses = 0;  // UsoCartella objects alive
    bool m_closePending = false;

    friend class UsoCartella;
};

// Marks a command of the document as running for the life of the object; null marks nothing.
// Every road by which the document's code runs holds one (its windows, the command service,
// and from outside them the autosave, Close All and its frame's close box, File › New's basic
// data, the information pane's pick and the refresh after a change of settings), so that what
// a box's loop runs cannot free the document under it.
class UsoCartella {
public:
    explicit UsoCartella(KelCartella* doc);
    // The last one of a document whose close was asked for hands the close to the loop: the
    // code that held it has still to return through frames that use the document.
    ~UsoCartella();
    UsoCartella(const UsoCartella&) = delete;
    UsoCartella& operator=(const UsoCartella&) = delete;

private:
    KelCartella* m_doc;
};

// The numbers of untitled documents: one counter for the whole program, from 1.
int TakeUntitledNumber();
void ResetUntitledNumbers();  // for tests: the next number is 1 again
