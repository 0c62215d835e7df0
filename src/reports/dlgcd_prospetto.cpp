#include "reports/dlgcd_prospetto.h"

#include "base/loadresstring.h"
#include "doubleentry/servizireport.h"
#include "platform/uihost.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"

#include <string>

namespace {

const char* const kReportsKey = "PROSPETTI";
constexpr int kDefaultColumn = 14;  // GR
constexpr int kUnnamedColumn = 15;  // what a column text naming no column stands for
constexpr int kFirstUserField = 512;
constexpr int kIdFileFilter = 3321;
constexpr int kIdDefaultExtension = 3323;

CStringA Number(int n) {
    CStringA text;
    text.SetInt(n, true);
    return text;
}

// The accounts' columns that can hold a grouping: the three group columns, the class column
// and the user's text columns.
bool OffersColumn(const TipoColonna& column) {
    const int field = column.GetFieldNumber();
    if (!column.GetName().HasText()) return false;
    if (field >= 13 && field <= 17) return true;
    return field > kFirstUserField && column.GetFieldDef().GetType() == TipoDefCampo::Text;
}

// A new report's settings.
ProspettoParam Defaults(int number) {
    ProspettoParam param;
    param.reportNumber = number;
    param.NcdCampoConti = kDefaultColumn;
    return param;
}

}  // namespace

DlgCD_Prospetto::DlgCD_Prospetto(pl::TWindow* parent, const ColonnaList& columns,
                                 const RigaList& parameters)
    : KelDialogWindow(parent, kTemplateId), m_rows(parameters), m_columns(columns) {
    SetHelpId(kHelpId);
}

bool DlgCD_Prospetto::Find(pl::TEventInfo& ev) {
    static const auto table =
        pl::TResponseTable<DlgCD_Prospetto>()
            .Command(kAdd, &DlgCD_Prospetto::CmAdd)
            .Command(kRemove, &DlgCD_Prospetto::CmRemove)
            .Command(kBrowse, &DlgCD_Prospetto::CmBrowse)
            .Notify(kReportFile, pl::CBN_SELCHANGE, &DlgCD_Prospetto::CmReportChanged)
            .Notify(kReportFile, pl::CBN_EDITCHANGE, &DlgCD_Prospetto::CmFileEdited);
    return table.Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

int DlgCD_Prospetto::ReportCount() const {
    int n = 0;
    while (n < kMaxReports && m_rows.HasParameter(kReportsKey, Number(n), "InUse")) ++n;
    return n;
}

void DlgCD_Prospetto::SetupWindow() {
    KelDialogWindow::SetupWindow();
    ProspettoParam current;
    current.Load(m_rows, -1);
    m_index = current.reportNumber;
    if (pl::TControl* combo = GetControl(kColumn)) {
        for (int i = 0; i < m_columns.GetColumnCount(); ++i) {
            TipoColonna column;
            if (m_columns.GetColumnAt(i, column) && OffersColumn(column))
                combo->AddString(std::string(column.GetName().View()));
        }
    }
    Fill();
}

void DlgCD_Prospetto::Fill() {
    pl::TControl* files = GetControl(kReportFile);
    if (files == nullptr) return;
    files->ClearList();
    for (int n = 0; n < kMaxReports; ++n) {
        ProspettoParam section;
        if (!section.Load(m_rows, n)) break;
        AddListString(files, section.fileName);
    }
    if (m_index > 0 && m_index >= files->GetCount()) m_index = files->GetCount() - 1;
    if (m_index < 0) m_index = 0;
    files->SetSelIndex(m_index < files->GetCount() ? m_index : -1);
    m_fileText = GetControlText(files);
    m_fileUnkept = false;
    ProspettoParam current;
    if (!current.Load(m_rows, m_index)) {
        m_index = 0;
        current = Defaults(0);
    }
    if (pl::TControl* combo = GetControl(kColumn)) {
        TipoColonna column;
        combo->SetSelIndex(m_columns.GetColumn(current.NcdCampoConti, column)
                               ? combo->FindStringExact(std::string(column.GetName().View()))
                               : -1);
    }
    CheckButton(kZeroBalance, current.OpzioneSaldoZero != 0);
    CheckButton(kWithoutEntries, current.OpzioneSenzaMovimento != 0);
    CheckButton(kTotalsOnly, current.OpzioneSoloTotali != 0);
    CheckButton(kSignalMissing, current.OpzioneSegnalaMancaRagr != 0);
}

void DlgCD_Prospetto::StoreCurrent() {
    ProspettoParam param;
    param.reportNumber = m_index;
    const CStringA columnName = GetItemText(kColumn);
    param.NcdCampoConti = kUnnamedColumn;
    for (int i = 0; i < m_columns.GetColumnCount(); ++i) {
        TipoColonna column;
        if (m_columns.GetColumnAt(i, column) && columnName.HasText() &&
            column.GetName() == columnName) {
            param.NcdCampoConti = column.GetFieldNumber();
            break;
        }
    }
    param.fileName = m_fileText;
    param.OpzioneSaldoZero = IsButtonChecked(kZeroBalance) ? 1 : 0;
    param.OpzioneSenzaMovimento = IsButtonChecked(kWithoutEntries) ? 1 : 0;
    param.OpzioneSoloTotali = IsButtonChecked(kTotalsOnly) ? 1 : 0;
    param.OpzioneSegnalaMancaRagr = IsButtonChecked(kSignalMissing) ? 1 : 0;
    param.Save(m_rows);
}

// A new selection shows its own text at once: what was typed before is kept apart, so that
// storing the report being left keeps it.
void DlgCD_Prospetto::CmFileEdited() {
    const pl::TControl* files = GetControl(kReportFile);
    m_fileText = GetControlText(files);
    m_fileUnkept = files != nullptr && files->HoldsUnkeptText();
}

// A file name typed with a character the program cannot keep would be stored with '?' in its
// place: it is refused, the report it was typed for still shown with it.
bool DlgCD_Prospetto::RefusesUnkeptFile() {
    if (!m_fileUnkept) return false;
    RefuseUnkeptText(kReportFile);
    return true;
}

void DlgCD_Prospetto::CmReportChanged() {
    if (RefusesUnkeptFile()) {
        if (pl::TControl* files = GetControl(kReportFile)) {
            files->SetSelIndex(m_index);
            files->SetText(m_fileText.View());
        }
        return;
    }
    StoreCurrent();
    const pl::TControl* files = GetControl(kReportFile);
    const int selected = files != nullptr ? files->GetSelIndex() : -1;
    m_index = selected >= 0 ? selected : 0;
    Fill();
}

void DlgCD_Prospetto::CmAdd() {
    if (RefusesUnkeptFile()) return;
    StoreCurrent();
    // Counted after the store: with no report yet, the shown defaults have just become the
    // first one, and the new one must not take its place.
    const int count = ReportCount();
    // The twentieth place is left free, as the stored form has always had it.
    if (count < kMaxReports - 1) {
        Defaults(count).Save(m_rows);
        m_index = count;
    }
    Fill();
}

void DlgCD_Prospetto::CmRemove() {
    for (int n = m_index; n < kMaxReports; ++n) {
        m_rows.DeleteParameters(kReportsKey, Number(n), CStringA());
        m_rows.RekeyParameters(kReportsKey, Number(n + 1), CStringA(), kReportsKey, Number(n),
                               CStringA());
    }
    Fill();
}

void DlgCD_Prospetto::CmBrowse() {
    pl::FileDialogData data;
    data.flags = pl::OFN_FILEMUSTEXIST | pl::OFN_HIDEREADONLY;
    data.fileName = std::string(m_fileText.View());
    data.filter = std::string(LoadResString(kIdFileFilter).View());
    data.defaultExt = std::string(LoadResString(kIdDefaultExtension).View());
    if (pl::ChooseFile(this, data) != pl::IDOK) return;
    m_fileUnkept = false;  // the chosen name takes the typed one's place
    StoreCurrent();
    m_rows.SetParameter(CStringA(data.fileName), kReportsKey, Number(m_index), "FileName");
    Fill();
}

void DlgCD_Prospetto::CmOk() {
    if (RefusesUnkeptFile()) return;
    StoreCurrent();
    EndDialog(pl::IDOK);
}
