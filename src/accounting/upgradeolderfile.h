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
// What the cash book, double entry and the VAT declaration run once they attached the tables
// of a loaded file: UpgradeOlderFile, then UpgradeLockColumns.
void UpgradeOnAttach(KelCartella* doc);
