// What the double-entry and the cash-book kinds share: base data with the three flags (VAT,
// foreign currencies, a fixed rate) kept in the Basic table, the tables they work on, attached
// by id (older layouts are upgraded then), and the merge rule of VAT codes.
#pragma once
#include "accounting/datibaseconta.h"
#include "base/cstringa.h"
#include "documents/kelaction.h"
#include "platform/core.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class KDTabDati;
class RigaList;
class TipoRiga;

class ContabilitaBase : public KelAction {
public:
    DatiBaseConta& GetDatiBase() { return m_datiBase; }
    const DatiBaseConta& GetDatiBase() const { return m_datiBase; }

    // The tables the kind works on are found when they exist; a document without one that the
    // kind requires is refused.
    bool AttachTables() override;
    // A VAT code and its account are read alike in every kind, on every road in (typing, files,
    // the clipboard, a merge): without the blanks around them, which would make another code
    // that shows as the same. A kind's own reading comes after this one.
    bool AdjustCellInput(int tableId, int field, CStringA& text) override;
    static bool IsVatCodeCell(int tableId, int field);
    // A book that already holds such a code is told so where it holds it, in the Messages pane.
    void TellVatCodesWithBlanks();
    void ReadBasicData() override;
    void WriteBasicData() override;
    CStringA GetBasicCurrency() const override { return m_datiBase.DivisaBase; }
    // Rows merged from a variant with options this one lacks come as this variant holds
    // them: the cash each moved, without the columns of the options.
    void AdaptMergedTable(const KDTabDati& table, KDTabDati& incoming) override;
    // Accounts and VAT codes already there are not merged twice.
    bool MergeRow(KDTabDati* table, TipoRiga* row) override;
    bool TakesMergedRow(KDTabDati& table, const TipoRiga& row) override;
    // Merged transactions as the recheck after the merge works them out: unlocked, with the VAT
    // codes this book holds and those the merge brings (incoming's book's; none when incoming
    // belongs to no book, as for rows an import takes).
    void WorkOutMergedRows(const KDTabDati& table, const KDTabDati& incoming,
                           RigaList& rows) override;
    // Every figure worked out in a table other than the transactions is a total of the book.
    bool IsBookFigure(int tableId, int field) const override;
    // Each change of a row reaches OnRowChange before and after it, inside the program-wide
    // guard against a change set off while another is under way.
    bool RowChanging(int tableId, int row, int column) override;
    bool RowChanged(int tableId, int row, int column) override;
    // A transaction of a variant with VAT, about to lose its VAT, as a book of this kind without
    // VAT holds it, in this book's formats: its amount becomes the cash the row moved (its
    // gross), with what goes with it, so that nothing it moved is lost with the VAT. The one
    // reading for the conversion, the merge and the imports of another book's rows.
    virtual void KeepCashWithoutVat(TipoRiga& /*row*/) const {}
    void KeepCashWithoutVatIn(RigaList& rows) const;
    // Whether the book's recheck counts the transaction: a dated row is decided by its date and
    // lock alone, an undated one by the kind's reading of the whole row.
    bool Counts(const TipoRiga& row);
    // A locked row and one the user protected keep the cells a recheck works out (VAT, currency
    // amounts, account descriptions) as they hold them; their checks and mark still follow.
    bool KeepsWorkedOutCells(const TipoRiga& row) const;
    // While one lives, the recheck works protected rows out too: a book made from a file of an
    // older format holds only what was typed into them.
    class RigheProtetteRielaborate {
    public:
        explicit RigheProtetteRielaborate(ContabilitaBase& kind)
            : m_kind(kind), m_before(kind.m_worksOutProtected) {
            kind.m_worksOutProtected = true;
        }
        ~RigheProtetteRielaborate() { m_kind.m_worksOutProtected = m_before; }
        RigheProtetteRielaborate(const RigheProtetteRielaborate&) = delete;
        RigheProtetteRielaborate& operator=(const RigheProtetteRielaborate&) = delete;

    private:
        ContabilitaBase& m_kind;
        const bool m_before;
    };

protected:
    // Each slot is set to the document's table of that id when the kind attaches its tables.
    using TableSlot = std::pair<int, KDTabDati**>;
    ContabilitaBase(KelCartella* document, u32 typeCode, std::initializer_list<TableSlot> tables);

    void SetFlags(u8 iva, u8 divise, u8 fisso);
    // Proposes the stored balance period, narrowed to the transactions' dates (field
    // dateField), or their own range where the stored one lies outside them, and stores what the
    // user confirms; false when cancelled or windowless.
    bool AskBalancePeriod(KDTabDati* transactions, int dateField, CStringA& start, CStringA& end);
    // Sets every slot to its table, or null when the document lacks it.
    void FindTables();
    // Hands a new table to the document at that place in its order; the table, still
    // reachable, for the kind's slot.
    KDTabDati* AddTable(std::unique_ptr<KDTabDati> table, int order);
    // A kind that needs some tables refuses the document here, before anything is upgraded.
    virtual bool HasRequiredTables() const { return true; }
    // The kind's reading of an undated row: whether it counts.
    virtual bool CountsUndated(const TipoRiga& /*row*/) { return true; }
    // The kind's own answer to a row change of one of its tables.
    virtual void OnRowChange(bool /*after*/, int /*tableId*/, int /*row*/, int /*column*/) {}
    // Unlocked transactions worked out as the kind's recheck works them out, with the VAT codes
    // given (null without VAT), saying nothing.
    virtual void WorkOutTransactions(RigaList& /*rows*/, KDTabDati* /*vatCodes*/) {}
    // Whether the kind's transactions keep their VAT: the variants with VAT, and a kind that is
    // about VAT alone.
    virtual bool KeepsVat() const { return m_datiBase.conIva != 0; }
    // A transactions' column that runs over the rows, as a running balance.
    virtual bool IsRunningFigure(int /*field*/) const { return false; }

    DatiBaseConta m_datiBase;

private:
    bool GuardedRowChange(bool after, int tableId, int row, int column);
    // What the VAT of a code's transactions is worked out from, as the code's row held it
    // before a change of the row.
    struct CodiceIvaPrima {
        int row = -1;
        CStringA code;
        CStringA rate, account, due, net, gross;
        // As the VAT is worked out from them: the rate as a number, the flags set or not.
        bool SameVatBasis(const CodiceIvaPrima& other) const {
            return rate.ToLongDouble() == other.rate.ToLongDouble() && account == other.account &&
                   due.HasText() == other.due.HasText() && net.HasText() == other.net.HasText() &&
                   gross.HasText() == other.gross.HasText();
        }
    };
    static CodiceIvaPrima ReadVatCodeRow(const KDTabDati& codes, int row);
    void NoteVatCodeBefore(int row);
    // A change of the rate, the kind or the account of a code reaches the transactions that use
    // it: those neither locked nor protected are worked out anew, as a recheck works them;
    // locked and protected ones keep what they were worked out with.
    void ReworkTransactionsOfCode(int row);

    std::vector<TableSlot> m_tables;
    std::vector<CodiceIvaPrima> m_vatCodesBefore;  // one per row whose change is under way
    bool m_worksOutProtected = false;
};
