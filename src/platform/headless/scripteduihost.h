// The test host's answers to message boxes and dialogs, given in advance in the order the
// questions will come, and a transcript of everything shown. A question without a scripted
// answer is cancelled and recorded as unexpected, which the test programs turn into a failure.
#pragma once
#include "platform/uihost.h"

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pl {

class ScriptedUiHost : public UiHost {
public:
    struct Shown {
        TWindow* parent = nullptr;
        int templateId = 0;  // 0 for a message box
        std::string text;
        std::string caption;
        unsigned style = 0;
    };

    // while runs as the question is open, before it is answered (for code that must not be
    // entered again meanwhile).
    void AnswerMessageBox(int answer, std::function<void()> whileOpen = {});
    // A dialog of the window model with that id ends with result, none of its buttons pressed.
    void AnswerDialog(int templateId, int result);
    // A dialog of the window model with that id (a property sheet: its first page's) runs
    // the script, which sets controls and presses buttons; it must end the dialog.
    void ScriptDialog(int dialogId, std::function<void(TDialog&)> script);
    // Presses one button of the dialog and nothing else.
    void PressInDialog(int dialogId, int buttonId);
    // The print set-up dialog: the script changes the settings as the user would.
    void AnswerPrintSetup(int result, std::function<void(PrinterSettings&)> script = {});
    // An open or save dialog that ends with result and, on IDOK, the file chosen (UTF-8, as the
    // user typed it). A name the code page cannot hold is refused with a message box, and the
    // dialog takes the next answer.
    void AnswerFileDialog(int result, std::string_view fileName = {});

    int MessageBox(TWindow* parent, std::string_view text, std::string_view caption,
                   unsigned style) override;
    void MessageBeep(u32 type) override { m_beeps.push_back(type); }
    int ChooseFile(TWindow* parent, FileDialogData& data) override;
    int RunModalDialog(TDialog& dialog) override;
    int PrintSetup(TWindow* parent, PrinterSettings& settings) override;

    const std::vector<Shown>& MessageBoxes() const { return m_boxes; }
    const std::vector<Shown>& Dialogs() const { return m_dialogs; }
    // Each file dialog as it was asked for.
    const std::vector<FileDialogData>& FileDialogs() const { return m_fileDialogs; }
    const std::vector<u32>& Beeps() const { return m_beeps; }
    const std::vector<std::string>& Unexpected() const { return m_unexpected; }
    // For a test that expects a question to go unanswered: hands the list over and clears it.
    std::vector<std::string> TakeUnexpected() { return std::exchange(m_unexpected, {}); }
    int PendingAnswers() const { return static_cast<int>(m_answers.size()); }
    // Called at once with every question that had no scripted answer, while the code that
    // asked is still running (a test fails there, with the question's own stack).
    void OnUnexpected(std::function<void(const std::string&)> report) {
        m_onUnexpected = std::move(report);
    }

private:
    static constexpr int kFileDialog = -1;
    static constexpr int kPrintSetup = -2;

    void RecordUnexpected(std::string what);

    struct Answer {
        int templateId;  // 0: a message box; kFileDialog: an open or save dialog
        int result;
        std::string fileName;
        std::function<void()> whileOpen;
        std::function<void(TDialog&)> model;  // set for dialogs of the window model
        std::function<void(PrinterSettings&)> printer;
    };
    std::deque<Answer> m_answers;
    std::vector<Shown> m_boxes;
    std::vector<Shown> m_dialogs;
    std::vector<FileDialogData> m_fileDialogs;
    std::vector<u32> m_beeps;
    std::vector<std::string> m_unexpected;
    std::function<void(const std::string&)> m_onUnexpected;
};

}  // namespace pl
