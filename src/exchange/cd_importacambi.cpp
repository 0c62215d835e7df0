#include "exchange/cd_importacambi.h"

#include "accounting/accountingcolumns.h"
#include "accounting/eachrow.h"
#include "accounting/exchangerates.h"
#include "accounting/storicocambi.h"
#include "base/msgmgr.h"
#include "base/waittool.h"
#include "documents/kelcartella.h"
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "doubleentry/contdoppiabase.h"
#include "exchange/opzioniimporta.h"
#include "platform/uihost.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/tiporiga.h"
#include "view/gridops.h"

#include <memory>

namespace {

const char* const kSection = "IMPORTACONTA_CAMBI";
constexpr int kUndoUpdateRates = 5228;
constexpr int kMsgCurrencyNotFound = 7430;
constexpr int kMsgRateMissing = 7431;
// Rates taken over by a current rate: the rate, its minimum and its maximum.
const int kTakenRates[] = {kFieldRate, 16, 17};
constexpr int kRateDecimals = 12;

// The rate between the two currencies at the date: the same currency is 1, then a row of
// exactly that date and pair, then a rate crossed through a third currency.
// A history row may name a currency and leave its rate empty or 0: no rate to take.
bool HasUsableRate(const TipoRiga& row) {
    const CStringA rate = row.FieldText(kFieldRate);
    return rate.HasText() && rate.ToLongDouble() > 0;
}

void TellAt(KDTabDati* table, const CStringA& currency, int message, int row) {
    if (MsgMgr* messages = GetMsgMgr())
        messages->ShowItemMessageAt(table, currency, message, Posizione(row, -1));
}

// A rate row the user protected keeps its rates: each the import would change is said at its
// cell, as Replace says it, in the Messages pane and not in a box for each.
void SayProtectedRates(KDTabDati* table, const TipoRiga& held, const TipoRiga& found, int row) {
    MsgMgr* messages = GetMsgMgr();
    if (messages == nullptr) return;
    const AvvisiNelPannello pane;
    for (int field : kTakenRates)
        if (ImportedNumber(held.FieldText(field)) != ImportedNumber(found.FieldText(field)))
            messages->TellRefusal(table, CStringA(), gridops::kMsgProtectedCell,
                                  Posizione(row, field));
}

// A current rate of the currency, against whatever reference.
bool RatesCurrency(const RigaList& rows, const CStringA& currency) {
    bool rated = false;
    ForEachRowOf(rows, [&](const TipoRiga& row, int) {
        rated = rated || (row.FieldText(kFieldRateCurrency) == currency &&
                          !row.FieldText(kFieldRateDate).HasText());
    });
    return rated;
}

bool LookupRate(const RigaList& rows, const CStringA& date, const CStringA& reference,
                const CStringA& currency, TipoRiga& out) {
    return FindRateBetweenCurrencies(&rows, date, reference, currency, out) ||
           FindRateThroughThirdCurrency(&rows, date, reference, currency, out, DecimalFormat(kRateDecimals, true));
}

}  // namespace

bool DlgCD_ImportaCambi_Parametri::LoadSave(bool save, RigaList& rows, const CStringA& key1,
                                            const CStringA& key2) {
    if (!save && !rows.HasParameter(key1, key2, "AggiornaCambi")) return true;
    LoadSaveFlag(save, rows, key1, key2, "AggiornaCambi", substituteRates);
    LoadSaveFlag(save, rows, key1, key2, "AggiungiRighe", addRows);
    return true;
}

DlgCD_ImportaCambi::DlgCD_ImportaCambi(pl::TWindow* parent, const DlgCD_ImportaCambi_Parametri& options,
                                       const ListaContCampo& dates)
    : KelDialogWindow(parent, kTemplateId), m_dates(dates), m_options(options) {
    SetHelpId(kHelpId);
}

void DlgCD_ImportaCambi::SetupWindow() {
    KelDialogWindow::SetupWindow();
    CheckButton(kSubstitute, m_options.substituteRates != 0);
    CheckButton(kAddRows, m_options.addRows != 0);
    SetItemText(kFileName, m_options.fileName);
    pl::TControl* list = GetControl(kDates);
    if (list == nullptr) return;
    for (int i = 0; i < static_cast<int>(m_dates.Count()); ++i) {
        ContCampo entry;
        m_dates.GetAt(i, entry);
        CStringA label;
        entry.GetField(2, label);
        AddListString(list, label);
    }
}

void DlgCD_ImportaCambi::CmOk() {
    m_options.date.Clear();
    const pl::TControl* list = GetControl(kDates);
    ContCampo entry;
    if (list != nullptr && list->GetSelIndex() >= 0 && m_dates.GetAt(list->GetSelIndex(), entry))
        entry.GetField(1, m_options.date);
    m_options.substituteRates = IsButtonChecked(kSubstitute) ? 1 : 0;
    m_options.addRows = IsButtonChecked(kAddRows) ? 1 : 0;
    EndDialog(pl::IDOK);
}

CD_ImportaCambi::CD_ImportaCambi(ContDoppiaBase* kind, CStringA path) : m_kind(kind), m_path(std::move(path)) {
    LoadOptions(m_kind, m_options, kSection, m_path);
    m_options.fileName = m_path;
}

bool CD_ImportaCambi::Run() {
    KDTabDati* table = m_kind != nullptr ? m_kind->GetExchangeRatesTable() : nullptr;
    if (table == nullptr) return false;
    if (!EditOptions()) return false;
    // Each currency the rates bring to be told is told at its row, in one box at most.
    const UnSoloAvviso oneBox;
    const RigaList before(table->GetRows());
    const u64 rowsBefore = table->GetRows().GetChangeMark();
    bool changed = false;
    if (m_options.substituteRates != 0) changed = UpdateRates();
    if (m_options.addRows != 0) changed = AddRows() || changed;
    if (!changed) return false;
    table->UpdateKeyIndex(true);
    table->SetModified(true);
    if (KelDataViewMgr* views = GetDataViewMgr()) views->NotifyViews(table, HintTableChanged, 0, 0);
    StoriaUndo* history = m_kind->GetCartella()->GetUndoHistory();
    if (history != nullptr && history->IsEnabled()) {
        auto step = std::make_unique<OperazioneUndo>(OperazioneUndo::ReplaceRows, static_cast<KelDataUnit*>(table), 0, 0);
        step->SetName(kUndoUpdateRates);
        step->GetSavedRows().Assign(before);
        step->SetRowsBefore(rowsBefore);
        history->Push(std::move(step));
    }
    return true;
}

bool CD_ImportaCambi::EditOptions() {
    pl::TWindow* parent = MainWindowOf(m_kind);
    if (parent == nullptr) return false;
    ListaContCampo dates;
    ListRateDates(&m_rates, &dates);
    DlgCD_ImportaCambi dialog(parent, m_options, dates);
    if (dialog.Execute() != pl::IDOK) return false;
    m_options = dialog.GetOptions();
    SaveOptions(m_kind, m_options, kSection, m_path);
    return true;
}

RigaList CD_ImportaCambi::QuotedRates() const {
    RigaList rows(m_rates);
    ReadEmptyReferencesAs(
        rows, m_sourceBasic.HasText() ? m_sourceBasic : m_kind->GetDatiBase().DivisaBase);
    return rows;
}

bool CD_ImportaCambi::UpdateRates() {
    KDTabDati* table = m_kind->GetExchangeRatesTable();
    RigaList& rows = table->GetRows();
    const CStringA basic = m_kind->GetDatiBase().DivisaBase;
    const RigaList rates = QuotedRates();
    WaitToolAccess progress(rows.RowCount());
    WaitTool* wait = GetWaitTool();
    bool changed = false;
    for (int r = 0; r < rows.RowCount(); ++r) {
        if (wait != nullptr) wait->Step(1);
        TipoRiga& row = *rows.RowAt(r);
        const CStringA currency = row.FieldText(kFieldRateCurrency);
        if (!currency.HasText() || row.FieldText(kFieldRateDate).HasText()) continue;
        CStringA reference = row.FieldText(kFieldRateReference);
        if (!reference.HasText()) reference = basic;
        TipoRiga found;
        if (LookupRate(rates, m_options.date, reference, currency, found) &&
            ImportedNumber(found.FieldText(kFieldRateMult)) ==
                ImportedNumber(row.FieldText(kFieldRateMult))) {
            // A current rate is never replaced by none: the row stays as it was.
            if (!HasUsableRate(found)) {
                TellAt(table, currency, kMsgRateMissing, r);
                continue;
            }
            if (row.GetProtection() != 0) {
                SayProtectedRates(table, row, found, r);
                continue;
            }
            for (int field : kTakenRates) row.SetFieldText(field, found.FieldText(field));
            changed = true;
            continue;
        }
        TellAt(table, currency, kMsgCurrencyNotFound, r);
    }
    return changed;
}

bool CD_ImportaCambi::AddRows() {
    KDTabDati* table = m_kind->GetExchangeRatesTable();
    RigaList& rows = table->GetRows();
    const CStringA basic = m_kind->GetDatiBase().DivisaBase;
    const RigaList rates = QuotedRates();
    // This book's rates as it reads them, the added ones among them: a currency it already
    // rates, or a pair, however either side writes the reference, is never rated twice.
    RigaList held(rows);
    ReadEmptyReferencesAs(held, basic);
    bool changed = false;
    for (int i = 0; i < rates.RowCount(); ++i) {
        const TipoRiga& imported = *rates.RowAt(i);
        const CStringA currency = imported.FieldText(kFieldRateCurrency);
        const CStringA reference = imported.FieldText(kFieldRateReference);
        if (!currency.HasText() || !reference.HasText() || imported.FieldText(kFieldRateDate) != m_options.date)
            continue;
        TipoRiga existing;
        if (RatesCurrency(held, currency) ||
            FindRateBetweenCurrencies(&held, CStringA(), reference, currency, existing))
            continue;
        if (!HasUsableRate(imported)) {
            TellAt(table, currency, kMsgRateMissing, -1);
            continue;
        }
        // The row as the source wrote it; an empty reference is kept where it means this
        // book's basic currency too.
        TipoRiga row = *m_rates.RowAt(i);
        if (reference != basic) row.SetFieldText(kFieldRateReference, reference);
        row.RemoveField(kFieldRateDate);
        rows.AddRow(row);
        TipoRiga quoted = imported;
        quoted.RemoveField(kFieldRateDate);
        held.AddRow(quoted);
        changed = true;
    }
    return changed;
}
