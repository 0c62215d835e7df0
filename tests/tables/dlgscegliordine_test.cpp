#include "tables/dlgscegliordine.h"

#include "support/programstrings.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ColonnaList Columns() {
    ColonnaList list;
    list.InsertColumnAt(TipoColonna("DATE", 10, TipoDefCampo(TipoDefCampo::Date), 200), -1);
    list.InsertColumnAt(TipoColonna("NOTES", 512, TipoDefCampo(TipoDefCampo::Text), 300), -1);
    return list;
}

}  // namespace

TEST(DlgScegliPerEstrazione, OperatorsFieldAndTheUpperCaseBoxReachTheCondition) {
    for (const int clicks : {1, 2}) {
        ProgramStrings strings;
        ScriptedUi ui;
        std::vector<std::string> operators;
        int field = -1;
        ui.host.ScriptDialog(DlgScegliPerEstrazione::kTemplateId, [&](pl::TDialog& d) {
            operators = d.GetControl(DlgScegliPerEstrazione::kOperatorId)->Items();
            field = d.GetControl(DlgScegliPerEstrazione::kFieldId)->GetSelIndex();
            d.GetControl(DlgScegliPerEstrazione::kFieldId)->UserSelect(2);
            d.GetControl(DlgScegliPerEstrazione::kOperatorId)->UserSelect(7);
            d.GetControl(DlgScegliPerEstrazione::kTextId)->UserSetText("ab");
            for (int i = 0; i < clicks; ++i) d.Press(DlgScegliPerEstrazione::kUpperId);
            d.Press(pl::IDOK);
        });
        DlgScegliPerEstrazione dialog(nullptr, Columns(), 999);  // a field not listed
        ASSERT_EQ(dialog.Execute(), pl::IDOK);
        EXPECT_EQ(operators, (std::vector<std::string>{" ", "=", "<>", ">", "<", ">=", "<=", "$", "null", "!null"}));
        EXPECT_EQ(field, 0);  // the empty entry
        const StruRigheEstrai& c = dialog.GetCondition();
        EXPECT_EQ(c.field, 512);
        EXPECT_EQ(c.op, StruRigheEstrai::Contiene);
        EXPECT_EQ(c.text, "ab");
        EXPECT_EQ(c.upper, clicks == 1 ? 1 : 0) << clicks;
    }
}
