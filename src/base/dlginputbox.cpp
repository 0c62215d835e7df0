#include "base/dlginputbox.h"

#include "base/loadresstring.h"
#include "base/numeroletto.h"
#include "platform/uihost.h"

#include <cmath>
#include <limits>

namespace {
// What a user may type into a one-line edit; longer texts are cut to it.
constexpr int kMaxInput = 0x7FFF;
constexpr u32 kNotANumber = 3381;
}

DlgInputBox::DlgInputBox(pl::TWindow* parent, const CStringA& prompt, const CStringA& initial)
    : KelDialogWindow(parent, kTemplateId), m_prompt(prompt), m_initial(initial) {
    SetHelpId(kHelpId);
}

void DlgInputBox::SetNumber(long double value, int decimals, bool roundHalfUp) {
    m_initial.SetNumber(value, DecimalFormat(decimals, roundHalfUp), false);
    // Proposed as typing reads it: the stored "1.250" reads as two numbers where "." groups.
    m_initial.DecimalToRegional();
    m_numberMode = true;
    m_decimals = decimals;
    m_roundHalfUp = roundHalfUp;
}

void DlgInputBox::SetDate(const CStringA& date) {
    m_initial = date;
    m_initial.FormatDateLong();
    m_dateMode = true;
}

void DlgInputBox::SetupWindow() {
    KelDialogWindow::SetupWindow();
    if (m_initial.HasText()) SetItemText(kEditId, m_initial);
    if (m_prompt.HasText()) SetItemText(kPromptId, m_prompt);
    ShowItem(kRangeId, false);
}

bool DlgInputBox::CheckInput() {
    m_result = GetItemText(kEditId, kMaxInput);
    if (m_numberMode) return ReadNumberResult();
    if (!m_dateMode) return true;
    return ReadDateField(kEditId, m_result);
}

// All of the text is read, in the regional form as typed or the stored one, and handed on in the
// stored form, so that the caller never reads a number by its first digits.
bool DlgInputBox::ReadNumberResult() {
    NumeroLetto read, other;
    m_value = 0;
    switch (ReadTypedNumber(m_result.View(), read, &other)) {
    case Digitato::Number:
        m_value = read.value;
        m_result.AssignChars(read.stored, read.length);
        return true;
    case Digitato::Blank: m_result.Clear(); return true;
    case Digitato::NotANumber: break;
    case Digitato::TwoWays:
        RefuseField(kPromptId, kEditId, TwoReadingsText(read, other));
        return false;
    }
    RefuseField(kPromptId, kEditId, LoadResString(kNotANumber));
    return false;
}

void DlgInputBoxMinMax::SetRange(int minimum, int maximum) {
    m_numberMode = true;
    m_min.SetInt(minimum, false);
    m_max.SetInt(maximum, false);
}

void DlgInputBoxMinMax::SetCountBound(int maximum) {
    m_numberMode = true;
    m_min.Clear();
    m_max.SetInt(maximum, true);
}

void DlgInputBoxMinMax::SetupWindow() {
    DlgInputBox::SetupWindow();
    CStringA line;
    if (m_min.HasText()) line += LoadResString(3550) + m_min + CStringA("  ");
    if (m_max.HasText()) line += LoadResString(3551) + m_max;
    SetItemText(kRangeId, line);
    ShowItem(kRangeId, true);
}

bool DlgInputBoxMinMax::CheckInput() {
    if (!DlgInputBox::CheckInput()) return false;
    if (m_numberMode) {
        const long double value = m_value;
        // The bounds are whole numbers: so is every value between them.
        if (value != std::floor(value)) return false;
        if (m_min.HasText() && value < m_min.ToLongDouble()) return false;
        if (m_max.HasText() && value > m_max.ToLongDouble()) return false;
        return true;
    }
    if (m_min.HasText() && m_result.Less(m_min)) return false;
    if (m_max.HasText() && m_result.Greater(m_max)) return false;
    return true;
}

DlgInputBoxPassword::DlgInputBoxPassword(pl::TWindow* parent, const CStringA& prompt)
    : KelDialogWindow(parent, kTemplateId), m_prompt(prompt) {
    SetHelpId(kHelpId);
}

void DlgInputBoxPassword::SetupWindow() {
    KelDialogWindow::SetupWindow();
    if (m_prompt.HasText()) SetItemText(kPromptId, m_prompt);
}

void DlgInputBoxPassword::CmOk() {
    // Taking what the field could keep would set, or ask for, a weaker password than typed.
    if (const pl::TControl* edit = GetControl(kEditId); edit != nullptr && edit->HoldsUnkeptText()) {
        RefuseField(kPromptId, kEditId, LoadResString(kMsgUnkeptCharacter));
        return;
    }
    m_result = GetItemText(kEditId, kMaxInput);
    EndDialog(pl::IDOK);
}

DlgTestoInput::DlgTestoInput(pl::TWindow* parent, const CStringA& text)
    : KelDialogWindow(parent, kTemplateId), m_text(text) {
    SetHelpId(kHelpId);
}

void DlgTestoInput::SetupWindow() {
    KelDialogWindow::SetupWindow();
    if (m_text.HasText()) SetItemText(kEditId, m_text);
}

void DlgTestoInput::CmOk() {
    m_text = GetItemText(kEditId, std::numeric_limits<int>::max());
    EndDialog(pl::IDOK);
}
