#include "tables/kelwinmgr.h"

#include "support/recordingview.h"

#include <gtest/gtest.h>

TEST(KelWinMgr, NextAndPreviousStepNewestToOldestAndWrap) {
    KelWinMgr windows;
    EXPECT_EQ(windows.NextWindow(nullptr), nullptr);
    EXPECT_EQ(windows.PreviousWindow(nullptr), nullptr);
    RecordingWindow a(nullptr), b(nullptr), c(nullptr);  // opened in this order
    for (RecordingWindow* w : {&a, &b, &c}) windows.AddWindow(w);
    struct Caso { RecordingWindow* top; KelDataWindow* next; KelDataWindow* previous; };
    const Caso casi[] = {
        {&c, &b, &a},        // the list runs C, B, A and wraps
        {&b, &a, &c},
        {&a, &c, &b},
        {nullptr, &c, &a},   // the Messages pane in front: the newest, the oldest
    };
    for (const Caso& k : casi) {
        const pl::TWindow* top = k.top != nullptr ? k.top->GetWindow() : nullptr;
        EXPECT_EQ(windows.NextWindow(top), k.next);
        EXPECT_EQ(windows.PreviousWindow(top), k.previous);
    }
    for (RecordingWindow* w : {&a, &b, &c}) windows.RemoveWindow(w);
}
