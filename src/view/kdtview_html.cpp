// The grid view's HTML export of the table it shows, with the options kept per table.
#include "view/kdtview.h"

#include "base/msgmgr.h"
#include "documents/datibasecartella.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/salvasicuro.h"
#include "documents/tipofile.h"
#include "platform/launch.h"
#include "platform/text.h"
#include "tables/convertabellatohtml.h"
#include "tables/defstrutabstampa.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "view/dlgdatitabexporthtml.h"
#include "view/finestradati.h"
#include "view/zonaselezione.h"

namespace {

const CStringA kOptionsKey = ConvertTabellaToHtml_Parametri::kTableExportKey;

RigaList* ParameterRows(KelCartella* doc) {
    KDTabDati* basic = doc != nullptr ? doc->GetBasicTable() : nullptr;
    return basic != nullptr ? &basic->GetRows() : nullptr;
}

// The text goes to the temporary file, which replaces the old one only once it is all on disk.
bool WriteHtmlFile(SalvaSicuro& safe, const CStringA& html) {
    TipoFile file(safe.GetTempPath());
    if (!file.Open(4, nullptr)) return false;
    if (!file.WriteText(html) || !file.WriteNewLine() || !file.SyncToDisk() || !file.Close()) return false;
    return safe.Commit(false);
}

void ReportCannotSave(const CStringA& path) {
    if (MsgMgr* messages = GetMsgMgr()) {
        messages->SetShowDialogs(true);
        messages->ShowItemMessage(path, 3061);
    }
}

}  // namespace

void KDTView::CmExportHtml() { (void)ExportHtml(); }

bool KDTView::ExportHtml() {
    KelCartella* doc = GetDocument();
    RigaList* rows = ParameterRows(doc);
    const CStringA key1 = m_table->DefaultXmlName();
    DlgDatiTabExportHtml dialog(m_window);
    ConvertTabellaToHtml_Parametri& options = dialog.options;
    if (rows == nullptr || !options.LoadSave(false, *rows, key1, kOptionsKey)) {
        // First export of the table: headings from the document's headers and the page setup's.
        if (doc != nullptr) options.heading1 = doc->GetBasicData().Intestazione1 + doc->GetBasicData().Intestazione2;
        const DefStruTabStampa& setup = m_columns.GetPageSetup();
        options.heading2 = setup.header1 + setup.header2;
        options.heading3 = setup.text5 + setup.text6;
    }
    dialog.selectedRowsOnly = GetSelection().IsRowSelection() ? 1 : 0;
    if (dialog.Execute() != pl::IDOK) return false;
    const CStringA path = options.fileName;
    if (RefuseOpenDocumentFile(path, doc) || !MayOverwrite(path)) return false;
    SalvaSicuro safe(path);
    if (!safe.Begin()) {
        ReportCannotSave(path);
        return false;
    }
    // Stored before writing, so the choices survive a failed write.
    if (rows != nullptr && options.LoadSave(true, *rows, key1, kOptionsKey)) m_table->SetModified(true);
    ConvertTabellaToHtml writer(m_columns, m_table->GetRows(), GetLanguage());
    writer.Options() = options;
    writer.Options().title = options.heading1 + CStringA(" : ") + options.heading2;
    if (dialog.selectedRowsOnly != 0)
        writer.SetRowRange(GetSelection().GetTopLeft().GetRow(), GetSelection().GetBottomRight().GetRow());
    CStringA html;
    if (!writer.Convert(html) || !WriteHtmlFile(safe, html)) {
        ReportCannotSave(path);
        return false;
    }
    // The opener gets the path as its one argument; its failure changes nothing here.
    if (options.openAfterExport != 0) (void)pl::LaunchDocument(pl::AnsiToUtf8(path.View()));
    return true;
}
