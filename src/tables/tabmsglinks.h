// The message manager's links as far as the table engine can answer them: a table's name,
// the window a warning about it is shown over, and the way to its cell. Whether a table
// still belongs to an open document, and the frame's client window, are the document
// manager's and the shell's to say.
#pragma once
#include "base/msgmgr.h"

class TabMsgLinks : public MsgMgrLinks {
public:
    CStringA GetUnitName(const KelDataUnit& unit) const override;
    // The document's main data window, else the window that shows or could show the table,
    // else the client window.
    pl::TWindow* FindAlertParent(const KelDataUnit* unit) const override;
    void ShowTableAt(KelDataUnit& unit, Posizione pos) override;

protected:
    virtual pl::TWindow* GetClientWindow() const { return nullptr; }
};
