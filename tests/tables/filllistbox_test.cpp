/*
 * Checks how a list box is filled from records and how a dialog built on such a list reports the
 * choice. In each record field 1 is the key, field 2 the text shown and field 3 the sort value.
 * The first test calls FillListBox directly on a box; the second runs one dialog object twice, so
 * its second run starts from the key the first one left.
 */
#include "tables/filllistbox.h"

#include "base/contcampo.h"
#include "platform/dialog.h"
#include "tables/dlginputboxlista.h"
#include "tables/listacontcampo.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fields are numbered from 1 while the row counts from 0, so row[0] goes to field 1.
ListaContCampo Records(const std::vector<std::vector<const char*>>& rows) {
    ListaContCampo list;
    for (const auto& row : rows) {
        ContCampo r;
        for (size_t i = 0; i < row.size(); ++i) r.SetField(static_cast<int>(i + 1), row[i]);
        list.Add(r);
    }
    return list;
}

}  // namespace

TEST(FillListBox, LinesInOrderOrSortedWithTheKeysLineSelected) {
    struct Caso {
        const char* key;
        bool sort;
        std::vector<std::string> lines;
        int selected;
    };
    const Caso casi[] = {
        {"2", false, {"Beta", " ", "Alpha"}, 1},  // an empty text shows as one blank
        {"3", true, {"Alpha", "Beta", " "}, 0},    // by field 3
        {"9", false, {"Beta", " ", "Alpha"}, -1},  // no record has the key
    };
    for (const Caso& c : casi) {
        pl::TWindow parent(nullptr);
        pl::TListBox box(&parent, 10);
        // A line from before the call, which must be gone from the result.
        box.AddString("stale");
        ListaContCampo records = Records({{"1", "Beta", "b"}, {"2", "", "c"}, {"3", "Alpha", "a"}});
        FillListBox(&box, records, c.key, c.sort);
        EXPECT_EQ(box.Items(), c.lines) << c.key;
        EXPECT_EQ(box.GetSelIndex(), c.selected) << c.key;
    }
    pl::TWindow parent(nullptr);
    pl::TListBox box(&parent, 10);
    ListaContCampo none;
    FillListBox(&box, none, "", false);
    EXPECT_EQ(box.GetCount(), 0);
    EXPECT_EQ(box.GetSelIndex(), -1);
    // A null box is accepted; the check is that the call returns.
    FillListBox(nullptr, none, "", true);
}

TEST(DlgInputBoxLista, WithoutASelectedLineOkGivesIndexMinusOneAndTheKeyGiven) {
    ScriptedUi ui;
    ui.host.ScriptDialog(DlgInputBoxLista::kTemplateId, [](pl::TDialog& d) {
        // Takes away the selection that the given key had set.
        d.GetControl(DlgInputBoxLista::kListId)->UserSelect(-1);
        d.Press(pl::IDOK);
    });
    DlgInputBoxLista dialog(nullptr, "Account");
    dialog.SetChoices(Records({{"1000", "Cash"}, {"1020", "Bank"}}));
    dialog.SetKey("1020");
    EXPECT_EQ(dialog.Execute(), pl::IDOK);
    EXPECT_EQ(dialog.GetIndex(), -1);
    EXPECT_EQ(dialog.GetKey(), "1020");

    ui.host.ScriptDialog(DlgInputBoxLista::kTemplateId, [](pl::TDialog& d) {
        pl::TControl* list = d.GetControl(DlgInputBoxLista::kListId);
        EXPECT_EQ(list->GetSelIndex(), 1);  // the key given
        list->UserSelect(0);
        // The double click ends the dialog as OK would, with no button pressed.
        list->UserDoubleClick();
    });
    EXPECT_EQ(dialog.Execute(), pl::IDOK);
    EXPECT_EQ(dialog.GetIndex(), 0);
    EXPECT_EQ(dialog.GetKey(), "1000");
}
