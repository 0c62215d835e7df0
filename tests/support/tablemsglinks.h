// Message-manager links for tests of the table engine: real table names, and a set of the
// tables that count as open.
#pragma once
#include "base/msgmgr.h"
#include "tables/keldataunit.h"

#include <set>
#include <utility>
#include <vector>

class TableMsgLinks : public MsgMgrLinks {
public:
    explicit TableMsgLinks(MsgMgr& mgr) : m_mgr(mgr) { mgr.SetLinks(this); }
    ~TableMsgLinks() override { m_mgr.SetLinks(nullptr); }

    CStringA GetUnitName(const KelDataUnit& unit) const override { return unit.GetName(); }
    bool ContainsDataUnit(const KelDataUnit& unit) const override { return open.count(&unit) != 0; }
    pl::TWindow* FindAlertParent(const KelDataUnit*) const override { return nullptr; }
    void ShowTableAt(KelDataUnit& unit, Posizione pos) override { shown.emplace_back(&unit, pos); }

    std::set<const KelDataUnit*> open;
    std::vector<std::pair<KelDataUnit*, Posizione>> shown;

private:
    MsgMgr& m_mgr;
};
