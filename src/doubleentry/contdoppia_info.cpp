// What the grid asks of the double-entry kind for the cell under the cursor: the row
// information under the grid, F6 on a transaction cell, the double click and the caption
// shown while the scroll box is dragged.
#include "accounting/accountingcolumns.h"
#include "accounting/accountinghelpers.h"
#include "accounting/amountarithmetic.h"
#include "accounting/rowinfopane.h"
#include "accounting/tableids.h"
#include "base/contcampo.h"
#include "base/loadresstring.h"
#include "documents/kelcartella.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "doubleentry/tipocontidoppia.h"
#include "doubleentry/tipomovdoppia.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <initializer_list>

namespace {

// Decodes the row under the cursor into a record and uses it to explain the row, to carry out a
// command typed in a cell or to open what the cell refers to. ShowRowInfo clears the pane, picks
// the method for the table and repaints once; the row methods hand a line number on from the
// messages to the details, so nothing is overwritten. For the currency cells ExecuteCellCommand
// changes a copy of the row and writes it back last, so a refused command leaves the table as it
// was. m_datiBase decides throughout whether the currency and VAT parts apply.
CStringA Cell(KDTabDati* table, int row, int field) {
    CStringA text;
    if (table != nullptr) table->GetCellText(row, field, text);
    return text;
}

CStringA Text(int id) { return LoadResString(static_cast<u32>(id)); }

// One message line with its item, red or blue; false when the flag is not set.
struct Line {
    bool on;
    int message;
    // Points at a string of the caller, which must live until ShowLines returns. Null stands for a
    // message without an item.
    const CStringA* item;
    bool red;
};

int ShowLines(RowInfoPane& pane, int line, std::initializer_list<Line> lines) {
    const CStringA none;
    for (const Line& l : lines) {
        if (!l.on) continue;
        const CStringA& item = l.item != nullptr ? *l.item : none;
        if (l.red)
            pane.AddRedMessage(line++, item, l.message);
        else
            pane.AddBlueMessage(line++, item, l.message);
    }
    return line;
}

// The amount and its label on one line, as the running differences are shown.
int ShowDifference(RowInfoPane& pane, int line, const CStringA& amount, int labelId,
                   int labelWidth) {
    // No difference takes no line, and what follows moves up.
    if (!amount.HasText()) return line;
    pane.AddText(line, 55, 16, amount, true, CStringA());
    pane.AddText(line, 1, labelWidth, Text(labelId), false, kInfoRed);
    return line + 1;
}

}  // namespace

void ContDoppiaBase::ShowRowInfo(int tableId, int row, int field) {
    RowInfoPane* pane = GetRowInfoPane();
    if (pane == nullptr) return;
    pane->SetMode(RowInfoPane::ModeText);
    // Cleared before the table is known, so a table without a case below shows an empty pane and
    // not the text of the last row.
    pane->Clear();
    switch (tableId) {
    case kIdAccounts: ShowAccountRowInfo(tableId, row, field); break;
    // Rows of the VAT report and of the account card are decoded like transactions, since they use
    // the same mov columns.
    case kIdTransactions:
    case kIdVatReport:
    case kIdAccountCard: ShowTransactionRowInfo(tableId, row, field); break;
    case kIdExchangeRates: ShowExchangeRateRowInfo(tableId, row, field); break;
    case kIdVatCodes: ShowVatCodeRowInfo(tableId, row, field); break;
    default: break;
    }
    pane->Repaint();
}

// ---- accounts ----

int ContDoppiaBase::ShowAccountMessages(TipoContiDoppia& r) {
    RowInfoPane* pane = GetRowInfoPane();
    if (pane == nullptr) return 0;
    int line = 0;
    // The wider recalculation wins: with both flags set only 5153 is shown.
    if (m_datiBase.DeveRicalcolareTutto)
        pane->AddBlueMessage(line++, CStringA(), 5153);
    else if (m_datiBase.DeveRicalcolareTotali)
        pane->AddBlueMessage(line++, CStringA(), 5152);
    line = ShowDifference(*pane, line, m_datiBase.DifferenzaSaldiIniziali, 9248, 55);
    // The order of the list is the order on screen. The message for a group with the code of an
    // account is held back while the account itself is there twice; the other entries do not
    // depend on each other and can stand together.
    const u8* e = r.errors;
    return ShowLines(
        *pane, line,
        {
            {e[TipoContiDoppia::ErrCurrencyMissing] != 0, 9400, &r.currency, true},
            {e[TipoContiDoppia::ErrOpeningRateMissing] != 0, 9501, &r.account, true},
            {e[TipoContiDoppia::ErrCostCentreClass] != 0, 9502, &r.account, true},
            {e[TipoContiDoppia::ErrAccountTwice] != 0, 5251, &r.account, true},
            {!e[TipoContiDoppia::ErrAccountTwice] && e[TipoContiDoppia::ErrGroupWithAccount], 5254,
             &r.account, true},
            {e[TipoContiDoppia::ErrGroupTwice] != 0, 5249, &r.group, true},
            {e[TipoContiDoppia::ErrGroupWithClass] != 0, 9505, &r.group, true},
            {e[TipoContiDoppia::ErrClassUnknown] != 0, 9506, &r.baseClass, true},
            {e[TipoContiDoppia::ErrGrUnknown] != 0, 5252, &r.groupOf, true},
            {e[TipoContiDoppia::ErrGrIsOwnGroup] != 0, 5253, &r.groupOf, true},
            {e[10] != 0, 9508, &r.group, true},
            {e[11] != 0, 9509, &r.currency, true},
            {e[TipoContiDoppia::ErrOpeningWithoutAccount] != 0, 9510, nullptr, true},
            {e[TipoContiDoppia::WarnClassInFloatingCurrency] != 0, 9512, &r.account, false},
            {e[TipoContiDoppia::WarnAccountWithoutClass] != 0, 9513, &r.account, false},
        });
}

void ContDoppiaBase::ShowAccountRowInfo(int, int row, int) {
    RowInfoPane* pane = GetRowInfoPane();
    TipoRiga copy;
    if (pane == nullptr || m_conti == nullptr || !m_conti->GetRow(row, copy)) return;
    TipoContiDoppia record(row);
    ReadAccount(m_conti, &copy, &record);
    int line = ShowAccountMessages(record);
    const CStringA none;
    // totalsRow and groupRow are row numbers in m_totali and m_conti; a number below zero means
    // there is no such row to describe.
    if (record.totalsRow >= 0)
        pane->AddColumns(line++, record.baseClass,
                         Cell(m_totali, record.totalsRow, tot::Description), none);
    if (record.groupRow >= 0)
        pane->AddColumns(line++, record.groupOf, Cell(m_conti, record.groupRow, conto::Description),
                         none);
    if (m_datiBase.conDivise && record.currency.HasText()) {
        int rateRow = -1;
        const bool found = m_cambi != nullptr &&
                           m_cambi->GetRows().FindRow(kFieldRateCurrency, record.currency, rateRow);
        // A currency missing from the rate table still gets its line, with the code alone and no
        // description.
        pane->AddColumns(line++, record.currency,
                         found ? Cell(m_cambi, rateRow, kFieldRateDescription) : none, none);
    }
    // The closing sentence needs a group to name and a code of the row's own. With account 1000 in
    // group 10, @CN becomes 1000 and @GN becomes 10. A row that has both an account and a group
    // code is treated as an account.
    if (record.groupRow < 0 || (!record.account.HasText() && !record.group.HasText())) return;
    CStringA note = Text(record.account.HasText() ? 5173 : 5172);
    note.Replace("@CN", record.account.HasText() ? record.account : record.group);
    note.Replace("@GN", record.groupOf);
    pane->AddText(line, 1, 80, note, false, kInfoBlue);
}

// ---- transactions ----

int ContDoppiaBase::ShowTransactionMessages(TipoMovDoppia& m) {
    RowInfoPane* pane = GetRowInfoPane();
    if (pane == nullptr) return 0;
    int line = 0;
    if (m_datiBase.DeveRicalcolareTutto) pane->AddBlueMessage(line++, CStringA(), 5153);
    line = ShowDifference(*pane, line, m_datiBase.DifferenzaDareAvere, 9404, 40);
    // Short names for the flag arrays of the record. A flag's place in the list below, not its
    // index, decides where it is shown, and the last value of each entry whether it is red or
    // blue.
    const u8* c = m.currencyErrors;
    const u8* d = m.debitErrors;
    const u8* k = m.creditErrors;
    const u8* v = m.vatErrors;
    const TipoMovDoppia::CentroCosto* cc = m.costCentres;
    // The list below holds pointers to these three, so they have to be named locals that last
    // until ShowLines returns.
    const CStringA third = cc[TipoMovDoppia::CcThird].code, cc1 = cc[TipoMovDoppia::Cc1].code,
                   cc2 = cc[TipoMovDoppia::Cc2].code;
    return ShowLines(*pane, line,
                     {
                         {m.dateErrors[2] != 0, 5263, nullptr, true},
                         {m.dateErrors[3] != 0, 5262, &m.date, true},
                         {c[0] != 0, 5275, &m.rate, true},
                         {c[1] != 0, 5276, &m.rate, true},
                         {c[2] != 0, 5277, &m.rate, true},
                         {c[7] != 0, 5282, nullptr, true},
                         {c[8] != 0, 5283, nullptr, true},
                         {c[3] != 0, 5278, &m.currency, true},
                         {c[4] != 0, 5279, &m.currency, false},
                         {c[5] != 0, 5280, nullptr, true},
                         {c[6] != 0, 5281, nullptr, true},
                         {c[9] != 0, 5284, nullptr, false},
                         {c[10] != 0, 5285, nullptr, false},
                         {d[0] != 0, 9525, &m.debitAccount, true},
                         {d[1] != 0, 9526, &m.debitAccount, true},
                         {d[2] != 0, 9527, &m.debitAccount, true},
                         {d[3] != 0, 9528, nullptr, false},
                         {d[4] != 0, 9529, &m.debitAccount, false},
                         {k[0] != 0, 9530, &m.creditAccount, true},
                         {k[1] != 0, 9531, &m.creditAccount, true},
                         {k[2] != 0, 9532, &m.creditAccount, true},
                         {k[4] != 0, 9533, nullptr, false},
                         {k[3] != 0, 9534, &m.creditAccount, false},
                         {m.vatCodeNotFound != 0, 5250, &m.vatCode, true},
                         {m.vatRateDiffers != 0, 5264, &m.vatCode, true},
                         {v[0] != 0, 5255, &m.vatAccount, true},
                         {v[1] != 0, 9538, &m.vatAccount, true},
                         {cc[TipoMovDoppia::CcThird].notInCurrency != 0, 9546, &third, true},
                         {cc[TipoMovDoppia::CcThird].notFound != 0, 5256, &third, true},
                         {cc[TipoMovDoppia::Cc1].notInCurrency != 0, 9543, &cc1, true},
                         {cc[TipoMovDoppia::Cc1].notFound != 0, 5257, &cc1, true},
                         {cc[TipoMovDoppia::Cc2].notInCurrency != 0, 9545, &cc2, true},
                         {cc[TipoMovDoppia::Cc2].notFound != 0, 5258, &cc2, true},
                         {v[2] != 0, 9539, nullptr, false},
                         {v[3] != 0, 9540, nullptr, false},
                         {v[4] != 0, 9541, &m.vatAccount, false},
                         {m.dateErrors[0] != 0, 5259, &m.date, false},
                         {m.dateErrors[1] != 0, 5260, &m.date, false},
                     });
}

// The table is found by its id because three tables lead here. The pane gets the messages first,
// then a hint for the column, the postings and the VAT code.
void ContDoppiaBase::ShowTransactionRowInfo(int tableId, int row, int column) {
    RowInfoPane* pane = GetRowInfoPane();
    KDTabDati* table = GetCartella() != nullptr ? GetCartella()->FindTable(tableId) : nullptr;
    TipoRiga copy;
    if (pane == nullptr || table == nullptr || !table->GetRow(row, copy)) return;
    TipoMovDoppia m(row);
    ReadTransaction(&copy, &m);
    int line = ShowTransactionMessages(m);
    if (tableId == kIdTransactions) {
        // One hint at most. The columns that have one are those ExecuteCellCommand accepts, plus
        // an Amount with a VAT code in a document without currencies.
        int hint = 0;
        if (column == mov::Doc) hint = 5170;
        if (column == mov::Description) hint = 5171;
        if (m_datiBase.conIva && !m_datiBase.conDivise && column == mov::Amount &&
            m.amount.HasText() && copy.FieldText(mov::VatCode).HasText())
            hint = 9454;
        if (m_datiBase.conDivise) {
            if (column == mov::ChangeCurrency || column == mov::CurrencyAmt) hint = 9455;
            if (column == mov::ChangeRate) hint = 9457;
            if (column == mov::Amount) hint = 9456;
        }
        if (hint != 0) pane->AddText(line++, 1, 80, Text(hint), false, CStringA());
    }
    // A row that is not registered posts nothing: no line may pass for a posting.
    if (!m.notRegistered) {
        // The debit side is shown with its own sign and the credit side with a minus: a
        // transaction of 100.00 gives one line with 100.00 and one with -100.00.
        if (m.debitRow >= 0) ShowPostingLine(false, m.debitAccount, m.debitAmount, line++);
        if (m.creditRow >= 0) ShowPostingLine(true, m.creditAccount, m.creditAmount, line++);
        if (m.vatAccountRow >= 0)
            ShowPostingLine(m.vatInCredit != 0, m.vatAccount, m.vatAmount, line++);
        // Cost centres have no amount of their own here: each shows the amount of the transaction,
        // with the sign its isCredit flag gives.
        for (const TipoMovDoppia::CentroCosto& cc : m.costCentres)
            if (cc.row >= 0) ShowPostingLine(cc.isCredit != 0, cc.code, m.amount, line++);
    }
    if (m_datiBase.conIva && m.vatCodeRow >= 0)
        pane->AddColumns(line, m.vatCode, Cell(m_codiciIva, m.vatCodeRow, kFieldVatCodeDescription),
                         CStringA());
}

// The amount is taken by value because the sign may be put into it. An account that is not in the
// chart draws nothing.
void ContDoppiaBase::ShowPostingLine(bool negate, const CStringA& account, CStringA amount,
                                     int line) {
    RowInfoPane* pane = GetRowInfoPane();
    if (pane == nullptr || !account.HasText()) return;
    // The minus goes only before an amount that is there and has none: 100.00 becomes -100.00,
    // -100.00 stays as it is, and an empty amount stays empty.
    if (negate && amount.HasText() && amount.CharAt(0) != '-') amount.Insert("-", 0);
    const int row = FindAccountRow(account);
    if (row < 0) return;
    CStringA description = Cell(m_conti, row, conto::Description);
    const CStringA currency =
        m_datiBase.conDivise ? Cell(m_conti, row, conto::Currency) : CStringA();
    if (currency.HasText()) description = currency + " " + description;
    const CStringA none;
    pane->AddText(line, 1, 15, account, false, none);
    pane->AddText(line, 16, 40, description, false, none);
    pane->AddText(line, 55, 16, amount, true, none);
    // The balance is the one in the accounts table for the whole account, not a running figure
    // after this transaction.
    pane->AddText(line, 72, 16, Cell(m_conti, row, conto::Balance), true, none);
    if (m_datiBase.conDivise)
        pane->AddText(line, 89, 16, Cell(m_conti, row, conto::CurrencyBalance), true, none);
}

// ---- exchange rates and VAT codes ----

void ContDoppiaBase::ShowExchangeRateRowInfo(int, int row, int) {
    RowInfoPane* pane = GetRowInfoPane();
    if (pane == nullptr || !m_datiBase.conDivise || m_cambi == nullptr) return;
    // Only a rate with a date has something to tell; for the others the pane stays empty.
    if (Cell(m_cambi, row, kFieldRateDate).HasText())
        pane->AddMessage(0, CStringA(), 7433, CStringA());
}

void ContDoppiaBase::ShowVatCodeRowInfo(int, int row, int) {
    RowInfoPane* pane = GetRowInfoPane();
    if (pane == nullptr || !m_datiBase.conIva || m_codiciIva == nullptr) return;
    CStringA account = Cell(m_codiciIva, row, kFieldVatCodeAccount);
    // The account of a VAT code may stand with a minus in front, which must go before the search:
    // -2200 is looked up as 2200. A cell with nothing else in it shows nothing.
    TakeMinusSign(account, 0);
    if (!account.HasText()) return;
    const int accountRow = FindAccountRow(account);
    if (accountRow >= 0)
        pane->AddColumns(0, account, Cell(m_conti, accountRow, conto::Description), CStringA());
    else
        pane->AddRedMessage(0, account, 5155);
}

// ---- F6 ----

namespace {

// Reads the text as a number and writes it anew: 12.5 in a format of two decimals gives 12.50. It
// serves the cases in the basic currency, where the amount changes its format but not its value.
CStringA InFormat(const CStringA& amount, DecimalFormat format) {
    CStringA out;
    out.SetNumber(amount.ToLongDouble(), format, false);
    return out;
}

}  // namespace

// True means the command was dealt with, not that a cell has changed. Doc and Description are left
// to helpers that get the table itself. The four currency columns each keep the value typed and
// bring the linked ones in the row into line with it.
bool ContDoppiaBase::ExecuteCellCommand(int tableId, int row, int field, CStringA command) {
    if (tableId != kIdTransactions || m_registrazioni == nullptr) return false;
    TipoRiga copy;
    if (!m_registrazioni->GetRow(row, copy)) return false;
    if (field == mov::Doc) {
        FillProgressiveNumber(*m_registrazioni, row, command);
        return true;
    }
    if (field == mov::Description) {
        // The fields marked "1" are the ones handed to FillFromSimilarRow; the currency columns
        // join them only in a document that has currencies.
        ContCampo fields;
        for (int f : {mov::AcctDebit, mov::AcctCredit, mov::Amount}) fields.SetField(f, "1");
        if (m_datiBase.conDivise)
            for (int f : {mov::ChangeCurrency, mov::CurrencyAmt, mov::ChangeMult, mov::ChangeRate})
                fields.SetField(f, "1");
        return FillFromSimilarRow(m_registrazioni, row, command, fields, m_datiBase.conIva != 0);
    }
    // Doc and Description take commands in every document, the columns below only in one with
    // currencies.
    if (!m_datiBase.conDivise) return false;
    const DecimalFormat format = GetAmountFormat();
    // The row as it was before the command. The cases below take currency, currency amount and
    // multiplier from here while copy is being changed.
    TipoMovDoppia decoded(row);
    ReadTransaction(&copy, &decoded);
    const CStringA basic = m_datiBase.DivisaBase;
    TipoRiga rateRow;
    switch (field) {
    case mov::CurrencyAmt: {
        CStringA currencyAmount;
        if (!ReadCommandNumber(*m_registrazioni, row, field, command, true, Language(),
                               currencyAmount))
            return false;
        copy.SetFieldText(mov::CurrencyAmt, currencyAmount);
        // The old currency, rate, amount and multiplier are removed and the row is decoded again,
        // so that CompleteTransactionCurrency starts from the new currency amount alone. With the
        // earlier record the old values would come back in.
        for (int f : {mov::ChangeCurrency, mov::ChangeRate, mov::Amount, mov::ChangeMult})
            copy.RemoveField(f);
        TipoMovDoppia cleared(row);
        ReadTransaction(&copy, &cleared);
        CompleteTransactionCurrency(&copy, &cleared);
        break;
    }
    case mov::Amount: {
        CStringA amount;
        if (!ReadCommandNumber(*m_registrazioni, row, field, command, true, Language(), amount))
            return false;
        copy.SetFieldText(mov::Amount, amount);
        if (decoded.currency == basic) {
            copy.SetFieldText(mov::ChangeRate, "1");
        } else {
            // Without a currency or a rate for it the command is refused, and the amount already
            // put in copy is dropped with it.
            if (!decoded.currency.HasText() || !LookupExchangeRate(decoded.currency, &rateRow))
                return false;
            const CStringA multiplier = rateRow.FieldText(kFieldRateMult);
            CStringA rate;
            // Here the typed amount is kept and the rate follows from it and the currency amount.
            // The multiplier comes from the rate table and is written beside the rate, so the two
            // belong together.
            ComputeRate(multiplier, &rate, decoded.currencyAmount, amount);
            copy.SetFieldText(mov::ChangeMult, multiplier);
            copy.SetFieldText(mov::ChangeRate, rate);
        }
        break;
    }
    case mov::ChangeRate: {
        CStringA rate;
        if (!ReadCommandNumber(*m_registrazioni, row, field, command, true, Language(), rate))
            return false;
        copy.SetFieldText(mov::ChangeRate, rate);
        if (decoded.currency == basic) {
            // In the basic currency the rate typed does not count: 1.2 typed on a currency amount
            // of 50 still ends as rate 1 and amount 50.00, given two decimals.
            copy.SetFieldText(mov::ChangeRate, "1");
            copy.SetFieldText(mov::Amount, InFormat(decoded.currencyAmount, format));
        } else {
            // The search only makes sure that the currency is in the rate table; the values of the
            // row found are not used.
            if (!decoded.currency.HasText() || !LookupExchangeRate(decoded.currency, &rateRow))
                return false;
            // ConvertToBasicAmount takes rate and multiplier from a rate row, so one is made up
            // for this call with the rate typed and the multiplier of the transaction.
            TipoRiga entered;
            entered.SetFieldText(kFieldRateMult, decoded.multiplier);
            entered.SetFieldText(kFieldRate, rate);
            CStringA amount;
            ConvertToBasicAmount(&entered, decoded.currencyAmount, amount);
            copy.SetFieldText(mov::Amount, amount);
        }
        break;
    }
    case mov::ChangeCurrency: {
        CStringA currency = command;
        // Upper case comes before both the comparison and the search, so usd is looked up as USD.
        currency.MakeUpper();
        if (currency == basic) {
            copy.SetFieldText(mov::ChangeCurrency, currency);
            copy.SetFieldText(mov::ChangeRate, "1");
            // The multiplier belonged to the currency that was there before; the basic currency at
            // rate 1 has none.
            copy.RemoveField(mov::ChangeMult);
            copy.SetFieldText(mov::Amount, InFormat(decoded.currencyAmount, format));
        } else if (currency.HasText() && LookupExchangeRate(currency, &rateRow)) {
            // The currency amount is kept, while rate, multiplier and amount all come from the
            // same rate row and so agree with one another.
            CStringA amount;
            ConvertToBasicAmount(&rateRow, decoded.currencyAmount, amount);
            copy.SetFieldText(mov::ChangeCurrency, currency);
            copy.SetFieldText(mov::ChangeRate, rateRow.FieldText(kFieldRate));
            copy.SetFieldText(mov::ChangeMult, rateRow.FieldText(kFieldRateMult));
            copy.SetFieldText(mov::Amount, amount);
        } else {
            return true;  // no rate: nothing is written, and the command counts as done
        }
        break;
    }
    default: return false;
    }
    // The only place where the currency cases write. Each refusal has returned before this point,
    // so the row is replaced as a whole or not at all.
    return ReplaceRow(m_registrazioni, row, copy);
}

// ---- double click and caption ----

namespace {

// The prefix a cost-centre column puts in front of its code; 0 for an account column.
char AccountCellPrefix(int tableId, int field, bool accountsTable) {
    // These three tables share the mov columns, so one switch serves them. An account column
    // answers with a blank, and 0 is left for a cell that holds neither an account nor a cost
    // centre, which is how OpenCellDetail tells them apart.
    const bool rowTable =
        tableId == kIdTransactions || tableId == kIdVatReport || tableId == kIdAccountCard;
    if (rowTable) {
        switch (field) {
        case mov::CcThird: return ';';
        case mov::Cc1: return '.';
        case mov::Cc2: return ',';
        case mov::VatAccount:
        case mov::AcctDebit:
        case mov::AcctCredit:
        case mov::CardOffset: return ' ';
        default: break;
        }
    }
    if (accountsTable && field == conto::Account) return ' ';
    if (tableId == kIdVatCodes && field == kFieldVatCodeAccount) return ' ';
    return 0;
}

}  // namespace

void ContDoppiaBase::OpenCellDetail(KelDataWindow* window, int tableId, int row, int field) {
    KDTabDati* table = GetCartella() != nullptr ? GetCartella()->FindTable(tableId) : nullptr;
    if (table == nullptr) return;
    CStringA text = Cell(table, row, field);
    // A report built on the accounts table has its Account column too, so a double click there
    // opens the card as well.
    const bool accountsTable = tableId == kIdAccounts || table->GetReportBaseId() == kIdAccounts;
    if (const char prefix = AccountCellPrefix(tableId, field, accountsTable); prefix != 0) {
        CStringA account;
        // Brackets around a code are no part of it: [1000] opens the card of 1000.
        for (u32 i = 0; i < text.Length(); ++i)
            if (text.CharAt(i) != '[' && text.CharAt(i) != ']') account += text.CharAt(i);
        TakeMinusSign(account, 0);
        // The column holds the bare code, while the card is asked for with the prefix: P1 in the
        // first cost centre column becomes .P1. The sign has to be gone by now, or the prefix
        // would stand in front of it.
        if (prefix != ' ') account.Insert(CStringA(std::string(1, prefix)), 0);
        ShowAccountCard(account);
        return;
    }
    // Comes after the account columns, so a double click on VatAccount opens a card and not the
    // VAT summary.
    if (m_datiBase.conIva && NormalizeVatCellValue(tableId, field, text)) {
        RunVatSummary(text);
        return;
    }
    KelAction::OpenCellDetail(window, tableId, row, field);
}

bool ContDoppiaBase::GetRowCaption(int tableId, int row, CStringA& text) {
    KDTabDati* table = GetCartella() != nullptr ? GetCartella()->FindTable(tableId) : nullptr;
    if (table == nullptr) return KelAction::GetRowCaption(tableId, row, text);
    // Every table found gets its caption here, whatever its id; only an id without a table is left
    // to KelAction.
    return GetTransactionCaption(table, row, text);
}
