/*
 * Builds what a double-entry document consists of: the column lists, the tables with their views,
 * and the link between the kind and the saved base data. The flags in m_datiBase (conIva,
 * conDivise, cambioFisso) decide which columns, views and tables exist, so they must be set before
 * CreateTables runs. Each Create...Table function makes a column list, stores it as the first view
 * and derives the other views from copies of it. CreateTables then hands the tables to the
 * document and keeps plain pointers to them, and HasRequiredTables tests those pointers under the
 * same flag conditions. Reports are passed on to a separate service, and those calls return false
 * while it is absent.
 */
#include "doubleentry/contdoppiabase.h"

#include "accounting/accountingcolumns.h"
#include "accounting/accountingrows.h"
#include "accounting/columnspec.h"
#include "accounting/exchangerates.h"
#include "accounting/kindregistry.h"
#include "accounting/tableids.h"
#include "base/loadresstring.h"
#include "documents/kelcartella.h"
#include "doubleentry/contdoppiacampi.h"
#include "doubleentry/servizireport.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/stileriga.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"

using namespace colspec;

namespace {

// The option records live in these extra header items: the second, the third, the first.
constexpr int kOptionHeaderItem[ContDoppiaBase::kOptionRecords] = {4, 2, 3};

// Positions given to AddTable by CreateTables. They are fixed per table, so a variant that leaves
// a table out does not shift the others: without VAT, position 5 is simply not used and the
// account card is still added at 7.
enum : int {
    kTabAccounts = 1,
    kTabTransactions = 2,
    kTabTotals = 3,
    kTabVatCodes = 5,
    kTabExchangeRates = 6,
    kTabAccountCard = 7,
    kTabVatReport = 8,
};

// Works on a copy, so showing or hiding fields in the result leaves base as it was. The caller
// must pass the result to StoreView once it is finished, because changes made to the list before
// that belong to no table.
ColonnaList NamedView(const ColonnaList& base, int viewId, int nameId, int language) {
    ColonnaList view(base);
    view.SetViewId(viewId);
    view.SetName(LoadResStringLang(static_cast<u32>(nameId), language), true);
    return view;
}

void SetLandscape(ColonnaList& list, bool on) { list.GetPageSetup().landscape = on ? 1 : 0; }

// GetColumn fills a separate TipoColonna, so the new width has no effect until ReplaceColumn puts
// it back. A field the list lacks leaves the list unchanged.
void SetColumnWidth(ColonnaList& list, int field, int width) {
    TipoColonna col;
    if (!list.GetColumn(field, col)) return;
    col.SetWidth(width);
    list.ReplaceColumn(col);
}

// The table is tied to the document by its constructor argument but is still owned by the caller;
// it joins the document when CreateTables gives it to AddTable.
std::unique_ptr<KDTabDati> NewTable(KelCartella* doc, int id, int nameId) {
    auto table = std::make_unique<KDTabDati>(doc, id);
    table->SetNamesFromResource(nameId);
    return table;
}

}  // namespace

// The base gets the address of each table pointer, paired with the table's id. Those members are
// initialised to null after the base constructor has finished, so the base must not store a table
// through these addresses while it is being constructed: the value would be lost. A new table
// needs its pair here as well as its creation in CreateTables.
ContDoppiaBase::ContDoppiaBase(KelCartella* document)
    : ContabilitaBase(document, kKindDoubleEntry,
                      {{kIdAccounts, &m_conti},
                       {kIdTransactions, &m_registrazioni},
                       {kIdVatCodes, &m_codiciIva},
                       {kIdAccountCard, &m_schedaConto},
                       {kIdVatReport, &m_riassuntoIva},
                       {kIdTotals, &m_totali},
                       {kIdExchangeRates, &m_cambi}}) {}

namespace {

// The number selects a class whose constructor only sets the three flags, in the order VAT,
// currencies, fixed rate. For example, 130 gives 1, 1, 0 and 140 gives 0, 1, 1. An unknown number
// gives null.
std::unique_ptr<KelAction> NewContDoppiaKind(KelCartella* document, int number) {
    switch (number) {
        case 100: return std::make_unique<ContDoppiaSemplice>(document);
        case 110: return std::make_unique<ContDoppiaIva>(document);
        case 120: return std::make_unique<ContDoppiaMultiDivise>(document);
        case 130: return std::make_unique<ContDoppiaIvaMultiDivise>(document);
        case 140: return std::make_unique<ContDoppiaMultiDiviseFisso>(document);
        case 150: return std::make_unique<ContDoppiaIvaMultiDiviseFisso>(document);
        default: return nullptr;
    }
}

}  // namespace

// The numbers listed here must match the cases of NewContDoppiaKind: one listed without a case
// would be registered but yield a null kind.
void RegisterDoubleEntryKinds(KindRegistry& registry) {
    registry.Add({100, {100, 110, 120, 130, 140, 150}, &NewContDoppiaKind, kIdTransactions, 1102});
}

// Without a document the result is 0, so the column builders can call this without checking for
// one first.
int ContDoppiaBase::Language() const {
    const KelCartella* doc = GetCartella();
    return doc != nullptr ? doc->GetBasicData().LangID_current : 0;
}

// ---- column lists ----

ColonnaList ContDoppiaBase::BuildAccountColumns() const {
    // The order of the appended columns is the order of the list. The views made from it only
    // show, hide or resize columns, so a column's place is decided here for all the account views.
    // Columns added under cur do not exist at all in the other variants, rather than being hidden
    // there.
    const int language = Language();
    const bool cur = m_datiBase.conDivise != 0;
    const DecimalFormat doc = GetAmountFormat();
    const DecimalFormat currency = m_datiBase.formatoDivise;
    const TipoDefCampo docAmount = AmountDef(doc);
    // Used for figures that are calculated rather than typed: they start hidden, and a view that
    // shows them still leaves them protected.
    const unsigned hp = Hidden | AlwaysProtected;
    ColonnaList list = NamedSystemList(language, 9100);
    TipoDefCampo bclass = TextDef(true);
    // A class is a single character, so the column's definition is limited to length 1.
    bclass.SetMaxLength(1);
    const ColSpec head[] = {
        {conto::Group, 5020, TextDef(true), 100, 0, nullptr},
        {conto::Account, 5021, TextDef(true), 125, 0, nullptr},
        {conto::Description, 5022, TextDef(false), 600, 0, nullptr},
        {conto::VatNumber, 5040, TextDef(false), 250, Hidden, nullptr},
        {conto::CcThirdType, 5039, TextDef(false), 150, Hidden, nullptr},
        {conto::BClass, 5023, bclass, 120, 0, nullptr},
        {conto::Gr, 5024, TextDef(true), 100, 0, nullptr},
        {conto::Gr1, 5025, TextDef(true), 80, Hidden, nullptr},
        {conto::Gr2, 5026, TextDef(true), 80, Hidden, nullptr},
    };
    AppendColumns(list, language, head);
    // With currencies the opening is entered in the account's own currency, in CurrencyOpen. The
    // Opening column that follows is then protected, whereas without currencies it is the one open
    // to typing.
    if (cur) {
        AppendColumn(list, language, {conto::Currency, 9112, TextDef(true), 100, 0, nullptr});
        AppendColumn(list, language,
                     {conto::CurrencyOpen, 9113, AmountDef(currency), 250, 0, nullptr});
    }
    AppendColumn(list, language,
                 {conto::Opening, 5030, docAmount, 250, cur ? AlwaysProtected : 0u, nullptr});
    AppendColumn(list, language, {conto::Debit, 9110, docAmount, 250, hp, nullptr});
    AppendColumn(list, language, {conto::Credit, 9111, docAmount, 250, hp, nullptr});
    if (cur)
        AppendColumn(
            list, language,
            {conto::CurrencyBalance, 9114, AmountDef(currency), 250, AlwaysProtected, nullptr});
    AppendColumn(list, language, {conto::Balance, 5031, docAmount, 250, AlwaysProtected, nullptr});
    // BalanceCalc is the one column of this group visible from the start. The others wait for the
    // currency views of CreateAccountsTable, which show them by name.
    if (cur) {
        const ColSpec currencies[] = {
            {conto::BalanceCalc, 9115, docAmount, 250, AlwaysProtected, nullptr},
            {conto::ExchangeDiff, 9116, docAmount, 250, hp, nullptr},
            {conto::Cur2Open, 9117, docAmount, 250, hp, nullptr},
            {conto::Cur2Debit, 9118, docAmount, 250, hp, nullptr},
            {conto::Cur2Credit, 9119, docAmount, 250, hp, nullptr},
            {conto::Cur2Balance, 9120, docAmount, 250, hp, nullptr},
            {conto::Cur2BalanceCalc, 9131, docAmount, 250, hp, nullptr},
        };
        AppendColumns(list, language, currencies);
    }
    const ColSpec tail[] = {
        {conto::Budget, 5032, docAmount, 250, Hidden, nullptr},
        {conto::BudgetDiff, 5033, docAmount, 250, hp, nullptr},
        {conto::Prior, 5034, docAmount, 250, Hidden, nullptr},
        {conto::PriorDiff, 5035, docAmount, 250, hp, nullptr},
        {conto::PeriodBegin, 5036, docAmount, 250, hp, nullptr},
        {conto::PeriodDebit, 9132, docAmount, 250, hp, nullptr},
        {conto::PeriodCredit, 9133, docAmount, 250, hp, nullptr},
        {conto::PeriodBalance, 5037, docAmount, 250, hp, nullptr},
        {conto::PeriodTotal, 5038, docAmount, 250, hp, nullptr},
    };
    AppendColumns(list, language, tail);
    return list;
}

ColonnaList ContDoppiaBase::BuildTransactionColumns() const {
    // This list is also the starting point of the account card and of the VAT report, so a column
    // added, moved or removed here changes three tables.
    const int language = Language();
    const bool cur = m_datiBase.conDivise != 0;
    const DecimalFormat doc = GetAmountFormat();
    const unsigned hp = Hidden | AlwaysProtected;
    ColonnaList list = NamedSystemList(language, 9141);
    SetLandscape(list, cur);
    const ColSpec head[] = {
        {kFieldTransDate, 5065, TipoDefCampo(TipoDefCampo::Date), 160, Left, nullptr},
        {kFieldTransDoc, 5066, TextDef(false), kDocWidth, Centre, nullptr},
        {kFieldDocProt, 5068, TextDef(false), 100, Centre | Hidden, nullptr},
        {kFieldDocOriginal, 5069, TextDef(false), 100, Centre | Hidden, nullptr},
        {mov::Description, 5067, TextDef(false), 500, MultiLine, nullptr},
        {mov::AcctDebit, 9146, TextDef(true), 140, 0, nullptr},
        {mov::AcctDebitDes, 9148, TextDef(false), 300, hp, nullptr},
        {mov::AcctCredit, 9147, TextDef(true), 140, 0, nullptr},
        {mov::AcctCreditDes, 9149, TextDef(false), 300, hp, nullptr},
    };
    AppendColumns(list, language, head);
    // The currency columns are appended before the tail, which places them between the accounts
    // and the basic-currency amount. Currency amount, code and rate can be typed, while the
    // multiplier is hidden and protected.
    if (cur) {
        const ColSpec currencies[] = {
            {mov::CurrencyAmt, 9169, AmountDef(m_datiBase.formatoDivise, "0"), 220, 0, nullptr},
            {mov::ChangeCurrency, 9165, TextDef(true), 100, 0, nullptr},
            {mov::ChangeRate, 9166, RateDef("0", doc), 220, 0, "0.000000"},
            {mov::ChangeMult, 9167, RateDef(nullptr), 200, hp, "0.00"},
        };
        AppendColumns(list, language, currencies);
    }
    const ColSpec tail[] = {
        {mov::Amount, 9155, AmountDef(doc, "0"), 220, 0, nullptr},
        {mov::CcThird, 5098, TextDef(true), 150, Centre | Hidden, nullptr},
        {kFieldCcThirdDes, 5099, TextDef(false), 300, hp, nullptr},
        {mov::Cc1, 5096, TextDef(true), 100, Centre | Hidden, nullptr},
        {mov::Cc2, 5097, TextDef(true), 100, Centre | Hidden, nullptr},
    };
    AppendColumns(list, language, tail);
    // VAT columns depend on the flag, but the date and lock columns are added in each variant. The
    // expiry and lock views of CreateTransactionsTable can therefore show their fields without
    // testing a flag.
    if (m_datiBase.conIva) list.AppendColumns(AddVatColumns(language, doc));
    list.AppendColumns(AddDateColumns(language));
    list.AppendColumns(AddLockColumns(language, doc));
    return list;
}

ColonnaList ContDoppiaBase::BuildTotalsColumns() const {
    // Descriptions are the only visible column left open to typing; codes and amounts are
    // protected. GroupAccounts and the three flag columns start hidden and appear in the second
    // view of CreateTotalsTable.
    const int language = Language();
    const TipoDefCampo amount = AmountDef(GetAmountFormat());
    const TipoDefCampo flag(TipoDefCampo::TrueFalse);
    ColonnaList list = NamedSystemList(language, 9210);
    const ColSpec specs[] = {
        {tot::Group, 9212, TextDef(true), 150, AlwaysProtected, nullptr},
        {tot::GroupAccounts, 9214, TextDef(true), 150, Hidden, nullptr},
        {tot::Description, 5022, TextDef(false), 800, 0, nullptr},
        {tot::Gr, 9215, TextDef(true), 100, Centre | AlwaysProtected, nullptr},
        {tot::Opening, 5030, amount, 250, AlwaysProtected, nullptr},
        {tot::Balance, 9213, amount, 250, AlwaysProtected, nullptr},
        {tot::TotOnly, 5027, flag, 200, User | Hidden, nullptr},
        {tot::KeepRow, 5028, flag, 200, User | Hidden, nullptr},
        {tot::WithMouv, 5029, flag, 200, User | Hidden, nullptr},
    };
    AppendColumns(list, language, specs);
    return list;
}

ColonnaList ContDoppiaBase::BuildAccountCardColumns() const {
    // Takes the whole transaction list and changes how it reads: a card shows one account, so the
    // debit account, credit account and amount are hidden, and an offset account with debit,
    // credit and running balance columns is inserted instead. The hidden columns stay in the list.
    const int language = Language();
    const bool cur = m_datiBase.conDivise != 0;
    const TipoDefCampo docAmount = AmountDef(GetAmountFormat());
    const TipoDefCampo curAmount = AmountDef(m_datiBase.formatoDivise);
    const unsigned p = AlwaysProtected;
    ColonnaList list = BuildTransactionColumns();
    list.SetName(LoadResStringLang(9190, language), true);
    list.SetViewId(kFirstViewId);
    ShowFields(list, {mov::AcctDebit, mov::AcctCredit, mov::Amount}, false);
    if (cur) {
        ShowFields(list, {mov::ChangeCurrency, mov::CurrencyAmt, mov::ChangeRate}, false);
        SetLandscape(list, true);
    }
    // Each column goes right after DESCRIPTION, before the one inserted just before it.
    std::vector<ColSpec> inserted = {
        {mov::CardOffset, 9158, TextDef(true), 150, p, nullptr},
        {card::OffsetDes, 9159, TextDef(false), 300, p | Hidden, nullptr},
        {card::Debit, 9160, docAmount, 220, p, nullptr},
        {card::Credit, 9161, docAmount, 220, p, nullptr},
        {card::Balance, 9162, docAmount, 220, p, nullptr},
    };
    if (cur) {
        const ColSpec currencies[] = {
            {card::CurDebit, 9171, curAmount, 220, p, nullptr},
            {card::CurCredit, 9172, curAmount, 220, p, nullptr},
            {card::CurBalance, 9173, curAmount, 220, p, nullptr},
            {card::Cur2Debit, 9174, curAmount, 220, p | Hidden, nullptr},
            {card::Cur2Credit, 9175, curAmount, 220, p | Hidden, nullptr},
            {card::Cur2Balance, 9176, curAmount, 220, p | Hidden, nullptr},
        };
        // Being last in the vector, the currency columns end up closest to the description.
        inserted.insert(inserted.end(), std::begin(currencies), std::end(currencies));
    }
    // Each insertion has the same anchor, so the vector comes out reversed. Without currencies the
    // columns after the description read Balance, Credit, Debit, OffsetDes, CardOffset. To move a
    // column, change its place in the vector with this reversal in mind.
    for (const ColSpec& s : inserted)
        list.InsertColumnAfter(MakeColumn(language, s), mov::Description);
    return list;
}

ColonnaList ContDoppiaBase::BuildVatReportColumns() const {
    // Like the account card, starts from the transaction list and hides the posting columns, then
    // lets AddVatReportColumns add the report's own. The currency fields are hidden only under the
    // flag because without it the list does not contain them.
    ColonnaList list = BuildTransactionColumns();
    list.SetViewId(kFirstViewId);
    ShowFields(list, {mov::AcctDebit, mov::AcctCredit, mov::Amount}, false);
    if (m_datiBase.conDivise)
        ShowFields(list, {mov::ChangeCurrency, mov::CurrencyAmt, mov::ChangeRate}, false);
    AddVatReportColumns(Language(), list, GetAmountFormat(), m_datiBase);
    return list;
}

// ---- tables ----

std::unique_ptr<KDTabDati> ContDoppiaBase::CreateAccountsTable() const {
    // Each view is a copy of the base list and states only how it differs from it. The ids are
    // fixed per view and do not follow the order of storing; 7 and 9 exist only with currencies,
    // so the other views keep the same id in each variant.
    const int language = Language();
    const bool cur = m_datiBase.conDivise != 0;
    auto table = NewTable(GetCartella(), kIdAccounts, 9100);
    // FindAccountRow looks accounts up through the index on this column.
    table->SetKeyColumn(conto::Account);
    table->AddEmptyRow();
    ColonnaList base = BuildAccountColumns();
    base.SetViewId(kFirstViewId);
    SetLandscape(base, cur);
    TipoVisteList& views = table->GetViews();
    // The second title line is where RetitleCurrencyColumns writes the currency names, so it is
    // needed only with currencies.
    views.SetHeaderLines(cur ? 2 : 1);
    views.StoreView(base);
    // Does nothing without currencies, since the four columns are then not in the list. Views
    // meant for basic-currency figures call it right after they are copied.
    auto hideCurrencies = [cur](ColonnaList& v) {
        if (cur)
            ShowFields(
                v,
                {conto::Currency, conto::CurrencyOpen, conto::CurrencyBalance, conto::BalanceCalc},
                false);
    };
    ColonnaList transaction = NamedView(base, 2, 5011, language);
    hideCurrencies(transaction);
    ShowFields(transaction, {conto::Group, conto::BClass, conto::Gr}, false);
    ShowFields(transaction, {conto::Debit, conto::Credit});
    views.StoreView(transaction);
    if (cur) {
        // Compares balances across currencies: openings give way to the currency balance, the
        // calculated balance, the exchange difference and the second-currency balance.
        // CurrencyBalance and BalanceCalc are already visible in the base and are named again, so
        // this view does not depend on that default.
        ColonnaList balances = NamedView(base, 7, 5016, language);
        ShowFields(balances,
                   {conto::Group, conto::BClass, conto::Gr, conto::Opening, conto::CurrencyOpen},
                   false);
        ShowFields(balances, {conto::CurrencyBalance, conto::BalanceCalc, conto::ExchangeDiff,
                              conto::Cur2Balance});
        views.StoreView(balances);
        ColonnaList currency2 = NamedView(base, 9, 5018, language);
        ShowFields(currency2,
                   {conto::Group, conto::BClass, conto::Gr, conto::Opening, conto::CurrencyOpen,
                    conto::CurrencyBalance, conto::BalanceCalc},
                   false);
        ShowFields(currency2, {conto::Cur2Open, conto::Cur2Debit, conto::Cur2Credit,
                               conto::Cur2Balance, conto::Cur2BalanceCalc});
        views.StoreView(currency2);
    }
    ColonnaList budget = NamedView(base, 3, 5012, language);
    hideCurrencies(budget);
    ShowFields(budget, {conto::Group, conto::BClass, conto::Gr, conto::Opening}, false);
    ShowFields(budget, {conto::Budget, conto::BudgetDiff});
    views.StoreView(budget);
    ColonnaList previous = NamedView(base, 4, 5014, language);
    hideCurrencies(previous);
    ShowFields(previous, {conto::Group, conto::BClass, conto::Gr, conto::Opening}, false);
    ShowFields(previous, {conto::Prior, conto::PriorDiff});
    views.StoreView(previous);
    ColonnaList period = NamedView(base, 5, 5015, language);
    hideCurrencies(period);
    // The period view hides the overall balance too, because the period has its own beginning,
    // movements, balance and total.
    ShowFields(period, {conto::Group, conto::BClass, conto::Gr, conto::Opening, conto::Balance},
               false);
    ShowFields(period, {conto::PeriodBegin, conto::PeriodDebit, conto::PeriodCredit,
                        conto::PeriodBalance, conto::PeriodTotal});
    views.StoreView(period);
    ColonnaList other = NamedView(base, 8, 5017, language);
    ShowFields(other, {conto::VatNumber, conto::CcThirdType});
    ShowFields(other, {conto::Opening}, false);
    views.StoreView(other);
    ColonnaList print = NamedView(base, 6, 5013, language);
    hideCurrencies(print);
    ShowFields(print, {conto::Group, conto::BClass, conto::Gr, conto::Opening}, false);
    // Hiding the group, class and opening columns leaves room, which goes to the description (600
    // to 900) and the balance (250 to 320). The widths change in this view alone.
    SetColumnWidth(print, conto::Description, 900);
    SetColumnWidth(print, conto::Balance, 320);
    views.StoreView(print);
    table->SetPersistent(true);
    MakeFirstViewCurrent(*table);
    table->SetVisible(true);
    return table;
}

std::unique_ptr<KDTabDati> ContDoppiaBase::CreateTransactionsTable() const {
    // As with the accounts, each view starts from a copy of the base, so whatever is done to the
    // base before the first copy is inherited by all of them.
    const int language = Language();
    const bool vat = m_datiBase.conIva != 0;
    auto table = NewTable(GetCartella(), kIdTransactions, 9141);
    table->AddEmptyRow();
    ColonnaList base = BuildTransactionColumns();
    base.SetViewId(kFirstViewId);
    // Must come before the copies below: the cost centre, expiry and lock views then carry the VAT
    // columns too. With VAT the base view also takes a name of its own in place of the list's.
    if (vat) {
        base.SetName(LoadResStringLang(5056, language), true);
        SetVatViewColumns(base);
    }
    TipoVisteList& views = table->GetViews();
    views.StoreView(base);
    if (vat) {
        // Copied from a base already arranged for VAT, so SetTotalVatViewColumns adjusts that
        // arrangement and not the plain transaction list.
        ColonnaList totalVat = NamedView(base, 4, 5058, language);
        SetLandscape(totalVat, true);
        SetTotalVatViewColumns(totalVat);
        views.StoreView(totalVat);
    }
    ColonnaList costCentres = NamedView(base, 5, 5061, language);
    ShowFields(costCentres, {mov::Cc1, mov::Cc2});
    views.StoreView(costCentres);
    ColonnaList expiry = NamedView(base, 2, 5060, language);
    ShowFields(expiry, {kFieldDateDoc, kFieldDateExp, kFieldDatePay});
    views.StoreView(expiry);
    ColonnaList lock = NamedView(base, 3, 6055, language);
    ShowFields(lock, {kFieldLockNum, kFieldLockAmt, kFieldLockCrcProgr});
    views.StoreView(lock);
    table->SetPersistent(true);
    MakeFirstViewCurrent(*table);
    table->SetVisible(true);
    return table;
}

std::unique_ptr<KDTabDati> ContDoppiaBase::CreateTotalsTable() const {
    // Besides its views, this table gets its rows here: they are written once in the document's
    // language, and the trailing row is left empty.
    const int language = Language();
    auto table = NewTable(GetCartella(), kIdTotals, 9210);
    table->SetKeyColumn(tot::Group);
    table->AddEmptyRow();
    ColonnaList base = BuildTotalsColumns();
    base.SetViewId(kFirstViewId);
    TipoVisteList& views = table->GetViews();
    views.SetHeaderLines(2);
    views.StoreView(base);
    ColonnaList complete = NamedView(base, 2, 9211, language);
    ShowFields(complete, {tot::GroupAccounts, tot::TotOnly, tot::KeepRow, tot::WithMouv});
    views.StoreView(complete);
    table->SetPersistent(true);
    table->SetProtected(true);
    MakeFirstViewCurrent(*table);
    table->SetVisible(true);

    // The members are string resource ids, and 0 leaves the cell empty. The gr of a row repeats
    // the group id of the row it belongs to: 9221 and 9223 point to 9239, 9225 and 9227 to 9241,
    // and both of those to 9243, which points to nothing. An id changed in one place must be
    // changed in the other or the link breaks.
    struct TotalsRow {
        int group, groupAccounts, description, gr;
    };
    static constexpr TotalsRow kRows[] = {
        {9221, 9221, 9222, 9239}, {9223, 9223, 9224, 9239}, {9239, 0, 9240, 9243},
        {9225, 9225, 9226, 9241}, {9227, 9227, 9228, 9241}, {9241, 0, 9242, 9243},
        {9243, 0, 9244, 0},       {9229, 9229, 9230, 0},    {9231, 9231, 9232, 0},
        {9233, 0, 9234, 0},       {9235, 0, 9236, 0},       {9237, 0, 9238, 0},
    };
    RigaList& rows = table->GetRows();
    // The keys are texts of the document's language, so group and gr match only because both are
    // loaded with the same language.
    auto text = [language](int id) {
        return id != 0 ? LoadResStringLang(static_cast<u32>(id), language) : CStringA();
    };
    const int bold = BoldStyleNumber();
    for (const TotalsRow& r : kRows) {
        table->AddEmptyRow();
        // The table already had one empty row, and adding another makes the previous last row the
        // one to fill. On the first pass there are 2 rows and row 0 is filled; on the twelfth
        // there are 13 and row 11 is filled, leaving row 12 empty.
        const int last = rows.RowCount() - 2;
        TipoRiga row;
        // GetRow fills a separate row object, so the cells and style take effect only through the
        // SetRow at the end of the pass.
        rows.GetRow(last, row);
        row.SetFieldText(tot::Group, text(r.group));
        row.SetFieldText(tot::GroupAccounts, text(r.groupAccounts));
        row.SetFieldText(tot::Description, text(r.description));
        row.SetFieldText(tot::Gr, text(r.gr));
        row.SetFieldText(tot::KeepRow, CStringA("1"));
        row.SetStyle(bold);
        rows.SetRow(last, row);
    }
    // The remaining empty row gets the same bold style, so it matches the filled rows above it.
    TipoRiga empty;
    if (rows.GetRow(rows.RowCount() - 1, empty)) {
        empty.SetStyle(bold);
        rows.SetRow(rows.RowCount() - 1, empty);
    }
    // The rows were written straight into the row list after the key column was set, so the index
    // is brought up to date here. FindTotalsRow searches through it and could otherwise miss these
    // groups.
    table->UpdateKeyIndex(true);
    return table;
}

std::unique_ptr<KDTabDati> ContDoppiaBase::CreateAccountCardTable() const {
    // The base list arrives with its name and first view id already set by
    // BuildAccountCardColumns, so neither is repeated here. Unlike the accounts and transactions,
    // the card starts without an empty row; its rows come from BuildAccountCard.
    const int language = Language();
    const bool cur = m_datiBase.conDivise != 0;
    auto table = NewTable(GetCartella(), kIdAccountCard, 5102);
    ColonnaList base = BuildAccountCardColumns();
    TipoVisteList& views = table->GetViews();
    views.StoreView(base);
    if (cur) {
        views.SetHeaderLines(2);
        ColonnaList basic = NamedView(base, 6, 9142, language);
        // The base is landscape when there are currencies, and its copies start that way. These
        // views show fewer amount columns and go back to portrait.
        SetLandscape(basic, false);
        ShowFields(basic, {mov::ChangeCurrency, card::CurDebit, card::CurCredit, card::CurBalance},
                   false);
        views.StoreView(basic);
        ColonnaList currency = NamedView(base, 7, 9143, language);
        SetLandscape(currency, false);
        ShowFields(currency, {card::Debit, card::Credit, card::Balance}, false);
        views.StoreView(currency);
        ColonnaList currency2 = NamedView(base, 8, 5062, language);
        SetLandscape(currency2, false);
        // Hides both the basic and the currency amounts, leaving the second-currency debit, credit
        // and balance, which are hidden in the base.
        ShowFields(currency2,
                   {mov::ChangeCurrency, card::Debit, card::Credit, card::Balance, card::CurDebit,
                    card::CurCredit, card::CurBalance},
                   false);
        ShowFields(currency2, {card::Cur2Debit, card::Cur2Credit, card::Cur2Balance});
        views.StoreView(currency2);
    }
    if (m_datiBase.conIva) {
        // The base is not arranged for VAT here, unlike in CreateTransactionsTable, so the VAT
        // columns are set in this view alone and the cost centre view below does not inherit them.
        ColonnaList vatView = NamedView(base, 4, 5056, language);
        SetLandscape(vatView, true);
        SetPartialVatViewColumns(vatView);
        views.StoreView(vatView);
    }
    ColonnaList costCentres = NamedView(base, 5, 5061, language);
    ShowFields(costCentres, {mov::Cc1, mov::Cc2});
    views.StoreView(costCentres);
    if (cur) {
        ColonnaList expiry = NamedView(base, 2, 5060, language);
        ShowFields(expiry, {kFieldDateDoc, kFieldDateExp, kFieldDatePay});
        views.StoreView(expiry);
    }
    table->SetSecondSave(true);
    // The card's columns are built from the transaction list, and the transactions table is named
    // as the source of its field definitions.
    table->SetFieldDefinitionSourceId(kIdTransactions);
    MakeFirstViewCurrent(*table);
    table->SetVisible(true);
    return table;
}

std::unique_ptr<KDTabDati> ContDoppiaBase::CreateExchangeRatesTable() const {
    const int language = Language();
    auto table = NewTable(GetCartella(), kIdExchangeRates, 5130);
    // The currency code is the key, so rates are found by currency.
    table->SetKeyColumn(kFieldRateCurrency);
    table->AddEmptyRow();
    ColonnaList base = AddExchangeRateColumns(language, false);
    base.SetViewId(kFirstViewId);
    TipoVisteList& views = table->GetViews();
    views.SetHeaderLines(2);
    views.StoreView(base);
    ColonnaList full = NamedView(base, 2, 5131, language);
    ShowFields(full, {kFieldRateMin, kFieldRateMax, kFieldRateDate, kFieldRateDecimals});
    views.StoreView(full);
    table->SetPersistent(true);
    MakeFirstViewCurrent(*table);
    table->SetVisible(true);
    return table;
}

bool ContDoppiaBase::CreateTables() {
    // AddTable takes over each new table, and the pointer it returns is kept without ownership.
    // How many tables are made follows the flags: variant 100 gets four, 110 six, 120 five and 130
    // all seven.
    KelCartella* doc = GetCartella();
    if (doc == nullptr) return false;
    m_conti = AddTable(CreateAccountsTable(), kTabAccounts);
    m_registrazioni = AddTable(CreateTransactionsTable(), kTabTransactions);
    m_totali = AddTable(CreateTotalsTable(), kTabTotals);
    if (m_datiBase.conIva) m_codiciIva = AddTable(CreateVatCodesTable(*doc), kTabVatCodes);
    // A fixed rate belongs to the base data, so variants 140 and 150 have currencies but no rate
    // table, and m_cambi stays null. Code that uses the rate table must allow for that.
    if (m_datiBase.conDivise && !m_datiBase.cambioFisso)
        m_cambi = AddTable(CreateExchangeRatesTable(), kTabExchangeRates);
    m_schedaConto = AddTable(CreateAccountCardTable(), kTabAccountCard);
    if (m_datiBase.conIva) {
        ColonnaList report = BuildVatReportColumns();
        m_riassuntoIva = AddTable(CreateVatReportTable(*doc, report, m_datiBase), kTabVatReport);
    }
    return true;
}

// The conditions mirror those of CreateTables. Change both together: a table demanded here but not
// created there would make a new document of that variant count as incomplete.
bool ContDoppiaBase::HasRequiredTables() const {
    if (m_conti == nullptr || m_registrazioni == nullptr || m_schedaConto == nullptr ||
        m_totali == nullptr)
        return false;
    if (m_datiBase.conIva && (m_codiciIva == nullptr || m_riassuntoIva == nullptr)) return false;
    return !(m_datiBase.conDivise && !m_datiBase.cambioFisso && m_cambi == nullptr);
}

// ---- base data ----

void ContDoppiaBase::ReadBasicData() {
    // The base class reads its part first, then the option records are copied out of the header.
    // Record 0 comes from item 4, record 1 from item 2 and record 2 from item 3. Without a
    // document the records keep their values.
    ContabilitaBase::ReadBasicData();
    if (KelCartella* doc = GetCartella(); doc != nullptr) {
        for (int i = 0; i < kOptionRecords; ++i)
            m_opzioni[i] = doc->GetBasicData().extraHeader[kOptionHeaderItem[i]];
    }
}

// Uses the same index table as ReadBasicData, so each record returns to the item it came from. All
// three are overwritten, which means a write without an earlier read would replace the saved
// options with whatever m_opzioni holds.
void ContDoppiaBase::WriteBasicData() {
    ContabilitaBase::WriteBasicData();
    if (KelCartella* doc = GetCartella(); doc != nullptr) {
        for (int i = 0; i < kOptionRecords; ++i)
            doc->GetBasicData().extraHeader[kOptionHeaderItem[i]] = m_opzioni[i];
    }
}

// Zero means there is no menu at that index. Index 2 already gives 0 here, although GetMenuTitleId
// still answers it.
int ContDoppiaBase::GetMenuId(int index) {
    switch (index) {
        case 0: return 9010;
        case 1: return 9017;
        default: return 0;
    }
}

// The third title has no menu of its own; the title is still answered.
int ContDoppiaBase::GetMenuTitleId(int index) {
    switch (index) {
        case 0: return 9001;
        case 1: return 9002;
        case 2: return 9003;
        default: return 0;
    }
}

// ---- through the reports ----

bool ContDoppiaBase::ArchiveAsHtml() {
    // The service is asked for at each call and not kept, so its absence is noticed every time.
    // False can mean either that it is absent or that it failed; the caller cannot tell which.
    ServiziReportContDoppia* reports = GetServiziReportContDoppia();
    return reports != nullptr && reports->ArchiveAsHtml(*this);
}

bool ContDoppiaBase::BuildAccountCard(const CStringA& account) {
    // Passes the kind itself, through which the service reaches the tables and base data. The
    // account text goes on unchecked.
    ServiziReportContDoppia* reports = GetServiziReportContDoppia();
    return reports != nullptr && reports->BuildAccountCard(*this, account);
}

bool ContDoppiaBase::ShowAccountCard(const CStringA& account) {
    ServiziReportContDoppia* reports = GetServiziReportContDoppia();
    return reports != nullptr && reports->ShowAccountCard(*this, account);
}

bool ContDoppiaBase::CalculatePeriodTotals(const CStringA& start, const CStringA& end) {
    // The dates are forwarded as text without being checked or put in order here, so handling an
    // empty or reversed period is left to the service.
    ServiziReportContDoppia* reports = GetServiziReportContDoppia();
    return reports != nullptr && reports->CalculatePeriodTotals(*this, start, end);
}
