// The main of every test program. Each test runs with a strict scripted host for questions, so
// that a question or dialog that the test did not script an answer for fails the test at once,
// in whichever program it runs; a test that scripts answers installs its own host over this one
// (support/scriptedui.h). The screen is the headless one unless the program runs on a real
// host (the Qt host's smoke tests).
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/headless/headlessdc.h"
#include "platform/headless/scripteduihost.h"
#include "platform/uihost.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// A report of UndefinedBehaviorSanitizer ends the program, with the stack that led to it, as
// one of AddressSanitizer does: otherwise it prints and goes on, and a test program that
// passes anyway shows its output to nobody. The program itself carries them, so that a test
// program run by hand stops as it does under CTest; the programs a test starts (the command
// service's client) inherit them. Unused in a build without the sanitizer.
namespace {
constexpr const char* kUbsanOptions = "halt_on_error=1:print_stacktrace=1";
}  // namespace

extern "C" __attribute__((visibility("default"), used)) const char* __ubsan_default_options() {
    return kUbsanOptions;
}

namespace {

class HeadlessHosts : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        m_host = std::make_unique<pl::ScriptedUiHost>();
        m_host->OnUnexpected(
            [](const std::string& question) { ADD_FAILURE() << "unscripted question: " << question; });
        m_previous = pl::SetUiHost(m_host.get());
        m_previousScreen = pl::SetGdiHost(nullptr);
        pl::SetGdiHost(m_previousScreen != nullptr ? m_previousScreen : &m_screen);
    }
    void OnTestEnd(const testing::TestInfo&) override {
        pl::SetGdiHost(m_previousScreen);
        pl::SetUiHost(m_previous);
        m_host.reset();
    }

    std::unique_ptr<pl::ScriptedUiHost> m_host;
    pl::UiHost* m_previous = nullptr;
    pl::HeadlessGdiHost m_screen;
    pl::GdiHost* m_previousScreen = nullptr;
};

// Linked into every test program with this main, so each one proves its own strictness.
TEST(StrictUi, AnUnscriptedQuestionFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(pl::MessageBox(nullptr, "Save the changes?", "Kelmor", pl::MB_YESNO),
                            "unscripted question: message box: Save the changes?");
    pl::TDialog dialog(nullptr, 4017);
    EXPECT_NONFATAL_FAILURE(dialog.Execute(), "unscripted question: dialog 4017");
    pl::FileDialogData data;
    EXPECT_NONFATAL_FAILURE(pl::ChooseFile(nullptr, data), "unscripted question: open dialog");
}

}  // namespace

int main(int argc, char** argv) {
    // For the programs the tests start; options given from outside win.
    ::setenv("UBSAN_OPTIONS", kUbsanOptions, 0);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new HeadlessHosts);
    return RUN_ALL_TESTS();
}
