// Shift+F9's replay of the transactions: every row completed and checked as its hook would after
// a write, its postings summed per account and written once at the end, instead of three nested
// calculated writes per posting. A large book's rows are completed and checked on helper
// threads, since what one row comes to never depends on another; the calling thread takes them
// back in row order and does all the rest there: the messages, the rows written back, the
// postings, the progress and the change guard, so that the outcome is the same on any number of
// threads.
#pragma once

class ContDoppiaBase;
class LavoroInBlocchi;
class TipoRiga;

class RicontrolloMovimenti {
public:
    // inHookOrder: the accounts' cells are left where the hooks row by row leave them
    // (PostingSums::Formati), for a replay that stands for them.
    explicit RicontrolloMovimenti(ContDoppiaBase& kind, bool inHookOrder = false)
        : m_kind(kind), m_inHookOrder(inHookOrder) {}

    // False when the change guard interrupted it, or the book changed while one of its boxes
    // was up, with failedRow the row it stopped at. exact ends false when the rows from some
    // row on were posted through the hooks.
    bool Run(int& failedRow, bool& exact);

private:
    struct Stato;
    struct RigaPreparata;
    struct Aiutante;
    // What the calling thread does after a prepared row.
    enum class Seguito { Avanti, FermaPrima, FermaDopo, Fallita };

    bool HelpersFit(const Stato& s, int rows) const;
    // A box's loop changed the book since the pass began.
    bool ChangedMeanwhile(const Stato& s) const;
    // One row the hooks' way; false when the change guard refused it.
    bool ReplayRow(Stato& s, int row);
    // From row from on, on helper threads; the first row left undone, -1 when the guard
    // refused one.
    int ReplayOnHelpers(Stato& s, int from);
    void PrepareRow(Aiutante& mine, const TipoRiga& source, int row, RigaPreparata& out);
    Seguito TakeRow(Stato& s, LavoroInBlocchi& work, TipoRiga& target, int row,
                    RigaPreparata& prepared);
    Seguito TakePrepared(Stato& s, TipoRiga& target, int row, RigaPreparata& prepared);
    void Install(TipoRiga& target, int row, RigaPreparata& prepared);

    ContDoppiaBase& m_kind;
    const bool m_inHookOrder;
    long m_taken = 0;  // rows that took a helper's storage
};
