// Every road by which a user brings a text into a cell of the grid reads it the same way: one
// table of texts, each driven through every road, gives one outcome per kind of road (typed by a
// person, or written by a file).
#include "support/gridops.h"

#include "platform/accel.h"
#include "platform/input.h"
#include "platform/locale.h"
#include "platform/vkeys.h"
#include "support/scopedglobals.h"
#include "support/tempdir.h"
#include "tables/tipodefcampo.h"
#include "view/dlgdatitabexport.h"
#include "view/kdtviewcommands.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using grid::Col;

constexpr int kColumnText = 0, kColumnAmount = 1, kColumnDate = 2;
constexpr int kBound = 100;  // the length bound the support gives every column

// What a road makes of a text: the stored form, or a refusal said at the cell (its message id),
// the cell keeping what it held. A key the text-entry bar refuses is said by a beep.
struct Esito {
    const char* stored;
    int refused = 0;
    bool beeped = false;
};
Esito Taken(const char* stored) { return {stored, 0}; }
Esito Refused(int messageId) { return {nullptr, messageId}; }
Esito KeysPastTheBoundBeep(const char* stored) { return {stored, 0, true}; }

struct Caso {
    const char* settings;
    int column;
    const char* text;
    Esito typed;    // typing, the cell's box, pastes, Replace
    Esito written;  // File > Import data
    // Typing, where it differs: the bar takes keys only up to the column's bound.
    std::optional<Esito> keyed = std::nullopt;
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.settings << " \"" << c.text << "\""; }

// The words of a message as a cell of this fixture says it: a length bound is the support's.
std::string Said(int id) {
    std::string text(LoadResString(static_cast<u32>(id)).View());
    if (const std::size_t at = text.find("@1"); at != std::string::npos)
        text.replace(at, 2, std::to_string(kBound));
    return text;
}

enum class Via { Keyed, Typed, Written };

class CellTextRoads : public grid::OpsTest, public ::testing::WithParamInterface<Caso> {
protected:
    struct Road {
        const char* name;
        Via via;
        // Drives the text into the cell (row, column) as a user would; the row that received it.
        int (CellTextRoads::*drive)(int row, int column, const std::string& text, bool refused);
    };

    CellTextRoads() { doc.CreateBasicTable(); }

    void ShowRows(int rows, const std::string& text) {
        Show(
            rows,
            {{"Text", 10}, {"Amount", 11, TipoDefCampo::Amount}, {"Date", 12, TipoDefCampo::Date}});
        for (int r = 0; r < rows; ++r) {
            const std::string n = std::to_string(r + 1);
            // Replace finds the cell's whole text: one that already held the text would be
            // left as it was.
            const bool replaced =
                Roads()[static_cast<std::size_t>(r)].drive == &CellTextRoads::ReplaceAll;
            table->GetRows().SetCellText(r, 10, CStringA(replaced ? "seed" : text.c_str()));
            table->GetRows().SetCellText(r, 11, CStringA((n + ".0" + n).c_str()));
            table->GetRows().SetCellText(r, 12, CStringA(("2025010" + n).c_str()));
        }
    }

    void Key(u32 vk) {
        const pl::TAccelTable* keys = window->GetAcceleratorTable();
        const int cmd = keys != nullptr ? keys->TranslateKey(vk, false, false, false) : -1;
        if (cmd >= 0)
            window->RouteCommand(cmd);
        else
            pl::DeliverKeyDown(vk, {});
        pl::DeliverKeyUp(vk, {});
    }

    int Typing(int row, int column, const std::string& text, bool) {
        view->GoToCell(row, column);
        for (char c : text) pl::DeliverChar(static_cast<u8>(c), {});
        Key(pl::VK_RETURN);
        if (bar->IsEditing()) Key(pl::VK_ESCAPE);
        return row;
    }

    int CellBox(int row, int column, const std::string& text, bool refused) {
        view->GoToCell(row, column);
        ui.host.ScriptDialog(4044, [text](pl::TDialog& d) {
            d.GetControl(11)->UserSetText(text);
            d.Press(pl::IDOK);
        });
        // A refused text opens the box again with it.
        if (refused) ui.host.ScriptDialog(4044, [](pl::TDialog& d) { d.Press(pl::IDCANCEL); });
        Command(2547);  // Shift+F2
        return row;
    }

    int PasteOfATextCell(int row, int column, const std::string&, bool) {
        Select(row, kColumnText, row, kColumnText);
        Command(2173);  // Ctrl+C
        view->GoToCell(row, column);
        Command(2147);  // Ctrl+V
        Command(2549);  // Esc: the copy mark goes
        return row;
    }

    int PasteFromAnotherProgram(int row, int column, const std::string& text, bool) {
        clipboard.SetText(text);
        view->GoToCell(row, column);
        Command(2147);
        return row;
    }

    int ReplaceAll(int row, int column, const std::string& text, bool) {
        const CStringA find = Cell(row, 10 + column);
        ui.host.ScriptDialog(4031, [find, text](pl::TDialog& d) {
            d.GetControl(11)->UserSetText(std::string(find.View()));
            d.GetControl(13)->UserSetText(text);
            d.GetControl(20)->UserClick();  // the cell alone: other rows may hold the text
            d.Press(12);                    // Replace all
        });
        Select(row, column, row, column);
        Command(2192);
        return row;
    }

    int ImportData(int, int column, const std::string& text, bool) {
        std::string fields[] = {"x", "", ""};
        fields[column] = text;
        const std::string line = fields[0] + "\t" + fields[1] + "\t" + fields[2];
        const std::string path = dir.Write("import.txt", line + "\r\n");
        ui.host.ScriptDialog(DlgDatiTabExport::kTemplateId, [path](pl::TDialog& d) {
            d.GetControl(DlgDatiTabExport::kFileName)->UserSetText(path);
            d.GetControl(DlgDatiTabExport::kFormat)->SetSelIndex(0);
            d.Press(pl::IDOK);
        });
        Command(CmImportDataId);
        return table->RowCount() - 1;
    }

    static const std::vector<Road>& Roads() {
        static const std::vector<Road> roads = {
            {"typing", Via::Keyed, &CellTextRoads::Typing},
            {"the cell's box", Via::Typed, &CellTextRoads::CellBox},
            {"paste of a copied text cell", Via::Typed, &CellTextRoads::PasteOfATextCell},
            {"paste from another program", Via::Typed, &CellTextRoads::PasteFromAnotherProgram},
            {"Replace", Via::Typed, &CellTextRoads::ReplaceAll},
            {"File > Import data", Via::Written, &CellTextRoads::ImportData},
        };
        return roads;
    }

    // Each road writes into a row of its own, so one table serves the whole case.
    void Check(const Caso& c) {
        ScopedUserLocale locale{pl::LocaleForPosixName(c.settings)};
        ScopedSetupInternazionale regional;
        const int rows = static_cast<int>(Roads().size());
        ShowRows(rows, c.text);
        const int field = 10 + c.column;
        for (int i = 0; i < rows; ++i) {
            const Road& road = Roads()[static_cast<std::size_t>(i)];
            const Esito& expected = road.via == Via::Written ? c.written
                                    : road.via == Via::Keyed && c.keyed ? *c.keyed
                                                                        : c.typed;
            const std::string where =
                std::string(c.settings) + " \"" + c.text + "\" by " + road.name;
            const CStringA before = road.via == Via::Written ? CStringA() : Cell(i, field);
            const int said = Messages();
            const std::size_t beeps = ui.host.Beeps().size();
            const int row = (this->*road.drive)(i, c.column, c.text, expected.refused != 0);
            if (expected.refused == 0) {
                EXPECT_EQ(std::string(Cell(row, field).View()), expected.stored) << where;
                EXPECT_EQ(Messages(), said) << where;
                EXPECT_EQ(ui.host.Beeps().size() > beeps, expected.beeped) << where;
                continue;
            }
            EXPECT_EQ(Cell(row, field), before) << where;
            ASSERT_GT(Messages(), said) << where;
            EXPECT_NE(std::string(gw.msgMgr->GetLast().View()).find(Said(expected.refused)),
                      std::string::npos)
                << where << ": " << gw.msgMgr->GetLast().CStr();
            const Posizione at = gw.msgMgr->GetMessage(0)->pos;
            EXPECT_EQ(at.GetRow(), row) << where;
            EXPECT_EQ(at.GetColumn(), field) << where;
        }
    }

    ScriptedUi ui;
    TempDir dir;
};

constexpr int kNotANumber = 3026, kAboveMaximum = 3022, kInvalidDate = 3024, kTooLong = 9804;

// A text of n characters whose every cut shows.
std::string TextOf(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}
const std::string kFull = TextOf(kBound), kOneOver = TextOf(kBound + 1);

// Add a row for each text a road should read as the others do.
const Caso kCasi[] = {
    {"en_US", kColumnAmount, "1,234.50", Taken("1234.50"), Taken("1234.50")},
    {"en_US", kColumnAmount, "-7.25", Taken("-7.25"), Taken("-7.25")},
    {"en_US", kColumnAmount, "12abc", Refused(kNotANumber), Refused(kNotANumber)},
    {"en_US", kColumnAmount, "1O0", Refused(kNotANumber), Refused(kNotANumber)},
    {"en_US", kColumnAmount, "1.234,50", Refused(kNotANumber), Refused(kNotANumber)},
    {"en_US", kColumnAmount, "1234567890123456789.12", Refused(kAboveMaximum),
     Refused(kAboveMaximum)},
    // "m" for thousands is a typing shortcut; a file means no such thing.
    {"en_US", kColumnAmount, "12m", Taken("12000.00"), Refused(kNotANumber)},
    {"en_US", kColumnAmount, "1.5m", Taken("1500.00"), Refused(kNotANumber)},
    {"en_US", kColumnAmount, "1,5m", Refused(kNotANumber), Refused(kNotANumber)},
    {"de_DE", kColumnAmount, "1,5m", Taken("1500.00"), Refused(kNotANumber)},
    {"de_DE", kColumnAmount, "1.234,50", Taken("1234.50"), Taken("1234.50")},
    {"de_DE", kColumnAmount, "1,234", Taken("1.23"), Taken("1.23")},
    {"de_DE", kColumnAmount, "1.5", Taken("1.50"), Taken("1.50")},
    // Written with more places than the column holds, the grouped form reads it, as it reads
    // "1.234": one reading for the form throughout a file.
    {"de_DE", kColumnAmount, "1.500", Taken("1500.00"), Taken("1500.00")},
    {"de_DE", kColumnAmount, "1.50", Taken("1.50"), Taken("1.50")},
    {"de_DE", kColumnAmount, "1,234.50", Refused(kNotANumber), Refused(kNotANumber)},
    {"en_US", kColumnDate, "20260301", Taken("20260301"), Taken("20260301")},
    {"en_US", kColumnDate, "abc", Refused(kInvalidDate), Refused(kInvalidDate)},
    {"de_DE", kColumnDate, "20260231", Refused(kInvalidDate), Refused(kInvalidDate)},
    {"en_US", kColumnText, kFull.c_str(), Taken(kFull.c_str()), Taken(kFull.c_str())},
    // One character over is refused whole, never cut; the bar refuses the key past the bound.
    {"en_US", kColumnText, kOneOver.c_str(), Refused(kTooLong), Refused(kTooLong),
     KeysPastTheBoundBeep(kFull.c_str())},
};

TEST_P(CellTextRoads, EveryRoadReadsATextAsItsKindOfRoadDoes) { Check(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Texts, CellTextRoads, ::testing::ValuesIn(kCasi));

}  // namespace
