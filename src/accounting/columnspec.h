// The pieces every accounting kind builds its column lists from: one row of a column table
// (field, text, definition, width, flags) and the few list operations the builders share.
#pragma once
#include "base/decimalformat.h"
#include "tables/colonnalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"

#include <cstddef>
#include <initializer_list>

namespace colspec {

inline constexpr int kFirstViewId = 1;
inline constexpr int kRateDecimals = 12;

// What a column may change from the defaults of its constructor; every column is a system
// column unless marked User.
enum ColFlag : unsigned {
    Hidden = 1,
    AlwaysProtected = 2,
    Left = 4,
    Centre = 8,
    Right = 16,
    User = 32,
    MultiLine = 64,
};

// The least widths, in tenths of a millimetre, of a date and of an amount column: enough for
// the widest date of any regional pattern with a four-digit year, and for -999,999,999.99, in
// the table font on screen at every zoom from 100 up and on paper inside the printed cell's
// margins, which keep a word space between neighbours. Narrower, a quarter of a year's dates
// would show as fill marks.
inline constexpr double kLeastDateWidth = 190;
inline constexpr double kLeastAmountWidth = 270;
// A document code of six characters, a letter and five digits such as A12345, on screen and on
// paper inside the printed cell's margins.
inline constexpr double kDocWidth = 140;

struct ColSpec {
    int field;
    int stringId;
    TipoDefCampo def;
    double width;  // a date or amount column is made at least as wide as the least above
    unsigned flags;
    const char* format;
};

TipoDefCampo TextDef(bool caps);
TipoDefCampo NumberDef(int decimals, DecimalFormat rule, const char* minimum = nullptr,
                       const char* maximum = nullptr);
TipoDefCampo AmountDef(DecimalFormat format, const char* minimum = nullptr);
// Rates keep twelve decimals with the given rounding rule.
TipoDefCampo RateDef(const char* minimum, DecimalFormat rule = DecimalFormat());

TipoColonna MakeColumn(int language, const ColSpec& s);
void AppendColumn(ColonnaList& list, int language, const ColSpec& s);
template <size_t N> void AppendColumns(ColonnaList& list, int language, const ColSpec (&specs)[N]) {
    for (const ColSpec& s : specs) AppendColumn(list, language, s);
}

// A list named by a string-table entry, view 1, starting with RowID and SysCod.
ColonnaList NamedSystemList(int language, int nameId);
void ShowFields(ColonnaList& columns, std::initializer_list<int> fields, bool on = true);

}  // namespace colspec
