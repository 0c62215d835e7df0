// Message-manager links for tests of the table engine: the engine's own answers, and a set
// of the tables that count as open.
#pragma once
#include "tables/tabmsglinks.h"

#include <set>

class TableMsgLinks : public TabMsgLinks {
public:
    explicit TableMsgLinks(MsgMgr& mgr) : m_mgr(mgr) { mgr.SetLinks(this); }
    ~TableMsgLinks() override { m_mgr.SetLinks(nullptr); }

    bool ContainsDataUnit(const KelDataUnit& unit) const override { return open.count(&unit) != 0; }

    std::set<const KelDataUnit*> open;
    pl::TWindow* client = nullptr;

protected:
    pl::TWindow* GetClientWindow() const override { return client; }

private:
    MsgMgr& m_mgr;
};
