// Row helpers of the accounting kinds over the shared columns: VAT columns cleared, the value
// date taken from the document date, and the merge rule for accounts and VAT codes.
#pragma once

class KDTabDati;
class RigaList;
class TipoRiga;

// Removes the VAT columns (fields 25 to 34) from every row.
void ClearVatColumns(RigaList& rows);
// A row with a document date and no value date gets the document date as value date.
void FillValueDateFromDocDate(TipoRiga& row);
// Whether an incoming row of a merged document joins the table: an account already there is
// dropped, and so is a VAT code with the same values; a VAT code with other values joins as a
// further row, with a message naming it.
bool MergeVatCodeRow(KDTabDati& table, TipoRiga& row);
// Whether MergeVatCodeRow would take the row; nothing is said.
bool TakesVatCodeRow(KDTabDati& table, const TipoRiga& row);
// After a change of a VAT code row (column -1: the whole row), tells at the row a code that an
// earlier or later row already holds, and an edit of what the VAT is computed from while locked
// transactions use the code: their VAT stays as it was locked. transactions may be null.
void TellVatCodeEdit(KDTabDati& codes, const KDTabDati* transactions, int row, int column);
