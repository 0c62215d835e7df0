// The exchange-rate history kind. Its table and commands come with their own work; until
// then it answers as the neutral kind.
#pragma once
#include "tables/kelaction.h"

class KDTabDati;

class StoricoCambi : public KelAction {
public:
    explicit StoricoCambi(KelCartella* document) : KelAction(document) {}

    bool AttachTables() override;

private:
    KDTabDati* m_cambi = nullptr;  // 105, set when the kind attaches its tables
};
