// What the table engine asks of the cash book around every write: the typed text normalised,
// the row hooks before and after, typing help, and the amounts reformatted after the
// decimals changed.
#include "accounting/accountingcolumns.h"
#include "accounting/accountinghelpers.h"
#include "accounting/smartfill.h"
#include "accounting/tableids.h"
#include "cashbook/cassafields.h"
#include "cashbook/contcassabase.h"
#include "cashbook/tipoconticassa.h"
#include "documents/kelcartella.h"
#include "tables/kdtabdati.h"
#include "tables/stacknotifychange.h"
#include "tables/tiporiga.h"

using namespace cassa;

void ContCassaBase::OnRowChange(bool after, int tableId, int row, int column) {
    if (tableId == kIdAccounts) OnCategoryRowChange(after, row, column);
    else if (tableId == kIdTransactions) TransactionRowChanged(after, row, column);
}

void ContCassaBase::OnCategoryRowChange(bool after, int row, int column) {
    if (!after || m_conti == nullptr) return;
    switch (column) {
        case -1:  // the whole row, as an undo puts it back with its figures of then
        case kCatGroup:
        case kCatAccount:
        case kCatGr:
        case kCatIncrease:
        case kCatDecrease: break;
        default: return;
    }
    m_datiBase.DeveRicalcolareTotali = 1;
    TipoRiga r;
    if (!m_conti->GetRow(row, r)) return;
    TipoContiCassa record(row);
    ReadAccount(r, record);
    ReportAccountErrors(record);
    if (record.status != r.GetStatus()) m_conti->SetRowMark(row, record.status);
}

// A typed date completes as the bar's proposal does, so "0503" and "5.3" take the same year.
RiferimentoData ContCassaBase::DateInputReference(int tableId, int row, int field) const {
    if (tableId != kIdTransactions || field != kFieldTransDate || m_registrazioni == nullptr)
        return {};
    return ::DateInputReference(m_registrazioni, m_datiBase, row);
}

bool ContCassaBase::AdjustCellInput(int tableId, int column, CStringA& text) {
    ContabilitaBase::AdjustCellInput(tableId, column, text);
    if (tableId == kIdTransactions) {
        // A category is entered without the character that marks a cost centre.
        if (column == kTrCategory) {
            text.StripLeadingChar('.');
            text.StripLeadingChar(',');
            text.StripLeadingChar(';');
        }
        if (column == kTrCc1 || column == kTrCc2 || column == kTrCcThird || column == kTrCategory)
            text.Trim(' ');
        // The program adds a cost centre's prefix itself when it looks the code up, so one typed
        // along with the code must go, or the code would be looked up with the prefix twice.
        if (column == kTrCc1 || column == kTrCc2 || column == kTrCcThird) {
            text.StripLeadingChar('.');
            text.StripLeadingChar(',');
            text.StripLeadingChar(';');
        }
    } else if (tableId == kIdAccounts) {
        if (column == kCatGroup || column == kCatAccount || column == kCatGr) text.Trim(' ');
    }
    return true;
}

void ContCassaBase::SmartFill(int tableId, int row, int column, CStringA typed) {
    typed.MakeUpper();
    if (tableId == kIdAccounts && column == kCatGr && m_conti != nullptr)
        ShowSmartFillList(&m_conti->GetRows(), typed, kCatGroup, kCatDescription, CStringA(),
                          CStringA(), CStringA());
    if (tableId == kIdVatCodes && column == kFieldVatCodeAccount) SmartFillAccounts(typed, 0, m_conti);
    if (tableId != kIdTransactions) return;
    switch (column) {
        case kTrCategory: SmartFillAccounts(typed, 0, m_conti); break;
        case kFieldVatCode:
            if (m_codiciIva != nullptr)
                ShowSmartFillList(&m_codiciIva->GetRows(), typed, kFieldVatCodeCode,
                                  kFieldVatCodeDescription, CStringA(), CStringA(), CStringA());
            break;
        case kTrCc1: SmartFillAccounts(typed, '.', m_conti); break;
        case kTrCc2: SmartFillAccounts(typed, ',', m_conti); break;
        case kTrCcThird: SmartFillAccounts(typed, ';', m_conti); break;
        case kFieldTransDoc:
            if (m_registrazioni != nullptr)
                ShowKeyPrefixMatches(m_registrazioni, typed, kFieldTransDoc, kTrDescription);
            break;
        case kTrDescription:
            if (m_registrazioni != nullptr)
                ShowSmartFillList(&m_registrazioni->GetRows(), typed, kTrDescription,
                                  kTrDescription, CStringA(), CStringA(), CStringA());
            break;
        case kFieldTransDate: CompleteDateInput(m_registrazioni, m_datiBase, typed, row); break;
        default: break;
    }
}

void ContCassaBase::ApplyAmountFormats() {
    const DecimalFormat format = GetAmountFormat();
    if (m_conti != nullptr) {
        m_conti->ReformatNumberField(kCatBudget, format, false);
        m_conti->ReformatNumberField(kCatPrior, format, false);
    }
    if (m_registrazioni != nullptr) {
        m_registrazioni->ReformatNumberField(kTrIncrease, format, false);
        m_registrazioni->ReformatNumberField(kTrDecrease, format, false);
        if (m_datiBase.conDivise)
            m_registrazioni->ReformatNumberField(kTrCurrency2Amt, m_datiBase.formatoDivisa2, false);
    }
}
