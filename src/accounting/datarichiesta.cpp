#include "accounting/datarichiesta.h"

#include "base/paramdde.h"
#include "tables/tipodefcampo.h"

namespace {

bool ReadDate(CStringA& text) {
    text.Trim(' ');
    if (!text.HasText()) return true;
    const TipoDefCampo def(TipoDefCampo::Date);
    // The stored form first: typed, eight digits would be read in the settings' order.
    if (IsStoredDate(text)) {
        CStringA stored = text;
        if (def.Validate(stored) == FieldOk && stored.HasText()) {
            text = stored;
            return true;
        }
    }
    CStringA typed = text;
    def.NormaliseInput(typed, 0);
    if (def.Validate(typed) != FieldOk || !typed.HasText()) return false;
    text = typed;
    return true;
}

}  // namespace

bool ReadRequestDate(ParamDDE& request, int n, CStringA& date) {
    date = request.GetParam(n);
    if (ReadDate(date)) return true;
    request.SetError(ParamDDE::kErrArgument, request.GetParam(n));
    return false;
}
