// The dates another program sends with a command, read as a date cell reads them.
#pragma once
#include "base/cstringa.h"

class ParamDDE;

// Field n of the request as a stored date ("20260101"), read from the stored form or from what
// a date cell takes when typed ("1/1/2026" under English settings); an empty field stays empty.
// false, with the request's "Argument not valid" naming the text, for a text that is no date.
bool ReadRequestDate(ParamDDE& request, int n, CStringA& date);
// Fields nStart and nEnd as a period, each read as ReadRequestDate reads it. A period that ends
// before it starts holds no day: false, with "Argument not valid" naming the end as sent.
bool ReadRequestPeriod(ParamDDE& request, int nStart, int nEnd, CStringA& start, CStringA& end);
