// The address-book kind: labels to be composed (variant 0), simple labels (1) or address
// labels (2). Its table, label layouts and commands come with this subsystem's own work;
// until then it answers as the neutral kind.
#pragma once
#include "base/contcampo.h"
#include "documents/kelaction.h"

class KDTabDati;
class KindRegistry;

// The address book keeps its addresses or label lines in one table.
inline constexpr int kIdAddresses = 100;

class KelRubrica : public KelAction {
public:
    explicit KelRubrica(KelCartella* document) : KelAction(document) {}

    bool AttachTables() override;

    int GetVariant() const { return m_variant; }
    void SetVariant(int variant) { m_variant = variant; }

private:
    ContCampo m_layout[4];  // label layouts; the defaults come with the labels' own work
    int m_variant = 0;
    KDTabDati* m_tabella = nullptr;  // set when the kind attaches its tables
};

// The three address-book types, group 400.
void RegisterAddressBookKinds(KindRegistry& registry);
