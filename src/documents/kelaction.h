// The document kind: the one object through which documents, tables and views reach what
// makes a document an accounting, a cash book, an address book and so on. Every operation
// has a neutral base answer, so a kind overrides only what it needs. Table ids, rows and
// fields are ints; a field of -1 means the whole row. The hooks a table calls while it
// changes are those of AzioniTabella, which the table engine declares.
#pragma once
#include "base/cstringa.h"
#include "base/decimalformat.h"
#include "tables/azionitabella.h"

#include <functional>
#include <vector>

class Container;
class KDTabDati;
class KelCartella;
class KelDataUnit;
class KelDataWindow;
class ParamDDE;
class TipoRiga;
namespace pl {
class TCommandEnabler;
class TWindow;
}


// A menu command as the window routing hands it to a kind: its id, and what the kind's
// response table gives for it once the kind found it there: the handler of the command, and
// the enabler when the kind decides the command's state itself.
struct KindCommand {
    int id = 0;
    std::function<void()> handler;
    std::function<void(pl::TCommandEnabler&)> enabler =
        {};  // empty: the kind has no enabler for it
};

// One line of a kind's response table: the command's handler and, when the kind decides the
// command's state itself, its enabler; either may be null.
template <class Kind>
struct KindCommandEntry {
    int id;
    void (Kind::*handler)();
    bool (Kind::*enabler)() const;
};

// Fills the command from the table: the first handler and the first enabler listed for its id.
// True when a handler was found.
template <class Kind>
bool FindKindCommand(Kind* kind, const std::vector<KindCommandEntry<Kind>>& table, KindCommand& command) {
    bool found = false;
    for (const KindCommandEntry<Kind>& e : table) {
        if (e.id != command.id) continue;
        if (e.handler != nullptr && !command.handler) {
            command.handler = [kind, h = e.handler] { (kind->*h)(); };
            found = true;
        }
        if (e.enabler != nullptr && !command.enabler)
            // Generic: the enabler is only declared here; the kind's own file knows it whole.
            command.enabler = [kind, en = e.enabler](auto& ce) { ce.Enable((kind->*en)()); };
    }
    return found;
}

class KelAction : public AzioniTabella {
public:
    explicit KelAction(KelCartella* document) : m_document(document) {}

    KelCartella* GetCartella() const { return m_document; }
    // The document's amount format (its decimals and rounding); the program setting's
    // format without a document.
    DecimalFormat GetAmountFormat() const;

    // Searches the kind's response table; fills the command's handler when it is there.
    virtual bool Find(KindCommand& command);
    virtual bool ArchiveAsHtml();
    virtual bool CreateTables();
    virtual bool ExecuteDdeCommand(ParamDDE* request);
    virtual void AddStatistics(KDTabDati* statistics, int option);
    virtual void ShowRowInfo(int tableId, int row, int field);
    virtual void SmartFill(int tableId, int row, int field, CStringA typed);
    // True makes the view bring its cursor up to date.
    virtual bool ExecuteCellCommand(int tableId, int row, int field, CStringA command);
    virtual bool EditBasicData(pl::TWindow* parent);
    virtual int GetMenuId(int index);
    virtual int GetMenuTitleId(int index);
    virtual bool MergeDocument();
    // The currency the kind keeps its money in; empty where it names none.
    virtual CStringA GetBasicCurrency() const;
    virtual void OpenCellDetail(KelDataWindow* window, int tableId, int row, int field);
    virtual void CellEdited(KelDataWindow* window, int tableId, int row, int field);
    // True when text was appended.
    virtual bool GetRowCaption(int tableId, int row, CStringA& text);
    virtual void RecheckAll();
    // The recheck that another command runs on its way (a report, the statistics, a merge, a
    // conversion, a new year, an import): what it finds about each row is listed in the
    // Messages pane, not a box for each. Shift+F9 itself keeps its boxes.
    void RecheckAllInPane();
    // Replaces one row with one undo step; the kind's answers are not asked.
    virtual bool ReplaceRow(KDTabDati* table, int row, const TipoRiga& newRow);
    // Inserts copies of the rows of a RigaList at position (appended when out of range) with
    // one undo step named undoNameId; wholeDocument lets it be undone from any table.
    bool InsertRows(KDTabDati* table, int undoNameId, bool wholeDocument, Container* rows, int position);
    void RefreshMemorizedLines(int tableId) override;
    virtual void ReadBasicData();
    virtual void WriteBasicData();
    // False makes the loading of a file fail.
    virtual bool AttachTables();

private:
    KelCartella* m_document;  // owns the kind
};

// The kind of the table's document as the document layer knows it; null for a table without a
// document or whose hooks are not a document kind.
KelAction* KindOf(const KelDataUnit& table);


// Finds the command in the kind's response table and runs it; false when the kind has none.
bool RunKindCommand(KelAction& kind, int commandId);
