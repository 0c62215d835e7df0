// The program settings that belong to no document: undo depth, autosave, backups, grid font
// and zoom, height of the information pane, language, smart-fill limit, selection totals,
// recent files, document folder, and through a second dialog the settings for new files. It
// edits a copy; applying it is the document manager's work.
#pragma once
#include "base/contcampo.h"
#include "base/impostazionibase.h"
#include "base/keldialogwindow.h"
#include "tables/listacontcampo.h"

class DlgImpostazioniBase : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 4033;
    static constexpr int kHelpId = 2208;
    static constexpr int kLanguageId = 20;
    static constexpr int kMaxUndoId = 21;
    static constexpr int kFontId = 22;
    static constexpr int kBackupId = 24;
    static constexpr int kAutosaveId = 25;
    static constexpr int kIntervalId = 26;
    static constexpr int kZoomId = 27;
    static constexpr int kSumSelectionId = 28;
    static constexpr int kLinesInfoId = 29;
    static constexpr int kNewFilesId = 30;
    static constexpr int kSmartFillId = 31;
    static constexpr int kRecentFilesId = 32;
    static constexpr int kFolderId = 33;
    static constexpr int kBrowseId = 34;
    static constexpr int kMaxUndoLabelId = 102;
    static constexpr int kZoomLabelId = 104;
    static constexpr int kLinesInfoLabelId = 105;
    static constexpr int kSmartFillLabelId = 107;

    DlgImpostazioniBase(pl::TWindow* parent, const ImpostazioniBase& settings);

    const ImpostazioniBase& GetSettings() const { return m_settings; }

    bool Find(pl::TEventInfo& ev) override;

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void ReadControls();
    bool Validate();
    void SetNumber(int id, int value);
    int Number(int id) const;
    void CmAutosave();
    void CmBackup();
    void CmNewFiles();
    void CmBrowse();

    ImpostazioniBase m_settings;
    ListaContCampo m_languages;
    ContCampo m_fonts;
};
