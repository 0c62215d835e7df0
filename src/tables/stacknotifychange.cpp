/*
 * Keeps the changes in progress on a stack, so that a propagation that comes back to one of them
 * ends there. Push records an entry or refuses it, and Pop drops the latest.
 */
#include "tables/stacknotifychange.h"

#include "base/msgmgr.h"

namespace {
StackNotifyChange* g_guard = nullptr;
}

StackNotifyChange* GetStackNotifyChange() { return g_guard; }

StackNotifyChange* SetStackNotifyChange(StackNotifyChange* guard) {
    StackNotifyChange* previous = g_guard;
    g_guard = guard;
    return previous;
}

bool StackNotifyChange::Push(KelDataUnit* unit, int row, int column, u8 phase) {
    if (m_depth + 2 >= Places) return false;
    const Entry entry{unit, row, column, phase};
    for (int i = 1; i <= m_depth; ++i) {
        if (m_stack[i] == entry) {
            m_recurredEntry = entry;
            m_recurred = true;
            return false;
        }
    }
    m_stack[++m_depth] = entry;
    return true;
}

bool StackNotifyChange::Pop() {
    if (m_depth > 0) --m_depth;
    if (!m_recurred) return true;
    // The recurrence stays noted until the depth is back at 0, so one chain gives one message
    // however many entries were refused.
    if (m_depth > 0) return false;
    m_recurred = false;
    if (MsgMgr* msg = GetMsgMgr()) {
        msg->SetShowDialogs(true);
        msg->ShowMessageAt(m_recurredEntry.unit, 3021,
                           Posizione(m_recurredEntry.row, m_recurredEntry.column));
    }
    return false;
}
