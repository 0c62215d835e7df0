/*
 * Builds the three tables of a VAT declaration: transactions, VAT codes and VAT report. One column
 * list, made by BuildTransactionColumns, is the source for the transactions and the report: the
 * first copies it into four views that differ in id, name and columns, the second extends it with
 * columns of its own. CreateTables puts the tables into the members that the constructor
 * registered with the base class, and HasRequiredTables holds only when all three are set.
 */
#include "reports/dichiarazioneiva.h"

#include "accounting/accountingcolumns.h"
#include "accounting/columnspec.h"
#include "accounting/tableids.h"
#include "base/loadresstring.h"
#include "documents/kelcartella.h"
#include "tables/kdtabdati.h"
#include "tables/tipovistelist.h"

using namespace colspec;

namespace {

enum : int { kTabTransactions = 1, kTabVatCodes = 2, kTabVatReport = 3 };
enum : int { kViewPartialVat = 2, kViewTotalVat = 3, kViewLock = 4 };
enum : int { kIdTransactionsName = 6430, kIdAmount = 6437, kIdPartialVat = 5057,
             kIdTotalVat = 5058, kIdLock = 6055 };
constexpr int kMenuId = 6410;
constexpr int kMenuTitleId = 6460;
constexpr int kFieldDescription = 12;
constexpr int kFieldAmount = 50;

// Works on a copy, so that one base list serves several views and the id, name or column choice of
// one does not reach the next.
ColonnaList NamedView(const ColonnaList& base, int viewId, int nameId, int language) {
    ColonnaList view(base);
    view.SetViewId(viewId);
    view.SetName(LoadResStringLang(static_cast<u32>(nameId), language), true);
    return view;
}

}  // namespace

// The base class gets the addresses of the table members before these are initialised. Their
// nullptr initialisers run after its constructor, so a pointer stored through them that early
// would be overwritten.
DichiarazioneIva::DichiarazioneIva(KelCartella* document)
    : ContabilitaBase(document, kKindVatDeclaration,
                      {{kIdTransactions, &m_registrazioni},
                       {kIdVatReport, &m_riassuntoIva},
                       {kIdVatCodes, &m_codiciIva}}) {}

int DichiarazioneIva::Language() const {
    const KelCartella* doc = GetCartella();
    return doc != nullptr ? doc->GetBasicData().LangID_current : 0;
}

// The four transaction views and the VAT report all start from this list, so a field added here
// reaches every one of them.
ColonnaList DichiarazioneIva::BuildTransactionColumns() const {
    const int language = Language();
    const DecimalFormat format = GetAmountFormat();
    ColonnaList list = NamedSystemList(language, kIdTransactionsName);
    const ColSpec head[] = {
        {kFieldTransDate, 5065, TipoDefCampo(TipoDefCampo::Date), 160, Left, nullptr},
        {kFieldTransDoc, 5066, TextDef(false), kDocWidth, Centre, nullptr},
        {kFieldDocProt, 5068, TextDef(false), 100, Centre | Hidden, nullptr},
        {kFieldDocOriginal, 5069, TextDef(false), 100, Centre | Hidden, nullptr},
        {kFieldDescription, 5067, TextDef(false), 500, MultiLine, nullptr},
        {kFieldAmount, kIdAmount, AmountDef(format, "0"), 200, 0, nullptr},
    };
    AppendColumns(list, language, head);
    list.AppendColumns(AddVatColumns(language, format));
    list.AppendColumns(AddLockColumns(language, format));
    return list;
}

ColonnaList DichiarazioneIva::BuildVatReportColumns() const {
    ColonnaList list = BuildTransactionColumns();
    list.SetViewId(kFirstViewId);
    // Only this list is changed; the transactions table builds its own and keeps its amount column
    // as it was.
    ShowFields(list, {kFieldAmount}, false);
    AddVatReportColumns(Language(), list, GetAmountFormat(), m_datiBase);
    return list;
}

std::unique_ptr<KDTabDati> DichiarazioneIva::CreateTransactionsTable() const {
    const int language = Language();
    auto table = std::make_unique<KDTabDati>(GetCartella(), kIdTransactions);
    table->SetNamesFromResource(kIdTransactionsName);
    table->AddEmptyRow();
    const ColonnaList base = BuildTransactionColumns();
    TipoVisteList& views = table->GetViews();
    ColonnaList transactions = NamedView(base, kFirstViewId, kIdTransactionsName, language);
    SetVatViewColumns(transactions);
    views.StoreView(transactions);
    ColonnaList partial = NamedView(base, kViewPartialVat, kIdPartialVat, language);
    SetPartialVatViewColumns(partial);
    views.StoreView(partial);
    ColonnaList total = NamedView(base, kViewTotalVat, kIdTotalVat, language);
    SetTotalVatViewColumns(total);
    // Of the four views only this one asks for landscape pages. It is set before the view is
    // stored, as the column choice is.
    total.GetPageSetup().landscape = 1;
    views.StoreView(total);
    ColonnaList lock = NamedView(base, kViewLock, kIdLock, language);
    ShowFields(lock, {kFieldLockNum, kFieldLockAmt, kFieldLockCrcProgr});
    views.StoreView(lock);
    table->SetPersistent(true);
    MakeFirstViewCurrent(*table);
    table->SetVisible(true);
    return table;
}

bool DichiarazioneIva::CreateTables() {
    // Returns before a member is touched; the builders of the VAT tables take the document by
    // reference and cannot do without one.
    KelCartella* doc = GetCartella();
    if (doc == nullptr) return false;
    m_registrazioni = AddTable(CreateTransactionsTable(), kTabTransactions);
    m_codiciIva = AddTable(CreateVatCodesTable(*doc), kTabVatCodes);
    ColonnaList report = BuildVatReportColumns();
    m_riassuntoIva = AddTable(CreateVatReportTable(*doc, report, m_datiBase), kTabVatReport);
    return true;
}

bool DichiarazioneIva::HasRequiredTables() const {
    return m_registrazioni != nullptr && m_riassuntoIva != nullptr && m_codiciIva != nullptr;
}

// There is one menu, at index 0; any other index gives 0, here and for the title.
int DichiarazioneIva::GetMenuId(int index) { return index == 0 ? kMenuId : 0; }

int DichiarazioneIva::GetMenuTitleId(int index) { return index == 0 ? kMenuTitleId : 0; }

// Merging brings rows only; the base data of this document stay as they are.
bool DichiarazioneIva::MergeDocument() { return true; }
