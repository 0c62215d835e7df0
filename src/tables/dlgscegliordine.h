// The two dialogs that fill a table operation's settings: the keys of a sort (up to
// three, each ascending or descending, texts in natural order or not, only the selected rows,
// the present order saved first) and the condition of an extraction (a field, an operator, a
// text, upper case).
#pragma once
#include "base/keldialogwindow.h"
#include "tables/colonnalist.h"
#include "tables/strurigheestrai.h"
#include "tables/strurighesort.h"

class DlgScegliCampiPerSort : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 4036;
    static constexpr int kHelpId = 2228;
    static constexpr int kKeyCombo[3] = {14, 15, 16};
    static constexpr int kAscending[3] = {17, 18, 19};
    static constexpr int kDescending[3] = {20, 21, 22};
    static constexpr int kNumber[3] = {25, 26, 27};
    static constexpr int kSelectedRowsId = 23;
    static constexpr int kSaveOrderId = 24;

    DlgScegliCampiPerSort(pl::TWindow* parent, const ColonnaList& columns,
                          const StruRigheSort& spec);
    // Whether the present order is saved before sorting; the keys come through
    // StruRigheSort::FromDialog.
    bool GetSaveOrder() const { return m_saveOrder; }

    bool Find(pl::TEventInfo& ev) override;

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    // The column an entry of a key's combo names; false for the empty entry.
    bool ColumnOfEntry(int entry, TipoColonna& out) const;
    void UpdateNumberBox(int key);
    void CmDirection(int id);
    void CmKey1Changed() { UpdateNumberBox(0); }
    void CmKey2Changed() { UpdateNumberBox(1); }
    void CmKey3Changed() { UpdateNumberBox(2); }

    friend struct StruRigheSort;  // FromDialog reads the chosen keys
    ColonnaList m_columns;
    StruRigheSort m_spec;
    bool m_saveOrder = true;
};

class DlgScegliPerEstrazione : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 4037;
    static constexpr int kHelpId = 2229;
    static constexpr int kFieldId = 10;
    static constexpr int kOperatorId = 11;
    static constexpr int kTextId = 12;
    static constexpr int kUpperId = 13;

    DlgScegliPerEstrazione(pl::TWindow* parent, const ColonnaList& columns, int fieldNumber);
    // The document's, in which the comparison text is read as a typed cell.
    void SetLanguage(int language) { m_language = language; }
    bool Find(pl::TEventInfo& ev) override;

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    // The box is a plain check box: the dialog toggles it itself.
    void CmUpper() { CheckButton(kUpperId, !IsButtonChecked(kUpperId)); }

    friend struct StruRigheEstrai;  // FromDialog reads the condition
    ColonnaList m_columns;
    StruRigheEstrai m_condition;
    int m_initialField;
    int m_language = 0;
};
