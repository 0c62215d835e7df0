#include "reports/schedaconto.h"

#include "accounting/accountinghelpers.h"
#include "accounting/accountingrows.h"
#include "accounting/amountarithmetic.h"
#include "accounting/cardrows.h"
#include "accounting/cardsheets.h"
#include "accounting/datibaseconta.h"
#include "accounting/eachrow.h"
#include "accounting/tableids.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "base/waittool.h"
#include "documents/kelcartella.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "doubleentry/tipomovdoppia.h"
#include "reports/importiscalati.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/listacontcampo.h"
#include "tables/rigalist.h"
#include "tables/stileriga.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"

namespace {

// Fields of the card table (120) that the card writes beyond the transaction's own.
enum : int {
    kOffset = 55, kOffsetDescription = 58, kDebit = 60, kCredit = 61, kBalance = 62,
    kCurDebit = 75, kCurCredit = 76, kCurBalance = 77, kCur2Debit = 78, kCur2Credit = 79,
    kCur2Balance = 80,
};

enum : int {
    kIdInitialBalance = 5107,
    kIdVatMark = 5109,
    kIdPeriodLabel = 5111,
    kIdAccountNotFound = 5156,
    kIdBalanceDiffers = 5154,
    kIdPreparing = 3130,
};

constexpr int kCardProtection = 1;
constexpr u32 kTotalsRowKind = 2;
constexpr int kErrorMark = 2;

void StepProgress() {
    if (WaitTool* tool = GetWaitTool()) tool->Step();
}

CStringA StripBrackets(CStringA text) {
    text.StripChar(false, '[');
    text.StripChar(true, ']');
    return text;
}

// The column of the transactions that names a cost centre by its prefix; 0 for an account.
int CostCentreColumn(char prefix) {
    switch (prefix) {
        case ';': return mov::CcThird;
        case '.': return mov::Cc1;
        case ',': return mov::Cc2;
        default: return 0;
    }
}

int CostCentreIndex(int column) {
    switch (column) {
        case mov::CcThird: return TipoMovDoppia::CcThird;
        case mov::Cc1: return TipoMovDoppia::Cc1;
        default: return TipoMovDoppia::Cc2;
    }
}

// The amounts a transaction that must not count leaves on its card row.
void RemoveCardAmounts(TipoRiga& row) {
    for (int f : {kDebit, kCredit, kCurDebit, kCurCredit, kCur2Debit, kCur2Credit}) row.RemoveField(f);
}

}  // namespace

SchedaContoDoppia::SchedaContoDoppia(ContDoppiaBase& kind)
    : m_kind(kind),
      m_base(kind.GetDatiBase()),
      m_card(kind.GetAccountCardTable()),
      m_accounts(kind.GetAccountsTable()),
      m_transactions(kind.GetTransactionsTable()),
      m_format(kind.GetAmountFormat()),
      m_currencyFormat(kind.GetDatiBase().formatoDivise),
      m_currencies(kind.GetDatiBase().conDivise != 0) {}

CStringA SchedaContoDoppia::Text(int stringId) const {
    KelCartella* doc = m_kind.GetCartella();
    return doc != nullptr ? doc->LoadString(stringId) : CStringA();
}

CStringA SchedaContoDoppia::AccountDescription(const CStringA& account) {
    CStringA description;
    int row = -1;
    if (m_accounts != nullptr && account.HasText() && m_accounts->FindRowByKey(conto::Account, account, row))
        m_accounts->GetCellText(row, conto::Description, description);
    return description;
}

void SchedaContoDoppia::Post(TipoRiga& row, bool credit, const CStringA& amount,
                             const CStringA& currencyAmount, const CStringA& currency) {
    row.CalcField(credit ? kCredit : kDebit, amount, m_format, kCalcAdd);
    if (!m_currencies) return;
    row.CalcField(credit ? kCurCredit : kCurDebit, currencyAmount, m_currencyFormat, kCalcAdd);
    CStringA second;
    m_kind.ConvertToCurrency2(currency, currencyAmount, amount, second);
    row.CalcField(credit ? kCur2Credit : kCur2Debit, second, m_currencyFormat, kCalcAdd);
}

void SchedaContoDoppia::PostCardDebit(TipoRiga& row, const CStringA& amount, const CStringA& currencyAmount,
                                      const CStringA& currency) {
    Post(row, false, amount, currencyAmount, currency);
}

void SchedaContoDoppia::PostCardCredit(TipoRiga& row, const CStringA& amount, const CStringA& currencyAmount,
                                       const CStringA& currency) {
    Post(row, true, amount, currencyAmount, currency);
}

int SchedaContoDoppia::AddCardOpeningRow(const CStringA& account) {
    if (m_base.soloPeriodoCorrente) m_period = FormatPeriod(m_base.periodoInizioCorrente, m_base.periodoFineCorrente);
    m_card->SetReportBaseId(kIdTransactions);
    m_card->GetRows().RemoveAll();
    if (m_accounts != nullptr) m_accounts->UpdateKeyIndex(false);

    CStringA title = account;
    title += " ";
    CStringA currency;
    int accountRow = -1;
    if (m_accounts != nullptr && m_accounts->FindRowByKey(conto::Account, account, accountRow)) {
        TipoRiga found;
        m_accounts->GetRow(accountRow, found);
        CStringA currencyOpening;
        if (m_currencies) {
            currency = found.FieldText(conto::Currency);
            currencyOpening = found.FieldText(conto::CurrencyOpen);
            if (currency.HasText()) title += currency + " ";
        }
        title += found.FieldText(conto::Description);
        const CStringA opening = found.FieldText(conto::Opening);
        if (opening.HasText() || currencyOpening.HasText()) {
            TipoRiga row;
            row.SetFieldText(kBalance, opening);
            if (m_currencies) {
                row.SetFieldText(kCurBalance, currencyOpening);
                CStringA second;
                m_kind.ConvertToCurrency2(currency, currencyOpening, opening, second);
                row.SetFieldText(kCur2Balance, second);
            }
            row.SetFieldText(mov::Description, Text(kIdInitialBalance));
            row.SetFieldText(mov::SysCod, "OPENING");
            MarkAsCardTotal(row);
            m_card->GetRows().AddRow(row);
        }
    } else {
        accountRow = -1;
        title += "[" + Text(kIdAccountNotFound) + "]";
    }

    TipoVisteList& views = m_card->GetViews();
    if (m_currencies)
        for (int f : {kCurDebit, kCurCredit, kCurBalance}) views.SetColumnHeader2(f, currency);
    m_card->SetName(title);
    m_card->SetPageTexts(title, CStringA());
    views.SetColumnHeader2(mov::Description,
                           m_base.soloPeriodoCorrente ? "[" + Text(kIdPeriodLabel) + m_period + "]" : CStringA());
    return accountRow;
}

namespace {

// What the grouping of rows reads of one transaction: its date, which accounts it names and
// what it posts on each valid side.
struct LatiGruppo {
    CStringA date, debit, credit;
    bool debitOk = false, creditOk = false, vatOk = false, vatInCredit = false;
    i64 debitAmount = 0, creditAmount = 0, vatAmount = 0;
};

}  // namespace

void SchedaContoDoppia::AddCardTransactionRows(const CStringA& account) {
    const RigaList& rows = m_transactions->GetRows();
    WaitToolAccess progress(rows.RowCount(), kIdPreparing);
    WaitTool* tool = GetWaitTool();
    // The progress names the account while the pass runs.
    const CStringA preparing = LoadResString(kIdPreparing);
    if (tool != nullptr) tool->SetLabel(preparing + " : " + account);
    const CStringA vatMark = Text(kIdVatMark);
    const int decimals = m_format.decimals;
    const bool withVat = m_base.conIva != 0;
    // Without foreign currencies a side is valid exactly when its account exists, so only the
    // rows on the card need decoding; with them every row is decoded.
    const bool quick = !m_currencies;
    const ContiEsistenti known(m_accounts);
    // A run of rows with one account each that together balance, on one date, is one group:
    // its rows name the account that opened it as their offset.
    i64 open = 0;
    CStringA groupDate, marker, vatAccount, amount;
    int openedBy = -1;
    LatiGruppo sides;
    TipoMovDoppia m(0);
    int i = 0;
    ForEachRowOf(rows, [&](const TipoRiga& stored, int) {
        const int index = i++;
        StepProgress();
        bool decoded = false;
        TipoRiga row;
        auto decode = [&] {
            if (decoded) return;
            row = stored;
            m.Clear(index);
            m_kind.ReadTransaction(&row, &m);
            decoded = true;
        };
        if (quick && stored.GetKind() != kTotalsRowKind) {
            stored.GetFieldText(mov::Date, sides.date);
            stored.GetFieldText(mov::AcctDebit, sides.debit);
            stored.GetFieldText(mov::AcctCredit, sides.credit);
            sides.debitOk = known.Has(sides.debit.View());
            sides.creditOk = known.Has(sides.credit.View());
            sides.debitAmount = sides.creditAmount = sides.vatAmount = 0;
            if (sides.debitOk) {
                stored.GetFieldText(mov::DebitPosting, amount);
                sides.debitAmount = ScaledAmount(amount.View(), decimals);
            }
            if (sides.creditOk) {
                stored.GetFieldText(mov::CreditPosting, amount);
                sides.creditAmount = ScaledAmount(amount.View(), decimals);
            }
            sides.vatOk = false;
            if (withVat) {
                stored.GetFieldText(mov::VatAccount, vatAccount);
                sides.vatInCredit = TakeMinusSign(vatAccount, 0);
                sides.vatOk = known.Has(vatAccount.View());
                if (sides.vatOk) {
                    stored.GetFieldText(mov::VatPosted, amount);
                    TakeMinusSign(amount, 0);
                    sides.vatAmount = ScaledAmount(amount.View(), decimals);
                }
            } else {
                vatAccount.Clear();
            }
        } else {
            decode();
            sides.date = m.date;
            sides.debit = m.debitAccount;
            sides.credit = m.creditAccount;
            sides.debitOk = m.debitOk != 0;
            sides.creditOk = m.creditOk != 0;
            sides.vatOk = m.vatOk != 0;
            sides.vatInCredit = m.vatInCredit != 0;
            sides.debitAmount = ScaledAmount(m.debitAmount.View(), decimals);
            sides.creditAmount = ScaledAmount(m.creditAmount.View(), decimals);
            sides.vatAmount = ScaledAmount(m.vatAmount.View(), decimals);
            vatAccount = m.vatAccount;
        }

        if (!SameText(sides.date, groupDate) || open == 0) {
            marker.Clear();
            openedBy = -1;
            open = 0;
        }
        const bool hasDebit = sides.debit.HasText(), hasCredit = sides.credit.HasText();
        if (hasDebit && hasCredit) {
            marker.Clear();
            openedBy = -1;
            open = 0;
        } else if (hasDebit && open == 0) {
            marker = "[" + sides.debit + "]";
            openedBy = index;
            groupDate = sides.date;
        } else if (hasCredit && open == 0) {
            marker = "[" + sides.credit + "]";
            openedBy = index;
            groupDate = sides.date;
        }
        if (sides.debitOk) open += sides.debitAmount;
        if (sides.creditOk) open -= sides.creditAmount;
        if (sides.vatOk) open += sides.vatInCredit ? -sides.vatAmount : sides.vatAmount;

        const bool onDebit = hasDebit && SameText(sides.debit, account);
        const bool onCredit = hasCredit && SameText(sides.credit, account);
        const bool onVat = vatAccount.HasText() && SameText(vatAccount, account);
        if (!onDebit && !onCredit && !onVat) return;
        decode();

        auto offsetOf = [&](const CStringA& other) {
            if (other.HasText()) return other;
            return openedBy == index ? CStringA("[*]") : marker;
        };
        CStringA offset;
        bool marked = false;
        if (onDebit) {
            offset = offsetOf(m.creditAccount);
            if (!m.debitOk)
                marked = true;
            else
                PostCardDebit(row, m.debitAmount, m.debitCurrencyAmount, m.debitCurrency);
        }
        if (onCredit) {
            offset = offsetOf(m.debitAccount);
            if (!m.creditOk)
                marked = true;
            else
                PostCardCredit(row, m.creditAmount, m.creditCurrencyAmount, m.creditCurrency);
        }
        if (onVat) {
            if (!m.vatOk) {
                marked = true;
            } else {
                row.SetFieldText(mov::Description, vatMark + row.FieldText(mov::Description));
                if (m.vatInCredit)
                    PostCardCredit(row, m.vatAmount, m.vatAmount, m_base.DivisaBase);
                else
                    PostCardDebit(row, m.vatAmount, m.vatAmount, m_base.DivisaBase);
            }
        }
        if (m.notRegistered) RemoveCardAmounts(row);
        row.SetProtection(kCardProtection);
        row.SetPageBreak(false);
        row.SetOriginalRow(index);
        row.SetFieldText(kOffset, offset);
        row.SetFieldText(kOffsetDescription, AccountDescription(StripBrackets(offset)));
        if (marked) row.SetMark(kErrorMark);
        FillValueDateFromDocDate(row);
        m_card->GetRows().AddRow(row);
    });
    if (tool != nullptr) tool->SetLabel(preparing);
}

void SchedaContoDoppia::AddCostCentreRows(const CStringA& code, int column) {
    const RigaList& rows = m_transactions->GetRows();
    WaitToolAccess progress(rows.RowCount(), kIdPreparing);
    // A prefix alone names no cost centre: it would match every row without one.
    if (!code.HasText()) return;
    const int index = CostCentreIndex(column);
    TipoMovDoppia m(0);
    for (int i = 0; i < rows.RowCount(); ++i) {
        StepProgress();
        CStringA cell;
        rows.GetCellText(i, column, cell);
        const bool credit = cell.HasText() && cell.CharAt(0) == '-';
        if (credit) cell.DeleteFirst();
        if (cell != code) continue;
        TipoRiga row;
        if (!rows.GetRow(i, row)) continue;
        m.Clear(i);
        m_kind.ReadTransaction(&row, &m);
        const TipoMovDoppia::CentroCosto& cc = m.costCentres[index];
        if (!cc.error) {
            if (credit) PostCardCredit(row, m.amount, cc.amountInCurrency, cc.currency);
            else PostCardDebit(row, m.amount, cc.amountInCurrency, cc.currency);
        }
        if (m.notRegistered) RemoveCardAmounts(row);
        row.SetProtection(kCardProtection);
        row.SetOriginalRow(i);
        if (cc.error) row.SetMark(kErrorMark);
        FillValueDateFromDocDate(row);
        m_card->GetRows().AddRow(row);
    }
}

void SchedaContoDoppia::ComputeCardBalances(int accountRow) {
    DatiBaseConta& d = m_base;
    SortCardRows(*m_card, d, mov::Date);
    d.schedaConRighe = 0;
    RigaList& rows = m_card->GetRows();
    WaitToolAccess progress(rows.RowCount(), kIdPreparing);
    CStringA running, runningCur, runningCur2;
    TipoRiga totals;
    for (int i = 0; i < rows.RowCount();) {
        StepProgress();
        TipoRiga row;
        rows.GetRow(i, row);
        const CStringA date = row.FieldText(mov::Date);
        const bool inPeriod = IsInCardPeriod(d, date);
        row.CalcField(kBalance, running, m_format, kCalcAdd);
        for (auto [field, sign] : {std::pair{kDebit, kCalcAdd}, std::pair{kCredit, kCalcSubtract}}) {
            const CStringA amount = row.FieldText(field);
            if (!amount.HasText()) continue;
            row.CalcField(kBalance, amount, m_format, sign);
            if (inPeriod) totals.CalcField(field, amount, m_format, kCalcAdd);
        }
        running = row.FieldText(kBalance);
        if (m_currencies) {
            row.CalcField(kCurBalance, runningCur, m_currencyFormat, kCalcAdd);
            row.CalcField(kCur2Balance, runningCur2, m_currencyFormat, kCalcAdd);
            const struct {
                int amount, second, sign;
            } sides[] = {{kCurDebit, kCur2Debit, kCalcAdd}, {kCurCredit, kCur2Credit, kCalcSubtract}};
            for (const auto& s : sides) {
                const CStringA amount = row.FieldText(s.amount);
                if (!amount.HasText()) continue;
                const CStringA second = row.FieldText(s.second);
                row.CalcField(kCurBalance, amount, m_currencyFormat, s.sign);
                row.CalcField(kCur2Balance, second, m_currencyFormat, s.sign);
                if (inPeriod) {
                    totals.CalcField(s.amount, amount, m_currencyFormat, kCalcAdd);
                    totals.CalcField(s.second, second, m_currencyFormat, kCalcAdd);
                }
            }
            runningCur = row.FieldText(kCurBalance);
            runningCur2 = row.FieldText(kCur2Balance);
        }
        if (inPeriod) {
            d.schedaConRighe = 1;
            (void)rows.SetRow(i, row);
            ++i;
        } else {
            // Its amounts stay in the running balance: the first row of the period brings
            // them forward.
            rows.RemoveRow(i);
        }
    }
    progress.End();

    MakeCardTotalsRow(totals, m_kind.GetCartella(), d);
    rows.AddRow(totals);

    if (accountRow < 0 || d.soloPeriodoCorrente || m_accounts == nullptr) return;
    CStringA account, balance, currencyBalance;
    m_accounts->GetCellText(accountRow, conto::Account, account);
    m_accounts->GetCellText(accountRow, conto::Balance, balance);
    m_accounts->GetCellText(accountRow, conto::CurrencyBalance, currencyBalance);
    auto differs = [&](bool check) {
        if (!check) return;
        d.DeveRicalcolareTutto = 1;
        if (MsgMgr* messages = GetMsgMgr())
            messages->ShowItemMessageAt(m_accounts, account, kIdBalanceDiffers, Posizione(-1, -1));
    };
    differs(running != balance);
    if (m_currencies) differs(runningCur != currencyBalance);
}

void BuildAccountCard(ContDoppiaBase& kind, const CStringA& account) {
    DatiBaseConta& base = kind.GetDatiBase();
    base.schedaConRighe = 0;
    if (kind.GetAccountCardTable() == nullptr || kind.GetTransactionsTable() == nullptr) return;
    kind.RefreshCurrency2Rate();
    SchedaContoDoppia card(kind);
    int accountRow = -1;
    const int column = CostCentreColumn(account.CharAt(0));
    accountRow = card.AddCardOpeningRow(account);
    if (column != 0) {
        CStringA code = account;
        code.DeleteFirst();
        card.AddCostCentreRows(code, column);
    } else {
        card.AddCardTransactionRows(account);
    }
    card.ComputeCardBalances(accountRow);
}

void ShowAccountCard(ContDoppiaBase& kind, CStringA account) {
    KelCartella* doc = kind.GetCartella();
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    if (window == nullptr || kind.GetAccountCardTable() == nullptr) return;
    DatiBaseConta& base = kind.GetDatiBase();
    if (!account.HasText()) {
        ListaContCampo choices;
        ListAccountChoices(kind.GetAccountsTable(), choices);
        window->GetCurrentCellText(account);
        if (!ShowAccountCardSheet(account, doc, base, &choices)) return;
    }
    base.UseOneCardSelection();
    account.MakeUpper();
    kind.GetAccountCardTable()->SetVisible(true);
    BuildAccountCard(kind, account);
    window->ShowTable(kIdAccountCard, -1, -1, -1);
    if (KelDataView* view = window->GetCurrentView()) view->CalculateRowHeights(0);
    if (KelWinMgr* windows = GetWinMgr())
        windows->RefreshDocumentWindows(doc, KelWinMgr::RefreshViewAndCaption, 0, 0);
}
