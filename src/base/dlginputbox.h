// The dialogs that ask for one value: a line of text (also a date or a number within a
// range), a password, a longer text. The caller sets the inputs, runs the dialog and, on
// OK, reads the result.
#pragma once
#include "base/keldialogwindow.h"

class DlgInputBox : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 4020;
    static constexpr int kHelpId = 2209;
    static constexpr int kPromptId = 10;
    static constexpr int kEditId = 11;
    static constexpr int kRangeId = 12;

    DlgInputBox(pl::TWindow* parent, const CStringA& prompt, const CStringA& initial);

    // The value with that number of decimals (zero gives an empty text); number mode.
    void SetNumber(long double value, int decimals, bool roundHalfUp);
    // A date "yyyymmdd", shown in the regional long form; the result is "yyyymmdd" again.
    void SetDate(const CStringA& date);
    const CStringA& GetResult() const { return m_result; }

    // OK closes the dialog only when this accepts the input.
    virtual bool CheckInput();

protected:
    void SetupWindow() override;
    bool CanClose() override { return CheckInput(); }

    CStringA m_prompt;
    CStringA m_initial;
    CStringA m_result;
    // A number typed in number mode; false when refused (said at the edit).
    bool ReadNumberResult();

    long double m_value = 0;  // the number read in number mode
    bool m_numberMode = false;
    int m_decimals = 0;
    bool m_roundHalfUp = false;
    bool m_dateMode = false;
};

// A number (or a text) within bounds; an empty bound is no bound. The second line tells the
// user the range, so a refused value gets no message.
class DlgInputBoxMinMax : public DlgInputBox {
public:
    using DlgInputBox::DlgInputBox;
    // Whole numbers; 0 is no bound. Sets the number mode.
    void SetRange(int minimum, int maximum);
    // A count from 0 up to that bound, which holds even when it is 0.
    void SetCountBound(int maximum);
    void SetTextRange(const CStringA& minimum, const CStringA& maximum) {
        m_min = minimum;
        m_max = maximum;
    }
    bool CheckInput() override;

protected:
    void SetupWindow() override;

private:
    CStringA m_min, m_max;
};

// A password: the characters stay hidden. One the program's code page cannot hold whole is
// refused at the field with 3109.
class DlgInputBoxPassword : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 4021;
    static constexpr int kHelpId = 2210;
    static constexpr int kPromptId = 10;
    static constexpr int kEditId = 11;
    static constexpr int kMsgUnkeptCharacter = 3109;

    DlgInputBoxPassword(pl::TWindow* parent, const CStringA& prompt);
    const CStringA& GetResult() const { return m_result; }

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    CStringA m_prompt;
    CStringA m_result;
};

// A longer text for one cell, on several lines.
class DlgTestoInput : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 4044;
    static constexpr int kHelpId = 2213;
    static constexpr int kEditId = 11;

    DlgTestoInput(pl::TWindow* parent, const CStringA& text);
    const CStringA& GetText() const { return m_text; }

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    CStringA m_text;
};
