// Frames and the multiple-document model: a frame with a menu bar and a client window, the
// MDI client that holds document child frames, and those children. Commands of the menu bar
// and of accelerators start at the focus window (or the active child's client window) and
// climb to the frame and the application object.
#pragma once
#include "platform/menu.h"
#include "platform/window.h"

#include <memory>
#include <string>
#include <vector>

namespace pl {

class TMDIClient;
class TMDIChild;

// The framework's MDI commands keep their numbers; menus quote them.
enum : int {
    CM_CASCADECHILDREN = 24361,
    CM_TILECHILDREN = 24362,
    CM_TILECHILDRENHORIZ = 24363,
    CM_ARRANGEICONS = 24364,
    CM_CLOSECHILDREN = 24365,
};
enum : int { MDITILE_VERTICAL = 0, MDITILE_HORIZONTAL = 1 };
// The commands of the open document windows that an MDI frame lists at the end of its window
// menu (the popup that holds Cascade), in the order the windows were made.
enum : int { CM_FIRSTMDICHILD = 0xFF00, CM_LASTMDICHILD = 0xFFFF };

// The enabler of a menu item: it knows the popup and the item's place, so that an enabler
// may rebuild items around its own.
class TMenuItemEnabler : public TCommandEnabler {
public:
    TMenuItemEnabler(TMenu& menu, int id, int position)
        : TCommandEnabler(id), m_menu(menu), m_position(position) {}
    TMenu& GetMenu() const { return m_menu; }
    int GetPosition() const { return m_position; }

private:
    TMenu& m_menu;
    int m_position;
};

class TFrameWindow : public TWindow {
public:
    // The client window, when given, becomes a child of the frame that fills its client area.
    TFrameWindow(TWindow* parent, std::string_view title, TWindow* clientWnd = nullptr);
    WindowKind GetKind() const override { return WindowKind::Frame; }

    TWindow* GetClientWindow() const { return m_client; }

    // The menu bar. Setting one replaces (and deletes) the one before; null removes it.
    bool SetMenu(std::unique_ptr<TMenu> menu);
    // From the current language module (or the one given); false, keeping the old bar, when
    // it has no such menu.
    bool AssignMenu(int id, const ResModule* module = nullptr);
    TMenu* GetMenu() const { return m_menu.get(); }
    // Shows the bar again after the program changed its items.
    void DrawMenuBar();

    // Where a command of this frame's menu or accelerators starts its way up.
    TWindow* CommandTarget();
    // A menu or tool-bar command, routed from CommandTarget. False when nobody answered.
    bool DispatchCommand(int id);
    // As a popup of the bar opens: every item's enabler runs and the item takes its state,
    // check mark and text. Enablers may change the popup (they may add items before their own).
    void RunMenuEnablers(TMenu& popup);
    // The state a single command would show (enabled, check) without a menu.
    void QueryCommand(TCommandEnabler& ce);
    // A command's short description: its menu item's text up to the shortcut, without the
    // first '&' and trailing dots; for a command the menu lacks, the string with its id (the
    // part after the first line feed, when there is one). Empty when neither exists.
    std::string GetHintText(int id) const;

    // Decorations (tool bars, status bars, panes) take the frame's edges in the order they
    // are inserted: the first one at the top edge goes topmost, the first at the bottom edge
    // bottommost; the client window fills what is left. A hidden decoration takes no room.
    enum class Location { Top, Bottom };
    void Insert(TWindow& decoration, Location where);
    // Lays the decorations and the client window out again (after one was shown or hidden).
    void Layout() { LayoutClient(); }

protected:
    void SetupWindow() override;
    void EvSize(u32 sizeType, TSize size) override;
    void EvSetFocus(TWindow* lost) override;

    // Lays out the client window in the area the frame leaves it.
    virtual void LayoutClient();

private:
    bool FocusTakesCommands(TWindow& focus) const;

    struct Decoration {
        TWindow* window;
        Location where;
        int height;  // as inserted: a layout while the frame is still empty must not lose it
    };
    TWindow* m_client;
    std::unique_ptr<TMenu> m_menu;
    std::vector<Decoration> m_decorations;
};

class TMDIClient : public TWindow {
public:
    TMDIClient();
    WindowKind GetKind() const override { return WindowKind::MdiClient; }

    TMDIChild* GetActiveMDIChild() const { return m_active; }
    // The children in z-order, the top one first (hidden ones included).
    std::vector<TMDIChild*> Children() const;

    // Activation goes through here; the two children get WM_MDIACTIVATE.
    void ActivateChild(TMDIChild* child);
    void CascadeChildren();
    void TileChildren(int how = MDITILE_VERTICAL);
    void ArrangeIcons();
    // Asks every child; closes them all when all agree.
    bool CloseChildren();
    // Puts the list of the shown children at the end of the window menu, in place of the
    // list there before: "&1 caption", ... after a separator, the active one checked.
    void FillWindowMenu(TMenu& windowMenu);

    bool Find(TEventInfo& ev) override;

protected:
    void CmCascadeChildren() { CascadeChildren(); }
    void CmTileChildren() { TileChildren(MDITILE_VERTICAL); }
    void CmTileChildrenHoriz() { TileChildren(MDITILE_HORIZONTAL); }
    void CmArrangeIcons() { ArrangeIcons(); }
    void CmCloseChildren() { CloseChildren(); }
    void CeChildren(TCommandEnabler& ce);
    // A window chosen from the list comes forward, restored when it was an icon.
    void CmListedChild(int id);
    void CeListedChild(TCommandEnabler& ce);

private:
    friend class TMDIChild;
    void ChildCreated(TMDIChild& child);
    void ChildGone(TMDIChild& child);
    void ChildShown(TMDIChild& child, bool shown);
    void EvSetFocus(TWindow* lost) override;

    TMDIChild* ListedChild(int id) const;

    TMDIChild* m_active = nullptr;
    std::vector<TMDIChild*> m_zorder;   // top first
    std::vector<TMDIChild*> m_created;  // in the order they were made
    std::vector<TMDIChild*> m_listed;   // the window menu's list, as last filled
};

class TMDIChild : public TFrameWindow {
public:
    TMDIChild(TMDIClient& parent, std::string_view title, TWindow* clientWnd = nullptr);
    ~TMDIChild() override;
    WindowKind GetKind() const override { return WindowKind::MdiChild; }

    TMDIClient* GetMDIClient() const;
    bool Create() override;
    // Closing asks CanClose, takes the window down and deletes the object afterwards.
    void CloseWindow(int retVal = 0) override;
    void Show(int cmd) override;
    void BringWindowToTop() override;

protected:
    void CleanupWindow() override;
    void EvSetFocus(TWindow* lost) override;
};

class TMDIFrame : public TFrameWindow {
public:
    // The menu is loaded from the current module as the frame is made; 0 for none.
    TMDIFrame(std::string_view title, int menuId, TMDIClient& client);
    TMDIClient* GetClientWindow() const { return m_mdiClient; }

protected:
    void SetupWindow() override;

private:
    int m_menuId;
    TMDIClient* m_mdiClient;
};

// The main window as a frame, or null.
TFrameWindow* GetMainFrame();

// Runs the enablers of the popup's items through the command chain that starts at the window;
// each item takes the state, check mark and text its enabler gave.
void RunPopupEnablers(TMenu& popup, TWindow& start);

enum : u32 { TPM_LEFTBUTTON = 0x0000, TPM_RIGHTBUTTON = 0x0002, TPM_RETURNCMD = 0x0100 };
// Shows the popup at the screen point, its enablers run from the owner. With TPM_RETURNCMD the
// command picked is returned; otherwise it goes to the owner as a menu command and the result
// says whether one was picked.
int TrackPopupMenu(TMenu& menu, u32 flags, TPoint screen, TWindow& owner);

// Rows one notch of the mouse wheel scrolls (the system's setting), 3 when unknown.
int GetWheelScrollLines();

}  // namespace pl
