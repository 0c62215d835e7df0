// What the accounting kinds run when they attach the tables of a loaded file: the columns and
// names that documents of older versions lack are added, so that every later step can count
// on them.
#pragma once

class KelCartella;

// Cuts over-long transaction dates, adds the columns of version 4.00.05 (telling the user)
// and the XML names older files lack; marks the document modified when it adds anything.
void UpgradeOlderFile(KelCartella& doc);
void AddVersion40005Fields(KelCartella& doc);
// The names come from a new document of the same file type; nothing when none can be made.
void AddMissingXmlNames(KelCartella& doc);
// Adds the lock columns to the transactions, the account card and the VAT report of a
// document made before they existed; does not mark the document modified.
void UpgradeLockColumns(KelCartella& doc);
// Widens every amount column the program made, in every table and view, that is narrower than
// the least amount width: files of earlier versions keep narrower ones, where the widest
// amounts print as fill marks. A column of width 0 stays hidden, and one the user added keeps
// its width. Does not mark the document modified.
void RaiseNarrowAmountColumns(KelCartella& doc);
// The same for the Doc column the program made in the transactions, the account card and the
// VAT report: earlier versions stored it at 13 mm, where a six-character code prints cut.
void RaiseNarrowDocColumns(KelCartella& doc);
// What the cash book, double entry and the VAT declaration run once they attached the tables
// of a loaded file: UpgradeOlderFile, UpgradeLockColumns, RaiseNarrowAmountColumns, then
// RaiseNarrowDocColumns.
void UpgradeOnAttach(KelCartella* doc);
