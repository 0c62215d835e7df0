// The program's application-wide objects, made and installed in one place and torn down in one
// place: the engine's managers, settings and kind table (AppGlobals), and the windows of the
// shell (application object, main frame, MDI client, information pane), which belong to the
// window tree. The program makes them at start-up (CreateAppGlobals) and ends them at shutdown
// (DestroyAppGlobals); a test makes an AppGlobals on the stack. The language library and the
// string pool (CStart) are made before it and ended after it.
//
// Creation order: settings (the defaults until the settings file is read), drawing resources,
// row styles, kind table, document manager, view manager, window manager, the shared caret,
// message manager with its links, change guard, progress indicator, the double-entry reports
// and data exchange, the grid's find state. Each is made only when none is installed yet.
// Destruction order: drawing resources, row styles, document manager (the documents still open
// go first, while the view and window managers they talk to still exist), the documents' host,
// view manager, window manager, the shared caret, settings, message manager, the copy source,
// change guard, progress indicator, the reports, the data exchange, the find state, kind table.
#pragma once
#include "platform/scopedinstall.h"

#include <memory>

class CartMgrMsgLinks;
class CartellaHost;
class CommonCaret;
class InfoWindow;
class KelCartMgr;
class KelDataViewMgr;
class KelWinMgr;
class KindRegistry;
class OldFileConverter;
class MsgMgr;
class MsgPane;
class OsservaTab;
class RigaList;
class ServiziReportContCassa;
class ServiziReportContDoppia;
class ServiziScambioContDoppia;
class ShBaseClient;
class ShBaseFrame;
class StackNotifyChange;
class StatoRicerca;
class StampaTabellaHook;
class StileBase;
class StiliList;
class Vt2App;
class WaitTool;

class AppGlobals {
public:
    AppGlobals();
    ~AppGlobals();
    AppGlobals(const AppGlobals&) = delete;
    AppGlobals& operator=(const AppGlobals&) = delete;

    KindRegistry& Kinds() { return *m_kinds; }
    // The installed ones, made here or found installed.
    KelCartMgr& CartMgr();
    MsgMgr& Messages();

    // The MDI client installs itself when its window is set up and removes itself (null) when
    // it goes, which is before these end at shutdown; one still installed here at the end is
    // taken back right after the documents, which may still ask it questions as they close.
    void InstallCartellaHost(CartellaHost* host);

private:
    template <class T>
    using Slot = std::unique_ptr<ScopedInstall<T>>;

    std::unique_ptr<KindRegistry> m_kinds;
    std::unique_ptr<OldFileConverter> m_converter;
    std::unique_ptr<CartMgrMsgLinks> m_msgLinks;
    Slot<StileBase> m_stileBase;
    Slot<StiliList> m_rowStyles;
    Slot<KelCartMgr> m_cartMgr;
    Slot<CartellaHost> m_cartellaHost;
    Slot<KelDataViewMgr> m_viewMgr;
    Slot<KelWinMgr> m_winMgr;
    Slot<CommonCaret> m_caret;
    Slot<MsgMgr> m_msgMgr;
    Slot<StackNotifyChange> m_guard;
    Slot<WaitTool> m_waitTool;
    Slot<ServiziReportContDoppia> m_reports;
    Slot<ServiziScambioContDoppia> m_exchange;
    Slot<ServiziReportContCassa> m_cashReports;
    Slot<StatoRicerca> m_search;
    Slot<StampaTabellaHook> m_printing;
    RigaList* (*m_previousRowsLookup)(OsservaTab*) = nullptr;
};

// Every kind the program knows, in the kind table.
void RegisterAllKinds(KindRegistry& registry);

// Stores the application, makes the AppGlobals (a second call makes nothing new) and last reads
// the settings from the user's settings file.
void CreateAppGlobals(Vt2App* app);
// Saves the settings, then ends the AppGlobals and clears the application.
void DestroyAppGlobals();
AppGlobals* GetAppGlobals();  // null before start-up and after shutdown

// Each may be null: before start-up, after shutdown, or before the main window exists.
Vt2App* GetApp();
ShBaseClient* GetClient();
ShBaseFrame* GetFrame();
InfoWindow* GetInfoWindow();
// The windows are set while the main window is built; they belong to the window tree.
void SetClient(ShBaseClient* client);
void SetFrame(ShBaseFrame* frame);
void SetInfoWindow(InfoWindow* window);

// Gives the message manager its Messages pane and, with a pane, the pane its manager.
void AttachMessagesWindow(MsgPane* window);
