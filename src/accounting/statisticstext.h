// How both accounting kinds write the values of their statistics lines.
#pragma once
#include "base/cstringa.h"
#include "platform/core.h"

#include <vector>

class KelCartella;
class DatiBaseConta;
class KDTabDati;

namespace statline {

constexpr u32 kDigestShown = 8;

inline CStringA Count(int n, bool zeroAsDigit) {
    CStringA text;
    text.SetInt(n, zeroAsDigit);
    return text;
}

inline CStringA Flag(bool on) { return on ? CStringA("1") : CStringA(); }

inline CStringA Regional(CStringA amount) {
    amount.InsertThousands();
    return amount;
}

// The first characters of a digest; with blanksWhenEmpty one never computed shows as blanks.
inline CStringA Shortened(CStringA digest, bool blanksWhenEmpty) {
    if (digest.Length() > kDigestShown) digest.SetLength(kDigestShown);
    if (blanksWhenEmpty && !digest.HasText()) digest.PadToLength(kDigestShown, true);
    return digest;
}

// The heading and the base-data lines both kinds start with; withFxAccounts adds the
// exchange profit and loss accounts that only double entry keeps.
void AddBaseDataLines(KelCartella& doc, const DatiBaseConta& d, bool withFxAccounts);

// The transaction lines: counts of rows, errors, messages, protected and locked rows, the
// digests of digestFields over all rows and over the locked ones, the lock's validity and
// the date range of dateField.
struct TransactionLines {
    int dateField = 0;
    std::vector<int> digestFields;
    bool rowCountZeroAsDigit = true;
    bool blankDigests = true;
};
void AddTransactionLines(KelCartella& doc, const DatiBaseConta& base, KDTabDati& transactions,
                         const TransactionLines& form);

}  // namespace statline
