/*
 * Fills the dialog from its own copy of the program settings and, on OK, writes the controls back
 * into that copy. The two display flags have to be set before set-up, which is where they are
 * read. The language list built there is kept as a member, because OK needs it to turn the
 * selected row back into a language id.
 */
#include "tables/dlgimpostazioninuova.h"

#include "base/contcampo.h"
#include "base/languagedll.h"
#include "tables/buildlanguagelist.h"
#include "tables/filllistbox.h"

namespace {

constexpr int kMaxDecimals = 6;

CStringA Decimal(int value, bool zeroAsDigit) {
    CStringA text;
    text.SetInt(value, zeroAsDigit);
    return text;
}

}  // namespace

DlgImpostazioniNuova::DlgImpostazioniNuova(pl::TWindow* parent, const ImpostazioniBase& settings)
    : KelDialogWindow(parent, kTemplateId), m_settings(settings) {
    SetHelpId(kHelpId);
}

void DlgImpostazioniNuova::SetupWindow() {
    KelDialogWindow::SetupWindow();
    SetItemText(kDecimalsId, Decimal(m_settings.DecimalAmount, true));
    if (!m_secondCurrency) {
        ShowItem(kCurrencyDecimalsId, false);
        ShowItem(kCurrencyLabelId, false);
    }
    // Comes after the second-currency test, so the currency controls are hidden here even when
    // that currency was asked for.
    if (m_languageOnly)
        for (int id : {kDecimalsId, kCurrencyDecimalsId, kCurrencyLabelId, kDecimalsLabelId}) ShowItem(id, false);
    SetItemText(kCurrencyDecimalsId, Decimal(m_settings.DecimalAmountCurrency, true));
    CheckButton(kRoundUpId, m_settings.Round05Up);
    int display = m_settings.LangIDProgram;
    if (display == 0)
        if (const LanguageDll* languages = TheLanguageDll()) display = languages->DefaultLcid();
    m_languages.RemoveAll();
    BuildLanguageList(m_languages, display, true);
    FillListBox(GetControl(kLanguageId), m_languages, Decimal(m_settings.LangIDNewFile, false), true);
}

void DlgImpostazioniNuova::CmOk() {
    // Hidden edits still hold what set-up showed, so a stored value out of range is refused too.
    long long decimals = 0, currencyDecimals = 0;
    // Both numbers are read before either is stored: with 2 and 7 entered, the 7 is above the
    // limit of 6 and neither setting changes.
    if (!ReadWholeField(kDecimalsLabelId, kDecimalsId, 0, kMaxDecimals, decimals) ||
        !ReadWholeField(kCurrencyLabelId, kCurrencyDecimalsId, 0, kMaxDecimals, currencyDecimals))
        return;
    m_settings.DecimalAmount = static_cast<int>(decimals);
    m_settings.DecimalAmountCurrency = static_cast<int>(currencyDecimals);
    m_settings.Round05Up = IsButtonChecked(kRoundUpId);
    const pl::TControl* combo = GetControl(kLanguageId);
    ContCampo record;
    // Without a selected row the language id already in the copy stays.
    if (combo != nullptr && combo->GetSelIndex() >= 0 && m_languages.GetAt(combo->GetSelIndex(), record))
        m_settings.LangIDNewFile = static_cast<u16>(record.GetFieldInt(1));
    EndDialog(pl::IDOK);
}
