// Fresh application-wide objects of the table engine for one test: message manager, change
// guard, view manager and window manager, installed on construction and removed after.
#pragma once
#include "base/msgmgr.h"
#include "support/programstrings.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/stacknotifychange.h"

class EngineGlobals {
public:
    EngineGlobals()
        : m_prevMsg(SetMsgMgr(&msg)),
          m_prevGuard(SetStackNotifyChange(&guard)),
          m_prevViews(SetDataViewMgr(&views)),
          m_prevWindows(SetWinMgr(&windows)) {}
    ~EngineGlobals() {
        SetWinMgr(m_prevWindows);
        SetDataViewMgr(m_prevViews);
        SetStackNotifyChange(m_prevGuard);
        SetMsgMgr(m_prevMsg);
    }
    EngineGlobals(const EngineGlobals&) = delete;
    EngineGlobals& operator=(const EngineGlobals&) = delete;

    ProgramStrings strings;
    MsgMgr msg;
    StackNotifyChange guard;
    KelDataViewMgr views;
    KelWinMgr windows;

private:
    MsgMgr* m_prevMsg;
    StackNotifyChange* m_prevGuard;
    KelDataViewMgr* m_prevViews;
    KelWinMgr* m_prevWindows;
};
