#include "accounting/datarichiesta.h"

#include "base/datetime.h"
#include "base/paramdde.h"
#include "tables/tipodefcampo.h"

namespace {

bool ReadDate(CStringA& text) {
    text.Trim(' ');
    if (!text.HasText()) return true;
    // As another program writes a cell: the stored form first, else read as typed (eight
    // digits read typed would follow the settings' order).
    CStringA read = text;
    if (TipoDefCampo(TipoDefCampo::Date).ReadIncoming(read, Provenienza()) != FieldOk ||
        !read.HasText())
        return false;
    text = read;
    return true;
}

}  // namespace

bool ReadRequestDate(ParamDDE& request, int n, CStringA& date) {
    date = request.GetParam(n);
    if (ReadDate(date)) return true;
    request.SetError(ParamDDE::kErrArgument, request.GetParam(n));
    return false;
}

bool ReadRequestPeriod(ParamDDE& request, int nStart, int nEnd, CStringA& start, CStringA& end) {
    if (!ReadRequestDate(request, nStart, start) || !ReadRequestDate(request, nEnd, end))
        return false;
    if (!EndsBeforeStart(start, end)) return true;
    request.SetError(ParamDDE::kErrArgument, request.GetParam(nEnd));
    return false;
}
