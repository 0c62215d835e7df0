// A small double-entry document of any variant for the tests of the row hooks, the recheck
// and the row information: accounts in groups with cost centres, two VAT codes, a foreign
// currency, and the changes a user makes written as the grid makes them (each cell write one
// undo step, rows inserted, deleted and pasted with the kind told of each row).
#pragma once
#include "accounting/datibaseconta.h"
#include "base/impostazionibase.h"
#include "documents/kelcartella.h"
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "doubleentry/contdoppiabase.h"
#include "support/doubleentrykinds.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class DoubleEntryLedger {
public:
    using Cells = std::vector<std::pair<int, const char*>>;

    // The base data's basic currency is CHF; USD is the foreign currency (0.9 USD a franc, opening
    // rate 0.95), the second currency of the fixed-rate variants.
    explicit DoubleEntryLedger(int number) {
        CartellaAppDes type(100, number, 100);
        doc.CreateBasicTable();
        kind = dynamic_cast<ContDoppiaBase*>(CreateDocumentKind(&doc, type));
        if (kind == nullptr || !kind->CreateTables()) return;
        doc.GetBasicData().DecimaliImporto.decimals = 2;
        DatiBaseConta& base = kind->GetDatiBase();
        base.DivisaBase = "CHF";
        base.Divisa2 = "USD";
        base.Divisa2_Cambio = "0.9";
        base.Divisa2_Molt = "1";
        base.formatoDivise.decimals = 2;
        base.formatoDivisa2.decimals = 2;
        base.DataInizio = "20250101";
        base.DataFine = "20251231";
        base.ContoUtiliDiCambio = "3100";
        base.ContoPerditeDiCambio = "4100";
        if (KDTabDati* rates = kind->GetExchangeRatesTable()) {
            rates->GetRows().SetRow(0, Row({{10, "USD"},
                                            {11, "US dollar"},
                                            {18, "CHF"},
                                            {13, "1"},
                                            {14, "0.9"},
                                            {15, "0.95"}}));
            rates->UpdateKeyIndex(true);
        }
        if (KDTabDati* codes = kind->GetVatCodesTable()) {
            codes->GetRows().SetRow(0,
                                    Row({{11, "V1"}, {12, "Standard"}, {16, "8"}, {17, "2100"}}));
            codes->GetRows().AddRow(
                Row({{11, "V2"}, {12, "Reduced net"}, {16, "2.5"}, {17, "2100"}, {18, "1"}}));
            codes->UpdateKeyIndex(true);
        }
    }

    KDTabDati& Accounts() const { return *kind->GetAccountsTable(); }
    KDTabDati& Transactions() const { return *kind->GetTransactionsTable(); }
    KDTabDati& Totals() const { return *kind->GetTotalsTable(); }
    bool Currencies() const { return kind->GetDatiBase().conDivise != 0; }

    // Twelve accounts in three groups under one top group, and four cost centres. A currency
    // document has the cash account in USD and takes openings in the account's currency.
    void AddChartOfAccounts() {
        const char* usd = Currencies() ? "USD" : "CHF";
        const struct {
            const char *group, *account, *description, *bclass, *gr, *currency, *opening;
        } chart[] = {
            {"", "1000", "Cash", "1", "11", "CHF", "1000"},
            {"", "1010", "Cash USD", "1", "11", usd, "500"},
            {"", "1100", "Debtors", "1", "11", "CHF", ""},
            {"", "1200", "Stock", "1", "11", "CHF", "250"},
            {"", "2000", "Creditors", "2", "21", "CHF", "-300"},
            {"", "2100", "VAT due", "2", "21", "CHF", ""},
            {"", "2800", "Equity", "2", "21", "CHF", "-1450"},
            {"", "3000", "Sales", "4", "31", "CHF", ""},
            {"", "3100", "Exchange profit", "4", "31", "CHF", ""},
            {"", "4000", "Purchases", "3", "31", "CHF", ""},
            {"", "4100", "Exchange loss", "3", "31", "CHF", ""},
            {"", "4200", "Rent", "3", "31", "CHF", ""},
            {"", ".10", "Project A", "", "", "CHF", ""},
            {"", ".20", "Project B", "", "", "CHF", ""},
            {"", ",30", "Branch", "", "", "CHF", ""},
            {"", ";40", "Client", "", "", "CHF", ""},
            {"11", "", "Current assets", "", "T", "", ""},
            {"21", "", "Liabilities", "", "T", "", ""},
            {"31", "", "Result", "", "T", "", ""},
            {"T", "", "Total", "", "", "", ""},
        };
        RigaList& rows = Accounts().GetRows();
        rows.RemoveAll();
        for (const auto& a : chart) {
            TipoRiga row = Row(
                {{10, a.group}, {11, a.account}, {12, a.description}, {13, a.bclass}, {14, a.gr}});
            if (Currencies()) {
                row.SetFieldText(50, a.currency);
                row.SetFieldText(51, a.opening);
            } else {
                row.SetFieldText(24, a.opening);
            }
            rows.AddRow(row);
        }
        Accounts().UpdateKeyIndex(true);
    }

    // Appends a transaction row without telling the kind: the recheck posts it.
    void AddStoredTransaction(const Cells& cells) {
        KDTabDati& t = Transactions();
        TipoRiga empty;
        if (t.RowCount() == 1 && t.GetRow(0, empty) && empty.GetFieldStore().MaxTag() == 0)
            t.GetRows().RemoveAll();
        t.GetRows().AddRow(Row(cells));
    }

    // ---- changes as the grid makes them ----

    // A committed cell edit: one "Edit" step with the row as it was, kept when the write is.
    bool Commit(KDTabDati& table, int row, int field, const char* text) {
        TipoRiga old;
        if (!table.GetRow(row, old)) return false;
        auto step = std::make_unique<OperazioneUndo>(OperazioneUndo::PutRowsBack, &table, row, 0);
        step->SetName(3237);
        step->SaveRow(old, row);
        CStringA typed(text);
        if (!table.SetCellText(row, field, typed)) return false;
        doc.GetUndoHistory()->Push(std::move(step));
        return true;
    }

    void InsertEmptyRows(KDTabDati& table, int at, int count) {
        table.InsertEmptyRows(at, count);
        auto step =
            std::make_unique<OperazioneUndo>(OperazioneUndo::RemoveRows, &table, at, count - 1);
        step->SetName(3225);
        doc.GetUndoHistory()->Push(std::move(step));
    }

    // Deleting also cuts: the rows go to the row clipboard.
    void DeleteRows(KDTabDati& table, int start, int end) {
        StoriaUndo& history = *doc.GetUndoHistory();
        auto step =
            std::make_unique<OperazioneUndo>(OperazioneUndo::InsertSavedRows, &table, start, 0);
        step->SetName(3226);
        history.SetCurrentUnit(&table);
        int saved = 0;
        for (int i = start; i <= end; ++i) {
            TipoRiga row;
            if (!table.GetRow(i, row)) break;
            kind->NotifyRowChanging(table.GetId(), i);
            history.GetCopiedRows().AddRow(row);
            step->SaveRow(row, i);
            ++saved;
        }
        for (int i = start; i <= end && start < table.RowCount(); ++i)
            table.GetRows().RemoveRow(start);
        // As the grid: the empty row a table keeps belongs to the deletion (its undo takes it
        // away behind the rows put back), whose step goes onto the history once the rows are as
        // it leaves them.
        if (table.RowCount() == 0) {
            table.AddEmptyRow();
            step->SetNext(new OperazioneUndo(OperazioneUndo::RemoveRows, &table, start + saved, 0));
        }
        table.SetModified(true);
        history.Push(std::move(step));
    }

    // The row clipboard's rows inserted at the index, the kind told of each.
    void PasteRows(KDTabDati& table, int index) {
        StoriaUndo& history = *doc.GetUndoHistory();
        RigaList& clip = history.GetCopiedRows();
        if (clip.RowCount() == 0 || history.GetCurrentUnit() != &table) return;
        if (index > table.RowCount()) index = table.RowCount();
        for (int i = clip.RowCount() - 1; i >= 0; --i) {
            TipoRiga row;
            clip.GetRow(i, row);
            row.SetProtection(0);
            table.InsertRow(index, row);
            kind->NotifyRowChanged(table.GetId(), index);
        }
        auto step = std::make_unique<OperazioneUndo>(OperazioneUndo::RemoveRows, &table, index,
                                                     clip.RowCount() - 1);
        step->SetName(3228);
        history.Push(std::move(step));
    }

    // ---- reading ----

    static TipoRiga Row(const Cells& cells) {
        TipoRiga row;
        for (const auto& [field, text] : cells) row.SetFieldText(field, CStringA(text));
        return row;
    }

    static std::string Cell(const KDTabDati& table, int row, int field) {
        CStringA text;
        table.GetCellText(row, field, text);
        return text.CStr();
    }

    // Every field, the mark and the protection of every row, in field order.
    static std::vector<std::string> Dump(const KDTabDati& table) {
        std::vector<std::string> out;
        for (int r = 0; r < table.RowCount(); ++r) {
            TipoRiga row;
            table.GetRow(r, row);
            std::string line = "mark " + std::to_string(row.GetStatus()) + " |";
            const int last = row.GetFieldStore().MaxTag();
            for (int f = 1; f <= last; ++f) {
                CStringA text;
                row.GetFieldText(f, text);
                if (text.HasText()) line += " " + std::to_string(f) + "=" + text.CStr();
            }
            out.push_back(line);
        }
        return out;
    }

    KelCartella doc;
    ContDoppiaBase* kind = nullptr;
};
