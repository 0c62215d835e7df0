// The column layout and the messages of the row-information pane.
#include "accounting/rowinfopane.h"

#include "support/programstrings.h"
#include "support/recordinginfopane.h"

#include <gtest/gtest.h>

using Item = RecordingInfoPane::Item;

// A code takes 15 from position 1 and its text 80 from position 16. Without a code the text starts
// at 1 and takes 95, the sum of both.
TEST(RowInfoPane, ColumnsPutACodeBeforeItsTextOrTheTextAloneAcrossThePane) {
    RecordingInfoPane pane;
    pane.AddColumns(2, "1000", "Cash", "");
    pane.AddColumns(3, "", "A note", kInfoBlue);
    const std::vector<Item> expected = {
        {2, 1, 15, "1000", false, ""},
        {2, 16, 80, "Cash", false, ""},
        {3, 1, 95, "A note", false, "blue"},
    };
    EXPECT_EQ(pane.items, expected);
}

TEST(RowInfoPane, MessagesTakeTheirTextFromTheStringTableInTheirColour) {
    // The string table must be in place before the messages are added, since they are given only a
    // string number.
    ProgramStrings strings;
    RecordingInfoPane pane;
    pane.AddRedMessage(0, "1020", 9525);
    pane.AddBlueMessage(1, "", 5153);
    pane.AddMessage(2, "X", 9525, "");
    const std::vector<Item> expected = {
        {0, 1, 15, "1020", false, "red"},
        {0, 16, 80, "Debit account not found", false, "red"},
        {1, 1, 95, "An accounting discrepancy has been found: recalculate the accounting Shift+F9",
         false, "blue"},
        {2, 1, 15, "X", false, ""},
        {2, 16, 80, "Debit account not found", false, ""},
    };
    EXPECT_EQ(pane.items, expected);
}

TEST(RowInfoPane, TheInstalledPaneIsRestoredWhenTheRecorderGoes) {
    // The recorder installs itself when built and puts back the earlier pane when destroyed. The
    // inner block forces that to happen before the last check, so recorders must end in reverse
    // order of their creation.
    RowInfoPane* before = GetRowInfoPane();
    {
        RecordingInfoPane pane;
        EXPECT_EQ(GetRowInfoPane(), &pane);
    }
    EXPECT_EQ(GetRowInfoPane(), before);
}
