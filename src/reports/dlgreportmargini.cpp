#include "reports/dlgreportmargini.h"

#include "platform/dialog.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr i32 kLargestMargin = 10000000;

// Each edit with the label before it in the template.
struct Campo {
    int control;
    int label;
    int tag;
};
constexpr Campo kFields[] = {
    {Dlg_ReportMargini::kTop, 101, 1},    {Dlg_ReportMargini::kBottom, 102, 2},
    {Dlg_ReportMargini::kLeft, 103, 3},   {Dlg_ReportMargini::kRight, 104, 4},
    {Dlg_ReportMargini::kHeader, 105, 7}, {Dlg_ReportMargini::kFooter, 106, 8},
};

}  // namespace

Dlg_ReportMargini::Dlg_ReportMargini(pl::TWindow* parent) : KelDialogWindow(parent, kTemplateId) {
    SetHelpId(kHelpId);
}

bool Dlg_ReportMargini::Find(pl::TEventInfo& ev) { return KelDialogWindow::Find(ev); }

void Dlg_ReportMargini::SetupWindow() {
    KelDialogWindow::SetupWindow();
    for (const Campo& f : kFields) {
        SetItemText(f.control, CentimetresShown(m_margins.GetFieldInt(f.tag)));
    }
}

// Read as every length of the program's dialogs is, in the form they show it; nothing is taken
// until all are, and one that is no length keeps the dialog open at its field.
void Dlg_ReportMargini::CmOk() {
    i32 read[std::size(kFields)] = {};
    for (std::size_t i = 0; i < std::size(kFields); ++i)
        if (!ReadCentimetresField(kFields[i].label, kFields[i].control, read[i])) return;
    // Whatever is typed, the margin stays an integer the report can convert.
    for (std::size_t i = 0; i < std::size(kFields); ++i)
        m_margins.SetFieldInt(kFields[i].tag, std::min(read[i], kLargestMargin));
    KelDialogWindow::CmOk();
}
