#include "reports/zr_archiviahtml.h"

#include "accounting/accountingcolumns.h"
#include "accounting/cambioanno.h"
#include "accounting/columnspec.h"
#include "accounting/keptcardselection.h"
#include "accounting/riassuntoiva.h"
#include "accounting/tableids.h"
#include "base/contcampo.h"
#include "base/escapehtml.h"
#include "base/filepath.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "cashbook/contcassabase.h"
#include "documents/datibasecartella.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/reporttenuto.h"
#include "documents/salvasicuro.h"
#include "documents/tipofile.h"
#include "doubleentry/contdoppiabase.h"
#include "platform/launch.h"
#include "platform/text.h"
#include "platform/uihost.h"
#include "reports/schedaconto.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/listacontcampo.h"
#include "tables/rigalist.h"
#include "tables/tipovistelist.h"
#include "tables/tiporiga.h"

namespace {

const CStringA kKey1 = kArchiveKey1;
const CStringA kKey2 = kArchiveKey2;
constexpr int kMsgCannotSave = 3061;
constexpr int kMsgFileExists = 3063;
constexpr int kCaption = 3151;
constexpr int kIdIndex = 5300;
constexpr int kIdAccountCards = 5301;
constexpr int kFieldAccount = 11;
constexpr int kFieldDescription = 12;
constexpr const char* kCrLf = "\r\n";

CStringA Text(const char* text) { return CStringA(text); }

bool IsCostCentre(const CStringA& account) {
    const char first = account.HasText() ? account.CStr()[0] : 0;
    return first == '.' || first == ',' || first == ';';
}

}  // namespace

ZR_ArchiviaHtml::ZR_ArchiviaHtml(KelCartella* document, const DatiBaseConta& base)
    : m_document(document), m_datiBase(base) {}

ZR_ArchiviaHtml::ZR_ArchiviaHtml(ContCassaBase& kind) : ZR_ArchiviaHtml(kind.GetCartella(), kind.GetDatiBase()) {
    m_cassa = &kind;
}

ZR_ArchiviaHtml::ZR_ArchiviaHtml(ContDoppiaBase& kind)
    : ZR_ArchiviaHtml(kind.GetCartella(), kind.GetDatiBase()) {
    m_doppia = &kind;
}

// ---- options ----

bool ZR_ArchiviaHtml::AskOptions() {
    KelDataWindow* window = m_document != nullptr ? m_document->GetMainWindow() : nullptr;
    KDTabDati* basic = m_document != nullptr ? m_document->GetBasicTable() : nullptr;
    if (window == nullptr || basic == nullptr) return false;
    RigaList& rows = basic->GetRows();
    if (m_html.LoadSave(false, rows, kKey1, kKey2)) {
        m_include.LoadSave(false, rows, kKey1, kKey2);
    } else {
        m_html.heading1 = m_document->GetBasicData().Intestazione1;
        m_html.heading2 = m_document->GetBasicData().Intestazione2;
    }
    // Beside the book, as at the first run: a new year's book leaves its file to be named so.
    if (!m_html.fileName.HasText()) {
        CStringA path;
        m_document->GetPath(path);
        ChangeFileExtension(path, "html");
        m_html.fileName = path;
    }
    DlgCD_ArchiviaHtml dialog(window->GetWindow());
    dialog.withVat = m_datiBase.conIva;
    dialog.withCurrencies = m_datiBase.conDivise;
    dialog.doubleEntry = m_doppia != nullptr ? 1 : 0;
    dialog.options = m_html;
    dialog.parts = m_include;
    if (dialog.Execute() != pl::IDOK) return false;
    m_html = dialog.options;
    m_include = dialog.parts;
    if (RefuseOpenDocumentFile(m_html.fileName, m_document)) return false;
    if (FileExists(m_html.fileName)) {
        CStringA question = m_html.fileName;
        question += Text("\n\r  ");
        question += LoadResString(kMsgFileExists);
        if (pl::MessageBox(window->GetWindow(), question.View(), LoadResString(kCaption).View(),
                           pl::MB_YESNO) != pl::IDYES)
            return false;
    }
    const bool optionsChanged = m_html.LoadSave(true, rows, kKey1, kKey2);
    const bool partsChanged = m_include.LoadSave(true, rows, kKey1, kKey2);
    if (optionsChanged || partsChanged) m_document->SetModified(true);
    return true;
}

// ---- the run ----

bool ZR_ArchiviaHtml::Run() {
    if (!AskOptions()) return false;
    MsgMgr* messages = GetMsgMgr();
    if (messages != nullptr) messages->SetShowDialogs(true);
    const CStringA path = m_html.fileName;
    // Written beside the old archive and renamed over it only once complete, so a failure
    // never leaves a cut file in its place.
    SalvaSicuro safe(path);
    bool written = safe.Begin();
    if (written) {
        // What the recheck, the VAT page and the cards find about each row is listed in the
        // Messages pane, not a box for each; a failure to write still comes in a box.
        const RigheNelPannello pane;
        TipoFile file(safe.GetTempPath());
        written = file.Open(4, nullptr) && WriteBody(file) && file.SyncToDisk() && file.Close();
    }
    if (!written || !safe.Commit(false)) {
        if (messages != nullptr) messages->ShowItemMessage(path, kMsgCannotSave);
        return false;
    }
    if (m_html.openAfterExport == 0) return true;
    if (m_document->GetMainWindow() == nullptr) return false;
    // The opener gets the path as its one argument; its own failure changes nothing here.
    (void)pl::LaunchDocument(pl::AnsiToUtf8(path.View()));
    return true;
}

bool ZR_ArchiviaHtml::WriteBody(TipoFile& file) {
    // The pages are built in tables that may hold the user's own report (statistics, a
    // selection or differences in the facts table, the VAT report of his period, the card he
    // chose): each is his again, as he had it, once the archive is written.
    const ReportTenuto facts(*m_document, kIdSelections);
    const ReportTenuto vat(*m_document, kIdVatReport);
    const ReportTenuto card(*m_document, kIdAccountCard);
    const bool written = WriteParts(file);
    m_statistics = nullptr;
    return written;
}

bool ZR_ArchiviaHtml::WriteParts(TipoFile& file) {
    m_html.wholeDocument = 0;
    if (!file.WriteText(MakeHtmlHead(CStringA()))) return false;
    if (m_include.statistics != 0) m_statistics = m_document->BuildStatistics(-1);
    if (HasVatPart()) {
        // The year's report, whatever the last one chosen: the period the dialog kept is its
        // first and last date even when All was chosen, which leaves out any row added since.
        DatiBaseConta base = m_datiBase;
        base.TipoReport = kVatReportComplete;
        base.riassuntoIva = SelezioneSalvata();
        RiassuntoIva summary(m_document, base, CStringA());
        if (m_doppia != nullptr) summary.SetContDoppia(m_doppia);
        summary.Build();
    }
    if (!WriteIndex(file)) return false;
    for (int id : IncludedTables())
        if (!WriteTable(id, file)) return false;
    if (m_include.accountCards != 0) {
        ListaContCampo accounts;
        WriteAccountLinks(accounts);
        if (!WriteAccountCards(file, accounts)) return false;
    }
    return file.WriteText(MakeHtmlTail());
}

std::vector<int> ZR_ArchiviaHtml::IncludedTables() const {
    std::vector<int> ids;
    if (m_include.statistics != 0 && m_statistics != nullptr) ids.push_back(m_statistics->GetId());
    if (m_include.accountsTable != 0) ids.push_back(kIdAccounts);
    if (m_include.transactionsTable != 0) ids.push_back(kIdTransactions);
    if (m_include.totalsTable != 0) ids.push_back(kIdTotals);
    if (HasVatPart()) {
        ids.push_back(kIdVatCodes);
        ids.push_back(kIdVatReport);
    }
    if (m_include.exchangeRatesTable != 0) ids.push_back(kIdExchangeRates);
    return ids;
}

// ---- index ----

bool ZR_ArchiviaHtml::WriteIndex(TipoFile& file) {
    CStringA head = Text("<H1>") + EscapeHtml(m_html.heading1) + Text("</H1><H2>") +
                    EscapeHtml(m_document->LoadString(kIdIndex)) + Text("</H2><UL>");
    if (!file.WriteText(head)) return false;
    for (int id : IncludedTables())
        if (!WriteIndexEntry(id, file)) return false;
    CStringA tail = Text("</UL>") + Text(kCrLf);
    if (m_include.accountCards != 0) {
        tail += Text("<H2>") + EscapeHtml(m_document->LoadString(kIdAccountCards)) + Text("</H2><UL>") + Text(kCrLf);
        ListaContCampo accounts;
        WriteAccountLinks(accounts);
        ContCampo record;
        for (int i = 0; accounts.GetAt(i, record); ++i) {
            CStringA link;
            record.GetField(2, link);
            tail += Text("<DT>") + link + Text(kCrLf);
        }
        tail += Text("</UL>") + Text(kCrLf);
    }
    return file.WriteText(tail);
}

bool ZR_ArchiviaHtml::WriteIndexEntry(int tableId, TipoFile& file) {
    const KDTabDati* table = m_document->FindTable(tableId);
    if (table == nullptr) return true;
    const CStringA& name = table->GetName();
    CStringA entry = Text("<LI>") +
                     MakeHtmlLink(EscapeHtml(name), Text("LINKTAB_") + name, CStringA()) +
                     Text(kCrLf);
    return file.WriteText(entry);
}

bool ZR_ArchiviaHtml::WriteAccountLinks(ListaContCampo& out) {
    KDTabDati* accounts = m_document->FindTable(kIdAccounts);
    if (accounts == nullptr) return true;
    const RigaList& rows = accounts->GetRows();
    for (int r = 0; r < rows.RowCount(); ++r) {
        const TipoRiga* row = rows.RowAt(r);
        if (row == nullptr) break;
        const CStringA account = row->FieldText(kFieldAccount);
        if (!account.HasText()) continue;
        ContCampo record;
        record.SetField(1, account);
        record.SetField(2, MakeHtmlLink(EscapeHtml(account), Text("LINKCONTO_") + account, CStringA()) +
                               Text(" ") + EscapeHtml(row->FieldText(kFieldDescription)));
        // A blank in front sorts the accounts before the cost centres.
        record.SetField(3, IsCostCentre(account) ? account : Text(" ") + account);
        out.Add(record);
    }
    out.SortByTag3(true);
    return true;
}

// ---- tables and cards ----

bool ZR_ArchiviaHtml::WriteTable(int tableId, TipoFile& file) {
    KDTabDati* table = m_document->FindTable(tableId);
    if (table == nullptr) return true;
    // The base view, not the one shown last: a period view of the accounts holds no balance,
    // and the archive states the whole accounting.
    ColonnaList columns;
    table->GetViews().GetView(columns, colspec::kFirstViewId);
    columns.RemoveHiddenColumns();
    ConvertTabellaToHtml writer(columns, table->GetRows(), m_document->GetLanguageId());
    writer.Options() = m_html;
    if (!m_html.anchorName.HasText()) writer.Options().anchorName = Text("LINKTAB_") + table->GetName();
    if (!file.WriteText(Text("<A HREF=#top>^</A><HR>"))) return false;
    CStringA text;
    return writer.Convert(text) && file.WriteText(text);
}

DatiBaseConta& ZR_ArchiviaHtml::LiveBaseData() {
    return m_cassa != nullptr ? m_cassa->GetDatiBase() : m_doppia->GetDatiBase();
}

void ZR_ArchiviaHtml::BuildAccountCard(const CStringA& account) {
    if (m_cassa != nullptr) m_cassa->BuildAccountCard(account);
    else if (m_doppia != nullptr) ::BuildAccountCard(*m_doppia, account);
}

// The card table is rebuilt once per account with its views silent, and shown again once.
bool ZR_ArchiviaHtml::WriteAccountCards(TipoFile& file, const ListaContCampo& accounts) {
    KDTabDati* card = m_document->FindTable(kIdAccountCard);
    if (card != nullptr) card->SetNotifyViews(false);
    // The archive keeps whole cards in date order, whatever card was shown last; the user's
    // card choice is his again afterwards.
    DatiBaseConta& live = LiveBaseData();
    const KeptCardSelection kept(live);
    live.campoSortCorrente = kFieldTransDate;
    live.soloPeriodoCorrente = 0;
    live.periodoInizioCorrente.Clear();
    live.periodoFineCorrente.Clear();
    bool written = true;
    ContCampo record;
    for (int i = 0; written && accounts.GetAt(i, record); ++i) {
        CStringA account;
        record.GetField(1, account);
        BuildAccountCard(account);
        m_html.anchorName = Text("LINKCONTO_") + account;
        written = WriteTable(kIdAccountCard, file);
    }
    if (card != nullptr) {
        card->SetNotifyViews(true);
        NotifyWholeUnit(card);
    }
    m_html.anchorName.Clear();
    return written;
}
