// What other programs and other documents hand to a cash book: the accounting commands of the
// command server, and the rows of a merged document.
#include "accounting/datarichiesta.h"
#include "accounting/accountingcolumns.h"
#include "accounting/accountingrows.h"
#include "accounting/amountarithmetic.h"
#include "accounting/keptcardselection.h"
#include "accounting/riassuntoiva.h"
#include "accounting/tableids.h"
#include "base/paramdde.h"
#include "base/waittool.h"
#include "cashbook/cassafields.h"
#include "cashbook/contcassabase.h"
#include "documents/kelcartella.h"
#include "tables/kdtabdati.h"
#include "tables/kelwinmgr.h"
#include "tables/rigalist.h"

using namespace cassa;

namespace {

constexpr int kIdPreparing = 3130;  // "Data preparation"

}  // namespace

bool ContCassaBase::ExecuteDdeCommand(ParamDDE* request) {
    KelCartella* doc = GetCartella();
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    if (window == nullptr || request == nullptr) return false;
    const KeptCardSelection kept(m_datiBase);
    const CStringA command = request->GetCommand();
    if (command == "ACC_ACCOUNTCARD") {
        CStringA account = request->GetParam(2);
        account.MakeUpper();
        CStringA from, to;
        if (!ReadRequestPeriod(*request, 3, 4, from, to)) {
            request->SetDone(true);
            return false;
        }
        // A category, cost centre or VAT account is a row of the categories: the card of any
        // other code lists nothing, and would be answered as done.
        int categoryRow = -1;
        if (m_conti == nullptr || !m_conti->FindRowByKey(kCatAccount, account, categoryRow)) {
            request->SetDone(true);
            request->SetError(ParamDDE::kErrArgument, account);
            return false;
        }
        SelezioneSalvata& one = m_datiBase.schedaUna;
        one.PeriodoDataInizio = from;
        one.PeriodoDataFine = to;
        one.SoloPeriodo = one.PeriodoDataInizio.HasText() || one.PeriodoDataFine.HasText() ? 1 : 0;
        CStringA sort = request->GetParam(5);
        sort.MakeUpper();
        int field = 0;
        if (!sort.HasText()) {
            field = kFieldTransDate;
        } else if (m_schedaConto != nullptr) {
            const ColonnaList& columns = m_schedaConto->GetColumnList();
            if (!columns.FindFieldByXmlName(sort, field) && !columns.FindFieldByName(sort, field)) field = 0;
        }
        one.NcdCampoPerSort = field;
        m_datiBase.UseOneCardSelection();
        if (m_schedaConto != nullptr) m_schedaConto->SetVisible(true);
        // The card's passes and its rows' heights under one bar, which never leaves them.
        WaitToolAccess progress(0, kIdPreparing);
        BuildAccountCard(account);
        ShowAccountCardTable(window);
        if (KelWinMgr* windows = GetWinMgr())
            windows->RefreshDocumentWindows(doc, KelWinMgr::RefreshViewAndCaption, 0, 0);
    } else if (command == "ACC_BALANCEPERIOD" || command == "ACC_RECALCULATESIMPLE" ||
               command == "ACC_RECALCULATEALL") {
        CStringA from, to;
        if (command == "ACC_BALANCEPERIOD" && !ReadRequestPeriod(*request, 2, 3, from, to)) {
            request->SetDone(true);
            return false;
        }
        m_chartSlip.Clear();
        if (command == "ACC_BALANCEPERIOD")
            CalculatePeriodBalances(from, to);
        else if (command == "ACC_RECALCULATESIMPLE")
            RecalculateBalances();
        else
            RecheckAccounting();
        // A group named by no category, or groups that sum into each other, leave totals wrong
        // or empty, which the pane tells: so does the answer.
        if (m_chartSlip.HasText()) request->SetError(ParamDDE::kErrArgument, m_chartSlip);
    } else if (command == "ACC_VATREPORT") {
        RiassuntoIva summary(doc, m_datiBase, CStringA());
        const bool result = summary.RunDde(*request);
        request->SetDone(true);
        return result;
    } else {
        return false;
    }
    request->SetDone(true);
    return true;
}

bool ContCassaBase::MergeRow(KDTabDati* table, TipoRiga* row) {
    // A row that keeps its worked-out figures posts them as they stand: from a book of more
    // places they come in rounded as the columns that show them.
    if (table == m_registrazioni && row != nullptr && KeepsWorkedOutCells(*row)) {
        const struct {
            int field;
            DecimalFormat format;
        } held[] = {{kTrGross, GetAmountFormat()},
                    {kTrNet, GetAmountFormat()},
                    {kTrGross2, m_datiBase.formatoDivisa2},
                    {kTrNet2, m_datiBase.formatoDivisa2}};
        for (const auto& h : held) {
            CStringA amount = row->FieldText(h.field);
            if (RoundAmountToFormat(amount, h.format)) row->SetFieldText(h.field, amount);
        }
    }
    return ContabilitaBase::MergeRow(table, row);
}

// The gross the row keeps is the cash it moved: the VAT a net amount left out goes into the
// amount on the side it stands, and the category takes the whole (a locked row is not worked
// out again, so its net is set here), in the second currency too.
void ContCassaBase::KeepCashWithoutVat(TipoRiga& row) const {
    if (!row.FieldText(kFieldVatAmount).HasText()) return;
    const DecimalFormat format = GetAmountFormat();
    const bool currency2 = m_datiBase.conDivise != 0;
    const CStringA gross = row.FieldText(kTrGross);
    CStringA difference = gross;
    AddAmount(difference, row.FieldText(kTrIncrease), kCalcSubtract, format);
    AddAmount(difference, row.FieldText(kTrDecrease), kCalcAdd, format);
    row.SetFieldText(kTrNet, gross);
    if (currency2) row.SetFieldText(kTrNet2, row.FieldText(kTrGross2));
    if (!gross.HasText() || !difference.HasText()) return;
    CStringA amount = row.FieldText(kTrIncrease);
    const bool increase = amount.HasText();
    if (!increase) amount = row.FieldText(kTrDecrease);
    AddAmount(amount, difference, increase ? kCalcAdd : kCalcSubtract, format);
    row.SetFieldText(increase ? kTrIncrease : kTrDecrease, amount);
    if (currency2) row.SetFieldText(kTrCurrency2Amt, row.FieldText(kTrGross2));
}

void ContCassaBase::DropValuesOfMissingOptions() {
    if (!m_datiBase.conIva && m_registrazioni != nullptr) ClearVatColumns(m_registrazioni->GetRows());
    if (!m_datiBase.conDivise) {
        if (m_conti != nullptr)
            for (int f : {kCatCur2Increase, kCatCur2Decrease, kCatCur2Balance}) m_conti->GetRows().RemoveField(f);
        if (m_registrazioni != nullptr)
            for (int f : {kTrCurrency2Amt, kTrCurrency2Balance, kTrGross2, kTrNet2})
                m_registrazioni->GetRows().RemoveField(f);
    }
}

// As in double entry, the book keeps its own basic data whatever became of the header.
bool ContCassaBase::MergeDocument() {
    DropValuesOfMissingOptions();
    RetitleCurrencyColumns(nullptr);
    RecheckAllInPane();
    return true;
}
