// One million validated cell writes through a neutral document kind on a table of 100,000
// rows; the target is well under two seconds for the whole run.
#include "base/msgmgr.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "support/testdocument.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/azionitabella.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tiporiga.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

namespace {

// Builds a three-column table once, then times rewriting its cells through SetCellText, by turns a
// description and an amount. The rows are added directly to the row list before the timed loop, so
// only the validated writes count. Results are gathered in one flag and reported after the loop,
// where a single failed write marks the whole benchmark as failed.
constexpr int Rows = 100'000;
constexpr int Writes = 1'000'000;
constexpr int KeyField = 10, AmountField = 11, TextField = 12;

std::unique_ptr<KDTabDati> MakeTable(TestDocument& doc) {
    auto table = std::make_unique<KDTabDati>(&doc, 103);
    ColonnaList columns;
    columns.SetViewId(1);
    TipoDefCampo amount(TipoDefCampo::Amount);
    amount.SetDecimalFormat(2, true);
    columns.InsertColumnAt(TipoColonna("Doc", KeyField, TipoDefCampo(TipoDefCampo::Text), 10), -1);
    columns.InsertColumnAt(TipoColonna("Amount", AmountField, amount, 10), -1);
    columns.InsertColumnAt(TipoColonna("Description", TextField, TipoDefCampo(TipoDefCampo::Text), 30), -1);
    table->GetViews().StoreView(columns);
    table->SetKeyColumn(KeyField);
    for (int i = 0; i < Rows; ++i) {
        TipoRiga row;
        row.SetFieldText(KeyField, CStringA(std::to_string(i).c_str()));
        row.SetFieldText(TextField, "Opening balance");
        table->GetRows().AddRow(row);
    }
    return table;
}

void BM_SetCellText(benchmark::State& state) {
    ProgramStrings strings;
    ScopedInstall<MsgMgr> messages;
    ScopedInstall<KelDataViewMgr> views;
    AzioniTabella neutral;
    TestDocument doc(&neutral);
    // Locals are destroyed in reverse order, so the table goes before doc, whose address it was
    // given, and doc before neutral; keep this order.
    auto table = MakeTable(doc);
    const std::array<CStringA, 4> amounts = {"1250.50", "-17.25", "3", ""};
    const std::array<CStringA, 3> texts = {"Invoice 4411", "Cash sale", "Bank transfer"};
    bool ok = true;
    for (auto _ : state) {
        // 7919 shares no factor with 100,000, so every 100,000 writes visit each row once, ten
        // times per iteration: i = 13 gives 102,947, hence row 2947. The largest product is near
        // 7.9 billion, too big for a 32-bit int.
        for (int i = 0; i < Writes; ++i) {
            // Rows visited out of order, so the writes do not ride on the last position.
            const int row = static_cast<int>((static_cast<long long>(i) * 7919) % Rows);
            // Rows is even and 7919 odd, so row is odd exactly when i is: odd rows receive
            // amounts, even rows descriptions.
            CStringA text = (i & 1) ? amounts[i % amounts.size()] : texts[i % texts.size()];
            ok &= table->SetCellText(row, (i & 1) ? AmountField : TextField, text);
        }
    }
    if (!ok) state.SkipWithError("a cell write failed");
    state.SetItemsProcessed(state.iterations() * Writes);
}
BENCHMARK(BM_SetCellText)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
