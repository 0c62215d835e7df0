// A period offered for account cards: the transactions' own range and the one chosen.
#pragma once
#include "base/cstringa.h"

struct DatiSelezionaPeriodo {
    CStringA firstDate;  // of the transactions
    CStringA lastDate;
    CStringA startDate;  // empty: open
    CStringA endDate;
    bool onlyPeriod = false;
};
