#include "base/impostazionibase.h"

#include "base/canonicalpath.h"
#include "base/setupinternazionale.h"

#include <algorithm>
#include <memory>

namespace {

int RegionalCurrencyDigits() {
    const SetupInternazionale* regional = GetSetupInternazionale();
    return regional != nullptr ? regional->currencyDigits : 2;
}

bool SamePath(const CStringA& a, const CStringA& b) {
    return a.Length() == b.Length() && a.View() == b.View();
}

std::unique_ptr<ImpostazioniBase>& Settings() {
    static std::unique_ptr<ImpostazioniBase> settings;
    return settings;
}

}  // namespace

ImpostazioniBase::ImpostazioniBase()
    : DecimalAmount(RegionalCurrencyDigits()), DecimalAmountCurrency(RegionalCurrencyDigits()) {}

void ImpostazioniBase::AddRecentFile(CStringA path) {
    if (!path.HasText()) return;
    const CStringA canonical = GetCanonicalPath(path);
    RemoveRecentFile(canonical);
    while (static_cast<int>(m_recentFiles.size()) >= kMaxRecentFiles) m_recentFiles.pop_back();
    m_recentFiles.insert(m_recentFiles.begin(), canonical);
}

void ImpostazioniBase::RemoveRecentFile(CStringA path) {
    if (!path.HasText()) return;
    const CStringA canonical = GetCanonicalPath(path);
    m_recentFiles.erase(std::remove_if(m_recentFiles.begin(), m_recentFiles.end(),
                                       [&](const CStringA& e) { return SamePath(e, canonical); }),
                        m_recentFiles.end());
}

ImpostazioniBase* GetSettings() {
    if (!Settings()) Settings() = std::make_unique<ImpostazioniBase>();
    return Settings().get();
}

void SetSettings(const ImpostazioniBase& settings) {
    Settings() = std::make_unique<ImpostazioniBase>(settings);
}

void ResetSettings() { Settings().reset(); }
