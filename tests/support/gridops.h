// A grid view over one table in a data window on the headless host, with the program's
// clipboard, the find state and a text-entry bar of its own: the ground of the tests of the
// grid's operations.
#pragma once
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "platform/accel.h"
#include "platform/clip.h"
#include "platform/input.h"
#include "platform/vkeys.h"
#include "platform/scopedinstall.h"
#include "support/gridwindow.h"
#include "support/gridwithbar.h"
#include "support/scriptedui.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"
#include "view/appclipboard.h"
#include "view/cursore.h"
#include "view/finestradati.h"
#include "view/kdtview.h"
#include "view/sorgentecopy.h"
#include "view/statoricerca.h"
#include "view/windowtestoins.h"
#include "view/zonaselezione.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace grid {

class OpsTest : public GridWithBarTest {
protected:
    OpsTest() {
        m_previousClipboard = pl::SetClipboardHost(&clipboard);
        m_previousOwner = pl::SetClipboardOwnerWindow(gw.client);
    }
    ~OpsTest() override {
        SetCopySource(nullptr);
        pl::SetClipboardOwnerWindow(m_previousOwner);
        pl::SetClipboardHost(m_previousClipboard);
    }

    // Transactions 103 with columns Text (10), Note (11), Amount (12), rows "r<row>c<field>".
    // A protectedField names a column no cell of which may be edited.
    KDTView* Show(int rows, std::vector<Col> cols = {{"Text", 10}, {"Note", 11}, {"Amount", 12}},
                  int protectedField = 0) {
        table = AddTable(doc, 103, "Transactions", cols, 10);
        FillRows(*table, rows);
        if (protectedField != 0) {
            TipoVisteList views = table->GetViews();
            ColonnaList columns;
            views.GetView(columns, 1);
            int index = 0;
            TipoColonna column;
            if (columns.FindColumn(protectedField, index) && columns.GetColumnAt(index, column)) {
                column.SetProtected(true);
                columns.ReplaceColumn(column);
                views.StoreView(columns);
                table->SetViews(views);
            }
        }
        table->SetPersistent(true);
        window = gw.Open(doc);
        view = window->ShowTable(103, -1, -1, -1);
        return view;
    }
    // The block from (r1, c1) to (r2, c2), the cursor on its first cell.
    void Select(int r1, int c1, int r2, int c2) {
        view->GoToCell(r1, c1);
        view->GetSelection().SetExtent(Posizione(r2, c2));
    }
    void SelectRows(int r1, int r2) {
        view->GoToCell(r1, 0);
        view->GetSelection().Set(Posizione(r1, 0), true, false);
        view->GetSelection().SetExtent(Posizione(r2, view->GetColumnCount() - 1));
    }
    CStringA Cell(int row, int field) const {
        CStringA out;
        table->GetCellText(row, field, out);
        return out;
    }
    void Command(int id) { window->RouteCommand(id); }
    // The document window's accelerators turn the key into a command, as the active window's
    // do; other keys reach the focus.
    void Key(u32 vk, pl::KeyMods mods = {}) {
        const pl::TAccelTable* keys = window->GetAcceleratorTable();
        ASSERT_NE(keys, nullptr);
        const int cmd = keys->TranslateKey(vk, mods.shift, mods.ctrl, mods.alt);
        if (cmd >= 0)
            window->RouteCommand(cmd);
        else
            pl::DeliverKeyDown(vk, mods);
        pl::DeliverKeyUp(vk, mods);
    }
    // Data > Extract rows with one condition on the column at that entry of the field list
    // (0 the empty one, -1 the one the dialog starts on), OK; a condition no row meets asks
    // first, and is answered so.
    void Extract(ScriptedUi& ui, int column, int condition, const std::string& text,
                 bool upper = false, int noRowAnswer = 0) {
        ui.host.ScriptDialog(4037, [=](pl::TDialog& d) {
            if (column >= 0) d.GetControl(10)->UserSelect(column);
            if (condition >= 0) d.GetControl(11)->UserSelect(condition);
            d.GetControl(12)->UserSetText(text);
            if (upper) d.GetControl(13)->UserClick();
            d.Press(pl::IDOK);
        });
        if (noRowAnswer != 0) ui.host.AnswerMessageBox(noRowAnswer);
        Command(2199);
    }
    int Messages() const { return gw.msgMgr->GetMessageCount(); }
    // Whether the newest message says the text of that string.
    bool LastSays(int id) const {
        const TipoMessaggio* last = gw.msgMgr->GetMessage(0);
        return last != nullptr &&
               std::string(last->text.View()).find(LoadResString(id).View()) != std::string::npos;
    }
    // The count box answered with a number.
    void AnswerCount(ScriptedUi& ui, int count) {
        ui.host.ScriptDialog(4020, [count](pl::TDialog& d) {
            d.GetControl(11)->UserSetText(std::to_string(count));
            d.Press(pl::IDOK);
        });
    }

    ScopedInstall<StatoRicerca> search;
    pl::MemoryClipboard clipboard;

private:
    pl::ClipboardHost* m_previousClipboard = nullptr;
    pl::TWindow* m_previousOwner = nullptr;
};

}  // namespace grid
