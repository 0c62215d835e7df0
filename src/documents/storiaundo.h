// A document's undo history: steps to undo and steps taken back, newest first. A step is a
// chain of operations; the history owns every step on its lists. It watches the tables and
// views its steps point to, so a step never reaches one that is gone: a destroyed view is
// forgotten (its cursor is then not restored) and the steps that concern a destroyed table
// are dropped, as are those of a table filled anew without a step of its own.
#pragma once
#include "base/cdlinked_list.h"
#include "platform/core.h"
#include "tables/keldataunit.h"
#include "tables/keldatawatch.h"

#include <memory>
#include <vector>

class KDTabDati;
class KelCartella;
class KelDataUnit;
class OperazioneUndo;
class RigaList;

// String ids of the step names the program gives.
enum : int {
    kUndoReplace = 3220,
    kUndoSortRows = 3221,
    kUndoRestoreSort = 3222,
    kUndoExtractRows = 3224,
    kUndoInsertRows = 3225,
    kUndoRemoveRows = 3226,
    kUndoCopyRows = 3227,
    kUndoPasteRows = 3228,
    kUndoDuplicate = 3229,
    kUndoImport = 3231,
    kUndoProtectRows = 3232,
    kUndoUnprotectRows = 3233,
    kUndoRowStyle = 3234,
    kUndoPaste = 3235,
    kUndoCut = 3236,
    kUndoEdit = 3237,
    kUndoPageBreak = 3239,
    kUndoEditView = 3240,
    kUndoCopyToMemorized = 3241,
    kUndoEditBasicData = 3242,
};

// String ids of what the history tells the user.
enum : int {
    kMsgNothingUndone = 3069,  // the step no longer fits its table: nothing was undone
    kMsgNothingRedone = 3070,
};

class StoriaUndo : public KelDataWatcher {
public:
    static constexpr int kDefaultLevels = 10;
    static constexpr int kMaxLevels = 30;

    explicit StoriaUndo(int maxLevels = kDefaultLevels);
    ~StoriaUndo() override;
    StoriaUndo(const StoriaUndo&) = delete;
    StoriaUndo& operator=(const StoriaUndo&) = delete;

    // Takes the step once its command has changed the rows: the step is carried out only on
    // rows in the number and order they have now. False (and the step deleted) when undo is
    // off or the step is null.
    bool Push(OperazioneUndo* step);
    bool Push(std::unique_ptr<OperazioneUndo> step) { return Push(step.release()); }
    OperazioneUndo* GetUndoOp();
    OperazioneUndo* GetRedoOp();
    bool CanUndo(KelDataUnit* table);
    bool CanRedo(KelDataUnit* table);
    bool MoveUndoToRedo();
    bool MoveRedoToUndo();
    // The grid view's Undo and Redo: execute the head step (or the inverses of the redo
    // head) and move it over; false when nothing could be done for the table. A step whose
    // table's rows changed in number or order by a road that recorded no step is carried out
    // in no part: the user is told, the step leaves the history with the steps behind it on
    // its list that concern that table, and no modified mark moves.
    bool Undo(KelDataUnit* table);
    bool Redo(KelDataUnit* table);

    void DropOldest(CDLinked_List& list);
    void ClearRedo();
    void Clear();
    void SetMaxLevels(int n);
    int GetMaxLevels() const { return m_maxLevels; }
    bool IsEnabled() const { return m_maxLevels != 0; }
    int CountUndo() const { return static_cast<int>(m_undo.Count()); }
    int CountRedo() const { return static_cast<int>(m_redo.Count()); }

    // Rows held by the grid's row copy commands and the table they came from.
    void SetCurrentUnit(KelDataUnit* table);
    KelDataUnit* GetCurrentUnit() const { return m_copiedFrom; }
    RigaList& GetCopiedRows() { return *m_copiedRows; }
    // The base rows' mark of the report the rows were copied from (KelDataUnit::
    // GetReportBaseRowsMark): their lines lead to the base's rows only where it still holds.
    u64 GetCopiedBaseRowsMark() const { return m_copiedBaseRows; }

    void DataUnitGone(const KelDataUnit* unit) override;
    void DataViewGone(const KelDataView* view) override;
    // The table's rows were emptied or replaced without a step: its steps go as for a table
    // that is gone.
    void DataUnitRefilled(const KelDataUnit* unit);
    // Whether a step on either list concerns the table.
    bool HasStepsOn(const KelDataUnit* unit);
    // A recheck changed figures of the table that its steps hold as they were: an undo would
    // put those back while the rows give others. Its steps go as for a table refilled.
    void FiguresRebuilt(const KelDataUnit* unit) { DataUnitRefilled(unit); }

    // The document was saved or loaded as it stands now. After an undo or a redo the
    // document is modified unless it stands at this point again.
    void MarkSavePoint();
    bool IsAtSavePoint();

private:
    void DeleteAll(CDLinked_List& list);
    void DropSteps(CDLinked_List& list, const KelDataUnit* unit);
    static bool ListHasStepsOn(CDLinked_List& list, const KelDataUnit* unit);
    static bool CanRun(OperazioneUndo* head, KelDataUnit* table);
    // Executes the list's head step (redo: the inverses of its operations). False when one
    // of them cannot be carried out: nothing was executed, the user is told and the step has
    // left the list.
    bool RunHead(CDLinked_List& list, bool redo);
    // The state last saved can no longer be reached by undo and redo.
    void ForgetSavePoint();
    // Every step the history deletes goes through here, so the save point never names a
    // step that is gone.
    void DeleteStep(OperazioneUndo* step);
    // The modified marks after the step moved: at the save point every table of the
    // document is clean again; elsewhere the tables the step touched are modified.
    void SettleModified(KelCartella* document, const std::vector<KDTabDati*>& touched);

    CDLinked_List m_undo;  // OperazioneUndo*, owned
    CDLinked_List m_redo;  // OperazioneUndo*, owned
    i32 m_maxLevels;
    std::unique_ptr<RigaList> m_copiedRows;
    KelDataUnit* m_copiedFrom = nullptr;
    u64 m_copiedBaseRows = KelDataUnit::kNoRowsMark;
    // The head of the undo list when the document was last saved (null: the list was empty).
    // Unknown once that state can no longer be reached by undo and redo.
    const OperazioneUndo* m_savedHead = nullptr;
    bool m_savePointKnown = true;
};
