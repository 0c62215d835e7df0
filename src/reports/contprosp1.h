// The report-definition kind. Its table and commands come with this subsystem's own work;
// until then it answers as the neutral kind.
#pragma once
#include "tables/kelaction.h"

class KDTabDati;

class ContProsp1 : public KelAction {
public:
    explicit ContProsp1(KelCartella* document) : KelAction(document) {}

    bool AttachTables() override;

private:
    KDTabDati* m_tabella = nullptr;  // 100, set when the kind attaches its tables
};
