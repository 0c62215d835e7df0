// The basic-data command of a double-entry document and the currency names in the titles of
// its amount columns.
#include "accounting/accountingcolumns.h"
#include "accounting/dlgdatibaseconta.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "doubleentry/dlgdatibase_contdoppia.h"
#include "documents/kelcartella.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"

namespace {

// Lets the user change the basic data and keeps the currencies named in the column titles in step
// with it. EditBasicData gives the dialog copies and, on OK, passes the edited ones to
// ApplyAccountingBasicData with RetitleCurrencyColumns as a callback, so that the new titles can
// join the undo step. A null step is accepted as well, as when a converted document is titled.
constexpr int kIdBasicCurrency = 9019;
constexpr int kIdCurrency2 = 9020;

}  // namespace

bool ContDoppiaBase::EditBasicData(pl::TWindow* parent) {
    KelCartella* doc = GetCartella();
    if (doc == nullptr) return false;
    // The dialog shows the current rate; it stays loaded even when the dialog is cancelled.
    RefreshCurrency2Rate();
    DlgDatiBase_ContDoppiaBase dialog(parent, this);
    // The dialog edits copies, so m_datiBase still holds the old data when
    // ApplyAccountingBasicData gets both.
    dialog.GetDocumentData() = doc->GetBasicData();
    dialog.GetBaseData() = m_datiBase;
    if (dialog.Execute() != pl::IDOK) return false;
    ApplyAccountingBasicData(*doc, m_datiBase, m_conti, dialog.GetDocumentData(), dialog.GetBaseData(),
                             [this](OperazioneUndo* step) { RetitleCurrencyColumns(step); });
    return true;
}

void ContDoppiaBase::RetitleCurrencyColumns(OperazioneUndo* step) {
    // The views are chained to the step before the first title changes, so that they are saved
    // with the old titles.
    ChainSavedViews(step, {m_conti, m_registrazioni, m_totali, m_schedaConto, m_riassuntoIva});
    KelCartella* doc = GetCartella();
    CStringA basic = m_datiBase.DivisaBase;
    if (!basic.HasText() && doc != nullptr) basic = doc->LoadString(kIdBasicCurrency);
    CStringA second = m_datiBase.Divisa2;
    // The star tells a second-currency column from one in the basic currency: USD gives "USD*".
    // The general text used without a Divisa2 gets no star.
    if (second.HasText()) second += "*";
    else if (doc != nullptr) second = doc->LoadString(kIdCurrency2);
    // The flags keep the calls below from titling currency or VAT columns in a document that has
    // none.
    const bool currencies = m_datiBase.conDivise != 0, vat = m_datiBase.conIva != 0;

    using namespace conto;
    SetColumnTitles(m_conti, {Opening, Debit, Credit, Balance, Budget, BudgetDiff, Prior, PriorDiff}, basic);
    if (currencies) {
        SetColumnTitles(m_conti, {BalanceCalc, ExchangeDiff}, basic);
        SetColumnTitles(m_conti, {Cur2Open, Cur2Debit, Cur2Credit, Cur2Balance, Cur2BalanceCalc}, second);
    }
    // The amount of a transaction is in the basic currency by name only: no fallback title.
    SetColumnTitles(m_registrazioni, {mov::Amount}, m_datiBase.DivisaBase);
    if (vat) SetColumnTitles(m_registrazioni, {mov::VatTaxable, mov::VatAmount, mov::VatPosted}, basic);
    SetColumnTitles(m_totali, {tot::Balance, tot::Opening}, basic);
    SetColumnTitles(m_schedaConto, {mov::Amount, card::Debit, card::Credit, card::Balance}, basic);
    if (vat) SetColumnTitles(m_schedaConto, {mov::VatTaxable, mov::VatAmount, mov::VatPosted}, basic);
    if (currencies)
        SetColumnTitles(m_schedaConto, {card::Cur2Debit, card::Cur2Credit, card::Cur2Balance},
                        second);
    if (vat && m_riassuntoIva != nullptr) {
        SetColumnTitles(m_riassuntoIva,
                        {mov::VatTaxable, mov::VatAmount, mov::VatPosted, kFieldReportRecover,
                         kFieldReportDue, kFieldReportBalance},
                        basic);
        if (currencies)
            SetColumnTitles(m_riassuntoIva,
                            {kFieldReportTaxable2, kFieldReportRecover2, kFieldReportDue2,
                             kFieldReportBalance2},
                            second);
    }
    // The tables are announced together at the end, when all their titles are set.
    NotifyWholeUnit(m_schedaConto);
    NotifyWholeUnit(m_registrazioni);
    NotifyWholeUnit(m_conti);
    NotifyWholeUnit(m_totali);
}
