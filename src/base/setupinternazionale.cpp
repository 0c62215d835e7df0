/*
 * Keeps the one record of regional settings and reads it from the platform. The separator
 * functions at the end can be called at any time, since they fall back to the defaults while no
 * record exists.
 */
#include "base/setupinternazionale.h"

#include "platform/locale.h"

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<SetupInternazionale>& Global() {
    static std::unique_ptr<SetupInternazionale> record;
    return record;
}

template <int N>
void LoadField(pl::LCID lcid, pl::LCTYPE type, char (&field)[N]) {
    // A failed call, a value too long for the field included, leaves an empty text that the
    // getters replace by a default.
    if (pl::GetLocaleInfoA(lcid, type, field, N) == 0) field[0] = 0;
}

}  // namespace

void SetupInternazionale::Load() {
    const pl::LCID lcid = pl::GetUserDefaultLCID();
    LoadField(lcid, pl::LOCALE_SLIST, listSeparator);
    LoadField(lcid, pl::LOCALE_SSHORTDATE, shortDate);
    LoadField(lcid, pl::LOCALE_STHOUSAND, thousands);
    LoadField(lcid, pl::LOCALE_SDECIMAL, decimal);
    char digits[40];
    LoadField(lcid, pl::LOCALE_ICURRDIGITS, digits);
    currencyDigits = static_cast<i32>(std::atol(digits));
}

SetupInternazionale* GetSetupInternazionale() { return Global().get(); }

SetupInternazionale& CreateSetupInternazionale() {
    // This destroys the old record, so a pointer obtained earlier must not be used afterwards.
    Global() = std::make_unique<SetupInternazionale>();
    Global()->Load();
    return *Global();
}

void DestroySetupInternazionale() { Global().reset(); }

char RegionalThousandsSeparator() {
    const SetupInternazionale* s = GetSetupInternazionale();
    return s != nullptr ? s->ThousandsSeparator() : SetupInternazionale::kDefaultThousands;
}

char RegionalDecimalSeparator() {
    const SetupInternazionale* s = GetSetupInternazionale();
    return s != nullptr ? s->DecimalSeparator() : SetupInternazionale::kDefaultDecimal;
}
