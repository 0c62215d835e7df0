// Installs a fresh scripted host for message boxes, dialogs and beeps for one test; a
// question the test did not script an answer for fails the test.
#pragma once
#include "platform/headless/scripteduihost.h"

#include <gtest/gtest.h>

class ScriptedUi {
public:
    ScriptedUi() : m_previous(pl::SetUiHost(&host)) {}
    ~ScriptedUi() {
        pl::SetUiHost(m_previous);
        for (const CStringA& question : host.Unexpected())
            ADD_FAILURE() << "unexpected question: " << question.CStr();
        EXPECT_EQ(host.PendingAnswers(), 0) << "scripted answers left unused";
    }
    ScriptedUi(const ScriptedUi&) = delete;
    ScriptedUi& operator=(const ScriptedUi&) = delete;

    pl::ScriptedUiHost host;

private:
    pl::UiHost* m_previous;
};
