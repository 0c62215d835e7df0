#include "tables/keldataview.h"

#include "support/engineglobals.h"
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

class ViewsTest : public ::testing::Test {
protected:
    EngineGlobals g;
    KelDataUnit accounts{nullptr, 100};
    KelDataUnit transactions{nullptr, 103};
};

TEST_F(ViewsTest, NotifyReachesEveryViewOfTheTableAndNoOther) {
    RecordingWindow w1(DocA), w2(DocA);
    auto* a1 = new RecordingView(&accounts, &w1);
    auto* a2 = new RecordingView(&accounts, &w2);
    auto* t1 = new RecordingView(&transactions, &w1);
    g.views.NotifyViews(&accounts, HintRowsChanged, 3, 2);
    EXPECT_EQ(a1->hints, (std::vector<Hint>{{HintRowsChanged, 3, 2}}));
    EXPECT_EQ(a2->hints, (std::vector<Hint>{{HintRowsChanged, 3, 2}}));
    EXPECT_TRUE(t1->hints.empty());

    accounts.SetNotifyViews(false);
    g.views.NotifyViews(&accounts, HintTableChanged, 0, 0);
    g.views.NotifyViews(nullptr, HintTableChanged, 0, 0);
    EXPECT_EQ(a1->hints.size(), 1u);
    accounts.SetNotifyViews(true);
    g.views.NotifyViews(&accounts, HintTableChanged, 0, 0);
    EXPECT_EQ(a1->hints.back(), (Hint{HintTableChanged, 0, 0}));

    EXPECT_EQ(g.views.FindView(&accounts, &w2), a2);
    EXPECT_EQ(g.views.FindView(&transactions, &w2), nullptr);
    delete a1;  // a view closed by its window leaves the manager
    EXPECT_EQ(g.views.CountViews(), 2);
    EXPECT_EQ(g.views.FindView(&accounts, &w1), nullptr);
}

TEST_F(ViewsTest, DestroyingATableShownInTwoWindowsDeletesBothViewsFirst) {
    RecordingWindow w1(DocA), w2(DocA);
    int deleted = 0;
    auto table = std::make_unique<KelDataUnit>(nullptr, 110);
    new RecordingView(table.get(), &w1, &deleted);
    new RecordingView(table.get(), &w2, &deleted);
    auto* other = new RecordingView(&accounts, &w1, &deleted);
    table.reset();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(g.views.CountViews(), 1);
    EXPECT_TRUE(g.views.ContainsView(other));
}

TEST_F(ViewsTest, WindowForATablePrefersOneThatShowsIt) {
    TestDocument docA, docB;
    OsservaTab* const cartA = &docA;
    OsservaTab* const cartB = &docB;
    KelDataUnit inA(&docA, 100), inB(&docB, 100);

    RecordingWindow b1(cartB), a1(cartA), a2(cartA);
    g.windows.AddWindow(&b1);
    g.windows.AddWindow(&a1);
    g.windows.AddWindow(&a2);
    EXPECT_EQ(g.windows.FindWindowForDataUnit(&inA), &a2);  // the newest of the document
    new RecordingView(&inA, &a1);
    EXPECT_EQ(g.windows.FindWindowForDataUnit(&inA), &a1);
    EXPECT_EQ(g.windows.FindWindowForDataUnit(&inB), &b1);
    EXPECT_EQ(g.windows.FindWindowForDataUnit(nullptr), nullptr);
    EXPECT_EQ(g.windows.FindWindowForDataUnit(&accounts), nullptr);  // no document

    g.windows.RefreshDocumentWindows(cartA, KelWinMgr::RefreshCaptionOnly, 0, 0);
    g.windows.RefreshDocumentWindows(cartA, 104, 0, 0);
    EXPECT_EQ(a1.captions, 2);
    EXPECT_EQ(a1.refreshes, 1);
    EXPECT_EQ(b1.captions, 0);

    g.windows.CloseDocumentWindows(cartA);
    EXPECT_TRUE(a1.destroyed && a2.destroyed);
    EXPECT_EQ(a1.GetDocument(), nullptr);
    EXPECT_FALSE(b1.destroyed);
    EXPECT_FALSE(g.windows.Contains(&a1));
    EXPECT_TRUE(g.windows.Contains(&b1));
    g.views.DeleteViewsOfDataUnit(&inA);
}

// Removes another view of the same table while it is told of a change.
class RemovingView : public RecordingView {
public:
    using RecordingView::RecordingView;
    void DataChanged(int code, int first, int second) override {
        RecordingView::DataChanged(code, first, second);
        g_order.push_back(this);
        delete std::exchange(victim, nullptr);
    }
    KelDataView* victim = nullptr;
    static inline std::vector<KelDataView*> g_order;
};

TEST_F(ViewsTest, NotifyRunsNewestFirstAndSkipsAViewRemovedMeanwhile) {
    RecordingWindow w1(DocA), w2(DocA), w3(DocA);
    RemovingView::g_order.clear();
    auto* oldest = new RemovingView(&accounts, &w1);
    auto* middle = new RemovingView(&accounts, &w2);
    auto* newest = new RemovingView(&accounts, &w3);
    newest->victim = middle;
    g.views.NotifyViews(&accounts, HintTableChanged, 0, 0);
    EXPECT_EQ(RemovingView::g_order, (std::vector<KelDataView*>{newest, oldest}));
    EXPECT_EQ(oldest->hints.size(), 1u);
    EXPECT_EQ(g.views.CountViews(), 2);
}

TEST_F(ViewsTest, AWindowsViewsGoWithItAndTheManagerDeletesTheRest) {
    RecordingWindow w1(DocA), w2(DocA);
    int deleted = 0;
    auto* keep = new RecordingView(&accounts, &w2, &deleted);
    new RecordingView(&accounts, &w1, &deleted);
    new RecordingView(&transactions, &w1, &deleted);
    EXPECT_FALSE(g.views.AddView(keep));  // listed once
    EXPECT_FALSE(g.views.AddView(nullptr));
    g.views.DeleteViewsOfWindow(&w1);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(g.views.FindView(&accounts, &w2), keep);
    {
        KelDataViewMgr local;
        KelDataViewMgr* previous = SetDataViewMgr(&local);
        local.AddView(new RecordingView(&accounts, &w1, &deleted));  // registers with local
        SetDataViewMgr(previous);
    }
    EXPECT_EQ(deleted, 3);  // the manager owns what is still listed
}

TEST_F(ViewsTest, WindowsAreNumberedNewestFirstWhenADocumentHasSeveral) {
    TestDocument docA, docB;
    RecordingWindow a1(&docA), b1(&docB), a2(&docA);
    EXPECT_TRUE(g.windows.AddWindow(&a1));
    EXPECT_FALSE(g.windows.AddWindow(&a1));
    EXPECT_FALSE(g.windows.AddWindow(nullptr));
    g.windows.NumberDocumentWindows(&docA);
    EXPECT_EQ(a1.GetWindowNumber(), 0);
    EXPECT_EQ(a1.captions, 0);  // unchanged, so its caption stays
    g.windows.AddWindow(&b1);
    g.windows.AddWindow(&a2);
    g.windows.NumberDocumentWindows(&docA);
    EXPECT_EQ(a2.GetWindowNumber(), 1);
    EXPECT_EQ(a1.GetWindowNumber(), 2);
    EXPECT_EQ(a1.captions, 1);
    EXPECT_EQ(b1.GetWindowNumber(), 0);
    EXPECT_EQ(g.windows.CountDocumentWindows(&docA), 2);
    EXPECT_EQ(g.windows.FindDocumentWindow(&docA), &a2);
    EXPECT_EQ(g.windows.FindDocumentWindow(nullptr), nullptr);
    EXPECT_EQ(g.windows.FindByFrame(a1.GetWindow()), &a1);
    EXPECT_EQ(g.windows.FindByFrame(nullptr), nullptr);
    g.windows.RefreshAll(KelWinMgr::RefreshCaptionOnly, 0, 0);
    EXPECT_EQ(b1.captions, 1);
    EXPECT_EQ(b1.refreshes, 0);
    g.windows.RemoveWindow(&a2);
    g.windows.NumberDocumentWindows(&docA);
    EXPECT_EQ(a1.GetWindowNumber(), 0);
    EXPECT_EQ(g.windows.Count(), 2);
    g.windows.RemoveWindow(&a1);
    g.windows.RemoveWindow(&b1);
}

}  // namespace
