// The settings a new document takes: decimals of amounts and of the second currency, the
// rounding of halves and the language. It edits a copy of the program settings; the caller
// decides what becomes of it after OK.
#pragma once
#include "base/impostazionibase.h"
#include "base/keldialogwindow.h"
#include "tables/listacontcampo.h"

class DlgImpostazioniNuova : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 4019;
    static constexpr int kHelpId = 2217;
    static constexpr int kLanguageId = 24;
    static constexpr int kDecimalsId = 20;
    static constexpr int kCurrencyDecimalsId = 21;
    static constexpr int kCurrencyLabelId = 22;
    static constexpr int kRoundUpId = 23;
    static constexpr int kDecimalsLabelId = 25;

    DlgImpostazioniNuova(pl::TWindow* parent, const ImpostazioniBase& settings);

    // Shows the decimals of the second currency.
    void SetSecondCurrency(bool on) { m_secondCurrency = on; }
    // Shows only the language and the rounding.
    void SetLanguageOnly(bool on) { m_languageOnly = on; }
    const ImpostazioniBase& GetSettings() const { return m_settings; }

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    ImpostazioniBase m_settings;
    ListaContCampo m_languages;
    bool m_secondCurrency = false;
    bool m_languageOnly = false;
};
