// A small amount helper and a message the cash book's files share.
#pragma once
#include "base/cstringa.h"

namespace cassa {

inline CStringA Absolute(CStringA amount) {
    amount.MakePositive();
    return amount;
}

// "Exchange rate of currency2 missing (basic data)"
inline constexpr int kMsgCurrency2RateMissing = 5286;

}  // namespace cassa
