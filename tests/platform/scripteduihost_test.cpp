/*
 * Checks a scripted user: answers are queued on a host beforehand, and message boxes, dialogs and
 * file choosers take them in order. The free functions reach whichever host is installed, so a
 * test that uses them installs its host first and the former one comes back afterwards; two tests
 * call the host directly. A question that does not fit the next answer is cancelled and noted, and
 * the answer stays queued. With no host, or while an Unattended object lives, the queue is left
 * alone.
 */
#include "platform/headless/scripteduihost.h"

#include "platform/dialog.h"
#include "platform/scopedinstall.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(ScriptedUiHost, AnswersInOrderAndRecordsWhatWasShown) {
    pl::ScriptedUiHost host;
    ScopedInstall<pl::UiHost> installed(&host);
    host.AnswerMessageBox(pl::IDYES);
    host.AnswerDialog(4015, 10);
    EXPECT_EQ(pl::MessageBox(nullptr, "Save?", "Kelmor", pl::MB_YESNO), pl::IDYES);
    pl::TDialog dialog(nullptr, 4015);
    EXPECT_EQ(dialog.Execute(), 10);  // ended with the code, no button pressed
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].templateId, 4015);
    EXPECT_STREQ(host.MessageBoxes()[0].caption.c_str(), "Kelmor");
    EXPECT_TRUE(host.Unexpected().empty());
    EXPECT_EQ(host.PendingAnswers(), 0);
}

TEST(ScriptedUiHost, AQuestionOutOfScriptIsCancelledAndRecorded) {
    pl::ScriptedUiHost host;
    ScopedInstall<pl::UiHost> installed(&host);
    // The only answer waits for dialog 4020, so neither the message box nor dialog 4015 may use
    // it, and it is still pending at the end.
    host.AnswerDialog(4020, pl::IDOK);
    // IDCANCEL comes back although a yes/no box has no Cancel button; code that asks must be ready
    // for it.
    EXPECT_EQ(pl::MessageBox(nullptr, "Delete?", "", pl::MB_YESNO), pl::IDCANCEL);
    pl::TDialog dialog(nullptr, 4015);
    EXPECT_EQ(dialog.Execute(), pl::IDCANCEL);
    ASSERT_EQ(host.Unexpected().size(), 2u);
    EXPECT_STREQ(host.Unexpected()[1].c_str(), "dialog 4015");
    EXPECT_EQ(host.PendingAnswers(), 1);
}

TEST(UiHost, WithoutAHostQuestionsAreCancelled) {
    // The host is shared by the whole program, so the former one is kept and put back.
    pl::UiHost* previous = pl::SetUiHost(nullptr);
    EXPECT_EQ(pl::MessageBox(nullptr, "?", "", pl::MB_OK), pl::IDCANCEL);
    pl::MessageBeep(pl::MB_OK);
    pl::SetUiHost(previous);
}

// While the program works for another program nothing reaches the host: a message goes to the
// outermost teller and answers OK, a question takes the button Enter would press (past the
// last button, the first), a dialog and a chooser are cancelled. Afterwards the host asks again.
TEST(UiHost, UnattendedNothingReachesTheHost) {
    pl::ScriptedUiHost host;
    ScopedInstall<pl::UiHost> installed(&host);
    std::vector<std::string> told;
    {
        pl::Unattended outer([&](std::string_view text) { told.emplace_back(text); });
        pl::Unattended inner([&](std::string_view) { told.emplace_back("inner"); });
        const struct {
            unsigned style;
            int answer;
        } cases[] = {
            {pl::MB_OK | pl::MB_ICONHAND, pl::IDOK},
            {pl::MB_YESNO, pl::IDYES},
            {pl::MB_YESNO | pl::MB_DEFBUTTON2, pl::IDNO},
            {pl::MB_YESNOCANCEL | pl::MB_DEFBUTTON3, pl::IDCANCEL},
            {pl::MB_OKCANCEL | pl::MB_DEFBUTTON3, pl::IDOK},
        };
        for (const auto& c : cases)
            EXPECT_EQ(pl::MessageBox(nullptr, "Told", "Kelmor", c.style), c.answer) << c.style;
        pl::TDialog dialog(nullptr, 4015);
        EXPECT_EQ(dialog.Execute(), pl::IDCANCEL);
        pl::FileDialogData data;
        EXPECT_EQ(pl::ChooseFile(nullptr, data), pl::IDCANCEL);
    }
    // Five boxes were asked for but only the MB_OK one is told; the four questions are answered
    // without a word, and the inner teller is passed over.
    EXPECT_EQ(told, std::vector<std::string>{"Told"});
    EXPECT_TRUE(host.MessageBoxes().empty());
    EXPECT_TRUE(host.Dialogs().empty());
    EXPECT_TRUE(host.FileDialogs().empty());
    EXPECT_TRUE(host.Unexpected().empty());
    // IDYES can only come from the queue here: the second button is the default, so the unattended
    // rule would give IDNO.
    host.AnswerMessageBox(pl::IDYES);
    EXPECT_EQ(pl::MessageBox(nullptr, "Asked", "Kelmor", pl::MB_YESNO | pl::MB_DEFBUTTON2),
              pl::IDYES);
}

}  // namespace

TEST(ScriptedUiHost, FileDialogsTakeTheScriptedFileOnlyOnOk) {
    pl::ScriptedUiHost host;
    host.AnswerFileDialog(pl::IDOK, "/data/books.ac2");
    host.AnswerFileDialog(pl::IDCANCEL, "/ignored.ac2");
    pl::FileDialogData save;
    save.save = true;
    save.flags = pl::OFN_OVERWRITEPROMPT | pl::OFN_HIDEREADONLY;
    save.fileName = "/data/old.ac2";
    {
        // This call uses up no answer and is not recorded, so both answers are left for the calls
        // below and the count there is two.
        ScopedInstall<pl::UiHost> none(static_cast<pl::UiHost*>(nullptr));
        EXPECT_EQ(pl::ChooseFile(nullptr, save), pl::IDCANCEL);  // no host: cancelled
    }
    pl::UiHost* previous = pl::SetUiHost(&host);
    EXPECT_EQ(pl::ChooseFile(nullptr, save), pl::IDOK);
    EXPECT_STREQ(save.fileName.c_str(), "/data/books.ac2");
    pl::FileDialogData open;
    open.fileName = "/kept.ac2";
    EXPECT_EQ(pl::ChooseFile(nullptr, open), pl::IDCANCEL);
    EXPECT_STREQ(open.fileName.c_str(), "/kept.ac2");
    pl::SetUiHost(previous);
    ASSERT_EQ(host.FileDialogs().size(), 2u);
    EXPECT_STREQ(host.FileDialogs()[0].fileName.c_str(), "/data/old.ac2");  // as it was asked
    EXPECT_TRUE(host.FileDialogs()[0].save);
    EXPECT_EQ(host.FileDialogs()[0].flags, pl::OFN_OVERWRITEPROMPT | pl::OFN_HIDEREADONLY);
}

TEST(ScriptedUiHost, AFileDialogOutOfScriptIsCancelledAndRecorded) {
    pl::ScriptedUiHost host;
    // An answer of another kind does not serve a file chooser and stays pending.
    host.AnswerMessageBox(pl::IDYES);
    pl::FileDialogData data;
    EXPECT_EQ(host.ChooseFile(nullptr, data), pl::IDCANCEL);
    ASSERT_EQ(host.Unexpected().size(), 1u);
    EXPECT_STREQ(host.Unexpected()[0].c_str(), "open dialog");
    EXPECT_EQ(host.PendingAnswers(), 1);
}

TEST(ScriptedUiHost, CodeRunsWhileAQuestionIsOpen) {
    pl::ScriptedUiHost host;
    int calls = 0;
    // The function runs before MessageBox returns, so what it captures by reference has to live
    // until then.
    host.AnswerMessageBox(pl::IDNO, [&] { ++calls; });
    EXPECT_EQ(host.MessageBox(nullptr, "?", "", pl::MB_YESNO), pl::IDNO);
    EXPECT_EQ(calls, 1);
}
