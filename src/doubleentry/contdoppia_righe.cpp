// The row hooks of the double-entry kind: every write into its tables takes the old values out
// of the dependent amounts before it and puts the new ones in after it, so that balances,
// totals rows and the running differences stay exact while the user types.
#include "accounting/accountingcolumns.h"
#include "accounting/accountinghelpers.h"
#include "accounting/amountarithmetic.h"
#include "accounting/eachrow.h"
#include "accounting/modificheriga.h"
#include "accounting/smartfill.h"
#include "accounting/tableids.h"
#include "base/msgmgr.h"
#include "base/waittool.h"
#include "documents/kelcartella.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "doubleentry/ricontrollomovimenti.h"
#include "doubleentry/ritiromovimenti.h"
#include "doubleentry/tipocontidoppia.h"
#include "doubleentry/tipomovdoppia.h"
#include "tables/kdtabdati.h"
#include "tables/keldataunit.h"
#include "tables/keldataview.h"
#include "tables/rigalist.h"
#include "tables/stacknotifychange.h"
#include "tables/tiporiga.h"

#include <initializer_list>
#include <iterator>

namespace {

// A calculated write of the hooks. Only the change guard can refuse it, and the guard reports
// its refusal itself, so the hook goes on with the other amounts.
void Calc(KDTabDati& table, int row, int field, const CStringA& operand, DecimalFormat format,
          int op) {
    (void)table.CalcCell(row, field, operand, format, op);
}

bool OneOf(int column, std::initializer_list<int> columns) {
    for (int c : columns)
        if (c == column) return true;
    return false;
}

// The first row whose field holds key, through the table's index when it is kept over that
// field. A hit is checked against the row, since rows may move before the index hears of it.
int FindByKey(KDTabDati* table, int field, const CStringA& key) {
    if (table == nullptr || !key.HasText()) return -1;
    int row = -1;
    if (table->GetKeyColumn() == field && table->FindRowByKey(field, key, row)) {
        CStringA held;
        if (table->GetCellText(row, field, held) && held.View() == key.View()) return row;
        table->UpdateKeyIndex(true);
        if (table->FindRowByKey(field, key, row)) return row;
    }
    return table->GetRows().FindRow(field, key, row) ? row : -1;
}

void Notify(KDTabDati* table, int code, int first, int second) {
    if (KelDataViewMgr* views = GetDataViewMgr()) views->NotifyViews(table, code, first, second);
}

}  // namespace

int ContDoppiaBase::FindAccountRow(const CStringA& account, const TabelleControllo* tables) {
    // The accounts were read when the recheck began, and no account row moves during it.
    if (tables != nullptr) return tables->FindAccount(account);
    return FindByKey(m_conti, conto::Account, account);
}

const TabelleControllo::Conto& ContDoppiaBase::AccountAt(int row, const TabelleControllo* tables) {
    if (tables != nullptr) return tables->AccountAt(row);
    m_accountRead = TabelleControllo::Conto();
    if (m_conti == nullptr || row < 0 || row >= m_conti->RowCount()) return m_accountRead;
    CStringA klass;
    m_conti->GetCellText(row, conto::BClass, klass);
    m_accountRead.klass = klass.ToInt();
    m_conti->GetCellText(row, conto::Currency, m_accountRead.currency);
    m_conti->GetCellText(row, conto::Description, m_accountRead.description);
    return m_accountRead;
}
int ContDoppiaBase::FindVatCodeRow(const CStringA& code) {
    return FindByKey(m_codiciIva, kFieldVatCodeCode, code);
}
int ContDoppiaBase::FindTotalsRow(const CStringA& group) {
    return FindByKey(m_totali, tot::Group, group);
}

// ---- dispatch ----

void ContDoppiaBase::OnRowChange(bool after, int tableId, int row, int column) {
    switch (tableId) {
    case kIdAccounts: OnAccountRowChange(after, row, column); break;
    case kIdTransactions: OnTransactionRowChange(after, row, column); break;
    case kIdVatCodes: OnVatCodeRowChange(after, row, column); break;
    case kIdTotals: OnTotalsRowChange(after, row, column); break;
    default: break;
    }
}

// ---- accounts ----

void ContDoppiaBase::OnAccountRowChange(bool after, int row, int column) {
    if (m_datiBase.conDivise)
        OnAccountRowChangeCurrency(after, row, column);
    else
        OnAccountRowChangeSimple(after, row, column);
}

// The totals row of the account's class gets the amount in or out of field; a class that is
// no totals row leaves the totals alone.
void ContDoppiaBase::AccountTotalsRowMove(const TipoRiga& account, int field,
                                          const CStringA& amount, bool add) {
    if (m_totali == nullptr || !amount.HasText()) return;
    const int totalsRow = FindTotalsRow(account.FieldText(conto::BClass));
    if (totalsRow >= 0)
        Calc(*m_totali, totalsRow, field, amount, GetAmountFormat(),
             add ? kCalcAdd : kCalcSubtract);
}

namespace {

// Marked before the messages: a box's loop may change the row, whose own hook marks it then.
void MarkAndReport(ContDoppiaBase& kind, KDTabDati* accounts, TipoContiDoppia& record) {
    TipoRiga current;
    if (accounts->GetRow(record.row, current) && current.GetStatus() != record.level)
        accounts->SetRowMark(record.row, record.level);
    kind.ReportAccountErrors(accounts, &record);
}

}  // namespace

void ContDoppiaBase::OnAccountRowChangeSimple(bool after, int row, int column) {
    if (m_conti == nullptr || !OneOf(column, {conto::Group, conto::Account, conto::BClass,
                                              conto::Gr, conto::Opening, conto::Balance, -1}))
        return;
    TipoRiga copy;
    if (!m_conti->GetRow(row, copy)) return;
    const DecimalFormat format = GetAmountFormat();
    const int op = after ? kCalcAdd : kCalcSubtract;
    TipoContiDoppia record(row);
    if (column != conto::Balance) ReadAccount(m_conti, &copy, &record);
    const CStringA opening = copy.FieldText(conto::Opening);
    const bool wholeOrClass = column == -1 || column == conto::BClass;
    if (wholeOrClass && record.HasValidClass())
        AddAmount(m_datiBase.DifferenzaSaldiIniziali, opening, op, format);
    if (column == conto::Opening) {
        Calc(*m_conti, row, conto::Balance, opening, format, op);
        if (record.HasValidClass())
            AddAmount(m_datiBase.DifferenzaSaldiIniziali, opening, op, format);
    }
    if (wholeOrClass || column == conto::Gr || column == conto::Balance)
        m_datiBase.DeveRicalcolareTotali = 1;
    if (wholeOrClass || column == conto::Opening)
        AccountTotalsRowMove(copy, tot::Opening, opening, after);
    if (wholeOrClass || column == conto::Balance)
        AccountTotalsRowMove(copy, tot::Balance, copy.FieldText(conto::Balance), after);
    if (after && column != conto::Balance) MarkAndReport(*this, m_conti, record);
}

// OPENING is derived here from CURRENCY_OPEN, so the currency columns drive it.
void ContDoppiaBase::OnAccountRowChangeCurrency(bool after, int row, int column) {
    if (m_conti == nullptr ||
        !OneOf(column, {conto::Group, conto::Account, conto::BClass, conto::Gr, conto::Balance,
                        conto::Currency, conto::CurrencyOpen, -1}))
        return;
    TipoRiga copy;
    if (!m_conti->GetRow(row, copy)) return;
    const DecimalFormat format = GetAmountFormat();
    const DecimalFormat currencyFormat = m_datiBase.formatoDivise;
    const int op = after ? kCalcAdd : kCalcSubtract;
    TipoContiDoppia record(row);
    bool validClass;
    if (column == conto::Balance) {
        const int klass = copy.FieldText(conto::BClass).ToInt();
        validClass = klass >= 1 && klass <= 4;
    } else {
        ReadAccount(m_conti, &copy, &record);
        validClass = record.HasValidClass();
    }
    const CStringA opening = copy.FieldText(conto::Opening);
    const bool wholeOrClass = column == -1 || column == conto::BClass;
    if (wholeOrClass && validClass)
        AddAmount(m_datiBase.DifferenzaSaldiIniziali, opening, op, format);
    if (column == conto::Currency || column == conto::CurrencyOpen) {
        const CStringA currencyOpening = copy.FieldText(conto::CurrencyOpen);
        if (!after) {
            Calc(*m_conti, row, conto::CurrencyBalance, currencyOpening, currencyFormat,
                 kCalcSubtract);
            Calc(*m_conti, row, conto::Balance, opening, format, kCalcSubtract);
            if (validClass)
                AddAmount(m_datiBase.DifferenzaSaldiIniziali, opening, kCalcSubtract, format);
            AccountTotalsRowMove(copy, tot::Opening, opening, false);
        } else if (record.errors[TipoContiDoppia::ErrCurrencyMissing]) {
            Calc(*m_conti, row, conto::CurrencyBalance, currencyOpening, currencyFormat, kCalcAdd);
            Calc(*m_conti, row, conto::Opening, CStringA(), format, kCalcRemove);
        } else {
            const CStringA basic = record.openingBasic;
            Calc(*m_conti, row, conto::CurrencyBalance, currencyOpening, currencyFormat, kCalcAdd);
            Calc(*m_conti, row, conto::Opening, basic, format,
                 basic.HasText() ? kCalcSet : kCalcRemove);
            Calc(*m_conti, row, conto::Balance, basic, format, kCalcAdd);
            if (validClass) AddAmount(m_datiBase.DifferenzaSaldiIniziali, basic, kCalcAdd, format);
            AccountTotalsRowMove(copy, tot::Opening, basic, true);
        }
    }
    // A class change moves the opening between totals rows as in the simple variant, so no
    // false imbalance waits for a recheck.
    if (wholeOrClass) AccountTotalsRowMove(copy, tot::Opening, opening, after);
    if (wholeOrClass || column == conto::Balance) {
        m_datiBase.DeveRicalcolareTotali = 1;
        AccountTotalsRowMove(copy, tot::Balance, copy.FieldText(conto::Balance), after);
    }
    if (column == conto::Gr) m_datiBase.DeveRicalcolareTotali = 1;
    if (after && column != conto::Balance) MarkAndReport(*this, m_conti, record);
}

// ---- transactions ----

void ContDoppiaBase::OnTransactionRowChange(bool after, int row, int column) {
    if (m_registrazioni == nullptr ||
        !OneOf(column, {mov::Date, mov::Cc1, mov::Cc2, mov::CcThird, mov::VatCode, mov::VatPercCc,
                        mov::VatPercExempt, mov::AcctDebit, mov::AcctCredit, mov::Amount,
                        mov::ChangeCurrency, mov::CurrencyAmt, mov::ChangeRate, -1}))
        return;
    TipoMovDoppia record(row);
    if (after) {
        CompleteTransactionRow(row, CurrencyCodeChanged(row, column) ? column : -1, record);
    } else {
        TipoRiga copy;
        if (!m_registrazioni->GetRow(row, copy)) return;
        if (column == mov::ChangeCurrency)
            m_currencyBeforeWrite = {row, copy.FieldText(mov::ChangeCurrency)};
        ReadTransaction(&copy, &record);
    }
    if (!record.notRegistered) PostTransaction(record, after);
}

// Any other column counts as changed. The currency cell written with the code it held reads
// as a change of the whole row: nothing of its rate is taken from the rate table.
bool ContDoppiaBase::CurrencyCodeChanged(int row, int column) {
    if (column != mov::ChangeCurrency) return true;
    const CodiceDivisaPrima before = m_currencyBeforeWrite;
    m_currencyBeforeWrite = CodiceDivisaPrima();
    CStringA now;
    m_registrazioni->GetCellText(row, mov::ChangeCurrency, now);
    return before.row != row || before.code != now;
}

void ContDoppiaBase::PostTransaction(TipoMovDoppia& record, bool after) {
    if (m_datiBase.conIva) PostVat(&record, after);
    PostDebit(&record, after);
    PostCredit(&record, after);
    PostCostCentreThird(&record, after);
    PostCostCentre1(&record, after);
    PostCostCentre2(&record, after);
}

// ---- all the transactions at once ----

void ContDoppiaBase::NotifyAllRowsChanging(int tableId, int rows) {
    if (tableId == kIdTransactions && m_registrazioni != nullptr && m_conti != nullptr &&
        rows == m_registrazioni->RowCount() && RitiroMovimenti(*this).Run())
        return;
    ContabilitaBase::NotifyAllRowsChanging(tableId, rows);
}

void ContDoppiaBase::NotifyAllRowsChanged(int tableId, int rows) {
    if (tableId != kIdTransactions || m_registrazioni == nullptr || m_conti == nullptr ||
        rows != m_registrazioni->RowCount() || GetCartella() == nullptr) {
        ContabilitaBase::NotifyAllRowsChanged(tableId, rows);
        return;
    }
    // The recheck's replay, which shares the rows with helper threads only while their views
    // hear nothing: they hear of the whole table once at the end instead.
    const bool told = m_registrazioni->GetNotifyViews();
    int failedRow = -1;
    bool exact = true;
    bool whole;
    {
        NotificheSospese quiet(*m_registrazioni);
        whole = RicontrolloMovimenti(*this, true).Run(failedRow, exact);
    }
    // A row the change guard refused was left out, as its hook would have been; the rows
    // after it go through their hooks.
    if (!whole) {
        WaitTool* progress = GetWaitTool();
        for (int r = failedRow + 1; r < m_registrazioni->RowCount(); ++r) {
            NotifyRowChanged(kIdTransactions, r);
            if (progress != nullptr) progress->Step(1);
        }
    }
    if (told) Notify(m_registrazioni, HintTableChanged, 0, 0);
}

namespace {

// The fields whose change the views hear of one by one when the mark stayed.
constexpr int kToldFields[] = {
    mov::LockNum,      mov::LockAmt,       mov::LockCrcProgr,  mov::LockCrcLine,
    mov::VatTaxable,   mov::VatAccount,    mov::VatRate,       mov::VatRateEff,
    mov::VatAmount,    mov::VatPosted,     mov::DebitPosting,  mov::CreditPosting,
    mov::Amount,       mov::ChangeMult,    mov::ChangeRate,    mov::ChangeCurrency,
    mov::AcctDebitDes, mov::AcctCreditDes, mov::VatAccountDes,
};

}  // namespace

void ContDoppiaBase::CompleteTransactionRow(int row, int column, TipoMovDoppia& record) {
    TipoRiga copy;
    if (!m_registrazioni->GetRow(row, copy)) return;
    const TipoRiga stored(copy);
    const Completamento done = CompleteTransactionCopy(copy, column, record, KeptTables());
    // The row goes back before its messages: a box's loop may change it, and that change stays.
    if (done.changed || done.markChanged) {
        (void)m_registrazioni->SetRow(row, copy);  // the row was read from there a moment ago
        if (done.markChanged) {
            Notify(m_registrazioni, HintRowsChanged, row, 0);
        } else if (m_registrazioni->GetNotifyViews() && GetDataViewMgr() != nullptr) {
            // A recheck silences the table: comparing some twenty fields per row would tell no one.
            for (int f : kToldFields)
                if (copy.FieldText(f) != stored.FieldText(f))
                    Notify(m_registrazioni, HintCellChanged, row, f);
        }
    }
    ReportCompletedTransaction(record, done.vatAboveAmount);
}

void ContDoppiaBase::ReportCompletedTransaction(TipoMovDoppia& record, bool vatAboveAmount) {
    if (vatAboveAmount)
        if (MsgMgr* messages = GetMsgMgr(); messages != nullptr)
            messages->ShowMessageAt(m_registrazioni, 5151, Posizione(record.row, -1));
    ReportTransactionErrors(m_registrazioni, &record);
}

// The currency amount or code typed, or a row whose currency amount never got its amount (its
// rate was missing when it was typed): any change of the row and a recheck alike complete it.
bool ContDoppiaBase::TakesCurrencyFromRates(const TipoRiga& row, int column) const {
    if (column == mov::CurrencyAmt || column == mov::ChangeCurrency) return true;
    return row.FieldText(mov::CurrencyAmt).HasText() && !row.FieldText(mov::Amount).HasText();
}

void ContDoppiaBase::WorkOutTransactions(RigaList& rows, KDTabDati* vatCodes) {
    if (m_conti == nullptr) return;
    TabelleControllo tables;
    tables.Load(*m_conti, vatCodes);
    const TipoMovDoppia cleared{0};
    ForEachRowOf(rows, [&](TipoRiga& row, int) {
        TipoMovDoppia record = cleared;
        CompleteTransactionCopy(row, -1, record, &tables);
    });
}

ContDoppiaBase::Completamento ContDoppiaBase::CompleteTransactionCopy(
    TipoRiga& copy, int column, TipoMovDoppia& record, const TabelleControllo* tables) {
    Completamento done;
    // Lock values without the lock (a pasted or merged row's) seal nothing of this book.
    done.changed = ClearRowLock(copy);
    const bool kept = KeepsWorkedOutCells(copy);
    if (!kept) {
        if (m_datiBase.conDivise && TakesCurrencyFromRates(copy, column)) {
            const int refreshed[] = {mov::ChangeCurrency, mov::ChangeRate, mov::ChangeMult,
                                     mov::Amount};
            CStringA before[std::size(refreshed)];
            for (size_t i = 0; i < std::size(refreshed); ++i)
                before[i] = copy.FieldText(refreshed[i]);
            // The rate and multiplier of the currency before are no rate of the one typed.
            if (column == mov::ChangeCurrency)
                for (int f : {mov::ChangeRate, mov::ChangeMult}) copy.RemoveField(f);
            RefreshTransactionCurrency(&copy, record.row);
            for (size_t i = 0; i < std::size(refreshed); ++i)
                done.changed = done.changed || copy.FieldText(refreshed[i]) != before[i];
        }
    }
    // The computed cells are written in one pass at the end; a row that comes out as it was
    // stored is not written back.
    ModificheRiga fields(copy);
    if (!kept) {
        if (m_datiBase.conIva) {
            done.vatAboveAmount = !ComputeTransactionVat(fields, tables);
        } else {
            const CStringA amount = fields.FieldText(mov::Amount);
            for (int f : {mov::DebitPosting, mov::CreditPosting})
                if (!fields.FieldEquals(f, amount.View())) fields.SetFieldText(f, amount);
        }
    }
    ReadTransaction(fields, copy.GetKind(), &record, tables);
    done.markChanged = copy.GetStatus() != record.level;
    if (done.markChanged) copy.SetMark(record.level);
    const CStringA marker = record.notRegistered ? "1" : "";
    if (!fields.FieldEquals(mov::NotRegistered, marker.View()))
        fields.SetFieldText(mov::NotRegistered, marker);
    if (!kept) {
        const struct {
            int accountRow, field;
        } descriptions[] = {
            {record.debitRow, mov::AcctDebitDes},
            {record.creditRow, mov::AcctCreditDes},
            {record.vatAccountRow, mov::VatAccountDes},
            {record.costCentres[TipoMovDoppia::CcThird].row, mov::CcThirdDes},
        };
        for (const auto& d : descriptions) {
            if (d.accountRow < 0) continue;
            const CStringA& description = AccountAt(d.accountRow, tables).description;
            if (!fields.FieldEquals(d.field, description.View()))
                fields.SetFieldText(d.field, description);
        }
    }
    if (fields.Apply()) done.changed = true;
    return done;
}

// ---- VAT codes and totals ----

void ContDoppiaBase::OnVatCodeRowChange(bool after, int row, int column) {
    if (!after || m_codiciIva == nullptr || (column != -1 && column != kFieldVatCodeAccount))
        return;
    CStringA account;
    m_codiciIva->GetCellText(row, kFieldVatCodeAccount, account);
    MsgMgr* messages = GetMsgMgr();
    if (!account.HasText() || messages == nullptr) return;
    const int accountRow = FindAccountRow(account);
    if (accountRow < 0) {
        messages->ShowItemMessageAt(m_codiciIva, account, 5155, Posizione(row, -1));
        return;
    }
    CStringA currency;
    if (m_datiBase.conDivise && m_conti->GetCellText(accountRow, conto::Currency, currency) &&
        currency != m_datiBase.DivisaBase)
        messages->ShowItemMessageAt(m_codiciIva, account, 9538, Posizione(row, -1));
}

void ContDoppiaBase::OnTotalsRowChange(bool after, int row, int column) {
    if (m_totali == nullptr || (column != tot::Opening && column != tot::Balance)) return;
    int subtotal;
    switch (row) {
    case tot::Class1:
    case tot::Class2: subtotal = tot::Result01; break;
    case tot::Class3:
    case tot::Class4: subtotal = tot::Result02; break;
    default: return;
    }
    CStringA amount;
    m_totali->GetCellText(row, column, amount);
    if (!amount.HasText()) return;
    const int op = after ? kCalcAdd : kCalcSubtract;
    Calc(*m_totali, subtotal, column, amount, GetAmountFormat(), op);
    Calc(*m_totali, tot::Result00, column, amount, GetAmountFormat(), op);
}

// ---- typed text ----

namespace {

void TrimBlanks(CStringA& text) { text.Trim(' '); }

void DropLeading(CStringA& text, char c) {
    while (text.HasText() && text.CharAt(0) == c) text.DeleteFirst();
}

}  // namespace

// A typed date completes as the bar's proposal does, so "0503" and "5.3" take the same year.
RiferimentoData ContDoppiaBase::DateInputReference(int tableId, int row, int field) const {
    if (tableId != kIdTransactions || field != mov::Date || m_registrazioni == nullptr) return {};
    return ::DateInputReference(m_registrazioni, m_datiBase, row);
}

bool ContDoppiaBase::RefusesZero(int tableId, int field) const {
    return RateTableRefusesZero(tableId, field);
}

bool ContDoppiaBase::KeepsZero(int tableId, int field) const { return RateTableKeepsZero(tableId, field); }

bool ContDoppiaBase::IsRowKeyDate(int tableId, int field) const { return RateTableKeyDate(tableId, field); }

bool ContDoppiaBase::AdjustCellInput(int tableId, int field, CStringA& text) {
    ContabilitaBase::AdjustCellInput(tableId, field, text);
    const bool transactionKey = tableId == kIdTransactions &&
                                OneOf(field, {mov::Cc1, mov::Cc2, mov::CcThird, mov::VatAccount,
                                              mov::AcctDebit, mov::AcctCredit});
    const bool trimmed =
        transactionKey ||
        (tableId == kIdAccounts && OneOf(field, {conto::Group, conto::Account, conto::BClass,
                                                 conto::Gr, conto::Gr1, conto::Gr2})) ||
        (tableId == kIdExchangeRates && OneOf(field, {kFieldRateCurrency, kFieldRateReference}));
    if (trimmed) TrimBlanks(text);
    // The cost-centre prefixes are the program's to add.
    if (transactionKey) {
        DropLeading(text, '.');
        DropLeading(text, ',');
        DropLeading(text, ';');
    }
    if (tableId == kIdVatCodes && field == kFieldVatCodeAccount) {
        DropLeading(text, '-');
        CStringA kept;
        for (u32 i = 0; i < text.Length(); ++i)
            if (text.CharAt(i) != '[' && text.CharAt(i) != ']') kept.AppendChar(text.CharAt(i), 16);
        text = kept;
    }
    return true;
}

void ContDoppiaBase::SmartFill(int tableId, int row, int field, CStringA typed) {
    typed.MakeUpper();
    auto rows = [](KDTabDati* table) { return table != nullptr ? &table->GetRows() : nullptr; };
    auto currencies = [&] {
        if (m_cambi != nullptr)
            SmartFillRateCurrencies(typed, m_datiBase, m_cambi);
        else
            SmartFillDocumentCurrencies(typed, m_datiBase);
    };
    if (tableId == kIdAccounts) {
        if (field == conto::BClass)
            ShowSmartFillList(rows(m_totali), typed, tot::Group, tot::Description, "", "", "");
        else if (field == conto::Gr)
            ShowSmartFillList(rows(m_conti), typed, conto::Group, conto::Description, "", "", "");
        else if (field == conto::Currency)
            currencies();
        return;
    }
    if (tableId == kIdTransactions) {
        switch (field) {
        case mov::AcctDebit:
        case mov::AcctCredit: SmartFillAccounts(typed, 0, m_conti); break;
        case mov::Cc1: SmartFillAccounts(typed, '.', m_conti); break;
        case mov::Cc2: SmartFillAccounts(typed, ',', m_conti); break;
        case mov::CcThird: SmartFillAccounts(typed, ';', m_conti); break;
        case mov::VatCode:
            ShowSmartFillList(rows(m_codiciIva), typed, kFieldVatCodeCode, kFieldVatCodeDescription,
                              "", "", "");
            break;
        case mov::Doc:
            ShowKeyPrefixMatches(m_registrazioni, typed, mov::Doc, mov::Description);
            break;
        case mov::Description:
            ShowSmartFillList(rows(m_registrazioni), typed, mov::Description, mov::Description, "",
                              "", "");
            break;
        case mov::ChangeCurrency: currencies(); break;
        case mov::Date: CompleteDateInput(m_registrazioni, m_datiBase, typed, row); break;
        default: break;
        }
        return;
    }
    if (tableId == kIdVatCodes && field == kFieldVatCodeAccount)
        SmartFillAccounts(typed, 0, m_conti);
}
