// How the grid view has a table printed or previewed without knowing the printout: the
// application installs the printing subsystem's answer at start-up. Without one nothing prints.
#pragma once
#include "base/cstringa.h"
#include "tables/defstrutabstampa.h"

class KDTView;
namespace pl {
class TPrinter;
}

// One print or preview run of a view's table.
struct StampaTabella {
    CStringA title;
    DefStruTabStampa setup;  // the view's, with the document's header lines in texts 3 and 4
    int fromPage = 1, toPage = 1;
    int firstRow = 0, lastRow = 0;
    int zoom = 100;  // negative -p: reduce to the page width, at most p percent
};

class StampaTabellaHook {
public:
    virtual ~StampaTabellaHook() = default;
    // Prints the pages; true when every page went out and the user did not abort. The
    // printer tells why not (GetNothingToPrint, GetFailedFile, GetUserAbort).
    virtual bool Print(KDTView& view, pl::TPrinter& printer, const StampaTabella& run) = 0;
    // Shows the preview modally; printRequested tells whether print was pressed in it. False
    // when the pages chosen hold nothing: no preview is shown.
    virtual bool Preview(KDTView& view, pl::TPrinter& printer, const StampaTabella& run,
                         bool& printRequested) = 0;
};

StampaTabellaHook* SetStampaTabellaHook(StampaTabellaHook* hook);  // returns the previous one
StampaTabellaHook* GetStampaTabellaHook();
inline StampaTabellaHook* InstallGlobal(StampaTabellaHook* hook) { return SetStampaTabellaHook(hook); }
