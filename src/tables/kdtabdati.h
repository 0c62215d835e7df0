// The table of a document: views with their columns, data rows, memorized lines and an
// optional key index. Every change of a cell goes through here, so the document kind, the
// modified state and the views see it.
#pragma once
#include "base/cstringa.h"
#include "base/decimalformat.h"
#include "tables/keldataunit.h"
#include "tables/tipodefcampo.h"
#include "tables/tipovistelist.h"

#include <memory>
#include <vector>

class ColonnaList;
class OrdinePrecedente;
class RigaList;
struct StruRigheEstrai;
class ParamDDE;
class TipoChiaviContainer;
class TipoColonna;
class TipoRiga;
struct StruRigheSort;

class KDTabDati : public KelDataUnit {
public:
    // Where Export data and Import data keep the file they last used, in the book's parameter
    // rows: key 1 kFileKey1, key 2 the table's id, key 3 one of the two names.
    static constexpr const char* kFileKey1 = "TABELLA";
    static constexpr const char* kExportFileKey3 = "Export_FileName";
    static constexpr const char* kImportFileKey3 = "Import_FileName";

    KDTabDati(OsservaTab* document, int id);
    KDTabDati(const KDTabDati& other);  // without key index
    ~KDTabDati() override;

    bool Assign(const KelDataUnit& other) override;
    void SetModified(bool modified) override;
    // Grows with every change of the rows but the calculated cells: validated writes and
    // whatever marks the table modified (rows added, deleted, sorted, put back). A pass that
    // lets a box's loop run compares it to learn whether the rows it read are still the
    // table's; the cells the row hooks calculate leave it alone, as the pass's own do.
    u64 GetEditCount() const { return m_edits; }

    const TipoVisteList& GetViews() const { return m_views; }
    TipoVisteList& GetViews() { return m_views; }
    void SetViews(const TipoVisteList& views) { m_views = views; }
    const ColonnaList& GetColumnList() const { return m_views.GetActiveColumns(); }
    ColonnaList& GetColumnList() { return m_views.GetActiveColumns(); }
    const RigaList& GetRows() const { return *m_rows; }
    RigaList& GetRows() { return *m_rows; }
    // The memorized lines as the user last left them: every road that reads or changes them
    // comes through here, and lines still being edited in their own table come in first.
    const RigaList& GetSecondRows() const;
    RigaList& GetSecondRows();
    int RowCount() const;
    // The rows a table takes from the commands that add empty rows by a count: far above any
    // book, far below what exhausts the memory.
    static constexpr int kMaxRows = 4'000'000;
    int GetKeyColumn() const { return m_keyField; }
    // An index built over another column is marked for rebuilding; otherwise it is left alone.
    void SetKeyColumn(int field) {
        if (field != m_keyField) m_keyDirty = true;
        m_keyField = field;
    }

    // Makes this table a report whose lines are read from base's rows as they stand now.
    void SetReportBase(const KDTabDati& base);
    // The row of base (this report's base table) that the line leads to; -1 for none. A line
    // that did lead to a row once base's rows moved (sorted, added, deleted, put back in
    // another order) leads to none either, and stale says so: its place may hold another row.
    int BaseRowOf(int line, const KDTabDati& base, bool* stale = nullptr) const;

    // A full copy of a row in and out; neither marks the table nor tells the views.
    bool GetRow(int row, TipoRiga& out) const;
    [[nodiscard]] bool SetRow(int row, const TipoRiga& from);
    void SetMemorizedLines(const RigaList& rows);
    // For a table filled anew by a command that records no undo step for it (a report, a
    // card, a new year): empty, or copies of those rows. The document learns of it, so that
    // its undo history drops the table's steps.
    void RemoveAllRows();
    void ReplaceAllRows(const RigaList& rows);
    bool GetFieldDef(int field, TipoDefCampo& out) const;

    bool GetCellText(int row, int field, CStringA& out) const;
    bool GetCellTextByKey(int keyField, const CStringA& key, int field, CStringA& out);
    // The validated cell write; text is changed in place by validation and by the kind. It is
    // read once, as its road brings it (TipoDefCampo::ReadIncoming); the program's own writes
    // are written ones.
    [[nodiscard]] bool SetCellText(int row, int field, CStringA& text,
                                   const Provenienza& from = Provenienza());
    // op is a CalcOp; no validation.
    [[nodiscard]] bool CalcCell(int row, int field, const CStringA& operand, DecimalFormat format, int op);
    // The validated write into a row object outside the table; the table does not change.
    [[nodiscard]] bool SetRowFieldChecked(TipoRiga& row, int field, CStringA& text,
                                          const Provenienza& from = Provenienza());
    bool ReformatNumberField(int field, DecimalFormat format, bool keepZero);

    bool AddEmptyRow();
    bool InsertEmptyRows(int row, int count);
    bool InsertRow(int row, const TipoRiga& from);
    bool HasProtectedRows(int from, int to) const;
    bool SetRowMark(int row, int mark);
    // Keeps the rows that meet the condition. With before, that list takes the rows as they
    // were, without a copy, and the table keeps copies of those that meet it: what an undo
    // step needs, at the price of the kept rows alone.
    void ExtractRows(const StruRigheEstrai& condition, RigaList* before = nullptr);
    // Whether any row meets the condition, that is whether an extraction would keep one.
    bool AnyRowMeets(const StruRigheEstrai& condition) const;
    void SortRows(StruRigheSort& order, OrdinePrecedente* former = nullptr);

    bool FindRowByKey(int field, const CStringA& key, int& row);
    bool UpdateKeyIndex(bool force);
    bool BuildKeyIndex(TipoChiaviContainer* index, int keyField) const;
    bool IsKeyIndexDirty() const { return m_keyDirty; }
    const TipoChiaviContainer* GetKeyIndex() const { return m_keyIndex.get(); }

    // Requests of other programs: GETCELL, GETLINE and TABLEINFO; 1 answered, 0 not.
    int DdeRequest(ParamDDE& request) override;
    bool DdeFindRow(ParamDDE& request);
    int DdeGetCell(ParamDDE& request);
    int DdeGetLine(ParamDDE& request);
    int DdeTableInfo(ParamDDE& request);

    // Takes over the same table of another document; nonzero addUnmatched also adds the
    // other's system columns that have no counterpart here. A figure (an amount or a number)
    // that needs more decimals than the column it comes into keeps is rounded to that column
    // as it comes: the book then holds what it counts (AmountsRoundedByMerge names them
    // beforehand).
    bool MergeFrom(const KelDataUnit& other, int addUnmatched) override;
    // A figure of another table's rows that would come into this one otherwise than it is there.
    struct AmountRounded {
        int row = -1, field = 0;  // where other holds it
        bool line = false;        // row is one of its memorized lines
        bool finer = true;        // its column keeps fewer places here than there
        CStringA theirs, merged;
    };
    // The figures of the rows of other that a merge would bring (as the kind would take them)
    // otherwise than other holds them, with what this table will hold of each: those of the
    // columns the user types into that keep fewer decimals here than they need, first; then
    // those the program works out, as the kind will work them out from the figures as this
    // table holds them, where they come out otherwise (rounded, or at more places here); then
    // those of the memorized lines.
    std::vector<AmountRounded> AmountsRoundedByMerge(const KDTabDati& other);
    // A cell the last merge filled with a figure rounded to its column: its row and field
    // here, and the figure as the other table held it.
    struct CellaArrotondata {
        int row = -1, field = 0;
        CStringA theirs;
    };
    // Those cells, once: the document tells them when the merge is done.
    std::vector<CellaArrotondata> TakeRoundedByMerge() { return std::move(m_roundedByMerge); }
    // other is a working copy: its data is renumbered to this table's columns.
    void MergeColumnsFrom(KDTabDati& other, bool addUnmatched);
    // placed, when given, gets the row each of other's came to here, -1 for one not taken.
    bool AppendRowsFrom(const KDTabDati& other, std::vector<int>* placed = nullptr);

    void SetPageTexts(const CStringA& text5, const CStringA& text6);
    void ApplyFieldDefinitions(const ColonnaList& defs);

private:
    // A column of figures of other that a merge brings into one of this table keeping other
    // places: other's field, this table's column and its format.
    struct FinerAmounts {
        int theirs = 0, ours = 0;
        bool typed = false;  // a column the user types into here
        DecimalFormat format;
        bool finer = true;   // other's keeps more decimals
    };
    // Every column of figures that keeps more decimals there, and every amount column whose
    // places or rounding differ.
    std::vector<FinerAmounts> ColumnsOfOtherPlaces(const KDTabDati& other) const;
    std::vector<FinerAmounts> FinerAmountColumns(const KDTabDati& other) const;
    bool DdeFindColumn(const ParamDDE& request, CStringA name, int& field) const;
    CStringA DdeCellText(const ParamDDE& request, const TipoColonna& column) const;
    void InsertRowAt(int row, const TipoRiga& from);
    void MarkCellWritten(int field);
    void MarkCellEdited(int field) {
        ++m_edits;
        MarkCellWritten(field);
    }
    void AfterKindRefused(int row, int field, int result);
    void Notify(int code, int first, int second);
    void ReportField(const CStringA& text, int code, int row, int field);
    int ReadForCell(int row, int field, CStringA& text, const Provenienza& from);

    TipoVisteList m_views;
    std::unique_ptr<RigaList> m_rows;
    std::unique_ptr<RigaList> m_memorized;
    int m_keyField = 0;
    bool m_keyDirty = false;
    std::unique_ptr<TipoChiaviContainer> m_keyIndex;
    u64 m_edits = 0;
    std::vector<CellaArrotondata> m_roundedByMerge;
};
