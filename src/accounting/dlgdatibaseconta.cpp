#include "accounting/dlgdatibaseconta.h"

#include "accounting/exchangerates.h"
#include "base/contcampo.h"
#include "base/loadresstring.h"
#include "documents/kelaction.h"
#include "documents/kelcartella.h"
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "tables/kdtabdati.h"
#include "tables/kelwinmgr.h"
#include "tables/listacontcampo.h"
#include "tables/tiporiga.h"
#include "platform/uihost.h"

#include <memory>

namespace {

constexpr int kRateField = 14;
constexpr int kMultField = 13;
constexpr int kDecimalsField = 22;
constexpr int kNumberDecimals = 12;
constexpr int kButtons[] = {pl::IDOK, pl::IDCANCEL, 9};

CStringA FieldOf(const TipoRiga& row, int field) {
    CStringA text;
    row.GetFieldText(field, text);
    return text;
}

bool ListHolds(const pl::TControl* box, const CStringA& text) {
    return box != nullptr && box->FindStringExact(text.View()) >= 0;
}

}  // namespace

DlgDatiBaseConta::DlgDatiBaseConta(pl::TWindow* parent, int templateId, KelAction* kind)
    : KelDialogWindow(parent, templateId), m_kind(kind) {
    LoadEuroRates(&m_cambi);
}

bool DlgDatiBaseConta::Find(pl::TEventInfo& ev) {
    static const auto table =
        pl::TResponseTable<DlgDatiBaseConta>()
            .Notify(kBasicCurrency, pl::CBN_SELCHANGE, &DlgDatiBaseConta::CmCurrencyChanged)
            .Notify(kCurrency2, pl::CBN_SELCHANGE, &DlgDatiBaseConta::CmCurrencyChanged);
    return table.Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

void DlgDatiBaseConta::CmOk() {
    if (ReadControls()) EndDialog(pl::IDOK);
}

CStringA DlgDatiBaseConta::TrimNumber(CStringA text, bool dropPoint) {
    u32 point = 0;
    if (!text.FindChar('.', point)) return text;
    while (text.HasText() && text.CharAt(text.Length() - 1) == '0') text.SetLength(text.Length() - 1);
    if (dropPoint && text.HasText() && text.CharAt(text.Length() - 1) == '.')
        text.SetLength(text.Length() - 1);
    return text;
}

CStringA DlgDatiBaseConta::ShownNumber(const CStringA& stored, bool dropPoint) {
    CStringA text = TrimNumber(stored, dropPoint);
    text.DecimalToRegional();
    return text;
}

void DlgDatiBaseConta::HideAndShrink(std::initializer_list<int> hidden, int groupId) {
    for (int id : hidden) ShowItem(id, false);
    const pl::TControl* group = GetControl(groupId);
    const pl::TControl* ok = GetControl(pl::IDOK);
    if (group == nullptr || ok == nullptr) return;
    const int d = ok->GetWindowRect().top - group->GetWindowRect().top;
    if (d <= 0) return;
    for (int id : kButtons) {
        if (pl::TControl* button = GetControl(id)) {
            pl::TRect r = button->GetWindowRect();
            button->MoveWindow(pl::TRect(r.left, r.top - d, r.right, r.bottom - d));
        }
    }
    const pl::TRect r = GetWindowRect();
    MoveWindow(pl::TRect(r.left, r.top, r.right, r.bottom - d));
}

void DlgDatiBaseConta::FillCurrencyLists() {
    ListaContCampo currencies;
    ListCurrencies(&m_cambi, &currencies);
    pl::TControl* basic = GetControl(kBasicCurrency);
    pl::TControl* second = GetControl(kCurrency2);
    ContCampo record;
    for (u32 i = 0; i < currencies.Count(); ++i) {
        if (!currencies.GetAt(static_cast<int>(i), record)) continue;
        CStringA code;
        record.GetField(1, code);
        if (basic != nullptr) basic->AddString(code.View());
        if (second != nullptr) second->AddString(code.View());
    }
    if (basic != nullptr && m_datiConta.DivisaBase.HasText() && !ListHolds(basic, m_datiConta.DivisaBase))
        basic->InsertString(m_datiConta.DivisaBase.View(), 0);
    if (second != nullptr && m_datiConta.Divisa2.HasText() && !ListHolds(second, m_datiConta.Divisa2))
        second->InsertString(m_datiConta.Divisa2.View(), 0);
}

void DlgDatiBaseConta::FillCommonControls() {
    SetItemText(kHeader1, m_datiCartella.Intestazione1);
    SetItemText(kHeader2, m_datiCartella.Intestazione2);
    CStringA start = m_datiConta.DataInizio, end = m_datiConta.DataFine;
    start.FormatDateLong();
    end.FormatDateLong();
    SetItemText(kStartDate, start);
    SetItemText(kEndDate, end);
    SetItemText(kBasicCurrency, m_datiConta.DivisaBase);
    SetItemText(kCurrency2, m_datiConta.Divisa2);
    CStringA decimals;
    decimals.SetInt(m_datiConta.formatoDivisa2.decimals, true);
    SetItemText(kCurrency2Decimals, decimals);
    SetItemText(kMultiplier, ShownNumber(m_datiConta.Divisa2_Molt));
    SetItemText(kRate, ShownNumber(m_datiConta.Divisa2_Cambio));
    CheckButton(kObligatoryDate, m_datiConta.DataRegistrazioneObbligatoria != 0);
    CheckButton(kRateValidForBasic, m_datiConta.CambioValidoDivisaBase != 0);
}

CStringA DlgDatiBaseConta::ChosenCurrency(int comboId) const {
    const pl::TControl* box = GetControl(comboId);
    CStringA text;
    if (box != nullptr) {
        const int sel = box->GetSelIndex();
        text = sel >= 0 ? CStringA(box->GetString(sel)) : CStringA(box->GetText());
    }
    text.MakeUpper();
    return text;
}

bool DlgDatiBaseConta::FindChosenRate(TipoRiga& out) const {
    const CStringA basic = ChosenCurrency(kBasicCurrency), second = ChosenCurrency(kCurrency2);
    // The rate file's rows that name no reference quote against the basic currency chosen.
    RigaList rates(m_cambi);
    ReadEmptyReferencesAs(rates, basic);
    if (FindRateBetweenCurrencies(&rates, CStringA(), basic, second, out)) return true;
    return FindRateThroughThirdCurrency(&rates, CStringA(), basic, second, out,
                                        m_datiConta.formatoDivise);
}

void DlgDatiBaseConta::ShowRate(const TipoRiga& rate, bool dropRatePoint) {
    CStringA decimals;
    decimals.SetInt(CurrencyDecimals(FieldOf(rate, kDecimalsField)), true);
    SetItemText(kCurrency2Decimals, decimals);
    SetItemText(kMultiplier, ShownNumber(FieldOf(rate, kMultField)));
    SetItemText(kRate, ShownNumber(FieldOf(rate, kRateField), dropRatePoint));
}

bool DlgDatiBaseConta::ReadRateNumber(int labelId, int id, CStringA& out) {
    long double value = 0;
    if (!ReadNumberField(labelId, id, value)) return false;
    const bool halfUp = m_kind != nullptr ? m_kind->GetAmountFormat().roundHalfUp != 0 : true;
    out.SetNumber(value, DecimalFormat(kNumberDecimals, halfUp), false);
    return true;
}

bool DlgDatiBaseConta::ReadCommonControls() {
    // The numbers first: a refused one leaves the copies as they were.
    long long decimals2 = 0;
    CStringA multiplier, rate;
    if (!ReadWholeField(kCurrency2DecimalsLabel, kCurrency2Decimals, 0, kMaxHeldDecimals,
                        decimals2) ||
        !ReadRateNumber(kMultiplierLabel, kMultiplier, multiplier) ||
        !ReadRateNumber(kRateLabel, kRate, rate))
        return false;
    m_datiCartella.Intestazione1 = GetItemText(kHeader1);
    m_datiCartella.Intestazione2 = GetItemText(kHeader2);
    m_datiConta.DivisaBase = GetItemText(kBasicCurrency);
    m_datiConta.DivisaBase.MakeUpper();
    m_datiConta.Divisa2 = GetItemText(kCurrency2);
    m_datiConta.Divisa2.MakeUpper();
    DecimalFormat& format2 = m_datiConta.formatoDivisa2;
    format2.decimals = static_cast<i32>(decimals2);
    const i32 typed = format2.decimals;
    if (m_datiConta.DivisaBase == m_datiConta.Divisa2) {
        if (m_kind != nullptr) format2 = m_kind->GetAmountFormat();
    } else if (format2.decimals > m_datiConta.formatoDivise.decimals) {
        format2.decimals = m_datiConta.formatoDivise.decimals;
    }
    if (format2.decimals != typed) {
        CStringA shown;
        shown.SetInt(format2.decimals, true);
        SetItemText(kCurrency2Decimals, shown);
    }
    m_datiConta.Divisa2_Molt = multiplier;
    m_datiConta.Divisa2_Cambio = rate;
    return true;
}

void ApplyAccountingBasicData(KelCartella& document, DatiBaseConta& base, KDTabDati* undoTable,
                              const DatiBaseCartella& newDocumentData, const DatiBaseConta& newBase,
                              const std::function<void(OperazioneUndo*)>& retitle) {
    document.SetModified(true);
    document.WriteBasicData();  // the Basic table holds the values before the change
    std::unique_ptr<OperazioneUndo> step;
    StoriaUndo* history = document.GetUndoHistory();
    if (history != nullptr && history->GetMaxLevels() > 0 && document.GetBasicTable() != nullptr) {
        step = std::make_unique<OperazioneUndo>(OperazioneUndo::PutRowsBack, undoTable, 0, 0);
        step->SetName(kUndoEditBasicData);
        step->SetDocument(&document);
        RigaList saved;
        const RigaList& rows = document.GetBasicTable()->GetRows();
        const char* groups[][2] = {{"CONTADATIBASE", "CONTI"},
                                   {"CONTADATIBASE", "DIVISA"},
                                   {"CONTADATIBASE", "PERIODOCONTA"},
                                   {"CARTELLA", "DATIBASECARTELLA"}};
        for (const auto& g : groups) saved.CopyParameters(rows, g[0], g[1], CStringA());
        step->SetSavedParameters(saved);
    }
    const DatiBaseConta before = base;
    document.GetBasicData() = newDocumentData;
    const u32 code = base.codiceTipo;
    const u8 iva = base.conIva, divise = base.conDivise, fisso = base.cambioFisso;
    base = newBase;
    // The variant's flags are the kind's, whatever the copy says.
    base.codiceTipo = code;
    base.conIva = iva;
    base.conDivise = divise;
    base.cambioFisso = fisso;
    document.WriteBasicData();
    if (retitle && (before.DivisaBase != base.DivisaBase || before.Divisa2 != base.Divisa2))
        retitle(step.get());
    if (step != nullptr) history->Push(std::move(step));
    if (KelWinMgr* windows = GetWinMgr())
        windows->RefreshDocumentWindows(&document, KelWinMgr::RefreshCaptionOnly, 0, 0);
}

void ChainSavedViews(OperazioneUndo* step, std::initializer_list<KDTabDati*> tables) {
    if (step == nullptr) return;
    OperazioneUndo* last = step;
    while (last->GetNext() != nullptr) last = last->GetNext();
    for (KDTabDati* table : tables) {
        if (table == nullptr) continue;
        auto views = std::make_unique<OperazioneUndo>(OperazioneUndo::StateOnly,
                                                      static_cast<KelDataUnit*>(table), 0, 0);
        views->SetSavedViews(table->GetViews());
        OperazioneUndo* added = views.get();
        last->SetNext(views.release());
        last = added;
    }
}

void SetColumnTitles(KDTabDati* table, std::initializer_list<int> fields, const CStringA& title) {
    if (table == nullptr) return;
    for (int f : fields) table->GetViews().SetColumnHeader2(f, title);
}
