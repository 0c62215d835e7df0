// The Messages pane as a plain list of the message manager's lines, newest at the top. The
// full pane (going to a message's cell, its own commands) takes its place in the same frame.
#pragma once
#include "base/msgmgr.h"
#include "platform/window.h"

#include <string>
#include <vector>

class MessagesPane : public pl::TWindow, public MsgPane {
public:
    MessagesPane();
    ~MessagesPane() override;

    void InsertLine(const CStringA& text) override;
    void DeleteLine(int index) override;
    void Clear() override;
    void SetMsgMgr(MsgMgr* manager) override { m_manager = manager; }

    int LineCount() const { return static_cast<int>(m_lines.size()); }
    const std::string& Line(int index) const { return m_lines[static_cast<std::size_t>(index)]; }

protected:
    void Paint(pl::TDC& dc, bool erase, pl::TRect& rect) override;

private:
    std::vector<std::string> m_lines;  // front: the newest
    MsgMgr* m_manager = nullptr;
};
