// Helpers the accounting kinds share over the rows of a table: scans of one column, removal
// of rows outside a range, the difference of two columns, and the totalling of rows into
// group rows (groups of groups included).
#pragma once
#include "base/cstringa.h"
#include "base/decimalformat.h"
#include "platform/core.h"

class KDTabDati;
class ListaContCampo;
class RigaList;
class TipoRiga;

// One column to be totalled into group rows; a field of 0 or below leaves the entry unused.
struct TotalizeColumn {
    i32 field = 0;
    DecimalFormat format;
};
inline constexpr int kTotalizeColumns = 20;
inline constexpr int kFieldTotalizeLevel = 8193;  // temporary: each row's group level

// {1 field number, 3 name, 2 name} per active column, by name; withEmpty puts an empty
// record in front.
void ListTableColumns(KDTabDati* table, ListaContCampo* out, bool withEmpty);

// The smallest text of the field over rows holding any value; empty when none is below
// "999999999" (or when such a row has the cell empty).
CStringA GetColumnMinimum(KDTabDati* table, int field);
CStringA GetColumnMaximum(KDTabDati* table, int field);
long double GetColumnMaxNumber(KDTabDati* table, int field);
// Rows whose text in field lies below from or (when to is set) above to leave the list.
bool DeleteRowsOutsideRange(RigaList* rows, CStringA from, CStringA to, int field);
// fieldResult := fieldA - fieldB in every row, when some row has fieldB. The table is not
// marked modified and its views are not told.
void ComputeColumnDifference(KDTabDati* table, int fieldA, int fieldB, int fieldResult,
                             DecimalFormat fmt);

// The first key it told of (a group named by no row, with reportMissing; where groups sum
// into each other or nest too deep, whereupon nothing is totalled); empty when none.
CStringA TotalizeGroups(KDTabDati* table, int groupField, int sumInField,
                        const TotalizeColumn columns[kTotalizeColumns], bool minusSubtracts,
                        bool reportMissing, int markField);
void ClearGroupTotals(KDTabDati* table, int groupField,
                      const TotalizeColumn columns[kTotalizeColumns]);
void AddRowIntoGroup(const TipoRiga& source, TipoRiga& group,
                     const TotalizeColumn columns[kTotalizeColumns], bool subtract);
