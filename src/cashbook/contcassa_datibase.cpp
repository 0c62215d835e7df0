// The basic-data command, the currency names in the column titles, the HTML archive, the
// kind's menu and the conversion of a cash book into a new file of another variant.
#include "accounting/accountingcolumns.h"
#include "accounting/accountinghelpers.h"
#include "accounting/accountingrows.h"
#include "accounting/amountarithmetic.h"
#include "accounting/eachrow.h"
#include "accounting/newfileconversion.h"
#include "accounting/tableids.h"
#include "accounting/transactionlock.h"
#include "cashbook/cassafields.h"
#include "cashbook/contcassabase.h"
#include "cashbook/dlgdatibase_contcassa.h"
#include "cashbook/servizireportcassa.h"
#include "documents/cartellaappdes.h"
#include "documents/cartellahost.h"
#include "documents/kelcartella.h"
#include "documents/operazioneundo.h"
#include "platform/dialog.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/rigalist.h"
#include "tables/tipovistelist.h"

#include <initializer_list>
#include <vector>

using namespace cassa;

namespace {

constexpr int kMenuId = 6010;
constexpr int kMenuTitleId = 6060;
constexpr int kIdBasicCurrency = 9019;
constexpr int kIdCurrency2 = 9020;
constexpr int kCashBookGroup = 130;

void Title(KDTabDati* table, std::initializer_list<int> fields, const CStringA& title) {
    SetColumnTitles(table, fields, title);
}

}  // namespace

// ---- basic data ----

bool ContCassaBase::EditBasicData(pl::TWindow* parent) {
    KelCartella* doc = GetCartella();
    if (doc == nullptr) return false;
    // The dialog edits what is assigned to it here; unless it ends with OK, nothing is written
    // back and the result is false.
    DlgDatiBase_ContCassa dialog(parent, this);
    dialog.GetDocumentData() = doc->GetBasicData();
    dialog.GetBaseData() = m_datiBase;
    if (dialog.Execute() != pl::IDOK) return false;
    // m_datiBase still holds the old values at this call, so both the old and the new data are
    // passed on. The retitling is a callback because it needs the undo step, which only reaches it
    // through the call.
    ApplyAccountingBasicData(*doc, m_datiBase, m_conti, dialog.GetDocumentData(), dialog.GetBaseData(),
                             [this](OperazioneUndo* step) { RetitleCurrencyColumns(step); });
    return true;
}

void ContCassaBase::RetitleCurrencyColumns(OperazioneUndo* step) {
    // Comes before the first title is set, so that the step gets the views with their old titles.
    // FitConverted calls with a null step.
    ChainSavedViews(step, {m_conti, m_registrazioni, m_schedaConto, m_riassuntoIva});
    KelCartella* doc = GetCartella();
    // A name the user entered wins; an empty one is replaced by the program's own text, for which
    // the document is needed.
    CStringA basic = m_datiBase.DivisaBase;
    if (!basic.HasText() && doc != nullptr) basic = doc->LoadString(kIdBasicCurrency);
    CStringA second = m_datiBase.Divisa2;
    // Only an entered name gets the star: "USD" becomes the title "USD*", while the program's own
    // text is used as it is.
    if (second.HasText()) second += "*";
    else if (doc != nullptr) second = doc->LoadString(kIdCurrency2);

    Title(m_conti, {kCatIncrease, kCatDecrease, kCatBalance, kCatBudget, kCatBudgetDiff}, basic);
    if (m_datiBase.conDivise) Title(m_conti, {kCatCur2Increase, kCatCur2Decrease, kCatCur2Balance}, second);
    // The account card has the same field numbers as the transactions, so one loop titles both.
    for (KDTabDati* table : {m_registrazioni, m_schedaConto}) {
        Title(table, {kTrIncrease, kTrDecrease, kTrBalance}, basic);
        if (m_datiBase.conDivise) Title(table, {kTrCurrency2Amt, kTrCurrency2Balance}, second);
        if (m_datiBase.conIva) Title(table, {kFieldVatTaxable, kFieldVatAmount, kFieldVatPosted}, basic);
    }
    // The VAT report is titled only in a book with VAT, and its second-currency columns only if
    // the book has both.
    if (m_datiBase.conIva) {
        Title(m_riassuntoIva, {kFieldVatTaxable, kFieldVatAmount, kFieldVatPosted, 38, 39, 40}, basic);
        if (m_datiBase.conDivise) Title(m_riassuntoIva, {43, 44, 45, 46}, second);
    }
    NotifyWholeUnit(m_schedaConto);
    NotifyWholeUnit(m_registrazioni);
    NotifyWholeUnit(m_conti);
}

bool ContCassaBase::ArchiveAsHtml() {
    ServiziReportContCassa* reports = GetServiziReportContCassa();
    return reports != nullptr && reports->ArchiveAsHtml(*this);
}

// The cash book has a single menu, at index 0; every other index gives 0, and GetMenuTitleId
// answers in the same way.
int ContCassaBase::GetMenuId(int index) { return index == 0 ? kMenuId : 0; }

int ContCassaBase::GetMenuTitleId(int index) { return index == 0 ? kMenuTitleId : 0; }

// ---- conversion ----

void ContCassaBase::ConvertToNewFile() {
    KelCartella* doc = GetCartella();
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    if (window == nullptr) return;
    static constexpr ConversionTarget kTargets[] = {{1, 100}, {2, 110}, {3, 140}, {4, 150}};
    CartellaAppDes target;
    // When no target is chosen the command ends here, with nothing created.
    if (!ChooseConversionTarget(*doc, Language(), window->GetWindow(), kCashBookGroup, kTargets,
                                target))
        return;
    if (CheckConversionTarget(target)) ConvertToKind(target);
}

// Asks only for a document with a main window; the target itself plays no part in the answer.
bool ContCassaBase::CheckConversionTarget(const CartellaAppDes&) {
    return GetCartella() != nullptr && GetCartella()->GetMainWindow() != nullptr;
}

// The window is opened only once the new document is complete. Without a host the converted book
// is still returned, just not shown; null means that none was made.
ContCassaBase* ContCassaBase::ConvertToKind(const CartellaAppDes& target) {
    ContCassaBase* created = CreateConvertedDocument(target);
    if (created == nullptr) return nullptr;
    if (CartellaHost* host = GetCartellaHost()) host->NewDocumentWindow(created->GetCartella());
    return created;
}

ContCassaBase* ContCassaBase::CreateConvertedDocument(const CartellaAppDes& target) {
    KelCartella* doc = GetCartella();
    if (doc == nullptr) return nullptr;
    // FitConverted runs as a callback on the newly made book, and its result goes back to
    // CreateConvertedKind.
    return CreateConvertedKind<ContCassaBase>(
        *doc, m_datiBase, target, [this](ContCassaBase& made) { return FitConverted(made); });
}

// Adapts the rows to what the new variant has, then rechecks them, carries the lock over and has
// the figures confirmed. The order matters: the recheck must see the adapted rows, and the
// confirmation the final figures. This book is only read; the changes go to converted.
bool ContCassaBase::FitConverted(ContCassaBase& converted) const {
    KelCartella* doc = GetCartella();
    if (doc == nullptr) return false;
    converted.ApplyAmountFormats();
    converted.RetitleCurrencyColumns(nullptr);
    KDTabDati* transactions = converted.GetTransactionsTable();
    const DatiBaseConta& theirs = converted.GetDatiBase();
    std::vector<CifraDiversa> lost;
    if (transactions != nullptr) {
        if (m_datiBase.conIva && !theirs.conIva) {
            // Must run before the VAT columns are cleared, while their values can still be read
            // from the rows.
            converted.KeepCashWithoutVatIn(transactions->GetRows());
            ClearVatColumns(transactions->GetRows());
        }
        if (m_datiBase.conDivise && !theirs.conDivise) {
            // An amount typed in the second currency alone is its row's only figure, which the
            // new file cannot hold: the user is asked before it goes.
            ForEachRowOf(transactions->GetRows(), [&](TipoRiga& row, int index) {
                const CStringA amount = row.FieldText(kTrCurrency2Amt);
                // A row with 100 as increase and 110 in the second currency is not listed, because
                // the 100 stays; a row with the 110 alone is.
                if (amount.HasText() && !row.FieldText(kTrIncrease).HasText() &&
                    !row.FieldText(kTrDecrease).HasText())
                    lost.push_back({kIdTransactions, index, kTrCurrency2Amt, amount, CStringA()});
            });
            // Only after the loop above, which still reads the second-currency amount. The hidden
            // gross and net in that currency go with the visible columns.
            for (int f : {kTrCurrency2Amt, kTrCurrency2Balance, kTrGross2, kTrNet2})
                transactions->GetRows().RemoveField(f);
        } else if (!m_datiBase.conDivise && theirs.conDivise)
            converted.GiveRowsTheSecondCurrency();
    }
    converted.RecheckAllInPane();
    // After the recheck, which writes the running figures of every row, locked ones too.
    CarryTransactionLock(*doc, m_datiBase, converted, kTrIncrease, kTrDecrease);
    converted.RetitleCurrencyColumns(nullptr);
    // The amounts collected in lost are handed over here, and the answer decides what this method
    // returns.
    return ConfirmConvertedFigures(*doc, m_datiBase, converted, lost);
}

// Called on the converted book, so the conversions below use that book's data and not the old
// one's. It runs before the recheck and relies on the hidden gross and net that the rows already
// carry.
void ContCassaBase::GiveRowsTheSecondCurrency() {
    if (m_registrazioni == nullptr) return;
    ForEachRowOf(m_registrazioni->GetRows(), [&](TipoRiga& row, int) {
        CStringA gross2, net2;
        ConvertBasicToCurrency2(row.FieldText(kTrGross), gross2);
        ConvertBasicToCurrency2(row.FieldText(kTrNet), net2);
        // The visible amount comes from the increase and decrease, not from the hidden gross: each
        // of the three second-currency fields has its own basic source.
        row.SetFieldText(kTrCurrency2Amt, Currency2OfDifference(row.FieldText(kTrIncrease),
                                                                row.FieldText(kTrDecrease)));
        row.SetFieldText(kTrGross2, gross2);
        row.SetFieldText(kTrNet2, net2);
    });
}
