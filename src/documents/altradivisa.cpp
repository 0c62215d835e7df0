/*
 * Compares the basic currencies of two documents and tells the user when amounts are kept in
 * different ones.
 */
#include "documents/altradivisa.h"

#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "documents/kelaction.h"
#include "documents/kelcartella.h"

namespace {

constexpr int kIdOtherCurrency = 9993;  // "The other file keeps its amounts in @1; ..."

CStringA BasicCurrencyOf(const KelCartella& book) {
    const KelAction* kind = book.GetAction();
    return kind != nullptr ? kind->GetBasicCurrency() : CStringA();
}

}  // namespace

// An empty currency counts as unknown, not as different, so a document without a kind never raises
// the message. Case is ignored: "chf" and "CHF" are the same. The parameters are copies, so the
// callers' texts keep their case.
bool OtherCurrency(CStringA a, CStringA b) {
    if (!a.HasText() || !b.HasText()) return false;
    a.MakeUpper();
    b.MakeUpper();
    return !(a == b);
}

bool OtherBasicCurrency(const KelCartella& other, const KelCartella& mine) {
    return OtherCurrency(BasicCurrencyOf(other), BasicCurrencyOf(mine));
}

void TellOtherCurrency(const KelCartella& other, const CStringA& theirs, const CStringA& ours) {
    MsgMgr* messages = GetMsgMgr();
    if (messages == nullptr) return;
    CStringA text = LoadResString(kIdOtherCurrency);
    // The last mark first: a currency written "@1" is never filled in again.
    text.Replace(CStringA("@2"), ours);
    text.Replace(CStringA("@1"), theirs);
    CStringA path;
    other.GetPath(path);
    messages->ShowItemText(path, text);
}
