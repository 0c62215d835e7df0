// The document's own command table: commands of the document window reach it after the
// text-entry bar, the grid view and the kind have declined them.
#include "documents/kelcartella.h"

#include "documents/cartellahost.h"
#include "documents/kelaction.h"
#include "platform/window.h"
#include "tables/kdtabdati.h"

namespace {

// Command ids of the document window's menus.
enum : int {
    kCmSave = 2145,
    kCmSaveAs = 2146,
    kCmBasicData = 2229,
    kCmStatistics = 2230,
    kCmHtmlArchive = 2231,
    kCmChangePassword = 2232,
    // Bound to EditFileProperties, whose dialog shows more about the file but changes only the
    // document's language.
    kCmLanguage = 2236,
    kCmCompareWithFile = 2237,
    kCmNewWindow = 2240,
};

}  // namespace

bool KelCartella::Find(pl::TEventInfo& ev) {
    // Built on the first call and then shared by every document, so it holds only ids and member
    // pointers; the document to act on comes in with Dispatch.
    static const auto table = pl::TResponseTable<KelCartella>()
                                  .Command(kCmSave, &KelCartella::Save)
                                  .Enabler(kCmSave, &KelCartella::EnableSave)
                                  .Command(kCmSaveAs, &KelCartella::SaveAs)
                                  .Command(kCmBasicData, &KelCartella::EditBasicData)
                                  .Command(kCmStatistics, &KelCartella::ShowStatistics)
                                  .Command(kCmHtmlArchive, &KelCartella::ExportHtmlArchive)
                                  .Command(kCmChangePassword, &KelCartella::ChangePassword)
                                  .Command(kCmLanguage, &KelCartella::EditFileProperties)
                                  .Command(kCmCompareWithFile, &KelCartella::CompareWithFile)
                                  .Command(kCmNewWindow, &KelCartella::NewWindow);
    return table.Dispatch(*this, ev);
}

// Save is the one command of the table with an enabler: it follows IsModified, so an unchanged
// document offers no Save, while SaveAs does not depend on that state.
void KelCartella::EnableSave(pl::TCommandEnabler& ce) { ce.Enable(IsModified()); }

void KelCartella::EditBasicData() {
    if (KelAction* kind = GetAction()) kind->EditBasicData(GetParentWindow());
}

void KelCartella::ShowStatistics() {
    if (KDTabDati* table = BuildStatistics(-1)) ShowTable(table->GetId(), -1, -1, -1);
}

void KelCartella::ExportHtmlArchive() {
    if (KelAction* kind = GetAction()) kind->ArchiveAsHtml();
}

void KelCartella::CompareWithFile() {
    // Null when the file choice is cancelled, the file does not open, or it is refused as
    // incompatible or as this same document. All of this is settled before table 1000 is emptied,
    // so its earlier content then stays.
    if (KDTabDati* table = BuildDifferences()) ShowTable(table->GetId(), -1, -1, -1);
}

void KelCartella::NewWindow() {
    if (CartellaHost* host = GetCartellaHost()) host->NewDocumentWindow(this);
}
