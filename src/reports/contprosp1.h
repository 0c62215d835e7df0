// The report-definition kind: one table, "Report", whose rows are the groups and total lines
// that an external report hangs the accounts of a double-entry document under.
#pragma once
#include "documents/kelaction.h"
#include "tables/colonnalist.h"

#include <memory>

class KDTabDati;
class KindRegistry;

// The report-definition kind keeps its definitions in one table.
inline constexpr int kIdReportDefinitions = 100;

class ContProsp1 : public KelAction {
public:
    explicit ContProsp1(KelCartella* document);

    bool Find(KindCommand& command) override;
    bool CreateTables() override;
    bool AttachTables() override;
    bool RowChanged(int tableId, int row, int field) override;
    bool RowChanging(int tableId, int row, int field) override;
    // Blanks around every text typed into the definitions go, so that a group is found by
    // its name.
    bool AdjustCellInput(int tableId, int field, CStringA& text) override;
    void ShowRowInfo(int tableId, int row, int field) override;

    // The "Report" table of a new document, with one empty row.
    std::unique_ptr<KDTabDati> CreateReportTable() const;
    ColonnaList BuildReportColumns() const;
    KDTabDati* GetReportTable() const { return m_tabella; }

private:
    bool GuardChange(int tableId, int row, int field, int phase);

    KDTabDati* m_tabella = nullptr;  // the document's; set when made or attached
};

// The report-definition type (group 100, number 500) and the VAT declaration (135/100).
void RegisterReportKinds(KindRegistry& registry);
