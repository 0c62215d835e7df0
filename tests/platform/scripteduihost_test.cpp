#include "platform/headless/scripteduihost.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptedUiHost, AnswersInOrderAndRecordsWhatWasShown) {
    pl::ScriptedUiHost host;
    host.AnswerMessageBox(pl::IDYES);
    host.AnswerDialog(4015, 10, [](pl::ControlValues& c) { c.SetCheck(21, 0); });
    EXPECT_EQ(host.MessageBox(nullptr, "Save?", "Kelmor", pl::MB_YESNO), pl::IDYES);
    pl::ControlValues controls;
    controls.SetText(10, "text");
    controls.SetCheck(21, 1);
    EXPECT_EQ(host.RunDialog(nullptr, 4015, controls), 10);
    EXPECT_EQ(controls.GetCheck(21), 0);
    EXPECT_EQ(host.Dialogs()[0].controls.GetCheck(21), 1);  // as it came in
    EXPECT_STREQ(host.MessageBoxes()[0].caption.CStr(), "Kelmor");
    EXPECT_TRUE(host.Unexpected().empty());
    EXPECT_EQ(host.PendingAnswers(), 0);
}

TEST(ScriptedUiHost, AQuestionOutOfScriptIsCancelledAndRecorded) {
    pl::ScriptedUiHost host;
    host.AnswerDialog(4020, pl::IDOK);
    EXPECT_EQ(host.MessageBox(nullptr, "Delete?", "", pl::MB_YESNO), pl::IDCANCEL);
    pl::ControlValues controls;
    EXPECT_EQ(host.RunDialog(nullptr, 4015, controls), pl::IDCANCEL);
    ASSERT_EQ(host.Unexpected().size(), 2u);
    EXPECT_STREQ(host.Unexpected()[1].CStr(), "dialog 4015");
    EXPECT_EQ(host.PendingAnswers(), 1);
}

TEST(UiHost, WithoutAHostQuestionsAreCancelled) {
    pl::UiHost* previous = pl::SetUiHost(nullptr);
    pl::ControlValues controls;
    EXPECT_EQ(pl::MessageBox(nullptr, "?", "", pl::MB_OK), pl::IDCANCEL);
    EXPECT_EQ(pl::RunDialog(nullptr, 1, controls), pl::IDCANCEL);
    pl::MessageBeep(pl::MB_OK);
    pl::SetUiHost(previous);
}

}  // namespace
