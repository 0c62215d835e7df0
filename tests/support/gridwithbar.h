// A grid window over one document with a text-entry bar of its own, the previous bar put back
// when the fixture goes: the ground of the tests that edit, click and command a grid.
#pragma once
#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "documents/storiaundo.h"
#include "support/gridwindow.h"
#include "view/finestradati.h"
#include "view/kdtview.h"
#include "view/windowtestoins.h"

#include <gtest/gtest.h>

namespace grid {

class GridWithBarTest : public ::testing::Test {
protected:
    GridWithBarTest() {
        gw.msgMgr->SetShowDialogs(false);
        bar = new WindowTestoIns(gw.frame.get());
        bar->Create();
        m_previousBar = SetTextBar(bar);
    }
    ~GridWithBarTest() override { SetTextBar(m_previousBar); }

    StoriaUndo& History() { return *doc.GetUndoHistory(); }

    GridWindow gw;
    KelCartella doc;
    KDTabDati* table = nullptr;
    FinestraDati* window = nullptr;
    KDTView* view = nullptr;
    WindowTestoIns* bar = nullptr;

private:
    BarraTesto* m_previousBar = nullptr;
};

}  // namespace grid
