// Small text helpers the cash book's files share for reading rows and amounts.
#pragma once
#include "base/cstringa.h"
#include "tables/tiporiga.h"

namespace cassa {

inline CStringA Field(const TipoRiga& row, int field) {
    CStringA text;
    row.GetFieldText(field, text);
    return text;
}

inline CStringA Absolute(CStringA amount) {
    amount.MakePositive();
    return amount;
}

}  // namespace cassa
