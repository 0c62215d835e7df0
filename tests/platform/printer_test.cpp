#include "platform/printer.h"

#include "platform/headless/scripteduihost.h"

#include <gtest/gtest.h>

namespace {

TEST(TPrinter, SetupChangesTheSettingsOnlyOnOk) {
    pl::ScriptedUiHost ui;
    pl::UiHost* previous = pl::SetUiHost(&ui);
    pl::TPrinter printer;
    EXPECT_EQ(printer.GetSettings().PagePixels(), pl::TSize(4961, 7016));  // A4 at 600 dpi
    ui.AnswerPrintSetup(pl::IDCANCEL, [](pl::PrinterSettings& s) { s.orientation = pl::DMORIENT_LANDSCAPE; });
    EXPECT_FALSE(printer.Setup(nullptr));
    EXPECT_EQ(printer.GetSettings().orientation, pl::DMORIENT_PORTRAIT);
    ui.AnswerPrintSetup(pl::IDOK, [](pl::PrinterSettings& s) { s.orientation = pl::DMORIENT_LANDSCAPE; });
    EXPECT_TRUE(printer.Setup(nullptr));
    EXPECT_EQ(printer.GetSettings().PageTenthsMm(), pl::TSize(2970, 2100));
    EXPECT_FALSE(printer.Setup(nullptr));  // unscripted: cancelled and recorded
    EXPECT_EQ(ui.TakeUnexpected().size(), 1u);
    pl::SetUiHost(previous);
}

}  // namespace
