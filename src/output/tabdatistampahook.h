// The grid view's printing as this subsystem answers it: the table printout on the printer, or
// in the preview. The application installs one at start-up.
#pragma once
#include "view/stampatabellahook.h"

class TabDatiStampaHook : public StampaTabellaHook {
public:
    bool Print(KDTView& view, pl::TPrinter& printer, const StampaTabella& run) override;
    bool Preview(KDTView& view, pl::TPrinter& printer, const StampaTabella& run, bool& printRequested) override;
};
