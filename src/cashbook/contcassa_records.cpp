// Decoding and checking of one category row and of one transaction row.
#include "accounting/accountingcolumns.h"
#include "accounting/amountarithmetic.h"
#include "accounting/transactionlock.h"
#include "base/msgmgr.h"
#include "cashbook/cassafields.h"
#include "cashbook/cassatext.h"
#include "cashbook/contcassabase.h"
#include "cashbook/tipoconticassa.h"
#include "cashbook/tipomovcassa.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <cstring>

using namespace cassa;

namespace {

// ReadTransaction stops early at rows of this kind, so they get no checks and no error status.
constexpr u32 kTotalsRowKind = 2;

enum : int {
    kMsgGroupExists = 5249,
    kMsgVatCodeNotFound = 5250,
    kMsgAccountExists = 5251,
    kMsgGroupNotFound = 5252,
    kMsgGroupWithAccount = 5254,
    kMsgVatAccountNotFound = 5255,
    kMsgCcThirdNotFound = 5256,
    kMsgCc1NotFound = 5257,
    kMsgCc2NotFound = 5258,
    kMsgBeforeOpening = 5259,
    kMsgAfterClosing = 5260,
    kMsgNotAfterLock = 5262,
    kMsgNoDate = 5263,
    kMsgRateNotCalculated = 5277,
    kMsgNotBalanced = 6062,
    kMsgCategoryNotFound = 6063,
};

// Sets one of the two flags and does not clear the other, so the entry must be a fresh one. A
// missing table counts as not found. Callers test for an empty code first, since an empty field is
// no error.
bool FindCode(KDTabDati* table, int field, const CStringA& code, TipoMovCassa::Voce& voce) {
    int row = -1;
    if (table != nullptr && table->FindRowByKey(field, code, row)) {
        voce.row = row;
        voce.found = 1;
        return true;
    }
    voce.row = -1;
    voce.notFound = 1;
    return false;
}

// Negative when a is the earlier one. Comparing text gives date order only for dates kept year
// first with fixed digits, as "20240503" before "20240612".
int DateOrder(const CStringA& a, const CStringA& b) { return std::strcmp(a.CStr(), b.CStr()); }

}  // namespace

// Tells whether the row would post something. A date, a description or a VAT code alone does not
// count, while a cost centre alone does. It looks at the decoded fields, so it has to be called
// after they are filled.
bool TipoMovCassa::HasContent() const {
    if (category.code.HasText() || vatAccount.code.HasText() || gross.HasText() || gross2.HasText())
        return true;
    for (const Voce& cc : costCentres)
        if (cc.code.HasText()) return true;
    return false;
}

// Flags are set but not reset, so the record must be newly made for each row. The checks compare
// the row with the whole table; the return value says nothing about errors, which are in the flags
// and the status.
bool ContCassaBase::ReadAccount(const TipoRiga& row, TipoContiCassa& out) {
    out.group = row.FieldText(kCatGroup);
    out.account = row.FieldText(kCatAccount);
    out.belongsTo = row.FieldText(kCatGr);
    out.balance = row.FieldText(kCatBalance);
    if (out.account.HasText() && out.account.CharAt(0) == '.') out.costCentre1 = 1;
    if (m_conti == nullptr) return true;
    if (out.group.HasText()) {
        // The row itself is among the matches, so one is normal and two mean that another row has
        // the same code.
        if (m_conti->GetRows().CountMatches(kCatGroup, out.group, 2) >= 2) out.duplicateGroup = 1;
        if (out.account.HasText()) out.groupWithAccount = 1;
    }
    if (out.belongsTo.HasText()) {
        int found = -1;
        if (m_conti->FindRowByKey(kCatGroup, out.belongsTo, found)) out.groupRow = found;
        else out.groupNotFound = 1;
    }
    if (out.account.HasText() && m_conti->GetRows().CountMatches(kCatAccount, out.account, 2) >= 2)
        out.duplicateAccount = 1;
    // Any of the four errors gives the status that OnCategoryRowChange then puts on the row as its
    // mark.
    if (out.duplicateAccount || out.duplicateGroup || out.groupWithAccount || out.groupNotFound)
        out.status = 2;
    return true;
}

// Unlike the pane, this sends a message for each flag that is set, so a duplicate account does not
// hide a group on the same row. The column -1 refers to the row as a whole.
bool ContCassaBase::ReportAccountErrors(const TipoContiCassa& r) {
    MsgMgr* messages = GetMsgMgr();
    if (messages == nullptr) return true;
    const Posizione at(r.row, -1);
    if (r.duplicateAccount) messages->ShowItemMessageAt(m_conti, r.account, kMsgAccountExists, at);
    if (r.duplicateGroup) messages->ShowItemMessageAt(m_conti, r.group, kMsgGroupExists, at);
    if (r.groupWithAccount) messages->ShowMessageAt(m_conti, kMsgGroupWithAccount, at);
    if (r.groupNotFound) messages->ShowItemMessageAt(m_conti, r.belongsTo, kMsgGroupNotFound, at);
    return true;
}

// The order matters: the codes are looked up first, the balance check needs to know which were
// found, the date check needs the content already read, and the status sums up all of it. Like
// ReadAccount, it expects a newly made record.
bool ContCassaBase::ReadTransaction(const TipoRiga& row, TipoMovCassa& m) {
    const DecimalFormat format = GetAmountFormat();
    m.sysCod = row.FieldText(kTrSysCod);
    if (row.GetKind() == kTotalsRowKind) return true;
    m.income = row.FieldText(kTrIncrease);
    m.expense = row.FieldText(kTrDecrease);
    m.gross = row.FieldText(kTrGross);
    m.net = row.FieldText(kTrNet);
    m.category.code = row.FieldText(kTrCategory);

    // With the option off the VAT fields stay empty, so values left in those columns cause no
    // errors.
    if (m_datiBase.conIva) {
        m.vatCode.code = row.FieldText(kFieldVatCode);
        TakeMinusSign(m.vatCode.code, 0);
        if (m.vatCode.code.HasText() &&
            FindCode(m_codiciIva, kFieldVatCodeCode, m.vatCode.code, m.vatCode)) {
            CStringA noWarn;
            m_codiciIva->GetCellText(m.vatCode.row, kFieldVatCodeNoWarn, noWarn);
            m.vatCodeNoWarn = noWarn.HasText() ? 1 : 0;
        }
        m.vatPosted = row.FieldText(kFieldVatPosted);
        // The direction of the VAT is carried by the minus on its account, so the amount is kept
        // without a sign; a sign left here would count twice in the difference below.
        m.vatPosted.MakePositive();
        m.vatAccount.code = row.FieldText(kFieldVatAccount);
        if (m.vatAccount.code.HasText()) {
            m.vatAccount.negative = TakeMinusSign(m.vatAccount.code, 0) ? 1 : 0;
            FindCode(m_conti, kCatAccount, m.vatAccount.code, m.vatAccount);
        }
    }

    if (m_datiBase.conDivise) {
        m.gross2 = row.FieldText(kTrGross2);
        m.net2 = row.FieldText(kTrNet2);
        m.currency2Amount = row.FieldText(kTrCurrency2Amt);
        // Kept beside the typed amount so that the two can be compared.
        m.calculatedCurrency2Amount = Currency2OfDifference(m.income, m.expense);
        if (m.currency2Amount.HasText() && !HasCurrency2Rate()) {
            // Without a rate a typed amount has no basic one: it would count nowhere unsaid.
            m.currency2WithoutRate = 1;
        } else if (m.calculatedCurrency2Amount != m.currency2Amount) {
            // Assumed wrong first and withdrawn below. At 150 to 1 with two decimals, 10.00 gives
            // 1500.00; a typed 1500.50 converts back to 10.00 and passes, while 1502.00 gives
            // 10.01 and stays an error. Without a valid rate for the way back, the mismatch
            // stands.
            m.currency2Mismatch = 1;
            if (m_datiBase.CambioValidoDivisaBase) {
                // The comparison is between texts, so the signed amount is first written in the
                // format of the basic amounts; an expense comes out negative.
                CStringA signedAmount, back;
                signedAmount.SetNumber(m.income.ToLongDouble() - m.expense.ToLongDouble(), format,
                                       false);
                // A typed amount must give the basic amount back (the row's own conversion
                // always would); a row without one passes, as it always has.
                ConvertCurrency2ToBasic(m.currency2Amount, back);
                if (!m.currency2Amount.HasText() || signedAmount == back) m.currency2Mismatch = 0;
            }
        }
    }

    // A row without a category is neither found nor not found, so it gives no error here.
    if (m.category.code.HasText()) FindCode(m_conti, kCatAccount, m.category.code, m.category);

    // The index picks both a line of this table and an element of costCentres, so the order must
    // stay that of CcThird, Cc1 and Cc2.
    const struct {
        int field;
        char prefix;
    } centres[] = {{kTrCcThird, ';'}, {kTrCc1, '.'}, {kTrCc2, ','}};
    for (int i = 0; i < 3; ++i) {
        TipoMovCassa::Voce& cc = m.costCentres[i];
        cc.code = row.FieldText(centres[i].field);
        if (!cc.code.HasText()) continue;
        cc.negative = TakeMinusSign(cc.code, centres[i].prefix) ? 1 : 0;
        FindCode(m_conti, kCatAccount, cc.code, cc);
    }

    // What cash moved must equal what was posted. For 122 received, net 100 and VAT 22 on an
    // account with '-', 122 - 100 - 22 leaves nothing; for -122 paid, net -100 and a plain
    // account, -122 + 100 + 22 does too. A row with neither account found has nothing to compare.
    if (m.category.found || m.vatAccount.found) {
        CStringA difference = m.gross;
        if (m.category.found) AddAmount(difference, m.net, kCalcSubtract, format);
        if (m.vatAccount.found) AddAmount(difference, m.vatPosted, m.vatAccount.negative ? kCalcSubtract : kCalcAdd, format);
        m.difference = difference;
        // Text stands for a difference, which relies on AddAmount leaving an empty text when the
        // sum is zero.
        if (m.difference.HasText()) m.differenceNotZero = 1;
    }

    m.date = row.FieldText(kFieldTransDate);
    const DatiBaseConta& d = m_datiBase;
    // The limits belong to the period: a date equal to the opening or closing date passes, and an
    // empty limit leaves that side open.
    if (m.date.HasText()) {
        if (d.DataInizio.HasText() && DateOrder(d.DataInizio, m.date) > 0) m.dateBeforeOpening = 1;
        if (d.DataFine.HasText() && DateOrder(d.DataFine, m.date) < 0) m.dateAfterClosing = 1;
    }
    // The test for content reads m, so this must stay below the reading of codes and amounts.
    const Unregistered left = UnregisteredBy(
        d, m.date, [&row] { return row.HasAnyField(kFieldLockNum, 0, 0); },
        [&m] { return m.HasContent(); });
    if (left == Unregistered::WithinLock) m.dateNotAfterLock = 1;
    if (left == Unregistered::NoDate) m.dateMissing = 1;

    // Dates outside the period are left out on purpose of this sum: they are reported but do not
    // mark the row as wrong.
    bool error = m.differenceNotZero || m.category.notFound || m.vatCode.notFound ||
                 m.vatAccount.notFound || m.currency2Mismatch || m.currency2WithoutRate;
    for (const TipoMovCassa::Voce& cc : m.costCentres) error = error || cc.notFound;
    if (error) m.status = 2;
    // These two go further than the errors above: the row is also taken out of the registered
    // ones, whereas a row with a wrong code or difference still counts.
    if (m.dateMissing || m.dateNotAfterLock) {
        m.status = 2;
        m.notRegistered = 1;
    }
    return true;
}

// The record is made with no row number because nothing is reported from it; just the registration
// flag is used.
bool ContCassaBase::CountsUndated(const TipoRiga& row) {
    TipoMovCassa m(-1);
    ReadTransaction(row, m);
    return !m.notRegistered;
}

bool ContCassaBase::ReportTransactionErrors(const TipoMovCassa& m) {
    MsgMgr* messages = GetMsgMgr();
    if (messages == nullptr) return true;
    const Posizione at(m.row, -1);
    // The flag is tested inside, so the calls below can list each case in one line; a null item
    // selects the message without one.
    auto say = [&](bool on, int message, const CStringA* item) {
        if (!on) return;
        if (item != nullptr) messages->ShowItemMessageAt(m_registrazioni, *item, message, at);
        else messages->ShowMessageAt(m_registrazioni, message, at);
    };
    say(m.dateBeforeOpening, kMsgBeforeOpening, nullptr);
    say(m.dateAfterClosing, kMsgAfterClosing, nullptr);
    say(m.dateMissing, kMsgNoDate, nullptr);
    // Left out of every total: as silent as a row that counts, it would pass for posted.
    say(m.dateNotAfterLock, kMsgNotAfterLock, nullptr);
    say(m.differenceNotZero, kMsgNotBalanced, &m.difference);
    say(m.category.notFound, kMsgCategoryNotFound, &m.category.code);
    say(m.vatCode.notFound, kMsgVatCodeNotFound, &m.vatCode.code);
    say(m.vatAccount.notFound, kMsgVatAccountNotFound, &m.vatAccount.code);
    const TipoMovCassa::Voce* cc = m.costCentres;
    say(cc[TipoMovCassa::CcThird].notFound, kMsgCcThirdNotFound, &cc[TipoMovCassa::CcThird].code);
    say(cc[TipoMovCassa::Cc1].notFound, kMsgCc1NotFound, &cc[TipoMovCassa::Cc1].code);
    say(cc[TipoMovCassa::Cc2].notFound, kMsgCc2NotFound, &cc[TipoMovCassa::Cc2].code);
    say(m.currency2Mismatch, kMsgRateNotCalculated, nullptr);
    // Placed on the amount's own column, where the others point to the whole row, since that cell
    // holds the typed value that lacks a rate.
    if (m.currency2WithoutRate)
        messages->ShowMessageAt(m_registrazioni, kMsgCurrency2RateMissing,
                                Posizione(m.row, kTrCurrency2Amt));
    return true;
}
