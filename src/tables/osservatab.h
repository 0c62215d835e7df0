// The document as its tables see it. The document implements this, so that a table can stamp
// its document's first change, reach the hooks of the document's kind and its language, and
// find the window that parents questions, without the table engine knowing documents. The
// address of this object is the document's identity wherever the table engine compares
// documents.
#pragma once
#include "base/cstringa.h"

class AzioniTabella;
class KelDataUnit;
class KelDataWindow;

class OsservaTab {
public:
    virtual ~OsservaTab() = default;
    virtual void StampTime() = 0;  // a table of the document changed
    virtual AzioniTabella* GetAction() const = 0;
    virtual CStringA LoadString(int id) const = 0;  // in the document's language
    virtual KelDataWindow* GetMainWindow() const = 0;
    // A table's rows were emptied or replaced by a road that records no undo step of its own:
    // the steps recorded for its former rows can no longer be carried out.
    virtual void TableRefilled(const KelDataUnit& table) = 0;
    // Memorized lines being edited in a table of their own go into the table that keeps them,
    // so that whoever reads a table's lines reads them as the user last left them.
    virtual void CommitMemorizedLines() {}
    // The language cell values are shown in; 0 lets the program's language decide.
    virtual int GetLanguageId() const { return 0; }
};
