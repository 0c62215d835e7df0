// The transaction lock: transactions up to a date get a running number, a running total, a
// digest of their own values and a digest chained to the row locked before them, and become
// locked (protection 2). Verification recomputes the chain from the stored rows.
#pragma once
#include "accounting/datibaseconta.h"
#include "base/cstringa.h"

#include <cstring>

class ColonnaList;
class KDTabDati;
class TipoRiga;

// Protection of a locked row.
inline constexpr int kLockedProtection = 2;

// The lock command: asks for the new lock date, then locks. True when rows were locked.
bool LockTransactions(DatiBaseConta& base, KDTabDati* transactions, int addColumn,
                      int subtractColumn);
// Locks every unlocked row dated up to newDate, with one undo step; false (and nothing
// changed) when no row qualified. A column of 0 or below is not summed.
bool ApplyTransactionLock(DatiBaseConta& base, KDTabDati& transactions, const CStringA& newDate,
                          int addColumn, int subtractColumn);
// The rows locked before, in the order of their lock numbers, sealed again with this table's
// columns and amount format: their running totals and digests made anew, their numbers kept.
// For a book made from a locked one whose own lock held. False, and nothing changed, when a
// lock number is missing.
bool ResealTransactionLock(KDTabDati& transactions, int addColumn, int subtractColumn);
// The seal a lock gives the row now: its columns' values, highest field number first, but
// the figures the book works out from the rows' order. chain is read as the previous link and
// replaced by the new one.
void ComputeRowDigest(const KDTabDati& transactions, const TipoRiga& row, CStringA& chain,
                      CStringA& rowDigest);
// The table's columns in the order the digests read them.
ColonnaList SortedLockColumns(const KDTabDati& transactions);
// Why a book leaves a transaction out of every total: dated on or before the lock date without
// having been locked, or undated where the book needs a date (one is obligatory, or a lock
// date is set) while the row holds something to post. The one rule of every kind; locked()
// and hasContent() are asked only where the answer turns on them, as a recheck reads every row.
enum class Unregistered { No, WithinLock, NoDate };
template <class Locked, class HasContent>
Unregistered UnregisteredBy(const DatiBaseConta& base, const CStringA& date, Locked locked,
                            HasContent hasContent) {
    const CStringA& lock = base.DataMaxBloccoRegistrazioni;
    if (date.HasText())
        return lock.HasText() && std::strcmp(date.CStr(), lock.CStr()) <= 0 && !locked()
                   ? Unregistered::WithinLock
                   : Unregistered::No;
    return (base.DataRegistrazioneObbligatoria || lock.HasText()) && hasContent()
               ? Unregistered::NoDate
               : Unregistered::No;
}
// True when nothing is locked or every locked row still matches its digests. A row sealed by
// an earlier release, whose digests read the running figures too, is verified as it was
// sealed.
bool VerifyTransactionLock(const DatiBaseConta& base, KDTabDati& transactions);
// After a Yes to 5159: every locked row is unlocked, with one undo step.
bool UnlockTransactions(DatiBaseConta& base, KDTabDati* transactions);
