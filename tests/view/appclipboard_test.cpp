/*
 * Checks putting, reading and emptying clipboard text and HTML on an in-memory clipboard. The
 * fixture installs that clipboard and an owner window for each test and puts the previous ones
 * back afterwards.
 */
#include "view/appclipboard.h"

#include "platform/clip.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A clipboard of the test's own, owned by a window of the test's own.
class AppClipboard : public ::testing::Test {
protected:
    AppClipboard()
        : m_previousHost(pl::SetClipboardHost(&clipboard)),
          m_previousOwner(pl::SetClipboardOwnerWindow(&owner)) {}
    ~AppClipboard() override {
        // Restoring happens in the destructor body, while clipboard and owner still exist.
        pl::SetClipboardOwnerWindow(m_previousOwner);
        pl::SetClipboardHost(m_previousHost);
    }
    // Members are built in declaration order, so these two must stand before the saved pointers,
    // whose initializers pass on their addresses.
    pl::MemoryClipboard clipboard;
    pl::TWindow owner{nullptr};

private:
    pl::ClipboardHost* m_previousHost;
    pl::TWindow* m_previousOwner;
};

}  // namespace

TEST_F(AppClipboard, HtmlGoesWithItsHeaderBesideTheTextUntilEmptied) {
    EXPECT_TRUE(ClipboardSetText("a\tb"));
    EXPECT_TRUE(ClipboardSetHtml("abc"));
    EXPECT_EQ(ClipboardGetText(), "a\tb");  // text then HTML keeps both
    ASSERT_TRUE(clipboard.HasHtml());
    EXPECT_EQ(clipboard.Html(), "abc");
    const std::string& bytes = clipboard.HtmlFormat();
    // 100 bytes of header, 3 of HTML and 2 closing zeros; the end offset 103 leaves the zeros out.
    ASSERT_EQ(bytes.size(), 105u);
    EXPECT_EQ(bytes.substr(0, 100),
              "Version:1.0\nStartHTML:0000000100\nEndHTML:0000000103\nStartFragment:0000000100\n"
              "EndFragment:0000000103\n");
    EXPECT_EQ(bytes.substr(100), std::string("abc\0\0", 5));

    EXPECT_TRUE(ClipboardSetHtml(""));  // nothing to put: true, and the HTML stays
    EXPECT_EQ(clipboard.Html(), "abc");

    EXPECT_TRUE(ClipboardEmpty());
    EXPECT_EQ(ClipboardGetText(), "");
    EXPECT_FALSE(clipboard.HasHtml());
}

TEST_F(AppClipboard, WithoutTheOwnerNothingIsPutOrRead) {
    ASSERT_TRUE(ClipboardSetText("kept"));
    pl::SetClipboardOwnerWindow(nullptr);
    EXPECT_FALSE(ClipboardSetText("x"));
    EXPECT_FALSE(ClipboardSetHtml("<b>x</b>"));
    EXPECT_EQ(ClipboardGetText(), "");
    EXPECT_FALSE(clipboard.HasHtml());
    pl::SetClipboardOwnerWindow(&owner);
    // Without an owner the text was only unreadable, not lost.
    EXPECT_EQ(ClipboardGetText(), "kept");
}
