// What one column holds: its names and its data definition (type, lengths, limits, decimals,
// upper case). The dialog edits its own copy, which the caller takes back after OK; a name that
// is empty or already taken by another field of the caller's list is refused.
#pragma once
#include "base/keldialogwindow.h"
#include "tables/colonnalist.h"
#include "tables/tipocolonna.h"

class DlgColDefDati : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 4040;
    static constexpr int kHelpId = 2221;
    static constexpr int kNameId = 11;
    static constexpr int kTypeId = 12;
    static constexpr int kMaxLengthId = 15;
    static constexpr int kMinLengthId = 17;
    static constexpr int kMaxValueId = 19;
    static constexpr int kMinValueId = 21;
    static constexpr int kDecimalsId = 23;
    static constexpr int kAllCapsId = 24;
    static constexpr int kFieldNumberId = 25;
    static constexpr int kXmlNameId = 26;
    static constexpr int kMaxLengthLabelId = 103;
    static constexpr int kMinLengthLabelId = 104;
    static constexpr int kMaxValueLabelId = 105;
    static constexpr int kMinValueLabelId = 106;
    static constexpr int kDecimalsLabelId = 107;

    DlgColDefDati(pl::TWindow* parent, const TipoColonna& column, bool newColumn);
    // The table's columns, for the name check; empty unless the caller fills it.
    ColonnaList& GetCheckList() { return m_others; }
    const TipoColonna& GetColumn() const { return m_column; }

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    // False when a number edit was refused (said at its field); the copy is then unchanged.
    bool ReadControls();
    bool ReadNumberEdit(int labelId, int fieldId, int stored, bool zeroAsDigit, long long low,
                        long long high, int& value);
    bool ReadLimitEdit(int labelId, int fieldId, u32 type, const CStringA& stored, CStringA& value);
    u32 SelectedType(u32 stored) const;
    bool NameIsFree() const;

    TipoColonna m_column;
    ColonnaList m_others;
    bool m_new;
};
