// Installs a fresh scripted host for message boxes, dialogs and beeps for one test, over the
// strict one every test has; a question the test did not script an answer for fails the test,
// and so does an answer left unused.
#pragma once
#include "platform/headless/scripteduihost.h"
#include "platform/scopedinstall.h"

#include <gtest/gtest.h>

#include <string>

class ScriptedUi {
public:
    ScriptedUi() : m_install(&host) {}
    ~ScriptedUi() {
        for (const std::string& question : host.Unexpected())
            ADD_FAILURE() << "unexpected question: " << question;
        EXPECT_EQ(host.PendingAnswers(), 0) << "scripted answers left unused";
    }
    ScriptedUi(const ScriptedUi&) = delete;
    ScriptedUi& operator=(const ScriptedUi&) = delete;

    pl::ScriptedUiHost host;

private:
    ScopedInstall<pl::UiHost> m_install;
};
