// A small amount helper the cash book's files share.
#pragma once
#include "base/cstringa.h"

namespace cassa {

inline CStringA Absolute(CStringA amount) {
    amount.MakePositive();
    return amount;
}

}  // namespace cassa
