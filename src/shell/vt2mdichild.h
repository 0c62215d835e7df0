// The frame of every document window and of the Messages pane. As a child becomes active the
// main frame gets its menu: the document's (set by the document window's view) or, for the
// Messages pane and when no child is left, the program's own, and then the status bar and the
// information pane no longer tell about a cell. Closing the Messages pane only hides it.
#pragma once
#include "platform/frame.h"

#include <string_view>

class ShBaseClient;

class vt2MDIChild : public pl::TMDIChild {
public:
    static constexpr int kMenuId = 3050;

    vt2MDIChild(ShBaseClient& client, std::string_view title, pl::TWindow* clientWindow);
    ~vt2MDIChild() override;

    // The activation handler: the main frame's menu, its row counter and the information
    // pane follow the active child.
    void UpdateMenu(pl::TWindow* activated, pl::TWindow* deactivated);
    // Whether the frame holds the Messages pane rather than a document window.
    bool HoldsMessagesPane() const;

    bool Find(pl::TEventInfo& ev) override;

protected:
    void EvSysCommand(pl::u32 command, pl::TPoint where) override;

private:
    pl::TResult EvMDIActivateMsg(pl::TParam1 deactivated, pl::TParam2 activated);
};

// Loads the program's own menu from the language in use onto the main frame.
void ShowProgramMenu();
