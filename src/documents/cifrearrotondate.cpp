/*
 * Words the question put to the user before figures of another file come in changed. CellPlace and
 * MemorizedLinePlace both use PlaceIn to describe a cell, differing only in the table name they
 * give it. ConfirmRoundedAmounts joins a heading, the first amounts, a count of the rest and the
 * question into one message box, and turns the button pressed into its result.
 */
#include "documents/cifrearrotondate.h"

#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "platform/dialog.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/kelwinmgr.h"
#include "tables/tipocolonna.h"

#include <algorithm>

namespace {

constexpr int kIdProgramTitle = 3151;
constexpr int kIdRow = 3202;
constexpr int kIdMemorizedTitle = 3155;
constexpr int kIdMore = 9863;           // "and @1 more"
constexpr int kIdWouldRound = 9960;
constexpr int kIdWorkedOtherwise = 9966;
constexpr int kIdRoundedAmount = 9961;  // "@1: @2 in the other file, @3 here"
constexpr size_t kAmountsNamed = 8;

// An amount without text is shown as "0", so the line has no gap where a figure belongs. The
// parameter is a copy, so the separators never get into the stored amount.
CStringA Shown(CStringA amount) {
    if (!amount.HasText()) return CStringA("0");
    amount.InsertThousands();
    return amount;
}

// Rows count from 0 in the table and from 1 for the user: row 2 is shown as 3. If the field has no
// column the header is empty and the place ends after the comma.
CStringA PlaceIn(const KelCartella& book, const CStringA& tableName, const KDTabDati& table,
                 int row, int field) {
    CStringA number;
    number.SetInt(row + 1, true);
    TipoColonna column;
    const CStringA header =
        table.GetColumnList().GetColumn(field, column) ? column.GetHeader() : CStringA();
    return tableName + ", " + book.LoadString(kIdRow) + " " + number + ", " + header;
}

}  // namespace

CStringA CellPlace(const KelCartella& book, const KDTabDati& table, int row, int field) {
    return PlaceIn(book, table.GetName(), table, row, field);
}

CStringA MemorizedLinePlace(const KelCartella& book, const KDTabDati& table, int line, int field) {
    // The lines' table is named after the one they belong to, as its window shows it.
    return PlaceIn(book, book.LoadString(kIdMemorizedTitle) + "(" + table.GetName() + ")", table,
                   line, field);
}

bool ConfirmRoundedAmounts(KelCartella& book, const std::vector<CifraArrotondata>& amounts,
                           int questionId) {
    if (amounts.empty()) return true;
    // One finer amount is enough to choose the rounding heading for the whole list, even if the
    // others were only worked out otherwise.
    const bool rounded = std::any_of(amounts.begin(), amounts.end(),
                                     [](const CifraArrotondata& a) { return a.finer; });
    CStringA text = book.LoadString(rounded ? kIdWouldRound : kIdWorkedOtherwise);
    for (size_t i = 0; i < amounts.size() && i < kAmountsNamed; ++i) {
        CStringA line = book.LoadString(kIdRoundedAmount);
        // The last mark first: a value holding "@1" is never filled in again.
        line.Replace(CStringA("@3"), Shown(amounts[i].here));
        line.Replace(CStringA("@2"), Shown(amounts[i].theirs));
        line.Replace(CStringA("@1"), amounts[i].where);
        text += "\n" + line;
    }
    // With 11 amounts, eight have a line of their own and this last line counts the other 3.
    if (amounts.size() > kAmountsNamed) {
        CStringA more;
        more.SetInt(static_cast<int>(amounts.size() - kAmountsNamed), true);
        CStringA line = book.LoadString(kIdMore);
        line.Replace(CStringA("@1"), more);
        text += "\n" + line;
    }
    text += "\n\n" + book.LoadString(questionId);
    // The question is the one box the command puts up: each figure is told at its cell after.
    if (MsgMgr* messages = GetMsgMgr()) messages->NoteBoxShown();
    // Without a main window the box has no owner. The second button, No, is the default, so
    // pressing Enter at once takes nothing over, and any result other than Yes counts as a
    // refusal.
    KelDataWindow* window = book.GetMainWindow();
    return pl::MessageBox(window != nullptr ? window->GetWindow() : nullptr, text.View(),
                          LoadResString(kIdProgramTitle).View(),
                          pl::MB_YESNO | pl::MB_ICONQUESTION | pl::MB_DEFBUTTON2) == pl::IDYES;
}
