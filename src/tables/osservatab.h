// The document as its tables see it. The document implements this, so that a table can stamp
// its document's first change, reach the document's kind and its language, and find the
// window that parents questions, without the table engine knowing documents.
#pragma once
#include "base/cstringa.h"

class KelAction;
class KelCartella;
class KelDataWindow;

class OsservaTab {
public:
    virtual ~OsservaTab() = default;
    virtual KelCartella* GetCartella() = 0;  // the document itself
    virtual void StampTime() = 0;            // a table of the document changed
    virtual KelAction* GetAction() const = 0;
    virtual CStringA LoadString(int id) const = 0;  // in the document's language
    virtual KelDataWindow* GetMainWindow() const = 0;
    // The language cell values are shown in; 0 lets the program's language decide.
    virtual int GetLanguageId() const { return 0; }
};
