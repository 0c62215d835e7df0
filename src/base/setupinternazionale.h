// The user's regional settings, one record for the whole program, loaded from the
// platform's locale information at start-up and again when the user changes them.
#pragma once
#include "platform/core.h"

class SetupInternazionale {
public:
    // Without the record, numbers use these.
    static constexpr char kDefaultThousands = '\'';
    static constexpr char kDefaultDecimal = '.';

    char listSeparator[2] = {};
    char shortDate[20] = {};
    char thousands[2] = {};
    char decimal[2] = {};
    i32 currencyDigits = 0;

    // A value that does not fit its field leaves the field empty.
    void Load();

    // An empty separator would make amounts lose their decimal point or run their digit
    // groups together, so the defaults stand in for it.
    char ThousandsSeparator() const { return thousands[0] != 0 ? thousands[0] : kDefaultThousands; }
    char DecimalSeparator() const { return decimal[0] != 0 ? decimal[0] : kDefaultDecimal; }
};

// The global record: null before CreateSetupInternazionale and after its destruction.
SetupInternazionale* GetSetupInternazionale();
// Replaces any existing record with a freshly loaded one.
SetupInternazionale& CreateSetupInternazionale();
void DestroySetupInternazionale();

// The separators in force: the record's, or the defaults without it.
char RegionalThousandsSeparator();
char RegionalDecimalSeparator();
