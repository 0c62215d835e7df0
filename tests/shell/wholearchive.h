// The answers to File › File Html… that ask for the whole archive: every part, the statistics
// and the cards too, not opened after, and Yes to its question whether to recalculate first.
#pragma once
#include "platform/dialog.h"
#include "platform/headless/scripteduihost.h"
#include "reports/dlgcd_archiviahtml.h"

#include <string>

inline void AnswerTheWholeArchive(pl::ScriptedUiHost& host, const std::string& path) {
    host.ScriptDialog(DlgCD_ArchiviaHtml::kTemplateId, [path](pl::TDialog& d) {
        d.GetControl(DlgCD_ArchiviaHtml::kFileName)->UserSetText(path);
        d.CheckDlgButton(DlgCD_ArchiviaHtml::kOpenAfter, pl::BST_UNCHECKED);
        for (int part : {DlgCD_ArchiviaHtml::kStatistics, DlgCD_ArchiviaHtml::kAccountCards,
                         DlgCD_ArchiviaHtml::kVatReport})
            d.CheckDlgButton(part, pl::BST_CHECKED);
        d.Press(pl::IDOK);
    });
    host.AnswerMessageBox(pl::IDYES);  // "Recalculate entire account?"
}
