#include "tables/dlgcoldefdati.h"

#include "base/decimalformat.h"
#include "base/loadresstring.h"
#include "base/numeroletto.h"
#include "platform/uihost.h"

#include <climits>

namespace {

// In the order of the type codes: the entry index is the code.
constexpr u32 kTypeTexts[] = {3253, 3254, 3255, 3256, 3258, 3257};
constexpr u32 kNameTakenText = 3093;
constexpr u32 kErrorCaption = 3615;
constexpr unsigned kMbIconStop = pl::MB_ICONHAND | pl::MB_OK;
constexpr u32 kNotANumber = 3381;

CStringA Shown(int value, bool zeroAsDigit) {
    CStringA text;
    text.SetInt(value, zeroAsDigit);
    return text;
}

// A limit as the dialog shows it: a number's in the regional form, which reads back one way.
CStringA ShownLimit(const TipoDefCampo& def, const CStringA& stored) {
    CStringA text = stored;
    if (def.HoldsNumbers()) text.DecimalToRegional();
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
    SetItemText(kMaxValueId, ShownLimit(def, def.GetMaxValue()));
    SetItemText(kMinValueId, ShownLimit(def, def.GetMinValue()));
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

// A number edit that still shows what set-up put there keeps the stored value, so that a column
// the user cannot change (a system column's are disabled) never blocks OK; a typed one is read
// whole and held to its range.
bool DlgColDefDati::ReadNumberEdit(int labelId, int fieldId, int stored, bool zeroAsDigit,
                                   long long low, long long high, int& value) {
    if (GetItemText(fieldId) == Shown(stored, zeroAsDigit)) {
        value = stored;
        return true;
    }
    long long read = 0;
    if (!ReadWholeField(labelId, fieldId, low, high, read)) return false;
    value = static_cast<int>(read);
    return true;
}

// A limit of a number or amount column is compared as a number: it must read whole and is kept
// in the stored form, so that "1.000,50" under German settings is 1000.50, not 1. One left as
// shown keeps what it stood for.
bool DlgColDefDati::ReadLimitEdit(int labelId, int fieldId, u32 type, const CStringA& stored,
                                  CStringA& value) {
    const CStringA typed = GetItemText(fieldId);
    if (typed == ShownLimit(m_column.GetFieldDef(), stored)) {
        value = stored;
        return true;
    }
    if (!TipoDefCampo::HoldsNumbers(type)) {
        value = typed;
        return true;
    }
    NumeroLetto read, other;
    switch (ReadTypedNumber(typed.View(), read, &other)) {
    case Digitato::Number: value.AssignChars(read.stored, read.length); return true;
    case Digitato::Blank: value.Clear(); return true;
    case Digitato::NotANumber: break;
    case Digitato::TwoWays: RefuseField(labelId, fieldId, TwoReadingsText(read, other)); return false;
    }
    RefuseField(labelId, fieldId, LoadResString(kNotANumber));
    return false;
}

bool DlgColDefDati::ReadControls() {
    TipoDefCampo def = m_column.GetFieldDef();
    DecimalFormat format;
    def.GetDecimalFormat(format);
    int maxLength = 0, minLength = 0, decimals = 0;
    const u32 type = SelectedType(def.GetType());
    CStringA maxValue, minValue;
    if (!ReadNumberEdit(kMaxLengthLabelId, kMaxLengthId, def.GetMaxLength(), false, 0, INT32_MAX,
                        maxLength) ||
        !ReadNumberEdit(kMinLengthLabelId, kMinLengthId, def.GetMinLength(), false, 0, INT32_MAX,
                        minLength) ||
        !ReadLimitEdit(kMaxValueLabelId, kMaxValueId, type, def.GetMaxValue(), maxValue) ||
        !ReadLimitEdit(kMinValueLabelId, kMinValueId, type, def.GetMinValue(), minValue) ||
        !ReadNumberEdit(kDecimalsLabelId, kDecimalsId, format.decimals, true, 0, kMaxHeldDecimals,
                        decimals))
        return false;
    def.SetType(type);
    const CStringA typed = GetItemText(kNameId);
    m_column.SetName(typed, true);
    if (m_new) {
        m_column.SetHeader(typed);
        m_column.SetDescription(typed);
    }
    if (const CStringA xml = GetItemText(kXmlNameId); xml.HasText()) m_column.SetXmlName(xml);
    def.SetMaxLength(maxLength);
    def.SetMinLength(minLength);
    def.SetDecimalFormat(decimals, format.RoundsHalfUp());
    def.SetMaxValue(maxValue);
    def.SetMinValue(minValue);
    def.SetAllCaps(IsButtonChecked(kAllCapsId));
    m_column.SetFieldDef(def);
    return true;
}

u32 DlgColDefDati::SelectedType(u32 stored) const {
    const pl::TControl* type = GetControl(kTypeId);
    return type != nullptr && type->GetSelIndex() >= 0 ? static_cast<u32>(type->GetSelIndex())
                                                       : stored;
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
    if (!ReadControls()) return false;
    if (NameIsFree()) return true;
    pl::MessageBox(this, LoadResString(kNameTakenText).View(), LoadResString(kErrorCaption).View(), kMbIconStop);
    return false;
}
