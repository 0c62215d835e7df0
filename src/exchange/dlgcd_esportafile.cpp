/*
 * Offers one export type for each of three subjects and runs the chosen one. The subject commands
 * set the mode, BuildTypes turns that mode into list entries, and TypeChanged reads the selected
 * entry back to decide whether the file name controls apply. ExportAccountingFile runs the dialog
 * and picks the exporter from the type and path left in it after OK.
 */
#include "exchange/dlgcd_esportafile.h"

#include "accounting/cambioanno.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "doubleentry/contdoppiabase.h"
#include "exchange/esportaconta.h"
#include "exchange/opzioniimporta.h"
#include "base/loadresstring.h"
#include "tables/kelwinmgr.h"

namespace {

constexpr int kFilterText = 3324;
constexpr int kFilterHtml = 3326;

// The no-file mark is written just for types that have it; TypeChanged reads the field as a number
// and takes anything but zero as set.
ContCampo TypeEntry(int type, int label, int order, int filter, bool noFile) {
    ContCampo entry;
    entry.SetFieldInt(kTipoNumero, type);
    entry.SetField(kTipoEtichetta, LoadResString(label));
    entry.SetFieldInt(kTipoOrdine, order);
    entry.SetField(kTipoFiltro, LoadResString(filter));
    if (noFile) entry.SetField(kTipoSenzaFile, "1");
    return entry;
}

}  // namespace

DlgCD_EsportaFile::DlgCD_EsportaFile(pl::TWindow* parent, ContDoppiaBase* kind)
    : DlgCD_SceltaFile(
          parent, kTemplateId, kind, kExportFileKey1,
          {{kAccounts, kTransactions, kAccounting}, kTypes, kFileLabel, kFileName, kBrowse},
          kModeTransactions) {
    SetHelpId(kHelpId);
}

bool DlgCD_EsportaFile::Find(pl::TEventInfo& ev) {
    // Built on the first call and shared by later dialogs, so it holds member pointers and gets
    // the instance at Dispatch.
    static const auto table = pl::TResponseTable<DlgCD_EsportaFile>()
                                  .Command(kAccounts, &DlgCD_EsportaFile::CmAccounts)
                                  .Command(kTransactions, &DlgCD_EsportaFile::CmTransactions)
                                  .Command(kAccounting, &DlgCD_EsportaFile::CmAccounting)
                                  .Command(kBrowse, &DlgCD_EsportaFile::CmBrowseFile)
                                  .Notify(kTypes, pl::LBN_SELCHANGE, &DlgCD_EsportaFile::CmTypeChanged);
    // Events the table does not take go on to the base class, which must stay second.
    return table.Dispatch(*this, ev) || DlgCD_SceltaFile::Find(ev);
}

void DlgCD_EsportaFile::BuildTypes(int mode, ListaContCampo& types) const {
    switch (mode) {
    case kModeAccounts: types.Add(TypeEntry(kTypeAccounts, 9610, 1, kFilterText, false)); break;
    case kModeTransactions: types.Add(TypeEntry(kTypeTransactions, 9601, 1, kFilterText, false)); break;
    case kModeAccounting: types.Add(TypeEntry(kTypeHtml, 9620, 1, kFilterHtml, true)); break;
    default: break;
    }
}

// The HTML archive asks its own options and file: the name controls have nothing to say.
void DlgCD_EsportaFile::TypeChanged() {
    // Cleared first, so that with no entry selected the name controls come back enabled.
    m_noFile = false;
    ContCampo entry;
    if (SelectedEntry(entry)) m_noFile = entry.GetFieldInt(kTipoSenzaFile) != 0;
    for (int id : {kBrowse, kFileName, kFileLabel})
        if (pl::TControl* control = GetControl(id)) control->EnableWindow(!m_noFile);
    DlgCD_SceltaFile::TypeChanged();
}

bool ExportAccountingFile(ContDoppiaBase& kind) {
    pl::TWindow* parent = MainWindowOf(&kind);
    if (parent == nullptr) return false;
    DlgCD_EsportaFile dialog(parent, &kind);
    if (dialog.Execute() != pl::IDOK) return false;
    // Handled before the path is looked at, since the name controls are disabled for this type.
    if (dialog.GetType() == DlgCD_EsportaFile::kTypeHtml) return kind.ArchiveAsHtml();
    // A true result ends the export before either text exporter gets the path.
    if (RefuseOpenDocumentFile(dialog.GetPath(), kind.GetCartella())) return false;
    switch (dialog.GetType()) {
    case DlgCD_EsportaFile::kTypeAccounts: return ExportAccountsAsText(&kind, dialog.GetPath());
    case DlgCD_EsportaFile::kTypeTransactions: return ExportTransactionsAsText(&kind, dialog.GetPath());
    default: return false;
    }
}
