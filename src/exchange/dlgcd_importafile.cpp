/*
 * Runs the import command: the dialog lists the source kinds of the chosen mode, and
 * ImportAccountingFile hands the path to the importer that fits the type picked. Text files go
 * straight to an importer. Sources that are documents are opened through SourceDocument, checked
 * for the kind of accounting they hold, and either refused with a message or passed on. The opened
 * document has to outlive whatever still points into it, so the holder is declared ahead of the
 * importer in each of those functions.
 */
#include "exchange/dlgcd_importafile.h"

#include "accounting/cambioanno.h"
#include "accounting/tableids.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "accounting/storicocambi.h"
#include "cashbook/contcassabase.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "doubleentry/contdoppiabase.h"
#include "exchange/cd_importacambi.h"
#include "exchange/cd_importaconti.h"
#include "exchange/cd_importamovcassa.h"
#include "exchange/cd_importamovimenti.h"
#include "exchange/opzioniimporta.h"
#include "tables/kdtabdati.h"
#include "tables/kelwinmgr.h"
#include "tables/listacontcampo.h"

namespace {

constexpr int kFilterDocument = 3321;
constexpr int kFilterText = 3324;
constexpr int kMsgNotCashBook = 9420;
constexpr int kMsgNotDoubleEntry = 9421;
constexpr int kMsgNoRates = 9423;
constexpr int kCashBookGroup = 130;

// mode takes the dialog's values: 0 for accounts, 1 for transactions, 2 for rates. label and
// filter are ids of resource strings, loaded in BuildTypes.
struct TypeRow {
    int mode, type, label, filter;
};
// In the order the list shows them.
const TypeRow kImportTypes[] = {
    {1, DlgCD_ImportaFile::kTypeCashBook, 9551, kFilterDocument},
    {1, DlgCD_ImportaFile::kTypeTransactionsFile, 9550, kFilterDocument},
    {1, DlgCD_ImportaFile::kTypeTransactionsText, 9552, kFilterText},
    {1, DlgCD_ImportaFile::kTypeReceiptsText, 9553, kFilterText},
    {0, DlgCD_ImportaFile::kTypeAccountsFile, 9560, kFilterDocument},
    {0, DlgCD_ImportaFile::kTypeAccountsText, 9562, kFilterText},
    {2, DlgCD_ImportaFile::kTypeRatesAccounting, 9570, kFilterDocument},
    {2, DlgCD_ImportaFile::kTypeRatesHistory, 9571, kFilterDocument},
};

// The other document for the life of one import: closed once, unless the user had it open.
class SourceDocument {
public:
    // Without a document manager m_doc stays null, which callers test through Get. OpenFile also
    // fills m_alreadyOpen, and Close hands that back to the manager to decide whether the document
    // stays.
    explicit SourceDocument(const CStringA& path) {
        if (KelCartMgr* manager = GetCartMgr()) m_doc = manager->OpenFile(path, &m_alreadyOpen, false);
    }
    ~SourceDocument() { Close(); }
    // A copy would hold the same document and close it a second time.
    SourceDocument(const SourceDocument&) = delete;
    SourceDocument& operator=(const SourceDocument&) = delete;

    KelCartella* Get() const { return m_doc; }
    // The pointer is cleared before the manager is called, so a further call does nothing. That
    // happens whenever Refuse or an early Close is followed by the destructor.
    void Close() {
        KelCartella* doc = m_doc;
        m_doc = nullptr;
        if (doc != nullptr)
            if (KelCartMgr* manager = GetCartMgr()) manager->CloseUnlessKept(doc, m_alreadyOpen);
    }
    // The document's path in double quotes, then the message.
    bool Refuse(int message) {
        // The path is fetched while the document is still held, because Close drops the pointer.
        CStringA path;
        if (m_doc != nullptr) m_doc->GetPath(path);
        if (MsgMgr* messages = GetMsgMgr()) messages->ShowItemMessage(path, message);
        Close();
        // The constant false lets a caller refuse and leave in one statement.
        return false;
    }

private:
    KelCartella* m_doc = nullptr;
    bool m_alreadyOpen = false;
};

// Null both for no document and for one whose action is of another class, so one test by the
// caller covers both.
ContDoppiaBase* DoubleEntryOf(const KelCartella* doc) {
    return doc != nullptr ? dynamic_cast<ContDoppiaBase*>(doc->GetAction()) : nullptr;
}

// The rows of the source's rates: a double-entry document's rate table or a rate history.
const RigaList* RateRowsOf(const KelCartella* doc) {
    // A double-entry document is decided here: without a rate table it yields null and is not
    // tried as a history. The rows returned belong to the source document and may be used just
    // while it is open.
    if (ContDoppiaBase* kind = DoubleEntryOf(doc))
        return kind->GetExchangeRatesTable() != nullptr ? &kind->GetExchangeRatesTable()->GetRows() : nullptr;
    if (auto* history = doc != nullptr ? dynamic_cast<StoricoCambi*>(doc->GetAction()) : nullptr)
        return history->GetRateTable() != nullptr ? &history->GetRateTable()->GetRows() : nullptr;
    return nullptr;
}

bool ImportTextFile(ContDoppiaBase& kind, int type, const CStringA& path) {
    CD_ImportaMovimenti importer(&kind, path);
    // Set before any reading, because the options are asked during the read and the dialog enables
    // its account field from this flag.
    importer.SetSingleAccount(type == DlgCD_ImportaFile::kTypeReceiptsText);
    if (type != DlgCD_ImportaFile::kTypeReceiptsText) return importer.ImportTransactionsText();
    ListaContCampo records;
    // Mapping runs only if the read succeeded; a cancelled options dialog or an empty file ends
    // the import here.
    return importer.ReadTextFile(records) && importer.MapReceiptPaymentRecords(records);
}

}  // namespace

DlgCD_ImportaFile::DlgCD_ImportaFile(pl::TWindow* parent, ContDoppiaBase* kind)
    : DlgCD_SceltaFile(parent, kTemplateId, kind, kImportFileKey1,
                       {{kAccounts, kTransactions, kRates}, kTypes, kFileLabel, kFileName, kBrowse},
                       kModeTransactions) {
    SetHelpId(kHelpId);
}

bool DlgCD_ImportaFile::Find(pl::TEventInfo& ev) {
    static const auto table = pl::TResponseTable<DlgCD_ImportaFile>()
                                  .Command(kAccounts, &DlgCD_ImportaFile::CmAccounts)
                                  .Command(kTransactions, &DlgCD_ImportaFile::CmTransactions)
                                  .Command(kRates, &DlgCD_ImportaFile::CmRates)
                                  .Command(kBrowse, &DlgCD_ImportaFile::CmBrowseFile)
                                  .Notify(kTypes, pl::LBN_SELCHANGE, &DlgCD_ImportaFile::CmTypeChanged);
    return table.Dispatch(*this, ev) || DlgCD_SceltaFile::Find(ev);
}

// Also false for a null kind, so SetupWindow and CmRates need no check of their own.
bool DlgCD_ImportaFile::HasRateTable() const {
    return m_kind != nullptr && m_kind->GetExchangeRatesTable() != nullptr;
}

void DlgCD_ImportaFile::SetupWindow() {
    // The mode is corrected before the list is filled: a mode of 2 in a book without a rate table
    // becomes 0, otherwise the list would show rate types whose button is hidden.
    if (!HasRateTable() && m_mode == kModeRates) m_mode = kModeAccounts;
    KelDialogWindow::SetupWindow();
    if (!HasRateTable()) ShowItem(kRates, false);
    FillTypeList();
}

void DlgCD_ImportaFile::BuildTypes(int mode, ListaContCampo& types) const {
    // Counts the rows of the whole table, including those skipped for another mode, so an entry's
    // order is its place in kImportTypes. Mode 0 gets 5 and 6, mode 2 gets 7 and 8.
    int order = 0;
    for (const TypeRow& t : kImportTypes) {
        ++order;
        if (t.mode != mode) continue;
        ContCampo entry;
        entry.SetFieldInt(kTipoNumero, t.type);
        entry.SetField(kTipoEtichetta, LoadResString(t.label));
        entry.SetFieldInt(kTipoOrdine, order);
        entry.SetField(kTipoFiltro, LoadResString(t.filter));
        types.Add(entry);
    }
}

bool ImportAccountingFile(ContDoppiaBase& kind) {
    pl::TWindow* parent = MainWindowOf(&kind);
    if (parent == nullptr) return false;
    DlgCD_ImportaFile dialog(parent, &kind);
    if (dialog.Execute() != pl::IDOK) return false;
    // From here on the dialog has closed with OK, and each case returns its importer's own result.
    const CStringA path = dialog.GetPath();
    switch (dialog.GetType()) {
    case DlgCD_ImportaFile::kTypeCashBook: return ImportCashBookFile(&kind, path);
    case DlgCD_ImportaFile::kTypeTransactionsFile: return ImportTransactionsFromFile(&kind, path);
    case DlgCD_ImportaFile::kTypeTransactionsText:
    case DlgCD_ImportaFile::kTypeReceiptsText: return ImportTextFile(kind, dialog.GetType(), path);
    case DlgCD_ImportaFile::kTypeAccountsFile: return ImportAccountsFromFile(&kind, path);
    case DlgCD_ImportaFile::kTypeAccountsText: {
        CD_ImportaConti importer(&kind, path);
        return importer.ImportTextFile();
    }
    case DlgCD_ImportaFile::kTypeRatesAccounting:
    case DlgCD_ImportaFile::kTypeRatesHistory: return ImportRatesFromFile(&kind, path);
    default: return false;
    }
}

bool ImportTransactionsFromFile(ContDoppiaBase* kind, CStringA path) {
    SourceDocument source(path);
    // Leaves without a message from this function; if the document did open and kind is null, the
    // destructor closes it.
    if (source.Get() == nullptr || kind == nullptr) return false;
    ContDoppiaBase* other = DoubleEntryOf(source.Get());
    if (other == nullptr) return source.Refuse(kMsgNotDoubleEntry);
    // The importer loads its stored options by path, and it gets the one the opened document
    // reports rather than the argument.
    CStringA otherPath;
    source.Get()->GetPath(otherPath);
    CD_ImportaMovimenti importer(kind, otherPath);
    // other points into the source document, which stays open until the importer is gone, as
    // locals are destroyed in reverse order.
    return importer.ImportFromDocument(other);
}

bool ImportCashBookFile(ContDoppiaBase* kind, CStringA path) {
    SourceDocument source(path);
    if (source.Get() == nullptr || kind == nullptr) return false;
    const CartellaAppDes& type = source.Get()->GetBasicData().appDes;
    // The cast alone is not enough: the group must be 130 and the number 100 or 110. A cash book
    // of group 130 with number 120, for instance, is refused.
    auto* cashBook = dynamic_cast<ContCassaBase*>(source.Get()->GetAction());
    // Cash books with a second currency cannot be taken over.
    if (cashBook == nullptr || type.group != kCashBookGroup || (type.number != 100 && type.number != 110))
        return source.Refuse(kMsgNotCashBook);
    CD_ImportaMovCassa importer(kind, cashBook);
    importer.Run();
    // True says that the source was accepted and the importer ran, not that rows were added.
    return true;
}

bool ImportAccountsFromFile(ContDoppiaBase* kind, CStringA path) {
    SourceDocument source(path);
    if (source.Get() == nullptr || kind == nullptr) return false;
    ContDoppiaBase* other = DoubleEntryOf(source.Get());
    if (other == nullptr) return source.Refuse(kMsgNotDoubleEntry);
    CStringA otherPath;
    source.Get()->GetPath(otherPath);
    CD_ImportaConti importer(kind, otherPath);
    importer.ImportFromDocument(other);
    // As with cash books, the result does not tell whether accounts came in.
    return true;
}

bool ImportRatesFromFile(ContDoppiaBase* kind, CStringA path) {
    SourceDocument source(path);
    if (source.Get() == nullptr || kind == nullptr) return false;
    const RigaList* rates = RateRowsOf(source.Get());
    if (rates == nullptr) return source.Refuse(kMsgNoRates);
    // rates points into the source's table, so the rows are copied before Close and the pointer is
    // not used after it.
    RigaList rows(*rates);
    // Null when the source is a rate history; the basic currency is then passed on empty.
    const ContDoppiaBase* book = DoubleEntryOf(source.Get());
    const CStringA sourceBasic = book != nullptr ? book->GetBaseData().DivisaBase : CStringA();
    // The copy is all the importer needs: the source goes before the user is asked anything.
    source.Close();
    CD_ImportaCambi importer(kind, path);
    // Rates and source currency are both handed over before Run, which takes no arguments.
    importer.GetRates().Assign(rows);
    importer.SetSourceBasicCurrency(sourceBasic);
    importer.Run();
    return true;
}
