/*
 * Tests how KelDataViewMgr and KelWinMgr tie tables, views and windows together. A view registers
 * itself with the installed view manager when constructed and leaves it when deleted, and a change
 * travels from the table through NotifyViews to its views. The window manager keeps its windows
 * newest first and uses that order for searching and numbering. Views are heap objects that the
 * managers or tables may delete, whereas the windows here are locals that the tests add and
 * remove.
 */
#include "tables/keldataview.h"

#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "base/msgmgr.h"
#include "support/recordingview.h"
#include "support/testdocument.h"
#include "tables/kelwinmgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// Documents are only compared by identity here.
TestDocument g_doc;
OsservaTab* const DocA = &g_doc;

// Member order matters: the managers are built before the two tables and so outlive them, because
// a table being destroyed deletes its views through the view manager.
class ViewsTest : public ::testing::Test {
protected:
    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<KelDataViewMgr> viewMgr;
    ScopedInstall<KelWinMgr> winMgr;
    KelDataUnit accounts{nullptr, 100};
    KelDataUnit transactions{nullptr, 103};
};

TEST_F(ViewsTest, NotifyReachesEveryViewOfTheTableAndNoOther) {
    RecordingWindow w1(DocA), w2(DocA);
    auto* a1 = new RecordingView(&accounts, &w1);
    auto* a2 = new RecordingView(&accounts, &w2);
    auto* t1 = new RecordingView(&transactions, &w1);
    // Both windows show the accounts table, so each of its views gets the hint with the same two
    // numbers; the transactions view shares a window but not the table.
    viewMgr->NotifyViews(&accounts, HintRowsChanged, 3, 2);
    EXPECT_EQ(a1->hints, (std::vector<Hint>{{HintRowsChanged, 3, 2}}));
    EXPECT_EQ(a2->hints, (std::vector<Hint>{{HintRowsChanged, 3, 2}}));
    EXPECT_TRUE(t1->hints.empty());

    // With notification off nothing is delivered, and a null table is ignored, so the count stays
    // at 1 until the flag is set again.
    accounts.SetNotifyViews(false);
    viewMgr->NotifyViews(&accounts, HintTableChanged, 0, 0);
    viewMgr->NotifyViews(nullptr, HintTableChanged, 0, 0);
    EXPECT_EQ(a1->hints.size(), 1u);
    accounts.SetNotifyViews(true);
    viewMgr->NotifyViews(&accounts, HintTableChanged, 0, 0);
    EXPECT_EQ(a1->hints.back(), (Hint{HintTableChanged, 0, 0}));

    EXPECT_EQ(viewMgr->FindView(&accounts, &w2), a2);
    EXPECT_EQ(viewMgr->FindView(&transactions, &w2), nullptr);
    delete a1;  // a view closed by its window leaves the manager
    EXPECT_EQ(viewMgr->CountViews(), 2);
    EXPECT_EQ(viewMgr->FindView(&accounts, &w1), nullptr);
}

TEST_F(ViewsTest, DestroyingATableShownInTwoWindowsDeletesBothViewsFirst) {
    RecordingWindow w1(DocA), w2(DocA);
    int deleted = 0;
    auto table = std::make_unique<KelDataUnit>(nullptr, 110);
    // The pointer is not kept: the view registers itself, and the counter goes up when it is
    // deleted.
    new RecordingView(table.get(), &w1, &deleted);
    new RecordingView(table.get(), &w2, &deleted);
    auto* other = new RecordingView(&accounts, &w1, &deleted);
    // The table's destructor removes its views from both windows, which leaves only the view of
    // the other table.
    table.reset();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(viewMgr->CountViews(), 1);
    EXPECT_TRUE(viewMgr->ContainsView(other));
}

TEST_F(ViewsTest, WindowForATablePrefersOneThatShowsIt) {
    TestDocument docA, docB;
    OsservaTab* const cartA = &docA;
    OsservaTab* const cartB = &docB;
    KelDataUnit inA(&docA, 100), inB(&docB, 100);

    RecordingWindow b1(cartB), a1(cartA), a2(cartA);
    winMgr->AddWindow(&b1);
    winMgr->AddWindow(&a1);
    winMgr->AddWindow(&a2);
    EXPECT_EQ(winMgr->FindWindowForDataUnit(&inA), &a2);  // the newest of the document
    // A view of the table outweighs age: a1 is older than a2 but is now the one chosen.
    new RecordingView(&inA, &a1);
    EXPECT_EQ(winMgr->FindWindowForDataUnit(&inA), &a1);
    EXPECT_EQ(winMgr->FindWindowForDataUnit(&inB), &b1);
    EXPECT_EQ(winMgr->FindWindowForDataUnit(nullptr), nullptr);
    EXPECT_EQ(winMgr->FindWindowForDataUnit(&accounts), nullptr);  // no document

    // The first call touches captions only, the second captions and contents, hence two caption
    // updates but one refresh for a1. Windows of the other document are left alone.
    winMgr->RefreshDocumentWindows(cartA, KelWinMgr::RefreshCaptionOnly, 0, 0);
    winMgr->RefreshDocumentWindows(cartA, 104, 0, 0);
    EXPECT_EQ(a1.captions, 2);
    EXPECT_EQ(a1.refreshes, 1);
    EXPECT_EQ(b1.captions, 0);

    // Closing clears the window's document and takes it off the list. The objects are locals, so
    // their flags can still be read afterwards.
    winMgr->CloseDocumentWindows(cartA);
    EXPECT_TRUE(a1.destroyed && a2.destroyed);
    EXPECT_EQ(a1.GetDocument(), nullptr);
    EXPECT_FALSE(b1.destroyed);
    EXPECT_FALSE(winMgr->Contains(&a1));
    EXPECT_TRUE(winMgr->Contains(&b1));
    // The view refers to both inA and a1, so it is deleted while they still exist.
    viewMgr->DeleteViewsOfDataUnit(&inA);
}

// Removes another view of the same table while it is told of a change.
class RemovingView : public RecordingView {
public:
    using RecordingView::RecordingView;
    void DataChanged(int code, int first, int second) override {
        RecordingView::DataChanged(code, first, second);
        g_order.push_back(this);
        // The pointer is cleared before the delete, so a second notification cannot delete the
        // same view twice.
        delete std::exchange(victim, nullptr);
    }
    KelDataView* victim = nullptr;
    // Shared by all instances to record the order across views, so a test must clear it first.
    static inline std::vector<KelDataView*> g_order;
};

TEST_F(ViewsTest, NotifyRunsNewestFirstAndSkipsAViewRemovedMeanwhile) {
    RecordingWindow w1(DocA), w2(DocA), w3(DocA);
    RemovingView::g_order.clear();
    auto* oldest = new RemovingView(&accounts, &w1);
    auto* middle = new RemovingView(&accounts, &w2);
    auto* newest = new RemovingView(&accounts, &w3);
    // The newest view is told first and deletes the middle one before its turn. The manager must
    // then go on to the oldest without touching the deleted view.
    newest->victim = middle;
    viewMgr->NotifyViews(&accounts, HintTableChanged, 0, 0);
    EXPECT_EQ(RemovingView::g_order, (std::vector<KelDataView*>{newest, oldest}));
    EXPECT_EQ(oldest->hints.size(), 1u);
    EXPECT_EQ(viewMgr->CountViews(), 2);
}

TEST_F(ViewsTest, AWindowsViewsGoWithItAndTheManagerDeletesTheRest) {
    RecordingWindow w1(DocA), w2(DocA);
    int deleted = 0;
    auto* keep = new RecordingView(&accounts, &w2, &deleted);
    new RecordingView(&accounts, &w1, &deleted);
    new RecordingView(&transactions, &w1, &deleted);
    // The constructor has already listed this view, so adding it again is refused; a double entry
    // would mean double hints and a double delete.
    EXPECT_FALSE(viewMgr->AddView(keep));  // listed once
    EXPECT_FALSE(viewMgr->AddView(nullptr));
    viewMgr->DeleteViewsOfWindow(&w1);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(viewMgr->FindView(&accounts, &w2), keep);
    {
        // While this manager is installed new views register with it rather than with the
        // fixture's, so the AddView call finds the view already listed. The end of the block
        // deletes the view.
        ScopedInstall<KelDataViewMgr> local;
        local->AddView(new RecordingView(&accounts, &w1, &deleted));  // registers with local
    }
    EXPECT_EQ(deleted, 3);  // the manager owns what is still listed
}

TEST_F(ViewsTest, WindowsAreNumberedNewestFirstWhenADocumentHasSeveral) {
    TestDocument docA, docB;
    RecordingWindow a1(&docA), b1(&docB), a2(&docA);
    EXPECT_TRUE(winMgr->AddWindow(&a1));
    EXPECT_FALSE(winMgr->AddWindow(&a1));
    EXPECT_FALSE(winMgr->AddWindow(nullptr));
    // A document with a single window gives it the number 0.
    winMgr->NumberDocumentWindows(&docA);
    EXPECT_EQ(a1.GetWindowNumber(), 0);
    EXPECT_EQ(a1.captions, 0);  // unchanged, so its caption stays
    winMgr->AddWindow(&b1);
    winMgr->AddWindow(&a2);
    // Numbers start at 1 from the newest window, so a2 gets 1 and the older a1 moves from 0 to 2.
    // That change is what renews a1's caption; b1 belongs to another document and is not counted.
    winMgr->NumberDocumentWindows(&docA);
    EXPECT_EQ(a2.GetWindowNumber(), 1);
    EXPECT_EQ(a1.GetWindowNumber(), 2);
    EXPECT_EQ(a1.captions, 1);
    EXPECT_EQ(b1.GetWindowNumber(), 0);
    EXPECT_EQ(winMgr->CountDocumentWindows(&docA), 2);
    EXPECT_EQ(winMgr->FindDocumentWindow(&docA), &a2);
    EXPECT_EQ(winMgr->FindDocumentWindow(nullptr), nullptr);
    EXPECT_EQ(winMgr->FindByFrame(a1.GetWindow()), &a1);
    EXPECT_EQ(winMgr->FindByFrame(nullptr), nullptr);
    winMgr->RefreshAll(KelWinMgr::RefreshCaptionOnly, 0, 0);
    EXPECT_EQ(b1.captions, 1);
    EXPECT_EQ(b1.refreshes, 0);
    winMgr->RemoveWindow(&a2);
    // With a2 gone a1 is alone again and falls back to 0.
    winMgr->NumberDocumentWindows(&docA);
    EXPECT_EQ(a1.GetWindowNumber(), 0);
    EXPECT_EQ(winMgr->Count(), 2);
    // The manager belongs to the fixture and outlives these local windows, so they are taken off
    // its list before they go.
    winMgr->RemoveWindow(&a1);
    winMgr->RemoveWindow(&b1);
}

}  // namespace
