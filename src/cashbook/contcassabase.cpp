/*
 * Lays out the cash book's tables and ties them to the document. The base data's VAT and
 * second-currency flags shape the column lists, each table derives its views from one such list,
 * and CreateTables adds the finished tables and keeps pointers to them; AttachTables instead picks
 * up the tables a document already has. The variants' constructors set the flags after the shared
 * constructor has run, so tables can be built only on a fully constructed kind. HasRequiredTables
 * tests the VAT flag again, so builders and check have to change together.
 */
#include "cashbook/contcassabase.h"

#include "accounting/accountingcolumns.h"
#include "accounting/columnspec.h"
#include "accounting/kindregistry.h"
#include "accounting/tableids.h"
#include "accounting/upgradeolderfile.h"
#include "base/loadresstring.h"
#include "cashbook/cassafields.h"
#include "documents/kelcartella.h"
#include "tables/kdtabdati.h"
#include "tables/tipovistelist.h"

using namespace colspec;
using namespace cassa;

namespace {

// Second argument of AddTable. A book without VAT uses 1, 2 and 4, leaving 3 and 5 free, so a
// table has the same number in every variant.
enum : int {
    kTabCategories = 1,
    kTabTransactions = 2,
    kTabVatCodes = 3,
    kTabAccountCard = 4,
    kTabVatReport = 5,
};

// View ids and their names.
enum : int {
    // An id has to be unique only among the views of one table: 3 is the budget of the categories
    // and the VAT totals of the transactions, and 5 and 6 serve twice in the same way.
    kViewBudget = 3, kViewCurrency2 = 9, kViewPrint = 6, kViewAccounting = 10, kViewPeriod = 5,
    kViewTotalVat = 3, kViewCostCentres = 6, kViewLock = 5, kViewCardVat = 4,
    kViewCardCurrency2 = 7,
};

// Works on a copy, so hiding or showing fields in the result leaves the base list as it was for
// the next view. Fields a caller doesn't touch keep the visibility they have in the base.
ColonnaList NamedView(const ColonnaList& base, int viewId, int nameId, int language) {
    ColonnaList view(base);
    view.SetViewId(viewId);
    view.SetName(LoadResStringLang(static_cast<u32>(nameId), language), true);
    return view;
}

std::unique_ptr<KDTabDati> NewTable(KelCartella* doc, int id, int nameId) {
    auto table = std::make_unique<KDTabDati>(doc, id);
    table->SetNamesFromResource(nameId);
    return table;
}

// Null for a number that is not one of the four variants. The variant's class fixes its flags, so
// the number is not needed again here.
std::unique_ptr<KelAction> NewContCassaKind(KelCartella* document, int number) {
    switch (number) {
        case 100: return std::make_unique<ContCassaSenzaIva>(document);
        case 110: return std::make_unique<ContCassaConIva>(document);
        case 140: return std::make_unique<ContCassaSenzaIvaMultiFisso>(document);
        case 150: return std::make_unique<ContCassaConIvaMultiFisso>(document);
        default: return nullptr;
    }
}

}  // namespace

void RegisterCashBookKinds(KindRegistry& registry) {
    // The numbers in braces are the ones NewContCassaKind switches on; a variant added to one
    // place needs the other too, or its creation ends in null.
    registry.Add({130, {100, 110, 140, 150}, &NewContCassaKind, kIdTransactions, 1108});
}

// The base receives the addresses of the table pointers while they are still uninitialised: they
// become null only after its constructor returns. Anything written through them during that
// constructor would be overwritten.
ContCassaBase::ContCassaBase(KelCartella* document)
    : ContabilitaBase(document, kKindCashBook,
                      {{kIdAccounts, &m_conti},
                       {kIdTransactions, &m_registrazioni},
                       {kIdVatCodes, &m_codiciIva},
                       {kIdVatReport, &m_riassuntoIva},
                       {kIdAccountCard, &m_schedaConto}}) {
    m_datiBase.DeveRicalcolareTotali = 0;
}

// Falls back to 0 without a document, so the column lists can still be built then.
int ContCassaBase::Language() const {
    const KelCartella* doc = GetCartella();
    return doc != nullptr ? doc->GetBasicData().LangID_current : 0;
}

// ---- column lists ----

ColonnaList ContCassaBase::BuildCategoryColumns() const {
    const int language = Language();
    const TipoDefCampo amount = AmountDef(GetAmountFormat());
    // For figures the user may not type and the plain view doesn't show. A view that needs one
    // makes it visible with ShowFields; the protection stays. The budget column is hidden without
    // being protected, while its difference is both.
    const unsigned hp = Hidden | AlwaysProtected;
    ColonnaList list = NamedSystemList(language, 3156);
    const ColSpec specs[] = {
        {kCatGroup, 5020, TextDef(true), 130, 0, nullptr},
        {kCatAccount, 5021, TextDef(true), 130, 0, nullptr},
        {kCatDeAccount, 6021, TextDef(true), 130, Hidden, nullptr},
        {kCatDescription, 5022, TextDef(false), 600, 0, nullptr},
        {kCatVatNumber, 5040, TextDef(false), 250, Hidden, nullptr},
        {kCatCcThirdType, 5039, TextDef(false), 150, Hidden, nullptr},
        {kCatGr, 5024, TextDef(true), 120, Left, nullptr},
        {kCatIncrease, 6022, amount, 200, AlwaysProtected, nullptr},
        {kCatDecrease, 6023, amount, 200, AlwaysProtected, nullptr},
        {kCatBalance, 5031, amount, 200, AlwaysProtected, nullptr},
        {kCatBudget, 5032, amount, 200, Hidden, nullptr},
        {kCatBudgetDiff, 5033, amount, 200, hp, nullptr},
        {kCatPeriodBegin, 5036, amount, 250, hp, nullptr},
        {kCatPeriodIncrease, 6024, amount, 250, hp, nullptr},
        {kCatPeriodDecrease, 6025, amount, 250, hp, nullptr},
        {kCatPeriodBalance, 5037, amount, 250, hp, nullptr},
        {kCatPeriodTotal, 5038, amount, 250, hp, nullptr},
    };
    AppendColumns(list, language, specs);
    // These three columns exist only in variants with a second currency, so code that shows them
    // must test the same flag, as CreateCategoriesTable does.
    if (m_datiBase.conDivise) {
        const ColSpec currency2[] = {
            {kCatCur2Increase, 6026, amount, 250, hp, nullptr},
            {kCatCur2Decrease, 6027, amount, 250, hp, nullptr},
            {kCatCur2Balance, 6028, amount, 250, hp, nullptr},
        };
        AppendColumns(list, language, currency2);
    }
    return list;
}

// Serves the transactions table, the category card and the VAT report alike, so a column added
// here reaches all three. Columns stand in the order appended: entry, second currency, VAT, cost
// centres, lock.
ColonnaList ContCassaBase::BuildTransactionColumns() const {
    const int language = Language();
    const DecimalFormat format = GetAmountFormat();
    const TipoDefCampo amount = AmountDef(format);
    ColonnaList list = NamedSystemList(language, 6030);
    const ColSpec head[] = {
        {kFieldTransDate, 5065, TipoDefCampo(TipoDefCampo::Date), 200, Left, nullptr},
        {kFieldTransDoc, 5066, TextDef(false), kDocWidth, 0, nullptr},
        {kFieldDocProt, 5068, TextDef(false), 100, Centre | Hidden, nullptr},
        {kFieldDocOriginal, 5069, TextDef(false), 100, Centre | Hidden, nullptr},
        {kTrDescription, 5067, TextDef(false), 500, MultiLine, nullptr},
        {kTrCategory, 6035, TextDef(true), 170, 0, nullptr},
        {kTrCategoryDes, 6036, TextDef(false), 300, Hidden | AlwaysProtected, nullptr},
        {kTrIncrease, 6037, AmountDef(format, "0"), 200, 0, nullptr},
        {kTrDecrease, 6038, AmountDef(format, "0"), 200, 0, nullptr},
        {kTrBalance, 6039, amount, 200, AlwaysProtected, nullptr},
    };
    AppendColumns(list, language, head);
    if (m_datiBase.conDivise) {
        // The currency-2 amounts take the decimals of foreign amounts as they were when the
        // document was made.
        const TipoDefCampo currency2 = AmountDef(m_datiBase.formatoDivise);
        AppendColumn(list, language, {kTrCurrency2Amt, 6042, currency2, 220, 0, nullptr});
        AppendColumn(list, language,
                     {kTrCurrency2Balance, 6043, currency2, 200, AlwaysProtected, nullptr});
        list.GetPageSetup().landscape = 1;
    }
    if (m_datiBase.conIva) list.AppendColumns(AddVatColumns(language, format));
    const ColSpec tail[] = {
        {kTrCcThird, 5098, TextDef(true), 150, Hidden, nullptr},
        {kFieldCcThirdDes, 5099, TextDef(false), 300, Hidden | AlwaysProtected, nullptr},
        {kTrCc1, 5096, TextDef(true), 150, Hidden, nullptr},
        {kTrCc2, 5097, TextDef(true), 150, Hidden, nullptr},
    };
    AppendColumns(list, language, tail);
    list.AppendColumns(AddLockColumns(language, format));
    return list;
}

// Starts from the transaction columns, so the report can show the details of the rows behind its
// figures, and hides the category and the cash amounts. CreateTables asks for it only with VAT,
// when the list already holds the VAT columns.
ColonnaList ContCassaBase::BuildVatReportColumns() const {
    ColonnaList list = BuildTransactionColumns();
    list.SetViewId(kFirstViewId);
    ShowFields(list, {kTrCategory, kTrIncrease, kTrDecrease, kTrBalance}, false);
    AddVatReportColumns(Language(), list, GetAmountFormat(), m_datiBase);
    return list;
}

// ---- tables ----

std::unique_ptr<KDTabDati> ContCassaBase::CreateCategoriesTable() const {
    const int language = Language();
    auto table = NewTable(GetCartella(), kIdAccounts, 6010);
    table->SetKeyColumn(kCatAccount);
    table->AddEmptyRow();
    ColonnaList base = BuildCategoryColumns();
    TipoVisteList& views = table->GetViews();
    // Stored first because MakeFirstViewCurrent picks the view the table opens with.
    views.StoreView(base);
    ColonnaList budget = NamedView(base, kViewBudget, 5012, language);
    // Of the seven columns visible in the base, this leaves account, description and balance; with
    // the next line the view shows five, adding the budget and its difference.
    ShowFields(budget, {kCatIncrease, kCatDecrease, kCatGroup, kCatGr}, false);
    ShowFields(budget, {kCatBudget, kCatBudgetDiff});
    views.StoreView(budget);
    if (m_datiBase.conDivise) {
        ColonnaList currency2 = NamedView(base, kViewCurrency2, 5018, language);
        ShowFields(currency2, {kCatIncrease, kCatDecrease, kCatBalance, kCatGroup, kCatGr}, false);
        ShowFields(currency2, {kCatCur2Increase, kCatCur2Decrease, kCatCur2Balance});
        views.StoreView(currency2);
    }
    ColonnaList print = NamedView(base, kViewPrint, 5013, language);
    ShowFields(print, {kCatIncrease, kCatDecrease, kCatGroup, kCatGr}, false);
    views.StoreView(print);
    ColonnaList accounting = NamedView(base, kViewAccounting, 6012, language);
    ShowFields(accounting, {kCatIncrease, kCatDecrease, kCatGroup, kCatGr}, false);
    ShowFields(accounting, {kCatDeAccount});
    views.StoreView(accounting);
    ColonnaList period = NamedView(base, kViewPeriod, 5015, language);
    // The balance goes too, since the period columns bring a balance of their own.
    ShowFields(period, {kCatGroup, kCatGr, kCatIncrease, kCatDecrease, kCatBalance}, false);
    ShowFields(period, {kCatPeriodBegin, kCatPeriodIncrease, kCatPeriodDecrease,
                        kCatPeriodBalance, kCatPeriodTotal});
    views.StoreView(period);
    table->SetPersistent(true);
    MakeFirstViewCurrent(*table);
    table->SetVisible(true);
    return table;
}

std::unique_ptr<KDTabDati> ContCassaBase::CreateTransactionsTable() const {
    const int language = Language();
    auto table = NewTable(GetCartella(), kIdTransactions, 6030);
    table->AddEmptyRow();
    const ColonnaList base = BuildTransactionColumns();
    TipoVisteList& views = table->GetViews();
    // With VAT the plain list is not stored as a view: the VAT view takes the first place, under
    // the first view's id. Without VAT the plain list is itself the first view.
    if (m_datiBase.conIva) {
        ColonnaList vat = NamedView(base, kFirstViewId, 5056, language);
        SetVatViewColumns(vat);
        views.StoreView(vat);
        ColonnaList totalVat = NamedView(base, kViewTotalVat, 5058, language);
        // Hides the running balance in this view only; the copy in the VAT view above is
        // unaffected.
        ShowFields(totalVat, {kTrBalance}, false);
        SetTotalVatViewColumns(totalVat);
        totalVat.GetPageSetup().landscape = 1;
        views.StoreView(totalVat);
    } else {
        views.StoreView(base);
    }
    ColonnaList costCentres = NamedView(base, kViewCostCentres, 5061, language);
    ShowFields(costCentres, {kTrCc1, kTrCc2, kTrCcThird});
    views.StoreView(costCentres);
    ColonnaList lock = NamedView(base, kViewLock, 6055, language);
    ShowFields(lock, {kFieldLockNum, kFieldLockAmt, kFieldLockCrcProgr});
    views.StoreView(lock);
    table->SetPersistent(true);
    MakeFirstViewCurrent(*table);
    table->SetVisible(true);
    return table;
}

// The card has the columns of the transactions but, unlike the other two tables built here, gets
// no empty row and is not set persistent.
std::unique_ptr<KDTabDati> ContCassaBase::CreateAccountCardTable() const {
    const int language = Language();
    auto table = NewTable(GetCartella(), kIdAccountCard, 5102);
    const ColonnaList base = BuildTransactionColumns();
    TipoVisteList& views = table->GetViews();
    views.StoreView(base);
    if (m_datiBase.conIva) {
        // Has an id of its own here, because the card keeps the plain view as its first even with
        // VAT.
        ColonnaList vat = NamedView(base, kViewCardVat, 5056, language);
        SetVatViewColumns(vat);
        views.StoreView(vat);
    }
    if (m_datiBase.conDivise) {
        ColonnaList currency2 = NamedView(base, kViewCardCurrency2, 5062, language);
        // Swaps the three basic-currency columns for the amount and balance in the second
        // currency, which exist only under this flag.
        ShowFields(currency2, {kTrIncrease, kTrDecrease, kTrBalance}, false);
        ShowFields(currency2, {kTrCurrency2Amt, kTrCurrency2Balance});
        views.StoreView(currency2);
    }
    table->SetSecondSave(true);
    // Both tables are built from BuildTransactionColumns, so the transactions can stand as the
    // source of the card's field definitions.
    table->SetFieldDefinitionSourceId(kIdTransactions);
    MakeFirstViewCurrent(*table);
    table->SetVisible(true);
    return table;
}

// Answers false before anything is added when there is no document. The VAT builders take the
// document by reference, so that test has to stay ahead of them.
bool ContCassaBase::CreateTables() {
    KelCartella* doc = GetCartella();
    if (doc == nullptr) return false;
    m_conti = AddTable(CreateCategoriesTable(), kTabCategories);
    m_registrazioni = AddTable(CreateTransactionsTable(), kTabTransactions);
    m_schedaConto = AddTable(CreateAccountCardTable(), kTabAccountCard);
    // Without VAT both pointers stay null, which HasRequiredTables accepts for such a variant.
    if (m_datiBase.conIva) {
        m_codiciIva = AddTable(CreateVatCodesTable(*doc), kTabVatCodes);
        ColonnaList report = BuildVatReportColumns();
        m_riassuntoIva = AddTable(CreateVatReportTable(*doc, report, m_datiBase), kTabVatReport);
    }
    return true;
}

// A missing VAT table counts only when the variant has VAT; categories, transactions and card are
// needed in all four.
bool ContCassaBase::HasRequiredTables() const {
    if (m_datiBase.conIva && (m_codiciIva == nullptr || m_riassuntoIva == nullptr)) return false;
    return m_conti != nullptr && m_registrazioni != nullptr && m_schedaConto != nullptr;
}

// The order matters: pointers are looked up, those the variant doesn't use are cleared, and only a
// complete set goes on to the upgrade. A document lacking a required table is refused before
// UpgradeOnAttach runs.
bool ContCassaBase::AttachTables() {
    FindTables();
    // Without VAT a file's VAT tables, if it has any, are not the kind's.
    if (!m_datiBase.conIva) {
        m_codiciIva = nullptr;
        m_riassuntoIva = nullptr;
    }
    if (!HasRequiredTables()) return false;
    UpgradeOnAttach(GetCartella());
    TellVatCodesWithBlanks();
    return true;
}
