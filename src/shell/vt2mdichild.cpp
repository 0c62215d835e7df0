#include "shell/vt2mdichild.h"

#include "base/msgmgr.h"
#include "platform/menu.h"
#include "platform/gadgets.h"
#include "shell/appglobals.h"
#include "shell/infowindow.h"
#include "shell/shbaseclient.h"
#include "shell/shbasef.h"

vt2MDIChild::vt2MDIChild(ShBaseClient& client, std::string_view title, pl::TWindow* clientWindow)
    : pl::TMDIChild(client, title, clientWindow) {}

vt2MDIChild::~vt2MDIChild() { Destroy(); }

bool vt2MDIChild::Find(pl::TEventInfo& ev) {
    static const auto table = pl::TResponseTable<vt2MDIChild>().Message(
        pl::WM_MDIACTIVATE, &vt2MDIChild::EvMDIActivateMsg);
    return table.Dispatch(*this, ev) || pl::TMDIChild::Find(ev);
}

bool vt2MDIChild::HoldsMessagesPane() const {
    const ShBaseClient* client = GetClient();
    return client != nullptr && client->GetMessagesPaneFrame() == this;
}

void ShowProgramMenu() {
    if (ShBaseFrame* frame = GetFrame()) frame->AssignMenu(vt2MDIChild::kMenuId);
}

namespace {

// With no document window in front there is no current cell: its row counter and its row's
// information go (the Messages pane then shows its own counter).
void ForgetCurrentCell() {
    if (ShBaseFrame* frame = GetFrame())
        if (pl::TStatusBar* status = frame->GetStatusBar()) status->SetText({});
    if (InfoWindow* pane = GetInfoWindow()) {
        pane->SetMode(InfoWindow::ModeText);
        pane->Clear();
    }
}

}  // namespace

pl::TResult vt2MDIChild::EvMDIActivateMsg(pl::TParam1 deactivated, pl::TParam2 activated) {
    UpdateMenu(reinterpret_cast<pl::TWindow*>(activated),
               reinterpret_cast<pl::TWindow*>(deactivated));
    return 0;
}

void vt2MDIChild::UpdateMenu(pl::TWindow* activated, pl::TWindow* deactivated) {
    bool programMenu = false;
    if (activated == this) {
        // The only child, activated without the focus, takes it as if it had been clicked.
        pl::TMDIClient* client = GetMDIClient();
        pl::TWindow* focus = GetFocus();
        const bool alone = client != nullptr && client->Children().size() == 1;
        if (alone && (focus == nullptr || !focus->IsChildOf(this))) SetFocus();
        // A document window's view sets the document's menu itself.
        programMenu = HoldsMessagesPane();
    } else if (activated == nullptr) {
        programMenu = true;
    }
    if (programMenu) {
        ShowProgramMenu();
        ForgetCurrentCell();
    }
    if (pl::TWindow* inner = GetClientWindow(); inner != nullptr && inner->IsWindow())
        inner->SendMessage(pl::WM_MDIACTIVATE, reinterpret_cast<pl::TParam1>(deactivated),
                           reinterpret_cast<pl::TParam2>(activated));
}

// The Messages pane's close box hides it: its messages stay for the next time it is shown.
void vt2MDIChild::EvSysCommand(pl::u32 command, pl::TPoint where) {
    if (command == pl::SC_CLOSE && HoldsMessagesPane()) {
        ShowProgramMenu();
        Show(pl::SW_HIDE);
        return;
    }
    pl::TMDIChild::EvSysCommand(command, where);
}
