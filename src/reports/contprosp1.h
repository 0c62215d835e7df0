// The report-definition kind. Its table and commands come with this subsystem's own work;
// until then it answers as the neutral kind.
#pragma once
#include "documents/kelaction.h"

class KDTabDati;
class KindRegistry;

// The report-definition kind keeps its definitions in one table.
inline constexpr int kIdReportDefinitions = 100;

class ContProsp1 : public KelAction {
public:
    explicit ContProsp1(KelCartella* document) : KelAction(document) {}

    bool AttachTables() override;

private:
    KDTabDati* m_tabella = nullptr;  // set when the kind attaches its tables
};

// The report-definition type (group 100, number 500) and the VAT declaration (135/100).
void RegisterReportKinds(KindRegistry& registry);
