// What a table asks of its document's kind while it changes: the hooks of a cell write, a row
// notification, the rows a merge brings in. The table engine declares it, the document kind
// (one layer up) implements it; every answer here is the neutral one.
#pragma once
#include "base/cstringa.h"
#include "base/datetime.h"

class KDTabDati;
class RigaList;
class TipoRiga;

class AzioniTabella {
public:
    AzioniTabella() = default;
    virtual ~AzioniTabella() = default;
    AzioniTabella(const AzioniTabella&) = delete;
    AzioniTabella& operator=(const AzioniTabella&) = delete;

    // The date a typed date cell of that row takes its left-out parts from ("5.3" its year),
    // with the period its year left out is kept inside; empty: the clock's.
    virtual RiferimentoData DateInputReference(int tableId, int row, int field) const;
    // A date field that gives the row its meaning (a rate's date makes it historical): a file's
    // row whose date there is refused is left out of an import, not brought in undated.
    virtual bool IsRowKeyDate(int tableId, int field) const;
    // A number field whose 0 is no value (a rate): a 0 written there is refused as one below
    // its minimum, where another field would be emptied by it.
    virtual bool RefusesZero(int tableId, int field) const;
    // A number field whose 0 is a value apart from no value (a currency's 0 decimals against
    // an empty cell's 2): a 0 written there is kept as "0", where another field is emptied.
    virtual bool KeepsZero(int tableId, int field) const;
    // May change the text; false refuses the input.
    virtual bool AdjustCellInput(int tableId, int field, CStringA& text);
    // Before a validated cell write; false refuses it.
    virtual bool RowChanging(int tableId, int row, int field);
    // After a validated cell write, and after a row was replaced or inserted.
    virtual bool RowChanged(int tableId, int row, int field);
    virtual void NotifyRowChanging(int tableId, int row);
    virtual void NotifyRowChanged(int tableId, int row);
    // The first rows of the table, all of them, about to change or changed at once (an
    // extraction, its undo): NotifyRowChanging or NotifyRowChanged for each row in order, one
    // progress step each. A kind may answer in one pass what comes to the same.
    virtual void NotifyAllRowsChanging(int tableId, int rows);
    virtual void NotifyAllRowsChanged(int tableId, int rows);
    // Another document's table, a working copy, before its columns are matched to this
    // table's: the kind may turn its rows into what this table holds and drop the columns it
    // does not have, so that the merge neither brings their values nor adds them.
    virtual void AdaptMergedTable(const KDTabDati& table, KDTabDati& incoming);
    // False drops the incoming row; the kind may change it.
    virtual bool MergeRow(KDTabDati* table, TipoRiga* row);
    // Whether MergeRow would take the incoming row, asked before a merge: nothing is said or
    // changed.
    virtual bool TakesMergedRow(KDTabDati& table, const TipoRiga& row);
    // Rows of incoming as a merge would bring them into table (from a working copy, adapted and
    // rounded to table's places), asked before the merge: the kind works out in them what it
    // works out once they are in (a row's VAT, from the codes the book will then hold), so
    // that the figures named beforehand are those the book will hold. Nothing is said.
    virtual void WorkOutMergedRows(const KDTabDati& table, const KDTabDati& incoming,
                                   RigaList& rows);
    // Whether a column the program works out holds a figure of the whole book (a running
    // balance, an account's totals), worked out anew over the book's rows once a merge brings
    // rows in: no figure that the other book brings.
    virtual bool IsBookFigure(int tableId, int field) const;
    // The memorized-lines table follows the table that took over another document's rows.
    virtual void RefreshMemorizedLines(int tableId);
};
