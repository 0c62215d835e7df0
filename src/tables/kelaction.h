// The document kind: the one object through which documents, tables and views reach what
// makes a document an accounting, a cash book, an address book and so on. Every operation
// has a neutral base answer, so a kind overrides only what it needs. Table ids, rows and
// fields are ints; a field of -1 means the whole row.
#pragma once
#include "base/cstringa.h"
#include "base/decimalformat.h"

#include <functional>

class Container;
class KDTabDati;
class KelCartella;
class KelDataWindow;
class ParamDDE;
class TipoRiga;
namespace pl {
class TWindow;
}

// The Basic file data dialog of the base kind: the document's two header lines.
inline constexpr int kBasicDataDialogId = 4024;
inline constexpr int kBasicDataHeader1Id = 10;
inline constexpr int kBasicDataHeader2Id = 11;
// Given to the dialog when the document has a help context.
inline constexpr int kDialogHelpId = 9;

// A menu command as the window routing hands it to a kind: its id, and the handler the kind's
// response table gives for it once the kind found it there.
struct KindCommand {
    int id = 0;
    std::function<void()> handler;
};

class KelAction {
public:
    explicit KelAction(KelCartella* document) : m_document(document) {}
    virtual ~KelAction() = default;
    KelAction(const KelAction&) = delete;
    KelAction& operator=(const KelAction&) = delete;

    KelCartella* GetCartella() const { return m_document; }
    // The document's amount format (its decimals and rounding); the program setting's
    // format without a document.
    DecimalFormat GetAmountFormat() const;

    // Searches the kind's response table; fills the command's handler when it is there.
    virtual bool Find(KindCommand& command);
    virtual bool ArchiveAsHtml();
    virtual bool CreateTables();
    // After a validated cell write, and after a row was replaced or inserted.
    virtual bool RowChanged(int tableId, int row, int field);
    // Before a validated cell write; false refuses it.
    virtual bool RowChanging(int tableId, int row, int field);
    virtual void NotifyRowChanging(int tableId, int row);
    virtual void NotifyRowChanged(int tableId, int row);
    // May change the text; false refuses the input.
    virtual bool AdjustCellInput(int tableId, int field, CStringA& text);
    virtual bool ExecuteDdeCommand(ParamDDE* request);
    virtual void AddStatistics(KDTabDati* statistics, int option);
    virtual void ShowRowInfo(int tableId, int row, int field);
    virtual void SmartFill(int tableId, int row, int field, CStringA typed);
    // True makes the view bring its cursor up to date.
    virtual bool ExecuteCellCommand(int tableId, int row, int field, CStringA command);
    virtual bool EditBasicData(pl::TWindow* parent);
    virtual int GetMenuId(int index);
    virtual int GetMenuTitleId(int index);
    // False drops the incoming row; the kind may change it.
    virtual bool MergeRow(KDTabDati* table, TipoRiga* row);
    virtual bool MergeDocument(KelCartella* other, bool headerCopied);
    virtual void OpenCellDetail(KelDataWindow* window, int tableId, int row, int field);
    virtual void CellEdited(KelDataWindow* window, int tableId, int row, int field);
    // True when text was appended.
    virtual bool GetRowCaption(int tableId, int row, CStringA& text);
    virtual void RecheckAll();
    // Replaces one row with one undo step; the kind's answers are not asked.
    virtual bool ReplaceRow(KDTabDati* table, int row, const TipoRiga& newRow);
    // Inserts copies of the rows of a RigaList at position (appended when out of range) with
    // one undo step named undoNameId; wholeDocument lets it be undone from any table.
    bool InsertRows(KDTabDati* table, int undoNameId, bool wholeDocument, Container* rows, int position);
    // The memorized-lines table follows the table that took over another document's rows.
    void RefreshMemorizedLines(int tableId);
    virtual void ReadBasicData();
    virtual void WriteBasicData();
    // False makes the loading of a file fail.
    virtual bool AttachTables();

private:
    KelCartella* m_document;  // owns the kind
};

// Finds the command in the kind's response table and runs it; false when the kind has none.
bool RunKindCommand(KelAction& kind, int commandId);
