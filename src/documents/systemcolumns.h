// The two system columns every table carries: RowID (field 1) and SysCod (field 2).
#pragma once

class ColonnaList;

inline constexpr int kFieldRowId = 1;
inline constexpr int kFieldSysCod = 2;

// Appends RowID and SysCod (always protected), headers in the language.
void AddRowIdSysCodColumns(int language, ColonnaList* columns);
