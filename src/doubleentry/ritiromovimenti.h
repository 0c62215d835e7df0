// The hook before a write for every transaction at once, as an extraction and its undo need
// it: each row decoded as that hook decodes it, its postings summed per account and taken out
// of the accounts once at the end, instead of three nested calculated writes per posting. A
// large book's rows are decoded on helper threads, since what one row comes to never depends
// on another; the calling thread takes them back in row order and does all the rest there:
// the sums, the progress and the change guard, so that the outcome is the same on any number
// of threads.
#pragma once

class ContDoppiaBase;
class PostingSums;
class StackNotifyChange;

class RitiroMovimenti {
public:
    explicit RitiroMovimenti(ContDoppiaBase& kind) : m_kind(kind) {}

    // False, and nothing done, when the pass cannot stand for the hooks: inside another
    // change, whose guard may refuse a row and would refuse the summed postings too.
    bool Run();

private:
    struct RigaLetta;
    bool HelpersFit(int rows) const;
    // The rows from the first on, on helper threads; the first row left for this thread.
    int TakeOutOnHelpers(PostingSums& sums, StackNotifyChange* guard);

    ContDoppiaBase& m_kind;
};
