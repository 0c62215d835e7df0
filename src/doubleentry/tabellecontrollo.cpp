/*
 * Takes the accounts and VAT codes out of their tables once, so that later lookups no longer touch
 * the rows. Load stores each account at its row position and indexes its number to that position,
 * so what FindAccount answers is what AccountAt takes.
 */
#include "doubleentry/tabellecontrollo.h"

#include "base/indicecampi.h"
#include "doubleentry/contdoppiacampi.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

void TabelleControllo::Load(KDTabDati& accounts, KDTabDati* vatCodes) {
    const RigaList& rows = accounts.GetRows();
    // A null row keeps its empty slot, so positions stay equal to row numbers: with row 1 null,
    // row 2 is still m_accounts[2].
    m_accounts.assign(static_cast<size_t>(rows.RowCount()), Conto());
    m_numbers = IndiceTesti();
    for (int i = 0; i < rows.RowCount(); ++i) {
        const TipoRiga* row = rows.RowAt(i);
        if (row == nullptr) continue;
        const IndiceCampi fields(row->GetFieldStore());
        Conto& account = m_accounts[static_cast<size_t>(i)];
        account.klass = fields.FieldText(conto::BClass).ToInt();
        fields.GetField(conto::Currency, account.currency);
        fields.GetField(conto::Description, account.description);
        const CStringA number = fields.FieldText(conto::Account);
        if (number.HasText()) m_numbers.Add(number.View(), i);
    }
    m_hasVatCodes = vatCodes != nullptr;
    if (vatCodes != nullptr) m_vatCodes.Load(*vatCodes);
}

TabelleControllo TabelleControllo::Copy() const {
    TabelleControllo copy;
    copy.m_accounts.resize(m_accounts.size());
    for (size_t i = 0; i < m_accounts.size(); ++i) {
        copy.m_accounts[i].klass = m_accounts[i].klass;
        // The texts go through AssignCopy because a helper thread's copy must not share them with
        // this one.
        copy.m_accounts[i].currency.AssignCopy(m_accounts[i].currency);
        copy.m_accounts[i].description.AssignCopy(m_accounts[i].description);
    }
    copy.m_numbers = m_numbers;
    copy.m_vatCodes = m_vatCodes.Copy();
    copy.m_hasVatCodes = m_hasVatCodes;
    return copy;
}

int TabelleControllo::FindAccount(const CStringA& account) const {
    return account.HasText() ? m_numbers.Find(account.View()) : -1;
}

const TabelleControllo::Conto& TabelleControllo::AccountAt(int row) const {
    // The -1 of FindAccount ends here too, so its result can be passed on untested: an unknown
    // account reads as class 0 with empty texts.
    if (row < 0 || static_cast<size_t>(row) >= m_accounts.size()) return m_none;
    return m_accounts[static_cast<size_t>(row)];
}
