/*
 * Checks the HTML clipboard payload byte for byte on a short text, then by size and offsets on a
 * long one.
 */
#include "view/clipboardhtml.h"

#include <gtest/gtest.h>

#include <string>

TEST(HtmlClipboardPayload, OffsetsFrameTheTextAfterAHundredByteHeader) {
    const std::string header =
        "Version:1.0\nStartHTML:0000000100\nEndHTML:0000000103\nStartFragment:0000000100\n"
        "EndFragment:0000000103\n";
    ASSERT_EQ(header.size(), 100u);
    // The explicit length 5 keeps both closing zero bytes, which the end offsets leave out: 100 +
    // 3 = 103.
    EXPECT_EQ(HtmlClipboardPayload("abc"), header + std::string("abc\0\0", 5));

    // The end offset becomes 100 + 12345 = 12445; its extra digits replace padding zeros, so the
    // header stays 100 bytes.
    const std::string big(12345, 'x');
    const std::string payload = HtmlClipboardPayload(big.c_str());
    EXPECT_EQ(payload.size(), 100u + big.size() + 2);
    EXPECT_NE(payload.find("EndHTML:0000012445\n"), std::string::npos);
    EXPECT_NE(payload.find("StartFragment:0000000100\n"), std::string::npos);
    EXPECT_EQ(payload.substr(100, big.size()), big);
}
