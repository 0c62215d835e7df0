/*
 * Edits the program's general settings held in m_settings. SetupWindow spreads them over the
 * controls, ReadControls gathers them back, and CmOk ends the dialog only when Validate accepts.
 * ReadControls stores before anything is checked, so m_settings can hold refused values while the
 * dialog is open and counts only after IDOK. The settings for new files are edited in a second
 * dialog that starts from the same m_settings.
 */
#include "tables/dlgimpostazionibase.h"

#include "base/filepath.h"
#include "base/fontlist.h"
#include "base/languagedll.h"
#include "base/loadresstring.h"
#include "base/numeroletto.h"
#include "platform/uihost.h"
#include "tables/buildlanguagelist.h"
#include "tables/dlgimpostazioninuova.h"
#include "tables/filllistbox.h"

#include <climits>
#include <string>

namespace {

// A number as the edits show it: 0 is an empty edit.
CStringA Shown(int value) {
    CStringA text;
    text.SetInt(value, false);
    return text;
}

}  // namespace

DlgImpostazioniBase::DlgImpostazioniBase(pl::TWindow* parent, const ImpostazioniBase& settings)
    : KelDialogWindow(parent, kTemplateId), m_settings(settings) {
    SetHelpId(kHelpId);
}

bool DlgImpostazioniBase::Find(pl::TEventInfo& ev) {
    using Self = DlgImpostazioniBase;
    static const auto table = pl::TResponseTable<Self>()
                                  .Command(kBackupId, &Self::CmBackup)
                                  .Command(kAutosaveId, &Self::CmAutosave)
                                  .Command(kNewFilesId, &Self::CmNewFiles)
                                  .Command(kBrowseId, &Self::CmBrowse);
    return table.Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

void DlgImpostazioniBase::SetNumber(int id, int value) { SetItemText(id, Shown(value)); }

// What Validate refuses reads as 0 here; what it accepts fits an int.
int DlgImpostazioniBase::Number(int id) const {
    long long value = 0;
    // The int limits make the cast below lossless: 4294967396 lies above INT_MAX, so it gives 0
    // and not 100.
    return ReadWholeNumber(GetItemText(id).View(), INT_MIN, INT_MAX, value,
                           FormaNumero::RegionalFirst)
               ? static_cast<int>(value)
               : 0;
}

void DlgImpostazioniBase::SetupWindow() {
    KelDialogWindow::SetupWindow();
    SetNumber(kMaxUndoId, m_settings.MaxUndo);
    m_fonts = ContCampo();
    const int fonts = ListAllFonts(m_fonts);
    pl::TControl* fontBox = GetControl(kFontId);
    // The blanks are stripped from a local copy, so a stored name that finds no match is not
    // altered.
    CStringA wanted = m_settings.FontName;
    wanted.StripChar(true, ' ');
    for (int tag = 1; fontBox != nullptr && tag <= fonts; ++tag) {
        CStringA entry;
        m_fonts.GetField(tag, entry);
        int charSet = 0, pitch = 0;
        // Character set and pitch are split off and dropped, so the list, and later FontName,
        // holds the bare face.
        AddListString(fontBox, SplitFontEntry(entry, charSet, pitch));
    }
    if (fontBox != nullptr && wanted.HasText())
        for (int i = 0; i < fontBox->GetCount(); ++i)
            if (fontBox->GetString(i).rfind(wanted.View(), 0) == 0) {
                fontBox->SetSelIndex(i);
                break;
            }
    CheckButton(kBackupId, m_settings.CreateBackup);
    if (m_settings.SaveInterval != 0) SetNumber(kIntervalId, m_settings.SaveInterval);
    CheckButton(kAutosaveId, m_settings.SaveAutomatically);
    // The interval can be typed only while autosave is on, which is also the only time Validate
    // checks it.
    EnableDlgItem(kIntervalId, m_settings.SaveAutomatically);
    SetNumber(kZoomId, m_settings.Zoom);
    SetNumber(kLinesInfoId, m_settings.LinesInfoWin);
    CheckButton(kSumSelectionId, m_settings.SumSelection);
    SetNumber(kSmartFillId, m_settings.LimitSmartFill);
    CheckButton(kRecentFilesId, m_settings.RecentUsedFileList);
    const LanguageDll* languages = TheLanguageDll();
    m_languages.RemoveAll();
    BuildLanguageList(m_languages, languages != nullptr ? languages->DefaultLcid() : 0, true);
    // ReadControls uses the combo's selected index to look up m_languages, so both must stay in
    // the same order.
    FillListBox(GetControl(kLanguageId), m_languages, Shown(m_settings.LangIDProgram), true);
    SetItemText(kFolderId, m_settings.DirAtStart);
}

void DlgImpostazioniBase::ReadControls() {
    m_settings.MaxUndo = Number(kMaxUndoId);
    // A face that matches no installed font leaves nothing selected: the name is kept.
    if (const pl::TControl* fontBox = GetControl(kFontId); fontBox != nullptr && fontBox->GetSelIndex() >= 0)
        m_settings.FontName = CStringA(fontBox->GetString(fontBox->GetSelIndex()));
    m_settings.SaveAutomatically = IsButtonChecked(kAutosaveId);
    // Read even with autosave off, so that switching it off does not lose the number.
    m_settings.SaveInterval = Number(kIntervalId);
    m_settings.CreateBackup = IsButtonChecked(kBackupId);
    m_settings.Zoom = Number(kZoomId);
    m_settings.LinesInfoWin = Number(kLinesInfoId);
    m_settings.SumSelection = IsButtonChecked(kSumSelectionId);
    m_settings.RecentUsedFileList = IsButtonChecked(kRecentFilesId);
    m_settings.LimitSmartFill = Number(kSmartFillId);
    const pl::TControl* combo = GetControl(kLanguageId);
    ContCampo record;
    // Without a selection, or without a record at its index, the stored language is kept.
    if (combo != nullptr && combo->GetSelIndex() >= 0 && m_languages.GetAt(combo->GetSelIndex(), record))
        m_settings.LangIDProgram = static_cast<u16>(record.GetFieldInt(1));
    m_settings.DirAtStart = GetItemText(kFolderId);
}

bool DlgImpostazioniBase::Validate() {
    // Set in the new files' dialog, which refuses such a value: only a stored one gets here.
    constexpr ImpostazioniBase::Range decimals = ImpostazioniBase::kDecimalsRange;
    if (!decimals.Holds(m_settings.DecimalAmount)) {
        // The value has no edit in this dialog, so the button that opens the new files' dialog
        // stands for both label and field.
        RefuseField(kNewFilesId, kNewFilesId, OutOfRangeText(decimals.low, decimals.high));
        return false;
    }
    // A field with asked false is skipped. The interval names the autosave box where the others
    // name a label.
    struct Field {
        bool asked;
        int label, control;
        ImpostazioniBase::Range range;
    };
    // Histories keep at most 30 steps whatever is asked; up to 100 is still accepted here.
    const Field fields[] = {
        {true, kMaxUndoLabelId, kMaxUndoId, ImpostazioniBase::kMaxUndoRange},
        {m_settings.SaveAutomatically, kAutosaveId, kIntervalId,
         ImpostazioniBase::kSaveIntervalRange},
        {true, kZoomLabelId, kZoomId, ImpostazioniBase::kZoomRange},
        {true, kLinesInfoLabelId, kLinesInfoId, ImpostazioniBase::kLinesInfoWinRange},
        {true, kSmartFillLabelId, kSmartFillId, ImpostazioniBase::kLimitSmartFillRange},
    };
    for (const Field& f : fields) {
        // Checked as typed, so that 4294967396 is not taken for 100 once cut to 32 bits.
        long long value = 0;
        // The number read here only serves the check, since ReadControls has already stored it.
        // The first refused field ends the loop, so one is reported at a time.
        if (!f.asked || ReadWholeField(f.label, f.control, f.range.low, f.range.high, value))
            continue;
        // An autosave without a good interval is offered the usual ten minutes.
        if (f.control == kIntervalId) SetItemText(kIntervalId, "10");
        return false;
    }
    return true;
}

void DlgImpostazioniBase::CmOk() {
    // Must come first, because Validate takes the decimals from m_settings but the other numbers
    // from the edits. After a refusal the next OK reads everything again.
    ReadControls();
    if (Validate()) EndDialog(pl::IDOK);
}

void DlgImpostazioniBase::CmAutosave() {
    // The handler sets the mark itself: the state read here is the one before the click, so it is
    // inverted. A box that also switched on its own would end up back where it was.
    const bool on = !IsButtonChecked(kAutosaveId);
    CheckButton(kAutosaveId, on);
    EnableDlgItem(kIntervalId, on);
    // Only an empty edit gets the ten minutes; a number already there is kept.
    if (on && !GetItemText(kIntervalId).HasText()) SetItemText(kIntervalId, "10");
}

void DlgImpostazioniBase::CmBackup() { CheckButton(kBackupId, !IsButtonChecked(kBackupId)); }

void DlgImpostazioniBase::CmNewFiles() {
    // Passes on what has been typed so far, so the second dialog does not start from older values.
    ReadControls();
    DlgImpostazioniNuova dialog(this, m_settings);
    dialog.SetSecondCurrency(true);
    // The controls are not filled again, so the next ReadControls writes this dialog's own fields
    // over whatever came back. Cancel there leaves m_settings as just read.
    if (dialog.Execute() == pl::IDOK) m_settings = dialog.GetSettings();
}

void DlgImpostazioniBase::CmBrowse() {
    pl::FileDialogData data;
    data.filter = std::string(LoadResString(3321).View());
    data.defaultExt = std::string(LoadResString(3323).View());
    // A file dialog is used to pick a folder. The placeholder name lets the user confirm without
    // choosing a file, since the flags do not demand an existing one and only the directory of the
    // result is kept.
    data.fileName = "__";
    data.initialDir = std::string(GetItemText(kFolderId).View());
    data.flags = pl::OFN_HIDEREADONLY;
    if (pl::ChooseFile(this, data) != pl::IDOK) return;
    SetItemText(kFolderId, GetPathDirectory(CStringA(data.fileName)));
}
