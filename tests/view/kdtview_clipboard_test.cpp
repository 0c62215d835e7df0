#include "support/gridops.h"

#include "platform/locale.h"
#include "view/kdtviewcommands.h"
#include "support/scopedglobals.h"
#include "tables/tipodefcampo.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using grid::Col;

class ClipboardOps : public grid::OpsTest {};

TEST_F(ClipboardOps, OneCellPastedOntoABlockFillsEveryCellAsOneUndoStep) {
    Show(6);
    Select(0, 0, 0, 0);
    Command(2173);  // Ctrl+C
    EXPECT_EQ(ClipboardGetText(), "r0c10");
    Select(1, 0, 5, 2);
    Command(2147);  // Ctrl+V
    for (int r = 1; r <= 5; ++r)
        for (int f : {10, 11, 12}) EXPECT_EQ(Cell(r, f), "r0c10") << r << " " << f;
    ASSERT_EQ(History().CountUndo(), 1);
    EXPECT_EQ(History().GetUndoOp()->GetName(), kUndoPaste);
    EXPECT_TRUE(view->Undo());
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(Cell(r, 12), "r" + std::to_string(r) + "c12");
}

TEST_F(ClipboardOps, ABlockThatDoesNotTileTheSelectionIsRefused) {
    Show(6);
    Select(0, 0, 1, 0);
    Command(2173);
    Select(2, 0, 4, 0);
    Command(2147);
    EXPECT_TRUE(LastSays(3011));
    EXPECT_EQ(Cell(2, 10), "r2c10");
    EXPECT_EQ(History().CountUndo(), 0);
}

TEST_F(ClipboardOps, APasteReadsTheCopiedCellsAsTheyStandNow) {
    Show(3);
    Select(0, 1, 0, 1);
    Command(2173);
    ASSERT_TRUE(view->SetCellTextAt(0, 1, "later"));
    Select(2, 1, 2, 1);
    Command(2147);
    EXPECT_EQ(Cell(2, 11), "later");
    EXPECT_EQ(ClipboardGetText(), "r0c11");  // the clipboard keeps what was copied
}

TEST_F(ClipboardOps, ClipboardTextFillsABlockFromTheCursor) {
    Show(5);
    clipboard.SetText("a\tb\nc\td\n");
    view->GoToCell(1, 1);
    Command(2147);
    EXPECT_EQ(Cell(1, 11), "a");
    EXPECT_EQ(Cell(1, 12), "b");
    EXPECT_EQ(Cell(2, 11), "c");
    EXPECT_EQ(Cell(2, 12), "d");
    EXPECT_EQ(Cell(3, 11), "r3c11");  // the final line feed adds no third row
    EXPECT_EQ(Cell(1, 10), "r1c10");
    EXPECT_EQ(History().CountUndo(), 1);
}

TEST_F(ClipboardOps, ClipboardTextPastTheLastRowIsRefusedAndAddsNoRow) {
    Show(3);
    clipboard.SetText("a\nb\nc");
    view->GoToCell(1, 0);
    Command(2147);
    EXPECT_TRUE(LastSays(3012));
    EXPECT_EQ(table->RowCount(), 3);
    EXPECT_EQ(Cell(1, 10), "r1c10");
}

TEST_F(ClipboardOps, DeleteOverAProtectedColumnIsRefusedAndLeavesTheClipboard) {
    Show(3, {{"Text", 10}, {"Note", 11}, {"Amount", 12}}, 11);
    clipboard.SetText("before");
    Select(0, 0, 1, 2);
    Command(2550);  // Delete
    EXPECT_TRUE(LastSays(3014));
    EXPECT_EQ(ClipboardGetText(), "before");
    EXPECT_EQ(Cell(0, 10), "r0c10");
}

TEST_F(ClipboardOps, DeleteCutsTheBlockToTheClipboardAndUndoBringsItBack) {
    Show(3);
    Select(0, 0, 1, 1);
    Command(2550);
    EXPECT_EQ(ClipboardGetText(), "r0c10\tr0c11\nr1c10\tr1c11\n");
    EXPECT_EQ(Cell(0, 10), "");
    EXPECT_EQ(Cell(1, 11), "");
    EXPECT_EQ(Cell(1, 12), "r1c12");
    EXPECT_EQ(GetCopySource(), nullptr);  // a later paste takes the clipboard's text
    ASSERT_EQ(History().CountUndo(), 1);
    EXPECT_EQ(History().GetUndoOp()->GetName(), kUndoCut);
    Command(2169);
    EXPECT_EQ(Cell(0, 10), "r0c10");
    EXPECT_EQ(Cell(1, 11), "r1c11");
}

TEST_F(ClipboardOps, EscapeDropsTheMarkSoPasteTakesTheClipboardText) {
    Show(4);
    Select(0, 0, 0, 0);
    Command(2173);
    ASSERT_NE(GetCopySource(), nullptr);
    clipboard.SetText("typed");
    Command(2549);  // Esc
    EXPECT_EQ(GetCopySource(), nullptr);
    view->GoToCell(3, 0);
    Command(2147);
    EXPECT_EQ(Cell(3, 10), "typed");
}

TEST_F(ClipboardOps, WithoutUndoLevelsCommandsRunAndRecordNothing) {
    Show(3);
    History().SetMaxLevels(0);
    Select(0, 0, 0, 0);
    Command(2173);
    Select(1, 0, 1, 0);
    Command(2147);
    EXPECT_EQ(Cell(1, 10), "r0c10");
    Select(2, 0, 2, 0);
    Command(2550);
    EXPECT_EQ(Cell(2, 10), "");
    EXPECT_EQ(History().CountUndo(), 0);
}

}  // namespace

// Pasted text is read as typed text is: an amount is taken only when all of it is a number, and a
// refused one is told at its cell, which keeps its value.
TEST_F(ClipboardOps, APastedAmountIsTakenOnlyWhenAllOfItIsANumber) {
    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    Show(3, {{"Text", 10}, {"Note", 11}, {"Amount", 12, TipoDefCampo::Amount}});
    clipboard.SetText("1,234.50\n12abc\n");
    view->GoToCell(0, 2);
    Command(2147);
    EXPECT_EQ(Cell(0, 12), "1234.50");
    EXPECT_EQ(Cell(1, 12), "r1c12");
    const TipoMessaggio* told = gw.msgMgr->GetMessage(0);
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->pos, Posizione(1, 12));
    EXPECT_NE(std::string(told->text.View()).find("\"12abc\" Must be a numeric value"),
              std::string::npos)
        << told->text.View();
}

// A cell copied in the program goes into a column of its own type as it is stored, into another
// as its shown text would be typed: a date's eight digits are no amount.
TEST_F(ClipboardOps, ACopiedCellKeepsItsStoredFormOnlyInAColumnOfItsOwnType) {
    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    Show(3, {{"Date", 10, TipoDefCampo::Date}, {"Text", 11}, {"Amount", 12, TipoDefCampo::Amount}});
    ASSERT_EQ(table->GetRows().SetCellText(0, 10, "20260301"), 0);
    ASSERT_EQ(table->GetRows().SetCellText(0, 12, "600.00"), 0);
    ASSERT_EQ(table->GetRows().SetCellText(1, 12, "-1234.50"), 0);
    Select(0, 0, 0, 0);
    Command(2173);
    view->GoToCell(0, 2);
    Command(2147);
    EXPECT_EQ(Cell(0, 12), "600.00");
    EXPECT_TRUE(LastSays(3026)) << gw.msgMgr->GetLast().CStr();
    EXPECT_EQ(gw.msgMgr->GetMessage(0)->pos, Posizione(0, 12));
    // Into a text column the date goes as it is shown.
    view->GoToCell(0, 1);
    Command(2147);
    EXPECT_EQ(Cell(0, 11), "3/1/2026");
    // Into its own type, as stored.
    view->GoToCell(2, 0);
    Command(2147);
    EXPECT_EQ(Cell(2, 10), "20260301");
    Select(1, 2, 1, 2);
    Command(2173);
    view->GoToCell(2, 2);
    Command(2147);
    EXPECT_EQ(Cell(2, 12), "-1234.50");
}

// Lines that end with a carriage return and a line feed, as Windows programs write them: the
// carriage return is part of the line end, not of the last cell.
TEST_F(ClipboardOps, ACarriageReturnBeforeTheLineFeedIsPartOfTheLineEnd) {
    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    Show(4, {{"Text", 10}, {"Note", 11}, {"Amount", 12, TipoDefCampo::Amount}});
    clipboard.SetText("a\t11.00\r\nb\t12.50\r\n");
    view->GoToCell(0, 1);
    Command(2147);
    EXPECT_EQ(Cell(0, 11), "a");
    EXPECT_EQ(Cell(0, 12), "11.00");
    EXPECT_EQ(Cell(1, 11), "b");
    EXPECT_EQ(Cell(1, 12), "12.50");
    EXPECT_EQ(Cell(2, 11), "r2c11");  // the final line end adds no row
    EXPECT_EQ(Messages(), 0) << gw.msgMgr->GetLast().CStr();
}

// A spreadsheet writes a cell that holds a line break, a tab or a quote between quotes, a quote
// in it doubled: the cell is read to its closing quote and the cells after it stay on their row.
// A cell cannot keep a line break or a tab: such a cell is refused at its place, told on one
// line, its words never joined; a quoted cell without them comes in.
TEST_F(ClipboardOps, AQuotedCellIsReadToItsClosingQuote) {
    Show(4);
    clipboard.SetText(
        "\"Line one\r\nline two\"\tX1\nPlain\t\"say \"\"hi\"\"\"\n\"say \"\"hi\"\"\ttab\"\tX3\n");
    view->GoToCell(0, 0);
    Command(2147);
    EXPECT_EQ(Cell(0, 10), "r0c10");
    EXPECT_EQ(Cell(0, 11), "X1");
    EXPECT_EQ(Cell(1, 10), "Plain");
    EXPECT_EQ(Cell(1, 11), "say \"hi\"");
    EXPECT_EQ(Cell(2, 10), "r2c10");
    EXPECT_EQ(Cell(2, 11), "X3");
    EXPECT_EQ(Cell(3, 10), "r3c10");
    EXPECT_EQ(Cell(3, 11), "r3c11");
    ASSERT_EQ(Messages(), 2);
    const struct {
        int row;
        const char* told;
    } refused[] = {{2, "\"say \"hi\" tab\""}, {0, "\"Line one line two\""}};
    for (int i = 0; i < 2; ++i) {
        const TipoMessaggio* told = gw.msgMgr->GetMessage(i);
        EXPECT_EQ(told->pos, Posizione(refused[i].row, 10));
        EXPECT_NE(std::string(told->text.View())
                      .find(std::string(refused[i].told) +
                            " The text holds a line break or a tab, which a cell cannot keep"),
                  std::string::npos)
            << told->text.CStr();
    }
    // A quote that does not close the cell is part of it.
    clipboard.SetText("\"open\tX4\n");
    view->GoToCell(3, 0);
    Command(2147);
    EXPECT_EQ(Cell(3, 10), "\"open");
    EXPECT_EQ(Cell(3, 11), "X4");
}

// Another program's lines are read as the readers of a TAB file read its lines: a quote that
// opens no cell well formed (an inch mark, a ditto mark, a quote nothing on its line closes) is
// a character, and a line that is a whole line of cells is never taken into another's cell, so
// each line is a row of its own with its own amount; a spreadsheet's quoted cell over a line
// break or holding a tab is still one cell, refused at its place. The same at the cursor and
// onto a selection.
TEST_F(ClipboardOps, EachPastedLineIsARowOfItsOwnWhateverQuotesItHolds) {
    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    // The cells of a row after the paste; null where the cell keeps what it held.
    using Riga = std::array<const char*, 3>;
    const struct {
        const char* name;
        const char* pasted;
        std::vector<Riga> rows;
        std::vector<std::pair<int, int>> told;  // row and field refused, with its message
    } cases[] = {
        {"a quote that opens a text, an inch mark two lines on",
         "\"Special offer\tS1\t12.50\r\nRent\tS2\t100.00\r\nMonitor 27\"\tS3\t300.00\r\n",
         {{"\"Special offer", "S1", "12.50"}, {"Rent", "S2", "100.00"},
          {"Monitor 27\"", "S3", "300.00"}},
         {}},
        {"two ditto marks with a line between",
         "Rent\t\"\t100.00\r\nOffice\tS2\t50.00\r\nRent\t\"\t100.00\r\n",
         {{"Rent", "\"", "100.00"}, {"Office", "S2", "50.00"}, {"Rent", "\"", "100.00"}},
         {}},
        {"a quote before an amount, an inch mark on the next line",
         "Rent\tS1\t100.00\nSale\tS2\t\"12.50\nMonitor 27\"\tS3\t300.00\n",
         {{"Rent", "S1", "100.00"}, {"Sale", "S2", nullptr}, {"Monitor 27\"", "S3", "300.00"}},
         {{1, 12}}},
        {"a spreadsheet's cells: a line break, doubled quotes, a tab",
         "\"Line one\r\nline two\"\tX1\t2.00\r\nPlain\t\"say \"\"hi\"\"\"\t3.00\r\n"
         "\"a\tb\"\tX3\t4.00\r\n",
         {{nullptr, "X1", "2.00"}, {"Plain", "say \"hi\"", "3.00"}, {nullptr, "X3", "4.00"}},
         {{0, 10}, {2, 10}}},
    };
    Show(33, {{"Description", 10}, {"Note", 11}, {"Amount", 12, TipoDefCampo::Amount}});
    int top = 0;  // each paste onto rows of its own
    for (bool onSelection : {false, true}) {
        for (const auto& c : cases) {
            const std::string name = std::string(c.name) + (onSelection ? ", onto a selection" : "");
            clipboard.SetText(c.pasted);
            if (onSelection)
                Select(top, 0, top + 2, 2);
            else
                view->GoToCell(top, 0);
            const int before = Messages();
            Command(CmPasteId);
            const auto untouched = [&](int row, int field) {
                return "r" + std::to_string(row) + "c" + std::to_string(field);
            };
            for (std::size_t r = 0; r < c.rows.size(); ++r)
                for (int f = 0; f < 3; ++f) {
                    const int row = top + static_cast<int>(r);
                    const std::string expected =
                        c.rows[r][f] != nullptr ? c.rows[r][f] : untouched(row, 10 + f);
                    EXPECT_EQ(std::string(Cell(row, 10 + f).View()), expected)
                        << name << ", row " << r;
                }
            const int after = top + static_cast<int>(c.rows.size());
            EXPECT_EQ(std::string(Cell(after, 10).View()), untouched(after, 10))
                << name << ": a row more";
            ASSERT_EQ(Messages() - before, static_cast<int>(c.told.size()))
                << name << ": " << gw.msgMgr->GetLast().CStr();
            for (std::size_t i = 0; i < c.told.size(); ++i) {
                const TipoMessaggio* told =
                    gw.msgMgr->GetMessage(static_cast<int>(c.told.size() - 1 - i));
                EXPECT_EQ(told->pos, Posizione(top + c.told[i].first, c.told[i].second)) << name;
            }
            top += 4;
        }
    }
}

// A block copied or cut and pasted comes back as it was, its quotes too, whether the paste
// takes the copied block or, the copy mark dropped, the clipboard's text: the clipboard holds
// each cell as a line of File > Export data holds it, quoted where a paste would read a quote.
TEST_F(ClipboardOps, ACellsQuotesComeBackThroughCopyOrCutAndPaste) {
    Show(3);
    const char* const values[] = {"\"7\"", "\"a\"\"b\"", "\"", "\"open", "x\"y\"", "plain", ""};
    enum Road { Copied, CopiedMarkDropped, Cut };
    for (const Road road : {Copied, CopiedMarkDropped, Cut}) {
        for (const char* value : values) {
            ASSERT_EQ(table->GetRows().SetCellText(0, 10, value), 0);
            ASSERT_EQ(table->GetRows().SetCellText(0, 11, "\"q\""), 0);
            Select(0, 0, 0, 1);
            Command(road == Cut ? CmCutId : CmCopyId);
            if (road == CopiedMarkDropped) Command(CmEscapeId);
            EXPECT_EQ(GetCopySource() != nullptr, road == Copied) << road << " " << value;
            view->GoToCell(1, 0);
            Command(CmPasteId);
            EXPECT_EQ(std::string(Cell(1, 10).View()), value) << road;
            EXPECT_EQ(std::string(Cell(1, 11).View()), "\"q\"") << road << " " << value;
        }
    }
    EXPECT_EQ(Messages(), 0) << gw.msgMgr->GetLast().CStr();
}

// Characters the program's text cannot hold are told at their cell, which keeps its value, as
// the text import tells them; nothing is stored in their place.
TEST_F(ClipboardOps, ACharacterTheProgramCannotHoldIsToldAtItsCell) {
    Show(2);
    clipboard.SetForeignText(
        "\xC5\x81\xC3\xB3"
        "d\xC5\xBA\tStra\xC3\x9F"
        "e \xE2\x82\xAC\t\xE6\x97\xA5\xE6\x9C\xAC\n");
    view->GoToCell(0, 0);
    Command(2147);
    EXPECT_EQ(Cell(0, 10), "r0c10");
    EXPECT_EQ(Cell(0, 11),
              "Stra\xDF"
              "e \x80");
    EXPECT_EQ(Cell(0, 12), "r0c12");
    ASSERT_EQ(Messages(), 2);
    std::vector<int> fields;
    for (int i = 0; i < 2; ++i) {
        const TipoMessaggio* told = gw.msgMgr->GetMessage(i);
        EXPECT_EQ(told->pos.GetRow(), 0);
        fields.push_back(told->pos.GetColumn());
    }
    std::sort(fields.begin(), fields.end());
    EXPECT_EQ(fields, (std::vector<int>{10, 12}));
}
// A character the code page lacks, typed into a cell or into the bar, or pasted into the bar
// from another program's text, is not dropped nor kept as another: Enter keeps the cell as it
// was and names the text at its cell, its place marked, the edit still open. Once the marked
// characters are deleted, Enter writes what is left.
TEST_F(ClipboardOps, ACharacterTheCodePageLacksTypedOrPastedInTheBarKeepsTheCellAndIsNamed) {
    Show(2, {{"Description", 10}});
    const auto lodz = [this] { gw.host.TypeUtf8("\u0141\u00f3d\u017a"); };
    const struct {
        const char* how;
        std::function<void()> enter;
        const char *told, *written;
    } cases[] = {
        {"typed into the cell", lodz,
         "?\xF3"
         "d?",
         "\xF3"
         "d"},
        {"typed into the bar",
         [&] {
             Command(2546);  // F2: the cell's text in the bar
             lodz();
         },
         "r0c10?\xF3"
         "d?",
         "r0c10\xF3"
         "d"},
        {"pasted into the bar",
         [&] {
             Command(2546);
             clipboard.SetForeignText("\u0141\u00f3d\u017a");
             Key('V', {false, true, false});
         },
         "r0c10?\xF3"
         "d?",
         "r0c10\xF3"
         "d"},
    };
    for (const auto& c : cases) {
        view->GoToCell(0, 0);
        window->SetFocus();
        const int before = Messages();
        c.enter();
        Key(pl::VK_RETURN);
        EXPECT_EQ(std::string(Cell(0, 10).View()), "r0c10") << c.how;
        EXPECT_TRUE(bar->IsEditing()) << c.how;
        ASSERT_EQ(Messages(), before + 1) << c.how;
        const TipoMessaggio* told = gw.msgMgr->GetMessage(0);
        EXPECT_EQ(told->pos, Posizione(0, 10)) << c.how;
        EXPECT_NE(std::string(told->text.View())
                      .find(std::string("\"") + c.told +
                            "\" The text holds a character the program cannot keep"),
                  std::string::npos)
            << c.how << ": " << told->text.CStr();
        // The marked characters deleted, one at the end and one inside, the rest goes in.
        Key(pl::VK_BACK);
        Key(pl::VK_LEFT);
        Key(pl::VK_LEFT);
        Key(pl::VK_BACK);
        EXPECT_FALSE(bar->HoldsLostCharacter()) << c.how;
        Key(pl::VK_RETURN);
        EXPECT_FALSE(bar->IsEditing()) << c.how;
        EXPECT_EQ(std::string(Cell(0, 10).View()), c.written) << c.how;
        ASSERT_EQ(table->GetRows().SetCellText(0, 10, "r0c10"), 0);
    }
}

// Pasted into the bar, another program's text goes to one cell: a line break or a tab inside it
// is refused at the cell, the bar's text as it was, never joined; the line end that closes a
// copied line is no part of it.
TEST_F(ClipboardOps, ABreakInsideTextPastedIntoTheBarIsRefusedAtTheCellNeverJoined) {
    Show(2, {{"Description", 10}});
    const struct {
        const char* pasted;
        const char* bar;
        const char* told;  // null: nothing
    } cases[] = {
        {"Line one\r\nline two", "r0c10", "\"Line one line two\""},
        {"a\tb", "r0c10", "\"a b\""},
        {"Whole line\r\n", "r0c10Whole line", nullptr},
        {"Plain", "r0c10Plain", nullptr},
        // One cell, read as the grid's paste reads the clipboard's cells.
        {"\"say \"\"hi\"\"\"\r\n", "r0c10say \"hi\"", nullptr},
        {"\"Special offer", "r0c10\"Special offer", nullptr},
        {"Monitor 27\"", "r0c10Monitor 27\"", nullptr},
        {"\"Special offer\r\nMonitor 27\"", "r0c10", "\"Special offer Monitor 27\""},
        {"\"a\tb\"", "r0c10", "\"a b\""},
    };
    for (const auto& c : cases) {
        view->GoToCell(0, 0);
        window->SetFocus();
        Command(2546);  // F2
        clipboard.SetForeignText(c.pasted);
        const int before = Messages();
        Key('V', {false, true, false});
        EXPECT_EQ(std::string(bar->GetText().View()), c.bar) << c.pasted;
        if (c.told != nullptr) {
            ASSERT_EQ(Messages(), before + 1) << c.pasted;
            const TipoMessaggio* told = gw.msgMgr->GetMessage(0);
            EXPECT_EQ(told->pos, Posizione(0, 10));
            EXPECT_NE(std::string(told->text.View())
                          .find(std::string(c.told) +
                                " The text holds a line break or a tab, which a cell cannot keep"),
                      std::string::npos)
                << told->text.CStr();
        } else {
            EXPECT_EQ(Messages(), before) << c.pasted;
        }
        Key(pl::VK_ESCAPE);
        EXPECT_EQ(std::string(Cell(0, 10).View()), "r0c10");
    }
}

namespace {

// A cell at its maximum length, all of it selected in the text-entry bar: what is typed or
// pasted over the selection takes its place when the result fits, and is refused whole when
// it does not. The pasted text arrives as it was copied.
TEST_F(ClipboardOps, TypingOrPastingOverTheWholeOfACellAtItsMaximumReplacesIt) {
    Show(2, {{"Description", 10}});
    const std::string full(100, 'x');  // the column's maximum
    const struct {
        const char* how;
        std::function<void()> replace;
        std::string kept;
    } cases[] = {
        {"typed",
         [] {
             for (char c : std::string("Short")) pl::DeliverChar(static_cast<u8>(c), {});
         },
         "Short"},
        {"pasted",
         [&] {
             clipboard.SetText("Short address");
             Key('V', {false, true, false});
         },
         "Short address"},
        {"pasted, too long",
         [&] {
             clipboard.SetText(full + "y");
             Key('V', {false, true, false});
         },
         full},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(table->GetRows().SetCellText(0, 10, CStringA(full.c_str())), 0);
        view->GoToCell(0, 0);
        window->SetFocus();
        pl::DeliverMouse(*bar, pl::WM_LBUTTONDOWN, pl::TPoint(4, 4), 0);
        pl::DeliverMouse(*bar, pl::WM_LBUTTONUP, pl::TPoint(4, 4), 0);
        Key(pl::VK_END);
        Key(pl::VK_HOME, {true, false, false});
        c.replace();
        Key(pl::VK_RETURN);
        EXPECT_EQ(std::string(Cell(0, 10).View()), c.kept) << c.how;
    }
}

}  // namespace
