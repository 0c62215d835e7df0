// The Messages pane: the message manager's lines, newest first, in a list that fills the
// pane. A double-click takes the user to the message's cell; the status bar tells which line
// is selected of how many. The manager writes the lines; the pane keeps nothing else.
#pragma once
#include "base/msgmgr.h"
#include "platform/dialog.h"
#include "platform/window.h"

#include <string>

class MsgWin : public pl::TWindow, public MsgPane {
public:
    static constexpr int kListId = 10;

    explicit MsgWin(pl::TWindow* parent = nullptr);
    // The manager stops writing into a pane that is gone.
    ~MsgWin() override;

    void InsertLine(const CStringA& text) override;  // an empty text is one blank
    void DeleteLine(int index) override;
    void Clear() override;
    void SetMsgMgr(MsgMgr* manager) override { m_manager = manager; }

    pl::TListBox& GetList() const { return *m_list; }
    // "selected/count", each left out when 0.
    std::string StatusText() const;

    bool Find(pl::TEventInfo& ev) override;

protected:
    void SetupWindow() override;
    void EvSize(u32 sizeType, pl::TSize size) override;
    void EvSetFocus(pl::TWindow* lost) override;

private:
    void GoToSelected();
    void ShowStatus();
    pl::TResult EvMDIActivateMsg(pl::TParam1 deactivated, pl::TParam2 activated);
    void CeNextWindow(pl::TCommandEnabler& ce);
    void CePreviousWindow(pl::TCommandEnabler& ce);
    void CeMessageWindow(pl::TCommandEnabler& ce) { ce.Enable(true); }

    pl::TListBox* m_list;  // a child: the window tree owns it
    MsgMgr* m_manager = nullptr;
};
