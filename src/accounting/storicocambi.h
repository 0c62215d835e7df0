// The exchange-rate history kind: one table of rates (105), whose undated rows are the
// current rates and whose dated rows keep earlier series. The Euro rate file is one of these.
#pragma once
#include "documents/kelaction.h"

#include <memory>

class KDTabDati;
class KindRegistry;
class ListaContCampo;
class RigaList;

// Menu and commands of the kind.
inline constexpr int kMenuExchangeRates = 7400;
inline constexpr int kMenuTitleExchangeRates = 7410;
inline constexpr int kCmNewRateSeries = 5000;
inline constexpr int kCmSortByDate = 5001;
inline constexpr int kCmSortByCurrency = 5002;

class StoricoCambi : public KelAction {
public:
    explicit StoricoCambi(KelCartella* document) : KelAction(document) {}

    bool Find(KindCommand& command) override;
    bool CreateTables() override;
    bool IsRowKeyDate(int tableId, int field) const override;
    bool RefusesZero(int tableId, int field) const override;
    bool KeepsZero(int tableId, int field) const override;
    bool AdjustCellInput(int tableId, int field, CStringA& text) override;
    void ShowRowInfo(int tableId, int row, int field) override;
    int GetMenuId(int index) override;
    int GetMenuTitleId(int index) override;
    // False without a rate table: such a file cannot be opened as a rate history.
    bool AttachTables() override;

    KDTabDati* GetRateTable() const { return m_cambi; }
    // A new rate table with one empty row, views 1 and "Full"; not yet added to the document.
    std::unique_ptr<KDTabDati> CreateRateTable();

    // Copies the current rates as a series of the date the user gives, as one undo step.
    void CmNewRateSeries();
    // Sorting cannot be undone, so it clears the undo history first.
    void CmSortByDate();
    void CmSortByCurrency();

private:
    void SortRates(int key1, int key2, int key3);

    KDTabDati* m_cambi = nullptr;  // 105, set on creation or when the kind attaches its tables
};

// The dates of the rate rows that have a currency, each once, the current rates first and
// then from the newest: {1 date, 2 text shown, 3 sort key}.
bool ListRateDates(const RigaList* rows, ListaContCampo* out);
