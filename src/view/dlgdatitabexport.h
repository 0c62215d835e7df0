// The text export and import dialog of a table: file name, file type, character set and, for
// the export, whether only the selected rows go and whether a header line comes first.
#pragma once
#include "base/cstringa.h"
#include "base/keldialogwindow.h"
#include "platform/core.h"

struct DefStrutDatiExport {
    CStringA fileName;
    i32 format = 0;   // file type 1..4; 0 none chosen
    i32 charset = 0;  // 1: the OEM code page
    u8 selectedRowsOnly = 0;
    u8 withHeader = 0;

    static DefStrutDatiExport InitFromDialog(const class DlgDatiTabExport& dialog);
};

class DlgDatiTabExport : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 4027;
    static constexpr int kHelpImport = 2223;
    static constexpr int kHelpExport = 2222;
    enum : int {
        kFileName = 11,
        kFormat = 13,
        kBrowse = 14,
        kSelectedRows = 15,
        kCharset = 16,
        kHeader = 17,
    };

    DlgDatiTabExport(pl::TWindow* parent, const DefStrutDatiExport& values);
    void SetExportMode() { m_exportMode = true; }
    bool IsExportMode() const { return m_exportMode; }
    const DefStrutDatiExport& Values() const { return m_values; }

protected:
    bool Find(pl::TEventInfo& ev) override;
    void SetupWindow() override;
    void CmOk() override;

private:
    void ReadControls();
    void CmBrowse();

    DefStrutDatiExport m_values;
    bool m_exportMode = false;
};
