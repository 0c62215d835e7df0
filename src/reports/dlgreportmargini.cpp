#include "reports/dlgreportmargini.h"

#include "platform/dialog.h"

#include <string>

namespace {

struct Campo {
    int control;
    int tag;
};
constexpr Campo kFields[] = {
    {Dlg_ReportMargini::kTop, 1},    {Dlg_ReportMargini::kBottom, 2},
    {Dlg_ReportMargini::kLeft, 3},   {Dlg_ReportMargini::kRight, 4},
    {Dlg_ReportMargini::kHeader, 7}, {Dlg_ReportMargini::kFooter, 8},
};

// Tenths of a millimetre from what was typed in centimetres: the number at the start of the
// text (with "." as its decimal point) times 100, truncated; no number gives 0.
int TenthsFromCentimetres(const std::string& typed) {
    // Read by hand: the C library's reading follows the process locale, which the host sets.
    std::size_t at = 0;
    while (at < typed.size() && typed[at] == ' ') ++at;
    const bool negative = at < typed.size() && typed[at] == '-';
    if (at < typed.size() && (typed[at] == '-' || typed[at] == '+')) ++at;
    // Digits kept as an integer with a count of decimals, so that 6.50 is exactly 650.
    long long mantissa = 0;
    int decimals = 0;
    bool digits = false, point = false, full = false;
    for (; at < typed.size(); ++at) {
        const char c = typed[at];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (mantissa >= 100000000000000LL) {
                full = full || !point;  // a whole part this long is beyond any margin
                continue;
            }
            mantissa = mantissa * 10 + (c - '0');
            if (point) ++decimals;
        } else {
            break;
        }
    }
    if (!digits) return 0;
    long long tenths = mantissa * 100;
    for (int i = 0; i < decimals; ++i) tenths /= 10;
    // Whatever is typed, the margin stays an integer the report can convert.
    if (full || tenths > 10000000) tenths = 10000000;
    return static_cast<int>(negative ? -tenths : tenths);
}

}  // namespace

Dlg_ReportMargini::Dlg_ReportMargini(pl::TWindow* parent) : KelDialogWindow(parent, kTemplateId) {
    SetHelpId(kHelpId);
}

bool Dlg_ReportMargini::Find(pl::TEventInfo& ev) { return KelDialogWindow::Find(ev); }

void Dlg_ReportMargini::SetupWindow() {
    KelDialogWindow::SetupWindow();
    for (const Campo& f : kFields) {
        CStringA text;
        text.SetCentimetres(m_margins.GetFieldInt(f.tag));
        SetItemText(f.control, text);
    }
}

void Dlg_ReportMargini::CmOk() {
    for (const Campo& f : kFields)
        m_margins.SetFieldInt(f.tag, TenthsFromCentimetres(GetDlgItemText(f.control)));
    KelDialogWindow::CmOk();
}
