// The category card: every transaction that touches one category, cost centre or VAT account,
// with that code's share, a running balance and a closing totals row, in table 120.
#include "accounting/accountingcolumns.h"
#include "accounting/accountinghelpers.h"
#include "accounting/amountarithmetic.h"
#include "accounting/cardrows.h"
#include "accounting/cardsheets.h"
#include "accounting/tableids.h"
#include "base/waittool.h"
#include "cashbook/cassafields.h"
#include "cashbook/cassatext.h"
#include "cashbook/contcassabase.h"
#include "cashbook/tipomovcassa.h"
#include "documents/kelcartella.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/listacontcampo.h"
#include "tables/rigalist.h"
#include "tables/stileriga.h"
#include "tables/tiporiga.h"

using namespace cassa;

namespace {

constexpr int kIdCardName = 6056;
constexpr int kIdVatMark = 5109;
constexpr int kIdPreparing = 3130;
constexpr int kCardProtection = 1;

// Works on the text itself, so the digits and decimals stay as formatted: 12.50 becomes -12.50 and
// back. An empty amount stays empty instead of turning into a lone minus sign.
CStringA Negated(const CStringA& amount) {
    if (!amount.HasText()) return amount;
    CStringA out = amount;
    if (out.CharAt(0) == '-') out.DeleteFirst();
    else out.Insert(CStringA("-"), 0);
    return out;
}

// Which cost centre a code names by its first character; -1 for a category.
int CostCentreOf(const CStringA& code) {
    switch (code.CharAt(0)) {
        case ';': return TipoMovCassa::CcThird;
        case '.': return TipoMovCassa::Cc1;
        case ',': return TipoMovCassa::Cc2;
        default: return -1;
    }
}

constexpr int kStepsPerCardRow = 7;

}  // namespace

// Asks for a code when none is given, then builds the card before showing its table. The code is
// taken by value because the dialog and the upper-casing both change it.
void ContCassaBase::OpenCategoryCard(CStringA code) {
    KelCartella* doc = GetCartella();
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    if (window == nullptr || m_schedaConto == nullptr) return;
    if (!code.HasText()) {
        ListaContCampo choices;
        ListAccountChoices(m_conti, choices);
        // The text of the current cell is the dialog's first proposal. If the dialog is not
        // confirmed, the function leaves before touching the card already there.
        window->GetCurrentCellText(code);
        if (!ShowAccountCardSheet(code, doc, m_datiBase, &choices)) return;
    }
    m_datiBase.UseOneCardSelection();
    // BuildAccountCard compares codes with ==, so the case has to be settled before it is called.
    code.MakeUpper();
    m_schedaConto->SetVisible(true);
    BuildAccountCard(code);
    window->ShowTable(kIdAccountCard, -1, -1, -1);
    if (KelWinMgr* windows = GetWinMgr())
        windows->RefreshDocumentWindows(doc, KelWinMgr::RefreshViewAndCaption, 0, 0);
}

// Copies each transaction that names the code, replaces its amounts with that code's share, and
// leaves period, order, balances and totals to FinishAccountCard. The transactions themselves are
// not changed.
void ContCassaBase::BuildAccountCard(CStringA code) {
    // Reset ahead of the table checks, so an early return also leaves the card marked as having no
    // rows.
    m_datiBase.schedaConRighe = 0;
    if (m_schedaConto == nullptr || m_registrazioni == nullptr) return;
    // One bar over the card's passes: each adds its steps to it.
    WaitToolAccess card(0, kIdPreparing);
    m_schedaConto->RemoveAllRows();
    m_schedaConto->SetReportBase(*m_registrazioni);
    // FindRowByKey below looks the code up by key, so the index is brought up to date first.
    if (m_conti != nullptr) m_conti->UpdateKeyIndex(false);

    const int costCentre = CostCentreOf(code);
    CStringA name = GetCartella() != nullptr ? GetCartella()->LoadString(kIdCardName) : CStringA();
    name += code;
    int categoryRow = -1;
    // A code that is not found only costs the description; the card is still built under the bare
    // code.
    if (m_conti != nullptr && m_conti->FindRowByKey(kCatAccount, code, categoryRow)) {
        CStringA description;
        m_conti->GetCellText(categoryRow, kCatDescription, description);
        name += " ";
        name += description;
    }
    m_schedaConto->SetName(name);
    m_schedaConto->SetPageTexts(name, CStringA());

    const DecimalFormat format = GetAmountFormat();
    const DecimalFormat format2 = m_datiBase.formatoDivisa2;
    const CStringA vatMark = GetCartella() != nullptr ? GetCartella()->LoadString(kIdVatMark) : CStringA();
    const RigaList& rows = m_registrazioni->GetRows();
    WaitToolAccess progress(rows.RowCount(), kIdPreparing);
    WaitTool* tool = GetWaitTool();
    TipoMovCassa m(0);
    for (int i = 0; i < rows.RowCount(); ++i) {
        if (tool != nullptr) tool->Step();
        TipoRiga copy;
        if (!rows.GetRow(i, copy)) continue;
        m.Clear(i);
        ReadTransaction(copy, m);
        // These cells hold the figures of the whole transaction. They are emptied after
        // ReadTransaction has taken what it needs, and the branches below write in the share of
        // this code.
        for (int f : {kTrIncrease, kTrDecrease, kTrBalance, kTrCurrency2Amt, kTrCurrency2Balance})
            copy.RemoveField(f);
        bool included = false;
        // A cost centre shows the gross amount, on the side given by its own direction flag, just
        // as UpdateCostCentreTotals posts it.
        if (costCentre >= 0 && m.costCentres[costCentre].code.HasText() &&
            m.costCentres[costCentre].code == code) {
            included = true;
            const CStringA x = Absolute(m.gross), y = Absolute(m.gross2);
            const bool decrease = m.costCentres[costCentre].negative != 0;
            copy.CalcField(decrease ? kTrDecrease : kTrIncrease, x, format, kCalcSet);
            // The second currency has one signed column instead of two, so a decrease is stored as
            // negative.
            copy.SetFieldText(kTrCurrency2Amt, decrease ? Negated(y) : y);
        }
        // A category shows the net amount on the side given by its sign; a net of zero falls on
        // the decrease side.
        if (costCentre < 0 && m.category.code.HasText() && m.category.code == code) {
            included = true;
            const CStringA x = Absolute(m.net), y = Absolute(m.net2);
            const bool increase = m.net.ToLongDouble() > 0;
            copy.CalcField(increase ? kTrIncrease : kTrDecrease, x, format, kCalcSet);
            copy.SetFieldText(kTrCurrency2Amt, increase ? y : Negated(y));
        }
        // Not an alternative to the category branch, since one row can name the code both as
        // category and as VAT account.
        if (m.vatAccount.code.HasText() && m.vatAccount.code == code) {
            included = true;
            copy.SetFieldText(kTrDescription, vatMark + copy.FieldText(kTrDescription));
            CStringA converted;
            ConvertBasicToCurrency2(m.vatPosted, converted);
            const bool due = m.vatAccount.negative != 0;
            // Adds instead of setting, so a share already entered above is kept: a net increase of
            // 100 with 19 VAT due on the same code shows 119.
            copy.CalcField(due ? kTrIncrease : kTrDecrease, m.vatPosted, format, kCalcAdd);
            copy.CalcField(kTrCurrency2Amt, converted, format2, due ? kCalcAdd : kCalcSubtract);
        }
        if (!included) continue;
        // An unregistered row stays visible on the card, but without amounts it cannot move the
        // balance or the totals.
        if (m.notRegistered) {
            for (int f : {kTrIncrease, kTrDecrease, kTrCurrency2Amt}) copy.RemoveField(f);
        }
        // Keeps the link to the transaction's place in its own table, since the card's rows are
        // fewer and may be sorted.
        copy.SetOriginalRow(i);
        copy.SetProtection(kCardProtection);
        copy.SetPageBreak(false);
        m_schedaConto->GetRows().AddRow(copy);
        // The bar keeps room for the passes over the card's rows as they are found: the
        // row's place in the sort, its balance and its height.
        if (tool != nullptr) tool->Expect(tool->GetExpected() + kStepsPerCardRow);
    }
    // Closes the pass over the transactions before FinishAccountCard starts its own.
    progress.End();
    FinishAccountCard();
}

// The order of steps matters: rows outside the period go first, the rest are sorted, then balances
// run down the sorted rows, and the totals row comes last so that the sort cannot move it.
void ContCassaBase::FinishAccountCard() {
    if (m_schedaConto == nullptr) return;
    DatiBaseConta& d = m_datiBase;
    RigaList& rows = m_schedaConto->GetRows();
    d.schedaConRighe = 0;
    const DecimalFormat format = GetAmountFormat();
    const DecimalFormat format2 = d.formatoDivisa2;
    TipoRiga totals;
    CStringA balance, balance2;
    WaitToolAccess progress(rows.RowCount(), kIdPreparing);
    WaitTool* tool = GetWaitTool();
    // Carries balance and balance2 from one call to the next, so rows must be passed in the order
    // in which they are to be read. With 100 carried in, a decrease of 30 leaves 70 on the row and
    // adds 30 to the decrease total.
    auto post = [&](TipoRiga& row, bool inPeriod) {
        if (tool != nullptr) tool->Step();
        const CStringA increase = row.FieldText(kTrIncrease), decrease = row.FieldText(kTrDecrease);
        row.SetFieldText(kTrBalance, balance);
        if (increase.HasText()) {
            row.CalcField(kTrBalance, increase, format, kCalcAdd);
            if (inPeriod) totals.CalcField(kTrIncrease, increase, format, kCalcAdd);
        }
        if (decrease.HasText()) {
            row.CalcField(kTrBalance, decrease, format, kCalcSubtract);
            if (inPeriod) totals.CalcField(kTrDecrease, decrease, format, kCalcAdd);
        }
        if (d.conDivise) {
            AddAmount(balance2, row.FieldText(kTrCurrency2Amt), kCalcAdd, format2);
            row.SetFieldText(kTrCurrency2Balance, balance2);
        }
        balance = row.FieldText(kTrBalance);
    };
    // Whatever order is chosen, what lies before the period comes into the running balance
    // first: the first row of the period brings it forward.
    bool broughtForward = false;
    TakeOutRowsBeyondPeriod(*m_schedaConto, d, kFieldTransDate, [&](TipoRiga& row) {
        // Counts towards the balance but not the totals: 200 from before the period and a first
        // decrease of 50 inside it show a balance of 150, while the totals hold only the 50.
        post(row, false);
        broughtForward = true;
    });
    SortCardRows(*m_schedaConto, d, kFieldTransDate);
    for (int i = 0; i < rows.RowCount(); ++i) {
        post(*rows.RowAt(i), true);
        // Set only for a row inside the period, so a card with just an opening or totals row still
        // counts as empty.
        d.schedaConRighe = 1;
    }
    // With no row in the period nothing would bring the balance forward: it opens the card.
    if (broughtForward && rows.RowCount() == 0) {
        // The sums carried out of the earlier rows are written directly, because post would add to
        // them.
        TipoRiga opening;
        opening.SetFieldText(kTrBalance, balance);
        if (d.conDivise) opening.SetFieldText(kTrCurrency2Balance, balance2);
        MakeCardOpeningRow(opening, GetCartella());
        rows.AddRow(opening);
    }
    MakeCardTotalsRow(totals, GetCartella(), d);
    rows.AddRow(totals);
}
