/*
 * Answers of every kind wait in one queue, tagged with a dialog id, 0 for a message box or a
 * negative constant for file and print dialogs. A question looks only at the front: a matching
 * answer is taken off and applied, while any other stays where it is and the question is recorded
 * as unexpected and cancelled. One answer out of order therefore blocks those behind it until a
 * question of its kind comes.
 */
#include "platform/headless/scripteduihost.h"

#include "platform/dialog.h"
#include "platform/printer.h"

#include <string>

namespace pl {

void ScriptedUiHost::RecordUnexpected(std::string what) {
    // The callback comes first because the next line moves the text away.
    if (m_onUnexpected) m_onUnexpected(what);
    m_unexpected.push_back(std::move(what));
}

void ScriptedUiHost::AnswerMessageBox(int answer, std::function<void()> whileOpen) {
    m_answers.push_back({0, answer, {}, std::move(whileOpen), {}, {}});
}

void ScriptedUiHost::AnswerDialog(int templateId, int result) {
    m_answers.push_back({templateId, result, {}, {}, {}, {}});
}

void ScriptedUiHost::ScriptDialog(int dialogId, std::function<void(TDialog&)> script) {
    m_answers.push_back({dialogId, 0, {}, {}, std::move(script), {}});
}

void ScriptedUiHost::PressInDialog(int dialogId, int buttonId) {
    ScriptDialog(dialogId, [buttonId](TDialog& d) { d.Press(buttonId); });
}

int ScriptedUiHost::RunModalDialog(TDialog& dialog) {
    const int id = dialog.GetDialogId();
    // Recorded before the answer is looked up, so the transcript also holds dialogs that nobody
    // answered.
    m_dialogs.push_back({dialog.GetParent(), id, {}, std::string(dialog.GetCaption()), 0});
    if (m_answers.empty() || m_answers.front().templateId != id) {
        RecordUnexpected("dialog " + std::to_string(id));
        return IDCANCEL;
    }
    // Taken off the queue before the script runs: a question raised from inside the script must
    // find its own answer at the front.
    Answer answer = std::move(m_answers.front());
    m_answers.pop_front();
    // A bare code ends the dialog with it, as if the button of that code had closed it.
    if (answer.model)
        answer.model(dialog);
    else
        dialog.EndDialog(answer.result);
    // A script that returns without ending the dialog has used up its answer and still counts as
    // unexpected.
    if (!dialog.HasEnded()) {
        RecordUnexpected("dialog left open: " + std::to_string(id));
        return IDCANCEL;
    }
    return dialog.GetResult();
}

void ScriptedUiHost::AnswerPrintSetup(int result, std::function<void(PrinterSettings&)> script) {
    m_answers.push_back({kPrintSetup, result, {}, {}, {}, std::move(script)});
}

int ScriptedUiHost::PrintSetup(TWindow*, PrinterSettings& settings) {
    if (m_answers.empty() || m_answers.front().templateId != kPrintSetup) {
        RecordUnexpected("print set-up dialog");
        return IDCANCEL;
    }
    Answer answer = std::move(m_answers.front());
    m_answers.pop_front();
    // The script runs whatever the result is, so changes to the settings are made even when the
    // answer is a cancel.
    if (answer.printer) answer.printer(settings);
    return answer.result;
}

void ScriptedUiHost::AnswerFileDialog(int result, std::string_view fileName) {
    m_answers.push_back({kFileDialog, result, std::string(fileName), {}, {}, {}});
}

int ScriptedUiHost::ChooseFile(TWindow* parent, FileDialogData& data) {
    // Stored once per call, before any name is filled in, however many tries follow.
    m_fileDialogs.push_back(data);
    // A refused name keeps the dialog open: the script's next answer is the user's next try.
    for (;;) {
        if (m_answers.empty() || m_answers.front().templateId != kFileDialog) {
            RecordUnexpected(data.save ? "save dialog" : "open dialog");
            return IDCANCEL;
        }
        Answer answer = std::move(m_answers.front());
        m_answers.pop_front();
        // Only IDOK tries the name. The message box refusing a name draws on the same queue, so
        // its answer belongs between the two file answers.
        if (answer.result != IDOK || TakeChosenFile(parent, data, answer.fileName))
            return answer.result;
    }
}

int ScriptedUiHost::MessageBox(TWindow* parent, std::string_view text, std::string_view caption,
                               unsigned style) {
    m_boxes.push_back({parent, 0, std::string(text), std::string(caption), style});
    if (m_answers.empty() || m_answers.front().templateId != 0) {
        RecordUnexpected("message box: " + std::string(text));
        return IDCANCEL;
    }
    Answer answer = std::move(m_answers.front());
    m_answers.pop_front();
    // The answer has already left the queue, so the callback may raise or script further
    // questions.
    if (answer.whileOpen) answer.whileOpen();
    return answer.result;
}

}  // namespace pl
