#include "shell/appglobals.h"

#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "base/waittool.h"
#include "documents/cartmgrmsglinks.h"
#include "documents/kelcartmgr.h"
#include "platform/gdi.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/stacknotifychange.h"
#include "tables/stilebase.h"
#include "tables/stileriga.h"
#include "view/sorgentecopy.h"

#include <memory>

namespace {

// What CreateAppGlobals made; an object installed by someone else is left to its owner.
struct Owned {
    std::unique_ptr<StileBase> stileBase;
    std::unique_ptr<StiliList> rowStyles;
    std::unique_ptr<KelCartMgr> cartMgr;
    std::unique_ptr<KelDataViewMgr> viewMgr;
    std::unique_ptr<KelWinMgr> winMgr;
    std::unique_ptr<MsgMgr> msgMgr;
    std::unique_ptr<CartMgrMsgLinks> msgLinks;
    std::unique_ptr<StackNotifyChange> guard;
    std::unique_ptr<WaitTool> waitTool;
};

Owned& Globals() {
    static Owned owned;
    return owned;
}

Vt2App* g_app = nullptr;
ShBaseClient* g_client = nullptr;
ShBaseFrame* g_frame = nullptr;
InfoWindow* g_infoWindow = nullptr;

template <class T, class Get, class Set>
void CreateIfMissing(std::unique_ptr<T>& slot, Get get, Set set) {
    if (get() != nullptr) return;
    slot = std::make_unique<T>();
    set(slot.get());
}

// Only what this side created goes; the pointer is cleared only when it is still ours.
template <class T, class Get, class Set>
void DestroyOwned(std::unique_ptr<T>& slot, Get get, Set set) {
    if (!slot) return;
    if (get() == slot.get()) set(nullptr);
    slot.reset();
}

}  // namespace

void CreateAppGlobals(Vt2App* app) {
    Owned& g = Globals();
    g_app = app;
    ImpostazioniBase* settings = GetSettings();  // the defaults until the file is read below
    if (GetStileBase() == nullptr) {
        std::unique_ptr<pl::TDC> screen = pl::CreateScreenDC();
        g.stileBase = std::make_unique<StileBase>(*screen, false, settings->Zoom);
        SetStileBase(g.stileBase.get());
    }
    CreateIfMissing(g.rowStyles, GetRowStyles, SetRowStyles);
    CreateIfMissing(g.cartMgr, GetCartMgr, SetCartMgr);
    CreateIfMissing(g.viewMgr, GetDataViewMgr, SetDataViewMgr);
    CreateIfMissing(g.winMgr, GetWinMgr, SetWinMgr);
    if (GetMsgMgr() == nullptr) {
        g.msgMgr = std::make_unique<MsgMgr>();
        g.msgLinks = std::make_unique<CartMgrMsgLinks>();
        g.msgMgr->SetLinks(g.msgLinks.get());
        SetMsgMgr(g.msgMgr.get());
    }
    CreateIfMissing(g.guard, GetStackNotifyChange, SetStackNotifyChange);
    CreateIfMissing(g.waitTool, GetWaitTool, SetWaitTool);
    GetSettings()->Load();
}

void DestroyAppGlobals() {
    Owned& g = Globals();
    GetSettings()->Save();
    DestroyOwned(g.stileBase, GetStileBase, SetStileBase);
    DestroyOwned(g.rowStyles, GetRowStyles, SetRowStyles);
    // The documents go before the views and windows that show them.
    if (g.cartMgr) g.cartMgr->DeleteAll();
    DestroyOwned(g.cartMgr, GetCartMgr, SetCartMgr);
    DestroyOwned(g.viewMgr, GetDataViewMgr, SetDataViewMgr);
    DestroyOwned(g.winMgr, GetWinMgr, SetWinMgr);
    ResetSettings();
    DestroyOwned(g.msgMgr, GetMsgMgr, SetMsgMgr);
    g.msgLinks.reset();
    SetCopySource(nullptr);
    DestroyOwned(g.guard, GetStackNotifyChange, SetStackNotifyChange);
    DestroyOwned(g.waitTool, GetWaitTool, SetWaitTool);
    g_app = nullptr;
}

Vt2App* GetApp() { return g_app; }
ShBaseClient* GetClient() { return g_client; }
ShBaseFrame* GetFrame() { return g_frame; }
InfoWindow* GetInfoWindow() { return g_infoWindow; }
void SetClient(ShBaseClient* client) { g_client = client; }
void SetFrame(ShBaseFrame* frame) { g_frame = frame; }
void SetInfoWindow(InfoWindow* window) { g_infoWindow = window; }

void AttachMessagesWindow(MsgPane* window) {
    MsgMgr* manager = GetMsgMgr();
    if (manager != nullptr) manager->SetWindow(window);
    if (window != nullptr) window->SetMsgMgr(manager);
}
