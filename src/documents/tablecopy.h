// Moving the user's columns and rows from a table of an older layout into the same table of
// a new document: user fields keep their numbers, system fields go through a field map.
#pragma once

class KDTabDati;
class TipoRiga;

// Indexed by the old system field number; an entry above 0 is the new number, 0 drops it.
inline constexpr int kFieldMapSize = 512;

bool ClearFieldMap(int map[kFieldMapSize]);
// The user and temporary columns of source's current view, appended to target's; the
// tables that take their field definitions from target follow.
bool CopyUserColumns(KDTabDati* target, KDTabDati* source);
// Appended after target's own rows; the table is neither marked nor are its views told.
bool CopyRowsMapped(KDTabDati* target, const KDTabDati* source, const int map[kFieldMapSize]);
bool CopyMemorizedLinesMapped(KDTabDati* target, const KDTabDati* source, const int map[kFieldMapSize]);
bool MapRow(const TipoRiga& from, TipoRiga& out, const int map[kFieldMapSize]);
