// The document's commands of saving, the password and its language.
#include "documents/kelcartella.h"

#include "base/canonicalpath.h"
#include "base/filepath.h"
#include "base/impostazionibase.h"
#include "base/loadresstring.h"
#include "base/waittool.h"
#include "documents/dlgproprietacartella.h"
#include "documents/kelcartmgr.h"
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "tables/kdtabdati.h"
#include "documents/passwordprompt.h"
#include "documents/salvasicuro.h"
#include "documents/storagetype.h"
#include "documents/tipofilevortan.h"
#include "platform/disk.h"
#include "platform/uihost.h"
#include "tables/kelwinmgr.h"

namespace {

int Ask(pl::TWindow* parent, const CStringA& text, unsigned buttons) {
    return pl::MessageBox(parent, text, LoadResString(3151), buttons | pl::MB_ICONQUESTION);
}

CStringA ReplaceQuestion(const CStringA& path) {
    CStringA text = LoadResString(3115);
    text += '\n';
    text += path;
    return text;
}

// Where the file system keeps no second writer out (no locks), another program or instance
// may have saved over the file since it was read: its change would be lost without a word.
bool AskReplaceOthersChange(pl::TWindow* parent, const CStringA& path) {
    CStringA text = LoadResString(3076);
    text += '\n';
    text += path;
    // Nobody reads the question for another program: its Yes would lose the other's change.
    if (pl::Unattended::Active()) return false;
    return Ask(parent, text, pl::MB_YESNO) == pl::IDYES;
}

}  // namespace

// A failed save has been reported and leaves the document modified; the command has no
// caller to tell.
void KelCartella::Save() { (void)TrySave(); }

bool KelCartella::TrySave() {
    CStringA path;
    GetPath(path);
    if (path.HasText() && IsConverted() &&
        Ask(GetParentWindow(), ReplaceQuestion(path), pl::MB_YESNO) != pl::IDYES)
        return false;
    if (!IsReadOnly() && path.HasText()) return SaveToFile(path);
    return ChooseFileAndSave();
}

void KelCartella::SaveAs() { (void)ChooseFileAndSave(); }  // as Save: reported, still modified

void KelCartella::PrepareSave() {
    WriteWindowPlacement();
    WriteBasicData();
}

bool KelCartella::ChooseFileAndSave() {
    ImpostazioniBase* settings = GetSettings();
    CStringA current;
    GetPath(current);
    for (;;) {
        pl::FileDialogData data;
        data.save = true;
        data.flags = pl::OFN_OVERWRITEPROMPT | pl::OFN_HIDEREADONLY;
        data.defaultExt = LoadResString(3323);
        data.filter = LoadResString(3321);
        if (current.HasText()) data.fileName = current;
        else data.initialDir = settings->DocumentFolder;
        if (pl::ChooseFile(GetParentWindow(), data) != pl::IDOK || data.fileName.empty()) return false;
        const CStringA chosen(data.fileName);
        settings->DocumentFolder = GetPathDirectory(chosen);
        KelCartMgr* manager = GetCartMgr();
        KelCartella* other = manager != nullptr ? manager->FindByPath(chosen, false) : nullptr;
        if (other != nullptr && other != this) {
            ShowItemMessageDialog(chosen, 3054);
            continue;
        }
        return SaveToFile(chosen);
    }
}

bool KelCartella::SaveToFile(CStringA path) {
    Stamp();
    PrepareSave();
    path = GetCanonicalPath(path);
    CStringA oldPath;
    GetPath(oldPath);
    m_file.CloseLockHandle();
    // The new content goes to a temporary file beside the target; only a complete, synced
    // file replaces the old one, so a failure at any step leaves the old file as it was.
    SalvaSicuro save(path);
    pl::FileIdentity written;
    // A rename would replace a file that another instance holds open or that is read-only;
    // writing over it is refused as the file itself would refuse it.
    bool started = !IsFileInUse(path) && save.Begin();
    bool ok = false;
    if (started) {
        TipoFileVortan out(save.GetTempPath());
        started = out.Open(4, nullptr);
        if (started) {
            StorageType storage(&out, this);
            // The file goes to the disk as its rows are written, so that the bar moves while
            // it does, and stays up until the new file takes the old one's place.
            out.SyncEvery(pl::GetDiskHost()->WriteBackPart());
            WaitToolAccess progress(0, StorageType::kMsgSaving);
            // A backup that has to be a copy writes the old file once more: the bar keeps room
            // for it, as much as for the rows.
            const bool backup = GetSettings()->CreateBackup;
            const int copySteps = backup && save.BackupIsACopy() ? storage.RowsToWrite() : 0;
            if (WaitTool* tool = GetWaitTool(); tool != nullptr && copySteps > 0)
                tool->Expect(2 * copySteps);
            ok = storage.Save() && out.SyncToDisk();
            ok = out.Close() && ok;
            ok = ok && save.IdentifyNew(written);
            if (ok && SameDocumentPath(oldPath, path) && m_file.ChangedOnDisk(path) &&
                !AskReplaceOthersChange(GetParentWindow(), path)) {
                if (!IsReadOnly()) m_file.OpenLockHandle();
                return false;  // the user's answer: nothing to report
            }
            ok = ok && save.Commit(backup, copySteps);
        }
    }
    if (!ok) {
        // Also when nothing could be started, as where the folder is gone.
        ShowItemMessageDialog(path, 3061);
        if (!IsReadOnly()) m_file.OpenLockHandle();
        return false;
    }
    m_file.SetKnownIdentity(written);
    if (oldPath.HasText() && !SameDocumentPath(oldPath, path)) {
        GetSettings()->RemoveRecentFile(path);
        GetSettings()->AddRecentFile(oldPath);
    }
    SetPath(path);
    SetModified(false);
    SetReadOnly(false);
    SetConverted(false);
    m_file.OpenLockHandle();
    RefreshWindows(KelWinMgr::RefreshCaptionOnly);
    return true;
}

bool KelCartella::QuerySave() {
    if (!IsModified()) return true;
    CStringA caption;
    GetCaption(caption);
    const int answer = Ask(GetParentWindow(), LoadResString(3108) + caption, pl::MB_YESNOCANCEL);
    if (answer == pl::IDNO) return true;
    if (answer != pl::IDYES) return false;
    CStringA path;
    GetPath(path);
    if (path.HasText() && IsConverted()) {
        if (Ask(GetParentWindow(), ReplaceQuestion(path), pl::MB_YESNO) != pl::IDYES)
            return ChooseFileAndSave();
    }
    if (IsReadOnly() || !path.HasText()) return ChooseFileAndSave();
    return SaveToFile(path);
}

void KelCartella::ChangePassword() {
    if (!CheckPassword()) return;
    if (ChangeStoredPassword(GetParentWindow(), GetBasicData().PW)) SetModified(true);
}

bool KelCartella::CheckPassword() {
    // Replacing a plain value by its digest is no change of the document's content.
    return CheckStoredPassword(GetParentWindow(), GetBasicData().PW);
}

void KelCartella::EditFileProperties() {
    // The dialog works on a copy; of what it shows only the document's language can change.
    DlgProprietaCartella dialog(GetParentWindow(), this);
    if (dialog.Execute() != pl::IDOK) return;
    const DatiBaseCartella& copy = dialog.GetBasicData();
    if (copy.LangID_current == m_datiBase.LangID_current) return;
    SetModified(true);
    WriteBasicData();  // the Basic table holds the state before the change
    StoriaUndo* history = GetUndoHistory();
    if (history != nullptr && history->GetMaxLevels() != 0 && GetBasicTable() != nullptr) {
        auto step = std::make_unique<OperazioneUndo>(OperazioneUndo::StateOnly,
                                                     static_cast<KelDataUnit*>(nullptr), 0, 0);
        step->SetName(kUndoEditBasicData);
        step->SetDocument(this);
        RigaList saved;
        saved.CopyParameters(GetBasicTable()->GetRows(), "CARTELLA", "DATIBASECARTELLA", "LangID_current");
        step->SetSavedParameters(saved);
        history->Push(std::move(step));
    }
    m_datiBase = copy;
}
