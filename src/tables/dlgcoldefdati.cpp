#include "tables/dlgcoldefdati.h"

#include "base/decimalformat.h"
#include "base/loadresstring.h"
#include "platform/uihost.h"
#include "tables/dlgcoldativis.h"

namespace {

// In the order of the type codes: the entry index is the code.
constexpr u32 kTypeTexts[] = {3253, 3254, 3255, 3256, 3258, 3257};
constexpr u32 kNameTakenText = 3093;
constexpr u32 kErrorCaption = 3615;
constexpr unsigned kMbIconStop = pl::MB_ICONHAND | pl::MB_OK;

CStringA Shown(int value, bool zeroAsDigit) {
    CStringA text;
    text.SetInt(value, zeroAsDigit);
    return text;
}

}  // namespace

DlgColDefDati::DlgColDefDati(pl::TWindow* parent, const TipoColonna& column, bool newColumn)
    : KelDialogWindow(parent, kTemplateId), m_column(column), m_new(newColumn) {
    SetHelpId(kHelpId);
}

void DlgColDefDati::SetupWindow() {
    KelDialogWindow::SetupWindow();
    const TipoDefCampo& def = m_column.GetFieldDef();
    if (pl::TControl* type = GetControl(kTypeId)) {
        type->ClearList();
        for (u32 id : kTypeTexts) AddListString(type, LoadResString(id));
        type->SetSelIndex(static_cast<int>(def.GetType()));
    }
    if (m_column.GetName().HasText()) SetItemText(kNameId, m_column.GetName());
    if (m_column.GetXmlName().HasText()) SetItemText(kXmlNameId, m_column.GetXmlName());
    SetItemText(kMaxLengthId, Shown(def.GetMaxLength(), false));
    SetItemText(kMinLengthId, Shown(def.GetMinLength(), false));
    DecimalFormat format;
    def.GetDecimalFormat(format);
    SetItemText(kDecimalsId, Shown(format.decimals, true));
    SetItemText(kFieldNumberId, Shown(m_column.GetFieldNumber(), false));
    SetItemText(kMaxValueId, def.GetMaxValue());
    SetItemText(kMinValueId, def.GetMinValue());
    CheckButton(kAllCapsId, def.IsAllCaps());
    if (m_column.IsSystem()) {
        // What a system column holds is the program's: only its display can change.
        for (int id : {kNameId, kXmlNameId, kMaxLengthId, kMinLengthId, kDecimalsId, kMaxValueId,
                       kMinValueId, kTypeId, kAllCapsId})
            EnableDlgItem(id, false);
    }
    if (m_new) {
        EnableDlgItem(kNameId, true);
        EnableDlgItem(kXmlNameId, true);
    }
}

void DlgColDefDati::ReadControls() {
    TipoDefCampo def = m_column.GetFieldDef();
    if (const pl::TControl* type = GetControl(kTypeId); type != nullptr && type->GetSelIndex() >= 0)
        def.SetType(static_cast<u32>(type->GetSelIndex()));
    const CStringA typed = GetItemText(kNameId);
    m_column.SetName(typed, true);
    if (m_new) {
        m_column.SetHeader(typed);
        m_column.SetDescription(typed);
    }
    if (const CStringA xml = GetItemText(kXmlNameId); xml.HasText()) m_column.SetXmlName(xml);
    def.SetMaxLength(ReadLeadingInt(GetItemText(kMaxLengthId)));
    def.SetMinLength(ReadLeadingInt(GetItemText(kMinLengthId)));
    DecimalFormat format;
    def.GetDecimalFormat(format);
    def.SetDecimalFormat(ReadLeadingInt(GetItemText(kDecimalsId)), format.RoundsHalfUp());
    def.SetMaxValue(GetItemText(kMaxValueId));
    def.SetMinValue(GetItemText(kMinValueId));
    def.SetAllCaps(IsButtonChecked(kAllCapsId));
    m_column.SetFieldDef(def);
}

bool DlgColDefDati::NameIsFree() const {
    if (!m_column.GetName().HasText()) return false;
    for (int i = 0; i < m_others.GetColumnCount(); ++i) {
        TipoColonna other;
        if (!m_others.GetColumnAt(i, other) || other.GetFieldNumber() == m_column.GetFieldNumber()) continue;
        if (other.GetName() == m_column.GetName() || other.GetXmlName() == m_column.GetXmlName()) return false;
    }
    return true;
}

bool DlgColDefDati::CanClose() {
    ReadControls();
    if (NameIsFree()) return true;
    pl::MessageBox(this, LoadResString(kNameTakenText).View(), LoadResString(kErrorCaption).View(), kMbIconStop);
    return false;
}
