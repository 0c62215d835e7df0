/*
 * Checks that LaunchDocument does nothing without a host, refuses a target that looks like an
 * option, and hands an address over unchanged, spaces and query included.
 */
#include "platform/launch.h"

#include "platform/headless/headlesswinhost.h"

#include <gtest/gtest.h>

namespace {

TEST(LaunchDocument, TheHeadlessHostRecordsAndOptionsAreRefused) {
    EXPECT_FALSE(pl::LaunchDocument("/tmp/x.ac2"));  // no host: nothing starts
    pl::HeadlessWinHost host;
    EXPECT_TRUE(pl::LaunchDocument("https://example.org/a b?x=1&y=2"));
    EXPECT_FALSE(pl::LaunchDocument("--help"));
    EXPECT_FALSE(pl::LaunchDocument(""));
    EXPECT_EQ(host.Transcript().back(), "launch: https://example.org/a b?x=1&y=2");
}

}  // namespace
