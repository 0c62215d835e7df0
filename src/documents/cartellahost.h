// What a document needs from the application above it: the window that parents its
// questions, the one-line input question, and the document manager and shell for a copy
// shown in a window of its own. The application installs one; without it a document has
// no parent window, every question is cancelled and no copy can be made.
#pragma once
#include "base/cstringa.h"

class CartellaAppDes;
class KelCartella;
class KelDataWindow;
namespace pl {
class TWindow;
}

class CartellaHost {
public:
    virtual ~CartellaHost() = default;
    // The MDI client: the parent of a document's dialogs while it has no data window.
    virtual pl::TWindow* GetClientWindow() = 0;
    // The one-line input box; false on Cancel, out then unchanged.
    virtual bool AskInputValue(pl::TWindow* parent, const CStringA& prompt, int helpId,
                               CStringA& out) = 0;
    // A new empty document of the type with its kind, not yet registered; null on failure.
    virtual KelCartella* CreateDocument(const CartellaAppDes& type) = 0;
    // Registers a document with the document manager, which then owns it.
    virtual void AddDocument(KelCartella* document) = 0;
    virtual KelDataWindow* NewDocumentWindow(KelCartella* document) = 0;
};

CartellaHost* SetCartellaHost(CartellaHost* host);  // returns the previous one
CartellaHost* GetCartellaHost();
inline CartellaHost* InstallGlobal(CartellaHost* host) { return SetCartellaHost(host); }
